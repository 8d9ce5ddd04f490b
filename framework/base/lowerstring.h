// Case-insensitive text keys: a TLowerString keeps its text as given and a working copy that is
// lower-cased lazily, from the front and once per code unit, only as far as comparisons need.
// It is the key type of TData and of name look-ups. Depends on the run-time layer's String
// (CharToLower, the simple Unicode 5.1 lower-case mapping) and the type registry.
#pragma once
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

// The working record of a TLowerString; never saved, rebuilt from the text.
class TLowerStringData final : public Object {
public:
    TLowerStringData() = default;
    explicit TLowerStringData(const String& text);

    // The lower-cased code unit at i (0 <= i < length), mapping every position up to i first.
    char16_t LowerAt(int32_t i);
    static void Describe(TTypeBuilder<TLowerStringData>& t);

    GcVector<char16_t> chars;   // the text's code units, lower-cased in place from the front
    int32_t length = 0;
    int32_t lowered = 0;        // leading code units already lower-cased; only grows
    bool hasFields = false;     // set once the split fields below were built
    GcVector<int32_t> fields;   // (start, length) pairs of the lower-cased text's split fields
};

class TLowerString : public Object {
public:
    TLowerString();
    explicit TLowerString(const String& text);

    // A new key holding the text; nothing is lower-cased yet.
    static TLowerString* Create(const String& text);

    // 1 when the text has this key's length and maps code unit by code unit to the same lower case.
    virtual int32_t EqualsLower(const String& text);
    // 1 when a field of otherText split at otherSeparator equals, ignoring case, a field of this
    // key split at separator (the key's fields are built on the first call and kept).
    virtual int32_t HasSplitFieldInSplitText(const String& separator, const String& otherText,
                                             const String& otherSeparator);
    // Index of the first exact occurrence of text at or after start (negative counts as 0), or -1.
    virtual int32_t Find(const String& text, int32_t start);
    // 1 when the key begins with the text, ignoring case; 1 for the empty text.
    virtual int32_t StartsWithLower(const String& text);
    // The savegame text: the text as given.
    virtual String SerializeTLowerStringToString();
    // Replaces the text and starts a fresh working copy (savegame reading).
    virtual void DeSerializeTLowerStringFromString(const String& text);

    // 0 for the same object; against a key or a non-empty text the difference of the first
    // differing lower-cased code units (this minus other), else of the lengths; 0 for anything else.
    int Compare(Object* other) override;
    // The text as given.
    String ToString() override;

    // Count of leading code units of the working copy lower-cased so far.
    int32_t LoweredLength() const { return data->lowered; }

    static void Describe(TTypeBuilder<TLowerString>& t);

    String orig;
    TLowerStringData* data;

private:
    int CompareToText(const String& text);
    int CompareToKey(TLowerString* other);
};

// Registers the key classes with the type registry; runs once.
void LowerStringStartup();
