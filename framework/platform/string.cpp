/*
 * Implements the String handle and its collected text object. Apart from the shared empty object
 * of AsObject, each TStringObject is made by Adopt around a buffer from NewBuffer and is never
 * changed after that. Adopt and FromObject turn zero-length texts into a handle with no object, so
 * an object always holds at least one unit and Data() falls back to an empty literal. Searching,
 * slicing and case mapping work on UTF-16 code units, while conversion to and from UTF-8 joins and
 * splits surrogate pairs. Case mapping searches the sorted pair tables included from
 * case_tables.inc.
 */
#include "framework/platform/string.h"

#include <algorithm>
#include <cstring>

#include "framework/platform/array.h"
#include "framework/platform/numbers.h"

namespace {
#include "framework/platform/case_tables.inc"

// Binary search for the first row whose first column is not below c, so the table must be sorted
// ascending by that column; an exact match gives the second column, anything else gives c itself
// unchanged.
template <size_t N>
char16_t LookUp(const char16_t (&table)[N][2], char16_t c) {
    size_t lo = 0, hi = N;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (table[mid][0] < c) lo = mid + 1;
        else hi = mid;
    }
    return (lo < N && table[lo][0] == c) ? table[lo][1] : c;
}

// Every unit up to and including the blank counts as space, so tabs, line ends, NUL and other
// control units are trimmed and split on as well.
bool IsSpace(char16_t c) { return c <= u' '; }
}  // namespace

// ASCII capitals map by adding 32 ('A' 0x41 gives 'a' 0x61); other units up to 0xBF come back as
// they are without a search, and only higher units go through the table.
char16_t CharToLower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c <= 0xBF) return c;
    return LookUp(kUpperToLowerPairs, c);
}

// The same order as CharToLower: ASCII by subtracting 32, units up to 0xB4 unchanged, the rest by
// table.
char16_t CharToUpper(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c <= 0xB4) return c;
    return LookUp(kLowerToUpperPairs, c);
}

// --- the text object ---------------------------------------------------------------------------

int TStringObject::Compare(Object* other) {
    // An argument that is not a text falls back to Object::Compare; two texts compare by code unit
    // through String::Compare.
    auto* o = Cast<TStringObject>(other);
    if (!o) return Object::Compare(other);
    return String::FromObject(this).Compare(String::FromObject(o));
}

String TStringObject::ToString() { return String::FromObject(this); }

// --- construction ------------------------------------------------------------------------------

char16_t* String::NewBuffer(int32_t length) {
    // Memory from GC_MALLOC_ATOMIC is not scanned for pointers, which suits character data; at
    // least one unit is requested so that a zero length still yields a buffer.
    return static_cast<char16_t*>(GC_MALLOC_ATOMIC(sizeof(char16_t) * size_t(length > 0 ? length : 1)));
}

// Takes the buffer without copying; a length of zero or less gives the empty handle and drops the
// buffer, which keeps every object at one unit or more.
String String::Adopt(char16_t* buffer, int32_t length) {
    if (length <= 0) return String();
    auto* d = new TStringObject();
    d->length = length;
    d->chars = buffer;
    return String(d);
}

// A null pointer gives the empty text; otherwise the bytes up to the terminating NUL are decoded
// as UTF-8.
String::String(const char* utf8) { *this = utf8 ? FromUTF8(utf8, std::strlen(utf8)) : String(); }
String::String(const std::string& utf8) { *this = FromUTF8(utf8.data(), utf8.size()); }
String::String(std::string_view utf8) { *this = FromUTF8(utf8.data(), utf8.size()); }
// Counts units up to the terminating zero and copies them; a null pointer counts as zero length.
String::String(const char16_t* text) {
    int32_t n = 0;
    if (text) while (text[n]) ++n;
    *this = String(text, n);
}
// Always copies, so the caller keeps its own buffer.
String::String(const char16_t* text, int32_t length) {
    if (!text || length <= 0) return;
    char16_t* b = NewBuffer(length);
    std::memcpy(b, text, sizeof(char16_t) * size_t(length));
    *this = Adopt(b, length);
}
String::String(const std::u16string& text) : String(text.data(), int32_t(text.size())) {}

