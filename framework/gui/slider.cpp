/*
 * Implements the slider. SetValue is the only gate for the stored value text: it clamps it to the
 * range, snaps it to steps, clamps it to the optional limit and announces real changes. Relative
 * value and current step are derived from that text on demand. Input comes from Update each frame
 * while the mouse is held, and from onClick at the click's own coordinates. Both go through
 * SetValueByMouse, which maps a gauge position to a relative value. DrawContent saves the draw
 * state and draws the gauge at gauge alpha, then the handle. The gauge is drawn either as discrete
 * segments or as a filled and an empty nine-patch piece per direction. Sprites are fetched by name
 * and cached.
 */
#include "framework/gui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/gui/guitext.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/drawstate.h"

namespace {
// lo and hi in any order do not make this undefined: a value below lo gives lo, above hi gives hi.
double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Where the gauge's first part ends: the filled length, or for a reversed gauge the empty rest. A
// full gauge without steps is drawn as one filled piece of the returned length, so it is not
// reversed there (else a full left- or up-directed gauge would draw nothing); with steps the
// filled length stays short of the end and is reversed like any other.
float FilledSplit(float length, float filled, int32_t reversed, int32_t steps, float rel) {
    // Example: length 100 and filled 37.6 give 37, or 100 - 37 = 63 when reversed.
    const bool fullWithoutSteps = steps <= 0 && rel >= 1;
    return (reversed && !fullWithoutSteps) ? length - std::trunc(filled) : std::trunc(filled);
}

TSprite* CachedSprite(TGUIobject* widget, TSprite*& cache, const String& name) {
    // The cache is reused while the name matches; changing a sprite name field makes the next call
    // fetch again. Only a real, non-placeholder sprite flags the appearance as changed.
    if (cache && cache->name == name) return cache;
    cache = GuiGetSprite(name);
    if (cache && !GuiIsDefaultSprite(cache)) widget->SetAppearanceChanged(1);
    return cache;
}
}  // namespace

TGUISlider* TGUISlider::Create(TVec2D* position, TVec2D* dimension, const String& text, const String& limitState) {
    CreateBase(position, dimension, limitState);
    SetValue(text);
    float side = std::min(rect->GetW(), rect->GetH());
    _handleDim = new TVec2D(side, side);
    GUIManager->Add(this, 0);
    return this;
}

// The range setters do not re-clamp the stored value; that happens on the next SetValue.
void TGUISlider::SetMinValue(double v) { minValue = v; }
void TGUISlider::SetMaxValue(double v) { maxValue = v; }
void TGUISlider::SetValueRange(double minimum, double maximum) {
    minValue = minimum;
    maxValue = maximum;
}
void TGUISlider::SetLimitMinValue(double v) {
    limitMinValue = v;
    // Setting either bound turns the limit on; the other bound keeps its old value, so
    // SetLimitMaxValue(50) alone gives a limit of 0..50.
    limitValue = 1;
}
void TGUISlider::SetLimitMaxValue(double v) {
    limitMaxValue = v;
    limitValue = 1;
}
void TGUISlider::SetLimitValueRange(double minimum, double maximum) {
    limitMinValue = minimum;
    limitMaxValue = maximum;
    limitValue = 1;
}
void TGUISlider::DisableLimitValue() { limitValue = 0; }
double TGUISlider::GetLimitMaxValue() { return limitValue ? limitMaxValue : maxValue; }
double TGUISlider::GetLimitMinValue() { return limitValue ? limitMinValue : minValue; }

double TGUISlider::GetCurrentValue() { return GetValue().ToDouble(); }

float TGUISlider::GetRelativeValue() {
    // Example: range 0..200 and value 50 give 0.25; a negative value such as -10 over -50..50
    // gives 0.
    double f = GetCurrentValue() / (maxValue - minValue);
    if (!(f > 0)) return 0;  // also 0 over an empty range (NaN)
    return float(std::min(1.0, f));
}

double TGUISlider::SetRelativeValue(float f) {
    // The result passes through SetValue, so the value returned may differ: range 0..100, 4 steps
    // and f 0.3 give 30, snapped to 25.
    SetValue(String::FromDouble((maxValue - minValue) * f));
    return GetCurrentValue();
}

// Example: 4 steps at relative value 0.25 give step 1, and full gives step 4.
int32_t TGUISlider::GetCurrentStep() { return int32_t(std::floor(steps * GetRelativeValue())); }

