// Run-time type registry: per registered class its name, super class, an Extends test, creation of
// instances, metadata, fields in declaration order (base class fields first) with typed get and
// set, methods found by name and invoked with an argument array. Type ids also describe byte,
// short, int, long, float, double, String, arrays and Object.
//
// A class registers itself next to its field declarations:
//     static void Describe(TTypeBuilder<TFoo>& t) {
//         t.Field("x", &TFoo::x).Field("cache", &TFoo::cache, "nopersist").Internal("_lock", &TFoo::_lock);
//         t.Method("Run", &TFoo::Run);
//     }
// and its module's start-up calls RegisterType<TFoo, TBase>("TFoo"). Every data member must appear
// as a Field or, when it is not of a reflectable type, as Internal; CheckLayout finds members
// that were left out. Method arguments and results cross as objects: numbers as their texts,
// texts as text objects. Names are looked up without regard to ASCII case.
// Depends on object.h, string.h, array.h.
#pragma once
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "framework/platform/array.h"
#include "framework/platform/numbers.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"

class TField;
class TMethod;

class TTypeId final : public Object {
public:
    enum class Kind { Byte, Short, Int, Long, Float, Double, String, Array, Object };

    Kind GetKind() const { return _kind; }
    // "Byte", "Short", "Int", "Long", "Float", "Double", "String", "Object", a class name or an
    // array name such as "Int[]" or "TFoo[,]".
    String Name() const { return _name; }
    TTypeId* SuperType() const { return _super; }
    // True for this type and every type derived from it.
    bool Extends(const TTypeId* other) const;
    bool IsNumeric() const { return _kind <= Kind::Double; }
    bool IsClass() const { return _kind == Kind::Object || _kind == Kind::String; }
    // A new instance of a class type (constructor run), or null for abstract and non-class types.
    Object* NewObject() const { return _create ? _create() : nullptr; }
    // For array types: the element type, the dimension count and a new array of the length.
    TTypeId* ElementType() const { return _element; }
    int32_t ArrayDimensions() const { return _dims; }
    TArrayBase* NewArray(int32_t length) const { return _newArray ? _newArray(length) : nullptr; }
    // The array type whose elements are of this type.
    TTypeId* ArrayType(int32_t dims = 1);

    String Metadata() const { return _meta; }
    // Value of one metadata key ("" when absent; a key given without value reads "1").
    String MetaData(const String& key) const;

    // Own fields in declaration order, and all fields, base classes first.
    const GcVector<TField*>& OwnFields() const { return _fields; }
    GcVector<TField*> EnumFields() const;
    TField* FindField(const String& name) const;
    GcVector<TMethod*> EnumMethods() const;
    TMethod* FindMethod(const String& name) const;

    // Descriptions of members that were not registered; empty when the layout is fully covered.
    // Finds holes between registered members and bytes that the constructor writes outside them
    // (so members with an initialiser are found even in what looks like tail padding).
    GcVector<String> CheckLayout() const;

    static TTypeId* ForName(const String& name);
    static TTypeId* ForObject(Object* o);
    static TTypeId* ForTypeInfo(const std::type_info& info);
    static const GcVector<TTypeId*>& All();
    template <class T> static TTypeId* Of();

    static TTypeId* ByteType();
    static TTypeId* ShortType();
    static TTypeId* IntType();
    static TTypeId* LongType();
    static TTypeId* FloatType();
    static TTypeId* DoubleType();
    static TTypeId* StringType();
    static TTypeId* ObjectType();

