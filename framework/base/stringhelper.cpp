/*
 * Static text helpers that mostly walk a String one character at a time, collect the characters
 * they keep or change in a std::u16string, and wrap the result in a String at the end. Placeholder
 * extraction scans with an inside/outside toggle. Padding builds runs from a repeated filler. The
 * array helpers all find entries through GetArrayIndex, and removal repoints the caller's array
 * pointer at a new array. printf reads the format once and uses one text argument per placeholder.
 * The anonymous namespaces hold the shared pieces: filler runs, case-aware comparison, and number
 * and text padding.
 */
#include "framework/base/stringhelper.h"

#include <algorithm>
#include <string>

#include "framework/base/mathhelper.h"
#include "framework/platform/exceptions.h"

namespace {

// n characters of filler repeated (cut at the end); empty for an empty filler.
std::u16string FillerRun(const String& filler, int64_t n) {
    std::u16string run;
    // With an empty filler the run could never grow, so it returns here instead of looping
    // forever; a zero or negative n also gives an empty run.
    if (filler.IsEmpty() || n <= 0) return run;
    while (int64_t(run.size()) < n) run.append(filler.Data(), size_t(filler.Length()));
    // The loop appends whole copies until the run is at least n long, and resize then cuts off the
    // surplus: filler "ab" with n 5 builds "ababab" and keeps "ababa".
    run.resize(size_t(n));
    return run;
}

// A non-zero caseSensitive compares the texts as they are; zero compares their ToLower forms, so
// "Ab" equals "aB".
bool Equal(const String& a, const String& b, int32_t caseSensitive) {
    return caseSensitive ? a == b : a.ToLower() == b.ToLower();
}

// These are the characters ExtractPlaceholdersOld keeps inside a placeholder: ASCII letters and
// digits, underscore and colon.
bool IsPlaceholderChar(char16_t c) {
    return StringHelper::IsAlphaNum(c) || c == u'_' || c == u':';
}

// The placeholder found between open and close delimiters, with or without them.
void AddPlaceholder(TArray<String>* found, char16_t delimiter, const std::u16string& inner, int32_t strip) {
    // Without strip, the delimiter character is put back on both sides, so inner "name" with mark
    // "%" is stored as "%name%".
    if (strip) found->Add(String(inner));
    else found->Add(String(delimiter + inner + delimiter));
}

}  // namespace

TArray<String>* StringHelper::ExtractPlaceholders(const String& text, const String& delimiter, int32_t stripDelimiters) {
    auto* found = new TArray<String>();
    // An empty delimiter has no first character to search for, so the result is an empty array.
    if (delimiter.IsEmpty()) return found;
    // Only the first character is used, so a delimiter "%%" still opens and closes at every single
    // "%".
    char16_t mark = delimiter[0];
    bool inside = false;
    std::u16string inner;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text[i];
        bool literal = false;
        // A backslash followed by another character moves on to that character and marks it
        // literal. An escaped mark then neither opens nor closes a placeholder, and it goes into
        // the inner text without its backslash. A backslash in the last position is treated as an
        // ordinary character.
        if (c == u'\\' && i + 1 < text.Length()) {
            c = text[++i];
            literal = true;
        }
        // Each unescaped mark toggles inside, and a closing mark stores what was collected; two
        // adjacent marks store an empty placeholder. A placeholder still open at the end is
        // dropped: "a %x% b %y" with "%" gives only "%x%".
        if (c == mark && !literal) {
            if (inside) AddPlaceholder(found, mark, inner, stripDelimiters);
            inside = !inside;
            inner.clear();
        } else if (inside) {
            inner += c;
        }
    }
    return found;
}

TArray<String>* StringHelper::ExtractPlaceholdersOld(const String& text, const String& delimiter,
                                                     int32_t stripDelimiters) {
    auto* found = new TArray<String>();
    if (delimiter.IsEmpty()) return found;
    char16_t mark = delimiter[0];
    bool inside = false;
    std::u16string inner;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text[i];
        // There are no escapes here: every mark toggles, whatever comes before it.
        if (c == mark) {
            if (inside) AddPlaceholder(found, mark, inner, stripDelimiters);
            inside = !inside;
            inner.clear();
        } else if (inside) {
            if (IsPlaceholderChar(c)) {
                inner += c;
            } else {
                // Any character outside IsPlaceholderChar abandons the placeholder and goes back
                // to outside. In "%a b%c%" the space drops "a", the "%" after b opens a new
                // placeholder, and only "%c%" is stored.
                inside = false;
                inner.clear();
            }
        }
    }
    return found;
}

