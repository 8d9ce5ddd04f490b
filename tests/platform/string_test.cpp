// Texts: code-unit order, padded slices, searching, trimming, splitting and joining, single-byte
// and UTF-8 conversion, and the Unicode 5.1 case tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/platform/array.h"
#include "framework/platform/string.h"

namespace {

String U16(std::u16string s) { return String(s); }

// Converts each element of a String array to UTF-8 so split results can be compared as
// std::vector.
std::vector<std::string> Parts(const TArray<String>* parts) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < Len(parts); ++i) out.push_back((*parts)[i].ToUTF8());
    return out;
}

// Comparison uses raw UTF-16 code units, without collation, and a prefix sorts before any longer
// text. U+10000 is stored as a pair starting with 0xD800, so it sorts below U+FFFF. Compare, ==
// and < agree, and so does the boxed objects' Compare.
TEST(String, ComparesByCodeUnitWithShorterPrefixFirst) {
    struct Case {
        String a, b;
        int expected;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "a", -1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"B", "a", -1},                       // upper case letters come before lower case ones
        {"Z", "_", -1},
        {U16(u"\u00E9"), "z", 1},              // no collation: U+00E9 is above 'z'
        {U16(u"\uFFFF"), U16(u"\U00010000"), 1},  // a surrogate (D800) is below U+FFFF
        {"same", "same", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.ToUTF8() + " vs " + c.b.ToUTF8());
        EXPECT_EQ(c.a.Compare(c.b), c.expected);
        EXPECT_EQ(c.b.Compare(c.a), -c.expected);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
        EXPECT_EQ(c.a < c.b, c.expected < 0);
        EXPECT_EQ(c.a.AsObject()->Compare(c.b.AsObject()), c.expected);
    }
}

// Slice(from, to) covers [from, to), and positions outside the text read as spaces. For example,
// -2..2 gives two spaces then "ab", and -1..4 gives " abc ". When to is not above from, the result
// is empty. Left pads on the right and Right pads on the left.
TEST(String, SlicesPadWithSpacesPastEitherEnd) {
    struct Case {
        int32_t from, to;
        const char* expected;
    };
    const String s = "abc";
    const Case cases[] = {
        {0, 3, "abc"}, {1, 2, "b"},      {-2, 2, "  ab"}, {2, 6, "c   "}, {-1, 4, " abc "},
        {5, 7, "  "},  {-3, -1, "  "},   {2, 2, ""},      {3, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        EXPECT_EQ(s.Slice(c.from, c.to), String(c.expected));
    }
    EXPECT_EQ(s.Left(5), String("abc  "));
    EXPECT_EQ(s.Right(5), String("  abc"));
    EXPECT_EQ(s.Right(2), String("bc"));
    EXPECT_EQ(String().Slice(0, 2), String("  "));
}

// A negative start clamps to 0, and a start past the end gives -1. FindLast(x, from) finds the
// last match starting at or before from, so ("bc", 3) finds 1. A negative start gives -1.
TEST(String, FindsFirstAndLastOccurrences) {
    const String s = "abcabc";
    EXPECT_EQ(s.Find("bc"), 1);
    EXPECT_EQ(s.Find("bc", 2), 4);
    EXPECT_EQ(s.Find("bc", 5), -1);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find("abcabcd"), -1);
    EXPECT_EQ(s.Find("a", -5), 0);
    EXPECT_EQ(s.Find("a", 100), -1);
    EXPECT_EQ(s.FindLast("bc"), 4);
    EXPECT_EQ(s.FindLast("bc", 3), 1);
    EXPECT_EQ(s.FindLast("bc", 0), -1);
    EXPECT_EQ(s.FindLast("x"), -1);
    EXPECT_EQ(s.FindLast("a", -1), -1);
    EXPECT_EQ(String().Find("a"), -1);
    EXPECT_EQ(String().FindLast("a"), -1);
    EXPECT_TRUE(s.Contains("ca"));
    EXPECT_FALSE(s.Contains("cb"));
}

