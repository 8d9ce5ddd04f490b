/*
 * Wraps a C FILE in TStream for reading and writing, and builds whole-file helpers on top. Reads
 * first look among in-memory files, which are opened through fmemopen. Loaded text is decoded by
 * its byte-order mark: UTF-8, UTF-16 of either byte order, or else the bytes go to
 * String::FromBytes. AtomicFileWriter writes a temporary file beside the target, named with the
 * process id, and only a successful Commit renames it over the target after a flush and fsync; a
 * writer destroyed without commit removes its temporary file.
 */
#include "framework/platform/stream.h"

#include <unistd.h>

#include "framework/platform/files.h"
#include "framework/platform/memfile.h"

TStream* TStream::Open(const String& path, const char* mode) {
    FILE* f = std::fopen(NativePath(path).c_str(), mode);
    if (!f) return nullptr;
    auto* s = new TStream();
    s->_file = f;
    return s;
}

TStream* TStream::OpenRead(const String& path) {
    const unsigned char* bytes;
    size_t size;
    if (FindMemoryFile(NativePath(path), &bytes, &size)) {
        // An empty memory file cannot be opened with a size of 0, so an empty one-byte read-write
        // stream is used instead; "w+" starts it at length 0, so the first read meets end of file.
        FILE* f = size ? fmemopen(const_cast<unsigned char*>(bytes), size, "rb") : fmemopen(nullptr, 1, "w+b");
        if (!f) return nullptr;
        auto* s = new TStream();
        s->_file = f;
        return s;
    }
    // Only regular files are opened for reading.
    if (FileType(path) != FILETYPE_FILE) return nullptr;
    return Open(path, "rb");
}

TStream* TStream::OpenWrite(const String& path) { return Open(path, "wb"); }

TStream* TStream::OpenReadWrite(const String& path) {
    // A missing file is created first, because "r+b" does not create one.
    if (FileType(path) == FILETYPE_NONE && !CreateFile(path)) return nullptr;
    return Open(path, "r+b");
}

bool TStream::Eof() {
    if (!_file) return true;
    // Peeks one byte and puts it back, so end of file is reported before any read fails.
    int c = std::fgetc(_file);
    if (c == EOF) return true;
    std::ungetc(c, _file);
    return false;
}

int64_t TStream::Position() { return _file ? int64_t(std::ftell(_file)) : 0; }

// Succeeds only with an open file and when fseek returns 0.
bool TStream::Seek(int64_t position) { return _file && std::fseek(_file, long(position), SEEK_SET) == 0; }

int64_t TStream::Size() {
    if (!_file) return 0;
    // The position is restored after measuring, so Size leaves the read or write position as it
    // was.
    long here = std::ftell(_file);
    std::fseek(_file, 0, SEEK_END);
    long end = std::ftell(_file);
    std::fseek(_file, here, SEEK_SET);
    return int64_t(end);
}

String TStream::ReadLine() {
    if (!_file) return String();
    std::string line;
    // The line ends at '\n', and '\r' is dropped anywhere in it, so "ab\r\n" gives "ab".
    for (int c; (c = std::fgetc(_file)) != EOF;) {
        if (c == '\n') break;
        if (c != '\r') line += char(c);
    }
    return String::FromUTF8(line.data(), line.size());
}

std::string TStream::ReadAllBytes() {
    std::string out;
    if (_file) AppendAllBytes(out);
    return out;
}

size_t TStream::ReadBytes(void* buffer, size_t count) { return _file ? std::fread(buffer, 1, count, _file) : 0; }

bool TStream::WriteBytes(const void* buffer, size_t count) {
    return _file && std::fwrite(buffer, 1, count, _file) == count;
}

bool TStream::WriteString(const String& text) {
    std::string bytes = text.ToUTF8();
    return WriteBytes(bytes.data(), bytes.size());
}

// Lines are written with "\r\n".
bool TStream::WriteLine(const String& text) { return WriteString(text) && WriteBytes("\r\n", 2); }

bool TStream::Flush() { return _file && std::fflush(_file) == 0; }

bool TStream::Sync() { return Flush() && fsync(fileno(_file)) == 0; }

bool TStream::Close() {
    if (!_file) return true;
    bool ok = std::fclose(_file) == 0;
    _file = nullptr;
    return ok;
}

bool LoadBytes(const String& path, std::string& bytes) {
    TStream* s = TStream::OpenRead(path);
    if (!s) return false;
    bytes = s->ReadAllBytes();
    s->Close();
    return true;
}

String DecodeText(const std::string& bytes) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return String::FromUTF8(bytes.data() + 3, bytes.size() - 3);
    // FF FE means little-endian, so FF FE 41 00 gives "A"; a trailing odd byte is ignored.
    if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
        bool little = b(0) == 0xFF;
        std::u16string out;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            out += char16_t(little ? (b(i) | (b(i + 1) << 8)) : ((b(i) << 8) | b(i + 1)));
        return String(out);
    }
    return String::FromBytes(bytes.data(), bytes.size());
}

String LoadText(const String& path) {
    std::string bytes;
    if (!LoadBytes(path, bytes)) return String();
    return DecodeText(bytes);
}

bool SaveTextAtomically(const String& path, const String& text) { return SaveBytesAtomically(path, text.ToUTF8()); }

bool SaveBytesAtomically(const String& path, std::string_view bytes) {
    AtomicFileWriter file(path);
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}

AtomicFileWriter::AtomicFileWriter(const String& path)
    : _path(NativePath(path)), _temp(NativePath(path + ".tmp" + String::FromInt(int32_t(getpid())))) {
    _file = std::fopen(_temp.c_str(), "wb");
    _failed = _file == nullptr;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!_file) return;
    std::fclose(_file);
    std::remove(_temp.c_str());
}

bool AtomicFileWriter::Write(const void* bytes, size_t count) {
    if (_failed) return false;
    // Once a write fails, every later write is refused and Commit fails.
    if (count > 0 && std::fwrite(bytes, 1, count, _file) != count) _failed = true;
    return !_failed;
}

bool AtomicFileWriter::Commit() {
    if (!_file) return false;
    bool ok = !_failed && std::fflush(_file) == 0 && fsync(fileno(_file)) == 0;
    // The file is closed whether or not the flush and fsync succeeded.
    ok = std::fclose(_file) == 0 && ok;
    _file = nullptr;
    // The rename runs only if everything before it succeeded; it puts the new file in place of the
    // target in one step.
    ok = ok && std::rename(_temp.c_str(), _path.c_str()) == 0;
    if (!ok) std::remove(_temp.c_str());
    _failed = true;  // nothing more goes into a committed (or failed) file
    return ok;
}
