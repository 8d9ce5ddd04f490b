// Streams over files (and the files compiled into the program): reading, writing or both.
// Text goes through streams as UTF-8; ReadLine drops carriage returns and WriteLine ends lines with
// a carriage return and a line feed. LoadText reads a whole file, decoding UTF-8 or UTF-16 after a
// byte-order mark and mapping each byte to one character otherwise. A stream holds an operating
// system handle: Close it when done. Depends on string.h and memfile.h.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "framework/platform/object.h"
#include "framework/platform/string.h"

class TStream final : public Object {
public:
    // Null when the file cannot be opened. Names registered as in-memory files open those, read-only.
    static TStream* OpenRead(const String& path);
    // Creates or truncates the file.
    static TStream* OpenWrite(const String& path);
    // Reading and writing an existing file (created when missing).
    static TStream* OpenReadWrite(const String& path);

    bool Eof();
    int64_t Position();
    bool Seek(int64_t position);
    int64_t Size();
    // The next line without its line feed and carriage returns; "" at the end.
    String ReadLine();
    // Everything from the position to the end, as raw bytes.
    std::string ReadAllBytes();
    // The same appended to a byte string of any allocator.
    template <class Bytes>
    void AppendAllBytes(Bytes& out) {
        int64_t left = Size() - Position();
        if (left > 0) out.reserve(out.size() + size_t(left));
        char buffer[65536];
        for (size_t n; (n = ReadBytes(buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    }
    size_t ReadBytes(void* buffer, size_t count);
    // False when not everything could be written.
    bool WriteBytes(const void* buffer, size_t count);
    bool WriteString(const String& text);
    bool WriteLine(const String& text);
    bool Flush();
    // Flushes and waits until the data is on the disk.
    bool Sync();
    // Releases the handle; false when buffered data could not be written. Safe to call twice.
    bool Close();
    bool IsOpen() const { return _file != nullptr; }

private:
    static TStream* Open(const String& path, const char* mode);
    FILE* _file = nullptr;
};

// The raw bytes of a file (in-memory files first); false when it cannot be read.
bool LoadBytes(const String& path, std::string& bytes);
// A whole text file decoded as described above; "" when it cannot be read.
String LoadText(const String& path);
// Decodes bytes by their byte-order mark (UTF-8, UTF-16 LE/BE), else one character per byte.
String DecodeText(const std::string& bytes);
// Writes the text as UTF-8 to a temporary file beside the target and renames it over the target,
// so the old file survives any failure; false on failure.
bool SaveTextAtomically(const String& path, const String& text);
// The same for bytes.
bool SaveBytesAtomically(const String& path, std::string_view bytes);

// A file written in pieces under a temporary name beside its target (target + ".tmp" + the process
// id) and renamed over the target by Commit once it is complete and on the disk, so that a failed
// or abandoned write keeps the previous file. The temporary file is deleted on every failure and
// when the writer goes out of scope uncommitted.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const String& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything could not be written (or the file not be created); later writes do nothing.
    bool Write(const void* bytes, size_t count);
    // Flushes, waits for the disk, closes and renames; false when any step or an earlier write failed.
    bool Commit();

private:
    std::string _path;
    std::string _temp;
    FILE* _file = nullptr;
    bool _failed = false;
};
