// Rectangles: the half-open point test against the closed axis tests, intersections, scaling and
// growing, rounding, the inset view, ordering by area and the text forms savegames use.
#include <gtest/gtest.h>

#include "framework/base/rectangle.h"

namespace {

// Each field is checked with EXPECT_FLOAT_EQ, which allows a few units in the last place, so
// values such as 0.45 or 12.5 that come out of arithmetic still match.
void ExpectRect(const TRectangle* r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r->GetX(), x);
    EXPECT_FLOAT_EQ(r->GetY(), y);
    EXPECT_FLOAT_EQ(r->GetW(), w);
    EXPECT_FLOAT_EQ(r->GetH(), h);
}

// The table runs all three point tests on the same cases. A point at 0 on the near edge counts as
// inside, and a point at 10 on the far edge does not. ContainsX and ContainsY, checked after the
// loop, accept both edges, so 10 is inside and only 10.01 is out.
TEST(Rectangle, PointTestIsHalfOpenAxisTestsAreClosed) {
    auto* r = new TRectangle(0, 0, 10, 10);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {9.9f, 9.9f, true}, {10, 5, false}, {5, 10, false}, {-0.1f, 5, false}, {5, 5, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(r->ContainsXY(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(r->ContainsVec(new TVec2D(c.x, c.y)), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(r->Contains(new TVec2D(c.x, c.y)), c.inside) << c.x << "," << c.y;
    }
    EXPECT_TRUE(r->ContainsX(10));
    EXPECT_TRUE(r->ContainsX(0));
    EXPECT_FALSE(r->ContainsX(10.01f));
    EXPECT_TRUE(r->ContainsY(10));
    EXPECT_FALSE(r->ContainsY(-1));
}

// The far corner must lie strictly inside. r itself fails because its corner (10,10) sits on the
// edge. (5,5,5,4) fails because x reaches 5+5 = 10, although its far y of 9 would pass. A near
// corner outside, at x = -1, fails as well.
TEST(Rectangle, ContainsRectNeedsTheFarCornerStrictlyInside) {
    auto* r = new TRectangle(0, 0, 10, 10);
    EXPECT_TRUE(r->ContainsRect(new TRectangle(1, 1, 5, 5)));
    EXPECT_FALSE(r->ContainsRect(r));
    EXPECT_FALSE(r->ContainsRect(new TRectangle(5, 5, 5, 4)));
    EXPECT_FALSE(r->ContainsRect(new TRectangle(-1, 1, 5, 5)));
}

// Tracing the first case gives left max(0,5)=5 and right min(10,15)=10, so the width is 5.
// Touching at x=10 gives width 0 and counts as no intersection. Apart, (20,20,5,5) gives a width
// of min(10,25)-20 = -10.
TEST(Rectangle, Intersections) {
    auto* a = new TRectangle(0, 0, 10, 10);
    struct Case {
        TRectangle* other;
        bool intersects;
        float x, y, w, h;  // of the overlap
    } cases[] = {
        {new TRectangle(5, 5, 10, 10), true, 5, 5, 5, 5},
        {new TRectangle(10, 0, 5, 5), false, 10, 0, 0, 5},
        {new TRectangle(2, 3, 4, 5), true, 2, 3, 4, 5},
        {new TRectangle(20, 20, 5, 5), false, 20, 20, -10, -10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a->Intersects(c.other), c.intersects) << c.other->ToString().ToUTF8();
        EXPECT_EQ(c.other->Intersects(a), c.intersects);
        TRectangle* overlap = a->IntersectRect(c.other);
        EXPECT_EQ(overlap != nullptr, c.intersects);
        if (overlap) ExpectRect(overlap, c.x, c.y, c.w, c.h);
        // TRectangle::iw is static and keeps the width of the last computed overlap. That includes
        // the zero or negative width of a case that returns nullptr.
        EXPECT_FLOAT_EQ(TRectangle::iw, c.w);
        // Intersect changes the rectangle it is called on and stores the overlap even when it is
        // empty. It therefore runs on a copy, and the check after the loop shows a was left alone.
        TRectangle* stored = a->Copy()->Intersect(c.other);
        ExpectRect(stored, c.x, c.y, c.w, c.h);
    }
    ExpectRect(a, 0, 0, 10, 10);
}

TEST(Rectangle, ReshapingOperations) {
    // Traced: (10,10,-4,-6) flips to x=10-4=6 and y=10-6=4. Scale keeps the centre at 15, so width
    // 20 gives x=15-10=5 and width 5 gives x=15-2.5=12.5. Grow(1,2,3,4) takes 1 from x and 2 from
    // y, and adds 1+3 to the width and 2+4 to the height.
    ExpectRect((new TRectangle(10, 10, -4, -6))->MakeDimensionsPositive(), 6, 4, 4, 6);
    ExpectRect((new TRectangle(10, 10, 10, 10))->Scale(2, 2), 5, 5, 20, 20);
    ExpectRect((new TRectangle(10, 10, 10, 10))->Scale(0.5f, 1), 12.5f, 10, 5, 10);
    ExpectRect((new TRectangle(10, 10, 10, 10))->Grow(1, 2, 3, 4), 9, 8, 14, 16);
    auto* moved = new TRectangle(1, 2, 3, 4);
    // MoveXY shifts the position and returns 0 rather than the rectangle, so it cannot be chained.
    EXPECT_EQ(moved->MoveXY(10, 20), 0);
    ExpectRect(moved, 11, 22, 3, 4);
    // SetX2 and SetY2 keep the position and change the size: w = 10-1 = 9 and h = 5-2 = 3.
    ExpectRect((new TRectangle(1, 2, 3, 4))->SetX2(10)->SetY2(5), 1, 2, 9, 3);
    auto* r = new TRectangle();
    r->SetXYWH(1, 2, 3, 4);
    ExpectRect(r, 1, 2, 3, 4);
    ExpectRect(r->SetPosition(new TVec2D(7, 8))->SetDimension(new TVec2D(9, 10)), 7, 8, 9, 10);
}

TEST(Rectangle, RoundingAndTruncation) {
    struct Case {
        float in, rounded, truncated;
    } cases[] = {{2.5f, 3, 2}, {2.49f, 2, 2}, {-2.5f, -2, -2}, {-2.6f, -2, -2}, {-0.4f, 0, 0}, {-0.7f, 0, 0}, {7, 7, 7}};
    for (const Case& c : cases) {
        ExpectRect((new TRectangle(c.in, c.in, c.in, c.in))->Round(), c.rounded, c.rounded, c.rounded, c.rounded);
        ExpectRect((new TRectangle(c.in, c.in, c.in, c.in))->Integerize(), c.truncated, c.truncated, c.truncated,
                   c.truncated);
    }
}

// Integer edges add the truncated parts. For x=0.6 and w=0.6 that is 0+0=0, while the float edge
// is 1.2; for s it is 2+4=6. Centres use the floats: -1.5+3.9/2 = 0.45 and 2.7+4.2/2 = 4.8.
TEST(Rectangle, IntegerEdgesAreSumsOfTruncatedValues) {
    auto* r = new TRectangle(0.6f, 0, 0.6f, 0);
    EXPECT_EQ(r->GetIntX2(), 0);
    EXPECT_FLOAT_EQ(r->GetX2(), 1.2f);
    auto* s = new TRectangle(-1.5f, 2.7f, 3.9f, 4.2f);
    EXPECT_EQ(s->GetIntX(), -1);
    EXPECT_EQ(s->GetIntY(), 2);
    EXPECT_EQ(s->GetIntW(), 3);
    EXPECT_EQ(s->GetIntH(), 4);
    EXPECT_EQ(s->GetIntY2(), 6);
    EXPECT_FLOAT_EQ(s->GetXCenter(), 0.45f);
    TVec2D* c = s->GetAbsoluteCenterVec();
    EXPECT_FLOAT_EQ(c->x, 0.45f);
    EXPECT_FLOAT_EQ(c->y, 4.8f);
}

TEST(Rectangle, InsetView) {
    // setTLBR writes top, left, bottom and right into the x, y, w and h slots in that order. An
    // inset value is therefore the same storage as the rectangle it reads as.
    auto* insets = (new TRectangle())->setTLBR(1, 2, 3, 4);
    EXPECT_FLOAT_EQ(insets->GetTop(), 1);
    EXPECT_FLOAT_EQ(insets->GetLeft(), 2);
    EXPECT_FLOAT_EQ(insets->GetBottom(), 3);
    EXPECT_FLOAT_EQ(insets->GetRight(), 4);
    ExpectRect(insets, 1, 2, 3, 4);
    insets->SetTop(5)->SetLeft(6)->SetBottom(7)->SetRight(8);
    ExpectRect(insets, 5, 6, 7, 8);
}

// A copy owns a distinct position object, so changing the copy leaves the source unchanged.
// CopyFrom ignores nullptr and returns the rectangle it filled, which allows chaining.
TEST(Rectangle, CopiesAreIndependent) {
    auto* r = new TRectangle(1, 2, 3, 4);
    TRectangle* c = r->Copy();
    c->SetXY(9, 9)->SetWH(9, 9);
    ExpectRect(r, 1, 2, 3, 4);
    EXPECT_NE(c->position, r->position);
    c->CopyFrom(nullptr);
    ExpectRect(c, 9, 9, 9, 9);
    ExpectRect(c->CopyFrom(r), 1, 2, 3, 4);
}

// Compare sorts larger areas first, so 100 against 4 gives -1. The equal areas 10*10 and 20*5
// still compare unequal, and the two directions give opposite signs.
TEST(Rectangle, LargerAreaSortsFirst) {
    auto* big = new TRectangle(0, 0, 10, 10);
    auto* small = new TRectangle(50, 50, 2, 2);
    auto* sameArea = new TRectangle(5, 5, 20, 5);
    EXPECT_EQ(big->Compare(small), -1);
    EXPECT_EQ(small->Compare(big), 1);
    EXPECT_EQ(big->Compare(big), 0);
    EXPECT_NE(big->Compare(sameArea), 0);  // equal areas fall back to identity
    EXPECT_EQ(big->Compare(sameArea), -sameArea->Compare(big));
}

// The saved form writes each value alone, with whole numbers shown without decimals. The shown
// form writes x,y and w,h as pairs. In the first case y=2.5 gives x=1 decimals too, while w,h
// stays whole.
TEST(Rectangle, TextForms) {
    struct Case {
        float x, y, w, h;
        const char* saved;
        const char* shown;
    } cases[] = {
        {1, 2.5f, 30, 40, "1,2.50000000,30,40", "xy=1.00000000, 2.50000000  wh=30, 40"},
        {1, 2, 3, 4, "1,2,3,4", "xy=1, 2  wh=3, 4"},
        {-5, 0, 0.125f, 100, "-5,0,0.125000000,100", "xy=-5, 0  wh=0.125000000, 100.000000"},
    };
    for (const Case& c : cases) {
        auto* r = new TRectangle(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r->SerializeTRectangleToString().ToUTF8(), c.saved);
        EXPECT_EQ(r->ToString().ToUTF8(), c.shown);
        // Loading starts from (7,7,7,7), so every field must be overwritten for the check to pass.
        auto* back = new TRectangle(7, 7, 7, 7);
        back->DeSerializeTRectangleFromString(c.saved);
        ExpectRect(back, c.x, c.y, c.w, c.h);
    }
    auto* partial = new TRectangle(1, 2, 3, 4);
    // Fields missing from the text keep their values, so only x and y change here.
    partial->DeSerializeTRectangleFromString("10,20");
    ExpectRect(partial, 10, 20, 3, 4);
}

// The save and load hooks are also found by name through the type lookup and invoked with an
// object and an argument array. Load takes the text as its single argument and fills a
// default-constructed object.
TEST(Rectangle, TextHooksAreReachableByName) {
    TTypeId* type = TTypeId::ForName("TRectangle");
    ASSERT_NE(type, nullptr);
    auto* r = new TRectangle(1, 2.5f, 30, 40);
    TMethod* save = type->FindMethod("SerializeTRectangleToString");
    TMethod* load = type->FindMethod("DeSerializeTRectangleFromString");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(String::FromObject(save->Invoke(r, nullptr)), String("1,2.50000000,30,40"));
    auto* fresh = Cast<TRectangle>(type->NewObject());
    ASSERT_NE(fresh, nullptr);
    load->Invoke(fresh, TArray<Object*>::Of({String("1,2.5,30,40").AsObject()}));
    ExpectRect(fresh, 1, 2.5f, 30, 40);
}

}  // namespace