// Trim strips code units up to and including the space from both ends, so \x01 goes but U+00A0
// stays.
TEST(String, TrimsControlCharactersAndSpacesAtBothEnds) {
    EXPECT_EQ(String(" \t\r\n a b \x01\n").Trim(), String("a b"));
    EXPECT_EQ(String("   ").Trim(), String(""));
    EXPECT_EQ(String("x").Trim(), String("x"));
    EXPECT_EQ(U16(u"\u00A0x\u00A0").Trim(), U16(u"\u00A0x\u00A0"));  // only code units up to the space
}

// A non-empty separator splits at every occurrence and keeps empty parts, and empty text gives one
// empty part. An empty separator splits at runs of white space and drops empty parts, so blank
// text gives no parts at all.
TEST(String, SplitsAtSeparatorsOrWhiteSpaceRuns) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"a::b::", "::", {"a", "b", ""}},
        {"  a \t b\n\nc  ", "", {"a", "b", "c"}},
        {"", "", {}},
        {"   ", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' by '" + c.separator + "'");
        EXPECT_EQ(Parts(String(c.text).Split(c.separator)), c.expected);
    }
}

// The separator goes only between parts. Two empty parts give just "-", and an empty or null array
// gives an empty text.
TEST(String, JoinsPartsWithTheSeparatorBetween) {
    EXPECT_EQ(String(", ").Join(TArray<String>::Of({"a", "b", "c"})), String("a, b, c"));
    EXPECT_EQ(String(", ").Join(TArray<String>::Of({"a"})), String("a"));
    EXPECT_EQ(String("-").Join(TArray<String>::Of({"", ""})), String("-"));
    EXPECT_EQ(String("-").Join(TArray<String>::Create(0)), String(""));
    EXPECT_EQ(String("-").Join(nullptr), String(""));
    // Split and Join are inverse for a non-empty separator.
    const String text = ",x,,y,";
    // The round trip works because Split keeps the leading, inner and trailing empty parts.
    EXPECT_EQ(String(",").Join(text.Split(",")), text);
}

// Matches are found left to right without overlap, and the inserted text is not searched again. So
// "aaa" with "aa"→"b" gives "ba", and "xax" with "x"→"xx" gives "xxaxx". An empty search text
// leaves the text unchanged.
TEST(String, ReplacesEveryOccurrenceLeftToRight) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        const char* expected;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"}, {"aaa", "aa", "b", "ba"},     {"abc", "", "x", "abc"},
        {"abc", "x", "y", "abc"},     {"abab", "ab", "", ""},       {"xax", "x", "xx", "xxaxx"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).Replace(c.what, c.with), String(c.expected));
    }
}

// An empty prefix or suffix matches a non-empty text, but an empty text matches no non-empty
// prefix. Case must match exactly.
TEST(String, TestsPrefixesAndSuffixes) {
    const String s = "prefix.ext";
    EXPECT_TRUE(s.StartsWith("pre"));
    EXPECT_TRUE(s.StartsWith(""));
    EXPECT_TRUE(s.StartsWith(s));
    EXPECT_FALSE(s.StartsWith("Pre"));
    EXPECT_FALSE(s.StartsWith("prefix.ext."));
    EXPECT_TRUE(s.EndsWith(".ext"));
    EXPECT_TRUE(s.EndsWith(""));
    EXPECT_FALSE(s.EndsWith(".EXT"));
    EXPECT_FALSE(s.EndsWith("xprefix.ext"));
    EXPECT_FALSE(String().StartsWith("a"));
    EXPECT_FALSE(String().EndsWith("a"));
}

// Each byte becomes the code unit of the same value, including 0xFF and a zero byte. ToBytes keeps
// only the low byte, so U+0141 gives 0x41 and U+20AC gives 0xAC.
TEST(String, SingleByteConversionTakesTheLowByte) {
    const char bytes[] = {'A', char(0xE9), char(0xFF), char(0x00), 'z'};
    const String s = String::FromBytes(bytes, sizeof bytes);
    ASSERT_EQ(s.Length(), 5);
    EXPECT_EQ(s[1], char16_t(0xE9));
    EXPECT_EQ(s[2], char16_t(0xFF));
    EXPECT_EQ(s[3], char16_t(0));
    EXPECT_EQ(s.ToBytes(), std::string(bytes, sizeof bytes));
    EXPECT_EQ(U16(u"\u0141\u20AC\u0041").ToBytes(), std::string("\x41\xAC\x41"));
}

