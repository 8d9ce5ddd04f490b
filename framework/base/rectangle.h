// Mutable rectangles: a position (top-left corner) and a dimension, both vectors. The same class
// serves as four insets (top, left, bottom, right) for borders and paddings. Savegames store a
// rectangle in the short text form "x,y,w,h". Depends on vector.h.
#pragma once
#include <cstdint>

#include "framework/base/vector.h"

class TRectangle : public Object {
public:
    TVec2D* position = new TVec2D();
    TVec2D* dimension = new TVec2D();

    // Scratch values of the last intersection (main thread only).
    static float ix, iy, iw, ih;

    TRectangle() = default;
    TRectangle(float x, float y, float w, float h);

    // Sets all four values.
    TRectangle* Init(float x = 0, float y = 0, float w = 0, float h = 0);
    // "x,y,w,h": whole values as integers, others in the float form.
    String SerializeTRectangleToString();
    // Reads "x,y,w,h"; missing parts leave their values unchanged.
    void DeSerializeTRectangleFromString(const String& text);
    // A new rectangle with the same values.
    TRectangle* Copy() const;
    // Takes r's values (nothing for null).
    TRectangle* CopyFrom(const TRectangle* r);
    // Overlap with a positive area; touching edges do not intersect.
    bool Intersects(const TRectangle* r) const;
    // The overlapping area as a new rectangle, or null when it is empty.
    TRectangle* IntersectRect(const TRectangle* r) const;
    // This rectangle becomes the overlap, also when that is empty or negative.
    TRectangle* Intersect(const TRectangle* r);
    // The point lies inside; left and top edges included, right and bottom excluded.
    bool Contains(const TVec2D* v) const { return ContainsXY(v->x, v->y); }
    bool ContainsVec(const TVec2D* v) const { return ContainsXY(v->x, v->y); }
    // Both corners of r lie inside (half-open, so a shared right or bottom edge fails).
    bool ContainsRect(const TRectangle* r) const;
    // x from GetX to GetX2, both included.
    bool ContainsX(float x) const;
    // y from GetY to GetY2, both included.
    bool ContainsY(float y) const;
    // Half-open test: GetX <= x < GetX2 and GetY <= y < GetY2.
    bool ContainsXY(float x, float y) const;
    // Moves the edges outward by the amounts.
    TRectangle* Grow(float dLeft, float dTop, float dRight, float dBottom);
    // Scales about the centre.
    TRectangle* Scale(float fx, float fy);
    // Turns negative sizes around, keeping the covered area.
    TRectangle* MakeDimensionsPositive();
    // Moves the position; returns 0.
    int32_t MoveXY(float dx, float dy);
    void SetXYWH(float x, float y, float w, float h);
    float GetX() const { return position->x; }
    float GetY() const { return position->y; }
    float GetXCenter() const;
    float GetYCenter() const;
    // The right edge x + w and the bottom edge y + h.
    float GetX2() const { return position->x + dimension->x; }
    float GetY2() const { return position->y + dimension->y; }
    float GetW() const { return dimension->x; }
    float GetH() const { return dimension->y; }
    // Values truncated toward zero; the far edges are sums of the truncated values.
    int32_t GetIntX() const;
    int32_t GetIntY() const;
    int32_t GetIntX2() const;
    int32_t GetIntY2() const;
    int32_t GetIntW() const;
    int32_t GetIntH() const;
    // The inset view: top = x, left = y, bottom = w, right = h.
    TRectangle* setTLBR(float top, float left, float bottom, float right);
    // Copy the vector's components into position or dimension.
    TRectangle* SetPosition(const TVec2D* v);
    TRectangle* SetDimension(const TVec2D* v);
    TRectangle* SetTop(float value);
    TRectangle* SetLeft(float value);
    TRectangle* SetBottom(float value);
    TRectangle* SetRight(float value);
    TRectangle* SetX(float value);
    TRectangle* SetY(float value);
    // Moves the right or bottom edge; the left or top edge stays.
    TRectangle* SetX2(float value);
    TRectangle* SetY2(float value);
    TRectangle* SetXY(float x, float y);
    TRectangle* SetWH(float w, float h);
    TRectangle* SetW(float value);
    TRectangle* SetH(float value);
    float GetTop() const { return position->x; }
    float GetLeft() const { return position->y; }
    float GetBottom() const { return dimension->x; }
    float GetRight() const { return dimension->y; }
    // A new vector at the centre.
    TVec2D* GetAbsoluteCenterVec() const;
    // Every value the whole part (toward zero) of value + 0.5.
    TRectangle* Round();
    // Every value truncated toward zero.
    TRectangle* Integerize();
    // The larger area sorts first; equal areas and other objects compare by identity.
    int Compare(Object* other) override;
    // "xy=<position>  wh=<dimension>".
    String ToString() override;

    static void Describe(TTypeBuilder<TRectangle>& t);
};

// Registers the rectangle class; run once by the foundation's start-up, after VectorStartup.
void RectangleStartup();
