/*
 * One shared 64-bit Mersenne Twister behind a mutex serves all callers, and ProcessRandomStartup
 * reseeds it from two clocks.
 */
#include "framework/platform/random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::mt19937_64& Engine() {
    static std::mt19937_64 engine;
    return engine;
}
}  // namespace

int32_t Rand(int32_t lo, int32_t hi) {
    // Reversed bounds are swapped, so Rand(5, 1) picks from 1 to 5.
    if (lo > hi) std::swap(lo, hi);
    std::lock_guard<std::mutex> lock(Lock());
    std::uniform_int_distribution<int64_t> pick(lo, hi);
    return int32_t(pick(Engine()));
}

void SeedProcessRandom(uint64_t seed) {
    std::lock_guard<std::mutex> lock(Lock());
    Engine().seed(seed);
}

void ProcessRandomStartup() {
    // XOR mixes monotonic and wall-clock ticks into one seed.
    SeedProcessRandom(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}
