// The clock of the match: game milliseconds that advance by the real time passed times the game
// speed and stand still while the game is paused, and the game-time step of the per-tick rules.
// Depends on framework/base time.h (the real 64-bit clock, interval timers) and deltatimer.h.
#pragma once
#include <cstdint>

#include "framework/base/time.h"

// Class functions and class-wide state only; main thread only.
class GameTime : public Time {
public:
    static inline int64_t gameMillisecs = 0;             // game ms since the match start
    static inline int64_t lastGameMillisecsUpdate = -1;  // Time.MilliSecsLong at the last update; -1: not yet
    static inline float speedFactor = 1.0f;              // game speed (1 to 3 in the game)
    static inline int32_t paused = 0;                    // 1 while the game is paused

    // Back to a fresh match: clock 0, no reference time, speed 1, running.
    static void Reset();
    // Advances the clock by the real time since the last update times the speed (nothing while
    // paused, nothing at the first update after Reset, nothing when the real clock stepped back).
    static void Update();
    // The game clock, gameMillisecs.
    static int64_t GetTimeGone();
    // The game clock carried forward to this moment: gameMillisecs plus the real time since the
    // last update times the speed (0 while paused); sets the reference time when it is not set.
    static int64_t GetInterpolatedTimeGone();
};

// The loop timer's update period in seconds times the game speed, 0 while paused.
float GetGameTimeDelta();

// An interval timer that runs on game time: at game speed, standing still during a pause.
class TGameTimeIntervalTimer : public TIntervalTimer {
public:
    // Sets the values and starts a cycle on game time; returns the timer.
    TGameTimeIntervalTimer* Init(int32_t interval, int32_t actionTime, int32_t randomnessMin,
                                 int32_t randomnessMax) override;
    // GameTime.GetInterpolatedTimeGone.
    int64_t _GetTimeGone() override;
};

// Start-up of the game clock: sets the clock values as Reset does and registers the timer class.
void GameTimeStartup();
