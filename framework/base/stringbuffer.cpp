/*
 * Implements a growable UTF-16 buffer on a pointer-free collected block whose capacity at least
 * doubles on each growth. Searches, edits and UTF-8 appending work in place on the code units.
 * Split records (start, end) offset pairs rather than copies, and a TSplitBuffer reads its fields
 * from the buffer's current content on each call, checking the offsets against the current length.
 * StringBufferStartup registers the three classes once.
 */
#include "framework/base/stringbuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "framework/platform/exceptions.h"
#include "framework/platform/startup.h"

namespace {
bool SameUnits(const char16_t* a, const char16_t* b, int32_t count) {
    // A zero or negative count compares equal, so an empty text matches at any position.
    return count <= 0 || std::memcmp(a, b, sizeof(char16_t) * size_t(count)) == 0;
}
}  // namespace

TStringBuffer::TStringBuffer() : TStringBuffer(initialCapacity) {}

TStringBuffer::TStringBuffer(int32_t capacity) { Reserve(std::max(capacity, 0)); }

TStringBuffer* TStringBuffer::Create(const String& text) {
    auto* out = new TStringBuffer(std::max(initialCapacity, text.Length()));
    out->Append(text);
    return out;
}

void TStringBuffer::Reserve(int64_t n) {
    // A buffer that has no block yet always allocates, even for n = 0.
    if (n <= _buffer.capacity && _buffer.chars) return;
    const int64_t limit = std::numeric_limits<int32_t>::max();
    if (n > limit) Throw("TStringBuffer: text too long");
    // Growth at least doubles and is capped at the int32 maximum. Capacity 16 needing 20 becomes
    // 32, while needing 40 gives 40.
    int64_t capacity = std::min(std::max(int64_t(_buffer.capacity) * 2, n), limit);
    // At least one unit is allocated, so chars is non-null after the first Reserve.
    auto* chars = static_cast<char16_t*>(GC_MALLOC_ATOMIC(sizeof(char16_t) * size_t(std::max<int64_t>(capacity, 1))));
    if (!chars) Throw("TStringBuffer: out of memory");
    if (_buffer.length > 0) std::memcpy(chars, _buffer.chars, sizeof(char16_t) * size_t(_buffer.length));
    _buffer.chars = chars;
    _buffer.capacity = int32_t(capacity);
}

void TStringBuffer::AppendUnits(const char16_t* units, int32_t count) {
    if (count <= 0) return;
    // The sum is taken in 64 bits so a length past the int32 maximum reaches Reserve's throw
    // instead of wrapping.
    Reserve(int64_t(_buffer.length) + count);
    std::memcpy(_buffer.chars + _buffer.length, units, sizeof(char16_t) * size_t(count));
    _buffer.length += count;
}

void TStringBuffer::AppendUnit(char16_t unit) { AppendUnits(&unit, 1); }

int32_t TStringBuffer::Length() { return _buffer.length; }

int32_t TStringBuffer::Capacity() { return _buffer.capacity; }

TStringBuffer* TStringBuffer::SetLength(int32_t n) {
    n = std::max(n, 0);
    Reserve(n);
    if (n < _buffer.length) _buffer.length = n;
    return this;
}

TStringBuffer* TStringBuffer::Append(const String& text) {
    AppendUnits(text.Data(), text.Length());
    return this;
}

TStringBuffer* TStringBuffer::AppendObject(Object* obj) {
    if (auto* other = Cast<TStringBuffer>(obj)) {
        AppendUnits(other->_buffer.chars, other->_buffer.length);
    } else if (obj) {
        Append(obj->ToString());
    }
    return this;
}

TStringBuffer* TStringBuffer::AppendCString(const char* bytes) {
    if (!bytes) return this;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes); *p; ++p) AppendUnit(char16_t(*p));
    return this;
}

TStringBuffer* TStringBuffer::AppendUTF8String(const char* bytes) {
    if (!bytes) return this;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    while (unsigned lead = *p++) {
        if (lead < 0x80) {
            AppendUnit(char16_t(lead));
            continue;
        }
        // Lead bytes below E0 start two-byte sequences, below F0 three-byte ones, the rest four-byte
        // ones; continuation bytes are taken as they come.
        const int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The lead byte's payload bits are kept and each continuation byte adds six more. E2 82 AC
        // gives 2, then 0x82, then 0x20AC.
        uint32_t value = lead & (lead < 0xE0 ? 0x1Fu : lead < 0xF0 ? 0x0Fu : 0x07u);
        for (int i = 0; i < following; ++i) {
            if (*p == 0) {
                AppendUnit(0);  // the sequence was cut short by the end of the bytes
                return this;
            }
            value = (value << 6) | (*p++ & 0x3Fu);
        }
        if (value > 0xFFFF) Throw("Unicode character out of UCS-2 range");
        AppendUnit(char16_t(value));
    }
    return this;
}

