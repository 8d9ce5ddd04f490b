// Small numeric helpers as class functions: limiting and tweening values, range tests, integer
// array search and removal, rounding, hexadecimal text and numbers written with a fixed count of
// decimals or with thousands separators. Depends on the run-time layer (String, TArray).
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/string.h"

class MathHelper {
public:
    // Code units of "0" and "9", and the step from "9" to "A" minus one (hexadecimal digits).
    static constexpr int32_t asc0 = 48;
    static constexpr int32_t asc9 = 57;
    static constexpr int32_t ascZ = 7;

    // The first or last n characters, padded with spaces when the text is shorter.
    static String _StrLeft(const String& text, int32_t n);
    static String _StrRight(const String& text, int32_t n);
    // count characters from position (counted from 1); "" past the end; a negative count takes the rest.
    static String _StrMid(const String& text, int32_t position, int32_t count = -1);
    // Eight upper-case hexadecimal digits of the 32-bit value.
    static String Int2Hex(int32_t value);
    // min(max(value, min), max).
    static float Clamp(float value, float min, float max);
    // Exchanges a and b when b < a, so that a <= b afterwards.
    static void SortValues(float& a, float& b);
    static void SortIntValues(int32_t& a, int32_t& b);
    // from + (to - from) * factor, factor limited to 0..1.
    static float Tween(float from, float to, float factor);
    // As Tween, but exactly to when the result is closer than 0.1 to it.
    static float SteadyTween(float from, float to, float factor);
    // 1 when min <= value <= max / min < value < max.
    static int32_t inInclusiveRange(float value, float min, float max);
    static int32_t inExclusiveRange(float value, float min, float max);
    static int32_t IsEven(int32_t n);
    static int32_t IsOdd(int32_t n);
    // 1 when value occurs in numbers (null is the empty array).
    static int32_t InIntArray(int32_t value, const TArray<int32_t>* numbers);
    // Removes numbers[index] and returns it; -1 and no change when index is out of range.
    static int32_t RemoveIntArrayIndex(int32_t index, TArray<int32_t>*& numbers);
    // 1 when a and b differ by less than a millionth of the larger magnitude (or 8 denormal steps).
    static int32_t areApproximatelyEqual(float a, float b);
    // The value with exactly `decimals` decimals, rounded half away from zero on its shortest
    // decimal form; with truncateZeros trailing zeros of the fraction (and a bare point) are dropped.
    static String NumberToString(double value, int32_t decimals = 0, int32_t truncateZeros = 0);
    // Whole part of |value| with the separator between groups of three digits, "-" for negatives.
    static String DottedValue(double value, const String& thousandsSeparator = ".",
                              const String& decimalSeparator = ",", int32_t decimals = 0);
    // Rounds half away from zero.
    static int32_t RoundInt(float value);
    static int64_t RoundLong(double value);
    // The value rounded half away from zero to `places` decimals (0 to 18).
    static double RoundNumber(double value, int32_t places);
    // The text read as an integer by the platform's rules ("$FF" is 255).
    static int32_t hex2dec(const String& text);
};
