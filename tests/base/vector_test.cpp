// Vectors: in-place arithmetic that chains, magnitudes and angles in degrees, reflection and
// rotation, the approximate comparison and the text form.
#include <gtest/gtest.h>

#include "framework/base/vector.h"
#include "framework/platform/mathdeg.h"

namespace {

TEST(Vector, ChainedArithmeticChangesInPlace) {
    auto* v = new TVec2D(1, 2);
    // Each call in the chain returns the pointer it was called on, so the whole chain yields v
    // itself. Traced: (1, 2) + (2, 3) = (3, 5), times 2 = (6, 10), minus (1, 1) = (5, 9), halved =
    // (2.5, 4.5).
    EXPECT_EQ(v->AddXY(2, 3)->MultiplyFactor(2)->SubtractVec(new TVec2D(1, 1))->Divide(2), v);
    EXPECT_FLOAT_EQ(v->x, 2.5f);
    EXPECT_FLOAT_EQ(v->y, 4.5f);
    // Dividing by zero is expected to leave the vector as it was, with no infinities.
    v->Divide(0);
    EXPECT_FLOAT_EQ(v->x, 2.5f);
    // Multiplying by a vector works component by component: (2.5 · 2, 4.5 · −1) = (5, −4.5).
    v->MultiplyVec(new TVec2D(2, -1));
    EXPECT_FLOAT_EQ(v->x, 5);
    EXPECT_FLOAT_EQ(v->y, -4.5f);

    auto* w = new TVec3D(1, 2, 3);
    // Traced: (1, 2, 3) + (1, 1, 1) = (2, 3, 4), times (1, 2, 3) = (2, 6, 12). Divide(0) changes
    // nothing, and SetXY replaces only x and y, so z keeps 12.
    w->AddVec(new TVec3D(1, 1, 1))->MultiplyXYZ(1, 2, 3)->Divide(0)->SetXY(7, 8);
    EXPECT_FLOAT_EQ(w->x, 7);
    EXPECT_FLOAT_EQ(w->y, 8);
    EXPECT_FLOAT_EQ(w->z, 12);
}

TEST(Vector, IntGettersTruncateTowardZero) {
    auto* v = new TVec3D(2.9f, -2.9f, -0.5f);
    EXPECT_EQ(v->GetIntX(), 2);
    EXPECT_EQ(v->GetIntY(), -2);
    EXPECT_EQ(v->GetIntZ(), 0);
    // Truncation goes toward zero, not down: −7.99 gives −7, not −8.
    EXPECT_EQ((new TVec2D(-7.99f, 1e20f))->GetIntX(), -7);
}

TEST(Vector, CopiesAndConversionsAreIndependent) {
    auto* v = new TVec2D(3, 4);
    // The copy is a separate vector, so setting its x leaves v at 3.
    TVec2D* c = v->Copy();
    c->SetX(9);
    EXPECT_FLOAT_EQ(v->x, 3);
    // The 3D form gets z = 0; converting back drops z again, so setting z to 5 does not stop it
    // matching v.
    TVec3D* v3 = v->ToVec3D();
    EXPECT_FLOAT_EQ(v3->z, 0);
    v3->SetZ(5);
    TVec2D* back = v3->ToVec2D();
    EXPECT_TRUE(back->isSame(v));

    auto* target = new TVec3D(1, 1, 1);
    // Copying from a 2D vector also sets z to 0, replacing the 1 that was there, and returns 0.
    EXPECT_EQ(target->CopyFromVec2D(v), 0);
    EXPECT_TRUE(target->isSame(new TVec3D(3, 4, 0)));
    // A null source leaves the target unchanged, and the call still returns 0.
    EXPECT_EQ(target->CopyFrom(nullptr), 0);
    EXPECT_TRUE(target->isSame(new TVec3D(3, 4, 0)));
    // Copying from a 3D vector takes only x and y.
    c->CopyFromVec3D(v3);
    EXPECT_TRUE(c->isSame(new TVec2D(3, 4)));
}

TEST(Vector, MagnitudeAndNormalisation) {
    auto* v = new TVec2D(3, 4);
    EXPECT_FLOAT_EQ(v->GetMagnitude(), 5);
    // The normalised vector is new: (3 / 5, 4 / 5) = (0.6, 0.8).
    TVec2D* n = v->GetNormalizedVec();
    EXPECT_FLOAT_EQ(n->x, 0.6f);
    EXPECT_FLOAT_EQ(n->y, 0.8f);
    EXPECT_FLOAT_EQ(v->x, 3);  // the original stays
    auto* zero = new TVec2D(0, 0);
    // A zero vector has no direction, so normalising it keeps (0, 0) and does not divide by zero.
    zero->Normalize();
    EXPECT_EQ(zero->x, 0);
    EXPECT_EQ(zero->y, 0);
    // The magnitude is sqrt(4 + 9 + 36) = sqrt(49) = 7.
    EXPECT_FLOAT_EQ((new TVec3D(2, 3, 6))->GetMagnitude(), 7);
    EXPECT_TRUE((new TVec3D(0, 0, 0))->Normalize()->isSame(new TVec3D(0, 0, 0)));
}

TEST(Vector, AnglesInDegrees) {
    struct Case {
        float x, y, angle;
    } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {1, 1, 45}};
    // Angles are measured from the x axis, counter-clockwise, in degrees. Below the axis they are
    // negative: (0, −1) gives −90, not 270.
    for (const Case& c : cases) EXPECT_FLOAT_EQ((new TVec2D(c.x, c.y))->GetAngle(), c.angle) << c.x << "," << c.y;
    // The elevation above the x-z plane: |(3, 4)| = 5 against y = 5.
    EXPECT_FLOAT_EQ((new TVec3D(3, 5, 4))->GetAngle(), 45);
    // A negative y gives a negative elevation of the same size.
    EXPECT_FLOAT_EQ((new TVec3D(3, -5, 4))->GetAngle(), -45);
}