int32_t TStringBuffer::Find(const String& text, int32_t start) {
    const int32_t n = text.Length();
    // A 64-bit index keeps i + n from overflowing. An empty text is found at max(start, 0) when
    // that is within the length.
    for (int64_t i = std::max(start, 0); i + n <= _buffer.length; ++i) {
        if (SameUnits(_buffer.chars + i, text.Data(), n)) return int32_t(i);
    }
    return -1;
}

int32_t TStringBuffer::FindLast(const String& text, int32_t start) {
    const int32_t n = text.Length();
    // For length 10, text length 3 and start 4, the search begins at min(6, 7) = 6.
    int64_t from = std::min(int64_t(_buffer.length) - std::max(start, 0), int64_t(_buffer.length) - n);
    for (int64_t i = from; i >= 0; --i) {
        if (SameUnits(_buffer.chars + i, text.Data(), n)) return int32_t(i);
    }
    return -1;
}

TStringBuffer* TStringBuffer::Trim() {
    int32_t first = 0, last = _buffer.length;
    while (first < last && _buffer.chars[first] <= u' ') ++first;
    while (last > first && _buffer.chars[last - 1] <= u' ') --last;
    // When everything is trimmed, last equals first and nothing moves; the length simply becomes
    // 0.
    if (first > 0 && last > first) std::memmove(_buffer.chars, _buffer.chars + first, sizeof(char16_t) * size_t(last - first));
    _buffer.length = last - first;
    return this;
}

TStringBuffer* TStringBuffer::Replace(const String& find, const String& with) {
    const int32_t n = find.Length();
    if (n == 0) return this;
    // The result is built apart from the buffer, so matching always reads the original units.
    // Replacing "aa" with "b" in "aaa" gives "ba".
    std::u16string out;
    bool changed = false;
    for (int32_t i = 0; i < _buffer.length;) {
        if (i + n <= _buffer.length && SameUnits(_buffer.chars + i, find.Data(), n)) {
            out.append(with.Data(), size_t(with.Length()));
            i += n;
            changed = true;
        } else {
            out.push_back(_buffer.chars[i++]);
        }
    }
    if (!changed) return this;
    // Resetting the length lets the rewrite reuse the existing block, growing it only when the
    // result is longer.
    _buffer.length = 0;
    AppendUnits(out.data(), int32_t(out.size()));
    return this;
}

int32_t TStringBuffer::StartsWith(const String& text) {
    return text.Length() <= _buffer.length && SameUnits(_buffer.chars, text.Data(), text.Length()) ? 1 : 0;
}

int32_t TStringBuffer::EndsWith(const String& text) {
    const int32_t n = text.Length();
    return n <= _buffer.length && SameUnits(_buffer.chars + (_buffer.length - n), text.Data(), n) ? 1 : 0;
}

char16_t TStringBuffer::CharAt(int32_t index) {
    return (index >= 0 && index < _buffer.length) ? _buffer.chars[index] : char16_t(0);
}

int32_t TStringBuffer::Contains(const String& text) { return Find(text, 0) >= 0 ? 1 : 0; }

TStringBuffer* TStringBuffer::Join(TArray<String>* texts) {
    auto* out = new TStringBuffer();
    for (int32_t i = 0; i < Len(texts); ++i) {
        // The separator goes only between texts: a buffer holding "," joining a, b and c gives
        // "a,b,c".
        if (i > 0) out->AppendUnits(_buffer.chars, _buffer.length);
        out->Append((*texts)[i]);
    }
    return out;
}

TStringBuffer* TStringBuffer::ToLower() {
    for (int32_t i = 0; i < _buffer.length; ++i) _buffer.chars[i] = CharToLower(_buffer.chars[i]);
    return this;
}

TStringBuffer* TStringBuffer::ToUpper() {
    for (int32_t i = 0; i < _buffer.length; ++i) _buffer.chars[i] = CharToUpper(_buffer.chars[i]);
    return this;
}

TStringBuffer* TStringBuffer::Remove(int32_t start, int32_t end) {
    if (start < 0 || end < start || start > _buffer.length) return this;
    end = std::min(end, _buffer.length);
    // Moves the tail from end down to start. Remove(1, 3) on "abcdef" gives "adef".
    std::memmove(_buffer.chars + start, _buffer.chars + end, sizeof(char16_t) * size_t(_buffer.length - end));
    _buffer.length -= end - start;
    return this;
}

