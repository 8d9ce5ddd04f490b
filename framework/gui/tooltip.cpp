/*
 * Tooltip boxes that appear after the mouse rests on a parent area, stay while it is hovered or
 * for a set lifetime, then fade out. Update drives a four-step machine (inactive, dwelling,
 * active, fading out) through SetStep, which records each step's start time and length. Render
 * draws only in the active and fading steps, after first pushing the box onto the screen. The size
 * comes from the title and content measured with shared fonts plus padding, unless the area fixes
 * it. The position comes from the parent area, two alignment vectors, an offset and a render
 * correction.
 */
#include "framework/gui/tooltip.h"

#include <algorithm>
#include <cmath>

#include "framework/base/time.h"
#include "framework/gui/guitext.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/helper.h"
#include "framework/media/ninepatch.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"

// Extra dwell added on top of each tooltip's own dwellTime when no tooltip was active recently.
int32_t TTooltipBase::sharedDwellTime = 1000;
// Window in ms after the last active tooltip during which the extra dwell is skipped, so moving
// between tooltips shows the next one sooner.
int32_t TTooltipBase::sharedDwellTimeSkipTime = 1000;
// -1 means no tooltip has been active yet; Update sets it to the current time on every call while
// any tooltip is active.
int64_t TTooltipBase::_lastTooltipActiveTime = -1;
// Loaded lazily by GetFont and GetFontBold and shared by every tooltip.
TBitmapFont* TTooltipBase::_useFont = nullptr;
TBitmapFont* TTooltipBase::_useFontBold = nullptr;
// Filled by TooltipStartup; sprite tooltips fall back to it when they have no offset of their own.
TVec2D* TGUITooltipBase::_defaultOffset = nullptr;

namespace {
int64_t Now() { return Time::MilliSecsLong(); }
}  // namespace

// A null area becomes an empty rectangle, whose zero width and height make GetWidth and GetHeight
// measure the text instead. SetActiveTime(-1) clears the lifetime option, so the tooltip stays
// while hovered.
TTooltipBase* TTooltipBase::Initialize(const String& newTitle, const String& newContent, TRectangle* newArea) {
    title = newTitle;
    content = newContent;
    area = newArea ? newArea : new TRectangle();
    SetActiveTime(-1);
    alignment = ALIGN_CENTER_BOTTOM;
    parentAlignment = ALIGN_CENTER_TOP;
    // _step starts at 0, so this call always differs from it and takes effect, setting _stepTime
    // to -1.
    SetStep(STEP_INACTIVE);
    return this;
}

// The preset is upper-cased, so any case matches, and the old offset is dropped first so a
// distance of 0 leaves none. Only the size of distance counts; the direction comes from the
// preset. Example: "left" with -8 gives offset (-8, 0) and puts the box's right centre at the
// parent's left centre.
void TTooltipBase::SetOrientationPreset(const String& preset, int32_t distance) {
    offset = nullptr;
    String p = preset.ToUpper();
    float d = float(std::abs(distance));
    if (p == "LEFT") {
        parentAlignment = ALIGN_LEFT_CENTER;
        alignment = ALIGN_RIGHT_CENTER;
        if (distance) offset = new TVec2D(-d, 0);
    } else if (p == "RIGHT") {
        parentAlignment = ALIGN_RIGHT_CENTER;
        alignment = ALIGN_LEFT_CENTER;
        if (distance) offset = new TVec2D(d, 0);
    } else if (p == "BOTTOM") {
        parentAlignment = ALIGN_CENTER_BOTTOM;
        alignment = ALIGN_CENTER_TOP;
        if (distance) offset = new TVec2D(0, d);
    } else {
        parentAlignment = ALIGN_CENTER_TOP;
        alignment = ALIGN_CENTER_BOTTOM;
        if (distance) offset = new TVec2D(0, -d);
    }
}

int32_t TTooltipBase::HasOption(int32_t bits) { return (_options & bits) != 0; }
void TTooltipBase::SetOption(int32_t bits, int32_t enable) {
    if (enable) _options |= bits;
    else _options &= ~bits;
}