TEST(Vector, AngleDifferenceIsTheSmallestTurn) {
    struct Case {
        float from, to, difference;
    } cases[] = {{170, -170, 20}, {-170, 170, 20}, {0, 90, 90}, {10, 10, 0}, {0, 180, 180}, {-90, 90, 180}, {45, -45, 90}};
    // The difference is the smallest turn as a positive value of at most 180. From 170 to −170 it
    // is 20, not 340, and it is the same in both directions.
    for (const Case& c : cases) {
        auto* v = new TVec2D(float(CosDeg(c.from)), float(SinDeg(c.from)));
        auto* w = new TVec2D(float(CosDeg(c.to)), float(SinDeg(c.to)));
        EXPECT_NEAR(v->GetAngleDifferenceVec(w), c.difference, 1e-3) << c.from << " to " << c.to;
        // The form that takes x and y must agree with the form that takes a vector.
        EXPECT_NEAR(v->GetAngleDifference(w->x, w->y), c.difference, 1e-3);
    }
    // The result stays in 0..360 even for negative input: −30 becomes 330 and 390 becomes 30.
    EXPECT_DOUBLE_EQ(PositiveModulo(-30, 360), 330);
    EXPECT_DOUBLE_EQ(PositiveModulo(390, 360), 30);
}

TEST(Vector, RotationAndReflection) {
    // Rotation is counter-clockwise in degrees. EXPECT_NEAR leaves room for rounding in sine and
    // cosine.
    TVec2D* r = (new TVec2D(1, 0))->Rotate(90);
    EXPECT_NEAR(r->x, 0, 1e-6);
    EXPECT_NEAR(r->y, 1, 1e-6);
    // The offset from the centre (1, 1) is (1, 0). Turned by 90 it becomes (0, 1), so the point
    // lands at (1, 2).
    TVec2D* p = (new TVec2D(2, 1))->RotateAroundPoint(new TVec2D(1, 1), 90);
    EXPECT_NEAR(p->x, 1, 1e-6);
    EXPECT_NEAR(p->y, 2, 1e-6);
    // Only x and y turn: (1, 0) by 180 gives (−1, 0), and z keeps 7.
    TVec3D* r3 = (new TVec3D(1, 0, 7))->Rotate2D(180);
    EXPECT_NEAR(r3->x, -1, 1e-6);
    EXPECT_NEAR(r3->y, 0, 1e-6);
    EXPECT_FLOAT_EQ(r3->z, 7);

    // The component along the normal flips sign, so (1, −1) becomes (1, 1). The normal here is 5
    // long, not 1, and the result is still a mirror.
    TVec2D* reflected = (new TVec2D(1, -1))->GetReflectedVec(new TVec2D(0, 5));
    EXPECT_FLOAT_EQ(reflected->x, 1);
    EXPECT_FLOAT_EQ(reflected->y, 1);
    // With the normal along z, only z flips: 2 becomes −2.
    TVec3D* reflected3 = (new TVec3D(1, -1, 2))->GetReflectedVec(new TVec3D(0, 0, -3));
    EXPECT_TRUE(reflected3->isSame(new TVec3D(1, -1, -2)));
}

