/*
 * Implements the file facility over POSIX calls and the C library. Every path goes through
 * NormalizePath, which turns back slashes into forward slashes, and NativePath then hands its
 * UTF-8 bytes to stat, lstat, realpath, mkdir, rmdir and opendir. A missing or unreadable path
 * comes back as FILETYPE_NONE, -1, 0, an empty text, false or null rather than an exception.
 * CreateDir and DeleteDir recurse through themselves, and DeleteDir lists children with ReadDir.
 * The path-splitting functions work on the normalized text only and never touch the disk.
 */
#include "framework/platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

String NormalizePath(const String& path) { return path.Replace("\\", "/"); }

std::string NativePath(const String& path) { return NormalizePath(path).ToUTF8(); }

int32_t FileType(const String& path) {
    struct stat st;
    // stat follows symbolic links, so a link reports its target's type; anything that is neither a
    // directory nor a regular file (a device, pipe or socket) also counts as FILETYPE_NONE.
    if (path.IsEmpty() || stat(NativePath(path).c_str(), &st) != 0) return FILETYPE_NONE;
    if (S_ISDIR(st.st_mode)) return FILETYPE_DIR;
    if (S_ISREG(st.st_mode)) return FILETYPE_FILE;
    return FILETYPE_NONE;
}

bool IsSymbolicLink(const String& path) {
    struct stat st;
    // lstat does not follow the link, so this sees the link itself where FileType sees its target.
    return !path.IsEmpty() && lstat(NativePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

String RealPath(const String& path) {
    if (path.IsEmpty()) return String();
    // With a null buffer realpath allocates the result with malloc, so it is copied into a String
    // and then released with free.
    char* resolved = realpath(NativePath(path).c_str(), nullptr);
    if (!resolved) return String();
    String out(resolved);
    free(resolved);
    return out;
}

int64_t FileSize(const String& path) {
    struct stat st;
    if (path.IsEmpty() || stat(NativePath(path).c_str(), &st) != 0) return -1;
    return int64_t(st.st_size);
}

int64_t FileTime(const String& path) {
    struct stat st;
    if (path.IsEmpty() || stat(NativePath(path).c_str(), &st) != 0) return 0;
    return int64_t(st.st_mtime);
}

bool CreateFile(const String& path) {
    // Mode "wb" truncates an existing file to zero length, so this also empties a file.
    FILE* f = std::fopen(NativePath(path).c_str(), "wb");
    if (!f) return false;
    return std::fclose(f) == 0;
}

bool DeleteFile(const String& path) { return std::remove(NativePath(path).c_str()) == 0; }

bool RenameFile(const String& from, const String& to) {
    return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool CreateDir(const String& path, bool recurse) {
    // Trailing slashes are trimmed below, keeping a lone "/", so "a/b/" and "a/b" find the same
    // parent; an empty path fails.
    std::string p = NativePath(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return false;
    if (FileType(String(p)) == FILETYPE_DIR) return true;
    if (recurse) {
        size_t slash = p.find_last_of('/');
        // slash > 0 stops at the root of an absolute path: for "/a/b" the recursion creates "/a"
        // and stops there, since that slash sits at 0.
        if (slash != std::string::npos && slash > 0) {
            if (!CreateDir(String(p.substr(0, slash)), true)) return false;
        }
    }
    // EEXIST counts as success only when a directory now stands there, so a directory made
    // meanwhile by someone else is fine while a file of that name still fails.
    return mkdir(p.c_str(), 0777) == 0 || (errno == EEXIST && FileType(String(p)) == FILETYPE_DIR);
}

bool DeleteDir(const String& path, bool recurse) {
    if (FileType(path) != FILETYPE_DIR) return false;
    // A symbolic link that points at a directory is never descended into, so nothing behind the
    // link is deleted.
    if (recurse && !IsSymbolicLink(path)) {
        if (TArray<String>* entries = ReadDir(path)) {
            for (const String& name : *entries) {
                String child = NormalizePath(path) + "/" + name;
                // Child directories are emptied depth first; files and links to directories go
                // through DeleteFile. Child failures are not checked: anything left makes the
                // final rmdir fail.
                if (FileType(child) == FILETYPE_DIR && !IsSymbolicLink(child)) DeleteDir(child, true);
                else DeleteFile(child);
            }
        }
    }
    return rmdir(NativePath(path).c_str()) == 0;
}

TArray<String>* ReadDir(const String& path) {
    DIR* dir = opendir(NativePath(path).c_str());
    if (!dir) return nullptr;
    GcVector<String> names;  // scanned: it alone holds the texts until they are copied
    while (dirent* e = readdir(dir)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        names.push_back(String(n));
    }
    closedir(dir);
    // Sorted with String's own ordering before being copied into the returned array.
    std::sort(names.begin(), names.end());
    auto* out = new TArray<String>();
    for (const String& n : names) out->Add(n);
    return out;
}

String CurrentDir() {
    char buffer[4096];
    // A working directory longer than the 4096-byte buffer makes getcwd fail, which gives an empty
    // text.
    if (!getcwd(buffer, sizeof buffer)) return String();
    return String(buffer);
}

bool ChangeDir(const String& path) { return chdir(NativePath(path).c_str()) == 0; }

String ExtractDir(const String& path) {
    String p = NormalizePath(path);
    int32_t slash = p.FindLast("/");
    if (slash < 0) return String();
    // The root keeps its slash: "/x" gives "/", while "x", which has no slash, gives an empty
    // text.
    if (slash == 0) return "/";
    return p.Left(slash);
}

String StripDir(const String& path) {
    String p = NormalizePath(path);
    int32_t slash = p.FindLast("/");
    return slash < 0 ? p : p.Slice(slash + 1, p.Length());
}

String ExtractExt(const String& path) {
    String name = StripDir(path);
    int32_t dot = name.FindLast(".");
    // Only the last dot counts: "a.tar.gz" gives "gz", and a name ending in a dot gives an empty
    // text.
    return dot < 0 ? String() : name.Slice(dot + 1, name.Length());
}

String StripExt(const String& path) {
    String p = NormalizePath(path);
    int32_t dot = p.FindLast(".");
    int32_t slash = p.FindLast("/");
    // A dot before the last slash belongs to a directory name: "a.d/b" stays whole, while
    // "a.d/b.c" becomes "a.d/b".
    return (dot < 0 || dot < slash) ? p : p.Left(dot);
}

String StripAll(const String& path) { return StripExt(StripDir(path)); }
