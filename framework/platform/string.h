// Immutable UTF-16 text. A String is a small handle to a collected, immutable text object, so it
// can be stored in collected objects, put in lists and maps as an Object and thrown.
// Comparison is by code unit with a shorter prefix first; slices pad with spaces past either end;
// searches give -1 when absent. Case mapping follows the simple mappings of Unicode 5.1 (BMP).
// Depends on object.h and numbers.h.
#pragma once
#include "framework/platform/object.h"
#include <cstddef>
#include <string>
#include <string_view>

class String;
template <class T> class TArray;

// The collected object behind a String; compares as text with other texts.
class TStringObject final : public Object {
public:
    int Compare(Object* other) override;
    String ToString() override;
    int32_t length = 0;
    const char16_t* chars = nullptr;  // pointer-free collected buffer, not terminated
};

class String {
public:
    String() = default;
    String(const char* utf8);                       // NOLINT: literals convert implicitly (UTF-8)
    String(const std::string& utf8);                // NOLINT
    String(std::string_view utf8);                  // NOLINT
    String(const char16_t* text);                   // NOLINT: terminated UTF-16
    String(const char16_t* text, int32_t length);
    String(const std::u16string& text);             // NOLINT

    // Decoding: UTF-8 (4-byte sequences become surrogate pairs, malformed bytes U+FFFD).
    static String FromUTF8(const char* bytes, size_t length);
    // One character per byte (ISO 8859-1).
    static String FromBytes(const char* bytes, size_t length);
    static String FromChar(char16_t c);
    // Number texts: Int "%d", Long "%lld", Float "%#.9g", Double "%#.17lg".
    static String FromInt(int32_t v);
    static String FromLong(int64_t v);
    static String FromFloat(float v);
    static String FromDouble(double v);
    // The text of a boxed text, "" for null, else the object's ToString.
    static String FromObject(Object* o);
    // The text as an object (never null; the empty text is a shared object).
    Object* AsObject() const;
    TStringObject* Handle() const { return _d; }

    int32_t Length() const { return _d ? _d->length : 0; }
    bool IsEmpty() const { return Length() == 0; }
    const char16_t* Data() const { return _d ? _d->chars : u""; }
    // Code unit at i; 0 outside the text.
    char16_t operator[](int32_t i) const { return (i >= 0 && i < Length()) ? _d->chars[i] : char16_t(0); }

    int Compare(const String& other) const;
    bool operator==(const String& o) const;
    bool operator!=(const String& o) const { return !(*this == o); }
    bool operator<(const String& o) const { return Compare(o) < 0; }
    bool operator<=(const String& o) const { return Compare(o) <= 0; }
    bool operator>(const String& o) const { return Compare(o) > 0; }
    bool operator>=(const String& o) const { return Compare(o) >= 0; }
    String& operator+=(const String& o);
    friend String operator+(const String& a, const String& b);

    // Characters from..to-1; positions outside the text read as spaces.
    String Slice(int32_t from, int32_t to) const;
    String Left(int32_t n) const { return Slice(0, n); }
    String Right(int32_t n) const { return Slice(Length() - n, Length()); }
    // Position of the first occurrence at or after start, -1 when absent.
    int32_t Find(const String& sub, int32_t start = 0) const;
    // Position of the last occurrence starting at or before start (default: anywhere), -1 when absent.
    int32_t FindLast(const String& sub, int32_t start = INT32_MAX) const;
    bool Contains(const String& sub) const { return Find(sub) >= 0; }
    bool StartsWith(const String& prefix) const;
    bool EndsWith(const String& suffix) const;
    // Removes characters up to and including the space (code units <= 32) at both ends.
    String Trim() const;
    // Every occurrence of what replaced by with (an empty what changes nothing).
    String Replace(const String& what, const String& with) const;
    // Parts between separators ("" gives one empty part); an empty separator splits at runs of
    // white space and drops empty parts.
    TArray<String>* Split(const String& separator) const;
    // The parts joined with this text between them.
    String Join(const TArray<String>* parts) const;
    String ToUpper() const;
    String ToLower() const;

    // Lenient number reading: leading white space, sign, digits; the first other character ends.
    int32_t ToInt() const;
    int64_t ToLong() const;
    float ToFloat() const;
    double ToDouble() const;

    std::string ToUTF8() const;
    // Appends the UTF-8 form to out.
    void AppendUTF8(std::string& out) const;
    // The low byte of each code unit.
    std::string ToBytes() const;
    std::u16string ToU16() const { return std::u16string(Data(), size_t(Length())); }
    size_t Hash() const;

private:
    explicit String(TStringObject* d) : _d(d) {}
    static String Adopt(char16_t* buffer, int32_t length);
    static char16_t* NewBuffer(int32_t length);
    TStringObject* _d = nullptr;
};

// Appends one code point (at most U+10FFFF) as UTF-8.
void AppendCodePointUTF8(std::string& out, uint32_t code);

// Case mapping of one code unit by the simple Unicode 5.1 mappings.
char16_t CharToLower(char16_t c);
char16_t CharToUpper(char16_t c);

template <> struct std::hash<String> {
    size_t operator()(const String& s) const noexcept { return s.Hash(); }
};
