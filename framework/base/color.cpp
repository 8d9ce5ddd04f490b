/*
 * Models a colour as integer red, green and blue channels plus a float alpha treated as 0 to 1.
 * Converts it to and from HSL, HSV, CIE XYZ, CIELAB, packed ARGB integers and hex text. Most
 * adjusting methods change the colour in place, clamp the channels to 0..255 and return this for
 * chaining. Some methods copy the colour to or from the global draw state. ColorStartup makes the
 * list and the five named colours that FromName and the list lookups rely on, so it has to run
 * before them.
 */
#include "framework/base/color.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/base/mathhelper.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

// The registry filled by AddToList and searched by getFromListByRGBA; it exists only after
// ColorStartup.
TList* TColor::list = nullptr;
TColor* TColor::clBlack = nullptr;
TColor* TColor::clWhite = nullptr;
TColor* TColor::clRed = nullptr;
TColor* TColor::clGreen = nullptr;
TColor* TColor::clBlue = nullptr;

namespace {

// Limited to 0..255 and truncated toward zero.
int32_t Clamped(float v) { return DoubleToInt(MathHelper::Clamp(v, 0.0f, 255.0f)); }
// Works in 64 bits, so a large addition such as 200 plus the largest int32 clamps to 255 instead
// of wrapping.
int32_t ClampedInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, 255)); }

// ceiling(a x 255), computed in single precision as alpha is stored.
uint32_t AlphaByte(float a) { return uint32_t(DoubleToInt(std::ceil(a * 255.0f))); }

// Keeps the last two characters of the hex text, so only the low byte shows.
String HexPair(uint32_t v) { return MathHelper::Int2Hex(int32_t(v)).Right(2); }

// Returns the grey level, or -1. Example: (100, 101, 99) gives 100 when tolerant and -1 when
// strict. A transparent colour gives -1 unless acceptTransparent is set.
int32_t Monochrome(int32_t r, int32_t g, int32_t b, bool transparent, bool tolerant, bool acceptTransparent) {
    if (transparent && !acceptTransparent) return -1;
    if (tolerant) return (std::abs(r - g) <= 1 && std::abs(r - b) <= 1) ? r : -1;
    return (r == g && r == b) ? r : -1;
}

// sRGB channel (0..255) to linear light, times 100.
double Linear(int32_t channel) {
    // Example: 255 gives 100 and 0 gives 0. At or below 0.04045 the curve is linear.
    double c = channel / 255.0;
    c = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    return c * 100.0;
}

// Linear light (0..1) to an sRGB channel, truncated and not clamped.
int32_t Gamma(double v) {
    // 3294.6 is 12.92 x 255, so the linear segment maps straight to channel units. Results are
    // truncated but not clamped, so they can fall outside 0..255.
    if (v <= 0.0031308) return DoubleToInt(v * 3294.6);
    return DoubleToInt((1.055 * std::pow(v, 1.0 / 2.4) - 0.055) * 255.0);
}

// Cube root above the threshold, a linear segment below it; LabFInverse undoes it.
double LabF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }
double LabFInverse(double f) {
    double cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) / 7.787;
}

// t is wrapped into 0..1 once, then the channel rises, holds at q, falls, and rests at p across
// the hue circle.
float HueToChannel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6;
    return p;
}

}  // namespace

TColor* TColor::Create(int32_t r, int32_t g, int32_t b, float a) { return new TColor(r, g, b, a); }
TColor* TColor::CreateGrey(int32_t level, float a) { return new TColor(level, level, level, a); }
// Mixes into a copy of c1, so neither input changes.
TColor* TColor::CreateFromMix(const TColor* c1, const TColor* c2, float f) { return c1->Copy()->Mix(c2, f); }

TColor* TColor::InitRGBA(int32_t nr, int32_t ng, int32_t nb, float na) {
    r = nr;
    g = ng;
    b = nb;
    a = na;
    return this;
}

String TColor::ToRGBString(const String& separator) const {
    return String::FromInt(r) + separator + String::FromInt(g) + separator + String::FromInt(b);
}