void TGUISlider::SetValueByMouse(TVec2D* at) {
    if (!at) at = MOUSEMANAGER->GetPosition();
    // Coordinates become local to the gauge's start.
    float lx = at->x - GetScreenX() - GetGaugeOffsetX();
    float ly = at->y - GetScreenY() - GetGaugeOffsetY();
    double range = maxValue - minValue;
    float gw = float(GetGaugeW()), gh = float(GetGaugeH());
    float f = 0;
    bool valid = true;
    switch (direction) {
        case DIRECTION_RIGHT:
            // With steps the position is shifted by half a segment: gauge width 100 and 4 steps
            // give segments of 20 and a shift of 10.
            if (steps > 0) lx -= gw / float(steps + 1) / 2;
            // Example: rect width 100 and offset 3 give gw 94 and a divisor of 88; a mouse 50 px
            // right of the widget gives lx 47 and f about 0.534.
            f = lx / (gw - 2 * GetGaugeOffsetX());
            break;
        case DIRECTION_LEFT:
            if (steps > 0) lx += gw / float(steps + 1) / 2;
            f = 1 - lx / (gw - 2 * GetGaugeOffsetX());
            break;
        // The vertical directions use the whole gauge height, with no step shift and no extra
        // offset.
        case DIRECTION_UP: f = 1 - ly / gh; break;
        case DIRECTION_DOWN: f = ly / gh; break;
        // An unknown direction leaves the value untouched, yet the event below still fires.
        default: valid = false;
    }
    if (valid) {
        // The stretch lets the last value be reached before the gauge's very end; an empty range
        // has nothing to stretch. A zero-sized gauge (NaN) counts as the end.
        double stretch = range != 0 ? (range + 1) / range : 1.0;
        double g = std::isnan(f) ? 1.0 : std::min(1.0, double(f));
        // f is capped at 1 before the stretch and floored at 0 after. With range 0..100, g = 1
        // gives 1.01, that is 101, which SetValue clamps to 100.
        SetRelativeValue(float(std::max(0.0, stretch * g)));
    }
    // Triggered on every call, which includes every frame of a held press through Update.
    TEventSimple::Create("guislider.setValueByMouse", nullptr, this)->Trigger();
}

void TGUISlider::SetRenderMode(int32_t mode) { renderMode = mode; }
void TGUISlider::SetDirection(int32_t d) { direction = d; }

TSprite* TGUISlider::GetHandleSprite() { return CachedSprite(this, _handleSprite, handleSpriteName); }
String TGUISlider::GetHandleSpriteName() { return handleSpriteName; }
TSprite* TGUISlider::GetGaugeSprite() { return CachedSprite(this, _gaugeSprite, gaugeSpriteName); }
String TGUISlider::GetGaugeSpriteName() { return gaugeSpriteName; }
String TGUISlider::GetGaugeFilledSpriteName() { return gaugeFilledSpriteName; }
TSprite* TGUISlider::GetGaugeFilledSprite() { return CachedSprite(this, _gaugeFilledSprite, gaugeFilledSpriteName); }

// Gauge size is the rect less the offset on both sides, truncated: 100 x 20 with offset 3 gives 94
// x 14.
int32_t TGUISlider::GetGaugeW() { return int32_t(rect->GetW() - 2 * _gaugeOffset->x); }
int32_t TGUISlider::GetGaugeH() { return int32_t(rect->GetH() - 2 * _gaugeOffset->y); }
int32_t TGUISlider::GetGaugeOffsetX() { return int32_t(_gaugeOffset->x); }
int32_t TGUISlider::GetGaugeOffsetY() { return int32_t(_gaugeOffset->y); }

void TGUISlider::DrawGauge(TVec2D* position) {
    // Left and up draw reversed; any other direction draws no gauge.
    switch (direction) {
        case DIRECTION_RIGHT: DrawGaugeHorizontal(position, 0); break;
        case DIRECTION_LEFT: DrawGaugeHorizontal(position, 1); break;
        case DIRECTION_DOWN: DrawGaugeVertical(position, 0); break;
        case DIRECTION_UP: DrawGaugeVertical(position, 1); break;
        default: break;
    }
}

