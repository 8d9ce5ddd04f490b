// Numeric helpers: fixed-decimal and grouped number texts, rounding, tweening, hex text and the
// small array and text helpers.
#include "framework/base/mathhelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    double value;
    int32_t decimals;
    int32_t truncateZeros;
    const char* expected;
};

// Rounding works on the decimal digits, half away from zero. 0.35 is stored just under 0.35, yet
// it gives "0.4", and -0.25 gives "-0.3". A carry can add a digit: 9.995 becomes "10.00". With
// truncateZeros, 1.996 drops both the zeros and the point, giving "2". A decimal count of -1 acts
// like 0, and 2e-9 gives "0.00" with no minus sign.
TEST(MathHelper, NumberToStringRoundsHalfAwayFromZeroOnTheDecimalText) {
    const NumberCase cases[] = {
        {3.14159, 2, 0, "3.14"},
        {2.5, 1, 0, "2.5"},
        {1.996, 2, 0, "2.00"},
        {1.996, 2, 1, "2"},
        {-0.25, 1, 0, "-0.3"},
        {0.25, 1, 0, "0.3"},
        {0.35, 1, 0, "0.4"},
        {-3.14159, 2, 0, "-3.14"},
        {50.0, 1, 0, "50.0"},
        {50.0, 0, 0, "50"},
        {50.0, 0, 1, "50"},
        {1.10, 3, 1, "1.1"},
        {9.995, 2, 0, "10.00"},
        {0.0, 2, 0, "0.00"},
        {2.5, 0, 0, "3"},
        {-2.5, 0, 0, "-3"},
        {0.5, 0, 0, "1"},
        {0.4, 0, 0, "0"},
        {123.456, 5, 0, "123.45600"},
        {1e17, 0, 0, "100000000000000000"},
        {-1.25e18, 1, 0, "-1250000000000000000.0"},
        {1.5e-5, 5, 0, "0.00002"},
        {1.5e-5, 6, 0, "0.000015"},
        {2e-9, 2, 0, "0.00"},
        {7.0, -1, 0, "7"},
    };
    // The streamed message names the failing row, because the loop runs every case in one test.
    for (const NumberCase& c : cases) {
        EXPECT_EQ(MathHelper::NumberToString(c.value, c.decimals, c.truncateZeros).ToUTF8(), c.expected)
            << c.value << " with " << c.decimals << " decimals, truncateZeros " << c.truncateZeros;
    }
}

// Infinity and NaN give their lower-case names whatever the decimal count is, with a minus sign
// only for negative infinity.
TEST(MathHelper, NumberToStringOfNonFiniteValues) {
    EXPECT_EQ(MathHelper::NumberToString(std::numeric_limits<double>::infinity(), 2).ToUTF8(), "inf");
    EXPECT_EQ(MathHelper::NumberToString(-std::numeric_limits<double>::infinity(), 2).ToUTF8(), "-inf");
    EXPECT_EQ(MathHelper::NumberToString(std::nan(""), 2).ToUTF8(), "nan");
}

// The fraction is cut off, not rounded: 1234567.8 gives "1.234.567", not "...568". The separator
// may be any text, and the minus sign stays in front of the first group.
TEST(MathHelper, DottedValueGroupsTheWholePartInThrees) {
    EXPECT_EQ(MathHelper::DottedValue(1234567.8, ".").ToUTF8(), "1.234.567");
    EXPECT_EQ(MathHelper::DottedValue(-1000, ".").ToUTF8(), "-1.000");
    EXPECT_EQ(MathHelper::DottedValue(999, ",").ToUTF8(), "999");
    EXPECT_EQ(MathHelper::DottedValue(0, ".").ToUTF8(), "0");
    EXPECT_EQ(MathHelper::DottedValue(12345678901.0, "'").ToUTF8(), "12'345'678'901");
}

