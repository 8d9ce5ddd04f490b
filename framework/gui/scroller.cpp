/*
 * Builds scrollers from two arrow buttons, minus at the origin and plus at the far end, plus a
 * value range. Clicks and held mouse-downs on a button become "guiobject.onScrollPositionChanged"
 * events sent by the scroller with the button's direction; a click also carries an amount of 15.
 * TGUIScroller puts a slider handle between the buttons and keeps handle and value in step both
 * ways; the "sendingSlider" entry stops an event that the handle caused from being fed back to it.
 * TGUIScrollerSimple instead draws a track between the buttons and turns a click on it into a
 * relative value. Orientation 1 is horizontal and any other value vertical.
 */
#include "framework/gui/scroller.h"

#include <algorithm>

#include "framework/media/helper.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"

namespace {
// The sender must be an arrow button that is one of the two buttons of its scroller parent;
// otherwise null is returned, though button may already be set.
TGUIScrollerBase* ScrollerOfButton(TEventBase* event, TGUIArrowButton*& button) {
    button = Cast<TGUIArrowButton>(event ? event->GetSender() : nullptr);
    if (!button) return nullptr;
    auto* scroller = Cast<TGUIScrollerBase>(button->_parent);
    if (!scroller || (button != scroller->guiButtonMinus && button != scroller->guiButtonPlus)) return nullptr;
    return scroller;
}

// The button's direction is lowercased: "UP" becomes "up".
TData* Direction(TGUIArrowButton* button) { return (new TData())->AddString("direction", button->direction.ToLower()); }
}  // namespace

TGUIScrollerBase* TGUIScrollerBase::Create(TGUIobject* parent) {
    // The parent is set first, because onStatusAppearanceChange measures against the parent's
    // rectangle.
    if (parent) setParent(parent);
    TVec2D size(22, 22);
    // Both buttons start at 22 x 22 and point vertically; SetOrientation turns them later.
    guiButtonMinus = (new TGUIArrowButton())->Create(nullptr, &size, "UP");
    guiButtonPlus = (new TGUIArrowButton())->Create(nullptr, &size, "DOWN");
    for (TGUIArrowButton* button : {guiButtonMinus, guiButtonPlus}) {
        button->spriteButtonBaseName = "gfx_gui_button.rounded";
        button->buttonSprite = nullptr;
        button->setOption(GUIFLAG_FOCUS_ON_CLICK, 0);
    }
    setOption(GUIFLAG_FOCUS_ON_CLICK, 0);
    // Places and sizes the scroller from its parent before the buttons become children.
    onStatusAppearanceChange();
    AddChild(guiButtonMinus);
    AddChild(guiButtonPlus);
    for (TGUIArrowButton* button : {guiButtonMinus, guiButtonPlus}) {
        // The listeners are static; ScrollerOfButton finds the scroller again from the sender's
        // parent.
        AddEventListener(EventManager->registerListenerFunction("guiobject.onClick", &onButtonClick, button));
        AddEventListener(EventManager->registerListenerFunction("guiobject.onMouseDown", &onButtonDown, button));
    }
    GUIManager->Add(this, 0);
    return this;
}

// The minimum never exceeds the current maximum: SetMinValue(10) with a maximum of 5 stores 5.
void TGUIScrollerBase::SetMinValue(double v) { minValue = std::min(v, maxValue); }
void TGUIScrollerBase::SetMaxValue(double v) {
    maxValue = v;
    if (v < minValue) minValue = v;
}
void TGUIScrollerBase::SetValueRange(double minimum, double maximum) {
    SetMinValue(minimum);
    SetMaxValue(maximum);
}

void TGUIScrollerBase::SetCurrentValue(double v) {
    TEventSimple::Create("guiobject.onChangeValue", nullptr, this)->Trigger();
    // Clamped to the range: with 0..100, 150 becomes 100 and -5 becomes 0.
    currentValue = std::min(maxValue, std::max(minValue, v));
}