void TGUISlider::DrawGaugeHorizontal(TVec2D* position, int32_t reversed) {
    TSprite* gauge = GetGaugeSprite();
    // With the filled gauge turned off, both parts use the gauge sprite.
    TSprite* filled = _showFilledGauge ? GetGaugeFilledSprite() : gauge;
    float W = float(GetGaugeW());
    float rel = std::min(1.0f, GetRelativeValue());
    // With steps the fill reaches the middle of the current step's segment: W 100, 4 steps and
    // step 2 give 20 x 2.5 = 50.
    float L = steps > 0 ? W / float(steps + 1) * (float(GetCurrentStep()) + 0.5f) : rel * W;
    float F = FilledSplit(W, L, reversed, steps, rel);
    float ox = float(GetGaugeOffsetX()), oy = float(GetGaugeOffsetY()), gh = float(GetGaugeH());

    if (renderMode == RENDERMODE_DISCRETE) {
        // Negative steps draw nothing here, while 0 steps draw one segment of the full width.
        if (steps < 0) return;
        float segment = std::trunc(W / float(steps + 1));
        float x = std::trunc(position->x + ox + oy / 2);
        if (reversed) {
            // Reversed, drawing starts near the far end and walks back by the negated segment.
            x = std::trunc(W - _handleDim->x + x) + 1;
            segment = -segment;
        }
        for (int32_t i = 0; i <= steps; ++i) {
            // A segment is filled when i / steps + 0.05 is below the relative value. With 4 steps
            // at 0.5, segments 0 and 1 fill (0.05 and 0.3) and segment 2 does not (0.55).
            bool isFilled = (steps > 0 ? float(i) / float(steps) : 0.0f) + 0.05f < GetRelativeValue();
            TSprite* s = isFilled ? filled : gauge;
            // Each piece is oy / 2 narrower than its segment: a segment of 20 with oy 3 draws 18.5
            // wide.
            if (s) s->DrawArea(x, position->y + oy, std::abs(segment) - oy / 2, gh, -1, 0, nullptr, 0);
            x += segment;
        }
        return;
    }
    // A full continuous gauge is one filled piece; FilledSplit keeps F at W here even when
    // reversed.
    if (steps <= 0 && rel >= 1) {
        if (filled) filled->DrawArea(position->x + ox, position->y + oy, F, gh, -1, 0, nullptr, 0);
        return;
    }
    if (steps <= 0 && rel <= 0) {
        if (gauge) gauge->DrawArea(position->x + ox, position->y + oy, W, gh, -1, 0, nullptr, 0);
        return;
    }
    // Not reversed, the filled sprite is drawn from the start, shortened by its right nine-patch
    // border. Reversed, the empty gauge takes the first F pixels.
    if (F > 0) {
        if (!reversed) {
            if (filled) {
                float w = F - filled->GetNinePatchBorderDimension()->GetRight();
                filled->DrawArea(position->x + ox, position->y + oy, w, gh, -1, TSprite::BORDER_RIGHT, nullptr, 0);
            }
        } else if (gauge) {
            gauge->DrawArea(position->x + ox, position->y + oy, F, gh, -1, TSprite::BORDER_RIGHT, nullptr, 0);
        }
    }
    // The second piece starts at F, but no later than W - emptyMin, and is at least emptyMin long.
    // With W 94, F 88 and emptyMin 10, it is drawn at 84 with length 10. It is skipped only when
    // the rest is at most emptyMin minus the handle width: emptyMin 10 and handle 6 skip a rest of
    // 4 px or less.
    float emptyMin = gauge ? float(gauge->GetMinWidth(0)) : 0;
    if (!(W - F <= emptyMin - _handleDim->x)) {
        TSprite* s = reversed ? filled : gauge;
        if (s)
            s->DrawArea(position->x + ox + std::min(F, W - emptyMin), position->y + oy, std::max(W - F, emptyMin), gh,
                        -1, TSprite::BORDER_LEFT, nullptr, 0);
    }
}

