#include "framework/platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string Printf(const char* format, double v) {
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, format, v);
    return std::string(buffer, size_t(n < 0 ? 0 : (n < int(sizeof buffer) ? n : int(sizeof buffer) - 1)));
}

int SkipSpace(const char16_t* s, int n, int i) {
    while (i < n && s[i] <= u' ') ++i;
    return i;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

uint64_t ParseUnsigned(const char16_t* s, int n, bool& negative) {
    int i = SkipSpace(s, n, 0);
    negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    uint64_t value = 0;
    if (i < n && s[i] == u'$') {
        for (++i; i < n && HexDigit(s[i]) >= 0; ++i) value = value * 16 + uint64_t(HexDigit(s[i]));
    } else {
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) value = value * 10 + uint64_t(s[i] - u'0');
    }
    return value;
}

}  // namespace

std::string FormatInt(int32_t v) { return std::to_string(v); }
std::string FormatLong(int64_t v) { return std::to_string(static_cast<long long>(v)); }
std::string FormatFloat(float v) { return Printf("%#.9g", double(v)); }
std::string FormatDouble(double v) { return Printf("%#.17lg", v); }

int32_t ParseInt(const char16_t* s, int32_t length) {
    bool negative;
    uint32_t v = uint32_t(ParseUnsigned(s, length, negative));
    return int32_t(negative ? 0u - v : v);
}

int64_t ParseLong(const char16_t* s, int32_t length) {
    bool negative;
    uint64_t v = ParseUnsigned(s, length, negative);
    return int64_t(negative ? 0ull - v : v);
}

namespace {

// The longest number prefix after white space, as ASCII; empty when no digits.
std::string NumberPrefix(const char16_t* s, int32_t length) {
    int i = SkipSpace(s, length, 0);
    std::string text;
    if (i < length && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-') text += '-';
        ++i;
    }
    size_t mantissaDigits = 0;
    for (; i < length && s[i] >= u'0' && s[i] <= u'9'; ++i, ++mantissaDigits) text += char(s[i]);
    if (i < length && s[i] == u'.') {
        text += '.';
        for (++i; i < length && s[i] >= u'0' && s[i] <= u'9'; ++i, ++mantissaDigits) text += char(s[i]);
    }
    if (mantissaDigits == 0) return std::string();
    if (i < length && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        std::string exponent = "e";
        if (j < length && (s[j] == u'-' || s[j] == u'+')) exponent += char(s[j++]);
        int expDigits = 0;
        for (; j < length && s[j] >= u'0' && s[j] <= u'9'; ++j, ++expDigits) exponent += char(s[j]);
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
        for (; i < text.size() && exponent < 1000000000; ++i) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return true;
    int64_t magnitude = first < point ? int64_t(point - first) - 1 : -int64_t(first - point);
    return magnitude + exponent < 0;
}

template <class F> F ParseReal(const char16_t* s, int32_t length) {
    std::string text = NumberPrefix(s, length);
    if (text.empty()) return F(0);
    F value = F(0);
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        bool negative = text[0] == '-';
        F magnitude = BelowRange(text) ? F(0) : std::numeric_limits<F>::infinity();
        value = negative ? -magnitude : magnitude;
    }
    return value;
}

}  // namespace

double ParseDouble(const char16_t* s, int32_t length) { return ParseReal<double>(s, length); }
float ParseFloat(const char16_t* s, int32_t length) { return ParseReal<float>(s, length); }

int32_t DoubleToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int64_t DoubleToLong(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}
