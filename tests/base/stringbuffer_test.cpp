// The string buffer: growth of its storage, in-place edits with positions out of range ignored,
// searches, UTF-8 decoding with cut sequences, and split buffers that read the buffer when asked.
#include <gtest/gtest.h>

#include "framework/base/stringbuffer.h"

namespace {

// Returns the buffer's content as UTF-8 bytes, so expectations can be written as plain narrow
// literals.
std::string Utf8(TStringBuffer* b) { return b->ToString().ToUTF8(); }

TEST(StringBuffer, GrowsToTwiceItsCapacityOrWhatIsNeeded) {
    EXPECT_EQ((new TStringBuffer())->Capacity(), 16);
    EXPECT_EQ((new TStringBuffer(4))->Capacity(), 4);
    EXPECT_EQ(TStringBuffer::Create("abc")->Capacity(), 16);

    // A buffer created from text longer than the default 16 is sized to that text exactly, so it
    // starts full and the next append must grow it.
    TStringBuffer* b = TStringBuffer::Create(String(std::string(40, 'x')));
    EXPECT_EQ(b->Capacity(), 40);
    EXPECT_EQ(b->Length(), 40);
    // 41 units are needed and twice 40 is 80, which covers them, so the capacity doubles to 80.
    b->Append("y");
    EXPECT_EQ(b->Capacity(), 80);
    EXPECT_EQ(b->Length(), 41);
    TStringBuffer* tiny = new TStringBuffer(4);
    // Twice 4 is only 8, short of the 100 needed, so the capacity becomes exactly 100 instead.
    tiny->Append(String(std::string(100, 'z')));
    EXPECT_EQ(tiny->Capacity(), 100);

    TStringBuffer* small = TStringBuffer::Create("abcdef");
    // 20 exceeds capacity 16, and twice 16 is 32, which covers it, so the capacity becomes 32.
    small->SetLength(20);
    EXPECT_EQ(small->Capacity(), 32);
    EXPECT_EQ(Utf8(small), "abcdef");  // never lengthens the content
    small->SetLength(3);
    EXPECT_EQ(Utf8(small), "abc");
    EXPECT_EQ(small->Capacity(), 32);  // never shrinks
    // A negative length is clamped to zero, which leaves an empty buffer.
    small->SetLength(-5);
    EXPECT_EQ(small->Length(), 0);
    EXPECT_EQ(small->ToString(), String(""));
}

TEST(StringBuffer, AppendsTextsObjectsAndByteStrings) {
    TStringBuffer* b = new TStringBuffer();
    b->Append("ab")->Append("")->AppendObject(TStringBuffer::Create("cd"))->AppendObject(String("ef").AsObject());
    // AppendCString maps each byte to one code unit, so byte E4 becomes U+00E4 and is not decoded
    // as UTF-8; a null object adds nothing.
    b->AppendObject(nullptr)->AppendCString("g\xE4");
    EXPECT_EQ(b->ToString(), String(u"abcdefg\u00E4"));
    // A null C string adds nothing, so the length stays at the 8 units a to g plus the one from
    // E4.
    b->AppendCString(nullptr);
    EXPECT_EQ(b->Length(), 8);
}

// The explicit length lets an expected text hold a zero code unit, which a null-terminated read
// would stop at.
struct Utf8Case {
    const char* bytes;
    const char16_t* expected;
    int32_t length;
};

TEST(StringBuffer, DecodesUtf8AndEndsCutSequencesWithZero) {
    const Utf8Case cases[] = {
        {"a\xC3\xA4", u"a\u00E4", 2},
        {"\xE2\x82\xAC!", u"\u20AC!", 2},
        {"\xEF\xBF\xBF", u"\uFFFF", 1},
        {"x\xC3", u"x\0", 2},          // two-byte sequence cut after its lead byte
        {"\xE2\x82", u"\0", 1},        // three-byte sequence cut after two bytes
        {"\xF0\x9F", u"\0", 1},        // a cut four-byte sequence does not throw
        {"\xF0\x80\x81\x81", u"A", 1}, // a four-byte form of a character below U+FFFF
    };
    for (const auto& c : cases) {
        TStringBuffer* b = (new TStringBuffer())->AppendUTF8String(c.bytes);
        // The expected text is built with its length, so a trailing zero unit from a cut sequence
        // is compared too.
        EXPECT_EQ(b->ToString(), String(c.expected, c.length)) << c.bytes;
    }
    // A complete four-byte sequence above U+FFFF does not fit one 16-bit unit, so the append
    // throws an Object* that carries the message; ADD_FAILURE marks the case where nothing is
    // thrown.
    try {
        (new TStringBuffer())->AppendUTF8String("\xF0\x9F\x98\x80");
        ADD_FAILURE() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e), String("Unicode character out of UCS-2 range"));
    }
}