void TTooltipBase::SetActiveTime(int32_t ms) {
    activeTime = ms;
    SetOption(OPTION_HAS_LIFETIME, ms != -1);
}

// Asking for the current step returns 0 and keeps its start time, so Update can request a step
// every frame without restarting its timer. Unknown values are refused. Each step's length is read
// on entry: dwell from GetDwellTime, active from activeTime (-1 without lifetime), fade from
// fadeTime.
int32_t TTooltipBase::SetStep(int32_t step) {
    if (step == _step) return 0;
    switch (step) {
        case STEP_INACTIVE: _stepTime = -1; break;
        case STEP_DWELLING: _stepTime = GetDwellTime(); break;
        case STEP_ACTIVE: _stepTime = activeTime; break;
        case STEP_FADING_OUT: _stepTime = fadeTime; break;
        default: return 0;
    }
    _step = step;
    _stepStartTime = Now();
    return 1;
}

int32_t TTooltipBase::IsStep(int32_t step) { return _step == step; }
// A length of -1 makes the step count as over immediately. For that reason Update tests the
// lifetime option before relying on this for the active step.
int32_t TTooltipBase::IsStepTimeGone() { return _stepStartTime + _stepTime < Now(); }
TRectangle* TTooltipBase::GetContentPadding() { return _contentPadding; }

// Allocates a new rectangle on every call.
TRectangle* TTooltipBase::GetScreenRect() {
    return new TRectangle(float(GetScreenX()), float(GetScreenY()), float(GetScreenWidth()),
                          float(GetScreenHeight()));
}

// The anchor is the parent's point at parentAlignment, or the area's x without a parent; alignment
// then pulls the box back by a fraction of its width. Example: parent x 100, width 40, both
// alignments with x 0.5, box width 60, no offset or correction: a = -30, px = 120, result 90, so
// the box is centred on the parent.
int32_t TTooltipBase::GetScreenX() {
    int32_t a = alignment ? int32_t(-(float(GetWidth()) * alignment->x)) : 0;
    if (TVec2D* o = GetOffset()) a = int32_t(float(a) + o->x);
    a = int32_t(float(a) + _renderPosition->x);
    if (parentArea) {
        float px = parentArea->GetX();
        if (parentAlignment) px += parentArea->GetW() * parentAlignment->x;
        return int32_t(px + float(a));
    }
    return int32_t(area->GetX() + float(a));
}

int32_t TTooltipBase::GetScreenY() {
    int32_t a = alignment ? int32_t(-(float(GetHeight()) * alignment->y)) : 0;
    if (TVec2D* o = GetOffset()) a = int32_t(float(a) + o->y);
    a = int32_t(float(a) + _renderPosition->y);
    if (parentArea) {
        float py = parentArea->GetY();
        if (parentAlignment) py += parentArea->GetH() * parentAlignment->y;
        return int32_t(py + float(a));
    }
    return int32_t(area->GetY() + float(a));
}

int32_t TTooltipBase::GetScreenWidth() { return GetWidth(); }
int32_t TTooltipBase::GetScreenHeight() { return GetHeight(); }
TVec2D* TTooltipBase::GetOffset() { return offset; }

// A positive area width fixes the width; otherwise it is the wider of title and content plus left
// and right padding.
int32_t TTooltipBase::GetWidth() {
    if (area->GetW() > 0) return int32_t(area->GetW());
    TRectangle* p = GetContentPadding();
    return int32_t(float(std::max(GetTitleWidth(), GetContentWidth())) + p->GetLeft() + p->GetRight());
}

// Title and content heights stack; a negative content height, possible through a negative minimum,
// counts as 0.
int32_t TTooltipBase::GetHeight() {
    if (area->GetH() > 0) return int32_t(area->GetH());
    TRectangle* p = GetContentPadding();
    return int32_t(float(std::max(0, GetContentHeight()) + GetTitleHeight()) + p->GetTop() + p->GetBottom());
}

// For an auto-sized box this equals the wider of title and content width, and it is the wrap width
// GetContentHeight measures with.
int32_t TTooltipBase::GetInnerWidth() {
    TRectangle* p = GetContentPadding();
    return int32_t(float(GetWidth()) - p->GetLeft() - p->GetRight());
}

