// Numbers as text: the fixed printf formats, lenient reading of integers and reals, and the
// conversions from floating point that C++ would leave undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/platform/numbers.h"
#include "framework/platform/string.h"

namespace {

// A quiet NaN and positive infinity, used as edge inputs for formatting and for the
// double-to-integer conversions.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Floats print with 9 significant digits and doubles with 17, keeping trailing zeros. For example,
// 0.1f shows as 0.100000001, and 123456789.0f shows as the nearest float, 123456792, with a
// trailing point. Large and tiny magnitudes switch to exponent form. Infinity prints as inf or
// -inf.
TEST(Numbers, FormatsWithTheFixedPrintfFormats) {
    struct Case {
        String actual;
        const char* expected;
    };
    const Case cases[] = {
        {String::FromInt(0), "0"},
        {String::FromInt(-17), "-17"},
        {String::FromInt(INT32_MAX), "2147483647"},
        {String::FromInt(INT32_MIN), "-2147483648"},
        {String::FromLong(INT64_MAX), "9223372036854775807"},
        {String::FromLong(INT64_MIN), "-9223372036854775808"},
        {String::FromFloat(0.1f), "0.100000001"},
        {String::FromFloat(1.0f), "1.00000000"},
        {String::FromFloat(0.0f), "0.00000000"},
        {String::FromFloat(-0.0f), "-0.00000000"},
        {String::FromFloat(-2.5f), "-2.50000000"},
        {String::FromFloat(123456789.0f), "123456792."},
        {String::FromFloat(1e20f), "1.00000002e+20"},
        {String::FromFloat(1e-10f), "1.00000001e-10"},
        {String::FromFloat(std::numeric_limits<float>::max()), "3.40282347e+38"},
        {String::FromDouble(3.0), "3.0000000000000000"},
        {String::FromDouble(0.1), "0.10000000000000001"},
        {String::FromDouble(-0.0), "-0.0000000000000000"},
        {String::FromDouble(1e300), "1.0000000000000001e+300"},
        {String::FromDouble(5e-324), "4.9406564584124654e-324"},
        {String::FromDouble(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
        {String::FromDouble(kInf), "inf"},
        {String::FromDouble(-kInf), "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual.ToUTF8(), c.expected);
}

// Leading white space is skipped, then an optional sign, then decimal digits, or hex digits after
// '$'. Reading stops at the first other character, and text with no digits reads 0. Overflow
// wraps: "2147483648" is INT32_MIN as an Int, and "18446744073709551617" is 2^64+1, so it wraps to
// 1 in both types. "0x10" reads the 0 and stops at x.
TEST(Numbers, ReadsIntegersLeniently) {
    struct Case {
        const char* text;
        int32_t value;
        int64_t longValue;
    };
    const Case cases[] = {
        {"42", 42, 42},
        {"  42abc", 42, 42},
        {"\t\n -17", -17, -17},
        {"+7", 7, 7},
        {"-", 0, 0},
        {"+", 0, 0},
        {"", 0, 0},
        {"abc", 0, 0},
        {"- 5", 0, 0},
        {"--5", 0, 0},
        {"1.9", 1, 1},
        {"12 34", 12, 12},
        {"$FF", 255, 255},
        {"$ff", 255, 255},
        {"-$10", -16, -16},
        {"$", 0, 0},
        {"$G", 0, 0},
        {"$7fffffff", INT32_MAX, INT32_MAX},
        {"$FFFFFFFF", -1, 4294967295LL},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", INT32_MIN, 2147483648LL},        // beyond the Int range: wraps
        {"4294967297", 1, 4294967297LL},
        {"9223372036854775807", -1, INT64_MAX},
        {"9223372036854775808", 0, INT64_MIN},           // beyond the Long range: wraps
        {"18446744073709551617", 1, 1},
        {"0x10", 0, 0},
        {"007", 7, 7},
        {"\u00e942", 0, 0},  // a letter beyond ASCII is no white space, in UTF-8 bytes neither
        {"4\u00e92", 4, 4},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE names the input text in any failure message.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).ToInt(), c.value);
        EXPECT_EQ(String(c.text).ToLong(), c.longValue);
        // Read straight from UTF-8, as documents are.
        EXPECT_EQ(ParseInt(std::string_view(c.text)), c.value);
        // The string_view parsers must give exactly the same results as the String methods, since
        // both read the same cases.
        EXPECT_EQ(ParseLong(std::string_view(c.text)), c.longValue);
    }
}

// Reals are read from the longest prefix of sign, digits, optional point and optional exponent. An
// exponent with no digits after it is ignored, so "1e+" reads 1. Names such as inf or nan, '$' and
// 0x are not accepted. Overflow gives infinity and underflow gives zero. The no-break space is not
// skipped as white space, so that case reads 0.
TEST(Numbers, ReadsRealsFromTheLongestNumberPrefix) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.5e3", 1500.0},
        {"1.5E+3", 1500.0},
        {"25e-1", 2.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"+3", 3.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1ex", 1.0},
        {"  -2.5x", -2.5},
        {"1.2.3", 1.2},
        {"\t7", 7.0},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"e5", 0.0},
        {"inf", 0.0},  // only digits count: no names of special values
        {"nan", 0.0},
        {"$10", 0.0},
        {"0x10", 0.0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0.0},
        {"\u00a0" "1.5", 0.0},
        {"2.5\u00e9", 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).ToDouble(), c.value);
        // For every case, ToFloat must equal the double result rounded to float.
        EXPECT_EQ(String(c.text).ToFloat(), float(c.value));
        EXPECT_EQ(ParseDouble(std::string_view(c.text)), c.value);
        EXPECT_EQ(ParseFloat(std::string_view(c.text)), float(c.value));
    }
    EXPECT_EQ(String("0.1").ToFloat(), 0.1f);
    EXPECT_EQ(String("0.1").ToDouble(), 0.1);
    // The sign of negative zero survives reading, including a value that underflows to zero.
    EXPECT_TRUE(std::signbit(String("-0").ToDouble()));
    EXPECT_TRUE(std::signbit(String("-1e-400").ToDouble()));
}

