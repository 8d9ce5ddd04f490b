/*
 * Paces the main loop with fixed-step accumulators. Each Loop call measures the previous pass in
 * ms, closes a statistics second when due, caps the pass at kMaxPassMs and then feeds system
 * updates, updates and a render, in that order. Rates are kept as periods in seconds while pass
 * times are in ms, so every accumulator step divides by 1000. One shared timer is created on the
 * first GetInstance call.
 */
#include "framework/base/deltatimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/base/time.h"
#include "framework/platform/clock.h"
#include "framework/platform/numbers.h"

namespace {
// A pass feeds at most this much real time into the accumulators, so a long stall slows the
// simulation down instead of making it catch up.
constexpr int32_t kMaxPassMs = 250;

// For example, 60 gives about 0.016667 s. For 0 the period is infinite, so an accumulator never
// exceeds it. For -1 the period is -1.0, which the never-negative render accumulator always
// exceeds, so a render runs every pass.
float PeriodOf(int32_t perSecond) {
    if (perSecond == 0) return std::numeric_limits<float>::infinity();
    return 1.0f / float(perSecond);
}

// Milliseconds a callback took; a clock set back meanwhile (a savegame load) counts as 0.
int64_t SpentSince(int64_t start) { return std::max<int64_t>(0, Time::GetTimeGone() - start); }
}  // namespace

TDeltaTimer* TDeltaTimer::_instance = nullptr;

// Delay is installed as the sleep before Init runs. Tests can replace it afterwards.
TDeltaTimer::TDeltaTimer() : _funcSleep(&Delay) { Init(60, -1, 60); }

TDeltaTimer* TDeltaTimer::GetInstance() {
    if (!_instance) _instance = new TDeltaTimer();
    return _instance;
}

TDeltaTimer* GetDeltaTimer() { return TDeltaTimer::GetInstance(); }

// Reset comes last so that the first pass measures from the moment the rates are in place.
TDeltaTimer* TDeltaTimer::Init(int32_t updatesPerSecond, int32_t rendersPerSecond, int32_t systemUpdatesPerSecond) {
    SetUpdateRate(updatesPerSecond);
    SetSystemUpdateRate(systemUpdatesPerSecond);
    SetRenderRate(rendersPerSecond);
    Reset();
    return this;
}

void TDeltaTimer::SetRenderRate(int32_t rendersPerSecond) { _renderRate = PeriodOf(rendersPerSecond); }

void TDeltaTimer::SetUpdateRate(int32_t updatesPerSecond) { _updateRate = PeriodOf(updatesPerSecond); }

void TDeltaTimer::SetSystemUpdateRate(int32_t systemUpdatesPerSecond) {
    _systemUpdateRate = PeriodOf(systemUpdatesPerSecond);
}

void TDeltaTimer::Reset() { _loopBeginTime = Time::GetTimeGone(); }

float TDeltaTimer::GetDelta() { return _updateRate; }

float TDeltaTimer::GetCurrentLoopTime() { return float(Time::GetTimeGone() - _loopBeginTime); }

float TDeltaTimer::GetLoopTimeAverage() {
    if (_loopTimeCount < 1) return 0;
    return _loopTimeSum / float(_loopTimeCount);
}

// With a period of 1/60 s and 0.008 s accumulated, the tween is about 0.48. With an infinite
// period it is 0.
float TDeltaTimer::GetTween() { return _updateAccumulator / _updateRate; }

// For example, t 0.25, current 10 and old 6 give 2.5 + 4.5 = 7. That is 3 away from current, so 7
// is returned even with avoidShaking.
float TDeltaTimer::GetTweenResult(float currentValue, float oldValue, int32_t avoidShaking) {
    float t = GetTween();
    float result = currentValue * t + oldValue * (1.0f - t);
    if (avoidShaking && std::abs(result - currentValue) < 0.1f) return currentValue;
    return result;
}

