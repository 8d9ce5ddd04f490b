// Ordered maps: TMap with object keys (ordered by the keys' Compare), TStringMap with text keys
// (code-unit order) and TIntMap with integer keys. Iteration is in ascending key order; a missing
// key reads as null. Depends on object.h, string.h and list.h.
#pragma once
#include "framework/platform/list.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"

template <class C> class TTypeBuilder;

namespace map_detail {
struct ObjectLess {
    bool operator()(Object* a, Object* b) const {
        if (a == b) return false;
        if (!a || !b) return a == nullptr;
        return a->Compare(b) < 0;
    }
};
}  // namespace map_detail

template <class K, class Less = std::less<K>>
class TOrderedMap : public Object {
public:
    using Storage = GcMap<K, Object*, Less>;
    void Insert(const K& key, Object* value) { _items[key] = value; }
    // The value under the key, or null.
    Object* ValueForKey(const K& key) const {
        auto it = _items.find(key);
        return it == _items.end() ? nullptr : it->second;
    }
    bool Contains(const K& key) const { return _items.find(key) != _items.end(); }
    // Adds every entry of `from` whose key this map lacks, keeping the values it has; the number added.
    int32_t InsertMissing(const TOrderedMap& from) {
        int32_t added = 0;
        for (auto& kv : from._items) added += _items.insert(kv).second ? 1 : 0;
        return added;
    }
    // Removes the key; false when it was absent.
    bool Remove(const K& key) { return _items.erase(key) > 0; }
    void Clear() { _items.clear(); }
    bool IsEmpty() const { return _items.empty(); }
    int32_t Count() const { return int32_t(_items.size()); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    // The values in key order, as a new list.
    TList* Values() const {
        auto* out = new TList();
        for (auto& kv : _items) out->AddLast(kv.second);
        return out;
    }

protected:
    Storage _items;
};

class TMap final : public TOrderedMap<Object*, map_detail::ObjectLess> {
public:
    TMap* Copy() const;
    static void Describe(TTypeBuilder<TMap>& t);
    TList* Keys() const;
};

class TStringMap final : public TOrderedMap<String> {
public:
    TStringMap* Copy() const;
    static void Describe(TTypeBuilder<TStringMap>& t);
    TList* Keys() const;  // the keys as text objects
};

class TIntMap final : public TOrderedMap<int32_t> {
public:
    TIntMap* Copy() const;
    static void Describe(TTypeBuilder<TIntMap>& t);
};