// Case-insensitive over five names. A known name is copied with alpha a; an unknown name gives an
// opaque white copy and ignores a.
TColor* TColor::FromName(const String& name, float a) {
    String lower = name.ToLower();
    TColor* named = lower == "red"     ? clRed
                    : lower == "green" ? clGreen
                    : lower == "blue"  ? clBlue
                    : lower == "black" ? clBlack
                    : lower == "white" ? clWhite
                                       : nullptr;
    if (!named) return clWhite->Copy();
    return named->Copy()->AdjustAlpha(a, true);
}

TColor* TColor::Copy() const { return Create(r, g, b, a); }

TColor* TColor::CopyFrom(const TColor* c) {
    if (c) InitRGBA(c->r, c->g, c->b, c->a);
    return this;
}

// Removing first moves an already listed colour to the end instead of listing it again.
TColor* TColor::AddToList() {
    list->Remove(this);
    list->AddLast(this);
    return this;
}

TColor* TColor::getFromList(const TColor* c) { return getFromListByRGBA(c->r, c->g, c->b, c->a); }

TColor* TColor::getFromListByRGBA(int32_t r, int32_t g, int32_t b, float a) {
    for (Object* o : *list) {
        auto* c = static_cast<TColor*>(o);
        // Exact comparison, alpha included; the first match wins.
        if (c->r == r && c->g == g && c->b == b && c->a == a) return c;
    }
    return nullptr;
}

// Weighted brightness. The weights sum to 1, so white gives 255 and black gives 0.
float TColor::GetBrightness() const {
    return float(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b));
}

TColor* TColor::Mix(const TColor* c, float f) {
    f = MathHelper::Clamp(f, 0.0f, 1.0f);
    // Example: r 100 mixed with 200 at f 0.25 gives 200 x 0.25 + 100 x 0.75 = 125. f 0 keeps this
    // colour and f 1 takes c, alpha included.
    r = Clamped(float(c->r) * f + float(r) * (1 - f));
    g = Clamped(float(c->g) * f + float(g) * (1 - f));
    b = Clamped(float(c->b) * f + float(b) * (1 - f));
    a = MathHelper::Clamp((1 - f) * a + f * c->a, 0.0f, 1.0f);
    return this;
}

// Example: f 0.5 takes 100 to 150; f -1 takes every channel to 0.
TColor* TColor::AdjustRelative(float f) {
    r = Clamped(float(r) * (1 + f));
    g = Clamped(float(g) * (1 + f));
    b = Clamped(float(b) * (1 + f));
    return this;
}

TColor* TColor::AdjustFactor(int32_t n) {
    r = ClampedInt(int64_t(r) + n);
    g = ClampedInt(int64_t(g) + n);
    b = ClampedInt(int64_t(b) + n);
    return this;
}

// Pushes each channel away from the brightness p; f -1 gives a grey of level p.
TColor* TColor::AdjustSaturationRGB(float f) {
    float p = GetBrightness();
    r = Clamped(p + (float(r) - p) * (1 + f));
    g = Clamped(p + (float(g) - p) * (1 + f));
    b = Clamped(p + (float(b) - p) * (1 + f));
    return this;
}

// Goes through HSL, so hue and lightness stay; FromHSL clamps the channels and leaves alpha alone.
TColor* TColor::AdjustSaturation(float f) {
    float h, s, l;
    ToHSL(h, s, l);
    return FromHSL(h, s * (1 + f), l);
}

TColor* TColor::AdjustBrightness(float f) {
    float h, s, l;
    ToHSL(h, s, l);
    return FromHSL(h, s, l * (1 + f));
}

// Alpha is not clamped here.
TColor* TColor::AdjustAlpha(float f, bool absolute) {
    a = absolute ? f : a + f;
    return this;
}