float TGUIScrollerBase::GetRelativeValue() {
    double range = maxValue - minValue;
    // An empty range gives 0; otherwise the result is clamped to 0..1.
    if (range == 0) return 0;
    return float(std::clamp(currentValue / range, 0.0, 1.0));
}

double TGUIScrollerBase::SetRelativeValue(float f) {
    // Returns the value as stored after clamping.
    SetCurrentValue((maxValue - minValue) * f);
    return currentValue;
}

int32_t TGUIScrollerBase::SetOrientation(int32_t orientation) {
    // An unchanged orientation returns 0 and leaves everything as it is.
    if (orientation == _orientation) return 0;
    _orientation = orientation;
    // Without a parent the scroller measures against itself.
    TGUIobject* parent = _parent ? _parent : this;
    if (orientation == 1) {
        if (guiButtonMinus) guiButtonMinus->SetDirection("LEFT");
        if (guiButtonPlus) guiButtonPlus->SetDirection("RIGHT");
        // Horizontal scrollers span the parent's width and vertical ones its height; the Resize
        // below then fixes the other side to the button size.
        rect->dimension->x = parent->rect->GetW();
    } else {
        if (guiButtonMinus) guiButtonMinus->SetDirection("UP");
        if (guiButtonPlus) guiButtonPlus->SetDirection("DOWN");
        rect->dimension->y = parent->rect->GetH();
    }
    Resize(rect->GetW(), rect->GetH());
    return 1;
}

int32_t TGUIScrollerBase::onButtonClick(TEventBase* event) {
    TGUIArrowButton* button = nullptr;
    TGUIScrollerBase* scroller = ScrollerOfButton(event, button);
    if (!scroller) return 0;
    TEventSimple::Create("guiobject.onScrollPositionChanged", Direction(button)->AddNumber("scrollAmount", 15), scroller)
        ->Trigger();
    return 1;
}

int32_t TGUIScrollerBase::onButtonDown(TEventBase* event) {
    TGUIArrowButton* button = nullptr;
    TGUIScrollerBase* scroller = ScrollerOfButton(event, button);
    if (!scroller) return 0;
    // Example with mouseDownTime 200: a press held 120 ms is ignored, one held 250 ms sends an
    // event without a scroll amount.
    int64_t held = MOUSEMANAGER->GetDownTime(1);
    if (held > 0 && held < scroller->mouseDownTime) return 0;
    // While this flag is set, Update resets the long-click state each frame for as long as button
    // 1 stays down.
    scroller->begunAMouseDown = 1;
    TEventSimple::Create("guiobject.onScrollPositionChanged", Direction(button), scroller)->Trigger();
    return 1;
}

void TGUIScrollerBase::SetButtonStates(int32_t minusEnabled, int32_t plusEnabled) {
    const std::pair<TGUIArrowButton*, int32_t> buttons[] = {{guiButtonMinus, minusEnabled}, {guiButtonPlus, plusEnabled}};
    for (auto [button, enabled] : buttons) {
        // A button already in the wanted state is skipped, so enable and disable run only on a
        // change.
        if (!button || (button->IsEnabled() != 0) == (enabled != 0)) continue;
        if (enabled) button->enable();
        else button->disable();
    }
}

int32_t TGUIScrollerBase::ScrollerHasFocus() {
    return hasFocus() || (guiButtonMinus && guiButtonMinus->hasFocus()) || (guiButtonPlus && guiButtonPlus->hasFocus());
}

int32_t TGUIScrollerBase::Remove() {
    TGUIobject::Remove();
    if (guiButtonMinus) guiButtonMinus->Remove();
    if (guiButtonPlus) guiButtonPlus->Remove();
    return 1;
}

int32_t TGUIScrollerBase::IsAppearanceChanged() {
    // A change in either button counts as the scroller's own.
    if (TGUIobject::IsAppearanceChanged()) return 1;
    if (guiButtonMinus && guiButtonMinus->IsAppearanceChanged()) return 1;
    return guiButtonPlus && guiButtonPlus->IsAppearanceChanged();
}

