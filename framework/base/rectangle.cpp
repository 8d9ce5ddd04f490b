/*
 * Rectangle geometry on two vectors: x and y live in position, width and height in dimension.
 * Every setter, including the inset ones, writes those same four numbers. IntersectRect and
 * Intersect both go through the static scratch values ix, iy, iw and ih, which each call
 * overwrites before reading them. The text hooks give the persistence the short "x,y,w,h" form,
 * and RectangleStartup registers the class once, after the vectors.
 */
#include "framework/base/rectangle.h"

#include <algorithm>
#include <cmath>

#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

float TRectangle::ix = 0;
float TRectangle::iy = 0;
float TRectangle::iw = 0;
float TRectangle::ih = 0;

TRectangle::TRectangle(float x, float y, float w, float h) { Init(x, y, w, h); }

// Writes into the vectors the object already holds, so other holders of position or dimension see
// the change.
TRectangle* TRectangle::Init(float x, float y, float w, float h) {
    position->Init(x, y);
    dimension->Init(w, h);
    return this;
}

namespace {
// 3.0 truncates to 3 and compares equal, giving "3". 2.5 truncates to 2, which differs, so it is
// written in the float form.
String ValueText(float v) {
    int32_t whole = DoubleToInt(v);
    return float(whole) == v ? String::FromInt(whole) : String::FromFloat(v);
}
}  // namespace

String TRectangle::SerializeTRectangleToString() {
    return ValueText(GetX()) + "," + ValueText(GetY()) + "," + ValueText(GetW()) + "," + ValueText(GetH());
}

void TRectangle::DeSerializeTRectangleFromString(const String& text) {
    TArray<String>* parts = text.Split(",");
    float* targets[] = {&position->x, &position->y, &dimension->x, &dimension->y};
    // Only the first four parts are used, in the order x, y, w, h. "1,2" sets x=1 and y=2 and
    // leaves w and h as they were; a fifth part is ignored.
    for (int32_t i = 0; i < std::min(Len(parts), 4); ++i) *targets[i] = (*parts)[i].ToFloat();
}

// The copy has vectors of its own, so changing it never touches this rectangle.
TRectangle* TRectangle::Copy() const { return new TRectangle(GetX(), GetY(), GetW(), GetH()); }

TRectangle* TRectangle::CopyFrom(const TRectangle* r) {
    if (r) Init(r->GetX(), r->GetY(), r->GetW(), r->GetH());
    return this;
}

// r must not be null. The comparisons are strict: (0,0,10,10) and (10,0,5,5) give 10 < 10, which
// is false.
bool TRectangle::Intersects(const TRectangle* r) const {
    return GetX() < r->GetX2() && GetY() < r->GetY2() && GetX2() > r->GetX() && GetY2() > r->GetY();
}

namespace {
// The overlap is the larger left and top edge and the smaller right and bottom edge. For
// (0,0,10,10) and (5,5,10,10): ix=5, iy=5, iw=10-5=5, ih=5.
void ComputeIntersection(const TRectangle* a, const TRectangle* b) {
    TRectangle::ix = std::max(a->GetX(), b->GetX());
    TRectangle::iy = std::max(a->GetY(), b->GetY());
    TRectangle::iw = std::min(a->GetX2(), b->GetX2()) - TRectangle::ix;
    TRectangle::ih = std::min(a->GetY2(), b->GetY2()) - TRectangle::iy;
}
}  // namespace

TRectangle* TRectangle::IntersectRect(const TRectangle* r) const {
    ComputeIntersection(this, r);
    // Touching rectangles give a width or height of 0 and so return null.
    if (iw > 0 && ih > 0) return new TRectangle(ix, iy, iw, ih);
    return nullptr;
}

TRectangle* TRectangle::Intersect(const TRectangle* r) {
    ComputeIntersection(this, r);
    // Disjoint (0,0,5,5) and (10,0,5,5) give x=10 and w=5-10=-5; the negative value is kept.
    return Init(ix, iy, iw, ih);
}

bool TRectangle::ContainsRect(const TRectangle* r) const {
    // Because the far corner is tested half-open, a rectangle does not contain itself: for
    // (0,0,10,10), ContainsXY(10,10) fails.
    return ContainsXY(r->GetX(), r->GetY()) && ContainsXY(r->GetX2(), r->GetY2());
}

// These are closed at both ends, unlike ContainsXY: ContainsX(GetX2()) is true, while ContainsXY
// at that x is false.
bool TRectangle::ContainsX(float x) const { return x >= GetX() && x <= GetX2(); }
bool TRectangle::ContainsY(float y) const { return y >= GetY() && y <= GetY2(); }
bool TRectangle::ContainsXY(float x, float y) const {
    return x >= GetX() && x < GetX2() && y >= GetY() && y < GetY2();
}

TRectangle* TRectangle::Grow(float dLeft, float dTop, float dRight, float dBottom) {
    position->SubtractXY(dLeft, dTop);
    // The width grows by both amounts, so the right edge moves by dRight alone. (10,10,20,20) with
    // Grow(1,2,3,4) becomes (9,8,24,26).
    dimension->AddXY(dLeft + dRight, dTop + dBottom);
    return this;
}

