// Platform time: a signed 32-bit millisecond counter that wraps (replaceable in tests), sleeping,
// and local date and time formatted by strftime patterns. Depends on nothing.
#pragma once
#include <cstdint>
#include <string>

// Milliseconds since an arbitrary start, as a wrapping signed 32-bit value.
int32_t MilliSecs();
// Replaces the counter (tests); null restores the real clock.
void SetMilliSecsSource(int32_t (*source)());
void Delay(int32_t milliseconds);
// The local time (or the given Unix time) formatted by a strftime pattern, thread-safe.
std::string FormatLocalTime(const char* pattern);
std::string FormatLocalTime(const char* pattern, int64_t unixSeconds);
// Seconds since the Unix epoch.
int64_t UnixTimeNow();