// The bold text width plus 1, never below the minimum; an empty title yields just the minimum.
// With a positive maximum the text wraps at that width and the result is capped at it.
int32_t TTooltipBase::GetTitleWidth() {
    int32_t minW = _minTitleDim ? int32_t(_minTitleDim->x) : 0;
    if (title.IsEmpty()) return minW;
    float maxW = _maxTitleDim ? _maxTitleDim->x : 0;
    int32_t w;
    if (maxW > 0) {
        w = int32_t(GuiBlockDimension(GetFontBold(), title, maxW, -1)->x) + 1;
        w = std::min(std::max(w, minW), int32_t(maxW));
    } else {
        w = std::max(int32_t(GuiBlockDimension(GetFontBold(), title, -1, -1)->x) + 1, minW);
    }
    return w;
}

int32_t TTooltipBase::GetTitleHeight() {
    if (title.IsEmpty()) return _minTitleDim ? int32_t(_minTitleDim->y) : 0;
    // Measured at the width GetTitleWidth picked, so the line breaks match the width used for
    // layout.
    int32_t h = int32_t(GuiBlockDimension(GetFontBold(), title, float(GetTitleWidth()), -1)->y);
    if (_maxTitleDim && _maxTitleDim->y >= 1) h = std::min(h, int32_t(_maxTitleDim->y));
    return h;
}

// The content wraps at the area's inner width when the area fixes a width, otherwise at the
// maximum. The minimum is lowered to fit that space, and a positive maximum caps the result.
// Example: area width 200, padding 10 per side, max 150: available 180, within 150, so the text is
// measured at 150 and capped at 150.
int32_t TTooltipBase::GetContentWidth() {
    int32_t minW = _minContentDim ? int32_t(_minContentDim->x) : 0;
    if (content.IsEmpty()) return minW;
    TRectangle* p = GetContentPadding();
    float maxW = _maxContentDim ? _maxContentDim->x : 0;
    float available = area->GetW() > 0 ? area->GetW() - p->GetLeft() - p->GetRight() : maxW;
    if (available > 0 && float(minW) > available) minW = int32_t(available);
    float within = available;
    if (maxW > 0) within = available > 0 ? std::min(available, maxW) : maxW;
    int32_t w = std::max(int32_t(GuiBlockDimension(GetFont(), content, within, -1)->x) + 1, minW);
    if (maxW > 0) w = std::min(w, int32_t(maxW));
    return w;
}

int32_t TTooltipBase::GetContentHeight() {
    if (content.IsEmpty()) return _minContentDim ? int32_t(_minContentDim->y) : 0;
    // Without a minimum, -1 lets any measured height stand.
    int32_t minH = _minContentDim ? int32_t(_minContentDim->y) : -1;
    int32_t h = std::max(int32_t(GuiBlockDimension(GetFont(), content, float(GetInnerWidth()), -1)->y), minH);
    if (_maxContentDim && _maxContentDim->y > 0) h = std::min(h, int32_t(_maxContentDim->y));
    return h;
}