TColor* TColor::AdjustRGB(int32_t nr, int32_t ng, int32_t nb, bool absolute) {
    r = ClampedInt(absolute ? int64_t(nr) : int64_t(r) + nr);
    g = ClampedInt(absolute ? int64_t(ng) : int64_t(g) + ng);
    b = ClampedInt(absolute ? int64_t(nb) : int64_t(b) + nb);
    return this;
}

// Truncated; black to white gives 441.
int32_t TColor::GetEuclideanDistance(const TColor* c) const {
    double dr = r - c->r, dg = g - c->g, db = b - c->b;
    return DoubleToInt(std::sqrt(dr * dr + dg * dg + db * db));
}

float TColor::GetCIELABDelta_ByLAB(float L, float A, float B) const { return GetCIELABDelta_CIE76_ByLAB(L, A, B); }
float TColor::GetCIELABDelta(const TColor* c) const { return GetCIELABDelta_CIE76(c); }

float TColor::GetCIELABDelta_CIE76_ByLAB(float L, float A, float B) const {
    float myL, myA, myB;
    ToLAB(myL, myA, myB);
    double dl = double(myL) - L, da = double(myA) - A, db = double(myB) - B;
    return float(std::sqrt(dl * dl + da * da + db * db));
}

float TColor::GetCIELABDelta_CIE76(const TColor* c) const {
    float L, A, B;
    c->ToLAB(L, A, B);
    return GetCIELABDelta_CIE76_ByLAB(L, A, B);
}

// Channels are in the 0..100 scale, so white gives Y = 100, because 0.2126 + 0.7152 + 0.0722 = 1.
void TColor::ToXYZ(float& X, float& Y, float& Z) const {
    double R = Linear(r), G = Linear(g), B = Linear(b);
    X = float(0.4124 * R + 0.3576 * G + 0.1805 * B);
    Y = float(0.2126 * R + 0.7152 * G + 0.0722 * B);
    Z = float(0.0193 * R + 0.1192 * G + 0.9505 * B);
}

void TColor::ToLAB(float& L, float& A, float& B) const {
    float X, Y, Z;
    ToXYZ(X, Y, Z);
    // Divides by the D65 white point, so white gives fy = 1 and L = 100.
    double fx = LabF(X / 95.047), fy = LabF(Y / 100.0), fz = LabF(Z / 108.883);
    L = float(116.0 * fy - 16.0);
    A = float(500.0 * (fx - fy));
    B = float(200.0 * (fy - fz));
}

void TColor::LAB2XYZ(float L, float A, float B, float& X, float& Y, float& Z) {
    double fy = (L + 16.0) / 116.0;
    double fx = A / 500.0 + fy;
    double fz = fy - B / 200.0;
    X = float(LabFInverse(fx) * 95.047);
    Y = float(LabFInverse(fy) * 100.0);
    Z = float(LabFInverse(fz) * 108.883);
}

// Expects X, Y and Z on the 0..100 scale that ToXYZ produces; alpha is unchanged.
TColor* TColor::FromXYZ(float X, float Y, float Z) {
    double x = X / 100.0, y = Y / 100.0, z = Z / 100.0;
    r = Gamma(3.2406 * x - 1.5372 * y - 0.4986 * z);
    g = Gamma(-0.9689 * x + 1.8758 * y + 0.0415 * z);
    b = Gamma(0.0557 * x - 0.2040 * y + 1.0570 * z);
    return this;
}

TColor* TColor::FromLab(float L, float A, float B) {
    float X, Y, Z;
    LAB2XYZ(L, A, B, X, Y, Z);
    return FromXYZ(X, Y, Z);
}

// All three outputs lie in 0..1, with h a fraction of the circle. Example: pure red gives l 0.5, s
// 1, h 0; any grey gives h = s = 0.
void TColor::ToHSL(float& h, float& s, float& l) const {
    float fr = float(r) / 255.0f, fg = float(g) / 255.0f, fb = float(b) / 255.0f;
    float max = std::max({fr, fg, fb}), min = std::min({fr, fg, fb});
    l = (max + min) / 2;
    if (max == min) {
        h = s = 0;
        return;
    }
    float d = max - min;
    s = l <= 0.5f ? d / (max + min) : d / (2 - max - min);
    if (max == fr) h = (fg - fb) / d + (fg < fb ? 6 : 0);
    else if (max == fg) h = (fb - fr) / d + 2;
    else h = (fr - fg) / d + 4;
    h /= 6;
}

