#include "framework/platform/application.h"

#include <mutex>

namespace {
std::mutex g_titleLock;
String g_title;  // the collector scans static data, so the handle keeps its text alive
}  // namespace

void SetAppTitle(const String& title) {
    std::lock_guard<std::mutex> hold(g_titleLock);
    g_title = title;
}

String AppTitle() {
    std::lock_guard<std::mutex> hold(g_titleLock);
    return g_title;
}