    // Internal to the registry and builder.
    static TTypeId* NewClass(const String& name, TTypeId* super, const String& meta, const std::type_info& info,
                             Object* (*create)(), Object* (*constructAt)(void*), size_t size, size_t align);
    void AddField(TField* f) { _fields.push_back(f); }
    void AddMethod(TMethod* m) { _methods.push_back(m); }
    void SetArrayFactory(TArrayBase* (*factory)(int32_t)) { _newArray = factory; }
    // How arrays of this class are made (TArray<C*>), for array types of any dimension count,
    // also for those named before the factory was known.
    void SetElementArrayFactory(TArrayBase* (*factory)(int32_t)) {
        _newElementArray = factory;
        for (TTypeId* t : _arrayTypes)
            if (t) t->_newArray = factory;
    }
    size_t InstanceSize() const { return _size; }
    size_t InstanceAlign() const { return _align; }

private:
    Kind _kind = Kind::Object;
    String _name;
    String _meta;
    TTypeId* _super = nullptr;
    TTypeId* _element = nullptr;
    int32_t _dims = 0;
    GcVector<TTypeId*> _arrayTypes;  // by dimension count - 1
    Object* (*_create)() = nullptr;
    Object* (*_constructAt)(void*) = nullptr;  // default-initialises an instance in place
    TArrayBase* (*_newArray)(int32_t) = nullptr;
    TArrayBase* (*_newElementArray)(int32_t) = nullptr;  // arrays whose elements are of this class
    size_t _size = 0, _align = 1;
    GcVector<TField*> _fields;
    GcVector<TMethod*> _methods;
    friend void ReflectionStartup();
    static TTypeId* NewBuiltIn(Kind kind, const char* name);
};

template <class E> TArrayBase* NewArrayOf(int32_t length) { return new TArray<E>(length); }

class TField : public Object {
public:
    String Name() const { return _name; }
    TTypeId* TypeId() const;
    String Metadata() const { return _meta; }
    String MetaData(const String& key) const;
    // Whether the field takes part in reflection (Internal members do not).
    bool IsReflected() const { return _reflected; }

    virtual Object* Get(Object* obj) const = 0;  // numbers as text objects
    // Sets the field; false when the value does not fit the field's type.
    virtual bool Set(Object* obj, Object* value) const = 0;
    virtual int32_t GetInt(Object* obj) const = 0;
    virtual int64_t GetLong(Object* obj) const = 0;
    virtual float GetFloat(Object* obj) const = 0;
    virtual double GetDouble(Object* obj) const = 0;
    virtual String GetString(Object* obj) const = 0;
    virtual void SetInt(Object* obj, int32_t v) const = 0;
    virtual void SetLong(Object* obj, int64_t v) const = 0;
    virtual void SetFloat(Object* obj, float v) const = 0;
    virtual void SetDouble(Object* obj, double v) const = 0;
    virtual void SetString(Object* obj, const String& v) const = 0;

    // Position and extent inside an instance (for the layout check).
    virtual size_t Offset(Object* instance) const = 0;
    virtual size_t Size() const = 0;
    virtual size_t Align() const = 0;

protected:
    String _name;
    String _meta;
    TTypeId* _type = nullptr;
    TTypeId* (*_resolve)() = nullptr;
    bool _reflected = true;
    template <class C> friend class TTypeBuilder;
};

class TMethod : public Object {
public:
    String Name() const { return _name; }
    int32_t ArgCount() const { return _argCount; }
    // Calls the method on obj; missing arguments read as null, results come back as objects.
    virtual Object* Invoke(Object* obj, TArray<Object*>* args) const = 0;

protected:
    String _name;
    int32_t _argCount = 0;
    template <class C> friend class TTypeBuilder;
};

// Parses "key=value key2 key3=\"quoted value\"" and returns the value of key ("" when absent).
String MetaDataValue(const String& meta, const String& key);

// Creates the built-in type ids; part of the platform start-up.
void ReflectionStartup();

// ---------------------------------------------------------------------------------------------
// Conversions of values of each reflectable C++ type.