struct FindCase {
    const char* text;
    int32_t start;
    int32_t find;
    int32_t findLast;
};

TEST(StringBuffer, FindsForwardsAndBackwards) {
    TStringBuffer* b = TStringBuffer::Create("abcabc");
    // The cases show that Find searches forwards from start, with a negative start taken as 0,
    // while FindLast counts start from the end and returns the last match at or before Length()
    // minus start: for "b" from 3 that is position 3, so it finds 1, and from 2 it is position 4,
    // so it finds 4.
    const FindCase cases[] = {
        {"b", 0, 1, 4}, {"b", 2, 4, 4}, {"b", 3, 4, 1}, {"b", -5, 1, 4}, {"abc", 0, 0, 3},
        {"", 3, 3, 3},  {"", 0, 0, 6},  {"x", 0, -1, -1}, {"abcabcd", 0, -1, -1}, {"c", 6, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b->Find(c.text, c.start), c.find) << c.text << " from " << c.start;
        EXPECT_EQ(b->FindLast(c.text, c.start), c.findLast) << c.text << " from " << c.start;
    }
    EXPECT_EQ(b->Contains("ca"), 1);
    EXPECT_EQ(b->Contains("cb"), 0);
    EXPECT_EQ(b->StartsWith("abca"), 1);
    EXPECT_EQ(b->StartsWith("ABC"), 0);
    // A prefix longer than the buffer gives 0 and raises no error.
    EXPECT_EQ(b->StartsWith("abcabcabc"), 0);
    EXPECT_EQ(b->EndsWith("cabc"), 1);
    EXPECT_EQ(b->EndsWith("b"), 0);
}

TEST(StringBuffer, EditsInPlace) {
    EXPECT_EQ(Utf8(TStringBuffer::Create(" \t ab c\n\r ")->Trim()), "ab c");
    EXPECT_EQ(Utf8(TStringBuffer::Create(" \n ")->Trim()), "");
    // Matches do not overlap and the scan runs left to right, so "aaaa" holds two matches and the
    // final lone "a" is kept.
    EXPECT_EQ(Utf8(TStringBuffer::Create("aaaa a")->Replace("aa", "b")), "bb a");
    // The inserted text is not searched again: after the match at 0 is replaced, the scan goes on
    // at position 2, where only "a" is left.
    EXPECT_EQ(Utf8(TStringBuffer::Create("aaa")->Replace("aa", "xaay")), "xaaya");
    // An empty search text changes nothing, rather than inserting at every position.
    EXPECT_EQ(Utf8(TStringBuffer::Create("abc")->Replace("", "x")), "abc");
    EXPECT_EQ(Utf8(TStringBuffer::Create("a-b-c")->Replace("-", "")), "abc");
    EXPECT_EQ(Utf8(TStringBuffer::Create("abc")->Reverse()), "cba");
    EXPECT_EQ(TStringBuffer::Create(u"\u00C4b\u03A3")->ToLower()->ToString(), String(u"\u00E4b\u03C3"));
    EXPECT_EQ(TStringBuffer::Create(u"\u00E4b\u03C3")->ToUpper()->ToString(), String(u"\u00C4B\u03A3"));

    TStringBuffer* sep = TStringBuffer::Create(", ");
    // The separator goes only between items, never after the last one.
    EXPECT_EQ(Utf8(sep->Join(TArray<String>::Of({"a", "b", "c"}))), "a, b, c");
    EXPECT_EQ(Utf8(sep->Join(nullptr)), "");
    // Join leaves the separator buffer's own content as it was.
    EXPECT_EQ(Utf8(sep), ", ");
}

struct RangeCase {
    int32_t start;
    int32_t end;
    const char* afterRemove;
    const char* substring;
};

