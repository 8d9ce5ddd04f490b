// The scrollable panel: a panel as large as its content, seen through a smaller window (minSize),
// whose scroll position (never positive, not beyond the limits) shifts the content area and with
// it every child. Lists use it for their entries. Depends on panel.h.
#pragma once
#include "framework/gui/panel.h"

class TGUIScrollablePanel : public TGUIPanel {
public:
    TVec2D* scrollPosition = new TVec2D();
    TVec2D* scrollLimit = new TVec2D();
    TVec2D* minSize = new TVec2D();  // the visible window

    virtual int32_t ReachedLeftLimit();
    virtual int32_t ReachedRightLimit();
    virtual int32_t ReachedTopLimit();
    virtual int32_t ReachedBottomLimit();
    // The most negative positions; the position is not clamped again.
    virtual void SetLimits(float x, float y);
    // Within [limit, 0]; a positive limit counts as 0.
    virtual void ScrollToX(float x);
    virtual void ScrollToY(float y);
    virtual void ScrollTo(float x, float y);
    virtual void ScrollBy(float dx, float dy);
    // Fractions (0 at the start, 1 at the limit; 0 without a limit), whatever their names say.
    virtual float GetScrollPercentageX();
    virtual float GetScrollPercentageY();
    virtual void SetScrollPercentageX(float f);
    virtual void SetScrollPercentageY(float f);
    virtual void DrawDebug();

    // Without background or text box; the window 50 x 50. Managed; returns the panel.
    TGUIScrollablePanel* Create(TVec2D* position, TVec2D* dimension, const String& limitState = String()) override;
    int32_t RestrictViewport() override;
    // A side below minSize keeps its old value.
    void Resize(float w = 0, float h = 0) override;
    float GetScreenWidth() override;
    float GetScreenHeight() override;
    float GetContentScreenX() override;
    float GetContentScreenY() override;

    static void Describe(TTypeBuilder<TGUIScrollablePanel>& t);
};

void ScrollablePanelStartup();
