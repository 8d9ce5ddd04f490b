#include "framework/base/time.h"

#include <limits>
#include <mutex>
#include <string>

#include "framework/platform/clock.h"
#include "framework/platform/numbers.h"
#include "framework/platform/random.h"
#include "framework/platform/startup.h"

// Fractions of intervals divide in floating point and rely on IEEE results for a zero interval.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {
// The class-wide clock state. The resource loading thread reads the clock too, so every access
// holds the lock: two readers racing over a counter wrap must not count it twice or miss it.
std::mutex g_lock;
int64_t g_milliSeconds = 0;      // 2^32 for every wrap seen
int64_t g_lastMilliSeconds = 0;  // last counter reading, shifted into 0 .. 2^32 - 1
int64_t g_startTime = 0;         // start point of GetTimeGone; 0 = not set
int64_t g_appStartTime = 0;

constexpr int64_t kHalfRange = int64_t(1) << 31;
constexpr int64_t kWrap = int64_t(1) << 32;

int64_t ReadCounter() { return int64_t(MilliSecs()) + kHalfRange; }

int64_t MilliSecsLongLocked() {
    int64_t reading = ReadCounter();
    if (reading < g_lastMilliSeconds) g_milliSeconds += kWrap;
    g_lastMilliSeconds = reading;
    return g_milliSeconds + reading;
}
}  // namespace

int64_t Time::MilliSecsLong() {
    std::lock_guard<std::mutex> hold(g_lock);
    return MilliSecsLongLocked();
}

void Time::SetTimeGone(int64_t ms) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_startTime = MilliSecsLongLocked() - ms;
}

int64_t Time::GetTimeGone() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_startTime == 0) g_startTime = MilliSecsLongLocked();
    return MilliSecsLongLocked() - g_startTime;
}

int64_t Time::GetAppTimeGone() {
    std::lock_guard<std::mutex> hold(g_lock);
    return MilliSecsLongLocked() - g_appStartTime;
}

String Time::GetSystemTime(const String& format) {
    // The pattern goes in one byte per character (its low byte), as the result comes back.
    std::string text = FormatLocalTime(format.ToBytes().c_str());
    return String::FromBytes(text.data(), text.size());
}

void Time::StartClock() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_startTime = 0;
    g_appStartTime = 0;
    g_milliSeconds = 0;
    g_lastMilliSeconds = ReadCounter();
    g_appStartTime = MilliSecsLongLocked();
}

// ---------------------------------------------------------------------------------------------
// Stop watch. Its Int times follow the clock modulo 2^32, so differences stay right across a wrap.

namespace {
int32_t StopWatchNow() { return WrapInt(Time::GetTimeGone()); }
}  // namespace

TStopWatch* TStopWatch::Init() {
    Reset();
    return this;
}

void TStopWatch::Reset() {
    startTime = StopWatchNow();
    stopTime = -1;
    pausedTime = 0;
}

void TStopWatch::Stop() { stopTime = StopWatchNow(); }

void TStopWatch::Start() {
    if (startTime == -1) {
        Reset();
    } else if (stopTime != -1) {
        pausedTime = WrapInt(int64_t(pausedTime) + StopWatchNow() - stopTime);
        stopTime = -1;
    }
}

int32_t TStopWatch::GetTime() {
    if (startTime == -1) return 0;
    int32_t end = stopTime != -1 ? stopTime : StopWatchNow();
    return WrapInt(int64_t(end) - startTime - pausedTime);
}

// ---------------------------------------------------------------------------------------------
// Interval timer.

TIntervalTimer* TIntervalTimer::Create(int32_t interval, int32_t actionTime, int32_t randomnessMin,
                                       int32_t randomnessMax) {
    return (new TIntervalTimer())->Init(interval, actionTime, randomnessMin, randomnessMax);
}

TIntervalTimer* TIntervalTimer::Init(int32_t interval, int32_t actionTime, int32_t randomnessMin,
                                     int32_t randomnessMax) {
    this->interval = interval;
    this->actionTime = actionTime;
    SetRandomness(randomnessMin, randomnessMax);
    reset();
    return this;
}

int64_t TIntervalTimer::_GetTimeGone() { return Time::GetTimeGone(); }

int32_t TIntervalTimer::GetInterval() { return intervalToUse; }

void TIntervalTimer::SetInterval(int32_t value, int32_t resetTimer) {
    interval = value;
    if (resetTimer) reset();
}

void TIntervalTimer::SetRandomness(int32_t min, int32_t max) {
    randomnessMin = min;
    randomnessMax = max;
}

void TIntervalTimer::SetActionTime(int32_t value, int32_t resetTimer) {
    actionTime = value;
    if (resetTimer) reset();
}

int32_t TIntervalTimer::doAction() {
    int64_t e = _GetTimeGone() - timer - GetInterval();
    return e > 0 && e < actionTime ? 1 : 0;
}

int32_t TIntervalTimer::isExpired() {
    return _GetTimeGone() >= timer + GetInterval() + actionTime ? 1 : 0;
}

float TIntervalTimer::getTimeGoneInPercents() {
    double untilExpire = getTimeUntilExpire();
    int64_t u = DoubleToLong(untilExpire > 0 ? untilExpire : 0.0);
    if (u == 0) return 1.0f;
    return 1.0f - float(u) / float(GetInterval());
}

float TIntervalTimer::getTimeUntilActionInPercents() {
    double part = getTimeUntilAction() / double(GetInterval());
    // Written so that the NaN of 0 / 0 (a zero interval at its end) counts as 0.
    if (!(part > 0)) part = 0;
    if (part > 1) part = 1;
    return float(1.0 - part);
}

double TIntervalTimer::getTimeUntilExpire() {
    return double(timer + GetInterval() + actionTime - _GetTimeGone());
}

double TIntervalTimer::getTimeUntilAction() { return double(timer + GetInterval() - _GetTimeGone()); }

int32_t TIntervalTimer::reachedHalftime() {
    double half = double(timer) + (double(GetInterval()) + double(actionTime)) * 0.5;
    return double(_GetTimeGone()) >= half ? 1 : 0;
}

void TIntervalTimer::expire() { timer = -int64_t(GetInterval()); }

void TIntervalTimer::reset() {
    // Saturates rather than wraps: an overlong cycle must not turn into a negative one.
    intervalToUse = DoubleToInt(double(interval) + double(Rand(randomnessMin, randomnessMax)));
    timer = _GetTimeGone();
}

void TimeStartup() {
    static bool done = false;
    RunOnce(done, [] {
        Time::StartClock();
        RegisterType<TStopWatch, Object>("TStopWatch");
        RegisterType<TIntervalTimer, Object>("TIntervalTimer");
    });
}