TEST(String, Utf8RoundTripsIncludingSurrogatePairs) {
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a, U+00E9, U+20AC, U+1F600, z
    const String s(utf8);
    // Length counts UTF-16 code units. The emoji needs a surrogate pair, so five characters make
    // six units.
    ASSERT_EQ(s.Length(), 6);
    EXPECT_EQ(s[1], char16_t(0x00E9));
    EXPECT_EQ(s[2], char16_t(0x20AC));
    EXPECT_EQ(s[3], char16_t(0xD83D));
    EXPECT_EQ(s[4], char16_t(0xDE00));
    EXPECT_EQ(s.ToUTF8(), utf8);
    // The largest code point and the first beyond the BMP.
    const std::string edges = "\xF4\x8F\xBF\xBF\xF0\x90\x80\x80";
    EXPECT_EQ(String(edges).ToU16(), std::u16string(u"\U0010FFFF\U00010000"));
    EXPECT_EQ(String(edges).ToUTF8(), edges);
}

// Each byte of a cut or invalid sequence becomes its own U+FFFD, as when three cut bytes give
// three replacements. A zero byte is kept as a zero code unit rather than ending the text.
TEST(String, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"\x80", u"\uFFFD"},                     // lone continuation byte
        {"\xC3", u"\uFFFD"},                     // cut two-byte sequence at the end
        {"\xE2\x82", u"\uFFFD\uFFFD"},           // cut three-byte sequence
        {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},  // cut four-byte sequence
        {"\xC3x", u"\uFFFDx"},                   // continuation byte missing
        {"\xFF\xFE" "a", u"\uFFFD\uFFFDa"},         // bytes that never start a sequence
        {"\xF7\xBF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(String::FromUTF8(c.bytes.data(), c.bytes.size()).ToU16(), c.expected);
    }
    // A lone surrogate is written as a three-byte sequence rather than dropped.
    EXPECT_EQ(U16(u"\xD800x").ToUTF8(), std::string("\xED\xA0\x80x"));
}

// One input code unit with its expected lower-case and upper-case results.
struct CaseCase {
    char16_t from, lower, upper;
};

TEST(String, CaseTablesMapOneCodeUnitAtATime) {
    // Each code unit maps to at most one other code unit. Letters whose mapping needs more than
    // one unit, such as U+00DF, stay unchanged. Mappings may leave Latin-1, as U+00B5 goes up to
    // U+039C and U+0130 goes down to ASCII 'i'.
    const CaseCase cases[] = {
        {u'A', u'a', u'A'},       {u'z', u'z', u'Z'},       {u'@', u'@', u'@'},
        {u'[', u'[', u'['},       {u'`', u'`', u'`'},       {u'{', u'{', u'{'},
        // Latin-1: the table bounds, and letters whose partner lies outside Latin-1 or is missing
        {0x00B5, 0x00B5, 0x039C}, {0x00C0, 0x00E0, 0x00C0}, {0x00E0, 0x00E0, 0x00C0},
        {0x00D7, 0x00D7, 0x00D7}, {0x00F7, 0x00F7, 0x00F7}, {0x00DF, 0x00DF, 0x00DF},
        {0x00FF, 0x00FF, 0x0178}, {0x0178, 0x00FF, 0x0178}, {0x00AA, 0x00AA, 0x00AA},
        {0x0130, 0x0069, 0x0130}, {0x0131, 0x0131, 0x0049},
        // Greek and Cyrillic, including letters added in Unicode 5.1
        {0x0391, 0x03B1, 0x0391}, {0x03C9, 0x03C9, 0x03A9}, {0x03C2, 0x03C2, 0x03A3},
        {0x0370, 0x0371, 0x0370}, {0x0371, 0x0371, 0x0370}, {0x0410, 0x0430, 0x0410},
        {0x044F, 0x044F, 0x042F}, {0x0400, 0x0450, 0x0400}, {0xA640, 0xA641, 0xA640},
        // titlecase digraph: both mappings apply
        {0x01C5, 0x01C6, 0x01C4},
        // fullwidth letters end both tables
        {0xFF21, 0xFF41, 0xFF21}, {0xFF3A, 0xFF5A, 0xFF3A}, {0xFF5A, 0xFF5A, 0xFF3A},
        // added after Unicode 5.1, or mapping to a letter added after it: unchanged
        {0x2C70, 0x2C70, 0x2C70}, {0x0252, 0x0252, 0x0252}, {0xA7AA, 0xA7AA, 0xA7AA},
        {0x0266, 0x0266, 0x0266}, {0x0526, 0x0526, 0x0526}, {0x037F, 0x037F, 0x037F},
        {0x03F3, 0x03F3, 0x03F3},
        // no letters
        {0x0000, 0x0000, 0x0000}, {0xD800, 0xD800, 0xD800}, {0xFFFF, 0xFFFF, 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << int(c.from));
        EXPECT_EQ(int(CharToLower(c.from)), int(c.lower));
        EXPECT_EQ(int(CharToUpper(c.from)), int(c.upper));
    }
}

