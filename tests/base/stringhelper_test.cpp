// Text helpers: the printf-style formatter and its errors, padding, placeholders, array search,
// escaping, UTF-8 byte text, umlaut removal and capitalisation.
#include "framework/base/stringhelper.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Builds a TArray<String> from a brace list, so each case can list its arguments inline.
TArray<String>* Texts(std::initializer_list<String> items) { return TArray<String>::Of(items); }

// Wraps each item in brackets, so empty items and item boundaries show up: {"a", ""} gives
// "[a][]".
std::string Joined(const TArray<String>* texts) {
    std::string out;
    for (const String& t : *texts) out += "[" + t.ToUTF8() + "]";
    return out;
}

// All arguments are texts; printf converts each one as its placeholder asks.
struct FormatCase {
    const char* format;
    std::initializer_list<String> args;
    const char* expected;
};

TEST(StringHelper, PrintfFormatsEachPlaceholderFromItsTextArgument) {
    // A zero flag fills after the sign, so "-42" at width 5 becomes "-0042"; a number that cannot
    // be read prints as 0; -0.25 at one decimal rounds away from zero to -0.3; the width in
    // "%10.1f" adds no padding; %S upper-cases, including the umlaut; %c reads a code number; %x
    // and %X always give eight hex digits (-1 gives FFFFFFFF), and only a larger zero-padded width
    // adds more; a backslash makes the next % or backslash literal; surplus arguments are ignored.
    const FormatCase cases[] = {
        {"%05d|%-4s|%.2f", {"42", "ab", "3.14159"}, "00042|ab  |3.14"},
        {"%d", {"-7"}, "-7"},
        {"%5d", {"42"}, "   42"},
        {"%-5d|", {"42"}, "42   |"},
        {"%05d", {"-42"}, "-0042"},
        {"%2d", {"12345"}, "12345"},
        {"%d", {"abc"}, "0"},
        {"%.1f", {"-0.25"}, "-0.3"},
        {"%10.1f", {"2.5"}, "2.5"},
        {"%f", {"1.5"}, "1.500000"},
        {"%4s|", {"ab"}, "  ab|"},
        {"%S", {"grün"}, "GRÜN"},
        {"%c%c", {"72", "105"}, "Hi"},
        {"[%3c]", {"65"}, "[A]"},  // a character takes no width
        {"%x %X", {"255", "-1"}, "000000ff FFFFFFFF"},
        {"%010X", {"255"}, "00000000FF"},
        {"100%% sure", {}, "100% sure"},
        {"\\%d is literal, \\\\ too", {}, "%d is literal, \\ too"},
        {"a%5", {"unused"}, "a"},
        {"x=%d, y=%d", {"1", "2", "3"}, "x=1, y=2"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(StringHelper::printf(c.format, Texts(c.args)).ToUTF8(), c.expected) << c.format;
    }
}

TEST(StringHelper, PrintfThrowsForMissingArgumentsAndUnfitFlags) {
    struct ErrorCase {
        const char* format;
        std::initializer_list<String> args;
        const char* thrown;
    };
    const char* missing = "StringHelper.printf(): not enough arguments given to format the given string.";
    const char* malformed = "StringHelper.printf(): Error parsing format string!";
    // A lone % at the end still asks for an argument; the zero flag is refused on %s and %S, and
    // both - and 0 are refused on %c.
    const ErrorCase cases[] = {
        {"%d and %d", {"1"}, missing},
        {"%s", {}, missing},
        {"trailing %", {}, missing},
        {"%05s", {"a"}, malformed},
        {"%0S", {"a"}, malformed},
        {"%-c", {"65"}, malformed},
        {"%0c", {"65"}, malformed},
    };
    for (const ErrorCase& c : cases) {
        try {
            StringHelper::printf(c.format, Texts(c.args));
            ADD_FAILURE() << c.format << " did not throw";
        } catch (Object* e) {
            EXPECT_EQ(String::FromObject(e).ToUTF8(), c.thrown) << c.format;
        }
    }
    // A null argument array throws as well.
    EXPECT_THROW(StringHelper::printf("%d", nullptr), Object*);
}

TEST(StringHelper, PaddingFillsCutsAndCentres) {
    struct PadCase {
        String (*pad)(const String&, int32_t, const String&);
        const char* text;
        int32_t length;
        const char* filler;
        const char* expected;
    };
    // RSetChar aligns to the right, padding on the left and cutting from the left, so the end is
    // kept; a filler of several characters is repeated and cut to fit ("xyx"); an empty filler
    // leaves the text as it is. LSetChar pads and cuts on the right. MSetChar centres, with the
    // odd unit going on the right: "ab" to 5 gets 1 star before and 2 after, and "abcdef" to 3
    // loses 2 from the left and 1 from the right. With a filler longer than one character it adds
    // the whole filler once per missing position, so "a" to 5 misses 4 and gets two "xy" on each
    // side, giving 9 characters.
    const PadCase cases[] = {
        {&StringHelper::RSetChar, "7", 3, "0", "007"},
        {&StringHelper::RSetChar, "abcdef", 3, " ", "def"},
        {&StringHelper::RSetChar, "ab", 5, "xy", "xyxab"},
        {&StringHelper::RSetChar, "ab", 4, "", "ab"},
        {&StringHelper::LSetChar, "ab", 4, ".", "ab.."},
        {&StringHelper::LSetChar, "abcdef", 3, " ", "abc"},
        {&StringHelper::MSetChar, "ab", 5, "*", "*ab**"},
        {&StringHelper::MSetChar, "ab", 6, "*", "**ab**"},
        {&StringHelper::MSetChar, "abcdef", 3, "*", "cde"},
        {&StringHelper::MSetChar, "abcdef", 4, "*", "bcde"},
        {&StringHelper::MSetChar, "abc", 0, "*", ""},
        {&StringHelper::MSetChar, "a", 5, "xy", "xyxyaxyxy"},
        {&StringHelper::MSetChar, "ab", 5, "xy", "xyabxyxy"},
    };
    for (const PadCase& c : cases) {
        EXPECT_EQ(c.pad(c.text, c.length, c.filler).ToUTF8(), c.expected)
            << "'" << c.text << "' to " << c.length << " with '" << c.filler << "'";
    }
}

TEST(StringHelper, ExtractPlaceholders) {
    const char* text = "Hello %name%, you have %count% new \\%messages\\%.";
    // The last argument chooses whether the delimiters stay (0) or are stripped (1); a delimiter
    // escaped with a backslash does not open or close a placeholder.
    EXPECT_EQ(Joined(StringHelper::ExtractPlaceholders(text, "%", 0)), "[%name%][%count%]");
    EXPECT_EQ(Joined(StringHelper::ExtractPlaceholders(text, "%", 1)), "[name][count]");
    // The escaped % ends up inside the name without its backslash, and "%open" has no closing
    // delimiter, so it is dropped.
    EXPECT_EQ(Joined(StringHelper::ExtractPlaceholders("%a\\%b% %open", "%", 1)), "[a%b]");
    // The old extractor rejects a candidate that contains a space, while letters, digits,
    // underscore and colon are accepted.
    EXPECT_EQ(Joined(StringHelper::ExtractPlaceholdersOld("%a b% %ok_1:x%", "%", 0)), "[%ok_1:x%]");
    // Once "%x y%" is rejected, its closing % opens the next candidate, "%z%".
    EXPECT_EQ(Joined(StringHelper::ExtractPlaceholdersOld("%x y%z%", "%", 1)), "[z]");
}

TEST(StringHelper, ArraySearchAndRemoval) {
    TArray<String>* names = Texts({"Alpha", "beta", "Gamma"});
    // A third argument of 1 makes the match case-sensitive, so "BETA" is found only with 0.
    EXPECT_EQ(StringHelper::GetArrayIndex("BETA", names, 0), 1);
    EXPECT_EQ(StringHelper::GetArrayIndex("BETA", names, 1), -1);
    EXPECT_EQ(StringHelper::InArray("gamma", names, 0), 1);
    EXPECT_EQ(StringHelper::InArray("delta", nullptr, 0), 0);

    // The entry is removed from the array itself, which then holds the two names that are left.
    EXPECT_EQ(StringHelper::RemoveArrayEntry("ALPHA", names, 0), 1);
    EXPECT_EQ(Joined(names), "[beta][Gamma]");
    EXPECT_EQ(StringHelper::RemoveArrayEntry("gamma", names, 1), 0);
    EXPECT_EQ(StringHelper::RemoveArrayIndex(5, names), 0);
    EXPECT_EQ(Joined(names), "[beta][Gamma]");
    EXPECT_EQ(StringHelper::RemoveArrayIndex(1, names), 1);
    EXPECT_EQ(Joined(names), "[beta]");
    TArray<String>* none = nullptr;
    EXPECT_EQ(StringHelper::RemoveArrayIndex(0, none), 0);
}

TEST(StringHelper, NumbersAndIntArrays) {
    // Only the minus sign and the digits are kept, so "a-1b2" is read as "-12".
    EXPECT_EQ(StringHelper::NumericFromString("a-1b2"), -12);
    EXPECT_EQ(StringHelper::NumericFromString("x"), 0);
    TArray<int32_t>* numbers = TArray<int32_t>::Of({3, -1, 20});
    EXPECT_EQ(StringHelper::JoinIntArray(", ", numbers).ToUTF8(), "3, -1, 20");
    EXPECT_EQ(StringHelper::IntArrayToString(numbers, ";").ToUTF8(), "3;-1;20");
    EXPECT_EQ(StringHelper::IntArrayToString(nullptr, ";").ToUTF8(), "");
    TArray<int32_t>* read = StringHelper::StringToIntArray("4,x,-5", ",");
    ASSERT_EQ(read->Length(), 3);
    EXPECT_EQ((*read)[0], 4);
    // A field that is not a number becomes 0 and keeps its place.
    EXPECT_EQ((*read)[1], 0);
    EXPECT_EQ((*read)[2], -5);
    // An empty text gives no entries, not one empty entry.
    EXPECT_EQ(StringHelper::StringToIntArray("", ",")->Length(), 0);
}

TEST(StringHelper, EscapingRoundTrips) {
    String escaped = StringHelper::EscapeString("a|b\\c", "|");
    // A backslash goes before each listed character and before each backslash, so UnEscapeString
    // can tell them apart again.
    EXPECT_EQ(escaped.ToUTF8(), "a\\|b\\\\c");
    EXPECT_EQ(StringHelper::UnEscapeString(escaped, "|").ToUTF8(), "a|b\\c");
    EXPECT_EQ(StringHelper::UnEscapeString("x\\\\y", "").ToUTF8(), "x\\y");
}

TEST(StringHelper, CharacterClassesAndCleaning) {
    EXPECT_EQ(StringHelper::IsAlpha('q'), 1);
    // Only ASCII letters count, so 0xE4 (U+00E4) is not a letter.
    EXPECT_EQ(StringHelper::IsAlpha(0xE4), 0);
    EXPECT_EQ(StringHelper::IsDigit('7'), 1);
    EXPECT_EQ(StringHelper::IsAlphaNum('_'), 0);
    // The umlaut, the space, the underscore and the exclamation mark are all dropped.
    EXPECT_EQ(StringHelper::RemoveNonAlphaNum("Jörg 2_x!").ToUTF8(), "Jrg2x");
    // Umlauts become two letters (ö to oe, Ä to Ae) and ß becomes ss.
    EXPECT_EQ(StringHelper::RemoveUmlauts("Größenmaß Ärger").ToUTF8(), "Groessenmass Aerger");
    EXPECT_EQ(StringHelper::RemoveUmlauts("\u201EJa\u201C \u00ABnon\u00BB \u201Dx").ToUTF8(), "\"Ja\" \"non\" \"x");
    EXPECT_EQ(StringHelper::RemoveUmlauts("Café à Ôte").ToUTF8(), "Cafe a Ote");
}

TEST(StringHelper, Utf8ByteTextDecodes) {
    // Builds a String with one code unit per byte, the form that UTF8toISO8859 decodes.
    auto bytes = [](const char* s) { return String::FromBytes(s, std::char_traits<char>::length(s)); };
    EXPECT_EQ(StringHelper::UTF8toISO8859(bytes("Gr\xC3\xBC\xC3\x9F" "e")).ToUTF8(), "Grüße");
    EXPECT_EQ(StringHelper::UTF8toISO8859(bytes("\xE2\x82\xAC!")).ToUTF8(), "€!");
    // A four-byte lead with one continuation byte gives two zero units here.
    EXPECT_EQ(StringHelper::UTF8toISO8859(bytes("a\xF0\x9F")).ToU16(), std::u16string(u"a\0\0", 3));
    EXPECT_EQ(StringHelper::UTF8toISO8859(bytes("a\xC3")).ToU16(), std::u16string(u"a\0", 2));
    // A stray continuation byte becomes 0 and the byte after it is decoded as usual.
    EXPECT_EQ(StringHelper::UTF8toISO8859(bytes("\x80z")).ToU16(), std::u16string(u"\0z", 2));
    // A sequence cut short by the end of the text gives one 0 for all of its bytes.
    EXPECT_EQ(StringHelper::UTF8toISO8859(bytes("\xE2\x82")).ToU16(), std::u16string(u"\0", 1));
    // The "A" after a three-byte lead is taken into that sequence, so only one 0 follows the "a"
    // and no "A" is left.
    EXPECT_EQ(StringHelper::UTF8toISO8859(bytes("a\xE2" "A")).ToU16(), std::u16string(u"a\0", 2));
}

TEST(StringHelper, Capitalisation) {
    // The third argument lets leading digits be skipped to reach the first letter; with 0 a text
    // starting with a digit is left as it is.
    EXPECT_EQ(StringHelper::UCFirst("zeta prime", 1, 1).ToUTF8(), "Zeta prime");
    EXPECT_EQ(StringHelper::UCFirst("42nd", 1, 1).ToUTF8(), "42Nd");
    EXPECT_EQ(StringHelper::UCFirst("42nd", 1, 0).ToUTF8(), "42nd");
    EXPECT_EQ(StringHelper::UCFirst("abc", 2, 1).ToUTF8(), "ABc");
    // upTo is a position in the text, not a count from the letter found.
    EXPECT_EQ(StringHelper::UCFirst("Abcdef", 3, 1).ToUTF8(), "ABCdef");
    // With upTo 3 the letters at positions 1 and 2 are upper-cased, after the skipped "1".
    EXPECT_EQ(StringHelper::UCFirst("1abcd", 3, 1).ToUTF8(), "1ABcd");
    EXPECT_EQ(StringHelper::UCFirst("ABC 1", 1, 1).ToUTF8(), "ABC 1");
    EXPECT_EQ(StringHelper::UCFirst("", 1, 1).ToUTF8(), "");
    EXPECT_EQ(StringHelper::UCFirstSimple("über alles", 2).ToUTF8(), "ÜBer alles");
    // UCFirstSimple upper-cases the first n characters, including ü, and a count past the end
    // stops at the end.
    EXPECT_EQ(StringHelper::UCFirstSimple("ab", 9).ToUTF8(), "AB");
}

}  // namespace
