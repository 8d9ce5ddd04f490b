/*
 * Keeps the match clock in GameTime's class-wide fields. Update adds the real milliseconds since
 * the previous call to gameMillisecs, scaled by speedFactor and zeroed while paused.
 * GetInterpolatedTimeGone returns the same sum without storing it. Both rely on the reference time
 * lastGameMillisecsUpdate, where -1 means no reference yet, so the first call after Reset only
 * sets it and adds 0. TGameTimeIntervalTimer reads the interpolated clock, so its cycles follow
 * the game speed and stand still in a pause.
 */
#include "source/sim/gametime.h"

#include "framework/base/deltatimer.h"
#include "framework/platform/numbers.h"
#include "framework/platform/reflection.h"
#include "framework/platform/startup.h"
#include "source/sim/saturating.h"

namespace {
// Real milliseconds since the last update, never negative, scaled by the speed and the pause state
// in single precision and truncated.
int64_t ScaledSinceLastUpdate(int64_t now) {
    int64_t elapsed = now - GameTime::lastGameMillisecsUpdate;
    // A real clock that stepped back adds nothing rather than winding the game clock back.
    if (elapsed < 0) elapsed = 0;
    float running = GameTime::paused ? 0.0f : 1.0f;
    // Example: 100 real ms at speed 2.5 gives 250 game ms; while paused it gives 0.
    float scaled = float(elapsed) * GameTime::speedFactor * running;
    return DoubleToLong(double(scaled));
}
}  // namespace

void GameTime::Reset() {
    lastGameMillisecsUpdate = -1;
    gameMillisecs = 0;
    speedFactor = 1.0f;
    paused = 0;
}

void GameTime::Update() {
    int64_t now = MilliSecsLong();
    // First call after Reset: the reference becomes now, so this update adds 0.
    if (lastGameMillisecsUpdate == -1) lastGameMillisecsUpdate = now;
    gameMillisecs = SaturatedAdd64(gameMillisecs, ScaledSinceLastUpdate(now));
    // Also while paused, so that the length of a pause is never added afterwards.
    lastGameMillisecsUpdate = now;
}

int64_t GameTime::GetTimeGone() { return gameMillisecs; }

int64_t GameTime::GetInterpolatedTimeGone() {
    int64_t now = MilliSecsLong();
    if (lastGameMillisecsUpdate == -1) lastGameMillisecsUpdate = now;
    return SaturatedAdd64(gameMillisecs, ScaledSinceLastUpdate(now));
}

float GetGameTimeDelta() {
    float running = GameTime::paused ? 0.0f : 1.0f;
    return GetDeltaTimer()->GetDelta() * GameTime::speedFactor * running;
}

TGameTimeIntervalTimer* TGameTimeIntervalTimer::Init(int32_t interval, int32_t actionTime, int32_t randomnessMin,
                                                     int32_t randomnessMax) {
    TIntervalTimer::Init(interval, actionTime, randomnessMin, randomnessMax);
    return this;
}

int64_t TGameTimeIntervalTimer::_GetTimeGone() { return GameTime::GetInterpolatedTimeGone(); }

void GameTimeStartup() {
    static bool done = false;
    RunOnce(done, [] {
        GameTime::Reset();
        RegisterType<TGameTimeIntervalTimer, TIntervalTimer>("TGameTimeIntervalTimer");
    });
}
