/*
 * Gives each map kind a Copy that fills a new map from this one's storage and, for object and text
 * keys, a Keys list. Keys walks the ordered storage, so the list is in ascending key order.
 */
#include "framework/platform/map.h"

#include "framework/platform/reflection.h"

TMap* TMap::Copy() const {
    auto* out = new TMap();
    out->_items = _items;
    return out;
}

TList* TMap::Keys() const {
    auto* out = new TList();
    for (auto& kv : _items) out->AddLast(kv.first);
    return out;
}

TStringMap* TStringMap::Copy() const {
    auto* out = new TStringMap();
    out->_items = _items;
    return out;
}

TList* TStringMap::Keys() const {
    auto* out = new TList();
    // Text keys are stored as String values, so each one is turned into an object for the list.
    for (auto& kv : _items) out->AddLast(kv.first.AsObject());
    return out;
}

TIntMap* TIntMap::Copy() const {
    auto* out = new TIntMap();
    out->_items = _items;
    return out;
}

// _items is declared in the base map; the cast turns its member pointer into one of the derived
// class, which TTypeBuilder<TMap> expects.
void TMap::Describe(TTypeBuilder<TMap>& t) { t.Internal("_items", static_cast<Storage TMap::*>(&TMap::_items)); }
void TStringMap::Describe(TTypeBuilder<TStringMap>& t) {
    t.Internal("_items", static_cast<Storage TStringMap::*>(&TStringMap::_items));
}
void TIntMap::Describe(TTypeBuilder<TIntMap>& t) {
    t.Internal("_items", static_cast<Storage TIntMap::*>(&TIntMap::_items));
}
