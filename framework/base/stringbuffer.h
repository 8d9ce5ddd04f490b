// A growable buffer of UTF-16 code units with in-place editing, for building longer texts, and
// the split view of a buffer's fields at a separator. Positions count code units from 0; edits
// return the buffer itself and ignore positions out of range. Depends on the run-time layer's
// String, arrays and type registry.
#pragma once
#include "framework/platform/array.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TSplitBuffer;
class TSplitBufferEnum;

class TStringBuffer : public Object {
public:
    // Capacity of a new buffer, in code units.
    inline static int32_t initialCapacity = 16;

    TStringBuffer();
    explicit TStringBuffer(int32_t capacity);

    // A buffer of capacity max(initialCapacity, text length) holding the text.
    static TStringBuffer* Create(const String& text);

    virtual int32_t Length();
    virtual int32_t Capacity();
    // Reserves room for n code units and cuts the content to n when it is longer (never lengthens it).
    virtual TStringBuffer* SetLength(int32_t n);
    virtual TStringBuffer* Append(const String& text);
    // Appends another buffer's content, or the object's text (nothing for null).
    virtual TStringBuffer* AppendObject(Object* obj);
    // Appends each byte of a zero-terminated byte string as one code unit.
    virtual TStringBuffer* AppendCString(const char* bytes);
    // Appends a zero-terminated UTF-8 byte string; a sequence cut short by the end gives one 0 and
    // ends it. Throws "Unicode character out of UCS-2 range" for a character above U+FFFF.
    virtual TStringBuffer* AppendUTF8String(const char* bytes);
    // First index of text at or after max(start, 0), -1 when absent.
    virtual int32_t Find(const String& text, int32_t start = 0);
    // Last index of text, searching backwards from min(length - max(start, 0), length - text length).
    virtual int32_t FindLast(const String& text, int32_t start = 0);
    // Removes leading and trailing code units up to 32.
    virtual TStringBuffer* Trim();
    // Replaces every occurrence of find from the left, without overlaps; an empty find changes nothing.
    virtual TStringBuffer* Replace(const String& find, const String& with);
    virtual int32_t StartsWith(const String& text);
    virtual int32_t EndsWith(const String& text);
    // The code unit at index, 0 outside the content.
    virtual char16_t CharAt(int32_t index);
    virtual int32_t Contains(const String& text);
    // A new buffer with the texts joined by this buffer's content.
    virtual TStringBuffer* Join(TArray<String>* texts);
    virtual TStringBuffer* ToLower();
    virtual TStringBuffer* ToUpper();
    // Removes [start, end), end limited to the length; nothing for a negative start, end below
    // start or start beyond the length.
    virtual TStringBuffer* Remove(int32_t start, int32_t end);
    virtual TStringBuffer* RemoveCharAt(int32_t index);
    // Inserts at 0 <= index <= length.
    virtual TStringBuffer* Insert(int32_t index, const String& text);
    virtual TStringBuffer* Reverse();
    virtual TStringBuffer* SetCharAt(int32_t index, char16_t code);
    // The code units [start, end); end 0 means the length; "" for a negative start, end below start
    // or end beyond the length.
    virtual String Substring(int32_t start, int32_t end = 0);
    // The fields between non-overlapping occurrences of the separator.
    virtual TSplitBuffer* Split(const String& separator);
    String ToString() override;

    static void Describe(TTypeBuilder<TStringBuffer>& t);

private:
    struct Storage {
        char16_t* chars = nullptr;  // pointer-free collected block of `capacity` code units
        int32_t length = 0;
        int32_t capacity = 0;
    };
    void Reserve(int64_t n);
    void AppendUnits(const char16_t* units, int32_t count);
    void AppendUnit(char16_t unit);

    Storage _buffer;
    friend class TSplitBuffer;
};

// The fields of a split buffer, as offsets into the buffer read at the time of each call.
class TSplitBuffer : public Object {
public:
    TSplitBuffer() = default;

    // Number of fields.
    virtual int32_t Length();
    // The field's text, "" for an index outside the fields or offsets that no longer fit the buffer.
    virtual String Text(int32_t index);
    virtual TArray<String>* ToArray();
    virtual TSplitBufferEnum* ObjectEnumerator();

    static void Describe(TTypeBuilder<TSplitBuffer>& t);

    TStringBuffer* buffer = nullptr;
    GcVector<int32_t> splitPtr;  // (start, end) offset pairs, one per field
};

// Walks the fields of a split buffer in order.
class TSplitBufferEnum : public Object {
public:
    virtual int32_t HasNext();
    // The next field's text as a text object.
    virtual Object* NextObject();

    static void Describe(TTypeBuilder<TSplitBufferEnum>& t);

    int32_t index = 0;
    int32_t length = 0;
    TSplitBuffer* buffer = nullptr;
};

// Registers the buffer classes with the type registry; runs once.
void StringBufferStartup();
