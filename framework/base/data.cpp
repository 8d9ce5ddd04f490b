/*
 * Case-insensitive key/value container: every key passes through NormaliseKey into a TLowerString
 * before it reaches the TMap, numbers are boxed as TDoubleData, and the typed getters turn a box
 * or a text into the wanted type when read. Nested TData blocks are reached with "a::b" paths in
 * Get and copied deeply by Copy. JoinData is the one merge path behind Append, AppendTo and
 * AppendDataSets. DataStartup registers both classes once.
 */
#include "framework/base/data.h"

#include "framework/base/stringbuffer.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

namespace {

// The value's text when it is a text, else the empty text.
String TextOf(Object* value) { return Cast<TStringObject>(value) ? String::FromObject(value) : String(); }

}  // namespace

// --- TDoubleData -------------------------------------------------------------------------------

String TDoubleData::ToString() { return String::FromDouble(value); }

// A whole value such as 3.0 is written as "3" rather than the padded double text; 2.5 truncates to
// 2, which differs, so it keeps the double text.
String TDoubleData::SerializeTDoubleDataToString() {
    const int64_t whole = DoubleToLong(value);
    if (double(whole) == value) return String::FromLong(whole);
    return String::FromDouble(value);
}

void TDoubleData::DeSerializeTDoubleDataFromString(const String& text) { value = text.ToDouble(); }

void TDoubleData::Describe(TTypeBuilder<TDoubleData>& t) {
    t.Field("value", &TDoubleData::value);
    t.Method("SerializeTDoubleDataToString", &TDoubleData::SerializeTDoubleDataToString)
        .Method("DeSerializeTDoubleDataFromString", &TDoubleData::DeSerializeTDoubleDataFromString);
}

// --- TData -------------------------------------------------------------------------------------

TData::TData() : data(new TMap()) {}

// An existing TLowerString becomes the key itself; texts and other objects get a fresh wrapper on
// every call.
TLowerString* TData::NormaliseKey(Object* key) {
    if (auto* lower = Cast<TLowerString>(key)) return lower;
    return new TLowerString(TextOf(key));
}

// Entries go through Add, so their keys are normalised and keys differing only in case end as one
// entry holding the last value.
TData* TData::Init(TMap* map) {
    if (!map) return this;
    Clear();
    for (auto& [key, value] : *map) {
        if (key) Add(key, value);
    }
    return this;
}

int32_t TData::Clear() {
    data->Clear();
    return 1;
}

// Keys are inserted as they stand in this map, without passing through NormaliseKey again.
TData* TData::Copy() {
    auto* copy = new TData();
    for (auto& [key, value] : *data) {
        auto* nested = Cast<TData>(value);
        copy->data->Insert(key, nested ? nested->Copy() : value);
    }
    return copy;
}

// Add replaces existing values, so on a shared key the source's value wins.
int32_t TData::JoinData(TData* source, TData* target) {
    if (!source || !target) return 0;
    for (auto& [key, value] : *source->data) target->Add(key, value);
    return 1;
}

int32_t TData::AppendDataSets(TArray<TData*>* dataSets) {
    for (int32_t i = 0; i < Len(dataSets); ++i) {
        if (TData* set = (*dataSets)[i]) JoinData(set, this);
    }
    return 1;
}

TData* TData::Append(TData* other) {
    JoinData(other, this);
    return this;
}

TData* TData::AppendTo(TData* target) {
    JoinData(this, target);
    return this;
}

TData* TData::GetDataDifference(TData* a, TData* b) {
    auto* result = new TData();
    TMap* mapA = a ? a->data : nullptr;
    TMap* mapB = b ? b->data : nullptr;
    if (!mapB) return result;
    // First pass: keys of b that a lacks, or holds with a null value, because ValueForKey gives
    // null in both cases.
    for (auto& [key, valueB] : *mapB) {
        if (!mapA || !mapA->ValueForKey(key)) result->Add(key, valueB);
    }
    if (!mapA) return result;
    // Keys present only in a are never reported; the result only holds values taken from b.
    for (auto& [key, valueA] : *mapA) {
        Object* valueB = mapB->ValueForKey(key);
        if (!valueB || valueB == valueA) continue;
        if (TextOf(valueA) == TextOf(valueB)) continue;
        if (auto* nestedB = Cast<TData>(valueB)) result->Add(key, GetDataDifference(Cast<TData>(valueA), nestedB));
        else result->Add(key, valueB);
    }
    return result;
}

TData* TData::GetDifferenceTo(TData* other) { return GetDataDifference(other, this); }

TData* TData::Add(TDataKey key, Object* value) {
    data->Insert(NormaliseKey(key.object), value);
    return this;
}

TData* TData::AddString(TDataKey key, const String& text) { return Add(key, text.AsObject()); }

TData* TData::AddNumber(TDataKey key, double number) { return Add(key, new TDoubleData(number)); }

// "Yes" lowers to "yes" and stores "TRUE"; any other text, such as "on", stores "FALSE".
TData* TData::AddBoolString(TDataKey key, const String& text) {
    const String lower = text.ToLower();
    return AddBool(key, (lower == "1" || lower == "true" || lower == "yes") ? 1 : 0);
}

