/*
 * Holds the process-wide type registry and implements lookup, array type ids, metadata parsing and
 * the layout check. ReflectionStartup must run before any registration, since RegisterType and
 * array types reach the built-in ids through it. Class and built-in ids enter a list and a
 * lower-case name map, and classes, Object and String also enter a type_info map. Array ids are
 * made lazily per element type and found by parsing names.
 */
#include "framework/platform/reflection.h"

#include <algorithm>

namespace {

// One builtIn slot per Kind; the Array slot stays null.
struct Registry {
    GcVector<TTypeId*> all;
    GcMap<String, TTypeId*> byName;  // ASCII lower-case name
    GcMap<std::type_index, TTypeId*> byInfo;
    TTypeId* builtIn[9] = {};
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

// Folds only A to Z; other code units keep their case.
String AsciiLower(const String& s) {
    std::u16string out(s.Data(), size_t(s.Length()));
    for (auto& c : out)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return String(out);
}

TTypeId* BuiltIn(TTypeId::Kind k) { return Reg().builtIn[int(k)]; }

}  // namespace

// Returns the value of the first space-separated entry whose name matches without ASCII case. For
// meta 'nopersist min=3 label="a b"', key "LABEL" gives "a b", "nopersist" gives "1" and "max"
// gives empty.
String MetaDataValue(const String& meta, const String& key) {
    String lowerKey = AsciiLower(key);
    int32_t i = 0, n = meta.Length();
    const char16_t* s = meta.Data();
    while (i < n) {
        while (i < n && s[i] <= u' ') ++i;
        int32_t start = i;
        while (i < n && s[i] > u' ' && s[i] != u'=') ++i;
        String name = String(s + start, i - start);
        String value = "1";
        if (i < n && s[i] == u'=') {
            ++i;
            if (i < n && s[i] == u'"') {
                int32_t vs = ++i;
                while (i < n && s[i] != u'"') ++i;
                value = String(s + vs, i - vs);
                // Skip the closing quote; an unterminated one runs to the end.
                if (i < n) ++i;
            } else {
                int32_t vs = i;
                while (i < n && s[i] > u' ') ++i;
                value = String(s + vs, i - vs);
            }
        }
        // An entry starting with = has an empty name and never matches.
        if (!name.IsEmpty() && AsciiLower(name) == lowerKey) return value;
    }
    return String();
}

// Built-ins skip the type_info map; ReflectionStartup adds Object and String to it itself.
TTypeId* TTypeId::NewBuiltIn(Kind kind, const char* name) {
    auto* t = new TTypeId();
    t->_kind = kind;
    t->_name = name;
    Reg().all.push_back(t);
    Reg().byName[AsciiLower(t->_name)] = t;
    Reg().builtIn[int(kind)] = t;
    return t;
}

void ReflectionStartup() {
    if (BuiltIn(TTypeId::Kind::Object)) return;
    TTypeId* object = TTypeId::NewBuiltIn(TTypeId::Kind::Object, "Object");
    object->_create = &CreateInstance<Object>;
    object->_size = sizeof(Object);
    object->_align = alignof(Object);
    Reg().byInfo[std::type_index(typeid(Object))] = object;
    // Mapping TStringObject here lets ForObject name text objects String.
    TTypeId* text = TTypeId::NewBuiltIn(TTypeId::Kind::String, "String");
    text->_super = object;
    text->_create = &CreateInstance<TStringObject>;
    Reg().byInfo[std::type_index(typeid(TStringObject))] = text;
    TTypeId::NewBuiltIn(TTypeId::Kind::Byte, "Byte");
    TTypeId::NewBuiltIn(TTypeId::Kind::Short, "Short");
    TTypeId::NewBuiltIn(TTypeId::Kind::Int, "Int");
    TTypeId::NewBuiltIn(TTypeId::Kind::Long, "Long");
    TTypeId::NewBuiltIn(TTypeId::Kind::Float, "Float");
    TTypeId::NewBuiltIn(TTypeId::Kind::Double, "Double");
}

TTypeId* TTypeId::ByteType() { return BuiltIn(Kind::Byte); }
TTypeId* TTypeId::ShortType() { return BuiltIn(Kind::Short); }
TTypeId* TTypeId::IntType() { return BuiltIn(Kind::Int); }
TTypeId* TTypeId::LongType() { return BuiltIn(Kind::Long); }
TTypeId* TTypeId::FloatType() { return BuiltIn(Kind::Float); }
TTypeId* TTypeId::DoubleType() { return BuiltIn(Kind::Double); }
TTypeId* TTypeId::StringType() { return BuiltIn(Kind::String); }
TTypeId* TTypeId::ObjectType() { return BuiltIn(Kind::Object); }

// A later class with the same lower-cased name replaces the earlier one in the name map; both stay
// in All.
TTypeId* TTypeId::NewClass(const String& name, TTypeId* super, const String& meta, const std::type_info& info,
                           Object* (*create)(), Object* (*constructAt)(void*), size_t size, size_t align) {
    auto* t = new TTypeId();
    t->_kind = Kind::Object;
    t->_name = name;
    t->_super = super;
    t->_meta = meta;
    t->_create = create;
    t->_constructAt = constructAt;
    t->_size = size;
    t->_align = align;
    Reg().all.push_back(t);
    Reg().byName[AsciiLower(name)] = t;
    Reg().byInfo[std::type_index(info)] = t;
    return t;
}

// A type extends itself; array ids reach Object through _super.
bool TTypeId::Extends(const TTypeId* other) const {
    if (!other) return false;
    for (const TTypeId* t = this; t; t = t->_super)
        if (t == other) return true;
    return false;
}

// One id per dimension count, made on first request and cached at index dims − 1. Int with dims 3
// is named "Int[,,]".
TTypeId* TTypeId::ArrayType(int32_t dims) {
    if (dims < 1) dims = 1;
    if (_arrayTypes.size() < size_t(dims)) _arrayTypes.resize(size_t(dims), nullptr);
    TTypeId*& slot = _arrayTypes[size_t(dims - 1)];
    if (!slot) {
        auto* t = new TTypeId();
        t->_kind = Kind::Array;
        t->_name = _name + "[" + String(std::string(size_t(dims - 1), ',')) + "]";
        t->_super = ObjectType();
        t->_element = this;
        t->_dims = dims;
        switch (_kind) {
            case Kind::Byte: t->_newArray = &NewArrayOf<uint8_t>; break;
            case Kind::Short: t->_newArray = &NewArrayOf<uint16_t>; break;
            case Kind::Int: t->_newArray = &NewArrayOf<int32_t>; break;
            case Kind::Long: t->_newArray = &NewArrayOf<int64_t>; break;
            case Kind::Float: t->_newArray = &NewArrayOf<float>; break;
            case Kind::Double: t->_newArray = &NewArrayOf<double>; break;
            case Kind::String: t->_newArray = &NewArrayOf<String>; break;
            // Class elements use the factory set by SetElementArrayFactory, else TArray<Object*>.
            default: t->_newArray = _newElementArray ? _newElementArray : &NewArrayOf<Object*>; break;
        }
        slot = t;
    }
    return slot;
}

String TTypeId::MetaData(const String& key) const { return MetaDataValue(_meta, key); }

GcVector<TField*> TTypeId::EnumFields() const {
    GcVector<TField*> out;
    if (_super) out = _super->EnumFields();
    for (TField* f : _fields)
        if (f->IsReflected()) out.push_back(f);
    return out;
}

// Searches from the most derived class up, so a derived field hides a base one of the same name.
TField* TTypeId::FindField(const String& name) const {
    String lower = AsciiLower(name);
    for (const TTypeId* t = this; t; t = t->_super)
        for (TField* f : t->_fields)
            if (f->IsReflected() && AsciiLower(f->Name()) == lower) return f;
    return nullptr;
}

GcVector<TMethod*> TTypeId::EnumMethods() const {
    GcVector<TMethod*> out;
    if (_super) out = _super->EnumMethods();
    for (TMethod* m : _methods) out.push_back(m);
    return out;
}

// Methods have no reflected flag; the first match from the most derived class wins, so same-named
// overloads are not told apart.
TMethod* TTypeId::FindMethod(const String& name) const {
    String lower = AsciiLower(name);
    for (const TTypeId* t = this; t; t = t->_super)
        for (TMethod* m : t->_methods)
            if (AsciiLower(m->Name()) == lower) return m;
    return nullptr;
}

// Checks only classes with an in-place constructor and a super type; built-in ids get an empty
// list.
GcVector<String> TTypeId::CheckLayout() const {
    GcVector<String> problems;
    if (_kind != Kind::Object || !_constructAt || !_super) return problems;
    // Two instances built over different fill patterns: bytes that come out equal were written by
    // the constructor and must lie inside the virtual table pointer or a registered member.
    auto* a = static_cast<unsigned char*>(GC_MALLOC(_size));
    auto* b = static_cast<unsigned char*>(GC_MALLOC(_size));
    std::fill(a, a + _size, 0xA5);
    std::fill(b, b + _size, 0x5A);
    Object* instance = _constructAt(a);
    _constructAt(b);
    // Abstract classes construct nothing and pass.
    if (!instance) return problems;
    struct Span {
        size_t offset, size, align;
        String name;
    };
    std::vector<Span> spans;
    for (const TTypeId* t = this; t; t = t->_super)
        for (TField* f : t->_fields) spans.push_back({f->Offset(instance), f->Size(), f->Align(), f->Name()});
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.offset < y.offset; });
    std::vector<bool> covered(_size, false);
    // The first pointer-sized bytes are taken as the virtual table pointer.
    for (size_t i = 0; i < sizeof(void*) && i < _size; ++i) covered[i] = true;
    for (const Span& s : spans)
        for (size_t i = s.offset; i < s.offset + s.size && i < _size; ++i) covered[i] = true;
    size_t cursor = sizeof(void*);
    for (const Span& s : spans) {
        // A gap narrower than the next member's alignment may be padding: cursor 12 before a
        // double at 16 passes (4 < 8), while cursor 8 before an int32 at 16 reports "8
        // unregistered bytes".
        if (s.offset > cursor && s.offset - cursor >= s.align)
            problems.push_back(_name + ": " + String::FromLong(int64_t(s.offset - cursor)) +
                               " unregistered bytes before " + s.name);
        // max keeps the cursor from moving back when a span lies inside an earlier one.
        cursor = std::max(cursor, s.offset + s.size);
    }
    for (size_t i = 0; i < _size; ++i) {
        // Only the first such byte is reported.
        if (covered[i] || a[i] != b[i]) continue;
        problems.push_back(_name + ": an unregistered member initialised at byte " + String::FromLong(int64_t(i)));
        break;
    }
    return problems;
}

