// Stateless curves that map an input (a share, a level, a time) to a factor: a logistic growth
// curve and three "influence" curves that start near 1 or 0 and level off. Not used by the match
// rules themselves; kept for tuning. The curves themselves live in the foundation (curvehelper.h).
#pragma once

// Class functions only. Arguments and exponents are single precision, the rest of each formula
// is evaluated in double precision; every result is a float.
class Helper {
public:
    Helper() {}

    // k / (1 + (k / s - 1) * e^(-r * k * x)): logistic growth from s at x = 0 toward k.
    static float logisticFunction(float x, float k, float r, float s);
    // 1 - 1 / (1 + 998.99994 * e^(-100 * x * p)): 0.999 at x = 0, falling toward 0 as x * p grows.
    static float LogisticalInfluence(float x, float p);
    // min(1, max(0, tanh(2.5 * p * x) + n * |0.03 * sin(95 * x)|)), sine in degrees.
    static float LogisticalInfluence_Tangens(float x, float p, float n);
    // 1 - (e^(-p * x) + n * |0.01 * sin(155 * x)|), sine in degrees.
    static float LogisticalInfluence_Euler(float x, float p, float n);
};
