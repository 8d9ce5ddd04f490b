// Log lines captured for the tests, from any thread (the loading thread logs too): install
// `logcapture::Capture` as the logger's console writer, and count the lines that contain a text.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/platform/string.h"

namespace logcapture {

inline std::vector<std::string> lines;
inline std::mutex linesLock;

inline void Capture(const String& line) {
    std::lock_guard<std::mutex> guard(linesLock);
    lines.push_back(line.ToUTF8());
}

inline void Clear() {
    std::lock_guard<std::mutex> guard(linesLock);
    lines.clear();
}

// How many captured lines contain both texts.
inline int32_t Logged(const std::string& part, const std::string& message = std::string()) {
    std::lock_guard<std::mutex> guard(linesLock);
    int32_t count = 0;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos && line.find(message) != std::string::npos) ++count;
    return count;
}

}  // namespace logcapture
