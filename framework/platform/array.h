// Typed arrays with a length. An array field or variable holds a TArray<T>*; null stands for
// the empty array. Slices reach past the source, where cells take the element type's empty
// value (0, "" or null), which is how arrays grow. Access out of bounds throws a text.
// Depends on object.h, string.h and exceptions.h.
#pragma once
#include <initializer_list>

#include "framework/platform/exceptions.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"

class TTypeId;

// What the type registry and the persistence need of any array, whatever its element type.
class TArrayBase : public Object {
public:
    virtual int32_t Length() const = 0;
    // The element's type descriptor (int, String, an object class, ...).
    virtual TTypeId* ElementType() const = 0;
    // Number of dimensions (1 unless created with more), and the size of each.
    int32_t Dimensions() const { return _scales.empty() ? 1 : int32_t(_scales.size()); }
    GcVector<int32_t> Scales() const { return _scales.empty() ? GcVector<int32_t>{Length()} : _scales; }
    void SetScales(const GcVector<int32_t>& scales) { _scales = scales; }
    // Element access as text (numbers and texts) or as object (texts boxed, objects as they are).
    virtual String GetAsString(int32_t i) const = 0;
    virtual void SetFromString(int32_t i, const String& v) = 0;
    virtual Object* GetAsObject(int32_t i) const = 0;
    // Sets an object element; false when the value is not of the element's class.
    virtual bool SetFromObject(int32_t i, Object* v) = 0;

protected:
    [[noreturn]] static void ThrowOutOfBounds() { Throw("Attempt to index array element beyond array bounds"); }
    GcVector<int32_t> _scales;
};

namespace array_detail {
template <class T> struct Element;  // conversions of one element kind, defined in reflection.h
}

template <class T>
class TArray final : public TArrayBase {
public:
    TArray() = default;
    explicit TArray(int32_t length) : _items(size_t(length > 0 ? length : 0)) {}
    TArray(std::initializer_list<T> items) : _items(items) {}

    static TArray* Create(int32_t length) { return new TArray(length); }
    static TArray* Of(std::initializer_list<T> items) { return new TArray(items); }

    int32_t Length() const override { return int32_t(_items.size()); }
    T& operator[](int32_t i) {
        if (i < 0 || i >= Length()) ThrowOutOfBounds();
        return _items[size_t(i)];
    }
    const T& operator[](int32_t i) const {
        if (i < 0 || i >= Length()) ThrowOutOfBounds();
        return _items[size_t(i)];
    }
    void Add(const T& v) { _items.push_back(v); }
    // Cells from..to-1 of this array; cells outside it are empty values.
    TArray* Slice(int32_t from, int32_t to) const {
        auto* out = new TArray(to > from ? to - from : 0);
        for (int32_t i = 0; i < out->Length(); ++i) {
            int64_t src = int64_t(from) + i;
            if (src >= 0 && src < Length()) out->_items[size_t(i)] = _items[size_t(src)];
        }
        return out;
    }
    // A new array with the other's elements behind these.
    TArray* Concat(const TArray* other) const {
        auto* out = new TArray(*this);
        if (other) out->_items.insert(out->_items.end(), other->_items.begin(), other->_items.end());
        return out;
    }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    GcVector<T>& Items() { return _items; }

    TTypeId* ElementType() const override;
    String GetAsString(int32_t i) const override;
    void SetFromString(int32_t i, const String& v) override;
    Object* GetAsObject(int32_t i) const override;
    bool SetFromObject(int32_t i, Object* v) override;

private:
    GcVector<T> _items;
};

// Length of an array held as pointer; null counts as empty.
template <class T> inline int32_t Len(const TArray<T>* a) { return a ? a->Length() : 0; }

// The element conversions and type descriptors of arrays live with the type registry.
#include "framework/platform/reflection.h"
