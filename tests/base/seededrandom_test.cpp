// The seeded generator: reference outputs of MT19937, the exact drawing formulas, distinct
// draws, the two throws and the edge spans.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "framework/base/seededrandom.h"

namespace {

// Runs fn and returns the text of the Object* it throws, or "nothing thrown" when it returns
// normally. Only exceptions thrown as Object* are caught here; any other type leaves the test.
String Thrown(void (*fn)()) {
    try {
        fn();
    } catch (Object* e) {
        return String::FromObject(e);
    }
    return "nothing thrown";
}

// Rand32 must match std::mt19937 output for output. The fixed first outputs for seeds 42 and 5489
// and the 2000-output comparison check this, and MersenneSeed must report the last seed given.
TEST(SeededRandom, RawOutputsMatchTheReferenceGenerator) {
    SeedRand(42);
    const uint32_t expected[] = {1608637542u, 3421126067u, 4083286876u, 787846414u, 3143890026u};
    for (uint32_t e : expected) EXPECT_EQ(Rand32(), e);
    EXPECT_EQ(MersenneSeed(), 42);

    SeedRand(5489);
    EXPECT_EQ(Rand32(), 3499211612u);

    std::mt19937 reference(123456);
    SeedRand(123456);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(Rand32(), uint32_t(reference())) << "output " << i;
}

TEST(SeededRandom, RangeDrawsFromSeed42) {
    SeedRand(42);
    // Later tests rely on this sequence. ArrayRedrawsRepeatsInDrawOrder uses it to show which
    // repeats get skipped.
    const int32_t expected[] = {1, 6, 5, 5, 1};
    for (int32_t e : expected) EXPECT_EQ(RandRange(1, 6), e);
}

TEST(SeededRandom, RangeFollowsTheUnsignedRemainder) {
    struct Case {
        int32_t a, b;
    } cases[] = {{1, 6}, {6, 1}, {-3, 3}, {3, -3}, {0, 1000000}, {INT32_MIN, INT32_MAX - 1},
                 {INT32_MIN, 0}, {-1000, -990}, {4, 4}};
    for (const Case& c : cases) {
        // The reference engine and SeedRand are reseeded for every case, so each case compares the
        // same 50 raw outputs.
        std::mt19937 reference(7);
        SeedRand(7);
        int64_t lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        for (int i = 0; i < 50; ++i) {
            uint64_t r = reference();
            // The model works in 64 bits so that the span hi - lo + 1 cannot overflow. For {-3, 3}
            // the span is 7 and a raw r gives -3 + r % 7. For {4, 4} the span is 1, so every draw
            // is 4 but still consumes an output.
            int64_t want = lo + int64_t(r % uint64_t(hi - lo + 1));
            ASSERT_EQ(RandRange(c.a, c.b), want) << c.a << ".." << c.b << " draw " << i;
        }
    }
}

// Swapped bounds are normalised before drawing, so with the same seed (1, 6) and (6, 1) give one
// value.
TEST(SeededRandom, BoundsInEitherOrderGiveTheSameValue) {
    for (int i = 0; i < 20; ++i) {
        SeedRand(100 + i);
        int32_t forward = RandRange(1, 6);
        SeedRand(100 + i);
        EXPECT_EQ(RandRange(6, 1), forward);
    }
}

TEST(SeededRandom, DegenerateSpansStillUseOneOutput) {
    // RandRange(4, 4) and RandMax(0) each consume one output, so the next Rand32 is the second
    // output of seed 42.
    SeedRand(42);
    EXPECT_EQ(RandRange(4, 4), 4);
    EXPECT_EQ(Rand32(), 3421126067u);

    SeedRand(42);
    EXPECT_EQ(RandMax(0), 0);
    EXPECT_EQ(Rand32(), 3421126067u);

    // Every Int value: the lower bound plus the raw output, wrapping.
    SeedRand(42);
    // The full Int span has 2^32 values, one more than any int32 span can hold. The result is
    // INT32_MIN plus the raw output, wrapped: 2147483648 + 1608637542 = 3756121190, which as int32
    // is -538846106.
    EXPECT_EQ(RandRange(INT32_MIN, INT32_MAX), int32_t(uint32_t(INT32_MIN) + 1608637542u));
    SeedRand(42);
    EXPECT_EQ(RandRange(INT32_MAX, INT32_MIN), int32_t(uint32_t(INT32_MIN) + 1608637542u));
}

TEST(SeededRandom, RandMaxIsTheUnsignedRemainder) {
    SeedRand(42);
    // 1608637542 % 1000 = 542. The next line gives 3421126067 % 2147483647 = 1273642420.
    EXPECT_EQ(RandMax(1000), int32_t(1608637542u % 1000u));
    EXPECT_EQ(RandMax(INT32_MAX), int32_t(3421126067u % uint32_t(INT32_MAX)));
}

TEST(SeededRandom, NegativeArgumentsThrowTheirTexts) {
    SeedRand(42);
    // The thrown text quotes the bad argument. After the throw, the seed stays 42 and the next
    // Rand32 is still the first output of seed 42, so the failed calls drew nothing.
    EXPECT_EQ(Thrown([] { SeedRand(-1); }), String("SeedRand got passed a negative seed \"-1\". not allowed."));
    EXPECT_EQ(MersenneSeed(), 42);
    EXPECT_EQ(Thrown([] { RandMax(-5); }), String("RandMax got passed a negative limit \"-5\". not allowed."));
    // The failed calls drew nothing.
    EXPECT_EQ(Rand32(), 1608637542u);
}

TEST(SeededRandom, BiasedRangeFollowsItsFormula) {
    // k = RandRange(0, 1000000) for the first output of seed 42.
    const int32_t k = int32_t(1608637542u % 1000001u);
    struct Case {
        int32_t min, max;
        float bias;
    } cases[] = {{0, 100, 1.0f}, {0, 100, 2.0f}, {0, 100, 0.5f}, {-50, 50, 3.0f}, {10, 20, 1.5f}};
    for (const Case& c : cases) {
        float f = float(k) / 1000000.0f;
        float p = float(std::pow(double(f), double(c.bias)));
        int32_t want = int32_t(float(c.max) - float(c.max - c.min) * p);
        SeedRand(42);
        EXPECT_EQ(BiasedRandRange(c.min, c.max, c.bias), want) << c.min << ".." << c.max << " bias " << c.bias;
    }
}

TEST(SeededRandom, BiasedRangeWithAQuarterDraw) {
    // Seed 217468 makes the first draw of 0..1000000 exactly 250000.
    SeedRand(217468);
    EXPECT_EQ(RandRange(0, 1000000), 250000);
    struct Case {
        float bias;
        int32_t want;
    } cases[] = {{1.0f, 75}, {2.0f, 93}, {0.5f, 50}};
    for (const Case& c : cases) {
        SeedRand(217468);
        EXPECT_EQ(BiasedRandRange(0, 100, c.bias), c.want) << "bias " << c.bias;
    }
}

// Since f is in 0..1, a bias above 1 shrinks f^bias and pushes results toward max. A bias below 1
// pushes them toward min.
TEST(SeededRandom, BiasShiftsTheMean) {
    SeedRand(9);
    double high = 0, low = 0;
    for (int i = 0; i < 2000; ++i) high += BiasedRandRange(0, 100, 3.0f);
    for (int i = 0; i < 2000; ++i) low += BiasedRandRange(0, 100, 0.33f);
    EXPECT_GT(high / 2000, 65);
    EXPECT_LT(low / 2000, 35);
}

TEST(SeededRandom, GaussDrawsAreFiniteAndCentred) {
    SeedRand(3);
    double sum = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = GaussRand(10.0f, 2.0f);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
    }
    // Only the mean of GaussRand is checked, within 0.2 of 10 over 5000 draws. GaussRandRange is
    // checked only for finite results.
    EXPECT_NEAR(sum / 5000, 10.0, 0.2);
    for (int i = 0; i < 5000; ++i) ASSERT_TRUE(std::isfinite(GaussRandRange(0, 100, 0.5f, 0.2f)));
}

