/*
 * Collects stateless numeric and text helpers: 1-based substring cutting, eight-digit hexadecimal
 * text, clamping and tweening of floats, range and parity tests, small int-array helpers,
 * approximate float equality, decimal formatting and rounding. They work independently, except
 * that Tween uses Clamp, SteadyTween uses Tween, and NumberToString uses IncrementDigits.
 */
#include "framework/base/mathhelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "framework/platform/numbers.h"

String MathHelper::_StrLeft(const String& text, int32_t n) { return text.Left(n); }

String MathHelper::_StrRight(const String& text, int32_t n) { return text.Right(n); }

// position is 1-based and a negative count means the rest; a start before 1 shortens the count by
// the part cut off. Example: "Hello" with position 0 and count 3 gives start -1, n 3, then start
// 0, n 2, so "He"; position 2 with count 10 gives "ello".
String MathHelper::_StrMid(const String& text, int32_t position, int32_t count) {
    int32_t length = text.Length();
    if (position > length) return String();
    // Kept in int64 so that start + n cannot overflow for a count near the int32 maximum.
    int64_t start = int64_t(position) - 1;
    int64_t n = count < 0 ? length - start : int64_t(count);
    if (start < 0) {
        n += start;
        start = 0;
    }
    if (start + n > length) n = length - start;
    if (n <= 0) return String();
    return text.Slice(int32_t(start), int32_t(start + n));
}

String MathHelper::Int2Hex(int32_t value) {
    uint32_t bits = uint32_t(value);
    char16_t digits[8];
    // Eight digits from the highest four bits down, so a negative value shows its 32-bit two's
    // complement; a digit value past asc9 is moved on by ascZ.
    for (int i = 0; i < 8; ++i) {
        int32_t c = asc0 + int32_t((bits >> (28 - 4 * i)) & 15u);
        if (c > asc9) c += ascZ;
        digits[i] = char16_t(c);
    }
    return String(digits, 8);
}

float MathHelper::Clamp(float value, float min, float max) { return std::min(std::max(value, min), max); }

void MathHelper::SortValues(float& a, float& b) {
    if (b < a) std::swap(a, b);
}

void MathHelper::SortIntValues(int32_t& a, int32_t& b) {
    if (b < a) std::swap(a, b);
}

float MathHelper::Tween(float from, float to, float factor) {
    return from + (to - from) * Clamp(factor, 0.0f, 1.0f);
}

float MathHelper::SteadyTween(float from, float to, float factor) {
    float result = Tween(from, to, factor);
    // Example: 0 to 1 with factor 0.95 gives 0.95, which is within 0.1 of 1 and so becomes 1; this
    // lets repeated tweens land exactly on the target.
    return std::fabs(result - to) < 0.1f ? to : result;
}

int32_t MathHelper::inInclusiveRange(float value, float min, float max) { return min <= value && value <= max; }

int32_t MathHelper::inExclusiveRange(float value, float min, float max) { return min < value && value < max; }

int32_t MathHelper::IsEven(int32_t n) { return (n & 1) == 0; }

int32_t MathHelper::IsOdd(int32_t n) { return (n & 1) != 0; }

int32_t MathHelper::InIntArray(int32_t value, const TArray<int32_t>* numbers) {
    if (!numbers) return 0;
    for (int32_t n : *numbers)
        if (n == value) return 1;
    return 0;
}

// Builds a new array without the index and points numbers at it; the array passed in is left
// unchanged. Returns the removed value, or -1 for an index out of range.
int32_t MathHelper::RemoveIntArrayIndex(int32_t index, TArray<int32_t>*& numbers) {
    if (index < 0 || index >= Len(numbers)) return -1;
    int32_t removed = (*numbers)[index];
    auto* rest = new TArray<int32_t>();
    for (int32_t i = 0; i < numbers->Length(); ++i)
        if (i != index) rest->Add((*numbers)[i]);
    numbers = rest;
    return removed;
}