// Booleans are stored as texts, which GetBool reads back through its "true" comparison.
TData* TData::AddBool(TDataKey key, int32_t flag) { return AddString(key, flag ? "TRUE" : "FALSE"); }

// The key is normalised once and used for both the lookup and the removal; a key stored with a
// null value also returns null.
Object* TData::Remove(TDataKey key) {
    TLowerString* lower = NormaliseKey(key.object);
    Object* old = data->ValueForKey(lower);
    data->Remove(lower);
    return old;
}

int32_t TData::Has(TDataKey key) { return data->Contains(NormaliseKey(key.object)) ? 1 : 0; }

// "Player::Name" first fetches the block under "Player", then asks it for "Name"; deeper paths
// recurse the same way. Because split must be above 0, a leading "::" is no path, and when the
// prefix holds no block the whole key, "::" included, is looked up as a plain key.
Object* TData::Get(TDataKey key, Object* defaultValue) {
    TLowerString* lower = NormaliseKey(key.object);
    const String& text = lower->orig;
    if (text.IsEmpty()) return defaultValue;
    const int32_t split = lower->Find("::", 0);
    if (split > 0) {
        if (auto* nested = Cast<TData>(Get(text.Left(split)))) {
            return nested->Get(text.Slice(split + 2, text.Length()), defaultValue);
        }
    }
    Object* value = data->ValueForKey(lower);
    return value ? value : defaultValue;
}

// The default is used only when nothing is found; a stored non-text value gives its own ToString,
// a nested block its dump.
String TData::GetString(TDataKey key, const String& defaultValue) {
    Object* value = Get(key);
    return value ? value->ToString() : defaultValue;
}

int32_t TData::GetBool(TDataKey key, int32_t defaultValue) {
    Object* value = Get(key);
    if (!value) return defaultValue;
    const String text = TextOf(value).ToLower();
    // "2" gives 1 and "0" gives 0; a stored value that is not a text reads as the empty text and
    // gives 0.
    return (text == "true" || text == "yes" || text.ToInt() > 0) ? 1 : 0;
}

double TData::GetDouble(TDataKey key, double defaultValue) {
    Object* value = Get(key);
    if (!value) return defaultValue;
    if (auto* number = Cast<TDoubleData>(value)) return number->value;
    return TextOf(value).ToDouble();
}

int64_t TData::GetLong(TDataKey key, int64_t defaultValue) {
    Object* value = Get(key);
    if (!value) return defaultValue;
    if (auto* number = Cast<TDoubleData>(value)) return DoubleToLong(number->value);
    return TextOf(value).ToLong();
}

float TData::GetFloat(TDataKey key, float defaultValue) {
    Object* value = Get(key);
    if (!value) return defaultValue;
    if (auto* number = Cast<TDoubleData>(value)) return float(number->value);
    return TextOf(value).ToFloat();
}

int32_t TData::GetInt(TDataKey key, int32_t defaultValue) {
    Object* value = Get(key);
    if (!value) return defaultValue;
    if (auto* number = Cast<TDoubleData>(value)) return DoubleToInt(number->value);
    return TextOf(value).ToInt();
}

// The default also passes through the Cast, so a default that is not a TData comes back as null.
TData* TData::GetData(TDataKey key, TData* defaultValue) { return Cast<TData>(Get(key, defaultValue)); }

String TData::ToString() { return ToStringFormat(0); }

void TData::DumpEntry(TStringBuffer* out, const String& indent, const String& key, const String& valuePart) {
    out->Append(indent)->Append("|- ")->Append(key)->Append(valuePart)->Append("\n");
}

// Each depth level adds "|  " to the indent, so depth 2 indents with "|  |  ".
String TData::ToStringFormat(int32_t depth) {
    auto* indentBuffer = new TStringBuffer();
    for (int32_t i = 0; i < depth; ++i) indentBuffer->Append("|  ");
    const String indent = indentBuffer->ToString();

    auto* out = new TStringBuffer();
    out->Append("TData\n");
    for (auto& [keyObject, value] : *data) {
        // A map read from a damaged file can hold an entry without a key: it shows as the empty key.
        const String key = keyObject ? keyObject->ToString() : String();
        auto* array = Cast<TArrayBase>(value);
        if (auto* nested = Cast<TData>(value)) {
            DumpEntry(out, indent, key, " = " + nested->ToStringFormat(depth + 1));
        } else if (auto* blocks = Cast<TArray<TData*>>(value)) {
            for (TData* block : *blocks) {
                if (block) DumpEntry(out, indent, key, " = " + block->ToStringFormat(depth + 1));
            }
        } else if (array && array->ElementType() && array->ElementType()->IsClass()) {
            for (int32_t i = 0; i < array->Length(); ++i) {
                if (Object* element = array->GetAsObject(i)) DumpEntry(out, indent, key, " = " + element->ToString());
            }
        } else {
            DumpEntry(out, indent, key, value ? " = " + value->ToString() : String(" = NULL"));
        }
    }
    // The closing line uses the same indent, so it lines up with this block's entries.
    out->Append(indent)->Append("'-------\n");
    return out->ToString();
}

void TData::Describe(TTypeBuilder<TData>& t) { t.Field("data", &TData::data); }

// The done flag makes repeated calls register nothing more.
void DataStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TDoubleData, Object>("TDoubleData");
        RegisterType<TData, Object>("TData");
    });
}