// Resets the correction, then measures how far the box sticks out past each screen edge and shifts
// it back by that amount. Example: screen width 800, box x 760, width 60: right = 20, so x shifts
// by -20 and the box ends at 800. A box at y -15 gets top = -15 and moves down 15.
void TTooltipBase::MoveToVisibleScreenArea(int32_t avoidParent) {
    _renderPosition->SetXY(0, 0);
    SetOption(OPTION_MIRRORED_RENDER_POSITION, 0);
    TRectangle* r = GetScreenRect();
    float sw = float(GetGraphicsManager()->GetWidth()), sh = float(GetGraphicsManager()->GetHeight());
    int32_t left = int32_t(std::min(0.0f, r->GetX()));
    int32_t right = int32_t(std::max(0.0f, r->GetX2() - sw));
    int32_t top = int32_t(std::min(0.0f, r->GetY()));
    int32_t bottom = int32_t(std::max(0.0f, r->GetY2() - sh));
    _renderPosition->AddXY(float(-left - right), float(-top - bottom));

    // The second pass runs only when requested, with a parent area, and when overlap is not
    // allowed. It checks whether the screen push moved the box onto the parent.
    if (!avoidParent || !parentArea || HasOption(OPTION_PARENT_OVERLAY_ALLOWED)) return;
    TRectangle* pushed = GetScreenRect();
    TRectangle* overlap = parentArea->IntersectRect(pushed);
    if (!overlap) return;
    TVec2D* o = GetOffset();
    // A box pushed down from the top edge that now covers more than 5 px of the parent is moved to
    // the parent's other side. The mirrored option then tells _DrawArrow to flip its arrow.
    if (top < 0 && overlap->GetH() > 5) {
        float oy = o ? o->y : 0;
        if (overlap->GetY() != parentArea->GetY())
            _renderPosition->y = parentArea->GetY() - float(bottom) - pushed->GetY2() + oy;
        else
            _renderPosition->y = parentArea->GetY2() - pushed->GetY() + overlap->GetH() - 2 * oy;
        SetOption(OPTION_MIRRORED_RENDER_POSITION, 1);
    }
    // Likewise, a box pushed right from the left edge onto the parent is placed past the parent's
    // right edge.
    if (left < 0 && overlap->GetW() > 5) {
        float ox = o ? o->x : 0;
        _renderPosition->x = parentArea->GetX2() - float(left) - ox;
        SetOption(OPTION_MIRRORED_RENDER_POSITION, 1);
    }
}

void TTooltipBase::SetTitle(const String& text) {
    if (text != title) title = text;
}

// Returns 1 and raises _contentChanged only when the text actually differs.
int32_t TTooltipBase::SetContent(const String& text) {
    if (text == content) return 0;
    content = text;
    _contentChanged = 1;
    return 1;
}

// Stores the given pointers rather than copies, so later changes made through them affect
// measuring.
void TTooltipBase::SetTitleAndContentMinLimits(TVec2D* minTitle, TVec2D* minContent) {
    _minTitleDim = minTitle;
    _minContentDim = minContent;
}

float TTooltipBase::GetStepProgress() {
    // Inactive steps and active steps without a lifetime have length -1 and report 0.
    if (_stepTime < 0) return 0;
    // A step without length is over as soon as it started.
    if (_stepTime == 0) return 1;
    // Example: fade 100 ms, 40 ms after it started: 0.4.
    float p = float(Now() - _stepStartTime) / float(_stepTime);
    return std::clamp(p, 0.0f, 1.0f);
}

TBitmapFont* TTooltipBase::GetFont() {
    if (!_useFont) _useFont = GetBitmapFont("Default", 12);
    return _useFont;
}

TBitmapFont* TTooltipBase::GetFontBold() {
    if (!_useFontBold) _useFontBold = GetBitmapFont("Default", 12, TBitmapFont::STYLE_BOLD);
    return _useFontBold;
}

// Example with the defaults: dwellTime 250, shared 1000, skip window 1000. A first tooltip waits
// 1250 ms; if another tooltip was active 300 ms ago, it waits 250 ms.
int32_t TTooltipBase::GetDwellTime() {
    bool longAgo = _lastTooltipActiveTime < 0 || Now() - _lastTooltipActiveTime >= sharedDwellTimeSkipTime;
    return longAgo ? dwellTime + sharedDwellTime : dwellTime;
}

void TTooltipBase::onMouseOver() { SetOption(OPTION_HOVERED, 1); }
void TTooltipBase::onMouseOut() { SetOption(OPTION_HOVERED, 0); }
int32_t TTooltipBase::StartFadeOut() { return SetStep(STEP_FADING_OUT); }
int32_t TTooltipBase::FinishFadeOut() { return SetStep(STEP_INACTIVE); }
int32_t TTooltipBase::IsFadingOut() { return IsStep(STEP_FADING_OUT); }