TColor* TColor::FromHSL(float h, float s, float l) {
    // A near-zero saturation gives a grey of l x 255, clamped.
    if (std::fabs(s) < 0.0001f) {
        r = g = b = ClampedInt(DoubleToLong(l * 255.0f));
        return this;
    }
    // Example: h 0, s 1, l 0.5 give q = 1 and p = 0; red samples t = 1/3, so it gets q, which is
    // 255; green samples 0, so it gets p, which is 0; blue wraps to 2/3 and also gets p, 0.
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    r = Clamped(HueToChannel(p, q, h + 1.0f / 3.0f) * 255.0f);
    g = Clamped(HueToChannel(p, q, h) * 255.0f);
    b = Clamped(HueToChannel(p, q, h - 1.0f / 3.0f) * 255.0f);
    return this;
}

// h is in degrees, s and v in 0..1.
void TColor::ToHSV(float& h, float& s, float& v) const {
    int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
    float range = float(max - min);
    v = float(max) / 255.0f;
    if (range == 0) {
        h = s = 0;
        return;
    }
    s = range / float(max);
    // Example: (255, 0, 255) finds r as the first maximum, so h = 60 x (0 - 255) / 255 = -60
    // rather than 300; FromHSV wraps such hues.
    if (max == r) h = 60 * float(g - b) / range;
    else if (max == g) h = 120 + 60 * float(b - r) / range;
    else h = 240 + 60 * float(r - g) / range;
}

TColor* TColor::FromHSV(float h, float s, float v, float na) {
    // The sector and the fraction come from the hue taken round the circle, so hues of 360 and
    // above or below 0 name the same colours as their equivalents in [0, 360).
    double sectors = std::floor(h / 60.0);
    float f = float(h / 60.0 - sectors);
    double sector = std::fmod(sectors, 6.0);
    // Example: h -60 gives sectors -1, f 0, fmod -1, which becomes 5, the (v, p, q) row; h 360
    // gives sector 0.
    int32_t i = std::clamp(DoubleToInt(sector < 0 ? sector + 6 : sector), 0, 5);
    float p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    // Channels take v, p, q or t truncated, with no scaling by 255, so v is read in channel units.
    // Example: v 255, s 1, h 0 gives (255, 0, 0).
    r = DoubleToInt(rgb[i][0]);
    g = DoubleToInt(rgb[i][1]);
    b = DoubleToInt(rgb[i][2]);
    a = na;
    return this;
}

// Counts as transparent only when alpha is exactly 0.
int32_t TColor::isMonochrome(bool tolerant, bool acceptTransparent) const {
    return Monochrome(r, g, b, a == 0, tolerant, acceptTransparent);
}

TColor* TColor::FromInt(int32_t argb) {
    r = ARGB_Red(argb);
    g = ARGB_Green(argb);
    b = ARGB_Blue(argb);
    // The alpha byte is divided by 255, so 128 gives about 0.502.
    a = float(ARGB_Alpha(argb)) / 255.0f;
    return this;
}

// Alpha is rounded up to a byte: a = 0.5 gives ceiling(127.5) = 128, and a = 1 gives 255. Channels
// are added unmasked, so they are expected in 0..255.
int32_t TColor::ToInt() const {
    return int32_t((AlphaByte(a) << 24) + (uint32_t(r) << 16) + (uint32_t(g) << 8) + uint32_t(b));
}

String TColor::ToHex() const {
    String hex = HexPair(uint32_t(r)) + HexPair(uint32_t(g)) + HexPair(uint32_t(b));
    // An opaque colour gives three pairs; any alpha below 1 adds a fourth.
    if (a < 1) hex += HexPair(AlphaByte(a));
    return hex;
}

