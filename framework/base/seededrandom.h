// The game's repeatable random numbers: one process-wide MT19937 generator that map generation,
// computer players, name generators and background stars draw from, so that a fixed seed gives
// the same match every time. Every drawing function has a fixed formula on the 32-bit output.
// Depends on the run-time layer (String, TArray, Throw).
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/string.h"

// Seeds the generator; a negative seed throws and changes nothing.
void SeedRand(int32_t seed);
// The last seed given to SeedRand (0 until then).
int32_t MersenneSeed();
// The next raw 32-bit output (an unseeded generator starts from the standard seed 5489).
uint32_t Rand32();
// r mod n for n > 0; 0 for n = 0 (one output is still used); a negative n throws.
int32_t RandMax(int32_t n);
// A whole number from min(a, b) to max(a, b), both included; one output per call.
int32_t RandRange(int32_t a, int32_t b);
// A whole number from min to max; bias above 1 favours values near max, below 1 near min.
int32_t BiasedRandRange(int32_t min, int32_t max, float bias);
// A normally distributed value (Box-Muller) with the mean and deviation.
float GaussRand(float mean, float deviation);
// min + (max - min) x center x |1 + z x c x spread| for a normal z x c; not limited to the range.
double GaussRandRange(double min, double max, float center, float spread);
// A whole number from min(a, b) to max(a, b) leaning toward a (weight 0) or b (weight 1).
int32_t WeightedRandRange(int32_t a, int32_t b, float weight, float strength);
// min(count, max - min + 1) distinct values from min to max in the order drawn (redrawing repeats).
TArray<int32_t>* RandRangeArray(int32_t min, int32_t max, int32_t count);
// As RandRangeArray, but drawn without repetition from a shrinking pool of the values.
TArray<int32_t>* RandRangeArray2(int32_t min, int32_t max, int32_t count);
// min(count, 500) texts drawn from the shared pool of "0" to "499"; each draw puts the pool's last
// remaining text in the drawn one's place, and the pool keeps that, so later calls may draw a text
// twice.
TArray<String>* RandRangeArray3(int32_t count);

// Creates the shared pool of texts; run once by the foundation's start-up.
void SeededRandomStartup();
