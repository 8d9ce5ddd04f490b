// Typed arrays: bounds-checked access that throws a text, slices that grow with empty values,
// literals, concatenation and joining.
#include <gtest/gtest.h>

#include "framework/platform/array.h"

namespace {

// The text thrown by f, or "" when nothing was thrown.
template <class F> String ThrownText(F&& f) {
    try {
        f();
    } catch (Object* e) {
        return String::FromObject(e);
    }
    return String();
}

TEST(Array, AccessOutsideTheBoundsThrowsAText) {
    auto* a = TArray<int32_t>::Of({1, 2, 3});
    EXPECT_EQ((*a)[2], 3);
    // -1 and 3 sit just outside the three elements, and the two extremes probe indices far from
    // the range. Each one must throw a text on both the writing and the reading operator.
    for (int32_t i : {-1, 3, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(ThrownText([&] { (*a)[i] = 0; }).IsEmpty());
        // Reading through a const pointer uses the const operator[], so the bounds check is tested
        // on both overloads.
        const TArray<int32_t>* constant = a;
        EXPECT_FALSE(ThrownText([&] { return (*constant)[i]; }).IsEmpty());
    }
    auto* empty = TArray<String>::Create(0);
    EXPECT_FALSE(ThrownText([&] { return (*empty)[0]; }).IsEmpty());
    // The failed writes neither grow nor shrink the array.
    EXPECT_EQ(a->Length(), 3);
}

TEST(Array, SlicesGrowWithEmptyValues) {
    auto* ints = TArray<int32_t>::Of({1, 2, 3});
    // Start -1 adds one empty value before the copy and end 5 adds two after it. The length is end
    // minus start, 5 - (-1) = 6.
    TArray<int32_t>* grown = ints->Slice(-1, 5);
    ASSERT_EQ(grown->Length(), 6);
    const int32_t expected[] = {0, 1, 2, 3, 0, 0};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ((*grown)[i], expected[i]);
    EXPECT_EQ(ints->Slice(1, 2)->Length(), 1);
    // A start past the end gives an empty array, not a negative length.
    EXPECT_EQ(ints->Slice(2, 1)->Length(), 0);
    // A range wholly past the end still yields end minus start default values, here 2 zeros.
    EXPECT_EQ(ints->Slice(10, 12)->Length(), 2);

    auto* texts = TArray<String>::Of({"a"});
    TArray<String>* moreTexts = texts->Slice(0, 3);
    ASSERT_EQ(moreTexts->Length(), 3);
    EXPECT_EQ((*moreTexts)[0], String("a"));
    EXPECT_TRUE((*moreTexts)[2].IsEmpty());

    auto* objects = TArray<Object*>::Of({new Object()});
    TArray<Object*>* moreObjects = objects->Slice(0, 2);
    // Object slices copy the pointer, so the same object is shared, and they pad with nullptr.
    EXPECT_EQ((*moreObjects)[0], (*objects)[0]);
    EXPECT_EQ((*moreObjects)[1], nullptr);

    auto* doubles = TArray<double>::Create(2);
    EXPECT_EQ((*doubles->Slice(0, 3))[2], 0.0);
    // A slice is a copy.
    (*grown)[1] = 99;
    // With the -1 offset, grown[1] holds the copy of ints[0]. Writing 99 there leaves the source
    // at 1.
    EXPECT_EQ((*ints)[0], 1);
}

TEST(Array, LiteralsConcatenationAndLength) {
    auto* a = TArray<String>::Of({"x", "y"});
    auto* b = TArray<String>::Of({"z"});
    TArray<String>* ab = a->Concat(b);
    EXPECT_EQ(String("").Join(ab), String("xyz"));
    EXPECT_EQ(a->Length(), 2);
    // Concat makes a new array, leaves a at its length, and treats a null argument as empty.
    EXPECT_EQ(String("").Join(a->Concat(nullptr)), String("xy"));
    EXPECT_EQ(Len(ab), 3);
    EXPECT_EQ(Len<String>(nullptr), 0);
    a->Add("w");
    EXPECT_EQ(String("+").Join(a), String("x+y+w"));
    // Adding to a after the concatenation does not reach ab.
    EXPECT_EQ(ab->Length(), 3);
    // A negative size gives an empty array.
    EXPECT_EQ(TArray<int32_t>::Create(-4)->Length(), 0);
    int32_t sum = 0;
    for (int32_t v : *TArray<int32_t>::Of({1, 2, 3})) sum += v;
    EXPECT_EQ(sum, 6);
}

}  // namespace