void TGUISlider::DrawGaugeVertical(TVec2D* position, int32_t reversed) {
    TSprite* gauge = GetGaugeSprite();
    TSprite* filled = _showFilledGauge ? GetGaugeFilledSprite() : gauge;
    float H = float(GetGaugeH());
    float rel = std::min(1.0f, GetRelativeValue());
    float L = steps > 0 ? H / float(steps + 1) * (float(GetCurrentStep()) + 0.5f) : rel * H;
    float F = FilledSplit(H, L, reversed, steps, rel);
    float ox = float(GetGaugeOffsetX()), oy = float(GetGaugeOffsetY()), gw = float(GetGaugeW());

    if (renderMode == RENDERMODE_DISCRETE) {
        if (steps < 0) return;
        float segment = std::trunc(H / float(steps + 1));
        float y = std::trunc(position->y + oy + ox / 2);
        if (reversed) {
            y = std::trunc(H - _handleDim->y + y) + 1;
            segment = -segment;
        }
        for (int32_t i = 0; i <= steps; ++i) {
            bool isFilled = (steps > 0 ? float(i) / float(steps) : 0.0f) + 0.05f < GetRelativeValue();
            TSprite* s = isFilled ? filled : gauge;
            if (s) s->DrawArea(position->x + ox, y, gw, std::abs(segment) - ox / 2, -1, 0, nullptr, 0);
            y += segment;
        }
        return;
    }
    if (steps <= 0 && rel >= 1) {
        if (filled) filled->DrawArea(position->x + ox, position->y + oy, gw, F, -1, 0, nullptr, 0);
        return;
    }
    if (steps <= 0 && rel <= 0) {
        if (gauge) gauge->DrawArea(position->x + ox, position->y + oy, gw, H, -1, 0, nullptr, 0);
        return;
    }
    float emptyMin = gauge ? float(gauge->GetMinHeight(0)) : 0;
    if (F > 0) {
        if (!reversed) {
            if (filled) {
                // Unlike the horizontal case, the filled height is also capped at H - 1.5 x
                // emptyMin: H 94 and emptyMin 10 give at most 79.
                float h = std::min(F - filled->GetNinePatchBorderDimension()->GetBottom(), H - 1.5f * emptyMin);
                filled->DrawArea(position->x + ox, position->y + oy, gw, h, -1, TSprite::BORDER_BOTTOM, nullptr, 0);
            }
        } else if (gauge) {
            gauge->DrawArea(position->x + ox, position->y + oy, gw, F, -1, TSprite::BORDER_BOTTOM, nullptr, 0);
        }
    }
    if (!(H - F <= emptyMin - _handleDim->y)) {
        TSprite* s = reversed ? filled : gauge;
        if (s)
            s->DrawArea(position->x + ox, position->y + oy + std::min(F, H - emptyMin), gw, std::max(H - F, emptyMin),
                        -1, TSprite::BORDER_TOP, nullptr, 0);
    }
}

void TGUISlider::DrawHandle(TVec2D* position) {
    TSprite* handleSprite = GetHandleSprite();
    // While pressed, the registry's "<name>.active" sprite is used, falling back to the normal
    // handle.
    if (mouseIsDown) handleSprite = GetSpriteFromRegistry(handleSpriteName + ".active", handleSprite);
    if (!handleSprite) return;
    float rel = GetRelativeValue();
    float hw = _handleDim->x, hh = _handleDim->y;
    if (direction == DIRECTION_RIGHT || direction == DIRECTION_LEFT) {
        float W = float(GetGaugeW());
        float offset;
        if (steps <= 0) {
            // The handle is centred on the fill's end and kept inside the gauge: W 94, handle 14
            // and relative value 0.5 give offset 40.
            offset = std::max(0.0f, std::min(std::trunc(W * rel - hw / 2), W - hw));
        } else {
            float segment = std::floor(W / float(steps + 1));
            // With steps the handle is centred in its step's segment: W 100, 4 steps, handle 14
            // and relative value 0.5 give 3 + 20 x 2 = 43.
            offset = std::ceil((segment - hw) / 2) + segment * std::trunc(rel * float(steps));
        }
        // Leftward sliders mirror the offset within the gauge.
        if (direction == DIRECTION_LEFT) offset = W - offset - hw;
        handleSprite->DrawArea(position->x + float(GetGaugeOffsetX()) + offset, position->y, hw, hh, -1, 0, nullptr, 0);
    } else {
        float H = float(GetGaugeH());
        float offset;
        if (steps <= 0) {
            // Vertically the handle travels over H - hh rather than being centred on the fill's
            // end.
            offset = std::max(0.0f, std::min(std::trunc((H - hh) * rel), H - hh));
        } else {
            float segment = std::floor(H / float(steps + 1));
            offset = std::ceil((segment - hh) / 2) + segment * float(GetCurrentStep());
        }
        // Upward sliders mirror the offset, so a full value puts the handle at the top.
        if (direction == DIRECTION_UP) offset = H - offset - hh;
        handleSprite->DrawArea(position->x, position->y + float(GetGaugeOffsetY()) + offset, hw, hh, -1, 0, nullptr, 0);
    }
}

