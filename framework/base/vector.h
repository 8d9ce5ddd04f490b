// Mutable float vectors for positions, sizes, offsets, alignments and velocities. Most operations
// change the vector in place and return it so that calls chain; angles are in degrees.
// Depends on the run-time layer (Object, String, type registry).
#pragma once
#include <cstdint>

#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TVec3D;

// value modulo the modulus, made non-negative by adding the modulus to a negative remainder.
double PositiveModulo(double value, double modulus);

class TVec2D : public Object {
public:
    float x = 0;
    float y = 0;

    TVec2D() = default;
    TVec2D(float x, float y) : x(x), y(y) {}

    // Sets both components.
    TVec2D* Init(float x = 0, float y = 0);
    // A new 3D vector (x, y, 0).
    TVec3D* ToVec3D() const;
    // A new vector with the same components.
    TVec2D* Copy() const;
    // Components truncated toward zero.
    int32_t GetIntX() const;
    int32_t GetIntY() const;
    float GetX() const { return x; }
    float GetY() const { return y; }
    TVec2D* SetX(float value);
    TVec2D* SetY(float value);
    TVec2D* SetXY(float x, float y);
    // Takes v's components (nothing for null); returns 0.
    int32_t CopyFrom(const TVec2D* v);
    // Takes v's x and y (nothing for null); returns 0.
    int32_t CopyFromVec3D(const TVec3D* v);
    TVec2D* AddX(float value);
    TVec2D* AddY(float value);
    TVec2D* AddXY(float x, float y);
    TVec2D* AddVec(const TVec2D* v);
    TVec2D* SubtractXY(float x, float y);
    TVec2D* SubtractVec(const TVec2D* v);
    // Every component times the factor.
    TVec2D* MultiplyFactor(float factor);
    // Component-wise products.
    TVec2D* MultiplyXY(float x, float y);
    TVec2D* MultiplyVec(const TVec2D* v);
    // Every component divided by the value; nothing when it is 0.
    TVec2D* Divide(float value);
    float GetDotProductXY(float x, float y) const;
    float GetDotProductVec(const TVec2D* v) const;
    // ATan2(y, x) in degrees: -180 to 180, 0 along +x, 90 along +y.
    float GetAngle() const;
    float GetMagnitude() const;
    // The unsigned smallest difference, 0 to 180 degrees, between this direction and (x, y)'s.
    float GetAngleDifference(float x, float y) const;
    float GetAngleDifferenceVec(const TVec2D* v) const;
    // A new vector: this reflected at the (normalised) normal.
    TVec2D* GetReflectedVec(const TVec2D* normal) const;
    // Copy().Normalize().
    TVec2D* GetNormalizedVec() const;
    // Divides by the magnitude unless it is 0.
    TVec2D* Normalize();
    // Turns the vector by the angle (degrees) about the origin.
    TVec2D* Rotate(float angle);
    // Turns the vector, taken as a point, by the angle about p.
    TVec2D* RotateAroundPoint(const TVec2D* p, float angle);
    // Exactly equal components, or (approximately) every component closer than 1.
    bool isSame(const TVec2D* v, bool approximately = false) const;
    // Euclidean distance.
    float DistanceTo(const TVec2D* v) const;
    // Exchanges the components of a and b.
    static void SwitchVecs(TVec2D* a, TVec2D* b);
    // "3, 4" when both components are whole, otherwise both in the float form.
    String ToString() override;

    static void Describe(TTypeBuilder<TVec2D>& t);
};

class TVec3D : public Object {
public:
    float x = 0;
    float y = 0;
    float z = 0;

    TVec3D() = default;
    TVec3D(float x, float y, float z) : x(x), y(y), z(z) {}

    // Sets all components.
    TVec3D* Init(float x = 0, float y = 0, float z = 0);
    // A new 2D vector (x, y).
    TVec2D* ToVec2D() const;
    // A new vector with the same components.
    TVec3D* Copy() const;
    // Components truncated toward zero.
    int32_t GetIntX() const;
    int32_t GetIntY() const;
    int32_t GetIntZ() const;
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    TVec3D* SetX(float value);
    TVec3D* SetY(float value);
    TVec3D* SetZ(float value);
    // Sets x and y and leaves z.
    TVec3D* SetXY(float x, float y);
    TVec3D* SetXYZ(float x, float y, float z);
    // Takes v's components (nothing for null); returns 0.
    int32_t CopyFrom(const TVec3D* v);
    // Takes v's x and y and sets z to 0 (nothing for null); returns 0.
    int32_t CopyFromVec2D(const TVec2D* v);
    TVec3D* AddX(float value);
    TVec3D* AddY(float value);
    TVec3D* AddXY(float x, float y);
    TVec3D* AddXYZ(float x, float y, float z);
    TVec3D* AddVec(const TVec3D* v);
    TVec3D* SubtractXYZ(float x, float y, float z);
    TVec3D* SubtractVec(const TVec3D* v);
    // Every component times the factor.
    TVec3D* MultiplyFactor(float factor);
    // Component-wise products.
    TVec3D* MultiplyXYZ(float x, float y, float z);
    TVec3D* MultiplyVec(const TVec3D* v);
    // Every component divided by the value; nothing when it is 0.
    TVec3D* Divide(float value);
    float GetDotProductXYZ(float x, float y, float z) const;
    float GetDotProductVec(const TVec3D* v) const;
    // The elevation above the x-z plane in degrees: ATan2(y, square root of (x² + z²)).
    float GetAngle() const;
    float GetMagnitude() const;
    // A new vector: this reflected at the (normalised) normal.
    TVec3D* GetReflectedVec(const TVec3D* normal) const;
    // Copy().Normalize().
    TVec3D* GetNormalizedVec() const;
    // Divides by the magnitude unless it is 0.
    TVec3D* Normalize();
    // This becomes this x v (the cross product).
    TVec3D* CrossProductVec(const TVec3D* v);
    TVec3D* CrossProductXYZ(float x, float y, float z);
    // Turns x and y by the angle (degrees) about the origin; z stays.
    TVec3D* Rotate2D(float angle);
    // Exactly equal components, or (approximately) every component closer than 1.
    bool isSame(const TVec3D* v, bool approximately = false) const;
    // Euclidean distance in all three components, or in x and y only without withZ.
    float DistanceTo(const TVec3D* v, bool withZ = true) const;
    // Exchanges the components of a and b.
    static void SwitchVecs(TVec3D* a, TVec3D* b);
    // "3, 4, 5" when every component is whole, otherwise all in the float form.
    String ToString() override;

    static void Describe(TTypeBuilder<TVec3D>& t);
};

// Registers the vector classes; run once by the foundation's start-up.
void VectorStartup();