namespace array_detail {

template <class T> struct IsArrayPtr : std::false_type {};
template <class E> struct IsArrayPtr<TArray<E>*> : std::true_type {};

template <class T>
struct PointerElement {
    static_assert(std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_pointer_t<T>>,
                  "reflectable types are numbers, String, object pointers and array pointers");
    using C = std::remove_pointer_t<T>;
    static TTypeId* Type() {
        if constexpr (std::is_same_v<C, Object>) return TTypeId::ObjectType();
        else return TTypeId::ForTypeInfo(typeid(C));
    }
    static Object* ToObject(T v) { return v; }
    static bool FromObject(Object* o, T& out) {
        if (!o) {
            out = nullptr;
            return true;
        }
        T t = dynamic_cast<T>(o);
        if (!t) return false;
        out = t;
        return true;
    }
    static String ToText(T v) { return v ? v->ToString() : String(); }
    static void FromText(const String& s, T& out) {
        if (!FromObject(s.AsObject(), out)) out = nullptr;
    }
    static int64_t ToLong(T) { return 0; }
    static double ToDouble(T) { return 0; }
    static void FromLong(int64_t, T&) {}
    static void FromDouble(double, T&) {}
};

template <class T> struct Element : PointerElement<T> {};

template <class E> struct Element<TArray<E>*> : PointerElement<TArray<E>*> {
    static TTypeId* Type();
};

template <>
struct Element<String> {
    static TTypeId* Type() { return TTypeId::StringType(); }
    static Object* ToObject(const String& v) { return v.AsObject(); }
    static bool FromObject(Object* o, String& out) {
        if (o && !Cast<TStringObject>(o)) return false;
        out = String::FromObject(o);
        return true;
    }
    static String ToText(const String& v) { return v; }
    static void FromText(const String& s, String& out) { out = s; }
    static int64_t ToLong(const String& v) { return v.ToLong(); }
    static double ToDouble(const String& v) { return v.ToDouble(); }
    static void FromLong(int64_t v, String& out) { out = String::FromLong(v); }
    static void FromDouble(double v, String& out) { out = String::FromDouble(v); }
};

template <class N>
struct NumberElement {
    static Object* ToObject(N v) { return ToText(v).AsObject(); }
    static bool FromObject(Object* o, N& out) {
        FromText(String::FromObject(o), out);
        return true;
    }
    static String ToText(N v) {
        if constexpr (std::is_same_v<N, float>) return String::FromFloat(v);
        else if constexpr (std::is_same_v<N, double>) return String::FromDouble(v);
        else return String::FromLong(int64_t(v));
    }
    static void FromText(const String& s, N& out) {
        if constexpr (std::is_same_v<N, float>) out = s.ToFloat();
        else if constexpr (std::is_same_v<N, double>) out = s.ToDouble();
        else if constexpr (std::is_same_v<N, int64_t>) out = s.ToLong();
        else out = N(s.ToInt());
    }
    static int64_t ToLong(N v) {
        if constexpr (std::is_floating_point_v<N>) return DoubleToLong(double(v));
        else return int64_t(v);
    }
    static double ToDouble(N v) { return double(v); }
    static void FromLong(int64_t v, N& out) { out = N(v); }
    static void FromDouble(double v, N& out) {
        if constexpr (std::is_floating_point_v<N>) out = N(v);
        else if constexpr (std::is_same_v<N, int64_t>) out = DoubleToLong(v);
        else out = N(DoubleToInt(v));
    }
};

template <> struct Element<uint8_t> : NumberElement<uint8_t> { static TTypeId* Type() { return TTypeId::ByteType(); } };
template <> struct Element<uint16_t> : NumberElement<uint16_t> { static TTypeId* Type() { return TTypeId::ShortType(); } };
template <> struct Element<int32_t> : NumberElement<int32_t> { static TTypeId* Type() { return TTypeId::IntType(); } };
template <> struct Element<int64_t> : NumberElement<int64_t> { static TTypeId* Type() { return TTypeId::LongType(); } };
template <> struct Element<float> : NumberElement<float> { static TTypeId* Type() { return TTypeId::FloatType(); } };
template <> struct Element<double> : NumberElement<double> { static TTypeId* Type() { return TTypeId::DoubleType(); } };

template <class E> TTypeId* Element<TArray<E>*>::Type() {
    TTypeId* element = Element<E>::Type();
    if (!element) return nullptr;
    TTypeId* t = element->ArrayType();
    t->SetArrayFactory(&NewArrayOf<E>);
    t->SetElementArrayFactory(&NewArrayOf<TArray<E>*>);  // arrays of these arrays
    return t;
}

}  // namespace array_detail