int32_t TTooltipBase::_DrawForeground(int32_t x, int32_t y, int32_t w, int32_t h) {
    // A foreground hook replaces both header and content drawing.
    if (_customDrawForeground) return _customDrawForeground(this, x, y, w, h);
    // The title takes its measured height at the top and the content gets the rest.
    int32_t th = GetTitleHeight();
    _DrawHeader(x, y, w, th);
    _DrawContent(x, y + th, w, h - th);
    return 0;
}

int32_t TTooltipBase::_DrawHeader(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (_customDrawHeader) return _customDrawHeader(this, x, y, w, h);
    // Left-aligned and vertically centred in the header band, with a shadow.
    GuiDrawBlock(GetFontBold(), title, float(x), float(y), float(w), float(h), ALIGN_LEFT_CENTER, titleColor,
                 TBitmapFont::STYLE_SHADOW, 0.1f);
    return 1;
}

int32_t TTooltipBase::_DrawContent(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (_customDrawContent) return _customDrawContent(this, x, y, w, h);
    if (content.IsEmpty()) return 0;
    // Wrapped at the content width with unbounded height, so long content can run past h.
    GuiDrawBlock(GetFont(), content, float(x), float(y), float(GetContentWidth()), -1, ALIGN_LEFT_TOP, contentColor,
                 TBitmapFont::STYLE_NONE, 1.0f);
    return 1;
}

// Draws shadows offset by 2 and 1 px at 30% and 10% of the current alpha, then a black box. A
// white box inset by 1 px follows, leaving a 1 px border. The colour is restored afterwards, and
// the alpha ends at its entry value.
int32_t TTooltipBase::_DrawBackground(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (_customDrawBackground) return _customDrawBackground(this, x, y, w, h);
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float a = ds.GetAlpha();
    ds.SetColor(0, 0, 0);
    ds.SetAlpha(a * 0.3f);
    DrawRect(float(x + 2), float(y + 2), float(w), float(h));
    ds.SetAlpha(a * 0.1f);
    DrawRect(float(x + 1), float(y + 1), float(w), float(h));
    ds.SetAlpha(a);
    DrawRect(float(x), float(y), float(w), float(h));
    ds.SetColor(255, 255, 255);
    DrawRect(float(x + 1), float(y + 1), float(w - 2), float(h - 2));
    ds.SetColor(r, g, b);
    return 1;
}

int32_t TTooltipBase::Render(int32_t xOffset, int32_t yOffset) {
    if (HasOption(OPTION_DISABLED) || !(IsStep(STEP_ACTIVE) || IsStep(STEP_FADING_OUT))) return 0;
    // Runs before reading the position, because the correction it sets feeds GetScreenX and
    // GetScreenY.
    MoveToVisibleScreenArea(1);
    int32_t x = GetScreenX() + xOffset, y = GetScreenY() + yOffset;
    int32_t w = GetWidth(), h = GetHeight();
    TRectangle* p = GetContentPadding();
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float a = ds.GetAlpha();
    if (IsFadingOut()) {
        // The fade squares the remaining share: halfway through the fade gives 0.25 of the entry
        // alpha.
        float rest = 1.0f - GetStepProgress();
        ds.SetAlpha(a * rest * rest);
    }
    _DrawBackground(x, y, w, h);
    _DrawForeground(x + int32_t(p->GetLeft()), y + int32_t(p->GetTop()),
                    w - int32_t(p->GetLeft()) - int32_t(p->GetRight()),
                    h - int32_t(p->GetTop()) - int32_t(p->GetBottom()));
    // Restoring colour and alpha keeps later drawing unaffected by the fade.
    ds.SetColor(r, g, b);
    ds.SetAlpha(a);
    return 1;
}

