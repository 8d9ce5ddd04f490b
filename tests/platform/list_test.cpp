// The linked list: insertion order, idempotent link removal, look-up by the elements' own
// Compare, iteration while elements are removed, and the stable merge sort.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "framework/platform/array.h"
#include "framework/platform/list.h"

namespace {

// An element ordered by its key alone; seq tells equal keys apart.
class TKeyed : public Object {
public:
    TKeyed(int32_t key, int32_t seq) : key(key), seq(seq) {}
    // Another class falls back to Object::Compare; otherwise only key decides and seq is ignored,
    // so elements with equal keys compare equal and seq shows their order.
    int Compare(Object* other) override {
        auto* o = Cast<TKeyed>(other);
        if (!o) return Object::Compare(other);
        return key < o->key ? -1 : (key > o->key ? 1 : 0);
    }
    int32_t key;
    int32_t seq;
};

// The list as "key.seq" texts, or plain texts for boxed strings.
std::vector<std::string> Items(const TList* list) {
    // Non-TKeyed elements are read back through String::FromObject.
    std::vector<std::string> out;
    for (Object* o : *list) {
        if (auto* k = Cast<TKeyed>(o)) out.push_back(std::to_string(k->key) + "." + std::to_string(k->seq));
        else out.push_back(String::FromObject(o).ToUTF8());
    }
    return out;
}

TList* ListOf(std::initializer_list<const char*> texts) {
    auto* list = new TList();
    for (const char* t : texts) list->AddLast(String(t).AsObject());
    return list;
}

using Texts = std::vector<std::string>;

TEST(List, KeepsInsertionOrder) {
    auto* list = new TList();
    // AddFirst puts "a" ahead of "b"; InsertBeforeLink and InsertAfterLink place their element
    // next to the given link.
    TLink* b = list->AddLast(String("b").AsObject());
    list->AddFirst(String("a").AsObject());
    TLink* d = list->AddLast(String("d").AsObject());
    list->InsertBeforeLink(String("c").AsObject(), d);
    list->InsertAfterLink(String("b2").AsObject(), b);
    EXPECT_EQ(Items(list), (Texts{"a", "b", "b2", "c", "d"}));
    EXPECT_EQ(list->Count(), 5);
    EXPECT_EQ(String::FromObject(list->First()), String("a"));
    EXPECT_EQ(String::FromObject(list->Last()), String("d"));
    EXPECT_EQ(String::FromObject(list->ValueAtIndex(0)), String("a"));
    EXPECT_EQ(String::FromObject(list->ValueAtIndex(4)), String("d"));
    // An index past the end or below zero gives nullptr rather than an element.
    EXPECT_EQ(list->ValueAtIndex(5), nullptr);
    EXPECT_EQ(list->ValueAtIndex(-1), nullptr);
    EXPECT_EQ(String::FromObject(b->NextLink()->Value()), String("b2"));
    EXPECT_EQ(String::FromObject(b->PrevLink()->Value()), String("a"));
    EXPECT_EQ(list->FirstLink()->PrevLink(), nullptr);
    EXPECT_EQ(list->LastLink()->NextLink(), nullptr);
}

TEST(List, EmptyListAnswersWithNulls) {
    auto* list = new TList();
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(list->First(), nullptr);
    EXPECT_EQ(list->Last(), nullptr);
    EXPECT_EQ(list->FirstLink(), nullptr);
    EXPECT_EQ(list->RemoveFirst(), nullptr);
    EXPECT_EQ(list->RemoveLast(), nullptr);
    EXPECT_TRUE(Items(list).empty());
    list->Sort();
    EXPECT_EQ(list->Count(), 0);
}

TEST(List, LinkRemovalIsIdempotentAndHarmlessAfterClear) {
    auto* list = ListOf({"a", "b", "c"});
    TLink* b = list->FindLink(String("b").AsObject());
    ASSERT_NE(b, nullptr);
    b->Remove();
    // A second Remove on a link already out of the list changes nothing.
    b->Remove();
    EXPECT_FALSE(b->InList());
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(Items(list), (Texts{"a", "c"}));
    // A link no longer in the list cannot anchor an insertion: it returns nullptr.
    EXPECT_EQ(list->InsertAfterLink(String("x").AsObject(), b), nullptr);
    EXPECT_EQ(b->NextLink(), nullptr);

    TLink* a = list->FirstLink();
    list->Clear();
    list->AddLast(String("new").AsObject());
    // A link taken before Clear no longer belongs to the list, so removing it leaves the new
    // element alone.
    a->Remove();
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(Items(list), (Texts{"new"}));
    // A link of another list is not one of ours.
    auto* other = ListOf({"z"});
    EXPECT_EQ(list->InsertBeforeLink(String("x").AsObject(), other->FirstLink()), nullptr);
    EXPECT_EQ(other->Count(), 1);
}

TEST(List, ContainsAndRemoveUseTheElementsCompare) {
    auto* list = new TList();
    list->AddLast(new TKeyed(1, 0));
    list->AddLast(new TKeyed(2, 0));
    list->AddLast(new TKeyed(2, 1));
    EXPECT_TRUE(list->Contains(new TKeyed(2, 9)));
    EXPECT_FALSE(list->Contains(new TKeyed(3, 0)));
    EXPECT_FALSE(list->Contains(nullptr));
    // TKeyed(2, 9) matches both elements with key 2 through Compare; only the first, 2.0, is
    // removed.
    EXPECT_TRUE(list->Remove(new TKeyed(2, 9)));  // the first equal one goes
    EXPECT_EQ(Items(list), (Texts{"1.0", "2.1"}));
    EXPECT_FALSE(list->Remove(new TKeyed(7, 0)));
    EXPECT_EQ(list->Count(), 2);
    // Texts compare by content, plain objects by identity.
    auto* texts = ListOf({"x"});
    EXPECT_TRUE(texts->Contains(String("x").AsObject()));
    auto* objects = new TList();
    objects->AddLast(new Object());
    // Two distinct plain Objects never compare equal.
    EXPECT_FALSE(objects->Contains(new Object()));
    // Null elements are found by null.
    objects->AddLast(nullptr);
    EXPECT_TRUE(objects->Remove(nullptr));
    EXPECT_EQ(objects->Count(), 1);
}

TEST(List, IterationSurvivesRemovalOfTheCurrentElement) {
    auto* list = ListOf({"a", "b", "c", "d"});
    Texts seen;
    for (Object* o : *list) {
        seen.push_back(String::FromObject(o).ToUTF8());
        // Removing the element the loop stands on does not stop the iteration or make it skip.
        list->Remove(o);
    }
    EXPECT_EQ(seen, (Texts{"a", "b", "c", "d"}));
    EXPECT_TRUE(list->IsEmpty());
}

TEST(List, IterationSkipsElementsRemovedAheadOfIt) {
    struct Case {
        const char* name;
        // what to remove when standing on "b" (current, next, ...)
        std::vector<std::string> remove;
        Texts seen;
        Texts left;
    };
    const Case cases[] = {
        {"next", {"c"}, {"a", "b", "d", "e"}, {"a", "b", "d", "e"}},
        {"current then next", {"b", "c"}, {"a", "b", "d", "e"}, {"a", "d", "e"}},
        {"current then the two next", {"b", "c", "d"}, {"a", "b", "e"}, {"a", "e"}},
        {"next then current", {"c", "b"}, {"a", "b", "d", "e"}, {"a", "d", "e"}},
        {"current then the last", {"b", "e"}, {"a", "b", "c", "d"}, {"a", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = ListOf({"a", "b", "c", "d", "e"});
        Texts seen;
        // An element removed ahead of the loop is not visited; removing the current element first
        // does not stop the loop from reaching the one after the removed ones.
        for (Object* o : *list) {
            seen.push_back(String::FromObject(o).ToUTF8());
            if (seen.back() == "b")
                for (const auto& r : c.remove) list->Remove(String(r).AsObject());
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(Items(list), c.left);
    }
}

TEST(List, ClearDuringIterationEndsIt) {
    auto* list = ListOf({"a", "b", "c"});
    Texts seen;
    for (Object* o : *list) {
        seen.push_back(String::FromObject(o).ToUTF8());
        // Clear ends the loop, and the element added after it is not visited.
        list->Clear();
        list->AddLast(String("late").AsObject());
    }
    EXPECT_EQ(seen, (Texts{"a"}));
    EXPECT_EQ(Items(list), (Texts{"late"}));
}

TList* KeyedList(const std::vector<int32_t>& keys) {
    auto* list = new TList();
    // seq records each element's position before sorting.
    for (size_t i = 0; i < keys.size(); ++i) list->AddLast(new TKeyed(keys[i], int32_t(i)));
    return list;
}

TEST(List, SortIsStableInBothDirections) {
    auto* list = KeyedList({3, 1, 2, 1, 3, 2, 1});
    list->Sort();
    // The ones were at positions 1, 3 and 6 and stay in that order.
    EXPECT_EQ(Items(list), (Texts{"1.1", "1.3", "1.6", "2.2", "2.5", "3.0", "3.4"}));
    list = KeyedList({3, 1, 2, 1, 3, 2, 1});
    list->Sort(false);
    // The descending sort also keeps equal keys in their first order (3.0 before 3.4), so it is no
    // reversed ascending sort.
    EXPECT_EQ(Items(list), (Texts{"3.0", "3.4", "2.2", "2.5", "1.1", "1.3", "1.6"}));
    // A comparator decides over the elements' own Compare.
    list = KeyedList({1, 2, 3});
    // Returning b's key minus a's key makes the ascending sort put the largest key first.
    list->Sort(true, [](Object* a, Object* b) {
        return Cast<TKeyed>(b)->key - Cast<TKeyed>(a)->key;
    });
    EXPECT_EQ(Items(list), (Texts{"3.2", "2.1", "1.0"}));
    // Links keep their elements and stay usable after sorting.
    TLink* last = list->LastLink();
    last->Remove();
    EXPECT_EQ(Items(list), (Texts{"3.2", "2.1"}));
    EXPECT_EQ(list->Count(), 2);
}

TEST(List, SortsTextsByCodeUnit) {
    auto* list = ListOf({"b", "B", "a", "", "ab"});
    list->Sort();
    // Code units order "B" (0x42) before "a" (0x61), and "" before everything.
    EXPECT_EQ(Items(list), (Texts{"", "B", "a", "ab", "b"}));
}

TEST(List, DescendingSortHandlesExtremeComparatorResults) {
    auto* list = KeyedList({1, 3, 2});
    list->Sort(false, [](Object* a, Object* b) {
        int d = Cast<TKeyed>(a)->key - Cast<TKeyed>(b)->key;
        // INT_MIN has no negation in int; the descending order must still come out as 3, 2, 1.
        return d < 0 ? INT_MIN : (d > 0 ? INT_MAX : 0);
    });
    EXPECT_EQ(Items(list), (Texts{"3.1", "2.2", "1.0"}));
}

TEST(List, SortWithAnInconsistentComparatorKeepsEveryElement) {
    // The fixed seed keeps the comparator's random answers the same on each run.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        std::vector<int32_t> keys;
        // Lists of 1, 8, 15, up to 134 elements, sorted in both directions in turn.
        for (int i = 0; i < 1 + round * 7; ++i) keys.push_back(int32_t(i));
        auto* list = KeyedList(keys);
        list->Sort(round % 2 == 0, [&](Object*, Object*) { return int(random() % 3) - 1; });
        ASSERT_EQ(list->Count(), int32_t(keys.size()));
        std::vector<bool> seen(keys.size(), false);
        int32_t walked = 0;
        for (Object* o : *list) {
            auto* k = Cast<TKeyed>(o);
            ASSERT_NE(k, nullptr);
            // The order is meaningless with this comparator, but each seq must appear exactly
            // once.
            EXPECT_FALSE(seen[size_t(k->seq)]);
            seen[size_t(k->seq)] = true;
            ++walked;
        }
        EXPECT_EQ(walked, list->Count());
        // The chain is sound in both directions.
        int32_t back = 0;
        for (TLink* l = list->LastLink(); l; l = l->PrevLink()) ++back;
        EXPECT_EQ(back, list->Count());
    }
}

TEST(List, CopiesAndReversalsAreIndependent) {
    auto* list = ListOf({"a", "b", "c"});
    TList* copy = list->Copy();
    TList* reversed = list->Reversed();
    // Changing the list afterwards leaves the copy and the reversed list as they were.
    list->RemoveFirst();
    list->AddLast(String("d").AsObject());
    EXPECT_EQ(Items(copy), (Texts{"a", "b", "c"}));
    EXPECT_EQ(Items(reversed), (Texts{"c", "b", "a"}));
    EXPECT_EQ(Items(list), (Texts{"b", "c", "d"}));
    EXPECT_EQ(reversed->Count(), 3);
    EXPECT_EQ(String::FromObject(list->RemoveLast()), String("d"));
    EXPECT_EQ(Items(list), (Texts{"b", "c"}));
}

TEST(List, ConvertsToAndFromArrays) {
    auto* list = ListOf({"a", "b"});
    TArray<Object*>* items = list->ToArray();
    ASSERT_EQ(items->Length(), 2);
    EXPECT_EQ(String::FromObject((*items)[1]), String("b"));
    EXPECT_EQ(Items(TList::FromArray(items)), (Texts{"a", "b"}));
    // A null array gives an empty list.
    EXPECT_TRUE(TList::FromArray(nullptr)->IsEmpty());
}

TEST(List, ForEachVisitsOnlyTheRequestedClass) {
    auto* list = new TList();
    list->AddLast(new TKeyed(1, 0));
    list->AddLast(String("text").AsObject());
    list->AddLast(nullptr);
    list->AddLast(new TKeyed(2, 0));
    std::vector<int32_t> keys;
    // The string and the null element are skipped; only TKeyed elements reach the callback, in
    // list order.
    list->ForEach<TKeyed>([&](TKeyed* k) { keys.push_back(k->key); });
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2}));
}

}  // namespace
