/*
 * Holds a scroll position per axis kept between a negative limit and 0, and turns it into
 * fractions of the limit and back. The position is added to the content origin, so every child is
 * drawn shifted by it, while the drawn size is capped at minSize and drawing is clipped to the
 * screen rectangle. SetLimits does not clamp the position again, so a caller that shrinks the
 * limits should scroll afterwards to bring the position back in range.
 */
#include "framework/gui/scrollablepanel.h"

#include <algorithm>

#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"

namespace {
// Written so that a positive (inverted) limit acts as 0 instead of making the clamp undefined.
float ClampScroll(float v, float limit) { return std::min(0.0f, std::max(limit, v)); }
// Both values are zero or negative, so the quotient is positive: position -50 with limit -200
// gives 0.25.
float Fraction(float position, float limit) {
    // No limit means nothing to scroll; 0 also avoids a division by zero.
    if (limit == 0) return 0;
    return std::clamp(position / limit, 0.0f, 1.0f);
}
}  // namespace

TGUIScrollablePanel* TGUIScrollablePanel::Create(TVec2D* position, TVec2D* dimension, const String& limitState) {
    CreateBase(position, dimension, limitState);
    GUIManager->Add(this, 0);
    // The window is set after registration with the manager and replaces the default of 0 x 0.
    minSize = new TVec2D(50, 50);
    return this;
}

// Example with limit y -200: position 0 is at the top, -200 at the bottom, -100 at neither.
int32_t TGUIScrollablePanel::ReachedLeftLimit() { return scrollPosition->x >= 0; }
int32_t TGUIScrollablePanel::ReachedRightLimit() { return scrollPosition->x <= scrollLimit->x; }
int32_t TGUIScrollablePanel::ReachedTopLimit() { return scrollPosition->y >= 0; }
int32_t TGUIScrollablePanel::ReachedBottomLimit() { return scrollPosition->y <= scrollLimit->y; }

void TGUIScrollablePanel::SetLimits(float x, float y) { scrollLimit = new TVec2D(x, y); }
// Example with limit -200: -250 becomes -200 and 30 becomes 0.
void TGUIScrollablePanel::ScrollToX(float x) { scrollPosition->x = ClampScroll(x, scrollLimit->x); }
void TGUIScrollablePanel::ScrollToY(float y) { scrollPosition->y = ClampScroll(y, scrollLimit->y); }
void TGUIScrollablePanel::ScrollTo(float x, float y) {
    ScrollToX(x);
    ScrollToY(y);
}
void TGUIScrollablePanel::ScrollBy(float dx, float dy) {
    // A zero delta leaves that axis untouched, without clamping it again.
    if (dx != 0) ScrollToX(scrollPosition->x + dx);
    if (dy != 0) ScrollToY(scrollPosition->y + dy);
}

float TGUIScrollablePanel::GetScrollPercentageX() { return Fraction(scrollPosition->x, scrollLimit->x); }
float TGUIScrollablePanel::GetScrollPercentageY() { return Fraction(scrollPosition->y, scrollLimit->y); }
// The fraction is clamped first: 0.5 with limit -200 gives -100; 1.7 counts as 1 and gives -200.
void TGUIScrollablePanel::SetScrollPercentageX(float f) { scrollPosition->x = scrollLimit->x * std::clamp(f, 0.0f, 1.0f); }
void TGUIScrollablePanel::SetScrollPercentageY(float f) { scrollPosition->y = scrollLimit->y * std::clamp(f, 0.0f, 1.0f); }

void TGUIScrollablePanel::DrawDebug() {
    TDrawState& ds = GetDrawState();
    float x = GetScreenX(), y = GetScreenY(), w = GetScreenWidth(), h = GetScreenHeight();
    // Red marks the panel, green the scroll position and blue the limit.
    ds.SetColor(255, 0, 0);
    ds.SetAlpha(0.3f);
    DrawRect(x, y, w, h);
    ds.SetColor(0, 255, 0);
    ds.SetAlpha(0.9f);
    DrawRect(x, y + 10 - scrollPosition->y, w / 2, 2);
    ds.SetColor(0, 0, 255);
    DrawRect(x + w / 2, y - scrollLimit->y, w / 2, 2);
    ds.SetColor(255, 255, 255);
    ds.SetAlpha(1);
}

// Unlike the base widget, an empty rectangle is restricted to as well: the state is pushed (the
// viewport stays as it was) and 1 is returned, so the caller's reset always has something to pop.
int32_t TGUIScrollablePanel::RestrictViewport() {
    TRectangle* r = GetScreenRect();
    if (!r) return 0;
    GUIManager->RestrictViewport(int32_t(r->GetX()), int32_t(r->GetY()), int32_t(r->GetW()), int32_t(r->GetH()));
    return 1;
}

void TGUIScrollablePanel::Resize(float w, float h) {
    // Example with minSize 50 x 50: Resize(30, 120) keeps the width and sets the height to 120.
    float nw = (w > 0 && w >= minSize->x) ? w : 0;
    float nh = (h > 0 && h >= minSize->y) ? h : 0;
    TGUIPanel::Resize(nw, nh);
}

// With a panel 300 high and minSize 50 x 50 the drawn height is 50.
float TGUIScrollablePanel::GetScreenWidth() { return std::min(TGUIPanel::GetScreenWidth(), minSize->x); }
float TGUIScrollablePanel::GetScreenHeight() { return std::min(TGUIPanel::GetScreenHeight(), minSize->y); }
float TGUIScrollablePanel::GetContentScreenX() { return TGUIPanel::GetContentScreenX() + scrollPosition->x; }
// A position of -40 moves the content origin 40 pixels up, and every child with it.
float TGUIScrollablePanel::GetContentScreenY() { return TGUIPanel::GetContentScreenY() + scrollPosition->y; }

void TGUIScrollablePanel::Describe(TTypeBuilder<TGUIScrollablePanel>& t) {
    t.Field("scrollPosition", &TGUIScrollablePanel::scrollPosition)
        .Field("scrollLimit", &TGUIScrollablePanel::scrollLimit)
        .Field("minSize", &TGUIScrollablePanel::minSize);
}

void ScrollablePanelStartup() { RegisterType<TGUIScrollablePanel, TGUIPanel>("TGUIScrollablePanel"); }
