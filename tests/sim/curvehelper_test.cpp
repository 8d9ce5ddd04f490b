// The curve helpers: their values at the start, hand-computed points and where they level off.
#include "source/sim/curvehelper.h"

#include <gtest/gtest.h>

namespace {

TEST(CurveHelper, LogisticFunctionGrowsFromSTowardK) {
    // At zero the curve gives the fourth argument, its starting value, not the second, which it
    // only approaches.
    EXPECT_FLOAT_EQ(Helper::logisticFunction(0.0f, 100.0f, 0.1f, 10.0f), 10.0f);
    // 2 / (1 + (2 / 1 - 1) * e^-1) = 2 / 1.3678794
    EXPECT_FLOAT_EQ(Helper::logisticFunction(1.0f, 2.0f, 0.5f, 1.0f), 1.4621172f);
    // Far out, at x 100, the value has levelled off at the second argument.
    EXPECT_FLOAT_EQ(Helper::logisticFunction(100.0f, 2.0f, 0.5f, 1.0f), 2.0f);
}

TEST(CurveHelper, LogisticalInfluenceStartsAt0999AndFallsWithXTimesP) {
    // Exact equality for every p, including zero and negative ones, so 0.999 is returned as it is
    // rather than computed.
    for (float p : {0.0f, 0.5f, 1.0f, 7.0f, -3.0f}) EXPECT_EQ(Helper::LogisticalInfluence(0.0f, p), 0.999f) << p;
    // 1 - 1 / (1 + 998.99994 * e^-1) = 1 - 1 / 368.5116
    EXPECT_FLOAT_EQ(Helper::LogisticalInfluence(0.01f, 1.0f), 0.99728638f);
    EXPECT_FLOAT_EQ(Helper::LogisticalInfluence(0.05f, 2.0f), 0.043386742f);
    // Exactly zero at x 1 and p 1, not just close to it.
    EXPECT_EQ(Helper::LogisticalInfluence(1.0f, 1.0f), 0.0f);
    // Starting at 1 lets the first value, 0.999, pass the falling check.
    float before = 1.0f;
    for (float x = 0.0f; x <= 0.2f; x += 0.01f) {
        float now = Helper::LogisticalInfluence(x, 1.0f);
        EXPECT_LT(now, before) << x;
        before = now;
    }
}

struct CurveCase {
    float x, p, n;
    float expected;
};

TEST(CurveHelper, TangensAndEulerFormsAddADegreeSineWobble) {
    // A third value of zero drops the sine term: the third row is plain tanh(0.25).
    const CurveCase tangens[] = {
        {0.0f, 1.0f, 1.0f, 0.0f},
        {1.0f, 0.1f, 1.0f, 0.27480450f},  // tanh(0.25) + 0.03 * sin(95 deg)
        {1.0f, 0.1f, 0.0f, 0.24491866f},
        {10.0f, 1.0f, 1.0f, 1.0f},        // held to 1
        {-10.0f, 1.0f, 0.0f, 0.0f},       // held to 0
    };
    for (const CurveCase& c : tangens) {
        EXPECT_FLOAT_EQ(Helper::LogisticalInfluence_Tangens(c.x, c.p, c.n), c.expected) << c.x << " " << c.p;
    }
    // With n zero the result is 1 - e^-1.
    const CurveCase euler[] = {
        {0.0f, 1.0f, 1.0f, 0.0f},
        {1.0f, 1.0f, 1.0f, 0.62789440f},  // 1 - (e^-1 + 0.01 * sin(155 deg))
        {1.0f, 1.0f, 0.0f, 0.63212055f},
        {2.0f, 0.5f, 3.0f, 0.60913920f},
    };
    for (const CurveCase& c : euler) {
        EXPECT_FLOAT_EQ(Helper::LogisticalInfluence_Euler(c.x, c.p, c.n), c.expected) << c.x << " " << c.p;
    }
}

}  // namespace
