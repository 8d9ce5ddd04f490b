// Numbers as text and safe conversions. Formatting is independent of the C locale:
// Int "%d", Long "%lld", Float "%#.9g", Double "%#.17lg". Reading is lenient: leading white space
// (code units up to the space), an optional sign, then digits; the first other character ends the
// number and no digits read as 0. For integers "$" followed by hexadecimal digits reads as hex, and
// digits beyond the type's range wrap modulo 2^32 (Int) or 2^64 (Long).
// Conversions from floating point to integers truncate toward zero, give 0 for NaN and saturate
// at the type's limits, where C++ would leave the result undefined.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

std::string FormatInt(int32_t v);
std::string FormatLong(int64_t v);
std::string FormatFloat(float v);
std::string FormatDouble(double v);

// From UTF-16 code units, or from UTF-8 text with the same results.
int32_t ParseInt(const char16_t* s, int32_t length);
int64_t ParseLong(const char16_t* s, int32_t length);
int32_t ParseInt(std::string_view utf8);
int64_t ParseLong(std::string_view utf8);
// Reads the longest prefix of the form [sign] digits [. digits] [e|E [sign] digits].
double ParseDouble(const char16_t* s, int32_t length);
float ParseFloat(const char16_t* s, int32_t length);
double ParseDouble(std::string_view utf8);
float ParseFloat(std::string_view utf8);

int32_t DoubleToInt(double v);
int64_t DoubleToLong(double v);
// Wrapping integer arithmetic for packed values and hashes.
inline int32_t WrapInt(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