template <class T> TTypeId* TArray<T>::ElementType() const { return array_detail::Element<T>::Type(); }
template <class T> String TArray<T>::GetAsString(int32_t i) const { return array_detail::Element<T>::ToText((*this)[i]); }
template <class T> void TArray<T>::SetFromString(int32_t i, const String& v) { array_detail::Element<T>::FromText(v, (*this)[i]); }
template <class T> Object* TArray<T>::GetAsObject(int32_t i) const { return array_detail::Element<T>::ToObject((*this)[i]); }
template <class T> bool TArray<T>::SetFromObject(int32_t i, Object* v) { return array_detail::Element<T>::FromObject(v, (*this)[i]); }

template <class T> TTypeId* TTypeId::Of() { return array_detail::Element<T>::Type(); }

// ---------------------------------------------------------------------------------------------
// Registration.

template <class C, class F>
class TFieldOf final : public TField {
public:
    explicit TFieldOf(F C::*member) : _member(member) {}
    using E = array_detail::Element<F>;
    static C* Self(Object* o) { return static_cast<C*>(o); }

    Object* Get(Object* obj) const override { return E::ToObject(Self(obj)->*_member); }
    bool Set(Object* obj, Object* value) const override { return E::FromObject(value, Self(obj)->*_member); }
    int32_t GetInt(Object* obj) const override { return WrapInt(E::ToLong(Self(obj)->*_member)); }
    int64_t GetLong(Object* obj) const override { return E::ToLong(Self(obj)->*_member); }
    float GetFloat(Object* obj) const override { return float(E::ToDouble(Self(obj)->*_member)); }
    double GetDouble(Object* obj) const override { return E::ToDouble(Self(obj)->*_member); }
    String GetString(Object* obj) const override { return E::ToText(Self(obj)->*_member); }
    void SetInt(Object* obj, int32_t v) const override { E::FromLong(v, Self(obj)->*_member); }
    void SetLong(Object* obj, int64_t v) const override { E::FromLong(v, Self(obj)->*_member); }
    void SetFloat(Object* obj, float v) const override { E::FromDouble(double(v), Self(obj)->*_member); }
    void SetDouble(Object* obj, double v) const override { E::FromDouble(v, Self(obj)->*_member); }
    void SetString(Object* obj, const String& v) const override { E::FromText(v, Self(obj)->*_member); }
    size_t Offset(Object* instance) const override {
        return size_t(reinterpret_cast<const char*>(&(Self(instance)->*_member)) - reinterpret_cast<const char*>(Self(instance)));
    }
    size_t Size() const override { return sizeof(F); }
    size_t Align() const override { return alignof(F); }

private:
    F C::*_member;
};

// A data member that is not reflected (locks, C++ containers, caches); it only counts for the layout check.
template <class C, class F>
class TInternalMember final : public TField {
public:
    explicit TInternalMember(F C::*member) : _member(member) { _reflected = false; }
    static C* Self(Object* o) { return static_cast<C*>(o); }
    Object* Get(Object*) const override { return nullptr; }
    bool Set(Object*, Object*) const override { return false; }
    int32_t GetInt(Object*) const override { return 0; }
    int64_t GetLong(Object*) const override { return 0; }
    float GetFloat(Object*) const override { return 0; }
    double GetDouble(Object*) const override { return 0; }
    String GetString(Object*) const override { return String(); }
    void SetInt(Object*, int32_t) const override {}
    void SetLong(Object*, int64_t) const override {}
    void SetFloat(Object*, float) const override {}
    void SetDouble(Object*, double) const override {}
    void SetString(Object*, const String&) const override {}
    size_t Offset(Object* instance) const override {
        return size_t(reinterpret_cast<const char*>(&(Self(instance)->*_member)) - reinterpret_cast<const char*>(Self(instance)));
    }
    size_t Size() const override { return sizeof(F); }
    size_t Align() const override { return alignof(F); }

private:
    F C::*_member;
};