// Clicks while the mouse is held are left out because Update is already following the mouse; the
// base handler runs in every case.
int32_t TGUISlider::onClick(TEventBase* event) {
    // A click is taken where it was made: the mouse may have moved on since.
    if (event && event->GetData() && event->GetData()->GetInt("button") == 1 && !mouseIsDown)
        SetValueByMouse(Cast<TVec2D>(event->GetData()->Get("coord")));
    return TGUIobject::onClick(event);
}

// Float keeps 9 significant digits and double 17; '#' keeps trailing zeros, so a float 0.1 reads
// "0.100000001".
String TGUISlider::GetValue() {
    char buffer[64];
    switch (valueType) {
        case VALUETYPE_INTEGER: return String::FromLong(value.ToLong());
        case VALUETYPE_FLOAT: std::snprintf(buffer, sizeof buffer, "%#.9g", double(value.ToFloat())); break;
        default: std::snprintf(buffer, sizeof buffer, "%#.17g", value.ToDouble()); break;
    }
    return String(buffer);
}

void TGUISlider::SetValue(const String& text) {
    // Clamping comes first, then snapping to multiples of step counted from 0, then the limit. So
    // a limit can leave the value between steps: range 0..100, 4 steps and limit 0..60 turn 70
    // into 75, then into 60.
    double v = Clamp(text.ToDouble(), minValue, maxValue);
    if (steps > 0) {
        double step = (maxValue - minValue) / steps;
        // An empty range has no steps to snap to.
        if (step != 0) v = std::ceil(v / step - 0.5) * step;
    }
    if (limitValue) v = Clamp(v, limitMinValue, limitMaxValue);
    String t = String::FromDouble(v);
    // The formatted text is compared, so a value that snaps or limits to the current one is not
    // announced.
    if (t == value) return;
    value = t;
    TEventSimple::Create("guiobject.onChangeValue", nullptr, this)->Trigger();
}

void TGUISlider::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    // Drawing in white leaves the sprites untinted; only the gauge is scaled by _gaugeAlpha, not
    // the handle.
    ds.SetColor(255, 255, 255);
    TVec2D* pos = GetScreenPos();
    ds.SetAlpha(GetScreenAlpha() * oldAlpha * _gaugeAlpha);
    DrawGauge(pos);
    ds.SetAlpha(GetScreenAlpha() * oldAlpha);
    DrawHandle(pos);
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

int32_t TGUISlider::Update() {
    TGUIobject::Update();
    // While the button is held and the slider has focus, the value follows the mouse every frame.
    if (mouseIsDown && hasFocus()) SetValueByMouse();
    if (hasFocus() && MOUSEMANAGER->isLongClicked(1)) MOUSEMANAGER->ResetLongClicked(1);
    return 0;
}

void TGUISlider::Describe(TTypeBuilder<TGUISlider>& t) {
    t.Field("minValue", &TGUISlider::minValue)
        .Field("maxValue", &TGUISlider::maxValue)
        .Field("valueType", &TGUISlider::valueType)
        .Field("limitValue", &TGUISlider::limitValue)
        .Field("limitMinValue", &TGUISlider::limitMinValue)
        .Field("limitMaxValue", &TGUISlider::limitMaxValue)
        .Field("steps", &TGUISlider::steps)
        .Field("handleSpriteName", &TGUISlider::handleSpriteName)
        .Field("gaugeSpriteName", &TGUISlider::gaugeSpriteName)
        .Field("gaugeFilledSpriteName", &TGUISlider::gaugeFilledSpriteName)
        .Field("renderMode", &TGUISlider::renderMode)
        .Field("direction", &TGUISlider::direction)
        .Field("_gaugeSprite", &TGUISlider::_gaugeSprite)
        .Field("_gaugeFilledSprite", &TGUISlider::_gaugeFilledSprite)
        .Field("_handleSprite", &TGUISlider::_handleSprite)
        .Field("_handleDim", &TGUISlider::_handleDim)
        .Field("_gaugeOffset", &TGUISlider::_gaugeOffset)
        .Field("_gaugeAlpha", &TGUISlider::_gaugeAlpha)
        .Field("_showFilledGauge", &TGUISlider::_showFilledGauge);
}

// The slider is registered as a subtype of TGUIobject under its class name.
void SliderStartup() { RegisterType<TGUISlider, TGUIobject>("TGUISlider"); }