int32_t TTooltipBase::Update() {
    if (HasOption(OPTION_DISABLED)) return 0;
    // With manual checking, hover comes from the manually-hovered flag; otherwise it comes from
    // the mouse over parentArea. Without either, the tooltip is never hovered.
    bool hovered = HasOption(OPTION_MANUAL_HOVER_CHECK) ? HasOption(OPTION_MANUALLY_HOVERED) != 0
                                                        : (parentArea && THelper::MouseInRect(parentArea));
    if (hovered) onMouseOver();
    else if (HasOption(OPTION_HOVERED)) onMouseOut();

    // Steps are tested in sequence within one call, so a single Update can pass through several
    // steps when their times are already up.
    if (IsStep(STEP_INACTIVE) && hovered) SetStep(STEP_DWELLING);
    if (IsStep(STEP_DWELLING) && IsStepTimeGone())
        SetStep((hovered || HasOption(OPTION_HAS_LIFETIME)) ? STEP_ACTIVE : STEP_INACTIVE);
    if (IsStep(STEP_ACTIVE)) {
        // Each active frame refreshes the shared timestamp that shortens the next tooltip's dwell.
        _lastTooltipActiveTime = Now();
        // With a lifetime the fade starts when the time is up, even while hovered; without one it
        // starts when the mouse leaves.
        if (HasOption(OPTION_HAS_LIFETIME) ? IsStepTimeGone() != 0 : !hovered) SetStep(STEP_FADING_OUT);
    }
    if (IsStep(STEP_FADING_OUT) && IsStepTimeGone()) SetStep(STEP_INACTIVE);
    return 1;
}

int TTooltipBase::Compare(Object* other) {
    auto* o = Cast<TTooltipBase>(other);
    if (o) {
        bool meActive = IsStep(STEP_ACTIVE), otherActive = o->IsStep(STEP_ACTIVE);
        if (meActive && otherActive) {
            if (_stepStartTime < o->_stepStartTime) return 1;
            if (_stepStartTime > o->_stepStartTime) return -1;
        } else if (otherActive && !meActive) {
            return 1;
        }
    }
    // Non-tooltips, ties, pairs with neither active, and the case where only this one is active
    // all fall back to Object::Compare.
    return Object::Compare(other);
}

void TTooltipBase::Describe(TTypeBuilder<TTooltipBase>& t) {
    // Registers members by name for the reflection type; the dimension and draw hooks go through
    // Internal instead of Field.
    t.Field("area", &TTooltipBase::area)
        .Field("alignment", &TTooltipBase::alignment)
        .Field("offset", &TTooltipBase::offset)
        .Field("parentArea", &TTooltipBase::parentArea)
        .Field("parentAlignment", &TTooltipBase::parentAlignment)
        .Field("_renderPosition", &TTooltipBase::_renderPosition)
        .Field("_stepStartTime", &TTooltipBase::_stepStartTime)
        .Field("_stepTime", &TTooltipBase::_stepTime)
        .Field("dwellTime", &TTooltipBase::dwellTime)
        .Field("activeTime", &TTooltipBase::activeTime)
        .Field("fadeTime", &TTooltipBase::fadeTime)
        .Field("data", &TTooltipBase::data)
        .Field("title", &TTooltipBase::title)
        .Field("content", &TTooltipBase::content)
        .Field("_minTitleDim", &TTooltipBase::_minTitleDim)
        .Field("_maxTitleDim", &TTooltipBase::_maxTitleDim)
        .Field("_minContentDim", &TTooltipBase::_minContentDim)
        .Field("_maxContentDim", &TTooltipBase::_maxContentDim)
        .Field("titleColor", &TTooltipBase::titleColor)
        .Field("contentColor", &TTooltipBase::contentColor)
        .Field("_contentPadding", &TTooltipBase::_contentPadding)
        .Field("_options", &TTooltipBase::_options)
        .Field("_step", &TTooltipBase::_step)
        .Field("_contentChanged", &TTooltipBase::_contentChanged)
        .Internal("_contentDimension", &TTooltipBase::_contentDimension)
        .Internal("_customDrawBackground", &TTooltipBase::_customDrawBackground)
        .Internal("_customDrawForeground", &TTooltipBase::_customDrawForeground)
        .Internal("_customDrawHeader", &TTooltipBase::_customDrawHeader)
        .Internal("_customDrawContent", &TTooltipBase::_customDrawContent);
}

// --------------------------------------------------------------------------------------------
// Sprite tooltip