int32_t MathHelper::areApproximatelyEqual(float a, float b) {
    const float smallest = std::numeric_limits<float>::denorm_min();
    // The tolerance is one millionth of the larger magnitude but never below eight times the
    // smallest denormal, so two zeros compare equal. Example: 1000 and 1000.0005 differ by about
    // 0.0005, below 0.001, giving 1.
    float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.0f * smallest);
    return std::fabs(b - a) < tolerance;
}

namespace {

// Adds one to a run of decimal digits; "99" becomes "100".
void IncrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

// Rounds half up on the shortest decimal text of the value, not on its binary value. Example:
// 2.675 with 2 decimals gives significant "2675" and pointAt 1; kept becomes "267", and the next
// digit 5 rounds it to "268", giving "2.68".
String MathHelper::NumberToString(double value, int32_t decimals, int32_t truncateZeros) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (decimals < 0) decimals = 0;

    // The shortest decimal text that reads back as the same Double, as digits and exponent.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string scientific(buffer, written.ptr);
    // The sign is kept apart so that rounding works on the magnitude.
    bool negative = scientific[0] == '-';
    size_t e = scientific.find('e');
    std::string significant;
    for (size_t i = 0; i < e; ++i)
        if (scientific[i] >= '0' && scientific[i] <= '9') significant += scientific[i];
    int64_t pointAt = std::strtol(scientific.c_str() + e + 1, nullptr, 10) + 1;  // digits before the point

    auto digitAt = [&](int64_t i) -> char {
        return (i >= 0 && i < int64_t(significant.size())) ? significant[size_t(i)] : '0';
    };
    std::string kept;
    // For values below 1 the whole part is "0" and digitAt supplies the leading zeros. Example:
    // 0.004 with 2 decimals reads as 4e-03 with pointAt -2, so kept is "000"; the next digit 4
    // does not round, giving "0.00".
    if (pointAt <= 0) kept = "0";
    for (int64_t i = 0; i < pointAt; ++i) kept += digitAt(i);
    for (int64_t i = 0; i < decimals; ++i) kept += digitAt(pointAt + i);
    // A carry can lengthen kept. Example: 9.996 with 2 decimals gives "999", which becomes "1000",
    // then the text "10.00".
    if (digitAt(pointAt + decimals) >= '5') IncrementDigits(kept);

    std::string text = negative ? "-" : "";
    text += kept.substr(0, kept.size() - size_t(decimals));
    if (decimals > 0) {
        text += '.';
        text += kept.substr(kept.size() - size_t(decimals));
        if (truncateZeros) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
    }
    return String(text);
}

// Shows only the digits of DoubleToLong of the magnitude; the last two parameters are not used. A
// separator goes before each digit that has a multiple of three digits after it. Example: 1234567
// with "," gives "1,234,567".
String MathHelper::DottedValue(double value, const String& thousandsSeparator, const String&, int32_t) {
    std::string digits = std::to_string(DoubleToLong(std::fabs(value)));
    String text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += thousandsSeparator;
        text += String(std::string_view(&digits[i], 1));
    }
    return value < 0 ? String("-") + text : text;
}

// std::round is the whole part of the exact value + 0.5 * sign(value), free of the rounding
// error an actual addition of 0.5 would bring in.
int32_t MathHelper::RoundInt(float value) { return DoubleToInt(std::round(double(value))); }

int64_t MathHelper::RoundLong(double value) { return DoubleToLong(std::round(value)); }

double MathHelper::RoundNumber(double value, int32_t places) {
    if (value == 0) return 0;
    // places is clamped to 0..18 so that the factor 10^places fits in int64. Example: 1.2345 with
    // 2 places gives round(123.45) / 100 = 1.23.
    places = std::clamp(places, 0, 18);
    int64_t f = 1;
    for (int32_t i = 0; i < places; ++i) f *= 10;
    return std::round(value * double(f)) / double(f);
}

int32_t MathHelper::hex2dec(const String& text) { return text.ToInt(); }
