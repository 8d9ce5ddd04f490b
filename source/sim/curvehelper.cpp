/*
 * Helper's four curve functions pass their arguments unchanged to the foundation's CurveHelper and
 * return its result, so simulation code reaches those curves through its own class.
 */
#include "source/sim/curvehelper.h"

#include "framework/base/curvehelper.h"

float Helper::logisticFunction(float x, float k, float r, float s) { return CurveHelper::logisticFunction(x, k, r, s); }

float Helper::LogisticalInfluence(float x, float p) { return CurveHelper::LogisticalInfluence(x, p); }

float Helper::LogisticalInfluence_Tangens(float x, float p, float n) {
    return CurveHelper::LogisticalInfluence_Tangens(x, p, n);
}

float Helper::LogisticalInfluence_Euler(float x, float p, float n) {
    return CurveHelper::LogisticalInfluence_Euler(x, p, n);
}