int32_t TGUIScrollerBase::onStatusAppearanceChange() {
    TGUIobject* parent = _parent ? _parent : this;
    float minusW = guiButtonMinus ? guiButtonMinus->rect->GetW() : 0;
    // Example: a parent 300 wide with a 22-wide minus button puts the scroller at x 278.
    SetPosition(parent->rect->GetW() - minusW, 0);
    Resize(parent->rect->GetW(), parent->rect->GetH());
    return 0;
}

void TGUIScrollerBase::Resize(float w, float h) {
    if (guiButtonMinus) {
        // The cross side is forced to the button size: the minus button's width when vertical, its
        // height when horizontal.
        if (_orientation == 0) w = guiButtonMinus->rect->GetW();
        else if (_orientation == 1) h = guiButtonMinus->rect->GetH();
    }
    TGUIobject::Resize(w, h);
    if (guiButtonMinus) guiButtonMinus->SetPosition(0, 0);
    // Example: a vertical scroller 22 x 200 with a 22 x 22 plus button puts that button at (0,
    // 178).
    if (guiButtonPlus)
        guiButtonPlus->SetPosition(GetScreenWidth() - guiButtonPlus->GetScreenWidth(),
                                   GetScreenHeight() - guiButtonPlus->GetScreenHeight());
}

int32_t TGUIScrollerBase::Update() {
    TGUIobject::Update();
    if (begunAMouseDown) {
        // Once button 1 is released the flag clears and the resets stop.
        if (MOUSEMANAGER->isDown(1)) MOUSEMANAGER->ResetLongClicked(1);
        else begunAMouseDown = 0;
    }
    return 0;
}

void TGUIScrollerBase::Describe(TTypeBuilder<TGUIScrollerBase>& t) {
    t.Field("mouseDownTime", &TGUIScrollerBase::mouseDownTime)
        .Field("guiButtonMinus", &TGUIScrollerBase::guiButtonMinus)
        .Field("guiButtonPlus", &TGUIScrollerBase::guiButtonPlus)
        .Field("minValue", &TGUIScrollerBase::minValue)
        .Field("maxValue", &TGUIScrollerBase::maxValue)
        .Field("begunAMouseDown", &TGUIScrollerBase::begunAMouseDown)
        .Field("currentValue", &TGUIScrollerBase::currentValue)
        .Field("_orientation", &TGUIScrollerBase::_orientation);
}

// ---------------------------------------------------------------------------------------------
// TGUIScroller

TGUIScroller* TGUIScroller::Create(TGUIobject* parent) {
    TGUIScrollerBase::Create(parent);
    TVec2D size(22, 100);
    // The handle is a slider from 0 to 100, shown as a half-transparent gauge without the filled
    // part.
    scrollHandle = (new TGUISlider())->Create(nullptr, &size, "0");
    scrollHandle->setParent(this);
    scrollHandle->SetValueRange(0, 100);
    scrollHandle->steps = 0;
    scrollHandle->SetDirection(TGUISlider::DIRECTION_DOWN);
    scrollHandle->_gaugeAlpha = 0.5f;
    scrollHandle->_showFilledGauge = 0;
    AddChild(scrollHandle);
    AddEventListener(
        EventManager->registerListenerFunction("guislider.setValueByMouse", &onScrollHandleChange, scrollHandle));
    AddEventListener(
        EventManager->registerListenerFunction("guiobject.onScrollPositionChanged", &onScrollPositionChanged, this));
    Resize(rect->GetW(), rect->GetH());
    return this;
}

int32_t TGUIScroller::onScrollPositionChanged(TEventBase* event) {
    auto* scroller = Cast<TGUIScroller>(event ? event->GetSender() : nullptr);
    if (!scroller || !scroller->scrollHandle) return 0;
    TData* d = event->GetData();
    // Events that the handle itself caused are skipped, so the handle is not set again from the
    // value it just produced.
    if (d && d->Get("sendingSlider") == scroller->scrollHandle) return 0;
    scroller->scrollHandle->SetRelativeValue(scroller->GetRelativeValue());
    return 1;
}