TTooltipBase* TGUITooltipBase::Initialize(const String& newTitle, const String& newContent, TRectangle* newArea) {
    TTooltipBase::Initialize(newTitle, newContent, newArea);
    // A downward arrow matches the default placement above the parent.
    _arrowType = ARROW_DOWN;
    return this;
}

void TGUITooltipBase::SetOrientationPreset(const String& preset, int32_t distance) {
    // Each arrow points back at the parent, e.g. a box placed left gets ARROW_RIGHT, drawn on its
    // right edge.
    TTooltipBase::SetOrientationPreset(preset, distance);
    String p = preset.ToUpper();
    if (p == "LEFT") _arrowType = ARROW_RIGHT;
    else if (p == "RIGHT") _arrowType = ARROW_LEFT;
    else if (p == "BOTTOM") _arrowType = ARROW_UP;
    else _arrowType = ARROW_DOWN;
}

// Computed once and cached; GetBGSprite clears the cache when it loads a non-default sprite. Per
// side, the larger value wins. Example: own padding 4 all round, nine-patch border 8 on the left
// and at most 4 elsewhere: left becomes 8, the rest stay 4.
TRectangle* TGUITooltipBase::GetContentPadding() {
    if (_effectiveContentPadding) return _effectiveContentPadding;
    TRectangle* own = TTooltipBase::GetContentPadding();
    auto* p = new TRectangle();
    p->setTLBR(own->GetTop(), own->GetLeft(), own->GetBottom(), own->GetRight());
    if (TSprite* bg = GetBGSprite()) {
        TRectangle* c = bg->GetNinePatchContentBorder();
        p->setTLBR(std::max(p->GetTop(), c->GetTop()), std::max(p->GetLeft(), c->GetLeft()),
                   std::max(p->GetBottom(), c->GetBottom()), std::max(p->GetRight(), c->GetRight()));
    }
    _effectiveContentPadding = p;
    return p;
}

// The shared default (0, -5) lifts a box in the default top placement 5 px above the parent.
TVec2D* TGUITooltipBase::GetOffset() { return offset ? offset : _defaultOffset; }

int32_t TGUITooltipBase::Update() {
    // Fetched first so a changed sprite has already cleared the cached padding before sizes are
    // measured.
    GetBGSprite();
    return TTooltipBase::Update();
}

TSprite* TGUITooltipBase::GetBGSprite() {
    // Reloads only when the cached sprite's name no longer matches bgSpriteName.
    if (_bgSprite && _bgSprite->name == bgSpriteName) return _bgSprite;
    _bgSprite = GuiGetSprite(bgSpriteName);
    if (_bgSprite && !GuiIsDefaultSprite(_bgSprite)) _effectiveContentPadding = nullptr;
    return _bgSprite;
}

int32_t TGUITooltipBase::_DrawBackground(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (_customDrawBackground) return _customDrawBackground(this, x, y, w, h);
    if (TSprite* bg = GetBGSprite()) bg->DrawArea(float(x), float(y), float(w), float(h), -1, 0, nullptr, 0);
    _DrawArrow(x, y, w, h);
    return 0;
}

