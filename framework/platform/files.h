// Files and directories: type, size, modification time, creating and deleting, listing, and path
// splitting. A back slash counts as a forward slash everywhere; names are UTF-8 on disk.
// Depends on string.h and array.h.
#pragma once
#include "framework/platform/array.h"
#include "framework/platform/string.h"

enum : int32_t { FILETYPE_NONE = 0, FILETYPE_FILE = 1, FILETYPE_DIR = 2 };

// FILETYPE_NONE, FILETYPE_FILE or FILETYPE_DIR (of the link target for symbolic links).
int32_t FileType(const String& path);
// Whether the path itself is a symbolic link.
bool IsSymbolicLink(const String& path);
// The absolute path with every symbolic link, "." and ".." resolved; empty when the path does not exist.
String RealPath(const String& path);
// Size in bytes, -1 when the file does not exist.
int64_t FileSize(const String& path);
// Modification time in seconds since the Unix epoch, 0 when the file does not exist.
int64_t FileTime(const String& path);
// Creates (or empties) a file; false on failure.
bool CreateFile(const String& path);
bool DeleteFile(const String& path);
// Renames, replacing an existing target atomically; false on failure.
bool RenameFile(const String& from, const String& to);
// Creates a directory, with all missing parents when recurse is set; true when it exists afterwards.
bool CreateDir(const String& path, bool recurse = false);
// Deletes an empty directory, or everything below it when recurse is set.
bool DeleteDir(const String& path, bool recurse = false);
// The entry names of a directory (without "." and ".."), sorted by code unit; null when unreadable.
TArray<String>* ReadDir(const String& path);
String CurrentDir();
bool ChangeDir(const String& path);

// Path parts: ExtractDir("a/b/c.txt") "a/b", StripDir "c.txt", ExtractExt "txt", StripExt "a/b/c",
// StripAll "c". Back slashes are read as forward slashes.
String NormalizePath(const String& path);
String ExtractDir(const String& path);
String StripDir(const String& path);
String ExtractExt(const String& path);
String StripExt(const String& path);
String StripAll(const String& path);
// The path for the operating system (UTF-8, forward slashes).
std::string NativePath(const String& path);
