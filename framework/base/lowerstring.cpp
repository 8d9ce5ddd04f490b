/*
 * Implements the case-insensitive key. Each TLowerString keeps the text as given in orig for
 * display, finding and saving. It also keeps a TLowerStringData working copy whose code units are
 * lower-cased in place from the front, only as far as a comparison reaches. Comparisons call
 * LowerAt on the working copy and CharToLower on the other side. The first
 * HasSplitFieldInSplitText call builds the working copy's split fields, which later calls reuse;
 * DeSerializeTLowerStringFromString replaces the working copy with a new one.
 */
#include "framework/base/lowerstring.h"

#include <algorithm>

#include "framework/platform/startup.h"

namespace {

// Calls visit(start, length) for every field of s split at sep, scanning from the left without
// overlaps; a trailing empty rest is not a field. An empty separator leaves the text one field.
template <class Visit>
bool ForEachField(const char16_t* s, int32_t length, const String& sep, Visit&& visit) {
    // Example: "a,,b" split at "," visits (0,1), (2,0) and (3,1); "a," visits only (0,1); an empty
    // text visits nothing. A visit that returns true stops the scan and makes the result true.
    const int32_t sepLength = sep.Length();
    int32_t start = 0;
    if (sepLength > 0) {
        for (int32_t i = 0; i + sepLength <= length;) {
            // After a match the scan skips past the separator: "aaa" split at "aa" gives the
            // fields (0,0) and (2,1).
            if (std::equal(sep.Data(), sep.Data() + sepLength, s + i)) {
                if (visit(start, i - start)) return true;
                i += sepLength;
                start = i;
            } else {
                ++i;
            }
        }
    }
    if (start < length) return visit(start, length - start);
    return false;
}

}  // namespace

TLowerStringData::TLowerStringData(const String& text)
    : chars(text.Data(), text.Data() + text.Length()), length(text.Length()) {}

char16_t TLowerStringData::LowerAt(int32_t i) {
    // Positions below lowered are never mapped again, so each code unit is lower-cased at most
    // once; i must stay below length, since chars holds exactly length units.
    while (lowered <= i) {
        chars[size_t(lowered)] = CharToLower(chars[size_t(lowered)]);
        ++lowered;
    }
    return chars[size_t(i)];
}

void TLowerStringData::Describe(TTypeBuilder<TLowerStringData>& t) {
    t.Internal("chars", &TLowerStringData::chars)
        .Field("length", &TLowerStringData::length)
        .Field("lowered", &TLowerStringData::lowered)
        .Internal("hasFields", &TLowerStringData::hasFields)
        .Internal("fields", &TLowerStringData::fields);
}

TLowerString::TLowerString() : data(new TLowerStringData()) {}

TLowerString::TLowerString(const String& text) : orig(text), data(new TLowerStringData(text)) {}

TLowerString* TLowerString::Create(const String& text) { return new TLowerString(text); }

int32_t TLowerString::EqualsLower(const String& text) {
    if (text.Length() != data->length) return 0;
    for (int32_t i = 0; i < data->length; ++i) {
        if (data->LowerAt(i) != CharToLower(text.Data()[i])) return 0;
    }
    return 1;
}

int32_t TLowerString::HasSplitFieldInSplitText(const String& separator, const String& otherText,
                                               const String& otherSeparator) {
    TLowerStringData* d = data;
    if (!d->hasFields) {
        // Lower-cases the whole working copy first, so the fields hold lower-case text and the
        // separator is matched against lower-cased code units.
        if (d->length > 0) d->LowerAt(d->length - 1);
        ForEachField(d->chars.data(), d->length, separator, [d](int32_t start, int32_t length) {
            d->fields.push_back(start);
            d->fields.push_back(length);
            return false;
        });
        // The fields depend only on the separator of the first call; later calls reuse them
        // whatever separator they pass.
        d->hasFields = true;
    }
    const char16_t* other = otherText.Data();
    // Each field of the other text is lower-cased unit by unit and compared with every stored
    // field of equal length; the first match ends the scan. Example: key "Red|Blue" split at "|"
    // and text "green,BLUE" split at "," gives 1.
    bool found = ForEachField(other, otherText.Length(), otherSeparator, [d, other](int32_t start, int32_t length) {
        for (size_t f = 0; f < d->fields.size(); f += 2) {
            if (d->fields[f + 1] != length) continue;
            const char16_t* mine = d->chars.data() + d->fields[f];
            bool same = true;
            for (int32_t i = 0; i < length && same; ++i) same = mine[i] == CharToLower(other[start + i]);
            if (same) return true;
        }
        return false;
    });
    return found ? 1 : 0;
}

int32_t TLowerString::Find(const String& text, int32_t start) {
    // Searches orig, so case matters here, unlike in the other look-ups.
    return orig.Find(text, std::max(start, 0));
}

int32_t TLowerString::StartsWithLower(const String& text) {
    if (text.Length() > data->length) return 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (data->LowerAt(i) != CharToLower(text.Data()[i])) return 0;
    }
    return 1;
}

String TLowerString::SerializeTLowerStringToString() { return orig; }

void TLowerString::DeSerializeTLowerStringFromString(const String& text) {
    orig = text;
    // A new working copy, so nothing is lower-cased yet and the split fields are rebuilt on next
    // use.
    data = new TLowerStringData(text);
}

int TLowerString::Compare(Object* other) {
    if (other == this) return 0;
    if (auto* key = Cast<TLowerString>(other)) return CompareToKey(key);
    if (auto* text = Cast<TStringObject>(other)) {
        // An empty text falls through to the final 0, the same result as for an equal key.
        if (text->length > 0) return CompareToText(String::FromObject(text));
    }
    return 0;
}

int TLowerString::CompareToText(const String& text) {
    const int32_t n = std::min(data->length, text.Length());
    for (int32_t i = 0; i < n; ++i) {
        // Example: "Abc" against "abD" gives 'c' - 'd' = -1; "ab" against "abc" gives 2 - 3 = -1.
        int diff = int(data->LowerAt(i)) - int(CharToLower(text.Data()[i]));
        if (diff != 0) return diff;
    }
    return data->length - text.Length();
}

int TLowerString::CompareToKey(TLowerString* other) {
    const int32_t n = std::min(data->length, other->data->length);
    for (int32_t i = 0; i < n; ++i) {
        // Each key lower-cases its own working copy only as far as the comparison reaches.
        int diff = int(data->LowerAt(i)) - int(other->data->LowerAt(i));
        if (diff != 0) return diff;
    }
    return data->length - other->data->length;
}

String TLowerString::ToString() { return orig; }

void TLowerString::Describe(TTypeBuilder<TLowerString>& t) {
    // data is marked nosave, so a loaded key gets its working copy from
    // DeSerializeTLowerStringFromString.
    t.Field("orig", &TLowerString::orig).Field("data", &TLowerString::data, "nosave");
    t.Method("SerializeTLowerStringToString", &TLowerString::SerializeTLowerStringToString)
        .Method("DeSerializeTLowerStringFromString", &TLowerString::DeSerializeTLowerStringFromString);
}

void LowerStringStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TLowerStringData, Object>("TLowerStringData", "nosave");
        RegisterType<TLowerString, Object>("TLowerString");
    });
}