TEST(StringBuffer, RemovesAndCutsRangesOnlyInsideTheContent) {
    // Remove deletes the half-open range [start, end) and ignores any range it cannot apply,
    // except that an end past the length is cut to the length. Substring reads an end of 0 as "to
    // the end" ("cdef"), but gives an empty text for an end past the length and for any invalid
    // start or order.
    const RangeCase cases[] = {
        {1, 3, "adef", "bc"},   {2, 0, "abcdef", "cdef"}, {0, 0, "abcdef", "abcdef"}, {2, 100, "ab", ""},
        {-1, 2, "abcdef", ""},  {3, 2, "abcdef", ""},     {6, 6, "abcdef", ""},       {7, 8, "abcdef", ""},
        {0, 6, "", "abcdef"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(TStringBuffer::Create("abcdef")->Remove(c.start, c.end)), c.afterRemove)
            << c.start << ".." << c.end;
        EXPECT_EQ(TStringBuffer::Create("abcdef")->Substring(c.start, c.end).ToUTF8(), c.substring)
            << c.start << ".." << c.end;
    }
}

TEST(StringBuffer, SingleCodeUnitsAndInsertsIgnorePositionsOutside) {
    TStringBuffer* b = TStringBuffer::Create("abc");
    EXPECT_EQ(b->CharAt(1), u'b');
    EXPECT_EQ(b->CharAt(3), 0);
    EXPECT_EQ(b->CharAt(-1), 0);
    b->SetCharAt(0, u'A')->SetCharAt(3, u'x')->SetCharAt(-1, u'x');
    EXPECT_EQ(Utf8(b), "Abc");
    // After the first removal "Ac" has length 2, so position 2 is out of range and is ignored like
    // -1.
    b->RemoveCharAt(1)->RemoveCharAt(2)->RemoveCharAt(-1);
    EXPECT_EQ(Utf8(b), "Ac");
    b->Insert(1, "xy")->Insert(0, "<");
    b->Insert(b->Length(), ">");
    // Only positions from 0 to Length() are accepted, so Length()+1 and -1 are ignored, and an
    // empty text inserts nothing.
    b->Insert(b->Length() + 1, "!")->Insert(-1, "!")->Insert(2, "");
    EXPECT_EQ(Utf8(b), "<Axyc>");
    // Sixteen units fill the default capacity; inserting two more needs 18, and doubling to 32
    // covers it.
    TStringBuffer* grown = TStringBuffer::Create("0123456789abcdef");
    grown->Insert(8, "--");
    EXPECT_EQ(Utf8(grown), "01234567--89abcdef");
    EXPECT_EQ(grown->Capacity(), 32);
}

TEST(StringBuffer, SplitsIntoFieldsReadWhenAsked) {
    struct SplitCase {
        const char* text;
        const char* separator;
        std::vector<std::string> fields;
    };
    // A leading or trailing separator gives an empty field; separators do not overlap, so "aaa" on
    // "aa" yields "" and then "a"; an empty separator or an absent one leaves the text as its only
    // field; an empty text still has one empty field.
    const SplitCase cases[] = {
        {",a,b", ",", {"", "a", "b"}},
        {"a::b::", "::", {"a", "b", ""}},
        {"aaa", "aa", {"", "a"}},
        {"abc", ";", {"abc"}},
        {"abc", "", {"abc"}},
        {"", ",", {""}},
    };
    for (const auto& c : cases) {
        TSplitBuffer* split = TStringBuffer::Create(c.text)->Split(c.separator);
        std::vector<std::string> fields;
        for (const String& s : *split->ToArray()) fields.push_back(s.ToUTF8());
        EXPECT_EQ(fields, c.fields) << c.text << " at " << c.separator;
        EXPECT_EQ(split->Length(), int32_t(c.fields.size()));
    }

    TStringBuffer* b = TStringBuffer::Create("ab,cd,ef");
    TSplitBuffer* split = b->Split(",");
    std::vector<std::string> walked;
    // The enumerator hands out each field as an object in order, and HasNext ends the walk after
    // the last one.
    for (TSplitBufferEnum* e = split->ObjectEnumerator(); e->HasNext();) {
        walked.push_back(String::FromObject(e->NextObject()).ToUTF8());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"ab", "cd", "ef"}));
    // A field index outside the fields gives an empty text, not an error.
    EXPECT_EQ(split->Text(3), String(""));
    EXPECT_EQ(split->Text(-1), String(""));
    // The split holds only offsets into b, so changing position 3, the "c" of "cd", shows up in
    // field 1.
    b->SetCharAt(3, u'X');
    EXPECT_EQ(split->Text(1), String("Xd"));  // read from the buffer as it is now
    // Cutting b to "ab,c" still leaves field 0 inside the buffer, but field 2 began at offset 6,
    // past the new length of 4.
    b->SetLength(4);
    EXPECT_EQ(split->Text(0), String("ab"));
    EXPECT_EQ(split->Text(2), String(""));    // offsets no longer fit the buffer
}

}  // namespace