// RoundInt saturates: 1e20f gives INT32_MAX and NaN gives 0. For 0.49999997f, adding 0.5f in float
// rounds up to 1.0f, so a plain add-half-and-floor would give 1 where 0 is expected. RoundNumber
// with -2 decimals acts like 0 decimals, so 2.5 gives 3.
TEST(MathHelper, RoundingIsHalfAwayFromZero) {
    EXPECT_EQ(MathHelper::RoundInt(-2.5f), -3);
    EXPECT_EQ(MathHelper::RoundInt(2.49f), 2);
    EXPECT_EQ(MathHelper::RoundInt(2.5f), 3);
    EXPECT_EQ(MathHelper::RoundInt(0.49999997f), 0);
    EXPECT_EQ(MathHelper::RoundInt(1e20f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MathHelper::RoundInt(std::nanf("")), 0);
    EXPECT_EQ(MathHelper::RoundLong(-7.5), -8);
    EXPECT_EQ(MathHelper::RoundLong(0.49999999999999994), 0);
    EXPECT_EQ(MathHelper::RoundLong(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_DOUBLE_EQ(MathHelper::RoundNumber(3.14159, 2), 3.14);
    EXPECT_DOUBLE_EQ(MathHelper::RoundNumber(-2.345, 1), -2.3);
    EXPECT_DOUBLE_EQ(MathHelper::RoundNumber(-2.25, 1), -2.3);
    EXPECT_DOUBLE_EQ(MathHelper::RoundNumber(0, 3), 0);
    EXPECT_DOUBLE_EQ(MathHelper::RoundNumber(2.5, -2), 3);
}

// Tween clamps its factor to 0..1, so factor 2 gives the target 10 and factor -1 gives the start
// 4. SteadyTween is checked with exact equality at 0.995, so it must land on 10 exactly rather
// than close to it.
TEST(MathHelper, TweenLimitsTheFactorAndSteadyTweenSnapsToTheTarget) {
    EXPECT_FLOAT_EQ(MathHelper::Tween(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(MathHelper::Tween(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(MathHelper::Tween(4, 10, -1), 4);
    EXPECT_EQ(MathHelper::SteadyTween(0, 10, 0.995f), 10.0f);
    EXPECT_FLOAT_EQ(MathHelper::SteadyTween(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(MathHelper::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(MathHelper::Clamp(-5, 0, 3), 0);
}

// The sort helpers swap both variables in place into ascending order. The range tests return 1 or
// 0: an inclusive range contains its ends and an exclusive one does not. A difference of 5e-7
// counts as approximately equal, but 1e-5 does not.
TEST(MathHelper, SortAndRangeTests) {
    float a = 3.7f, b = 1.2f;
    MathHelper::SortValues(a, b);
    EXPECT_FLOAT_EQ(a, 1.2f);
    EXPECT_FLOAT_EQ(b, 3.7f);
    int32_t i = 9, j = -4;
    MathHelper::SortIntValues(i, j);
    EXPECT_EQ(i, -4);
    EXPECT_EQ(j, 9);
    EXPECT_EQ(MathHelper::inInclusiveRange(3, 3, 5), 1);
    EXPECT_EQ(MathHelper::inExclusiveRange(3, 3, 5), 0);
    EXPECT_EQ(MathHelper::inExclusiveRange(4, 3, 5), 1);
    EXPECT_EQ(MathHelper::IsEven(-4), 1);
    EXPECT_EQ(MathHelper::IsOdd(-3), 1);
    EXPECT_EQ(MathHelper::areApproximatelyEqual(1.0f, 1.0000005f), 1);
    EXPECT_EQ(MathHelper::areApproximatelyEqual(1.0f, 1.00001f), 0);
    EXPECT_EQ(MathHelper::areApproximatelyEqual(0.0f, 0.0f), 1);
}

// Int2Hex always gives eight upper-case digits, so -1 shows as its two's complement "FFFFFFFF".
// hex2dec reads hex only after a '$'. Without one the text is read as decimal, so "42" gives 42
// and "FF" gives 0.
TEST(MathHelper, HexadecimalText) {
    EXPECT_EQ(MathHelper::Int2Hex(255).ToUTF8(), "000000FF");
    EXPECT_EQ(MathHelper::Int2Hex(-1).ToUTF8(), "FFFFFFFF");
    EXPECT_EQ(MathHelper::Int2Hex(0x1A2B3C4D).ToUTF8(), "1A2B3C4D");
    EXPECT_EQ(MathHelper::hex2dec("$FF"), 255);
    EXPECT_EQ(MathHelper::hex2dec("42"), 42);
    EXPECT_EQ(MathHelper::hex2dec("FF"), 0);
}

// RemoveIntArrayIndex returns the removed value, or -1 for an index outside 0..Length-1 or a null
// array. The failing calls must leave the caller's array pointer as it was.
TEST(MathHelper, IntArraySearchAndRemoval) {
    TArray<int32_t>* numbers = TArray<int32_t>::Of({5, 6, 7});
    TArray<int32_t>* original = numbers;
    EXPECT_EQ(MathHelper::InIntArray(6, numbers), 1);
    EXPECT_EQ(MathHelper::InIntArray(8, numbers), 0);
    EXPECT_EQ(MathHelper::InIntArray(0, nullptr), 0);
    EXPECT_EQ(MathHelper::RemoveIntArrayIndex(3, numbers), -1);
    EXPECT_EQ(MathHelper::RemoveIntArrayIndex(-1, numbers), -1);
    EXPECT_EQ(numbers, original);
    EXPECT_EQ(MathHelper::RemoveIntArrayIndex(1, numbers), 6);
    ASSERT_EQ(numbers->Length(), 2);
    EXPECT_EQ((*numbers)[0], 5);
    EXPECT_EQ((*numbers)[1], 7);
    TArray<int32_t>* empty = nullptr;
    EXPECT_EQ(MathHelper::RemoveIntArrayIndex(0, empty), -1);
}

// _StrLeft pads with spaces up to the length. _StrMid counts from 1: ("abcdef", 2, 3) gives "bcd",
// and a length of -1 runs to the end. A window starting at -1 with length 4 covers positions -1 to
// 2 and keeps only the part inside the text, "ab". A start past the end gives an empty text.
TEST(MathHelper, TextSlices) {
    EXPECT_EQ(MathHelper::_StrLeft("abc", 5).ToUTF8(), "abc  ");
    EXPECT_EQ(MathHelper::_StrRight("abcdef", 2).ToUTF8(), "ef");
    EXPECT_EQ(MathHelper::_StrMid("abcdef", 2, 3).ToUTF8(), "bcd");
    EXPECT_EQ(MathHelper::_StrMid("abcdef", 4, -1).ToUTF8(), "def");
    EXPECT_EQ(MathHelper::_StrMid("abcdef", 5, 10).ToUTF8(), "ef");
    EXPECT_EQ(MathHelper::_StrMid("abcdef", 7, 2).ToUTF8(), "");
    EXPECT_EQ(MathHelper::_StrMid("abcdef", -1, 4).ToUTF8(), "ab");
}

}  // namespace
