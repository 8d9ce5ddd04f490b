// Colours: red, green and blue as integers (meant 0 to 255) and alpha as a fraction, with packed
// and hex forms, HSL/HSV/CIE XYZ/L*a*b* conversions, mixing and adjusting, a list of registered
// colours, and operations that apply a colour to the drawing state or read it back.
// Depends on mathhelper.h and the run-time layer's drawing state.
#pragma once
#include <cstdint>

#include "framework/platform/list.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TColor : public Object {
public:
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    float a = 1.0f;

    // Registered colours (AddToList) and the basic colours, made by the module's start-up.
    static TList* list;
    static TColor* clBlack;
    static TColor* clWhite;
    static TColor* clRed;
    static TColor* clGreen;
    static TColor* clBlue;

    TColor() = default;
    TColor(int32_t r, int32_t g, int32_t b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    // A new colour with the values as given (not clamped).
    static TColor* Create(int32_t r = 0, int32_t g = 0, int32_t b = 0, float a = 1.0f);
    // A new grey with r = g = b = level.
    static TColor* CreateGrey(int32_t level = 0, float a = 1.0f);
    // c1.Copy().Mix(c2, f).
    static TColor* CreateFromMix(const TColor* c1, const TColor* c2, float f);
    TColor* InitRGBA(int32_t r, int32_t g, int32_t b, float a = 1.0f);
    // r, g and b joined by the separator.
    String ToRGBString(const String& separator = ", ") const;
    // A copy of "red", "green", "blue", "black" or "white" (any case) with alpha a; white with
    // alpha 1 for any other name.
    static TColor* FromName(const String& name, float a = 1.0f);
    // A new colour of the same class with the same values.
    virtual TColor* Copy() const;
    // Takes c's four values (nothing for null).
    virtual TColor* CopyFrom(const TColor* c);
    // Moves the colour to the end of the registered list.
    TColor* AddToList();
    // The first registered colour with exactly these values, or null.
    static TColor* getFromList(const TColor* c);
    static TColor* getFromListByRGBA(int32_t r, int32_t g, int32_t b, float a = 1.0f);

    // Perceived brightness 0 to 255: square root of (0.299 r² + 0.587 g² + 0.114 b²).
    float GetBrightness() const;
    // Moves towards c by f (0 to 1); channels clamped, alpha limited to 0 to 1.
    TColor* Mix(const TColor* c, float f);
    // Each channel times (1 + f), clamped.
    TColor* AdjustRelative(float f);
    // n added to each channel, clamped.
    TColor* AdjustFactor(int32_t n);
    // Moves each channel away from (or towards) the brightness by the factor (1 + f), clamped.
    TColor* AdjustSaturationRGB(float f);
    // Saturation or lightness times (1 + f), through HSL.
    TColor* AdjustSaturation(float f);
    TColor* AdjustBrightness(float f);
    // a = f when absolute, else a + f (not limited).
    TColor* AdjustAlpha(float f, bool absolute = false);
    // Channels set to (absolute) or moved by the values, clamped.
    TColor* AdjustRGB(int32_t r, int32_t g, int32_t b, bool absolute = false);

    // Whole part of the RGB distance.
    int32_t GetEuclideanDistance(const TColor* c) const;
    // CIE76 difference between this colour's L*a*b* and the given values or colour.
    float GetCIELABDelta_ByLAB(float L, float A, float B) const;
    float GetCIELABDelta(const TColor* c) const;
    float GetCIELABDelta_CIE76_ByLAB(float L, float A, float B) const;
    float GetCIELABDelta_CIE76(const TColor* c) const;

    // sRGB to CIE XYZ (D65), scaled 0 to 100.
    void ToXYZ(float& X, float& Y, float& Z) const;
    // CIE L*a*b* with the white point (95.047, 100, 108.883).
    void ToLAB(float& L, float& A, float& B) const;
    // The inverse of the XYZ to L*a*b* step.
    static void LAB2XYZ(float L, float A, float B, float& X, float& Y, float& Z);
    // Sets r, g, b from XYZ (not clamped).
    TColor* FromXYZ(float X, float Y, float Z);
    TColor* FromLab(float L, float A, float B);
    // h, s and l from 0 to 1; a grey has h = s = 0.
    void ToHSL(float& h, float& s, float& l) const;
    TColor* FromHSL(float h, float s, float l);
    // h in degrees: the dominant channel's sector (0, 120, 240) plus 60 x difference / range, not
    // wrapped (from -60 to 300); s and v from 0 to 1; a grey has h = s = 0.
    void ToHSV(float& h, float& s, float& v) const;
    // h in degrees (taken round the circle), s from 0 to 1, v from 0 to 255; sets alpha too.
    TColor* FromHSV(float h, float s, float v, float a = 1.0f);
    // r when r = g = b (tolerant: within 1), else -1; also -1 when transparent unless accepted.
    int32_t isMonochrome(bool tolerant = false, bool acceptTransparent = false) const;

    // Sets the colour from a packed ARGB value.
    TColor* FromInt(int32_t argb);
    // The packed ARGB value, alpha as ceiling(a x 255).
    int32_t ToInt() const;
    // "RRGGBB", plus "AA" when alpha is below 1.
    String ToHex() const;
    // Reads pairs of hex digits (after an optional "#") into r, g, b and a; fewer pairs leave the rest.
    void FromHex(const String& text);

    // Applying to and reading from the drawing state.
    TColor* setRGB();
    TColor* setCls();
    TColor* setRGBA();
    TColor* get();
    TColor* getFromClsColor();

    // "r, g, b, a".
    String ToString() override;

    static void Describe(TTypeBuilder<TColor>& t);
};

// Channels of a packed ARGB value: bits 24-31, 16-23, 8-15 and 0-7.
int32_t ARGB_Alpha(int32_t argb);
int32_t ARGB_Red(int32_t argb);
int32_t ARGB_Green(int32_t argb);
int32_t ARGB_Blue(int32_t argb);
// alpha x 2^24 + red x 2^16 + green x 2^8 + blue, in 32-bit unsigned arithmetic.
int32_t ARGB_Color(int32_t alpha, int32_t red, int32_t green, int32_t blue);
// The byte order R, G, B, A of pixel buffers: red in bits 0-7 up to alpha in 24-31.
int32_t RGBA_Color(int32_t alpha, int32_t red, int32_t green, int32_t blue);
// As TColor::isMonochrome, on a packed ARGB value.
int32_t isMonochrome(int32_t argb, bool tolerant = false, bool acceptTransparent = false);

// Registers the colour class and creates the list and the basic colours; run once by the
// foundation's start-up.
void ColorStartup();
