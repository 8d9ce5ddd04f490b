// The main loop's pacing: each pass measures the real time since the previous one and runs
// fixed-period system updates and updates, and a render, as often as their accumulators allow;
// counts them per second and offers a tween factor for drawing between updates.
// Depends on time.h (Time.GetTimeGone) and the platform's Delay.
#pragma once
#include <cstdint>

#include "framework/platform/object.h"

class TDeltaTimer : public Object {
public:
    using Callback = int32_t (*)();
    using Sleep = void (*)(int32_t milliseconds);

    float _updateRate = 0;        // seconds per update
    float _systemUpdateRate = 0;  // seconds per system update
    float _renderRate = 0;        // minimum seconds between renders; -1 renders every pass
    float _timeFactor = 1.0f;
    float _updateAccumulator = 0;
    float _systemUpdateAccumulator = 0;
    float _renderAccumulator = 0;
    int32_t timesUpdated = 0;
    int32_t timesSystemUpdated = 0;
    int32_t timesRendered = 0;
    int32_t currentUPS = 0;
    int32_t currentSUPS = 0;
    int32_t currentFPS = 0;
    int64_t _updateTime = 0;  // ms spent in callbacks in the current second
    int64_t _systemUpdateTime = 0;
    int64_t _renderTime = 0;
    int64_t _currentUpdateTimePerSecond = 0;  // the same for the last full second
    int64_t _currentSystemUpdateTimePerSecond = 0;
    int64_t _currentRenderTimePerSecond = 0;
    // Installed by the application; an unset callback is skipped (its step still counts).
    Callback _funcUpdate = nullptr;
    Callback _funcSystemUpdate = nullptr;
    Callback _funcRender = nullptr;
    // The pause at the end of a pass with limited renders; tests put a fake in.
    Sleep _funcSleep = nullptr;
    int64_t _loopBeginTime = 0;  // Time.GetTimeGone at the start of the current pass
    int32_t _lastLoopTime = 0;   // duration of the previous pass in ms
    float _loopTimeSum = 0;
    int32_t _loopTimeCount = 0;
    int32_t _secondGone = 0;     // ms counted towards the next statistics second

    // A timer at 60 updates, a render every pass and 60 system updates per second.
    TDeltaTimer();
    // The program's timer, created on first use.
    static TDeltaTimer* GetInstance();

    // Sets the three rates (per second; -1 renders every pass) and restarts the pass clock.
    virtual TDeltaTimer* Init(int32_t updatesPerSecond, int32_t rendersPerSecond, int32_t systemUpdatesPerSecond);
    // Each stores the period 1 / n seconds; a rate of 0 gives an endless period (that step never runs).
    virtual void SetRenderRate(int32_t rendersPerSecond);
    virtual void SetUpdateRate(int32_t updatesPerSecond);
    virtual void SetSystemUpdateRate(int32_t systemUpdatesPerSecond);
    // Starts the current pass now.
    virtual void Reset();
    // The fixed update period in seconds.
    virtual float GetDelta();
    // Milliseconds spent so far in the current pass.
    virtual float GetCurrentLoopTime();
    // Average pass duration in ms (the running average restarts each second), 0 before any pass.
    virtual float GetLoopTimeAverage();
    // The part of the next update period already gone.
    virtual float GetTween();
    // currentValue and oldValue mixed by the tween; with avoidShaking, results within 0.1 of currentValue are currentValue.
    virtual float GetTweenResult(float currentValue, float oldValue, int32_t avoidShaking);
    // Closes a statistics second once the passes add up to more than 999 ms.
    virtual void UpdateStatistics();
    virtual void RunUpdate();
    virtual void RunSystemUpdate();
    virtual void RunRender();
    // 1 when renders are limited to a rate.
    virtual int32_t HasLimitedFPS();
    // One pass of the main loop.
    virtual void Loop();

private:
    static TDeltaTimer* _instance;
};

// The program's loop timer (TDeltaTimer::GetInstance).
TDeltaTimer* GetDeltaTimer();