// Array names split at the last [: "TFoo[,]" resolves "TFoo" and asks for 7 − 4 − 1 = 2
// dimensions, and "Int[][]" becomes an array of Int[].
TTypeId* TTypeId::ForName(const String& name) {
    if (name.EndsWith("]")) {
        int32_t open = name.FindLast("[");
        if (open <= 0) return nullptr;
        TTypeId* element = ForName(name.Left(open));
        return element ? element->ArrayType(name.Length() - open - 1) : nullptr;
    }
    auto it = Reg().byName.find(AsciiLower(name));
    return it == Reg().byName.end() ? nullptr : it->second;
}

TTypeId* TTypeId::ForTypeInfo(const std::type_info& info) {
    auto it = Reg().byInfo.find(std::type_index(info));
    return it == Reg().byInfo.end() ? nullptr : it->second;
}

// Array ids are not in the type_info map, so arrays are found through element type and dimension
// count.
TTypeId* TTypeId::ForObject(Object* o) {
    if (!o) return nullptr;
    if (auto* a = Cast<TArrayBase>(o)) {
        TTypeId* element = a->ElementType();
        return element ? element->ArrayType(a->Dimensions()) : nullptr;
    }
    return ForTypeInfo(typeid(*o));
}

const GcVector<TTypeId*>& TTypeId::All() { return Reg().all; }

// Resolved lazily, since the field's class may be described before its type registers; a null
// result is retried on the next call.
TTypeId* TField::TypeId() const {
    auto* self = const_cast<TField*>(this);
    if (!self->_type && _resolve) self->_type = _resolve();
    return self->_type;
}

String TField::MetaData(const String& key) const { return MetaDataValue(_meta, key); }
