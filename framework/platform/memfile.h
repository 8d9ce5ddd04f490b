// Files compiled into the program. The file layer looks a name up here before the file system,
// so the build date reads like the file "source/version.txt". Depends on nothing.
#pragma once
#include <cstddef>
#include <string>

// Makes bytes (which must outlive the program) readable under name.
void RegisterMemoryFile(const std::string& name, const unsigned char* bytes, size_t size);
// The bytes registered under name (a back slash counts as a forward slash), or false.
bool FindMemoryFile(const std::string& name, const unsigned char** bytes, size_t* size);
