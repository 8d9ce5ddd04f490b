// Integer sums of the rules that stop at the limits of their type instead of overflowing: counts
// and populations that a long match or a damaged file drives towards 2^31 stay at the limit, and
// those that have a limit of their own stop there.
// Depends on nothing.
#pragma once
#include <cstdint>
#include <limits>

// The value cut to the range of a 32-bit int.
inline int32_t SaturatedInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// a + b, held at the limits of a 32-bit int.
inline int32_t SaturatedAdd(int32_t a, int64_t b) {
    // b itself may lie far outside: cut it first, so the sum cannot pass the 64-bit range.
    return SaturatedInt(int64_t(a) + int64_t(SaturatedInt(b)));
}

// count + 1 while it is below the limit; a count at or beyond the limit stays as it is.
inline int32_t CountedUpTo(int32_t count, int32_t limit) { return count < limit ? count + 1 : count; }

// a + b, held at the limits of a 64-bit int.
inline int64_t SaturatedAdd64(int64_t a, int64_t b) {
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
    return a + b;
}