TEST(Vector, CrossAndDotProducts) {
    auto* x = new TVec3D(1, 0, 0);
    // x cross y gives +z; the next line swaps the order and gets −z.
    EXPECT_TRUE(x->CrossProductVec(new TVec3D(0, 1, 0))->isSame(new TVec3D(0, 0, 1)));
    EXPECT_TRUE((new TVec3D(0, 1, 0))->CrossProductXYZ(1, 0, 0)->isSame(new TVec3D(0, 0, -1)));
    EXPECT_FLOAT_EQ((new TVec3D(1, 2, 3))->GetDotProductXYZ(4, 5, 6), 32);
    EXPECT_FLOAT_EQ((new TVec2D(1, 2))->GetDotProductVec(new TVec2D(3, 4)), 11);
}

TEST(Vector, SameExactlyOrApproximately) {
    auto* a = new TVec2D(1.2f, 1.9f);
    auto* b = new TVec2D(1.9f, 1.0f);
    EXPECT_TRUE(a->isSame(b, true));
    EXPECT_FALSE(a->isSame(b));
    EXPECT_FALSE(a->isSame(new TVec2D(2.2f, 1.9f), true));
    EXPECT_TRUE((new TVec3D(1, 2, 3))->isSame(new TVec3D(1.5f, 2.5f, 3.5f), true));
    EXPECT_FALSE((new TVec3D(1, 2, 3))->isSame(new TVec3D(1, 2, 4), true));
}

TEST(Vector, DistancesAndSwitching) {
    // The offset is (3, 4), so the distance is 5.
    EXPECT_FLOAT_EQ((new TVec2D(1, 1))->DistanceTo(new TVec2D(4, 5)), 5);
    auto* a = new TVec3D(0, 0, 0);
    auto* b = new TVec3D(3, 4, 12);
    EXPECT_FLOAT_EQ(a->DistanceTo(b), 13);
    // With false, z is left out: only (3, 4) counts, giving 5 instead of 13.
    EXPECT_FLOAT_EQ(a->DistanceTo(b, false), 5);
    // After the switch, a holds the values b had and b holds the values a had.
    TVec3D::SwitchVecs(a, b);
    EXPECT_TRUE(a->isSame(new TVec3D(3, 4, 12)));
    EXPECT_TRUE(b->isSame(new TVec3D(0, 0, 0)));
    auto* c = new TVec2D(1, 2);
    auto* d = new TVec2D(3, 4);
    TVec2D::SwitchVecs(c, d);
    EXPECT_FLOAT_EQ(c->x, 3);
    EXPECT_FLOAT_EQ(d->y, 2);
}

TEST(Vector, TextFormWritesWholeComponentsAsIntegers) {
    struct Case {
        Object* v;
        const char* text;
    } cases[] = {
        {new TVec2D(3, 4), "3, 4"},
        {new TVec2D(3.5f, 4), "3.50000000, 4.00000000"},
        {new TVec2D(-2, 0), "-2, 0"},
        {new TVec3D(3, 4, 5), "3, 4, 5"},
        {new TVec3D(3, 4, 0.25f), "3.00000000, 4.00000000, 0.250000000"},
        {new TVec2D(1e20f, 0), "1.00000002e+20, 0.00000000"},
    };
    // If every component is whole, each is written as an integer. If any has a fraction, all are
    // written with nine significant digits, trailing zeros kept. Large values such as 1e20 use
    // exponent form.
    for (const Case& c : cases) EXPECT_EQ(c.v->ToString().ToUTF8(), c.text);
}

}  // namespace
