// A twinkling background star: one pixel whose colour pulses slowly through a short ramp of
// palette colours and which now and then flashes a small cross. The match keeps its stars in the
// space and moves them on with it; drawing them is the front end's. Depends on vectors, the
// seeded generator, the loop timer and the game palette (gamecolor.h).
#pragma once
#include <cstdint>

#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "source/sim/gamecolor.h"

class TBackgroundStar : public Object {
public:
    static constexpr float twinkleAnimTime = 0.8f;  // seconds of one flash

    TVec3D* position = nullptr;  // x, y in pixels; z the depth (-0.55 to -1.0)
    int32_t animPos = 0;         // step of the colour pulse, 0 .. 2 x colours
    float animTime = 0;          // seconds in the current step
    float animDuration = 0;      // seconds of one step
    int32_t variant = 0;         // tint: 0 grey, 1 green, 2 red, 3 blue
    TArray<TGameColor*>* colors = nullptr;  // the ramp, made at the first drawing
    int32_t twinkleInterval = 0;  // seconds between two flashes
    float twinkleTimer = 0;       // seconds to the next flash
    float twinkleAnimTimer = 0;  // seconds left of the current flash

    // An empty star for a savegame to fill in; draws nothing.
    TBackgroundStar() = default;
    // A star at (x, y, z); draws, in this order, its step length, its tint, its flash interval
    // and the time to its first flash from the seeded generator.
    TBackgroundStar(float x, float y, float z);

    // The five colours of the ramp: the palette colours nearest to 30 x i grey, 50 more on the
    // tint's channel.
    virtual void InitColors();
    // One tick of the plain update period (the stars twinkle on while the game is paused).
    virtual void Update();

    static void Describe(TTypeBuilder<TBackgroundStar>& t) {
        t.Field("position", &TBackgroundStar::position)
            .Field("animPos", &TBackgroundStar::animPos)
            .Field("animTime", &TBackgroundStar::animTime)
            .Field("animDuration", &TBackgroundStar::animDuration)
            .Field("variant", &TBackgroundStar::variant)
            .Field("colors", &TBackgroundStar::colors)
            .Field("twinkleInterval", &TBackgroundStar::twinkleInterval)
            .Field("twinkleTimer", &TBackgroundStar::twinkleTimer)
            .Field("twinkleAnimTimer", &TBackgroundStar::twinkleAnimTimer);
    }
};

// Start-up of the background stars: registers TBackgroundStar.
void BackgroundStarStartup();
