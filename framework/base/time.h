// Real time for the whole program: a monotonic 64-bit millisecond clock over the platform's
// wrapping 32-bit counter, a settable "time gone" that savegames restore, stop watches and
// repeating interval timers with an action window. Depends on platform clock, random and reflection.
#pragma once
#include <cstdint>

#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

// Class functions only; the clock state is class-wide and shared by every thread.
class Time {
public:
    // Milliseconds of a clock that never wraps, provided it is read at least once per counter wrap.
    static int64_t MilliSecsLong();
    // Makes GetTimeGone continue from ms (a savegame restoring its clock).
    static void SetTimeGone(int64_t ms);
    // Milliseconds since the start point, which the first call (or SetTimeGone) sets: the first call gives 0.
    static int64_t GetTimeGone();
    // Milliseconds since the time module started, unaffected by SetTimeGone.
    static int64_t GetAppTimeGone();
    // The local date and time formatted by strftime codes, at most 255 bytes, one character per byte.
    static String GetSystemTime(const String& format);
    // Starts the clock afresh from the current counter: the module start-up, and tests after replacing the counter.
    static void StartClock();
};

// Measures running time with pauses; times are Time.GetTimeGone milliseconds.
class TStopWatch : public Object {
public:
    int32_t startTime = -1;   // -1: never started
    int32_t stopTime = -1;    // -1: running
    int32_t pausedTime = 0;   // ms spent stopped

    // Resets the watch and returns it.
    virtual TStopWatch* Init();
    // Starts a running measurement from now, with no paused time.
    virtual void Reset();
    // Pauses the measurement from now.
    virtual void Stop();
    // Resets a never started watch, resumes a stopped one, leaves a running one alone.
    virtual void Start();
    // Milliseconds run so far, paused time excluded; 0 for a watch never started.
    virtual int32_t GetTime();

    static void Describe(TTypeBuilder<TStopWatch>& t) {
        t.Field("startTime", &TStopWatch::startTime)
            .Field("stopTime", &TStopWatch::stopTime)
            .Field("pausedTime", &TStopWatch::pausedTime);
    }
};

// A repeating timer: a cycle of interval plus a random extra, then an action window of actionTime ms,
// then expired until reset. Its clock is _GetTimeGone, which subclasses replace (game time).
class TIntervalTimer : public Object {
public:
    int32_t interval = 0;
    int32_t intervalToUse = 0;  // interval plus the random extra of the current cycle
    int32_t actionTime = 0;
    int32_t randomnessMin = 0;
    int32_t randomnessMax = 0;
    int64_t timer = 0;          // start of the current cycle on the timer's clock

    // A new timer initialised with the values.
    static TIntervalTimer* Create(int32_t interval, int32_t actionTime, int32_t randomnessMin, int32_t randomnessMax);
    // Sets the values and starts a cycle; returns the timer.
    virtual TIntervalTimer* Init(int32_t interval, int32_t actionTime, int32_t randomnessMin, int32_t randomnessMax);
    // The clock of every operation: Time.GetTimeGone by default.
    virtual int64_t _GetTimeGone();
    // The length of the current cycle.
    virtual int32_t GetInterval();
    // A new base interval; it takes effect at the next reset, done now when resetTimer is non-zero.
    virtual void SetInterval(int32_t value, int32_t resetTimer);
    // Bounds of the random extra, both included, in either order.
    virtual void SetRandomness(int32_t min, int32_t max);
    // A new action window length; reset now when resetTimer is non-zero.
    virtual void SetActionTime(int32_t value, int32_t resetTimer);
    // 1 inside the action window that follows the cycle (both ends excluded).
    virtual int32_t doAction();
    // 1 once the cycle and its action window are over.
    virtual int32_t isExpired();
    // 1 - (whole ms until expiry) / interval, 1.0 once expired; below 0 early in a cycle with an action window.
    virtual float getTimeGoneInPercents();
    // The part of the cycle (without the action window) gone, 0 to 1.
    virtual float getTimeUntilActionInPercents();
    // Milliseconds to the end of the action window (negative once over).
    virtual double getTimeUntilExpire();
    // Milliseconds to the end of the cycle (negative once over).
    virtual double getTimeUntilAction();
    // 1 once half of cycle plus action window has passed.
    virtual int32_t reachedHalftime();
    // Makes the cycle count as long over.
    virtual void expire();
    // Starts a new cycle now with a fresh random extra.
    virtual void reset();

    static void Describe(TTypeBuilder<TIntervalTimer>& t) {
        t.Field("interval", &TIntervalTimer::interval)
            .Field("intervalToUse", &TIntervalTimer::intervalToUse)
            .Field("actionTime", &TIntervalTimer::actionTime)
            .Field("randomnessMin", &TIntervalTimer::randomnessMin)
            .Field("randomnessMax", &TIntervalTimer::randomnessMax)
            .Field("timer", &TIntervalTimer::timer);
    }
};

// Start-up of the time module: starts the clock and registers the timer classes.
void TimeStartup();
