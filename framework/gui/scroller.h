// Scrollers: the scroll bars of lists, an arrow button at each end and between them a slider handle
// (TGUIScroller) or a plain track (TGUIScrollerSimple). They keep a value in a range but move
// nothing: they announce "guiobject.onScrollPositionChanged" and their owner scrolls and feeds
// the position back. Depends on arrowbutton.h and slider.h.
#pragma once
#include "framework/gui/arrowbutton.h"
#include "framework/gui/slider.h"

class TGUIScrollerBase : public TGUIobject {
public:
    int32_t mouseDownTime = 250;  // ms a button is held before holding repeats
    TGUIArrowButton* guiButtonMinus = nullptr;
    TGUIArrowButton* guiButtonPlus = nullptr;
    double minValue = 0;
    double maxValue = 100;
    int32_t begunAMouseDown = 0;  // a held press is in progress, until the button is up
    double currentValue = 0;
    int32_t _orientation = 0;  // 0 vertical, 1 horizontal

    // Arrow buttons "UP" and "DOWN" as children, the scroller managed. Returns the scroller.
    virtual TGUIScrollerBase* Create(TGUIobject* parent);
    // Not above the maximum.
    virtual void SetMinValue(double v);
    // Below the minimum: both become v.
    virtual void SetMaxValue(double v);
    // SetMinValue, then SetMaxValue.
    virtual void SetValueRange(double minimum, double maximum);
    // Triggers "guiobject.onChangeValue", then keeps v within the range.
    virtual void SetCurrentValue(double v);
    // currentValue / (max - min) within [0, 1]; 0 for an empty range.
    virtual float GetRelativeValue();
    virtual double SetRelativeValue(float f);
    // 1 when changed.
    virtual int32_t SetOrientation(int32_t orientation);
    // Every click on an arrow button requests 15 pixels, also the one that ends a held press.
    static int32_t onButtonClick(TEventBase* event);
    static int32_t onButtonDown(TEventBase* event);
    virtual void SetButtonStates(int32_t minusEnabled, int32_t plusEnabled);
    virtual int32_t ScrollerHasFocus();

    int32_t Remove() override;
    int32_t IsAppearanceChanged() override;
    // Placed at the parent's right edge with the parent's size.
    int32_t onStatusAppearanceChange() override;
    void Resize(float w = 0, float h = 0) override;
    int32_t Update() override;

    static void Describe(TTypeBuilder<TGUIScrollerBase>& t);
};

class TGUIScroller : public TGUIScrollerBase {
public:
    TGUISlider* scrollHandle = nullptr;

    static int32_t onScrollPositionChanged(TEventBase* event);
    static int32_t onScrollHandleChange(TEventBase* event);

    TGUIScroller* Create(TGUIobject* parent) override;
    void SetCurrentValue(double v) override;
    double SetRelativeValue(float f) override;
    void Resize(float w = 0, float h = 0) override;
    int32_t IsAppearanceChanged() override;
    int32_t ScrollerHasFocus() override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUIScroller>& t);
};

class TGUIScrollerSimple : public TGUIScrollerBase {
public:
    TRectangle* progressRect = new TRectangle(0, 0, 0, 0);  // the track, local
    int32_t progressRectHovered = 0;

    TGUIScrollerSimple* Create(TGUIobject* parent) override;
    void Resize(float w = 0, float h = 0) override;
    int32_t Update() override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUIScrollerSimple>& t);
};

void ScrollerStartup();