int32_t TGUITooltipBase::_DrawArrow(int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t arrow = _arrowType;
    if (arrow == ARROW_NONE) return 0;
    // When MoveToVisibleScreenArea moved the box to the parent's other side, the arrow flips too;
    // ARROW_DOWN becomes ARROW_UP.
    if (HasOption(OPTION_MIRRORED_RENDER_POSITION)) {
        switch (arrow) {
            case ARROW_LEFT: arrow = ARROW_RIGHT; break;
            case ARROW_RIGHT: arrow = ARROW_LEFT; break;
            case ARROW_UP: arrow = ARROW_DOWN; break;
            default: arrow = ARROW_UP; break;
        }
    }
    // Uses the cached sprite-aware padding when present, otherwise only the tooltip's own padding.
    TRectangle* pad = _effectiveContentPadding ? _effectiveContentPadding : TTooltipBase::GetContentPadding();
    // The middle of the stretch where the padded inner span meets the parent area's span.
    auto centre = [&](float pos, float size, float padLead, float padTrail, float parentPos, float parentSize) {
        // Without a parent, the box middle is used. Example: box x 100, width 80, padding 10 per
        // side, parent x 150, width 60: lo = max(110, 150) = 150, hi = min(170, 210) = 170, centre
        // 160.
        if (!parentArea) return pos + size / 2;
        float lo = std::max(pos + padLead, parentPos);
        float hi = std::min(pos + size - padTrail, parentPos + parentSize);
        return float(int32_t((lo + hi) / 2));
    };
    float px = parentArea ? parentArea->GetX() : 0, pw = parentArea ? parentArea->GetW() : 0;
    float py = parentArea ? parentArea->GetY() : 0, ph = parentArea ? parentArea->GetH() : 0;
    float cx = centre(float(x), float(w), pad->GetLeft(), pad->GetRight(), px, pw);
    float cy = centre(float(y), float(h), pad->GetTop(), pad->GetBottom(), py, ph);
    TSprite* s = nullptr;
    // Side arrows sit on the box's left or right edge at cy; up and down arrows sit on its top or
    // bottom edge at cx. The result is 1 only when the sprite was found.
    switch (arrow) {
        case ARROW_LEFT:
            s = GuiGetSprite("gfx_gui_tooltip.arrow.left");
            if (s) s->Draw(float(x), cy, -1, ALIGN_RIGHT_CENTER, 1, 0);
            break;
        case ARROW_RIGHT:
            s = GuiGetSprite("gfx_gui_tooltip.arrow.right");
            if (s) s->Draw(float(x + w), cy, -1, ALIGN_LEFT_CENTER, 1, 0);
            break;
        case ARROW_UP:
            s = GuiGetSprite("gfx_gui_tooltip.arrow.up");
            if (s) s->Draw(cx, float(y), -1, ALIGN_CENTER_BOTTOM, 1, 0);
            break;
        default:
            s = GuiGetSprite("gfx_gui_tooltip.arrow.down");
            if (s) s->Draw(cx, float(y + h), -1, ALIGN_CENTER_TOP, 1, 0);
            break;
    }
    return s ? 1 : 0;
}

void TGUITooltipBase::Describe(TTypeBuilder<TGUITooltipBase>& t) {
    t.Field("bgSpriteName", &TGUITooltipBase::bgSpriteName)
        .Field("_bgSprite", &TGUITooltipBase::_bgSprite)
        .Field("_effectiveContentPadding", &TGUITooltipBase::_effectiveContentPadding)
        .Field("_arrowType", &TGUITooltipBase::_arrowType);
}

// --------------------------------------------------------------------------------------------
// Group

void TTooltipBaseGroup::Add(const String& key, TTooltipBase* tooltip) { Add(TLowerString::Create(key), tooltip); }
// Add and Get both wrap keys in TLowerString, so lookups use the same key form as inserts.
void TTooltipBaseGroup::Add(TLowerString* key, TTooltipBase* tooltip) { entries->Insert(key, tooltip); }

TTooltipBase* TTooltipBaseGroup::Get(const String& key) {
    return Cast<TTooltipBase>(entries->ValueForKey(TLowerString::Create(key)));
}

void TTooltipBaseGroup::Update() {
    // Entries are visited in map order, and values that are not tooltips are skipped.
    for (auto& kv : *entries)
        if (auto* t = Cast<TTooltipBase>(kv.second)) t->Update();
}

void TTooltipBaseGroup::Render(int32_t xOffset, int32_t yOffset) {
    for (auto& kv : *entries)
        if (auto* t = Cast<TTooltipBase>(kv.second)) t->Render(xOffset, yOffset);
}

void TooltipStartup() {
    // Each type is registered with its base class, the base tooltip before the sprite tooltip.
    RegisterType<TTooltipBase, Object>("TTooltipBase");
    RegisterType<TGUITooltipBase, TTooltipBase>("TGUITooltipBase");
    RegisterType<TTooltipBaseGroup, Object>("TTooltipBaseGroup");
    // Sprite tooltips created before this runs get a null default offset from GetOffset.
    TGUITooltipBase::_defaultOffset = new TVec2D(0, -5);
}
