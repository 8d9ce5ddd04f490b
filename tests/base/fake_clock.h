// A hand-driven platform millisecond counter for tests: replaces MilliSecs and restarts Time's
// clock from it; the real counter and a fresh clock come back when it goes out of scope.
#pragma once
#include <atomic>
#include <cstdint>

#include "framework/base/time.h"
#include "framework/platform/clock.h"
#include "framework/platform/numbers.h"

class CounterSource {
public:
    explicit CounterSource(int32_t (*source)()) {
        SetMilliSecsSource(source);
        Time::StartClock();
    }
    ~CounterSource() {
        SetMilliSecsSource(nullptr);
        Time::StartClock();
    }
    CounterSource(const CounterSource&) = delete;
    CounterSource& operator=(const CounterSource&) = delete;
};

class FakeClock {
public:
    explicit FakeClock(int32_t start = 1000) : _source((counter = start, &Read)) {}
    // Moves the counter on, wrapping like the platform's.
    void Advance(int64_t ms) { counter = WrapInt(int64_t(counter) + ms); }
    void Set(int32_t value) { counter = value; }

private:
    static inline std::atomic<int32_t> counter{0};
    static int32_t Read() { return counter.load(); }
    CounterSource _source;
};
