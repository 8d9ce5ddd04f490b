/*
 * Scalar shaping curves: each function maps an input x, with shape parameters, to a float, doing
 * the arithmetic in double through the degree-based trig helpers, std::exp and std::tanh.
 */
#include "framework/base/curvehelper.h"

#include <algorithm>
#include <cmath>

#include "framework/platform/mathdeg.h"

// Dividing by ATanDeg(steepness) scales the curve so that x = 1 gives exactly 1 and x = -1 gives
// -1.
float CurveHelper::ATanFunction(float x, float steepness) {
    float scaled = x * steepness;
    return float(ATanDeg(double(scaled)) / ATanDeg(double(steepness)));
}

// At x = 0 the exponential is 1, so the result is k / (k / s) = s; as r k x grows it approaches k.
float CurveHelper::logisticFunction(float x, float k, float r, float s) {
    float ratio = k / s;
    float exponent = -r * k * x;
    return float(double(k) / (1.0 + (double(ratio) - 1.0) * std::exp(double(exponent))));
}

// Falls as x p grows: at x = 0 it gives 1 - 1 / 1000, about 0.999, and for large x p it tends to
// 0.
float CurveHelper::LogisticalInfluence(float x, float p) {
    // 1 / 0.001 - 1 as single precision makes it: 998.9999389648438.
    const float steepness = 1.0f / 0.001f - 1.0f;
    float exponent = -100.0f * x * p;
    return float(1.0 - 1.0 / (1.0 + double(steepness) * std::exp(double(exponent))));
}

float CurveHelper::LogisticalInfluence_Tangens(float x, float p, float n) {
    float rise = 2.5f * p * x;
    float wobbleAngle = 95.0f * x;
    double wobble = double(n) * std::fabs(double(0.03f) * SinDeg(double(wobbleAngle)));
    // The wobble is added after tanh, so the clamp keeps the sum within 0 to 1.
    return float(std::min(1.0, std::max(0.0, std::tanh(double(rise)) + wobble)));
}

float CurveHelper::LogisticalInfluence_Euler(float x, float p, float n) {
    float exponent = -p * x;
    float wobbleAngle = 155.0f * x;
    double wobble = double(n) * std::fabs(double(0.01f) * SinDeg(double(wobbleAngle)));
    return float(1.0 - (std::exp(double(exponent)) + wobble));
}
