// Ordered maps: object keys by their Compare, text keys by code unit, integer keys ascending;
// missing keys read null; copies are independent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/platform/map.h"

namespace {

// A key ordered by its number; two keys with the same number are the same key.
class TNumberKey : public Object {
public:
    // Orders keys only by n. Two keys with the same n compare as 0 even when they are different
    // objects. That is what lets a fresh TNumberKey find, replace or remove an entry.
    explicit TNumberKey(int32_t n) : n(n) {}
    // Cast yields null when other is not a TNumberKey. In that case the comparison is handed to
    // Object::Compare instead of reading o->n.
    int Compare(Object* other) override {
        auto* o = Cast<TNumberKey>(other);
        if (!o) return Object::Compare(other);
        return n < o->n ? -1 : (n > o->n ? 1 : 0);
    }
    int32_t n;
};

// Boxes a UTF-8 literal as a String object. TextOf turns an object back into UTF-8, so map values
// can be checked as std::string.
Object* Text(const char* t) { return String(t).AsObject(); }
std::string TextOf(Object* o) { return String::FromObject(o).ToUTF8(); }
using Texts = std::vector<std::string>;

// Collects a list's texts in iteration order. The tests use it to check that Keys and Values come
// out in key order.
Texts ListTexts(const TList* list) {
    Texts out;
    for (Object* o : *list) out.push_back(TextOf(o));
    return out;
}

// Keys are inserted out of order and 3 is inserted twice. A count of 3 and the order -5, 3, 10
// show that a key equal under Compare keeps its place but takes the newer value.
TEST(Map, OrdersObjectKeysByTheirCompare) {
    auto* map = new TMap();
    map->Insert(new TNumberKey(10), Text("ten"));
    map->Insert(new TNumberKey(-5), Text("minus five"));
    map->Insert(new TNumberKey(3), Text("three"));
    map->Insert(new TNumberKey(3), Text("three again"));  // an equal key replaces the value
    EXPECT_EQ(map->Count(), 3);
    std::vector<int32_t> keys;
    Texts values;
    for (auto& [k, v] : *map) {
        keys.push_back(Cast<TNumberKey>(k)->n);
        values.push_back(TextOf(v));
    }
    EXPECT_EQ(keys, (std::vector<int32_t>{-5, 3, 10}));
    EXPECT_EQ(values, (Texts{"minus five", "three again", "ten"}));
    // Every lookup uses a newly made key, so entries are found through Compare and not by pointer.
    // The absent key 4 and a null key both read null.
    EXPECT_EQ(TextOf(map->ValueForKey(new TNumberKey(10))), "ten");
    EXPECT_EQ(map->ValueForKey(new TNumberKey(4)), nullptr);
    EXPECT_EQ(map->ValueForKey(nullptr), nullptr);
    EXPECT_TRUE(map->Contains(new TNumberKey(-5)));
    EXPECT_EQ(ListTexts(map->Values()), (Texts{"minus five", "three again", "ten"}));
    EXPECT_EQ(map->Keys()->Count(), 3);
}

// The two "a" keys are boxed separately, yet they count as one key. The later value "3" therefore
// replaces "2".
TEST(Map, TextKeysAsObjectsCompareByContent) {
    auto* map = new TMap();
    map->Insert(Text("b"), Text("1"));
    map->Insert(Text("a"), Text("2"));
    map->Insert(String("a").AsObject(), Text("3"));
    EXPECT_EQ(map->Count(), 2);
    EXPECT_EQ(TextOf(map->ValueForKey(Text("a"))), "3");
    EXPECT_EQ(ListTexts(map->Keys()), (Texts{"a", "b"}));
}

TEST(Map, TextKeysGoInCodeUnitOrder) {
    auto* map = new TStringMap();
    // Keys compare by UTF-16 code unit. The empty key comes first, upper case comes before lower
    // case, "a" comes before "ab", and the non-ASCII key ends the expected order.
    for (const char* k : {"b", "a", "B", "", "ab", "\xC3\xA9", "A"}) map->Insert(k, Text(k));
    EXPECT_EQ(ListTexts(map->Keys()), (Texts{"", "A", "B", "a", "ab", "b", "\xC3\xA9"}));
    EXPECT_EQ(TextOf(map->ValueForKey("B")), "B");
    EXPECT_EQ(map->ValueForKey("c"), nullptr);
    EXPECT_FALSE(map->Contains("AB"));
    EXPECT_TRUE(map->Contains(""));
    Texts seen;
    // Iterating a TStringMap yields String keys directly. Its first and last pairs match the order
    // that Keys gave.
    for (auto& [k, v] : *map) seen.push_back(k.ToUTF8() + "=" + TextOf(v));
    EXPECT_EQ(seen.front(), "=");
    EXPECT_EQ(seen.back(), "\xC3\xA9=\xC3\xA9");
}

TEST(Map, IntegerKeysAscendIncludingNegatives) {
    auto* map = new TIntMap();
    for (int32_t k : {5, -1, INT32_MIN, 0, INT32_MAX, -100}) map->Insert(k, Text(std::to_string(k).c_str()));
    std::vector<int32_t> keys;
    for (auto& [k, v] : *map) {
        keys.push_back(k);
        EXPECT_EQ(TextOf(v), std::to_string(k));
    }
    EXPECT_EQ(keys, (std::vector<int32_t>{INT32_MIN, -100, -1, 0, 5, INT32_MAX}));
    EXPECT_EQ(map->ValueForKey(7), nullptr);
    EXPECT_TRUE(map->Contains(-100));
}

TEST(Map, RemovesKeysAndClears) {
    auto* map = new TStringMap();
    map->Insert("x", Text("1"));
    map->Insert("y", Text("2"));
    // Remove reports whether the key was there, so removing "x" a second time returns false.
    EXPECT_TRUE(map->Remove("x"));
    EXPECT_FALSE(map->Remove("x"));
    EXPECT_EQ(map->ValueForKey("x"), nullptr);
    EXPECT_EQ(map->Count(), 1);
    // A key with a null value is present.
    map->Insert("null", nullptr);
    // ValueForKey reads null both for this key and for a missing one. Only Contains tells the two
    // apart.
    EXPECT_TRUE(map->Contains("null"));
    EXPECT_EQ(map->ValueForKey("null"), nullptr);
    map->Clear();
    EXPECT_TRUE(map->IsEmpty());
    EXPECT_TRUE(map->Values()->IsEmpty());

    auto* objects = new TMap();
    objects->Insert(new TNumberKey(1), Text("one"));
    // Object keys are removed through Compare as well. A new key with the same number removes the
    // entry.
    EXPECT_TRUE(objects->Remove(new TNumberKey(1)));
    EXPECT_FALSE(objects->Contains(new TNumberKey(1)));
}

TEST(Map, InsertMissingAddsOnlyTheKeysItLacks) {
    auto* kept = new TStringMap();
    kept->Insert("a", Text("mine"));
    auto* other = new TStringMap();
    other->Insert("a", Text("theirs"));
    other->Insert("b", Text("2"));
    // InsertMissing returns how many keys it added. Here that is 1, only "b", because "a" keeps
    // "mine". A repeat call adds 0, and the source map keeps both of its entries.
    EXPECT_EQ(kept->InsertMissing(*other), 1);
    EXPECT_EQ(TextOf(kept->ValueForKey("a")), "mine");
    EXPECT_EQ(TextOf(kept->ValueForKey("b")), "2");
    EXPECT_EQ(kept->InsertMissing(*other), 0);
    EXPECT_EQ(other->Count(), 2);
}

TEST(Map, CopiesAreIndependent) {
    auto* strings = new TStringMap();
    strings->Insert("a", Text("1"));
    // Copy takes a snapshot. Inserts into the original after copying stay out of the copy, which
    // holds only "a", so removing "a" empties it. Removing from the copy leaves the original's "a"
    // in place.
    TStringMap* stringCopy = strings->Copy();
    strings->Insert("b", Text("2"));
    strings->Insert("a", Text("changed"));
    stringCopy->Remove("a");
    EXPECT_EQ(stringCopy->Count(), 0);
    EXPECT_EQ(TextOf(strings->ValueForKey("a")), "changed");

    auto* ints = new TIntMap();
    ints->Insert(1, Text("one"));
    // Independence holds both ways for integer maps. The original's new value "uno" does not reach
    // the copy, and the copy's key 2 does not reach the original.
    TIntMap* intCopy = ints->Copy();
    ints->Insert(1, Text("uno"));
    intCopy->Insert(2, Text("two"));
    EXPECT_EQ(TextOf(intCopy->ValueForKey(1)), "one");
    EXPECT_FALSE(ints->Contains(2));

    auto* objects = new TMap();
    auto* key = new TNumberKey(1);
    objects->Insert(key, Text("one"));
    // Removing the key from the original leaves the copy's entry in place. The same key object
    // still finds "one" there.
    TMap* objectCopy = objects->Copy();
    objects->Remove(key);
    EXPECT_EQ(TextOf(objectCopy->ValueForKey(key)), "one");
    EXPECT_TRUE(objects->IsEmpty());
}

}  // namespace
