// The response curves at their anchor points: where each starts, where it ends and its limits.
#include "framework/base/curvehelper.h"

#include <gtest/gtest.h>

// With steepness 3, the arc tangent curve runs from 0 at 0 to 1 at 1. The logistic curve starts at
// its last argument and levels off at its second. The tangens influence is capped at 1, and both
// the tangens and Euler influences are 0 at 0.
TEST(CurveHelper, CurvesMeetTheirAnchorPoints) {
    const struct {
        const char* name;
        float value, expected;
    } cases[] = {
        {"arc tangent at 0", CurveHelper::ATanFunction(0, 3), 0},
        {"arc tangent at 1", CurveHelper::ATanFunction(1, 3), 1},
        {"logistic starts at s", CurveHelper::logisticFunction(0, 10, 0.5f, 2), 2},
        {"logistic levels at k", CurveHelper::logisticFunction(100, 10, 0.5f, 2), 10},
        {"influence at 0", CurveHelper::LogisticalInfluence(0, 7), 0.999f},
        {"tangens at 0", CurveHelper::LogisticalInfluence_Tangens(0, 1, 1), 0},
        {"tangens limited to 1", CurveHelper::LogisticalInfluence_Tangens(10, 10, 1), 1},
        {"euler at 0", CurveHelper::LogisticalInfluence_Euler(0, 1, 1), 0},
        {"euler ripple in degrees", CurveHelper::LogisticalInfluence_Euler(1, 0, 1), float(-0.01 * 0.42261826174069944)},
    };
    // All values are computed when the table is built, and each is compared within four float
    // ULPs.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.value, c.expected) << c.name;
}