// Counts changed code units across all 65536 values. The 0xBF and 0xB4 splits fall just below
// U+00C0, the first non-ASCII letter with a lower mapping, and just below U+00B5, the first with
// an upper one. That leaves the 26 ASCII letters on their own in each count.
TEST(String, CaseTablesHoldTheUnicode51PairCounts) {
    int lower = 0, upper = 0, asciiLower = 0, asciiUpper = 0;
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const auto u = char16_t(c);
        if (CharToLower(u) != u) ++(c > 0xBF ? lower : asciiLower);
        if (CharToUpper(u) != u) ++(c > 0xB4 ? upper : asciiUpper);
    }
    EXPECT_EQ(lower, 957);
    EXPECT_EQ(upper, 965);
    EXPECT_EQ(asciiLower, 26);
    EXPECT_EQ(asciiUpper, 26);
}

TEST(String, ChangesCaseOfWholeTexts) {
    EXPECT_EQ(String("Hello, World 42").ToUpper(), String("HELLO, WORLD 42"));
    EXPECT_EQ(String("Hello, World 42").ToLower(), String("hello, world 42"));
    // Whole-text case changes apply the same per-unit tables, so these letters map exactly as the
    // single-unit cases above do. Characters without a mapping, digits and punctuation included,
    // pass through.
    EXPECT_EQ(String("Stra\xC3\x9F" "e \xC3\xBF").ToUpper(), String("STRA\xC3\x9F" "E \xC5\xB8"));
    EXPECT_EQ(String("\xCE\x91\xCE\xA9").ToLower(), String("\xCE\xB1\xCF\x89"));
    EXPECT_EQ(String().ToUpper(), String());
    // A surrogate pair stays as it is.
    EXPECT_EQ(U16(u"\U0001F600").ToUpper(), U16(u"\U0001F600"));
}

// A null object reads back as an empty text, while an empty text still boxes to a non-null object.
// Boxed texts compare by content, and a text compared with a plain Object is never 0.
TEST(String, BoxesAsObjectsAndReadsObjectsBack) {
    const String s = "boxed";
    Object* o = s.AsObject();
    EXPECT_EQ(String::FromObject(o), s);
    EXPECT_EQ(String::FromObject(nullptr), String());
    EXPECT_NE(String().AsObject(), nullptr);
    EXPECT_EQ(String::FromObject(String().AsObject()), String());
    EXPECT_EQ(o->ToString(), s);
    // Texts with equal content compare equal as objects, whatever their identity.
    EXPECT_EQ(String("boxed").AsObject()->Compare(o), 0);
    EXPECT_NE(String("other").AsObject()->Compare(o), 0);
    EXPECT_NE(o->Compare(new Object()), 0);
}

TEST(String, ConcatenatesAndIndexesSafely) {
    String s = "ab";
    s += "cd";
    EXPECT_EQ(s, String("abcd"));
    EXPECT_EQ(String() + "x", String("x"));
    // Indexing outside [0, Length) returns a zero code unit instead of failing.
    EXPECT_EQ(s[-1], char16_t(0));
    EXPECT_EQ(s[4], char16_t(0));
    EXPECT_EQ(s[3], u'd');
    // Texts built from UTF-8 and from UTF-16 with the same content must hash alike.
    EXPECT_EQ(String("x").Hash(), String(u"x").Hash());
}

}  // namespace