TStringBuffer* TStringBuffer::RemoveCharAt(int32_t index) {
    if (index >= 0 && index < _buffer.length) Remove(index, index + 1);
    return this;
}

TStringBuffer* TStringBuffer::Insert(int32_t index, const String& text) {
    const int32_t n = text.Length();
    if (index < 0 || index > _buffer.length || n == 0) return this;
    Reserve(int64_t(_buffer.length) + n);
    // The tail is moved up first so that the inserted units do not overwrite it.
    std::memmove(_buffer.chars + index + n, _buffer.chars + index, sizeof(char16_t) * size_t(_buffer.length - index));
    std::memcpy(_buffer.chars + index, text.Data(), sizeof(char16_t) * size_t(n));
    _buffer.length += n;
    return this;
}

TStringBuffer* TStringBuffer::Reverse() {
    std::reverse(_buffer.chars, _buffer.chars + _buffer.length);
    return this;
}

TStringBuffer* TStringBuffer::SetCharAt(int32_t index, char16_t code) {
    if (index >= 0 && index < _buffer.length) _buffer.chars[index] = code;
    return this;
}

String TStringBuffer::Substring(int32_t start, int32_t end) {
    // Because 0 means the length, Substring(0, 0) is the whole content, not an empty text.
    if (end == 0) end = _buffer.length;
    if (start < 0 || end < start || end > _buffer.length) return String();
    return String(_buffer.chars + start, end - start);
}

TSplitBuffer* TStringBuffer::Split(const String& separator) {
    auto* split = new TSplitBuffer();
    split->buffer = this;
    const int32_t n = separator.Length();
    int32_t start = 0;
    if (n > 0) {
        // Each match closes a field, and the next field starts after the separator. Splitting
        // "a,,b" at "," gives (0, 1), (2, 2) and (3, 4), that is "a", "" and "b". An empty
        // separator leaves one field holding everything.
        for (int32_t i = 0; i + n <= _buffer.length;) {
            if (SameUnits(_buffer.chars + i, separator.Data(), n)) {
                split->splitPtr.push_back(start);
                split->splitPtr.push_back(i);
                i += n;
                start = i;
            } else {
                ++i;
            }
        }
    }
    split->splitPtr.push_back(start);
    split->splitPtr.push_back(_buffer.length);
    return split;
}

String TStringBuffer::ToString() { return String(_buffer.chars, _buffer.length); }

void TStringBuffer::Describe(TTypeBuilder<TStringBuffer>& t) { t.Internal("buffer", &TStringBuffer::_buffer); }

int32_t TSplitBuffer::Length() { return int32_t(splitPtr.size() / 2); }

String TSplitBuffer::Text(int32_t index) {
    if (!buffer || index < 0 || index >= Length()) return String();
    const int32_t start = splitPtr[size_t(index) * 2], end = splitPtr[size_t(index) * 2 + 1];
    // The buffer may have been edited since the split, so offsets past its current length give ""
    // instead of reading beyond the content.
    if (start > end || end > buffer->Length()) return String();
    return String(buffer->_buffer.chars + start, end - start);
}

TArray<String>* TSplitBuffer::ToArray() {
    auto* out = TArray<String>::Create(Length());
    for (int32_t i = 0; i < Length(); ++i) (*out)[i] = Text(i);
    return out;
}

TSplitBufferEnum* TSplitBuffer::ObjectEnumerator() {
    auto* e = new TSplitBufferEnum();
    // The field count is taken once, when the enumerator is created.
    e->length = Length();
    e->buffer = this;
    return e;
}

void TSplitBuffer::Describe(TTypeBuilder<TSplitBuffer>& t) {
    t.Field("buffer", &TSplitBuffer::buffer).Internal("splitPtr", &TSplitBuffer::splitPtr);
}

int32_t TSplitBufferEnum::HasNext() { return index < length ? 1 : 0; }

Object* TSplitBufferEnum::NextObject() {
    // Past the last field, Text gives "", so NextObject still returns a text object and advances.
    String text = buffer ? buffer->Text(index) : String();
    ++index;
    return text.AsObject();
}

void TSplitBufferEnum::Describe(TTypeBuilder<TSplitBufferEnum>& t) {
    t.Field("index", &TSplitBufferEnum::index)
        .Field("length", &TSplitBufferEnum::length)
        .Field("buffer", &TSplitBufferEnum::buffer);
}

void StringBufferStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TStringBuffer, Object>("TStringBuffer");
        RegisterType<TSplitBuffer, Object>("TSplitBuffer");
        RegisterType<TSplitBufferEnum, Object>("TSplitBufferEnum");
    });
}