String String::FromUTF8(const char* bytes, size_t length) {
    // No sequence gives more UTF-16 units than it has bytes, so the text is decoded straight into
    // a buffer of that size.
    if (length == 0 || length > size_t(INT32_MAX)) return String();
    char16_t* out = NewBuffer(int32_t(length));
    int32_t n = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        unsigned c = s[i];
        // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; a stray continuation byte or anything else gives -1.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra == 0) { out[n++] = char16_t(c); ++i; continue; }
        // An invalid lead byte or a sequence running past the end yields one U+FFFD and moves on a
        // single byte, so the bytes after it are decoded afresh.
        if (extra < 0 || i + size_t(extra) >= length) { out[n++] = char16_t(0xFFFD); ++i; continue; }
        // 0x3F >> extra keeps the payload bits of the lead byte; for C3 A9 that is 0x03, then
        // (0x03 << 6) | 0x29 gives U+00E9.
        uint32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned t = s[i + size_t(k)];
            if ((t & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (t & 0x3F);
        }
        // A missing continuation byte or a value above U+10FFFF also gives U+FFFD for the lead
        // byte alone.
        if (!ok || cp > 0x10FFFF) { out[n++] = char16_t(0xFFFD); ++i; continue; }
        i += size_t(extra) + 1;
        // Code points past the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[n++] = char16_t(0xD800 + (cp >> 10));
            out[n++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out[n++] = char16_t(cp);
        }
    }
    // Multi-byte sequences leave the buffer longer than the text: it is copied to one of its size.
    return n == int32_t(length) ? Adopt(out, n) : String(out, n);
}

// Each byte becomes the unit of the same value, so ToBytes turns the result back into the same
// bytes.
String String::FromBytes(const char* bytes, size_t length) {
    if (!bytes || length == 0) return String();
    char16_t* b = NewBuffer(int32_t(length));
    for (size_t i = 0; i < length; ++i) b[i] = char16_t(static_cast<unsigned char>(bytes[i]));
    return Adopt(b, int32_t(length));
}

String String::FromChar(char16_t c) { return String(&c, 1); }
String String::FromInt(int32_t v) { return String(FormatInt(v)); }
String String::FromLong(int64_t v) { return String(FormatLong(v)); }
String String::FromFloat(float v) { return String(FormatFloat(v)); }
String String::FromDouble(double v) { return String(FormatDouble(v)); }

// An empty text object gives the empty handle rather than a handle to a zero-length object; any
// other object gives its ToString.
String String::FromObject(Object* o) {
    if (!o) return String();
    if (auto* d = Cast<TStringObject>(o)) return d->length > 0 ? String(d) : String();
    return o->ToString();
}

// The empty handle has no object, so one shared empty TStringObject is made on first use and
// returned for every empty text.
Object* String::AsObject() const {
    if (_d) return _d;
    static TStringObject* empty = new TStringObject();
    return empty;
}

// --- comparison and concatenation --------------------------------------------------------------