TEST(SeededRandom, WeightedRangeStaysInsideAndLeans) {
    struct Case {
        int32_t a, b;
        float weight;
    } cases[] = {{0, 100, 0.5f}, {0, 100, 0.9f}, {0, 100, 0.1f}, {-50, 50, 0.8f}, {100, 0, 0.3f}};
    SeedRand(11);
    for (const Case& c : cases) {
        for (int i = 0; i < 500; ++i) {
            int32_t v = WeightedRandRange(c.a, c.b, c.weight, 1.0f);
            ASSERT_GE(v, std::min(c.a, c.b)) << c.weight;
            ASSERT_LE(v, std::max(c.a, c.b)) << c.weight;
        }
    }
    // With these arguments a weight of 0 gives the lower bound and a weight of 1 the upper.
    EXPECT_EQ(WeightedRandRange(-10, 10, 0.0f, 1.0f), -10);
    EXPECT_EQ(WeightedRandRange(-10, 10, 1.0f, 1.0f), 10);
    double high = 0;
    for (int i = 0; i < 2000; ++i) high += WeightedRandRange(0, 100, 0.9f, 1.0f);
    EXPECT_GT(high / 2000, 60);
}

TEST(SeededRandom, ArraysHoldDistinctValuesInRange) {
    using Draw = TArray<int32_t>* (*)(int32_t, int32_t, int32_t);
    struct Case {
        int32_t min, max, count, length;
    } cases[] = {{1, 3, 5, 3}, {0, 99, 10, 10}, {-5, 5, 11, 11}, {7, 7, 4, 1}, {5, 1, 3, 0}, {0, 10, 0, 0},
                 {INT32_MIN, INT32_MAX, 20, 20}};
    // Both array functions are reseeded to 5 and must pass the same table.
    for (Draw draw : {Draw(&RandRangeArray), Draw(&RandRangeArray2)}) {
        SeedRand(5);
        for (const Case& c : cases) {
            TArray<int32_t>* values = draw(c.min, c.max, c.count);
            ASSERT_EQ(values->Length(), c.length) << c.min << ".." << c.max;
            std::set<int32_t> seen(values->begin(), values->end());
            EXPECT_EQ(int32_t(seen.size()), c.length) << c.min << ".." << c.max;
            for (int32_t v : *values) {
                EXPECT_GE(v, c.min);
                EXPECT_LE(v, c.max);
            }
        }
    }
}

