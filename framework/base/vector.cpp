/*
 * Two mutable vector classes with float components, one for 2D and one for 3D work. Setters and
 * arithmetic change the vector itself and return it, so calls can be chained. Copy, ToVec2D,
 * ToVec3D, GetNormalizedVec and GetReflectedVec return newly allocated vectors instead. Angles are
 * in degrees through CosDeg, SinDeg and ATan2Deg, and lengths take the square root in double.
 * ToString prints the components as integers only when every one of them is whole. VectorStartup
 * registers both types, whose Describe lists their fields.
 */
#include "framework/base/vector.h"

#include <cmath>
#include <utility>

#include "framework/platform/mathdeg.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

// fmod keeps the sign of value, so a negative remainder is shifted up by modulus: -30 modulo 360
// gives 330.
double PositiveModulo(double value, double modulus) {
    double r = std::fmod(value, modulus);
    return r < 0 ? r + modulus : r;
}

namespace {

// A component is whole when its truncation, written as a float, reads the same as the component.
bool IsWhole(float v) { return String::FromFloat(float(DoubleToInt(v))) == String::FromFloat(v); }

String ComponentsText(std::initializer_list<float> parts) {
    bool whole = true;
    // One component that is not whole switches all of them to float text, so the output never
    // mixes the two forms.
    for (float v : parts) whole = whole && IsWhole(v);
    String out;
    bool first = true;
    for (float v : parts) {
        if (!first) out += ", ";
        first = false;
        // {3, 4} prints as "3, 4", while {3, 4.5} prints both components with FromFloat.
        out += whole ? String::FromInt(DoubleToInt(v)) : String::FromFloat(v);
    }
    return out;
}

// Callers sum the squares in float; only the root is taken in double.
float Root(float sumOfSquares) { return float(std::sqrt(double(sumOfSquares))); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TVec2D

TVec2D* TVec2D::Init(float nx, float ny) {
    x = nx;
    y = ny;
    return this;
}

// The 3D copy gets a z of 0.
TVec3D* TVec2D::ToVec3D() const { return new TVec3D(x, y, 0); }
TVec2D* TVec2D::Copy() const { return new TVec2D(x, y); }
int32_t TVec2D::GetIntX() const { return DoubleToInt(x); }
int32_t TVec2D::GetIntY() const { return DoubleToInt(y); }

TVec2D* TVec2D::SetX(float value) {
    x = value;
    return this;
}
TVec2D* TVec2D::SetY(float value) {
    y = value;
    return this;
}
TVec2D* TVec2D::SetXY(float nx, float ny) { return Init(nx, ny); }

// A null source leaves the vector unchanged. The return value is 0 in every case.
int32_t TVec2D::CopyFrom(const TVec2D* v) {
    if (v) Init(v->x, v->y);
    return 0;
}
// Only x and y are taken; the source's z is dropped.
int32_t TVec2D::CopyFromVec3D(const TVec3D* v) {
    if (v) Init(v->x, v->y);
    return 0;
}

TVec2D* TVec2D::AddX(float value) {
    x += value;
    return this;
}
TVec2D* TVec2D::AddY(float value) {
    y += value;
    return this;
}
TVec2D* TVec2D::AddXY(float dx, float dy) {
    x += dx;
    y += dy;
    return this;
}
// Unlike CopyFrom, this reads v without a null check.
TVec2D* TVec2D::AddVec(const TVec2D* v) { return AddXY(v->x, v->y); }
TVec2D* TVec2D::SubtractXY(float dx, float dy) {
    x -= dx;
    y -= dy;
    return this;
}
TVec2D* TVec2D::SubtractVec(const TVec2D* v) { return SubtractXY(v->x, v->y); }
TVec2D* TVec2D::MultiplyFactor(float factor) {
    x *= factor;
    y *= factor;
    return this;
}
TVec2D* TVec2D::MultiplyXY(float fx, float fy) {
    x *= fx;
    y *= fy;
    return this;
}
TVec2D* TVec2D::MultiplyVec(const TVec2D* v) { return MultiplyXY(v->x, v->y); }
TVec2D* TVec2D::Divide(float value) {
    // Dividing by zero leaves the vector unchanged instead of filling it with infinities.
    if (value == 0) return this;
    x /= value;
    y /= value;
    return this;
}

float TVec2D::GetDotProductXY(float ox, float oy) const { return x * ox + y * oy; }
float TVec2D::GetDotProductVec(const TVec2D* v) const { return GetDotProductXY(v->x, v->y); }
// Degrees from the positive x axis, from atan2 of y over x.
float TVec2D::GetAngle() const { return float(ATan2Deg(y, x)); }
float TVec2D::GetMagnitude() const { return Root(x * x + y * y); }

float TVec2D::GetAngleDifference(float ox, float oy) const {
    // Adding 180 before the positive modulo and subtracting it afterwards puts the difference in
    // -180 .. 180, so its absolute value is the shorter way round. Directions 170 and -170 give
    // 20, not 340.
    double d = PositiveModulo(double(GetAngle()) + 180.0 - ATan2Deg(oy, ox), 360.0) - 180.0;
    return float(std::fabs(d));
}
float TVec2D::GetAngleDifferenceVec(const TVec2D* v) const { return GetAngleDifference(v->x, v->y); }

TVec2D* TVec2D::GetReflectedVec(const TVec2D* normal) const {
    // The normal is first normalized into a new vector, so a normal of any non-zero length works.
    // The reflection is v - 2 (v·n) n: (1, -1) against normal (0, 2) gives (1, 1).
    TVec2D* n = normal->GetNormalizedVec();
    float d = 2 * GetDotProductVec(n);
    return new TVec2D(x - d * n->x, y - d * n->y);
}

TVec2D* TVec2D::GetNormalizedVec() const { return Copy()->Normalize(); }
// A zero vector stays zero instead of being divided by 0.
TVec2D* TVec2D::Normalize() {
    float m = GetMagnitude();
    if (m != 0) {
        x /= m;
        y /= m;
    }
    return this;
}

TVec2D* TVec2D::Rotate(float angle) {
    // Standard rotation by the angle: (1, 0) rotated by 90 gives about (0, 1).
    double c = CosDeg(angle), s = SinDeg(angle);
    return Init(float(x * c - y * s), float(y * c + x * s));
}

TVec2D* TVec2D::RotateAroundPoint(const TVec2D* p, float angle) {
    double c = CosDeg(angle), s = SinDeg(angle);
    double dx = x - p->x, dy = y - p->y;
    // The offset from p is rotated and then added back to p, so p itself stays where it is.
    return Init(float(p->x + c * dx - s * dy), float(p->y + c * dy + s * dx));
}

bool TVec2D::isSame(const TVec2D* v, bool approximately) const {
    if (!approximately) return x == v->x && y == v->y;
    // With approximately, each component only has to differ by less than 1.
    return std::fabs(x - v->x) < 1 && std::fabs(y - v->y) < 1;
}

float TVec2D::DistanceTo(const TVec2D* v) const {
    float dx = x - v->x, dy = y - v->y;
    return Root(dx * dx + dy * dy);
}

// This swaps the contents, not the pointers, and both vectors must be non-null.
void TVec2D::SwitchVecs(TVec2D* a, TVec2D* b) {
    std::swap(a->x, b->x);
    std::swap(a->y, b->y);
}

String TVec2D::ToString() { return ComponentsText({x, y}); }

void TVec2D::Describe(TTypeBuilder<TVec2D>& t) { t.Field("x", &TVec2D::x).Field("y", &TVec2D::y); }

// ---------------------------------------------------------------------------------------------
// TVec3D

TVec3D* TVec3D::Init(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
    return this;
}

// z is dropped.
TVec2D* TVec3D::ToVec2D() const { return new TVec2D(x, y); }
TVec3D* TVec3D::Copy() const { return new TVec3D(x, y, z); }
int32_t TVec3D::GetIntX() const { return DoubleToInt(x); }
int32_t TVec3D::GetIntY() const { return DoubleToInt(y); }
int32_t TVec3D::GetIntZ() const { return DoubleToInt(z); }

TVec3D* TVec3D::SetX(float value) {
    x = value;
    return this;
}
TVec3D* TVec3D::SetY(float value) {
    y = value;
    return this;
}
TVec3D* TVec3D::SetZ(float value) {
    z = value;
    return this;
}
TVec3D* TVec3D::SetXY(float nx, float ny) {
    x = nx;
    y = ny;
    return this;
}
TVec3D* TVec3D::SetXYZ(float nx, float ny, float nz) { return Init(nx, ny, nz); }

int32_t TVec3D::CopyFrom(const TVec3D* v) {
    if (v) Init(v->x, v->y, v->z);
    return 0;
}
// z becomes 0.
int32_t TVec3D::CopyFromVec2D(const TVec2D* v) {
    if (v) Init(v->x, v->y, 0);
    return 0;
}

TVec3D* TVec3D::AddX(float value) {
    x += value;
    return this;
}
TVec3D* TVec3D::AddY(float value) {
    y += value;
    return this;
}
TVec3D* TVec3D::AddXY(float dx, float dy) {
    x += dx;
    y += dy;
    return this;
}
TVec3D* TVec3D::AddXYZ(float dx, float dy, float dz) {
    x += dx;
    y += dy;
    z += dz;
    return this;
}
TVec3D* TVec3D::AddVec(const TVec3D* v) { return AddXYZ(v->x, v->y, v->z); }
TVec3D* TVec3D::SubtractXYZ(float dx, float dy, float dz) {
    x -= dx;
    y -= dy;
    z -= dz;
    return this;
}
TVec3D* TVec3D::SubtractVec(const TVec3D* v) { return SubtractXYZ(v->x, v->y, v->z); }
TVec3D* TVec3D::MultiplyFactor(float factor) {
    x *= factor;
    y *= factor;
    z *= factor;
    return this;
}
TVec3D* TVec3D::MultiplyXYZ(float fx, float fy, float fz) {
    x *= fx;
    y *= fy;
    z *= fz;
    return this;
}
TVec3D* TVec3D::MultiplyVec(const TVec3D* v) { return MultiplyXYZ(v->x, v->y, v->z); }
TVec3D* TVec3D::Divide(float value) {
    if (value == 0) return this;
    x /= value;
    y /= value;
    z /= value;
    return this;
}

float TVec3D::GetDotProductXYZ(float ox, float oy, float oz) const { return x * ox + y * oy + z * oz; }
float TVec3D::GetDotProductVec(const TVec3D* v) const { return GetDotProductXYZ(v->x, v->y, v->z); }
// Elevation angle: atan2 of y over the length in the x–z plane, so the result lies between -90 and
// 90 degrees.
float TVec3D::GetAngle() const { return float(ATan2Deg(y, std::sqrt(double(x * x + z * z)))); }
float TVec3D::GetMagnitude() const { return Root(x * x + y * y + z * z); }

TVec3D* TVec3D::GetReflectedVec(const TVec3D* normal) const {
    TVec3D* n = normal->GetNormalizedVec();
    float d = 2 * GetDotProductVec(n);
    return new TVec3D(x - d * n->x, y - d * n->y, z - d * n->z);
}

TVec3D* TVec3D::GetNormalizedVec() const { return Copy()->Normalize(); }
TVec3D* TVec3D::Normalize() {
    float m = GetMagnitude();
    if (m != 0) {
        x /= m;
        y /= m;
        z /= m;
    }
    return this;
}

TVec3D* TVec3D::CrossProductVec(const TVec3D* v) { return CrossProductXYZ(v->x, v->y, v->z); }
TVec3D* TVec3D::CrossProductXYZ(float ox, float oy, float oz) {
    // All three new components are computed from the old ones before Init stores any of them, so
    // crossing a vector with itself gives (0, 0, 0). (1, 0, 0) crossed with (0, 1, 0) gives (0, 0,
    // 1).
    return Init(y * oz - z * oy, z * ox - x * oz, x * oy - y * ox);
}

TVec3D* TVec3D::Rotate2D(float angle) {
    double c = CosDeg(angle), s = SinDeg(angle);
    // Rotates in the x–y plane only; z is kept.
    return SetXY(float(x * c - y * s), float(y * c + x * s));
}

bool TVec3D::isSame(const TVec3D* v, bool approximately) const {
    if (!approximately) return x == v->x && y == v->y && z == v->z;
    return std::fabs(x - v->x) < 1 && std::fabs(y - v->y) < 1 && std::fabs(z - v->z) < 1;
}

float TVec3D::DistanceTo(const TVec3D* v, bool withZ) const {
    // With withZ false, the distance is measured in the x–y plane only.
    float dx = x - v->x, dy = y - v->y, dz = withZ ? z - v->z : 0.0f;
    return Root(dx * dx + dy * dy + dz * dz);
}

void TVec3D::SwitchVecs(TVec3D* a, TVec3D* b) {
    std::swap(a->x, b->x);
    std::swap(a->y, b->y);
    std::swap(a->z, b->z);
}

String TVec3D::ToString() { return ComponentsText({x, y, z}); }

void TVec3D::Describe(TTypeBuilder<TVec3D>& t) {
    t.Field("x", &TVec3D::x).Field("y", &TVec3D::y).Field("z", &TVec3D::z);
}

void VectorStartup() {
    static bool done = false;
    // The static flag is handed to RunOnce, which guards the registration against repeated
    // start-up calls.
    RunOnce(done, [] {
        RegisterType<TVec2D, Object>("TVec2D");
        RegisterType<TVec3D, Object>("TVec3D");
    });
}
