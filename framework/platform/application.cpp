/*
 * Holds the application title behind a mutex, keeps the command-line arguments as strings, and
 * moves the working directory to the program's folder.
 */
#include "framework/platform/application.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {
std::mutex g_titleLock;
String g_title;  // the collector scans static data, so the handle keeps its text alive
TArray<String>* g_arguments = nullptr;
}  // namespace

void SetAppTitle(const String& title) {
    std::lock_guard<std::mutex> hold(g_titleLock);
    g_title = title;
}

String AppTitle() {
    std::lock_guard<std::mutex> hold(g_titleLock);
    return g_title;
}

void SetAppArguments(int argc, char** argv) {
    g_arguments = TArray<String>::Create(0);
    // Each call replaces the stored array; every argument is read as UTF-8 of its C string length.
    for (int i = 0; i < argc; ++i) g_arguments->Add(String::FromUTF8(argv[i], std::char_traits<char>::length(argv[i])));
}

TArray<String>* AppArguments() {
    // A fresh array on every call, so callers may change it freely; it is empty before
    // SetAppArguments.
    auto* copy = TArray<String>::Create(0);
    if (g_arguments)
        for (const String& a : *g_arguments) copy->Add(a);
    return copy;
}

bool EnterAppFolder() {
    std::error_code error;
    // The program path comes from the /proc/self/exe link; a read error or a path without a folder
    // returns false before chdir.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) return false;
    return chdir(program.parent_path().c_str()) == 0;
}
