/*
 * Converts between numbers and text, reading UTF-16 and UTF-8 input through the same templates
 * over the code unit. Integer parsing skips leading white space, takes one sign and decimal digits
 * or '$' hexadecimal digits, stops at the first other unit and wraps on overflow instead of
 * failing. Real parsing copies the longest number prefix as ASCII into std::from_chars and maps
 * out-of-range results to zero or infinity. Conversions from double to integer saturate and read
 * NaN as 0.
 */
#include "framework/platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace {

std::string Printf(const char* format, double v) {
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, format, v);
    // n is the length snprintf wanted; it is cut to the buffer minus its terminator when longer
    // and to 0 on error.
    return std::string(buffer, size_t(n < 0 ? 0 : (n < int(sizeof buffer) ? n : int(sizeof buffer) - 1)));
}

// Text is read by its code units: UTF-16 units or UTF-8 bytes read alike, since only ASCII
// characters take part in a number and every other unit is above the space.
template <class C> uint32_t Unit(C c) { return uint32_t(static_cast<std::make_unsigned_t<C>>(c)); }

// Every unit up to the space counts as white space, control characters included.
template <class C> size_t SkipSpace(const C* s, size_t n, size_t i) {
    while (i < n && Unit(s[i]) <= ' ') ++i;
    return i;
}

int HexDigit(uint32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

template <class C> uint64_t ParseUnsigned(const C* s, size_t n, bool& negative) {
    size_t i = SkipSpace(s, n, 0);
    negative = false;
    if (i < n && (Unit(s[i]) == '-' || Unit(s[i]) == '+')) negative = Unit(s[i++]) == '-';
    uint64_t value = 0;
    if (i < n && Unit(s[i]) == '$') {
        // A '$' starts hexadecimal: "$1F" reads 31, and "$" alone reads 0.
        for (++i; i < n && HexDigit(Unit(s[i])) >= 0; ++i) value = value * 16 + uint64_t(HexDigit(Unit(s[i])));
    } else {
        // No digits read 0; too many digits wrap modulo 2^64.
        for (; i < n && Unit(s[i]) >= '0' && Unit(s[i]) <= '9'; ++i) value = value * 10 + uint64_t(Unit(s[i]) - '0');
    }
    return value;
}

template <class C> int32_t ParseIntUnits(const C* s, size_t length) {
    bool negative;
    // Keeps the low 32 bits and negates them in unsigned arithmetic, so "-5" reads -5 and
    // "4294967295" reads -1.
    auto v = uint32_t(ParseUnsigned(s, length, negative));
    return int32_t(negative ? 0u - v : v);
}

template <class C> int64_t ParseLongUnits(const C* s, size_t length) {
    bool negative;
    uint64_t v = ParseUnsigned(s, length, negative);
    return int64_t(negative ? 0ull - v : v);
}

}  // namespace

std::string FormatInt(int32_t v) { return std::to_string(v); }
std::string FormatLong(int64_t v) { return std::to_string(static_cast<long long>(v)); }
// Nine significant digits bring back any float and seventeen any double; '#' keeps the point and
// trailing zeros, so 1.0f prints "1.00000000".
std::string FormatFloat(float v) { return Printf("%#.9g", double(v)); }
std::string FormatDouble(double v) { return Printf("%#.17lg", v); }

// A negative length reads as empty text.
int32_t ParseInt(const char16_t* s, int32_t length) { return ParseIntUnits(s, size_t(std::max(length, 0))); }
int64_t ParseLong(const char16_t* s, int32_t length) { return ParseLongUnits(s, size_t(std::max(length, 0))); }
int32_t ParseInt(std::string_view utf8) { return ParseIntUnits(utf8.data(), utf8.size()); }
int64_t ParseLong(std::string_view utf8) { return ParseLongUnits(utf8.data(), utf8.size()); }

namespace {

// The longest number prefix after white space, as ASCII; empty when no digits.
template <class C> std::string NumberPrefix(const C* s, size_t length) {
    size_t i = SkipSpace(s, length, 0);
    std::string text;
    if (i < length && (Unit(s[i]) == '-' || Unit(s[i]) == '+')) {
        // A plus sign is dropped because std::from_chars does not accept one.
        if (Unit(s[i]) == '-') text += '-';
        ++i;
    }
    auto digit = [&](size_t k) { return k < length && Unit(s[k]) >= '0' && Unit(s[k]) <= '9'; };
    size_t mantissaDigits = 0;
    for (; digit(i); ++i, ++mantissaDigits) text += char(s[i]);
    if (i < length && Unit(s[i]) == '.') {
        text += '.';
        for (++i; digit(i); ++i, ++mantissaDigits) text += char(s[i]);
    }
    // Text such as "-", "." or "-." has no digits and reads 0.
    if (mantissaDigits == 0) return std::string();
    if (i < length && (Unit(s[i]) == 'e' || Unit(s[i]) == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < length && (Unit(s[j]) == '-' || Unit(s[j]) == '+')) exponent += char(s[j++]);
        int expDigits = 0;
        for (; digit(j); ++j, ++expDigits) exponent += char(s[j]);
        // An exponent is kept only when it has digits, so "1e" reads as "1" and "2e+x" as "2".
        if (expDigits > 0) text += exponent;
    }
    return text;
}

// Whether a number text out of the type's range lies below it (rather than above): the decimal
// exponent of its first significant digit is negative.
bool BelowRange(const std::string& text) {
    size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    int64_t exponent = 0;
    if (e != std::string::npos) {
        size_t i = e + 1;
        bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        // Stops adding digits once the exponent reaches 1000000000, which keeps it far from
        // overflow.
        for (; i < text.size() && exponent < 1000000000; ++i) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return true;
    // The power of ten of the first nonzero digit: "123.4" gives 2, "0.005" gives -3, and
    // "0.005e2" gives -1, which is below.
    int64_t magnitude = first < point ? int64_t(point - first) - 1 : -int64_t(first - point);
    return magnitude + exponent < 0;
}

template <class F, class C> F ParseReal(const C* s, size_t length) {
    std::string text = NumberPrefix(s, length);
    if (text.empty()) return F(0);
    F value = F(0);
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // In this case from_chars leaves value untouched: "1e400" becomes infinity for double and
    // "-1e-400" becomes -0.
    if (result.ec == std::errc::result_out_of_range) {
        bool negative = text[0] == '-';
        F magnitude = BelowRange(text) ? F(0) : std::numeric_limits<F>::infinity();
        value = negative ? -magnitude : magnitude;
    }
    return value;
}

}  // namespace

double ParseDouble(const char16_t* s, int32_t length) { return ParseReal<double>(s, size_t(std::max(length, 0))); }
float ParseFloat(const char16_t* s, int32_t length) { return ParseReal<float>(s, size_t(std::max(length, 0))); }
double ParseDouble(std::string_view utf8) { return ParseReal<double>(utf8.data(), utf8.size()); }
float ParseFloat(std::string_view utf8) { return ParseReal<float>(utf8.data(), utf8.size()); }

int32_t DoubleToInt(double v) {
    if (std::isnan(v)) return 0;
    // Values from 2147483647 up saturate; within range the cast truncates toward zero, so -3.7
    // gives -3.
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int64_t DoubleToLong(double v) {
    if (std::isnan(v)) return 0;
    // This constant rounds to 2^63 as a double, so every smaller double fits int64_t, and -2^63
    // below is exact.
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}