String StringHelper::RSetChar(const String& text, int32_t length, const String& filler) {
    if (length <= 0) return String();
    // A text at least length long is cut to its last length characters, and no filler is added.
    if (text.Length() >= length) return text.Right(length);
    // Exactly the missing count of filler characters goes in front: "7" with length 3 and filler
    // "0" gives "007", and with filler "ab" it gives "ab7".
    return String(FillerRun(filler, length - text.Length())) + text;
}

String StringHelper::LSetChar(const String& text, int32_t length, const String& filler) {
    if (length <= 0) return String();
    if (text.Length() >= length) return text.Left(length);
    // Filler goes behind: "7" with length 3 and filler "ab" gives "7ab".
    return text + String(FillerRun(filler, length - text.Length()));
}

String StringHelper::MSetChar(const String& text, int32_t length, const String& filler) {
    if (length <= 0) return String();
    int64_t spare = int64_t(length) - text.Length();
    // Rounded down, also for a negative spare (a longer text).
    auto floorHalf = [](int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    // front is floor(spare / 2) and back is floor((spare + 1) / 2), so the two always add up to
    // spare. Spare 3 gives front 1 and back 2; spare -3 gives front -2 and back -1.
    int64_t front = floorHalf(spare);
    int64_t back = floorHalf(spare + 1);
    // Here front and back count copies, not characters, because they are multiplied by the filler
    // length. Text "x" in length 4 with filler "ab" has spare 3 and gives "abxabab"; an empty
    // filler adds nothing.
    if (spare >= 0) {
        // Whole copies of the filler on each side, however long the filler is.
        return String(FillerRun(filler, front * filler.Length())) + text +
               String(FillerRun(filler, back * filler.Length()));
    }
    // A longer text loses -front characters at the start and -back at the end. "abcdef" in length
    // 3 has spare -3, so it keeps indices 2 up to 5, "cde".
    return text.Slice(int32_t(-front), int32_t(text.Length() + back));
}

int64_t StringHelper::NumericFromString(const String& text) {
    std::u16string kept;
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text[i] == u'-' || IsDigit(text[i])) kept += text[i];
    // Every minus sign is kept wherever it stands, so what a text such as "1-2" turns into depends
    // on ToLong.
    return String(kept).ToLong();
}

String StringHelper::JoinIntArray(const String& separator, const TArray<int32_t>* numbers) {
    String out;
    // The separator goes before every number except the first: {1, 2, 3} with "," gives "1,2,3".
    for (int32_t i = 0; i < Len(numbers); ++i) {
        if (i > 0) out += separator;
        out += String::FromInt((*numbers)[i]);
    }
    return out;
}

int32_t StringHelper::RemoveArrayIndex(int32_t index, TArray<String>*& texts) {
    // An index outside 0 .. Len - 1 leaves texts untouched and returns 0.
    if (index < 0 || index >= Len(texts)) return 0;
    auto* rest = new TArray<String>();
    for (int32_t i = 0; i < texts->Length(); ++i)
        if (i != index) rest->Add((*texts)[i]);
    // texts is repointed at a new array with the other entries in their order. The old array is
    // not changed, so anyone else holding it still sees the removed entry.
    texts = rest;
    return 1;
}

int32_t StringHelper::RemoveArrayEntry(const String& value, TArray<String>*& texts, int32_t caseSensitive) {
    // Only the first match is removed; later duplicates stay.
    int32_t index = GetArrayIndex(value, texts, caseSensitive);
    if (index < 0) return 0;
    return RemoveArrayIndex(index, texts);
}

int32_t StringHelper::GetArrayIndex(const String& value, const TArray<String>* texts, int32_t caseSensitive) {
    // This is a linear search from the front, so when there are duplicates the lowest index wins.
    for (int32_t i = 0; i < Len(texts); ++i)
        if (Equal((*texts)[i], value, caseSensitive)) return i;
    return -1;
}

int32_t StringHelper::InArray(const String& value, const TArray<String>* texts, int32_t caseSensitive) {
    return GetArrayIndex(value, texts, caseSensitive) >= 0;
}

int32_t StringHelper::IsAlphaNum(int32_t code) { return IsAlpha(code) || IsDigit(code); }

// Only ASCII counts: umlauts and every other code above 127 are neither letter nor digit.
int32_t StringHelper::IsAlpha(int32_t code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }

int32_t StringHelper::IsDigit(int32_t code) { return code >= '0' && code <= '9'; }

String StringHelper::EscapeString(const String& text, const String& chars) {
    // Backslashes are doubled first, so the backslashes added next can be told apart from ones
    // already in the text. chars is passed to Replace as one sequence, not character by character.
    return text.Replace("\\", "\\\\").Replace(chars, String("\\") + chars);
}

