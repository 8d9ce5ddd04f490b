// A pacing clock for tests of paced flips: it replaces the clock the flip waits on for as long as
// it lives, so that what a test asserts does not depend on how busy the machine is.
#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/platform/graphics.h"

// The clock that paced flips wait on, moved by the test: time passes only where the test spends it
// and where a flip sleeps, which lands on the time asked for (the first sleep overshoots by as much
// as the test says). Restores the real clock when it goes.
class FakePacingClock {
public:
    FakePacingClock() { SetPacingClock(Now, SleepUntil); }
    ~FakePacingClock() { SetPacingClock(nullptr, nullptr); }
    void Start(int64_t firstOversleep) {
        start = now = 1000000000000;
        oversleep = firstOversleep;
    }
    void Spend(int64_t nanoseconds) { now += nanoseconds; }
    int64_t Elapsed() const { return now - start; }

private:
    static inline int64_t now = 0, start = 0, oversleep = 0;
    static int64_t Now() { return now; }
    static void SleepUntil(int64_t due) {
        now = std::max(now, due) + oversleep;
        oversleep = 0;
    }
};
