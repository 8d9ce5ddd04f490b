// Mathematics in degrees, as every angle of the program is. Depends on nothing.
#pragma once
#include <cmath>

// Degrees times kDegToRad give radians: 180 times kDegToRad is pi.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

inline double SinDeg(double deg) { return std::sin(deg * kDegToRad); }
inline double CosDeg(double deg) { return std::cos(deg * kDegToRad); }
inline double TanDeg(double deg) { return std::tan(deg * kDegToRad); }
// The inverse functions answer in degrees: ASinDeg(1) is 90, and an argument outside -1..1 gives
// NaN, as std::asin does.
inline double ASinDeg(double v) { return std::asin(v) * kRadToDeg; }
inline double ACosDeg(double v) { return std::acos(v) * kRadToDeg; }
inline double ATanDeg(double v) { return std::atan(v) * kRadToDeg; }
// Keeps the quadrant: ATan2Deg(1, -1) is 135.
inline double ATan2Deg(double y, double x) { return std::atan2(y, x) * kRadToDeg; }
// -1, 0 or 1.
template <class T> inline T Sgn(T v) { return v > T(0) ? T(1) : (v < T(0) ? T(-1) : T(0)); }
