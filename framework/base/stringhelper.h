// Text helpers as class functions: a small printf-style formatter, placeholder extraction,
// padding, search and removal in text arrays, escaping, character classes, UTF-8 byte text
// decoding, umlaut removal and capitalisation. Depends on mathhelper.h and the run-time layer.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/string.h"

class StringHelper {
public:
    // Placeholders between two (unescaped) first characters of delimiter, in text order; a
    // backslash makes the next character literal. With stripDelimiters only the inner texts.
    static TArray<String>* ExtractPlaceholders(const String& text, const String& delimiter, int32_t stripDelimiters);
    // Placeholders of delimiter, ASCII letters, digits, "_" and ":", and delimiter; no escapes.
    static TArray<String>* ExtractPlaceholdersOld(const String& text, const String& delimiter, int32_t stripDelimiters);
    // The text right-aligned in a field of length, filled in front with filler; a longer text
    // keeps its last length characters.
    static String RSetChar(const String& text, int32_t length, const String& filler);
    // Left-aligned, filled behind; a longer text keeps its first length characters.
    static String LSetChar(const String& text, int32_t length, const String& filler);
    // Centred between whole copies of the filler (the odd copy goes behind); a longer text loses
    // characters at both ends.
    static String MSetChar(const String& text, int32_t length, const String& filler);
    // The characters "-" and 0-9 of the text read as an integer ("a-1b2" gives -12).
    static int64_t NumericFromString(const String& text);
    // The numbers in decimal joined by the separator.
    static String JoinIntArray(const String& separator, const TArray<int32_t>* numbers);
    // Removes texts[index]; 1 when something was removed, 0 for an empty array or an index outside it.
    static int32_t RemoveArrayIndex(int32_t index, TArray<String>*& texts);
    // Removes the first entry equal to value (ignoring case unless caseSensitive); 1 when found.
    static int32_t RemoveArrayEntry(const String& value, TArray<String>*& texts, int32_t caseSensitive);
    // Index of the first entry equal to value, -1 when none.
    static int32_t GetArrayIndex(const String& value, const TArray<String>* texts, int32_t caseSensitive);
    // 1 when an entry equal to value exists.
    static int32_t InArray(const String& value, const TArray<String>* texts, int32_t caseSensitive);
    // ASCII letters and digits / ASCII letters / ASCII digits.
    static int32_t IsAlphaNum(int32_t code);
    static int32_t IsAlpha(int32_t code);
    static int32_t IsDigit(int32_t code);
    // Backslashes doubled, then chars preceded by a backslash; UnEscapeString reverses it.
    static String EscapeString(const String& text, const String& chars);
    static String UnEscapeString(const String& text, const String& chars);
    // Decodes UTF-8 held one byte per code unit; a stray or four-byte lead byte gives a character 0,
    // and so does a sequence cut short by the end of the text, for all of its bytes.
    static String UTF8toISO8859(const String& text);
    // Only the ASCII characters 0-9, A-Z and a-z.
    static String RemoveNonAlphaNum(const String& text);
    // German umlauts and ß as two letters, typographic quotes as plain ones, accents removed.
    static String RemoveUmlauts(const String& text);
    // Formats args (all texts) by the format's %d %f %s %S %c %x %X placeholders with "-" or "0"
    // flags, width and precision; throws a text when arguments run out or a flag does not fit.
    static String printf(const String& format, const TArray<String>* args);
    // Each number followed by the separator, without the last one.
    static String IntArrayToString(const TArray<int32_t>* numbers, const String& separator);
    // The parts between separators read as integers; "" gives an empty array.
    static TArray<int32_t>* StringToIntArray(const String& text, const String& separator);
    // From the first lower-case ASCII letter (or, unless lettersOnly, digit) up to position upTo
    // (counted from 1, at least that character) upper-cased; the text is unchanged when it has none.
    static String UCFirst(const String& text, int32_t upTo, int32_t lettersOnly);
    // The first count characters upper-cased.
    static String UCFirstSimple(const String& text, int32_t count);
};
