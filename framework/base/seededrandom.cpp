/*
 * Keeps one process-wide MT19937 generator, created on first use, and builds every drawing
 * function on its 32-bit outputs. RandRange reduces an output modulo the span, the Gaussian
 * functions feed two draws through Box-Muller, and the array functions draw distinct values by
 * redrawing, from a sparse shrinking pool, or from a shared pool of texts. SeedRand restarts the
 * sequence and records the seed. SeededRandomStartup must run before RandRangeArray3, which reads
 * the pool it creates.
 */
#include "framework/base/seededrandom.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>

#include "framework/platform/exceptions.h"
#include "framework/platform/mathdeg.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

namespace {

// std::mt19937 is exactly MT19937: standard seeding, tempering and the default seed 5489.
std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}

int32_t lastSeed = 0;
TArray<String>* textPool = nullptr;  // "0" to "499" at start; RandRangeArray3 draws from it and changes it

// lo + (r mod (hi - lo + 1)) in unsigned arithmetic; a span of all 2^32 values takes r as it is.
int32_t DrawBetween(int32_t lo, int32_t hi) {
    // Unsigned wrap-around gives the true span. For lo = -2 and hi = 3 the span is 6 modulo 2^32,
    // so offsets 0..5 map to -2..3. For lo = INT32_MIN and hi = INT32_MAX the span wraps to 0.
    uint32_t span = uint32_t(hi) - uint32_t(lo) + 1u;
    uint32_t r = Rand32();
    uint32_t offset = span == 0 ? r : r % span;
    return int32_t(uint32_t(lo) + offset);
}

// r mod n for 1 <= n <= 2^32, as RandRange(0, n - 1) draws it.
int64_t DrawBelow(int64_t n) {
    uint32_t r = Rand32();
    // Only n = 2^32 exceeds UINT32_MAX, and then every output is already in range.
    return n > int64_t(UINT32_MAX) ? int64_t(r) : int64_t(r % uint32_t(n));
}

}  // namespace

void SeedRand(int32_t seed) {
    if (seed < 0) Throw("SeedRand got passed a negative seed \"" + String::FromInt(seed) + "\". not allowed.");
    lastSeed = seed;
    Generator().seed(uint32_t(seed));
}

int32_t MersenneSeed() { return lastSeed; }

uint32_t Rand32() { return uint32_t(Generator()()); }

int32_t RandMax(int32_t n) {
    if (n < 0) Throw("RandMax got passed a negative limit \"" + String::FromInt(n) + "\". not allowed.");
    // The output is drawn before the zero test, so the generator advances even for n = 0.
    uint32_t r = Rand32();
    return n == 0 ? 0 : int32_t(r % uint32_t(n));
}

int32_t RandRange(int32_t a, int32_t b) { return DrawBetween(std::min(a, b), std::max(a, b)); }

int32_t BiasedRandRange(int32_t min, int32_t max, float bias) {
    // f runs from 0 to 1 in millionths, and the result counts down from max by span x f^bias. A
    // bias of 2 with f = 0.5 gives p = 0.25, a quarter of the span below max.
    int32_t k = RandRange(0, 1000000);
    float f = float(k) / 1000000.0f;
    float p = float(std::pow(double(f), double(bias)));
    float span = float(WrapInt(int64_t(max) - int64_t(min)));
    float result = float(max) - span * p;
    return DoubleToInt(double(result));
}

float GaussRand(float mean, float deviation) {
    // Both draws are 1..999999, so u1 / 1e6 lies strictly between 0 and 1 and the logarithm stays
    // finite.
    int32_t u1 = RandMax(999998) + 1;
    int32_t u2 = RandMax(999998) + 1;
    double z = std::sqrt(-2.0 * std::log(u1 / 1000000.0)) * CosDeg(u2 / 1000000.0 * 360.0);
    return float(z * double(deviation) + double(mean));
}

double GaussRandRange(double min, double max, float center, float spread) {
    int32_t k1 = RandRange(0, 1000000);
    int32_t k2 = RandRange(0, 1000000);
    // A first draw of 0 would make the logarithm infinite: it counts as the smallest non-zero draw.
    double z = std::sqrt(-2.0 * std::log(std::max(k1, 1) / 1000000.0));
    double c = CosDeg(k2 / 1000000.0 * 360.0);
    return min + (max - min) * double(center) * std::fabs(1.0 + z * c * double(spread));
}