namespace reflect_detail {
template <class T> struct Arg {
    using V = std::remove_cv_t<std::remove_reference_t<T>>;
    static V From(Object* o) {
        V v{};
        array_detail::Element<V>::FromObject(o, v);
        return v;
    }
};
template <class R> struct Result {
    using V = std::remove_cv_t<std::remove_reference_t<R>>;
    static Object* To(const V& v) { return array_detail::Element<V>::ToObject(v); }
};
inline Object* ArgAt(TArray<Object*>* args, int32_t i) { return (args && i < args->Length()) ? (*args)[i] : nullptr; }
}  // namespace reflect_detail

template <class C, class M> class TMethodOf;
template <class C, class R, class... A>
class TMethodOf<C, R (C::*)(A...)> final : public TMethod {
public:
    using M = R (C::*)(A...);
    explicit TMethodOf(M m) : _m(m) { _argCount = int32_t(sizeof...(A)); }
    Object* Invoke(Object* obj, TArray<Object*>* args) const override {
        C* self = dynamic_cast<C*>(obj);
        if (!self) return nullptr;
        return Call(self, args, std::index_sequence_for<A...>{});
    }

private:
    template <size_t... I> Object* Call(C* self, TArray<Object*>* args, std::index_sequence<I...>) const {
        using namespace reflect_detail;
        if constexpr (std::is_void_v<R>) {
            (self->*_m)(Arg<A>::From(ArgAt(args, int32_t(I)))...);
            return nullptr;
        } else {
            return Result<R>::To((self->*_m)(Arg<A>::From(ArgAt(args, int32_t(I)))...));
        }
    }
    M _m;
};

template <class C>
class TTypeBuilder {
public:
    explicit TTypeBuilder(TTypeId* type) : _type(type) {}
    TTypeId* Type() const { return _type; }

    template <class F> TTypeBuilder& Field(const char* name, F C::*member, const char* meta = "") {
        auto* f = new TFieldOf<C, F>(member);
        f->_name = name;
        f->_meta = meta;
        f->_resolve = &array_detail::Element<F>::Type;
        _type->AddField(f);
        return *this;
    }
    template <class F> TTypeBuilder& Internal(const char* name, F C::*member) {
        auto* f = new TInternalMember<C, F>(member);
        f->_name = name;
        _type->AddField(f);
        return *this;
    }
    template <class R, class... A> TTypeBuilder& Method(const char* name, R (C::*m)(A...)) {
        auto* method = new TMethodOf<C, R (C::*)(A...)>(m);
        method->_name = name;
        _type->AddMethod(method);
        return *this;
    }

private:
    TTypeId* _type;
};

template <class C> Object* CreateInstance() {
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) return new C();
    else return nullptr;
}
template <class C> Object* ConstructInstanceAt(void* p) {
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) return ::new (p) C;
    else return nullptr;
}
// The in-place construction for a class that keeps its one instance in C::_instance and becomes it
// in its constructor: the object built in place leaves the instance as it was. A class specialises
// ConstructInstanceAt with it.
template <class C> Object* ConstructInstanceAtBesideTheInstance(void* p) {
    C* kept = C::_instance;
    C::_instance = nullptr;
    Object* made = ::new (p) C;
    C::_instance = kept;
    return made;
}

// Registers class C (derived from Base) under name, once; Base must be registered before.
// C::Describe(TTypeBuilder<C>&) is called when C declares it.
template <class C, class Base>
TTypeId* RegisterType(const char* name, const char* meta = "") {
    static_assert(std::is_base_of_v<Base, C> && std::is_base_of_v<Object, Base>);
    if (TTypeId* existing = TTypeId::ForTypeInfo(typeid(C))) return existing;
    TTypeId* super = std::is_same_v<Base, Object> ? TTypeId::ObjectType() : TTypeId::ForTypeInfo(typeid(Base));
    if (!super) Throw(String("RegisterType: base class of ") + name + " is not registered");
    TTypeId* type = TTypeId::NewClass(name, super, meta, typeid(C), &CreateInstance<C>, &ConstructInstanceAt<C>,
                                      sizeof(C), alignof(C));
    type->SetElementArrayFactory(&NewArrayOf<C*>);
    TTypeBuilder<C> builder(type);
    if constexpr (requires { C::Describe(builder); }) C::Describe(builder);
    return type;
}
