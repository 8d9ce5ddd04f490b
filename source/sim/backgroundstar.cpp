/*
 * Creates a background star with random timings from the seeded generator, builds its five-colour
 * ramp when InitColors is called, and on each Update advances the colour pulse and the flash
 * timers by the loop timer's delta. Each star draws its own random values, so stars do not pulse
 * or flash in step with each other.
 */
#include "source/sim/backgroundstar.h"

#include "framework/base/deltatimer.h"
#include "framework/base/seededrandom.h"
#include "framework/platform/startup.h"

TBackgroundStar::TBackgroundStar(float x, float y, float z)
    : position(new TVec3D(x, y, z)),
      animDuration(float(RandRange(40, 60)) * 0.01f),
      variant(BiasedRandRange(0, 3, 0.2f)),
      twinkleInterval(RandRange(20, 40)),
      twinkleTimer(float(RandRange(0, 40) + twinkleInterval)) {}

void TBackgroundStar::InitColors() {
    colors = TArray<TGameColor*>::Create(0);
    for (int32_t i = 0; i < 5; ++i) {
        int32_t base = 30 * i;
        int32_t r = base + (variant == 2 ? 50 : 0);
        int32_t g = base + (variant == 1 ? 50 : 0);
        int32_t b = base + (variant == 3 ? 50 : 0);
        // Without a palette collection the exact RGB is made as a new colour; for example step i =
        // 4 of a blue star (variant 3) asks for (120, 120, 170).
        colors->Add(GameColorCollection ? GameColorCollection->FindSimilarRGB(r, g, b) : TGameColor::Create(r, g, b));
    }
}

void TBackgroundStar::Update() {
    float period = GetDeltaTimer()->GetDelta();
    animTime += period;
    // With a step of 0.40 to 0.60 s and five colours, animPos runs through 0..10, eleven steps per
    // cycle.
    if (animTime > animDuration) {
        animTime = 0;
        animPos += 1;
        // Before the colours exist the pulse stays at its first step.
        if (animPos > 2 * Len(colors)) animPos = 0;
    }
    twinkleTimer -= period;
    if (twinkleTimer <= 0) {
        twinkleTimer = float(twinkleInterval);
        // A flash loads 0.8 s and counts down on the following ticks; it ends up to one delta
        // below zero, where the countdown stops.
        twinkleAnimTimer = twinkleAnimTime;
    } else if (twinkleAnimTimer >= 0) {
        twinkleAnimTimer -= period;
    }
}

void BackgroundStarStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TBackgroundStar, Object>("TBackgroundStar"); });
}