TEST(Numbers, ValuesBeyondTheTypesRangeSaturateOrVanishBySize) {
    // Float's range ends far below Double's: the same text may be finite for one and not the other.
    EXPECT_EQ(String("1e39").ToFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(String("-1e39").ToFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(String("1e39").ToDouble(), 1e39);
    EXPECT_EQ(String("1e-50").ToFloat(), 0.0f);
    // Written without an exponent, a tiny value is still tiny and a huge one still huge.
    const String tiny = "0." + std::string(60, '0') + "1";
    EXPECT_EQ(tiny.ToFloat(), 0.0f);
    const String huge = "1" + std::string(60, '0');
    EXPECT_EQ(huge.ToFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(huge.ToDouble(), 1e60);
    // This is -1e-401, below the smallest double of about 4.9e-324. It becomes zero, and signbit
    // confirms the minus sign is kept.
    const String tinyDouble = "-0." + std::string(400, '0') + "1";
    EXPECT_EQ(tinyDouble.ToDouble(), 0.0);
    EXPECT_TRUE(std::signbit(tinyDouble.ToDouble()));
}

// The 9 and 17 digits that the formatters write are enough to read every value back to exactly the
// same float or double. The tests include the float near its maximum and the smallest double.
TEST(Numbers, FormattedValuesReadBackExactly) {
    const float floats[] = {0.1f, 1.0f / 3.0f, -123.456f, 1e-30f, 3.0e38f, 16777217.0f};
    for (float f : floats) {
        EXPECT_EQ(String::FromFloat(f).ToFloat(), f) << f;
        EXPECT_EQ(ParseFloat(FormatFloat(f)), f) << f;
    }
    const double doubles[] = {0.1, 1.0 / 3.0, -123.456, 1e-300, 1.7976931348623157e308, 5e-324};
    for (double d : doubles) EXPECT_EQ(String::FromDouble(d).ToDouble(), d) << d;
}

// Conversion truncates toward zero, NaN gives 0, and out-of-range values, infinities included,
// saturate at the type's limits. The literal 9223372036854775807.0 rounds to 2^63 and so
// saturates. 9007199254740993.0 rounds to 2^53, giving 9007199254740992 as a Long.
TEST(Numbers, ConvertsDoublesToIntegersSafely) {
    struct Case {
        double v;
        int32_t asInt;
        int64_t asLong;
    };
    const Case cases[] = {
        {0.0, 0, 0},
        {-0.7, 0, 0},
        {0.999, 0, 0},
        {-1.5, -1, -1},
        {2.5, 2, 2},
        {kNaN, 0, 0},
        {-kNaN, 0, 0},
        {kInf, INT32_MAX, INT64_MAX},
        {-kInf, INT32_MIN, INT64_MIN},
        {1e300, INT32_MAX, INT64_MAX},
        {-1e300, INT32_MIN, INT64_MIN},
        {2147483647.0, INT32_MAX, 2147483647LL},
        {2147483647.9, INT32_MAX, 2147483647LL},
        {2147483648.0, INT32_MAX, 2147483648LL},
        {-2147483648.9, INT32_MIN, -2147483648LL},
        {-2147483649.0, INT32_MIN, -2147483649LL},
        {9223372036854775807.0, INT32_MAX, INT64_MAX},  // 2^63
        {-9223372036854775808.0, INT32_MIN, INT64_MIN},
        {9007199254740993.0, INT32_MAX, 9007199254740992LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(DoubleToInt(c.v), c.asInt);
        EXPECT_EQ(DoubleToLong(c.v), c.asLong);
    }
}

TEST(Numbers, WrapsIntegersModulo32Bits) {
    // WrapInt keeps the low 32 bits as a signed value. INT32_MAX+1 becomes INT32_MIN,
    // 0x1'0000'0005 becomes 5, and INT64_MIN, whose low 32 bits are all zero, becomes 0.
    EXPECT_EQ(WrapInt(int64_t(INT32_MAX) + 1), INT32_MIN);
    EXPECT_EQ(WrapInt(0x1'0000'0005LL), 5);
    EXPECT_EQ(WrapInt(-1), -1);
    EXPECT_EQ(WrapInt(INT64_MIN), 0);
}

}  // namespace
