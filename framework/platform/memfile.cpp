/*
 * Keeps one process-wide table from names, with back slashes turned into forward slashes, to byte
 * ranges; a lookup hands out pointers into the registered bytes.
 */
#include "framework/platform/memfile.h"

#include <algorithm>
#include <map>

namespace {
struct Entry {
    const unsigned char* bytes;
    size_t size;
};
// A function-local static exists from its first use, even when another file registers during
// static initialisation.
std::map<std::string, Entry>& Files() {
    static std::map<std::string, Entry> files;
    return files;
}
std::string Normal(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
}  // namespace

void RegisterMemoryFile(const std::string& name, const unsigned char* bytes, size_t size) {
    // Registering a name again replaces the earlier entry.
    Files()[Normal(name)] = Entry{bytes, size};
}

bool FindMemoryFile(const std::string& name, const unsigned char** bytes, size_t* size) {
    auto it = Files().find(Normal(name));
    if (it == Files().end()) return false;
    *bytes = it->second.bytes;
    *size = it->second.size;
    return true;
}