int String::Compare(const String& other) const {
    // Compares code units up to the shorter length; when those match the shorter text sorts first,
    // so "ab" comes before "abc", and equal lengths give 0.
    int32_t n = std::min(Length(), other.Length());
    const char16_t* a = Data();
    const char16_t* b = other.Data();
    for (int32_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return Length() == other.Length() ? 0 : (Length() < other.Length() ? -1 : 1);
}

bool String::operator==(const String& o) const {
    // Length is checked first so memcmp only runs over a common count; two empty texts compare
    // zero bytes and are equal.
    return Length() == o.Length() && std::memcmp(Data(), o.Data(), sizeof(char16_t) * size_t(Length())) == 0;
}

String operator+(const String& a, const String& b) {
    // An empty operand returns the other handle itself, sharing its object, which immutability
    // allows.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    int32_t n = a.Length() + b.Length();
    char16_t* buf = String::NewBuffer(n);
    std::memcpy(buf, a.Data(), sizeof(char16_t) * size_t(a.Length()));
    std::memcpy(buf + a.Length(), b.Data(), sizeof(char16_t) * size_t(b.Length()));
    return String::Adopt(buf, n);
}

String& String::operator+=(const String& o) { return *this = *this + o; }

// --- slicing and searching ---------------------------------------------------------------------

String String::Slice(int32_t from, int32_t to) const {
    // Positions before 0 or at and after Length() read as blanks: "abc".Slice(-1, 4) gives " abc
    // ", and Right(5) of "abc" is Slice(-2, 3), giving "  abc".
    if (to <= from) return String();
    int64_t n64 = int64_t(to) - int64_t(from);
    int32_t n = int32_t(n64);
    char16_t* buf = NewBuffer(n);
    for (int32_t i = 0; i < n; ++i) {
        int64_t src = int64_t(from) + i;
        buf[i] = (src >= 0 && src < Length()) ? Data()[src] : u' ';
    }
    return Adopt(buf, n);
}

int32_t String::Find(const String& sub, int32_t start) const {
    // A negative start searches from 0; an empty sub matches at start itself while start is within
    // the text or at its end.
    if (start < 0) start = 0;
    int32_t n = Length(), m = sub.Length();
    for (int32_t i = start; i + m <= n; ++i)
        if (std::memcmp(Data() + i, sub.Data(), sizeof(char16_t) * size_t(m)) == 0) return i;
    return -1;
}

int32_t String::FindLast(const String& sub, int32_t start) const {
    int32_t n = Length(), m = sub.Length();
    // The search begins at start or at the last place sub fits, whichever is lower; a negative
    // start or a sub longer than the text leaves i below 0 and gives -1.
    int32_t i = std::min<int64_t>(int64_t(start), int64_t(n) - m);
    for (; i >= 0; --i)
        if (std::memcmp(Data() + i, sub.Data(), sizeof(char16_t) * size_t(m)) == 0) return i;
    return -1;
}

bool String::StartsWith(const String& prefix) const {
    return prefix.Length() <= Length() &&
           std::memcmp(Data(), prefix.Data(), sizeof(char16_t) * size_t(prefix.Length())) == 0;
}

bool String::EndsWith(const String& suffix) const {
    return suffix.Length() <= Length() &&
           std::memcmp(Data() + Length() - suffix.Length(), suffix.Data(),
                       sizeof(char16_t) * size_t(suffix.Length())) == 0;
}

// Returns this same handle when nothing is trimmed, avoiding a copy.
String String::Trim() const {
    int32_t a = 0, b = Length();
    while (a < b && IsSpace(Data()[a])) ++a;
    while (b > a && IsSpace(Data()[b - 1])) --b;
    if (a == 0 && b == Length()) return *this;
    return String(Data() + a, b - a);
}

String String::Replace(const String& what, const String& with) const {
    if (what.IsEmpty()) return *this;
    std::u16string out;
    int32_t pos = 0;
    // Each search resumes after the previous match, so matches never overlap and the inserted text
    // is not searched again: "aaa".Replace("aa", "b") gives "ba".
    for (int32_t hit; (hit = Find(what, pos)) >= 0; pos = hit + what.Length()) {
        out.append(Data() + pos, size_t(hit - pos));
        out.append(with.Data(), size_t(with.Length()));
    }
    // pos stays 0 only when nothing matched, since what is not empty; the original handle is then
    // returned without copying.
    if (pos == 0) return *this;
    out.append(Data() + pos, size_t(Length() - pos));
    return String(out);
}

TArray<String>* String::Split(const String& separator) const {
    auto* parts = new TArray<String>();
    // With an empty separator the text splits at runs of space units and empty parts are dropped:
    // "  a  b " gives "a" and "b".
    if (separator.IsEmpty()) {
        int32_t i = 0, n = Length();
        while (i < n) {
            while (i < n && IsSpace(Data()[i])) ++i;
            int32_t begin = i;
            while (i < n && !IsSpace(Data()[i])) ++i;
            if (i > begin) parts->Add(String(Data() + begin, i - begin));
        }
        return parts;
    }
    int32_t pos = 0;
    // Every separator ends a part and the rest after the last one is always added, so "a,,b" split
    // at "," gives "a", "", "b", and an empty text gives one empty part.
    for (int32_t hit; (hit = Find(separator, pos)) >= 0; pos = hit + separator.Length())
        parts->Add(String(Data() + pos, hit - pos));
    parts->Add(String(Data() + pos, Length() - pos));
    return parts;
}

// A null array gives the empty text; this text goes only between parts, so "," joining "a" and "b"
// gives "a,b" and a single part comes back alone.
String String::Join(const TArray<String>* parts) const {
    if (!parts) return String();
    std::u16string out;
    for (int32_t i = 0; i < parts->Length(); ++i) {
        if (i > 0) out.append(Data(), size_t(Length()));
        const String& p = (*parts)[i];
        out.append(p.Data(), size_t(p.Length()));
    }
    return String(out);
}

// Maps each code unit on its own through CharToUpper, so the result always has the same length as
// the text.
String String::ToUpper() const {
    if (IsEmpty()) return *this;
    char16_t* buf = NewBuffer(Length());
    for (int32_t i = 0; i < Length(); ++i) buf[i] = CharToUpper(Data()[i]);
    return Adopt(buf, Length());
}

String String::ToLower() const {
    if (IsEmpty()) return *this;
    char16_t* buf = NewBuffer(Length());
    for (int32_t i = 0; i < Length(); ++i) buf[i] = CharToLower(Data()[i]);
    return Adopt(buf, Length());
}

// --- conversions -------------------------------------------------------------------------------

int32_t String::ToInt() const { return ParseInt(Data(), Length()); }
int64_t String::ToLong() const { return ParseLong(Data(), Length()); }
float String::ToFloat() const { return ParseFloat(Data(), Length()); }
double String::ToDouble() const { return ParseDouble(Data(), Length()); }

std::string String::ToUTF8() const {
    std::string out;
    // Each code unit yields at least one byte, so the length is a lower bound for the reserve.
    out.reserve(size_t(Length()));
    AppendUTF8(out);
    return out;
}

void String::AppendUTF8(std::string& out) const {
    for (int32_t i = 0; i < Length(); ++i) {
        uint32_t c = Data()[i];
        // A high surrogate followed by a low one is joined into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600; a surrogate without its partner is passed on
        // alone and comes out as three bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Length() && Data()[i + 1] >= 0xDC00 && Data()[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(Data()[i + 1]) - 0xDC00);
            ++i;
        }
        AppendCodePointUTF8(out, c);
    }
}

// Writes one to four bytes chosen by range; 0xE9 lies in 0x80..0x7FF, so it becomes 0xC0 | 0x03 =
// C3 and 0x80 | 0x29 = A9.
void AppendCodePointUTF8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string String::ToBytes() const {
    std::string out(size_t(Length()), '\0');
    // Only the low eight bits are kept, so units above 0xFF lose their high byte; texts from
    // FromBytes come back unchanged.
    for (int32_t i = 0; i < Length(); ++i) out[size_t(i)] = char(Data()[i] & 0xFF);
    return out;
}

// Each code unit is mixed in order by xor and then multiplication, so equal texts always hash
// alike, as std::hash<String> needs.
size_t String::Hash() const {
    size_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < Length(); ++i) h = (h ^ Data()[i]) * 1099511628211ull;
    return h;
}