String StringHelper::UnEscapeString(const String& text, const String& chars) {
    // This reverses EscapeString in the opposite order: escaped chars are restored first, then
    // doubled backslashes are halved. An empty chars skips the first step.
    String out = chars.IsEmpty() ? text : text.Replace(String("\\") + chars, chars);
    return out.Replace("\\\\", "\\");
}

String StringHelper::UTF8toISO8859(const String& text) {
    std::u16string out;
    int32_t n = text.Length();
    for (int32_t i = 0; i < n; ++i) {
        int32_t lead = text[i];
        // Each code unit is taken as one byte of UTF-8.
        if (lead < 128) {
            out += char16_t(lead);
        } else if ((lead >= 192 && lead <= 223 && i + 1 >= n) || (lead >= 224 && lead <= 239 && i + 2 >= n)) {
            // A sequence cut short by the end of the text: one 0 for all of its bytes.
            out += char16_t(0);
            // The break ends decoding here, because the truncated sequence's remaining units are
            // the last ones in the text.
            break;
        } else if (lead >= 192 && lead <= 223) {
            // Two-byte form: five bits come from the lead and six from the next unit, so 195, 164
            // gives 3 * 64 + 36 = 228.
            out += char16_t((lead - 192) * 64 + (text[i + 1] - 128));
            i += 1;
        } else if (lead >= 224 && lead <= 239) {
            // Three-byte form: four bits come from the lead and six from each of the next two
            // units. With continuation units in 128 .. 191 the result stays within 16 bits.
            out += char16_t((lead - 224) * 4096 + (text[i + 1] - 128) * 64 + (text[i + 2] - 128));
            i += 2;
        } else {
            // A stray continuation byte or a lead byte of four or more bytes.
            out += char16_t(0);
        }
    }
    return String(out);
}

String StringHelper::RemoveNonAlphaNum(const String& text) {
    std::u16string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        if (IsAlphaNum(text[i])) out += text[i];
    return String(out);
}

String StringHelper::RemoveUmlauts(const String& text) {
    struct Table {
        const char* from;
        const char* to;
    };
    // Each row pairs the space-separated entries of from and to by position, so both strings of a
    // row must hold the same number of entries.
    static const Table tables[] = {
        {"ü Ü ö Ö ä Ä ß", "ue Ue oe Oe ae Ae ss"},
        {"\u201E \u201C \u201D \u00AB \u00BB", "\" \" \" \" \""},
        {"é è ê É È Ê á à â Á À Â ó ò ô Ó Ò Ô ú ù û Ú Ù Û",
         "e e e E E E a a a A A A o o o O O O u u u U U U"},
    };
    String out = text;
    // Rows are applied in order, and each replacement works on the output of the one before.
    for (const Table& table : tables) {
        TArray<String>* from = String(table.from).Split(" ");
        TArray<String>* to = String(table.to).Split(" ");
        for (int32_t i = 0; i < from->Length(); ++i) out = out.Replace((*from)[i], (*to)[i]);
    }
    return out;
}

namespace {

[[noreturn]] void ThrowFormatError() { Throw("StringHelper.printf(): Error parsing format string!"); }

// Pads a number text to width: zeros after its sign, spaces behind or spaces in front.
std::u16string PadNumber(const String& digits, int32_t width, bool left, bool zeros) {
    std::u16string text = digits.ToU16();
    // A text already at least width long comes back unpadded, so a width of 0 means no padding.
    if (int32_t(text.size()) >= width) return text;
    size_t pad = size_t(width) - text.size();
    if (left) return text + std::u16string(pad, u' ');
    if (!zeros) return std::u16string(pad, u' ') + text;
    // With zeros, the sign stays in front of the padding: "-42" padded to width 5 gives "-0042".
    size_t signs = (!text.empty() && text[0] == u'-') ? 1 : 0;
    return text.substr(0, signs) + std::u16string(pad, u'0') + text.substr(signs);
}

std::u16string PadText(const String& value, int32_t width, bool left) {
    std::u16string text = value.ToU16();
    if (int32_t(text.size()) >= width) return text;
    std::u16string pad(size_t(width) - text.size(), u' ');
    return left ? text + pad : pad + text;
}

// While looking for the type letter, any other character after the % is skipped.
bool IsTypeLetter(char16_t c) {
    return c == u'd' || c == u'f' || c == u's' || c == u'S' || c == u'c' || c == u'x' || c == u'X';
}

}  // namespace