int32_t TGUIScroller::onScrollHandleChange(TEventBase* event) {
    auto* handle = Cast<TGUISlider>(event ? event->GetSender() : nullptr);
    auto* scroller = handle ? Cast<TGUIScroller>(handle->_parent) : nullptr;
    if (!scroller) return 0;
    float f = handle->GetRelativeValue();
    scroller->SetRelativeValue(f);
    // A drag with the button held counts as a mouse down, so Update keeps resetting long clicks.
    if (MOUSEMANAGER->isDown(1)) scroller->begunAMouseDown = 1;
    TData* d = (new TData())->AddString("changeType", "percentage")->AddNumber("percentage", f);
    // Tags the event with the handle, which the check in onScrollPositionChanged reads to break
    // the loop.
    d->Add("sendingSlider", handle);
    TEventSimple::Create("guiobject.onScrollPositionChanged", d, scroller)->Trigger();
    return 1;
}

void TGUIScroller::SetCurrentValue(double v) {
    TGUIScrollerBase::SetCurrentValue(v);
    // The handle follows every change of the value.
    if (scrollHandle) scrollHandle->SetRelativeValue(GetRelativeValue());
}

double TGUIScroller::SetRelativeValue(float f) {
    TGUIScrollerBase::SetRelativeValue(f);
    if (scrollHandle) scrollHandle->SetRelativeValue(GetRelativeValue());
    return currentValue;
}

void TGUIScroller::Resize(float w, float h) {
    TGUIScrollerBase::Resize(w, h);
    if (!scrollHandle || !guiButtonMinus || !guiButtonPlus) return;
    TRectangle* minus = guiButtonMinus->rect;
    TRectangle* plus = guiButtonPlus->rect;
    // The handle is a square as wide as the minus button.
    scrollHandle->_handleDim = new TVec2D(minus->GetW(), minus->GetW());
    if (_orientation == 0) {
        // The handle overlaps each button by 3 pixels: with minus spanning y 0 to 22 and plus at y
        // 178 it starts at 19 and is 162 high.
        scrollHandle->SetPosition(minus->GetX(), minus->GetY2() - 3);
        scrollHandle->Resize(plus->GetW(), plus->GetY() - minus->GetY2() + 6);
        scrollHandle->SetDirection(TGUISlider::DIRECTION_DOWN);
    } else if (_orientation == 1) {
        // Horizontal counterpart: starts 3 pixels inside the minus button and reaches 3 pixels
        // into the plus button.
        scrollHandle->SetPosition(minus->GetX2() - 3, minus->GetY());
        scrollHandle->Resize(plus->GetX() - minus->GetX2() + 6, minus->GetH());
        scrollHandle->SetDirection(TGUISlider::DIRECTION_RIGHT);
    }
}

int32_t TGUIScroller::IsAppearanceChanged() {
    if (TGUIScrollerBase::IsAppearanceChanged()) return 1;
    return scrollHandle && scrollHandle->IsAppearanceChanged();
}

int32_t TGUIScroller::ScrollerHasFocus() {
    return TGUIScrollerBase::ScrollerHasFocus() || (scrollHandle && scrollHandle->hasFocus());
}

void TGUIScroller::DrawContent() {}

void TGUIScroller::Describe(TTypeBuilder<TGUIScroller>& t) { t.Field("scrollHandle", &TGUIScroller::scrollHandle); }

// ---------------------------------------------------------------------------------------------
// TGUIScrollerSimple

TGUIScrollerSimple* TGUIScrollerSimple::Create(TGUIobject* parent) {
    TGUIScrollerBase::Create(parent);
    return this;
}

