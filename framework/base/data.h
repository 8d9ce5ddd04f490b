// Key/value data: TData is the general container of named values (event payloads, resource
// configurations, settings, savegame summaries) with keys that ignore case and typed getters
// that convert on demand; TDoubleData is the box numbers are stored in. Depends on TLowerString,
// TStringBuffer and the run-time layer's maps, arrays and type registry.
#pragma once
#include "framework/base/lowerstring.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"

class TStringBuffer;

// A boxed Double.
class TDoubleData : public Object {
public:
    TDoubleData() = default;
    explicit TDoubleData(double v) : value(v) {}

    // The value in the platform's double format ("%#.17lg").
    String ToString() override;
    // The savegame text: a 64-bit integer text when the value is whole, else the double text.
    virtual String SerializeTDoubleDataToString();
    // Sets the value from the text read as Double.
    virtual void DeSerializeTDoubleDataFromString(const String& text);

    static void Describe(TTypeBuilder<TDoubleData>& t);

    double value = 0;
};

// Any key a TData accepts: a TLowerString, a text, or another object (which stands for the empty text).
class TDataKey {
public:
    TDataKey(Object* key) : object(key) {}                       // NOLINT: keys convert implicitly
    TDataKey(std::nullptr_t) {}                                  // NOLINT
    TDataKey(const String& key) : object(key.AsObject()) {}      // NOLINT
    TDataKey(const char* key) : object(String(key).AsObject()) {}  // NOLINT
    Object* object = nullptr;
};

class TData : public Object {
public:
    TData();

    // When map is not null: empties this data, then stores every entry of map whose key is not null.
    virtual TData* Init(TMap* map);
    // Empties the data; returns 1.
    virtual int32_t Clear();
    // Indented dump of the entries in key order, nested blocks one level deeper.
    virtual String ToStringFormat(int32_t depth);
    // New data with the same keys; nested blocks are copied deeply, other values shared.
    virtual TData* Copy();
    // Stores every entry of source into target with Add; 0 when either is null, else 1.
    static int32_t JoinData(TData* source, TData* target);
    // Joins every non-null element into this data, in order; returns 1.
    virtual int32_t AppendDataSets(TArray<TData*>* dataSets);
    // Stores every entry of data into this one.
    virtual TData* Append(TData* data);
    // Stores every entry of this data into target (nothing for null).
    virtual TData* AppendTo(TData* target);
    // What b has that a lacks or holds as another text (nested blocks compared recursively);
    // a null argument counts as empty.
    static TData* GetDataDifference(TData* a, TData* b);
    // GetDataDifference(other, this).
    virtual TData* GetDifferenceTo(TData* other);

    // Stores the value under the key, replacing an earlier value.
    virtual TData* Add(TDataKey key, Object* value);
    virtual TData* AddString(TDataKey key, const String& text);
    // Stores a new TDoubleData holding the number.
    virtual TData* AddNumber(TDataKey key, double number);
    // Stores "TRUE" when the text, lower-cased, is "1", "true" or "yes", else "FALSE".
    virtual TData* AddBoolString(TDataKey key, const String& text);
    // Stores "TRUE" when flag is non-zero, else "FALSE".
    virtual TData* AddBool(TDataKey key, int32_t flag);
    // Removes the entry and returns its value (null when absent).
    virtual Object* Remove(TDataKey key);
    // 1 when the key is present (even with a null value).
    virtual int32_t Has(TDataKey key);
    // The stored value or defaultValue; "a::b" reads b inside the block stored under a.
    virtual Object* Get(TDataKey key, Object* defaultValue = nullptr);
    // The value's text.
    virtual String GetString(TDataKey key, const String& defaultValue = String());
    // 1 for a text that is "true" or "yes" in any case or reads as an integer above 0, else 0.
    virtual int32_t GetBool(TDataKey key, int32_t defaultValue = 0);
    // A box's value, else the text read as Double (0 for a value that is not a text).
    virtual double GetDouble(TDataKey key, double defaultValue = 0);
    // A box's value truncated toward zero, else the text read as Long (0 for a value that is not a text).
    virtual int64_t GetLong(TDataKey key, int64_t defaultValue = 0);
    // A box's value as Float, else the text read as Float (0 for a value that is not a text).
    virtual float GetFloat(TDataKey key, float defaultValue = 0);
    // A box's value truncated toward zero, else the text read as Int (0 for a value that is not a text).
    virtual int32_t GetInt(TDataKey key, int32_t defaultValue = 0);
    // Get's result when it is a TData, else null.
    virtual TData* GetData(TDataKey key, TData* defaultValue = nullptr);
    // ToStringFormat(0).
    String ToString() override;

    // The key as TLowerString: a key unchanged, a text wrapped, any other object the empty text.
    static TLowerString* NormaliseKey(Object* key);

    static void Describe(TTypeBuilder<TData>& t);

    TMap* data;

private:
    static void DumpEntry(TStringBuffer* out, const String& indent, const String& key, const String& valuePart);
};

// Registers TDoubleData and TData with the type registry; runs once, after the
// start-ups of the key and buffer modules.
void DataStartup();