TEST(SeededRandom, ArrayRedrawsRepeatsInDrawOrder) {
    // From seed 42 the draws of 1..6 are 1, 6, 5, 5, 1, ...: the repeats are skipped.
    SeedRand(42);
    TArray<int32_t>* values = RandRangeArray(1, 6, 3);
    EXPECT_EQ((*values)[0], 1);
    EXPECT_EQ((*values)[1], 6);
    EXPECT_EQ((*values)[2], 5);
}

TEST(SeededRandom, PoolArrayKeepsItsReplacementsForLaterCalls) {
    // A model of the pool by slot: what slot i held when the test started, whatever earlier
    // calls in this process made of the pool. The first full draw shows every slot's text.
    const uint32_t seed = 77;
    std::mt19937 reference(seed);
    SeedRand(seed);
    std::vector<int> slots(500);
    for (int i = 0; i < 500; ++i) slots[i] = i;
    // modelDraw is a partial Fisher–Yates pass. It picks k = raw % remaining, takes slot k, copies
    // the last live slot into k and shrinks the range. The slots vector persists across calls, so
    // the pool's state carries from one call to the next.
    auto modelDraw = [&](int n) {
        std::vector<int> drawn;
        int remaining = 500;
        for (int i = 0; i < n; ++i) {
            int k = int(reference() % uint32_t(remaining));
            drawn.push_back(slots[k]);
            slots[k] = slots[remaining - 1];
            --remaining;
        }
        return drawn;
    };
    std::vector<int> firstSlots = modelDraw(500);
    TArray<String>* first = RandRangeArray3(500);
    ASSERT_EQ(first->Length(), 500);
    std::vector<std::string> startText(500);
    // The first full draw maps each slot to its text, so later calls can be checked slot by slot.
    for (int i = 0; i < 500; ++i) startText[firstSlots[i]] = (*first)[i].ToUTF8();

    for (int call = 2; call <= 4; ++call) {
        std::vector<int> want = modelDraw(500);
        TArray<String>* texts = RandRangeArray3(500);
        ASSERT_EQ(texts->Length(), 500);
        std::set<std::string> seen;
        for (int i = 0; i < 500; ++i) {
            ASSERT_EQ((*texts)[i].ToUTF8(), startText[want[i]]) << "call " << call << " entry " << i;
            seen.insert((*texts)[i].ToUTF8());
        }
        // The model copies the last live slot over slot k without moving slot k's text elsewhere.
        // After a full draw the pool therefore holds repeated texts, and each later draw must
        // return at least one text twice.
        EXPECT_LT(seen.size(), 500u) << "call " << call << " drew from a changed pool that holds a text twice";
    }
    // A count above 500 is capped at the pool size, and a negative count gives an empty array.
    EXPECT_EQ(RandRangeArray3(600)->Length(), 500);
    EXPECT_EQ(RandRangeArray3(-1)->Length(), 0);
}

}  // namespace
