// The process-wide random generator, seeded from the clock at start-up so that sequences differ
// between runs (playlist picks, fader order, interval timers). The seeded game generator is a
// separate thing. Depends on nothing.
#pragma once
#include <cstdint>

// A uniform whole number from lo to hi, both included (the bounds may come in either order).
int32_t Rand(int32_t lo, int32_t hi);
// Reseeds (tests); ProcessRandomStartup seeds from the clock.
void SeedProcessRandom(uint64_t seed);
void ProcessRandomStartup();