int32_t WeightedRandRange(int32_t a, int32_t b, float weight, float strength) {
    // A negative lower end moves the range to start at 0. For a = -5 and b = 5 the range becomes
    // 0..10 with shift -5, and the shift is added back to every result.
    int64_t lo = std::min(a, b), hi = std::max(a, b), shift = 0;
    if (lo < 0) {
        shift = lo;
        hi -= lo;
        lo = 0;
    }
    auto shifted = [shift](int64_t v) { return WrapInt(v + shift); };
    if (weight == 0.5f) return shifted(RandRange(WrapInt(lo), WrapInt(hi)));
    if (weight <= 0.0f) return shifted(lo);
    if (weight >= 1.0f) return shifted(hi);

    // With probability about 2 x |0.5 - weight| the draw uses a narrowed range. For 0..100 with
    // weight 0.75 and strength 1: p = 0.5, delta = 25, center = 75 and whole = 25, so
    // RandRange(100, 50) picks 50..100. A weight of 0.25 gives 0..50 instead.
    float d = std::fabs(0.5f - weight);
    float x = float(RandMax(100000)) / 100000.0f;
    int64_t from = lo, to = hi;
    if (x < 2.0f * d) {
        float p = float(std::pow(double(std::fabs(1.0f - 2.0f * weight)), double(strength)));
        float delta = float(DoubleToLong(double(float(hi - lo) * 0.5f))) * p;
        if (weight <= 0.5f) delta = -delta;
        float center = delta + float(hi + lo) * 0.5f;
        float w = weight > 0.5f ? float(hi) - center : center - float(lo);
        float whole = float(DoubleToLong(double(w)));
        from = DoubleToLong(double(center + whole));
        to = DoubleToLong(double(center - whole));
    }
    return shifted(RandRange(WrapInt(from), WrapInt(to)));
}

namespace {
// min(count, max - min + 1), not below 0.
int32_t DrawCount(int32_t min, int32_t max, int32_t count) {
    // The 64-bit difference keeps max - min + 1 from overflowing.
    int64_t n = std::min<int64_t>(count, int64_t(max) - int64_t(min) + 1);
    return n < 1 ? 0 : int32_t(n);
}
}  // namespace

TArray<int32_t>* RandRangeArray(int32_t min, int32_t max, int32_t count) {
    int32_t n = DrawCount(min, max, count);
    auto* result = new TArray<int32_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        int32_t v;
        // n never exceeds the number of values, so an unused value always remains. Only the i
        // values already stored are searched.
        do {
            v = RandRange(min, max);
        } while (std::find(result->begin(), result->begin() + i, v) != result->begin() + i);
        (*result)[i] = v;
    }
    return result;
}

TArray<int32_t>* RandRangeArray2(int32_t min, int32_t max, int32_t count) {
    int32_t n = DrawCount(min, max, count);
    auto* result = new TArray<int32_t>(n);
    // The pool of offsets 0 .. max - min, kept sparse: only cells that were replaced are stored.
    int64_t remaining = int64_t(max) - int64_t(min) + 1;
    std::unordered_map<int64_t, int64_t> replaced;
    auto cell = [&replaced](int64_t k) {
        auto it = replaced.find(k);
        return it == replaced.end() ? k : it->second;
    };
    for (int32_t i = 0; i < n; ++i) {
        // This is a sparse Fisher-Yates draw: the chosen cell's value is taken, then the last
        // remaining cell moves into it. For 10..14, k = 1 gives 11 and stores 4 at cell 1, so a
        // later k = 1 gives 14.
        int64_t k = DrawBelow(remaining);
        (*result)[i] = WrapInt(cell(k) + min);
        // This must follow the read of cell(k), since it overwrites that cell.
        replaced[k] = cell(remaining - 1);
        --remaining;
    }
    return result;
}

TArray<String>* RandRangeArray3(int32_t count) {
    int32_t n = std::clamp(count, 0, Len(textPool));
    auto* result = new TArray<String>(n);
    int32_t remaining = textPool->Length();
    // Drawn from the process-wide pool itself: the replacements stay for later calls.
    for (int32_t i = 0; i < n; ++i) {
        // The drawn cell is overwritten by the last remaining text, not swapped. On a fresh pool,
        // drawing cell 3 leaves "499" in both cell 3 and cell 499.
        int32_t k = RandRange(0, remaining - 1);
        (*result)[i] = (*textPool)[k];
        (*textPool)[k] = (*textPool)[remaining - 1];
        --remaining;
    }
    return result;
}

void SeededRandomStartup() {
    static bool done = false;
    RunOnce(done, [] {
        textPool = new TArray<String>(500);
        for (int32_t i = 0; i < 500; ++i) (*textPool)[i] = String::FromInt(i);
    });
}