void TGUIScrollerSimple::Resize(float w, float h) {
    TGUIScrollerBase::Resize(w, h);
    // Rebuilt over the whole scroller, then narrowed to a track between the buttons. Example,
    // vertical 22 x 200 with 22 x 22 buttons: x 5.5, width 11, y 20, height 158.
    progressRect = new TRectangle(0, 0, GetScreenWidth(), GetScreenHeight());
    if (!guiButtonMinus || !guiButtonPlus) return;
    float mw = guiButtonMinus->rect->GetW(), mh = guiButtonMinus->rect->GetH();
    float pw = guiButtonPlus->rect->GetW(), ph = guiButtonPlus->rect->GetH();
    if (_orientation == 0) {
        progressRect->position->x += mw / 4;
        progressRect->dimension->x = mw / 2;
        progressRect->position->y += mh - 2;
        progressRect->dimension->y -= mh + ph - 2;
    } else if (_orientation == 1) {
        progressRect->position->y += mh / 4;
        progressRect->dimension->y = mh / 2;
        progressRect->position->x += mw - 2;
        progressRect->dimension->x -= mw + pw - 2;
    }
}

int32_t TGUIScrollerSimple::Update() {
    TGUIScrollerBase::Update();
    float sx = GetScreenX(), sy = GetScreenY();
    // The stored track is relative to the scroller and is moved to screen coordinates here.
    TRectangle track(sx + progressRect->GetX(), sy + progressRect->GetY(), progressRect->GetW(), progressRect->GetH());
    if (!IsHovered()) progressRectHovered = 0;
    else if (THelper::MouseInRect(&track)) progressRectHovered = 1;
    // A click on the track sets the value from its place along it: 79 pixels down a 158-high track
    // gives 0.5.
    if (mouseIsClicked && track.ContainsXY(mouseIsClicked->x, mouseIsClicked->y)) {
        float length = _orientation == 0 ? track.GetH() : track.GetW();
        float along = _orientation == 0 ? mouseIsClicked->y - track.GetY() : mouseIsClicked->x - track.GetX();
        float f = length > 0 ? along / length : 0;
        SetRelativeValue(f);
        TData* d = (new TData())->AddString("changeType", "percentage")->AddNumber("percentage", GetRelativeValue());
        TEventSimple::Create("guiobject.onScrollPositionChanged", d, this)->Trigger();
        // The click is consumed, so the next update does not handle it again.
        mouseIsClicked = nullptr;
        MOUSEMANAGER->ResetKey(1);
    }
    return 0;
}

void TGUIScrollerSimple::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    float x = GetScreenX() + progressRect->GetX(), y = GetScreenY() + progressRect->GetY();
    float w = progressRect->GetW(), h = progressRect->GetH();
    // The track is drawn at a fifth of the screen alpha, in a darker red while hovered, with a
    // 3-pixel marker at the relative value.
    ds.SetAlpha(GetScreenAlpha() * 0.2f);
    ds.SetColor(125, progressRectHovered ? 0 : 50, progressRectHovered ? 0 : 50);
    DrawRect(x, y, w, h);
    ds.SetAlpha(GetScreenAlpha() * 0.5f);
    if (_orientation == 0) DrawRect(x, y + h * GetRelativeValue(), w, 3);
    else DrawRect(x + w * GetRelativeValue(), y, 3, h);
    // The draw state is restored as it was before this method.
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUIScrollerSimple::Describe(TTypeBuilder<TGUIScrollerSimple>& t) {
    t.Field("progressRect", &TGUIScrollerSimple::progressRect)
        .Field("progressRectHovered", &TGUIScrollerSimple::progressRectHovered);
}

void ScrollerStartup() {
    // Each type is registered with its parent type.
    RegisterType<TGUIScrollerBase, TGUIobject>("TGUIScrollerBase");
    RegisterType<TGUIScroller, TGUIScrollerBase>("TGUIScroller");
    RegisterType<TGUIScrollerSimple, TGUIScrollerBase>("TGUIScrollerSimple");
}
