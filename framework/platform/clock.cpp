#include "framework/platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
std::atomic<int32_t (*)()> g_source{nullptr};

// Counted from the monotonic clock's own start (on Linux the boot), not from the process start:
// values taken at the same moment of two runs differ, so seeds drawn from the clock do too.
int32_t RealMilliSecs() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return int32_t(uint32_t(uint64_t(ms)));
}
}  // namespace

int32_t MilliSecs() {
    auto source = g_source.load();
    return source ? source() : RealMilliSecs();
}

void SetMilliSecsSource(int32_t (*source)()) { g_source.store(source); }

void Delay(int32_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string FormatLocalTime(const char* pattern, int64_t unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[256];
    size_t n = std::strftime(buffer, sizeof buffer, pattern, &local);
    return std::string(buffer, n);
}

std::string FormatLocalTime(const char* pattern) { return FormatLocalTime(pattern, UnixTimeNow()); }

int64_t UnixTimeNow() { return int64_t(std::time(nullptr)); }