void TColor::FromHex(const String& text) {
    int32_t start = text.StartsWith("#") ? 1 : 0;
    // Reads a pair only while both of its characters exist. Example: "#FF8000", of length 7, reads
    // pairs at 1, 3 and 5; the fourth test, 1 + 6 + 1 < 7, fails, so a keeps its value.
    for (int32_t pair = 0; pair < 4 && start + 2 * pair + 1 < text.Length(); ++pair) {
        int32_t from = start + 2 * pair;
        int32_t value = (String("$") + text.Slice(from, from + 2)).ToInt();
        switch (pair) {
            case 0: r = value; break;
            case 1: g = value; break;
            case 2: b = value; break;
            default: a = float(value) / 255.0f; break;
        }
    }
}

// Sets only the colour; the draw state's alpha stays as it was.
TColor* TColor::setRGB() {
    GetDrawState().SetColor(r, g, b);
    return this;
}

TColor* TColor::setCls() {
    GetDrawState().SetClsColor(r, g, b);
    return this;
}

TColor* TColor::setRGBA() {
    GetDrawState().SetColor(r, g, b);
    GetDrawState().SetAlpha(a);
    return this;
}

TColor* TColor::get() {
    GetDrawState().GetColor(r, g, b);
    a = GetDrawState().GetAlpha();
    return this;
}

// Alpha comes from the current draw alpha, not from anything linked to the clear colour.
TColor* TColor::getFromClsColor() {
    GetDrawState().GetClsColor(r, g, b);
    a = GetDrawState().GetAlpha();
    return this;
}

String TColor::ToString() {
    return String::FromInt(r) + ", " + String::FromInt(g) + ", " + String::FromInt(b) + ", " + String::FromFloat(a);
}

void TColor::Describe(TTypeBuilder<TColor>& t) {
    t.Field("r", &TColor::r).Field("g", &TColor::g).Field("b", &TColor::b).Field("a", &TColor::a);
}

// Shifting as unsigned keeps a negative argb, one with alpha 128 or more, from sign-extending into
// the result.
int32_t ARGB_Alpha(int32_t argb) { return int32_t((uint32_t(argb) >> 24) & 255u); }
int32_t ARGB_Red(int32_t argb) { return int32_t((uint32_t(argb) >> 16) & 255u); }
int32_t ARGB_Green(int32_t argb) { return int32_t((uint32_t(argb) >> 8) & 255u); }
int32_t ARGB_Blue(int32_t argb) { return int32_t(uint32_t(argb) & 255u); }

// Channels are shifted unmasked, so each must already lie in 0..255 or it spills into the next
// byte.
int32_t ARGB_Color(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    return int32_t((uint32_t(alpha) << 24) + (uint32_t(red) << 16) + (uint32_t(green) << 8) + uint32_t(blue));
}

// Packs alpha into the top byte, blue into bits 16 to 23, green into bits 8 to 15 and red into the
// lowest byte; only the colour channels are masked.
int32_t RGBA_Color(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    return int32_t((uint32_t(alpha) << 24) | ((uint32_t(blue) & 255u) << 16) | ((uint32_t(green) & 255u) << 8) |
                   (uint32_t(red) & 255u));
}

int32_t isMonochrome(int32_t argb, bool tolerant, bool acceptTransparent) {
    return Monochrome(ARGB_Red(argb), ARGB_Green(argb), ARGB_Blue(argb), ARGB_Alpha(argb) == 0, tolerant,
                      acceptTransparent);
}

// Must run before FromName, AddToList, the list lookups and ToastMessageStartup's use of clWhite.
void ColorStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TColor, Object>("TColor");
        TColor::list = new TList();
        TColor::clBlack = TColor::Create(0, 0, 0, 1);
        TColor::clWhite = TColor::Create(255, 255, 255, 1);
        TColor::clRed = TColor::Create(255, 0, 0, 1);
        TColor::clGreen = TColor::Create(0, 255, 0, 1);
        TColor::clBlue = TColor::Create(0, 0, 255, 1);
    });
}