TRectangle* TRectangle::Scale(float fx, float fy) {
    // The old size is read first, because both steps depend on it. (0,0,10,10) scaled by 2 moves
    // by 5 to (-5,-5,20,20), keeping the centre at 5.
    float w = GetW(), h = GetH();
    position->SubtractXY((fx - 1) * w / 2, (fy - 1) * h / 2);
    dimension->AddXY((fx - 1) * w, (fy - 1) * h);
    return this;
}

TRectangle* TRectangle::MakeDimensionsPositive() {
    // (10,0,-4,3) covers x 6..10, so it becomes (6,0,4,3).
    return Init(std::min(GetX(), GetX2()), std::min(GetY(), GetY2()), std::fabs(GetW()), std::fabs(GetH()));
}

int32_t TRectangle::MoveXY(float dx, float dy) {
    position->AddXY(dx, dy);
    return 0;
}

void TRectangle::SetXYWH(float x, float y, float w, float h) { Init(x, y, w, h); }

float TRectangle::GetXCenter() const { return GetX() + GetW() * 0.5f; }
float TRectangle::GetYCenter() const { return GetY() + GetH() * 0.5f; }

int32_t TRectangle::GetIntX() const { return DoubleToInt(GetX()); }
int32_t TRectangle::GetIntY() const { return DoubleToInt(GetY()); }
// The far edge adds the already truncated values, in 64 bits before WrapInt. x=1.7 and w=1.7 give
// 1+1=2, although GetX2 is 3.4.
int32_t TRectangle::GetIntX2() const { return WrapInt(int64_t(GetIntX()) + GetIntW()); }
int32_t TRectangle::GetIntY2() const { return WrapInt(int64_t(GetIntY()) + GetIntH()); }
int32_t TRectangle::GetIntW() const { return DoubleToInt(GetW()); }
int32_t TRectangle::GetIntH() const { return DoubleToInt(GetH()); }

TRectangle* TRectangle::setTLBR(float top, float left, float bottom, float right) {
    // Stores top into x and left into y, so for an inset object GetX returns the top.
    return Init(top, left, bottom, right);
}

TRectangle* TRectangle::SetPosition(const TVec2D* v) {
    // The components are copied in; the rectangle keeps its own vector, not v.
    position->CopyFrom(v);
    return this;
}
TRectangle* TRectangle::SetDimension(const TVec2D* v) {
    dimension->CopyFrom(v);
    return this;
}
TRectangle* TRectangle::SetTop(float value) { return SetX(value); }
TRectangle* TRectangle::SetLeft(float value) { return SetY(value); }
TRectangle* TRectangle::SetBottom(float value) { return SetW(value); }
TRectangle* TRectangle::SetRight(float value) { return SetH(value); }
TRectangle* TRectangle::SetX(float value) {
    position->x = value;
    return this;
}
TRectangle* TRectangle::SetY(float value) {
    position->y = value;
    return this;
}
// The width is taken from the current x, so call SetX first when both change. With x=5, SetX2(12)
// gives w=7; a value below x gives a negative width.
TRectangle* TRectangle::SetX2(float value) { return SetW(value - GetX()); }
TRectangle* TRectangle::SetY2(float value) { return SetH(value - GetY()); }
TRectangle* TRectangle::SetXY(float x, float y) {
    position->Init(x, y);
    return this;
}
TRectangle* TRectangle::SetWH(float w, float h) {
    dimension->Init(w, h);
    return this;
}
TRectangle* TRectangle::SetW(float value) {
    dimension->x = value;
    return this;
}
TRectangle* TRectangle::SetH(float value) {
    dimension->y = value;
    return this;
}

TVec2D* TRectangle::GetAbsoluteCenterVec() const { return new TVec2D(GetXCenter(), GetYCenter()); }

TRectangle* TRectangle::Round() {
    // Negative values round toward positive: -2.5 gives trunc(-2.0) = -2, and -1.7 gives -1.
    auto round = [](float v) { return std::trunc(v + 0.5f); };
    return Init(round(GetX()), round(GetY()), round(GetW()), round(GetH()));
}

TRectangle* TRectangle::Integerize() {
    return Init(std::trunc(GetX()), std::trunc(GetY()), std::trunc(GetW()), std::trunc(GetH()));
}

int TRectangle::Compare(Object* other) {
    if (auto* r = Cast<TRectangle>(other)) {
        // A 4 by 5 rectangle (area 20) against a 3 by 3 one (area 9) returns -1, so it sorts
        // first.
        float mine = GetW() * GetH(), theirs = r->GetW() * r->GetH();
        if (mine > theirs) return -1;
        if (mine < theirs) return 1;
    }
    return Object::Compare(other);
}

String TRectangle::ToString() { return "xy=" + position->ToString() + "  wh=" + dimension->ToString(); }

void TRectangle::Describe(TTypeBuilder<TRectangle>& t) {
    t.Field("position", &TRectangle::position).Field("dimension", &TRectangle::dimension);
    // The persistence finds the text hooks by these method names, so renaming either one drops the
    // short "x,y,w,h" form.
    t.Method("SerializeTRectangleToString", &TRectangle::SerializeTRectangleToString);
    t.Method("DeSerializeTRectangleFromString", &TRectangle::DeSerializeTRectangleFromString);
}

void RectangleStartup() {
    static bool done = false;
    RunOnce(done, [] {
        // The vectors are registered first, because both fields of TRectangle are vectors.
        VectorStartup();
        RegisterType<TRectangle, Object>("TRectangle");
    });
}
