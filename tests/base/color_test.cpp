// Colours: hex and packed forms (alpha in the top byte), the colour-space conversions on known
// colours, mixing and adjusting with clamping, names, the registered list, the monochrome test
// and the round trip through the drawing state.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/base/color.h"
#include "framework/platform/drawstate.h"

namespace {

void ExpectRGBA(const TColor* c, int32_t r, int32_t g, int32_t b, float a) {
    EXPECT_EQ(c->r, r);
    EXPECT_EQ(c->g, g);
    EXPECT_EQ(c->b, b);
    EXPECT_FLOAT_EQ(c->a, a);
}

// The table shows how ToHex chooses its length: alpha 1 gives six digits, any other alpha adds an
// alpha byte (0.5 becomes 80, so 127.5 rounds up to 128). Channels are written as their low byte
// without clamping: 300 is 0x12C and shows as 2C, and -1 shows as FF.
TEST(Color, HexForms) {
    struct Case {
        int32_t r, g, b;
        float a;
        const char* hex;
    } cases[] = {{255, 0, 16, 1, "FF0010"},     {255, 0, 16, 0.5f, "FF001080"}, {1, 2, 3, 0, "01020300"},
                 {300, -1, 0, 1, "2CFF00"},     {128, 255, 0, 64 / 255.0f, "80FF0040"}};
    for (const Case& c : cases) EXPECT_EQ(TColor::Create(c.r, c.g, c.b, c.a)->ToHex().ToUTF8(), c.hex);

    // FromHex accepts an optional leading '#' and either letter case, and with only six digits the
    // alpha of 0.25 set beforehand is kept.
    for (const char* text : {"80FF00", "#80FF00", "80ff00", "#80ff00"}) {
        auto* c = TColor::Create(1, 1, 1, 0.25f);
        c->FromHex(text);
        ExpectRGBA(c, 128, 255, 0, 0.25f);
    }
    // Eight digits also set alpha, 0x40 giving 64/255, and ToHex then writes all eight digits
    // back.
    auto* withAlpha = TColor::Create();
    withAlpha->FromHex("80FF0040");
    ExpectRGBA(withAlpha, 128, 255, 0, 64 / 255.0f);
    EXPECT_EQ(withAlpha->ToHex(), String("80FF0040"));
    // A short string sets only the leading channels: "#10" changes red to 16 and keeps green and
    // blue at 9. An empty string changes nothing.
    auto* partial = TColor::Create(9, 9, 9);
    partial->FromHex("#10");
    ExpectRGBA(partial, 16, 9, 9, 1);
    partial->FromHex("");
    ExpectRGBA(partial, 16, 9, 9, 1);
}

// ToInt packs alpha into the top byte and blue into the lowest, with alpha rounded to the byte:
// 0.25 * 255 = 63.75 becomes 0x40.
TEST(Color, PackedFormsKeepAlphaInTheTopByte) {
    struct Case {
        int32_t r, g, b;
        float a;
        uint32_t argb;
    } cases[] = {{1, 2, 3, 1, 0xFF010203u}, {255, 255, 255, 0.5f, 0x80FFFFFFu}, {0, 0, 0, 0, 0x00000000u},
                 {18, 52, 86, 0.25f, 0x40123456u}};
    for (const Case& c : cases) {
        TColor* color = TColor::Create(c.r, c.g, c.b, c.a);
        // Opaque colours set the sign bit of the signed packed value, so both sides are compared
        // as uint32_t.
        EXPECT_EQ(uint32_t(color->ToInt()), c.argb) << color->ToString().ToUTF8();
        // FromInt returns the colour it filled, which allows the chained call. Alpha is checked
        // through ToInt because the float restored from a byte need not equal the float that was
        // given.
        TColor* back = TColor::Create()->FromInt(int32_t(c.argb));
        EXPECT_EQ(back->r, c.r);
        EXPECT_EQ(back->g, c.g);
        EXPECT_EQ(back->b, c.b);
        EXPECT_EQ(back->ToInt(), color->ToInt());
    }
    int32_t argb = int32_t(0xFF010203u);
    EXPECT_EQ(ARGB_Alpha(argb), 255);
    EXPECT_EQ(ARGB_Red(argb), 1);
    EXPECT_EQ(ARGB_Green(argb), 2);
    EXPECT_EQ(ARGB_Blue(argb), 3);
    EXPECT_EQ(uint32_t(ARGB_Color(255, 1, 2, 3)), 0xFF010203u);
    // RGBA_Color takes alpha first but puts red in the lowest byte, so (255, 1, 2, 3) packs as
    // 0xFF030201. Bits above a channel's byte are masked off: red 0x1FF keeps only 0xFF.
    EXPECT_EQ(uint32_t(RGBA_Color(255, 1, 2, 3)), 0xFF030201u);
    EXPECT_EQ(uint32_t(RGBA_Color(128, 0x1FF, 0, 0)), 0x800000FFu);
}

// ToHSL gives hue, saturation and lightness all in 0..1, and greys have hue 0. For 191,64,64: l =
// (191 + 64) / 510 = 0.5, and s = 127/255 / (1 - |2l - 1|) = 0.498.
TEST(Color, HslOfKnownColours) {
    struct Case {
        int32_t r, g, b;
        float h, s, l;
    } cases[] = {{255, 0, 0, 0, 1, 0.5f},         {0, 255, 0, 1 / 3.0f, 1, 0.5f}, {0, 0, 255, 2 / 3.0f, 1, 0.5f},
                 {255, 255, 0, 1 / 6.0f, 1, 0.5f}, {255, 0, 255, 5 / 6.0f, 1, 0.5f}, {0, 0, 0, 0, 0, 0},
                 {255, 255, 255, 0, 0, 1},         {128, 128, 128, 0, 0, 128 / 255.0f},
                 {191, 64, 64, 0, 0.4980392f, 0.5f}};
    for (const Case& c : cases) {
        float h, s, l;
        TColor::Create(c.r, c.g, c.b)->ToHSL(h, s, l);
        EXPECT_NEAR(h, c.h, 1e-5) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(s, c.s, 1e-5) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(l, c.l, 1e-5) << c.r << "," << c.g << "," << c.b;
    }
    // FromHSL truncates to the byte: lightness 0.25 at hue 0.5 gives 127.5 for green and blue,
    // stored as 127. Lightness 1.5 still ends at 255.
    ExpectRGBA(TColor::Create()->FromHSL(0, 1, 0.5f), 255, 0, 0, 1);
    ExpectRGBA(TColor::Create()->FromHSL(1 / 3.0f, 1, 0.5f), 0, 255, 0, 1);
    ExpectRGBA(TColor::Create()->FromHSL(0.5f, 1, 0.25f), 0, 127, 127, 1);
    ExpectRGBA(TColor::Create()->FromHSL(0, 0, 0.5f), 127, 127, 127, 1);
    ExpectRGBA(TColor::Create()->FromHSL(0, 0, 1.5f), 255, 255, 255, 1);
}

// ToHSV returns hue in degrees and s and v in 0..1. For 255,0,1 the hue is 60 * (0 - 1) / 255 =
// -0.235. For 255,128,0 it is 60 * 128 / 255 = 30.12.
TEST(Color, HsvOfKnownColours) {
    // The hue is the dominant channel's sector plus the difference part, not wrapped into 0..360.
    struct Case {
        int32_t r, g, b;
        float h, s, v;
    } cases[] = {{255, 0, 0, 0, 1, 1},     {0, 255, 0, 120, 1, 1},     {0, 0, 255, 240, 1, 1},
                 {255, 0, 255, -60, 1, 1}, {255, 0, 1, -0.235294f, 1, 1}, {255, 128, 0, 30.117647f, 1, 1},
                 {0, 0, 0, 0, 0, 0},       {128, 128, 128, 0, 0, 128 / 255.0f}};
    for (const Case& c : cases) {
        float h, s, v;
        TColor::Create(c.r, c.g, c.b)->ToHSV(h, s, v);
        EXPECT_NEAR(h, c.h, 1e-4) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(s, c.s, 1e-6) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(v, c.v, 1e-6) << c.r << "," << c.g << "," << c.b;
    }
    // FromHSV takes v on the 0..255 scale, unlike ToHSV's output. It sets alpha from its fourth
    // argument and reduces hue modulo 360, so 420 gives yellow and -60 gives magenta. Hue 30 gives
    // green 127 because 127.5 is truncated.
    struct Back {
        float h, s, v;
        int32_t r, g, b;
    } backs[] = {{0, 1, 255, 255, 0, 0},    {120, 1, 255, 0, 255, 0}, {240, 1, 255, 0, 0, 255},
                 {300, 1, 255, 255, 0, 255}, {30, 1, 255, 255, 127, 0}, {0, 0, 128, 128, 128, 128},
                 {360, 1, 255, 255, 0, 0},   {-60, 1, 255, 255, 0, 255}, {420, 1, 255, 255, 255, 0}};
    for (const Back& c : backs) {
        TColor* color = TColor::Create()->FromHSV(c.h, c.s, c.v, 0.5f);
        EXPECT_EQ(color->r, c.r) << "hue " << c.h;
        EXPECT_EQ(color->g, c.g) << "hue " << c.h;
        EXPECT_EQ(color->b, c.b) << "hue " << c.h;
        EXPECT_FLOAT_EQ(color->a, 0.5f);
    }
}

// XYZ values are on a 0..100 scale with white at 95.05, 100, 108.9, and L*a*b* puts white at L 100
// with a and b at 0.
TEST(Color, XyzAndLabOfKnownColours) {
    struct Case {
        int32_t r, g, b;
        float X, Y, Z, L, A, B;
    } cases[] = {
        {255, 255, 255, 95.05f, 100.0f, 108.9f, 100.0f, 0.0f, 0.0f},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {255, 0, 0, 41.24f, 21.26f, 1.93f, 53.24f, 80.09f, 67.20f},
        {0, 255, 0, 35.76f, 71.52f, 11.92f, 87.73f, -86.18f, 83.18f},
        {0, 0, 255, 18.05f, 7.22f, 95.05f, 32.30f, 79.19f, -107.86f},
    };
    for (const Case& c : cases) {
        TColor* color = TColor::Create(c.r, c.g, c.b);
        float X, Y, Z, L, A, B;
        color->ToXYZ(X, Y, Z);
        EXPECT_NEAR(X, c.X, 0.01) << color->ToString().ToUTF8();
        EXPECT_NEAR(Y, c.Y, 0.01) << color->ToString().ToUTF8();
        EXPECT_NEAR(Z, c.Z, 0.01) << color->ToString().ToUTF8();
        color->ToLAB(L, A, B);
        EXPECT_NEAR(L, c.L, 0.05) << color->ToString().ToUTF8();
        EXPECT_NEAR(A, c.A, 0.05) << color->ToString().ToUTF8();
        EXPECT_NEAR(B, c.B, 0.05) << color->ToString().ToUTF8();
        // Back through L*a*b*: the truncating conversion may lose one step.
        TColor* back = TColor::Create()->FromLab(L, A, B);
        EXPECT_NEAR(back->r, c.r, 1) << color->ToString().ToUTF8();
        EXPECT_NEAR(back->g, c.g, 1) << color->ToString().ToUTF8();
        EXPECT_NEAR(back->b, c.b, 1) << color->ToString().ToUTF8();
    }
    float X, Y, Z;
    // LAB2XYZ is static and maps L 100 with zero a and b straight to its white reference.
    TColor::LAB2XYZ(100, 0, 0, X, Y, Z);
    EXPECT_NEAR(X, 95.047, 1e-3);
    EXPECT_NEAR(Y, 100, 1e-3);
    EXPECT_NEAR(Z, 108.883, 1e-3);
    // A colour's delta to itself is 0. Black against white differs only in L, by 100, so CIE76
    // gives 100.
    EXPECT_FLOAT_EQ(TColor::clRed->GetCIELABDelta(TColor::clRed), 0);
    EXPECT_NEAR(TColor::clBlack->GetCIELABDelta_CIE76(TColor::clWhite), 100, 0.05);
}

TEST(Color, MixingAndAdjustingClamp) {
    // The mix factor is clamped to 0..1, so 2 gives the full target and -1 leaves the colour as it
    // was. Halfway between black and white is 127.5, truncated to 127.
    ExpectRGBA(TColor::CreateFromMix(TColor::clBlack, TColor::clWhite, 0.5f), 127, 127, 127, 1);
    ExpectRGBA(TColor::Create(0, 0, 0, 0)->Mix(TColor::clWhite, 2), 255, 255, 255, 1);
    ExpectRGBA(TColor::Create(10, 20, 30, 1)->Mix(TColor::clWhite, -1), 10, 20, 30, 1);
    // Alpha is mixed like the channels: 0.2 + 0.25 * (1 - 0.2) = 0.4, and red is 0.25 * 100 = 25.
    ExpectRGBA(TColor::Create(0, 0, 0, 0.2f)->Mix(TColor::Create(100, 0, 0, 1.0f), 0.25f), 25, 0, 0, 0.4f);
    EXPECT_EQ(TColor::clBlack->r, 0);  // CreateFromMix leaves its sources alone

    // AdjustRelative scales each channel by 1 + factor: 200 * 1.5 = 300 clamps to 255.
    // AdjustFactor adds the same amount to every channel, so 10 - 20 clamps to 0.
    ExpectRGBA(TColor::Create(100, 200, 10)->AdjustRelative(0.5f), 150, 255, 15, 1);
    ExpectRGBA(TColor::Create(100, 200, 10)->AdjustFactor(-20), 80, 180, 0, 1);
    ExpectRGBA(TColor::Create(100, 200, 10)->AdjustRGB(60, 60, -60), 160, 255, 0, 1);
    // With the last argument true, AdjustRGB sets the channels instead of adding to them, still
    // clamped to 0..255.
    ExpectRGBA(TColor::Create(100, 200, 10)->AdjustRGB(300, -5, 7, true), 255, 0, 7, 1);
    ExpectRGBA(TColor::Create(100, 100, 100)->AdjustSaturationRGB(1), 100, 100, 100, 1);
    // Full desaturation of 200,100,100 gives the HSL lightness (200 + 100) / 2 = 150, not the mean
    // of the three channels, which is 133. Halving the brightness of 255 gives 127.5, truncated to
    // 127.
    ExpectRGBA(TColor::Create(200, 100, 100)->AdjustSaturation(-1), 150, 150, 150, 1);
    ExpectRGBA(TColor::Create(255, 0, 0)->AdjustBrightness(-0.5f), 127, 0, 0, 1);
    // AdjustAlpha adds without clamping, so 1 + 0.5 stays 1.5. With true it sets alpha instead.
    EXPECT_FLOAT_EQ(TColor::Create()->AdjustAlpha(0.5f)->a, 1.5f);
    EXPECT_FLOAT_EQ(TColor::Create()->AdjustAlpha(0.25f, true)->a, 0.25f);
}

TEST(Color, Measures) {
    // Brightness weights the squared channels and takes the root, with red weighted 0.299, so pure
    // red gives 255 * sqrt(0.299).
    EXPECT_FLOAT_EQ(TColor::clWhite->GetBrightness(), 255);
    EXPECT_NEAR(TColor::clRed->GetBrightness(), 255 * std::sqrt(0.299), 1e-3);
    // The Euclidean distance is an integer truncated from the root: black to white is sqrt(3 *
    // 255²) = 441.67, giving 441. From 1,2,3 to 4,6,3 the steps are 3 and 4, giving 5.
    EXPECT_EQ(TColor::clBlack->GetEuclideanDistance(TColor::clWhite), 441);
    EXPECT_EQ(TColor::Create(1, 2, 3)->GetEuclideanDistance(TColor::Create(4, 6, 3)), 5);
}

// Name lookup ignores case and applies the given alpha. An unknown name gives opaque white and
// ignores the alpha argument.
TEST(Color, NamesInAnyCase) {
    ExpectRGBA(TColor::FromName("red", 0.5f), 255, 0, 0, 0.5f);
    ExpectRGBA(TColor::FromName("RED", 0.5f), 255, 0, 0, 0.5f);
    ExpectRGBA(TColor::FromName("Blue"), 0, 0, 255, 1);
    ExpectRGBA(TColor::FromName("black", 0), 0, 0, 0, 0);
    ExpectRGBA(TColor::FromName("mauve", 0.5f), 255, 255, 255, 1);
    TColor* red = TColor::FromName("red");
    red->r = 1;
    EXPECT_EQ(TColor::clRed->r, 255);  // a copy, never the class colour itself
}

TEST(Color, RegisteredList) {
    // AddToList returns the registered colour itself. Both lookups match on all four values, so a
    // copy with equal values finds it, but alpha 1 instead of 0.5 does not.
    TColor* c = TColor::Create(11, 22, 33, 0.5f)->AddToList();
    EXPECT_EQ(TColor::getFromListByRGBA(11, 22, 33, 0.5f), c);
    EXPECT_EQ(TColor::getFromList(TColor::Create(11, 22, 33, 0.5f)), c);
    EXPECT_EQ(TColor::getFromListByRGBA(11, 22, 33, 1), nullptr);
    int32_t count = TColor::list->Count();
    // Adding an already listed colour again keeps the count but moves it to the end of the list.
    c->AddToList();
    EXPECT_EQ(TColor::list->Count(), count);
    EXPECT_EQ(TColor::list->Last(), c);
    c->AddToList();
    // The list belongs to the class and outlives this test, so the colour is taken out again.
    TColor::list->Remove(c);
}

// isMonochrome returns the grey level, red here, or -1. Tolerance allows channels one step apart
// (100,101,99) but not two (100,102,100), and alpha 0 fails unless transparency is accepted. The
// free function on the packed int must agree on every case.
TEST(Color, Monochrome) {
    struct Case {
        int32_t r, g, b;
        float a;
        bool tolerant, acceptTransparent;
        int32_t result;
    } cases[] = {{100, 101, 99, 1, true, false, 100}, {100, 101, 99, 1, false, false, -1},
                 {100, 101, 99, 0, true, false, -1},  {100, 101, 99, 0, true, true, 100},
                 {50, 50, 50, 1, false, false, 50},   {100, 102, 100, 1, true, false, -1}};
    for (const Case& c : cases) {
        TColor* color = TColor::Create(c.r, c.g, c.b, c.a);
        EXPECT_EQ(color->isMonochrome(c.tolerant, c.acceptTransparent), c.result) << color->ToString().ToUTF8();
        EXPECT_EQ(isMonochrome(color->ToInt(), c.tolerant, c.acceptTransparent), c.result)
            << color->ToString().ToUTF8();
    }
}

TEST(Color, TextForms) {
    TColor* c = TColor::Create(1, 2, 3, 0.5f);
    // ToString prints alpha with nine decimals, and ToRGBString leaves alpha out and joins with ",
    // " by default.
    EXPECT_EQ(c->ToString(), String("1, 2, 3, 0.500000000"));
    EXPECT_EQ(c->ToRGBString("-"), String("1-2-3"));
    EXPECT_EQ(c->ToRGBString(), String("1, 2, 3"));
}

TEST(Color, AppliesToAndReadsFromTheDrawingState) {
    TDrawState& state = GetDrawState();
    TColor::Create(10, 20, 30, 0.5f)->setRGBA();
    TColor::Create(40, 50, 60, 0.25f)->setRGB();
    ExpectRGBA(TColor::Create()->get(), 40, 50, 60, 0.5f);
    TColor::Create(7, 8, 9)->setCls();
    ExpectRGBA(TColor::Create()->getFromClsColor(), 7, 8, 9, 0.5f);
    int32_t r, g, b;
    state.GetClsColor(r, g, b);
    EXPECT_EQ(r, 7);
    // Setting opaque white leaves the shared state as later tests expect to find it.
    TColor::clWhite->setRGBA();
}

TEST(Color, CopiesAreIndependent) {
    // Copy gives a separate object, and changing it leaves the original alone. CopyFrom returns
    // its target and ignores nullptr.
    TColor* a = TColor::Create(1, 2, 3, 0.5f);
    TColor* b = a->Copy();
    b->InitRGBA(4, 5, 6, 1);
    ExpectRGBA(a, 1, 2, 3, 0.5f);
    ExpectRGBA(a->CopyFrom(b), 4, 5, 6, 1);
    ExpectRGBA(a->CopyFrom(nullptr), 4, 5, 6, 1);
    ExpectRGBA(TColor::CreateGrey(9, 0.5f), 9, 9, 9, 0.5f);
}

}  // namespace