// This runs before Loop caps the pass, so the per-second counts see the true pass length. The ms
// beyond 999 are dropped: 990 + 16 closes the second and starts the next at 0, not at 7.
void TDeltaTimer::UpdateStatistics() {
    // A pass that ran backwards (the clock was set back) adds nothing, or the second would not end.
    int64_t gone = int64_t(_secondGone) + std::max(0, _lastLoopTime);
    if (gone <= 999) {
        _secondGone = int32_t(gone);
        return;
    }
    _secondGone = 0;
    currentFPS = timesRendered;
    currentUPS = timesUpdated;
    currentSUPS = timesSystemUpdated;
    timesRendered = 0;
    timesUpdated = 0;
    timesSystemUpdated = 0;
    // The last second's average is kept as a single sample, so the next average starts from it
    // instead of from nothing.
    _loopTimeSum = GetLoopTimeAverage();
    _loopTimeCount = 1;
    _currentUpdateTimePerSecond = _updateTime;
    _currentSystemUpdateTimePerSecond = _systemUpdateTime;
    _currentRenderTimePerSecond = _renderTime;
    _updateTime = 0;
    _systemUpdateTime = 0;
    _renderTime = 0;
}

// A 40 ms pass at 60 per second adds 0.040 s, runs two updates (0.040 → 0.0233 → 0.0067) and
// leaves 0.0067 s for GetTween. The comparison is strict, so exactly one period left over waits
// for the next pass.
void TDeltaTimer::RunUpdate() {
    int64_t start = Time::GetTimeGone();
    _updateAccumulator += float(std::max(0, _lastLoopTime)) / 1000.0f;
    while (_updateAccumulator > _updateRate) {
        if (_funcUpdate) _funcUpdate();
        _updateAccumulator = std::max(0.0f, _updateAccumulator - _updateRate);
        timesUpdated += 1;
    }
    _updateTime += SpentSince(start);
}

void TDeltaTimer::RunSystemUpdate() {
    int64_t start = Time::GetTimeGone();
    _systemUpdateAccumulator += float(std::max(0, _lastLoopTime)) / 1000.0f;
    while (_systemUpdateAccumulator > _systemUpdateRate) {
        if (_funcSystemUpdate) _funcSystemUpdate();
        _systemUpdateAccumulator = std::max(0.0f, _systemUpdateAccumulator - _systemUpdateRate);
        timesSystemUpdated += 1;
    }
    _systemUpdateTime += SpentSince(start);
}

// Only the part of the previous pass not yet used up by this pass's work counts. At most one
// render runs per pass, and the remainder is dropped rather than carried over.
void TDeltaTimer::RunRender() {
    _renderAccumulator += std::max(0.0f, float(_lastLoopTime) - GetCurrentLoopTime()) / 1000.0f;
    if (_renderAccumulator > _renderRate) {
        int64_t start = Time::GetTimeGone();
        if (_funcRender) _funcRender();
        _renderAccumulator = 0;
        timesRendered += 1;
        _renderTime += SpentSince(start);
    }
}

// A period of -1 (a render every pass) gives 0, while rate 0 (infinite period) gives 1.
int32_t TDeltaTimer::HasLimitedFPS() { return _renderRate > 0 ? 1 : 0; }

void TDeltaTimer::Loop() {
    int64_t now = Time::GetTimeGone();
    // Saturated: a clock set far forward or back must not wrap into the opposite sign.
    _lastLoopTime = DoubleToInt(double(now - _loopBeginTime));
    _loopBeginTime = now;

    UpdateStatistics();
    // The cap bounds how many steps one pass may run (about 15 updates at 60 per second) after a
    // long stall.
    _lastLoopTime = std::min(kMaxPassMs, _lastLoopTime);

    RunSystemUpdate();
    RunUpdate();
    RunRender();

    _loopTimeSum += std::max(0.0f, GetCurrentLoopTime());
    _loopTimeCount += 1;

    // The budget is the update period plus the system-update period in ms, about 33.3 ms at 60 and
    // 60. A pass that took 5 ms therefore sleeps 1 ms. Only passes with limited renders sleep.
    if (_renderRate > 0 && _updateRate * 1000.0f + _systemUpdateRate * 1000.0f - GetCurrentLoopTime() > 0) {
        if (_funcSleep) _funcSleep(1);
    }
}