String StringHelper::printf(const String& format, const TArray<String>* args) {
    std::u16string out;
    int32_t nextArg = 0;
    int32_t n = format.Length();
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = format[i];
        // A backslash copies the next format character as it is, so "\%" writes a plain percent; a
        // backslash in the last position writes nothing.
        if (c == u'\\') {
            if (i + 1 < n) out += format[++i];
            continue;
        }
        if (c != u'%') {
            out += c;
            continue;
        }
        // "%%" writes one percent sign and uses no argument.
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }

        // A placeholder: flag, width, precision, up to the type letter.
        int32_t j = i + 1;
        bool left = false, zeros = false;
        // Only one flag character is read, and only right after the %: "-" aligns left and "0"
        // pads with zeros.
        if (format[j] == u'-' || format[j] == u'0') {
            left = format[j] == u'-';
            zeros = !left;
            ++j;
        }
        int64_t width = 0, precision = -1;
        // Width and precision are capped at 2^20 while their digits are read, so a long run of
        // digits cannot overflow.
        for (; j < n && IsDigit(format[j]); ++j) width = std::min<int64_t>(width * 10 + (format[j] - u'0'), 1 << 20);
        // A "." sets precision to 0 if no digits follow it. Without a ".", precision stays -1, and
        // %f then uses 6 places.
        if (j < n && format[j] == u'.') {
            precision = 0;
            for (++j; j < n && IsDigit(format[j]); ++j)
                precision = std::min<int64_t>(precision * 10 + (format[j] - u'0'), 1 << 20);
        }
        while (j < n && !IsTypeLetter(format[j])) ++j;
        // i jumps to the type letter (or to the end), so the loop's ++i resumes right after the
        // placeholder.
        i = j;

        // Arguments are used strictly in order. Running out throws before any text of this
        // placeholder is written.
        if (nextArg >= Len(args)) Throw("StringHelper.printf(): not enough arguments given to format the given string.");
        const String& arg = (*args)[nextArg++];
        if (j >= n) break;  // no type letter: the argument is used up, nothing is written

        int32_t w = int32_t(width);
        switch (format[j]) {
            case u'd':
                // The argument is read as an integer and written back as decimal, then padded.
                out += PadNumber(String::FromInt(arg.ToInt()), w, left, zeros);
                break;
            case u'f':
                // %f ignores width and both flags; only precision reaches NumberToString.
                out += MathHelper::NumberToString(arg.ToDouble(), precision < 0 ? 6 : int32_t(precision), 0).ToU16();
                break;
            case u's':
            case u'S':
                // For %s and %S a zero flag is an error, while "-" is allowed.
                if (zeros) ThrowFormatError();
                out += PadText(format[j] == u'S' ? arg.ToUpper() : arg, w, left);
                break;
            case u'c':
                // %c accepts neither flag.
                if (zeros || left) ThrowFormatError();
                out += char16_t(arg.ToInt());  // a character takes no width
                break;
            default: {  // x, X
                String hex = MathHelper::Int2Hex(arg.ToInt());
                // %x lower-cases the text Int2Hex returns, and %X uses it unchanged; both are
                // padded like %d.
                out += PadNumber(format[j] == u'x' ? hex.ToLower() : hex, w, left, zeros);
                break;
            }
        }
    }
    return String(out);
}

String StringHelper::IntArrayToString(const TArray<int32_t>* numbers, const String& separator) {
    // This is the same as JoinIntArray with the arguments in the other order.
    return JoinIntArray(separator, numbers);
}

TArray<int32_t>* StringHelper::StringToIntArray(const String& text, const String& separator) {
    auto* numbers = new TArray<int32_t>();
    // An empty text returns before splitting, so the result has no entries.
    if (text.IsEmpty()) return numbers;
    TArray<String>* parts = text.Split(separator);
    // Each part from Split adds exactly one entry, whatever ToInt makes of it.
    for (const String& part : *parts) numbers->Add(part.ToInt());
    return numbers;
}

String StringHelper::UCFirst(const String& text, int32_t upTo, int32_t lettersOnly) {
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text[i];
        // The first lower-case ASCII letter (or, unless lettersOnly, a digit) starts the
        // upper-casing; upper-case letters and other characters before it are passed over.
        if ((c >= u'a' && c <= u'z') || (!lettersOnly && IsDigit(c))) {
            // Up to position upTo (counted from 1), and at least the character found.
            int64_t end = std::min<int64_t>(std::max<int64_t>(upTo, int64_t(i) + 1), text.Length());
            // "12abc" with upTo 4 and lettersOnly 1 finds i 2 and end 4, giving "12" + "AB" + "c"
            // = "12ABc".
            return text.Left(i) + text.Slice(i, int32_t(end)).ToUpper() + text.Slice(int32_t(end), text.Length());
        }
    }
    return text;
}

String StringHelper::UCFirstSimple(const String& text, int32_t count) {
    // count is clamped to 0 .. length, so a negative count changes nothing and a large one
    // upper-cases the whole text.
    int32_t end = std::min(std::max(count, 0), text.Length());
    return text.Left(end).ToUpper() + text.Slice(end, text.Length());
}
