/*
 * Runs a single-line text field. DrawContent draws the nine-patch box and lets DrawButtonOverlay
 * take its share of the width. It then stores the text origin (_textPos) and usable width
 * (maxTextWidthCurrent) for DrawInputContent, which shows either the clipped value or placeholder,
 * or the edit view split around a blinking caret, recording in _valueOffset how many characters
 * scrolled off the left. Update reads the values of the latest draw to turn a click into a caret
 * position, feeds keystrokes into value while the field is the keystroke receiver, and raises
 * change events against the snapshot setFocus took in _valueBeforeEdit.
 */
#include "framework/gui/input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/time.h"
#include "framework/gui/guitext.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/helper.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/input.h"
#include "framework/platform/renderer.h"

// Both statics are set by InputStartup; before it, Resize applies no minimum and new inputs get an
// empty sprite name.
TVec2D* TGUIinput::minDimension = nullptr;
String TGUIinput::spriteNameDefault;

namespace {
// Payload of both change events: type 1, the current text and the text the edit started from.
TData* ChangeData(const String& value, const String& original) {
    return (new TData())->AddNumber("type", 1)->AddString("value", value)->AddString("originalValue", original);
}

int32_t FontHeight(TBitmapFont* font, int32_t withDescenders) {
    return font ? font->GetMaxCharHeight(withDescenders) : 0;
}

void SetColor(TColor* c) {
    if (c) GetDrawState().SetColor(c->r, c->g, c->b);
}
}  // namespace

// Example: 400 ms gives 100 degrees, caret on; 1000 ms gives 250, off. The double modulo keeps
// negative times in 0..359: -400 gives -100, then 260, off.
float GuiCaretBlinkFactor(int64_t ms) {
    // The sine of whole degrees is above 0 exactly between 0 and 180 degrees; the test is made on
    // the degrees, so that 180 and 360 do not come out as rounding noise.
    int64_t degrees = ((ms / 4) % 360 + 360) % 360;
    return degrees > 0 && degrees < 180 ? 1.0f : 0.0f;
}

// The default is copied at construction, so changing spriteNameDefault later leaves existing
// inputs as they are.
TGUIinput::TGUIinput() { spriteName = spriteNameDefault; }

TGUIinput* TGUIinput::Create(TVec2D* position, TVec2D* dimension, const String& text, int32_t length,
                             const String& limitState) {
    // SetValue runs here, so a non-empty initial text marks the field changed and the first Update
    // outside editing reports it.
    CreateBase(position, dimension, limitState);
    SetValue(text);
    // A limit of 0 is kept as given, and Update then cuts any value to empty.
    SetMaxLength(length < 0 ? 2048 : length);
    setOption(GUIFLAG_KEYSTROKE_RECEIVER, 1);
    GUIManager->Add(this, 0);
    return this;
}

void TGUIinput::SetEditable(int32_t enable) { _editable = enable; }
void TGUIinput::SetMaxLength(int32_t length) { maxLength = length; }
void TGUIinput::SetMaxTextWidth(int32_t width) { maxTextWidthBase = width; }
// Once set, DrawContent places the text at this offset instead of centring it vertically.
void TGUIinput::SetValueDisplacement(int32_t x, int32_t y) { valueDisplacement = new TVec2D(float(x), float(y)); }
String TGUIinput::GetCurrentValue() { return value; }

void TGUIinput::SetOverlayPosition(const String& position) {
    String p = position.ToLower();
    // The stored values double as sprite-name suffixes: spriteName "gfx_gui_input.default" becomes
    // "gfx_gui_input.default.iconLeft" in GetSpriteName.
    overlayPosition = p == "left" ? String("iconLeft") : (p == "right" ? String("iconRight") : String());
}

TSprite* TGUIinput::GetOverlaySprite() {
    // An explicit sprite wins over a name; a name goes through the registry with its placeholder
    // fallback, so a missing name still yields a sprite.
    if (overlaySprite) return overlaySprite;
    if (overlaySpriteName.IsEmpty()) return nullptr;
    return GuiGetSprite(overlaySpriteName);
}

void TGUIinput::SetOverlay(Object* spriteOrName, const String& text) {
    // Both sources are cleared first, so a call with any other object removes the icon.
    overlaySprite = nullptr;
    overlaySpriteName = String();
    if (auto* s = Cast<TSprite>(spriteOrName)) overlaySprite = s;
    else if (Cast<TStringObject>(spriteOrName)) overlaySpriteName = String::FromObject(spriteOrName);
    overlayText = text;
    // An overlay needs a side to be drawn; a side chosen earlier by SetOverlayPosition is kept.
    if (overlayPosition.IsEmpty()) overlayPosition = "iconLeft";
}

TRectangle* TGUIinput::GetOverlayArea() {
    // A width of -1 marks "no overlay" for DrawButtonOverlay; a text sizes the area in preference
    // to a sprite.
    auto* area = new TRectangle(0, 0, -1, -1);
    if (!overlayText.IsEmpty()) {
        area->dimension->SetXY(GuiTextWidth(GetFont(), overlayText), GuiTextHeight(GetFont(), overlayText));
    } else if (TSprite* s = GetOverlaySprite()) {
        area->dimension->SetXY(float(s->GetWidth(0)), float(s->GetHeight(0)));
    }
    return area;
}

String TGUIinput::GetSpriteName() {
    if (!overlayPosition.IsEmpty()) return spriteName + "." + overlayPosition;
    return spriteName;
}

// Returns in x the width the overlay takes from the box, 0 when there is none. Example: a 16-wide
// icon with nine-patch borders 4 + 4 takes 24, and the icon sits 4 in from that end.
TVec2D* TGUIinput::DrawButtonOverlay(TVec2D* position) {
    auto* result = new TVec2D();
    TRectangle* area = GetOverlayArea();
    if (area->GetW() < 0 || overlayPosition.IsEmpty()) return result;
    float w = rect->GetW(), h = rect->GetH();
    // The background is looked up without fallback, e.g. spriteName + ".iconLeft.background" + the
    // current state.
    if (TSprite* background = GuiFindSprite(GetSpriteName() + ".background" + state)) {
        TRectangle* b = background->GetNinePatchBorderDimension();
        int32_t border = int32_t(b->GetLeft() + b->GetRight());
        result->x = area->GetW() + float(border);
        if (overlayPosition == "iconLeft") {
            background->DrawArea(position->x, position->y, result->x, h, -1, 0, nullptr, 0);
            area->position->x = float(border / 2);
        } else {
            background->DrawArea(position->x + w - result->x, position->y, result->x, h, -1, 0, nullptr, 0);
            area->position->x = w - result->x + float(border / 2);
        }
    }
    // Centred vertically, rounded up: a box 28 high and content 13 high give 8.
    area->position->y = std::ceil((h - area->GetH()) / 2);
    TSprite* icon = GetOverlaySprite();
    if (!icon) {
        if (!overlayText.IsEmpty()) {
            GuiDrawText(GetFont(), overlayText, position->x + area->GetX(), position->y + area->GetY(), overlayColor, 0,
                        1.0f);
        }
    } else {
        icon->Draw(position->x + area->GetX(), position->y + area->GetY(), -1, nullptr, 1.0f, 0);
    }
    return result;
}

void TGUIinput::DrawInputContent(TVec2D* position) {
    TBitmapFont* font = GetFont();
    // The edit view needs both: an editable field and being the keystroke receiver.
    bool editing = _editable && GUIManager->GetKeystrokeReceiver() == this;
    float px = std::trunc(position->x), py = std::trunc(position->y);
    if (!editing) {
        bool empty = value.IsEmpty();
        String text = empty ? placeholder : value;
        // Characters are dropped from the end one at a time until the text fits the width stored
        // by DrawContent.
        while (!text.IsEmpty() && GuiTextWidth(font, text) > float(maxTextWidthCurrent))
            text = text.Left(text.Length() - 1);
        TColor* c = empty ? placeholderColor : color;
        // Effect type 0 draws plain text with amount 1 instead of the configured amount.
        if (textEffectType == 0) GuiDrawText(font, text, px, py, c, 0, 1.0f);
        else GuiDrawText(font, text, px, py, c, textEffectType, textEffectAmount);
        return;
    }
    TColor* c = editColor;
    // Each channel is darkened by 80, clamped at 0: the default grey 120 becomes 40. Without
    // editColor a new colour is built on every draw.
    if (!c) c = new TColor(std::max(0, color->r - 80), std::max(0, color->g - 80), std::max(0, color->b - 80), color->a);
    // Sets the draw-state colour, which the null-colour GuiDrawText calls below then use.
    SetColor(c);
    // A caret of -1, or one past the end after the value shrank, means the end of the text.
    if (_cursorPosition < 0 || _cursorPosition > value.Length()) _cursorPosition = value.Length();
    _valueOffset = 0;
    String left = value.Left(_cursorPosition);
    String right = value.Slice(_cursorPosition, value.Length());
    // Keeps at least one character left of the caret; _valueOffset counts the characters scrolled
    // off. Example: "abcdef" with the caret at 6 and room for 4 gives "cdef" and offset 2.
    while (left.Length() > 1 && GuiTextWidth(font, left) > float(maxTextWidthCurrent)) {
        left = left.Slice(1, left.Length());
        ++_valueOffset;
    }
    // The truncated width places both the caret and the right part, so they line up.
    float leftWidth = std::trunc(GuiTextWidth(font, left));
    // The right part gets only the width left over after the left part.
    while (!right.IsEmpty() && GuiTextWidth(font, right) > float(maxTextWidthCurrent) - leftWidth)
        right = right.Left(right.Length() - 1);
    GuiDrawText(font, left, position->x, position->y, nullptr, 0, 1.0f);
    DrawCaret(position->x + leftWidth, position->y);
    GuiDrawText(font, right, position->x + leftWidth, position->y, nullptr, 0, 1.0f);
}

void TGUIinput::DrawCaret(float x, float y) {
    TDrawState& ds = GetDrawState();
    // The alpha is scaled for the caret and restored afterwards, so following drawing keeps its
    // alpha.
    float oldAlpha = ds.GetAlpha();
    float factor = GuiCaretBlinkFactor(Time::GetTimeGone());
    ds.SetAlpha(oldAlpha * factor);
    if (factor > 0) DrawLine(x, y, x, y + float(FontHeight(GetFont(), 1)));
    ds.SetAlpha(oldAlpha);
}

int32_t TGUIinput::setFocus() {
    // When the base class refuses the focus, the snapshot and key queues are left alone.
    if (!TGUIobject::setFocus()) return 0;
    _valueBeforeEdit = value;
    // Reading every key's hit state drops hits pending from before the focus.
    for (int32_t key = 0; key < 256; ++key) KeyHit(key);
    // Keys typed before the focus came were not meant for the field. When a left press of this
    // update gives the focus, those typed after the press are, even when the game had no update
    // in between.
    TMouseManager* mouse = MOUSEMANAGER;
    bool byPress = mouse->isHit(1) || mouse->isDown(1) || mouse->isClicked(1);
    // Without a left-button event in this update, the UINT64_MAX bound drops every queued
    // keystroke.
    FlushKeystrokes(byPress ? MousePressOrder(1) : UINT64_MAX);
    return 1;
}

// While _valueChanged is set, the snapshot is returned instead of the live text.
String TGUIinput::GetValue() { return _valueChanged ? _valueBeforeEdit : value; }

void TGUIinput::SetValue(const String& text) {
    // Compared with the committed text, so setting it again is no change.
    if (text != GetValue()) {
        _valueChanged = 1;
        // Value and snapshot both get the text, so the event raised later carries it as value and
        // originalValue alike.
        _valueBeforeEdit = text;
    }
    value = text;
}

void TGUIinput::Resize(float w, float h) {
    if (minDimension) {
        // Example: a 30 x 20 request becomes 40 x 28 once InputStartup has run.
        w = std::max(w, minDimension->x);
        h = std::max(h, minDimension->y);
    }
    TGUIobject::Resize(w, h);
}

void TGUIinput::DrawContent() {
    // Colour and alpha are saved because DrawInputContent changes them, and restored at the end.
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    ds.SetAlpha(GetScreenAlpha() * oldAlpha);
    TVec2D* point = GetScreenPos();
    float boxWidth = rect->GetW();
    if (!_textPos) _textPos = new TVec2D();
    if (valueDisplacement) _textPos->SetXY(valueDisplacement->x, valueDisplacement->y);
    else _textPos->SetXY(2, (rect->GetH() - float(FontHeight(GetFont(), 0))) / 2);
    _textPos->AddXY(point->x, point->y);

    if (!spriteName.IsEmpty()) {
        // Looks up e.g. spriteName + ".iconLeft" + state, falling back to the default sprite name.
        if (TSprite* sprite = GetSpriteFromRegistry(GetSpriteName() + state, spriteNameDefault.AsObject())) {
            // The overlay is drawn first and its width taken from the box; only a left overlay
            // also shifts the box and the text.
            TVec2D* overlay = DrawButtonOverlay(point);
            if (overlayPosition == "iconLeft") {
                point->x += overlay->x;
                _textPos->x += overlay->x;
            }
            boxWidth -= overlay->x;
            sprite->DrawArea(point->x, point->y, boxWidth, rect->GetH(), -1, 0, nullptr, 0);
            // The text starts inside the nine-patch content border.
            _textPos->x += sprite->GetNinePatchContentBorder()->GetLeft();
        }
    }
    // The inset from the box edge counts twice, once per side: a box 200 wide with the text 8 in
    // gives 184.
    int32_t width = int32_t(boxWidth - 2 * (_textPos->x - point->x));
    if (maxTextWidthBase > 0) width = std::min(width, maxTextWidthBase);
    // Stored for DrawInputContent and for the click mapping of the next Update.
    maxTextWidthCurrent = width;
    DrawInputContent(_textPos);
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

int32_t TGUIinput::Update() {
    TGUIobject::Update();
    // Set when this update already raised guiinput.onChangeValue during the edit; the closing
    // block then skips guiobject.onChange.
    bool reported = false;
    auto receiver = [this] { return GUIManager->GetKeystrokeReceiver() == this; };
    if (IsEnabled() && _editable) {
        // A left press inside the text area, from its origin down to the widget's bottom, moves
        // the caret; _textPos exists only after a first draw.
        if (receiver() && MOUSEMANAGER->isHit(1) && _textPos) {
            TRectangle area(_textPos->x, _textPos->y, float(maxTextWidthCurrent),
                            GetScreenHeight() - (_textPos->y - GetScreenY()));
            if (THelper::MouseInRect(&area)) {
                TBitmapFont* font = GetFont();
                // The width of the characters scrolled off the left by the latest draw.
                float scrolled = _valueOffset < 1 ? 0 : std::trunc(GuiTextWidth(font, value.Left(_valueOffset)));
                // The click position measured from the start of the full text.
                int32_t target = int32_t(scrolled + (MOUSEMANAGER->GetX() - area.GetX()));
                // The caret goes one before the first prefix wider than the click. Example: prefix
                // widths 0, 7, 14 and a click at 10 stop at k 2, caret 1. A click past the text
                // leaves the caret where it is.
                for (int32_t k = 0; k < value.Length(); ++k) {
                    if (GuiTextWidth(font, value.Left(k)) > float(target)) {
                        _cursorPosition = std::max(0, k - 1);
                        break;
                    }
                }
            }
        }
        if (receiver()) {
            // What was typed before an Enter of this update still goes in: the reading stops at it.
            if (_cursorPosition < 0) _cursorPosition = value.Length();
            // A full field takes every character typed: the end of the update cuts the text.
            int32_t result = ConvertKeystrokesToText(value, _cursorPosition, 1);
            if (result == 0) {
                // Escape restores the text only: a change still pending is reported as the edit ends.
                value = _valueBeforeEdit;
                // 27 is the Escape key code; it is blocked so the same press is not taken again.
                KEYMANAGER->blockKey(27, 150);
                if (receiver()) GUIManager->SetKeystrokeReceiver(nullptr);
                GUIManager->ResetFocus();
            } else {
                // The change flag follows the text: typing back to the snapshot clears it.
                _valueChanged = value != _valueBeforeEdit;
            }
            // Raised once per update with a changed text, adding previousValue, the text of the
            // update before.
            if (value != _valueAtLastUpdate) {
                TData* d = ChangeData(value, _valueBeforeEdit)->AddString("previousValue", _valueAtLastUpdate);
                TEventSimple::Create("guiinput.onChangeValue", d, this)->Trigger();
                _valueAtLastUpdate = value;
                reported = true;
            }
        }
        // 13 is the Enter key code.
        if (KEYMANAGER->isHit(13) && hasFocus()) {
            // The edit ends, keeping the text; its end reports the change like an Enter of its own update.
            KEYMANAGER->blockKey(13, 200);
            GUIManager->ResetFocus();
            if (receiver()) GUIManager->SetKeystrokeReceiver(nullptr);
            // Cleared so that the closing block reports the finished edit as guiobject.onChange
            // too.
            reported = false;
        }
    }
    // Runs once an edit ends, or after SetValue outside editing, raising both events with the
    // current text and the snapshot.
    if (IsEnabled() && !receiver() && _valueChanged) {
        // -1 puts the caret at the end when editing starts again.
        _cursorPosition = -1;
        _valueChanged = 0;
        if (!reported) TEventSimple::Create("guiobject.onChange", ChangeData(value, _valueBeforeEdit), this)->Trigger();
        TEventSimple::Create("guiinput.onChangeValue", ChangeData(value, _valueBeforeEdit), this)->Trigger();
    }
    if (_editable && receiver()) SetState("active");
    // Example: a limit of 5 cuts "abcdefg" to "abcde"; the caret goes back to the end.
    if (value.Length() > maxLength) {
        value = value.Left(maxLength);
        _cursorPosition = -1;
    }
    return 0;
}

// Exposes the fields by name to the type system, including the edit state.
void TGUIinput::Describe(TTypeBuilder<TGUIinput>& t) {
    t.Field("maxLength", &TGUIinput::maxLength)
        .Field("color", &TGUIinput::color)
        .Field("editColor", &TGUIinput::editColor)
        .Field("maxTextWidthBase", &TGUIinput::maxTextWidthBase)
        .Field("maxTextWidthCurrent", &TGUIinput::maxTextWidthCurrent)
        .Field("spriteName", &TGUIinput::spriteName)
        .Field("textEffectAmount", &TGUIinput::textEffectAmount)
        .Field("textEffectType", &TGUIinput::textEffectType)
        .Field("overlaySpriteName", &TGUIinput::overlaySpriteName)
        .Field("overlaySprite", &TGUIinput::overlaySprite)
        .Field("overlayText", &TGUIinput::overlayText)
        .Field("overlayColor", &TGUIinput::overlayColor)
        .Field("overlayPosition", &TGUIinput::overlayPosition)
        .Field("placeholder", &TGUIinput::placeholder)
        .Field("placeholderColor", &TGUIinput::placeholderColor)
        .Field("valueDisplacement", &TGUIinput::valueDisplacement)
        .Field("_textPos", &TGUIinput::_textPos)
        .Field("_cursorPosition", &TGUIinput::_cursorPosition)
        .Field("_valueChanged", &TGUIinput::_valueChanged)
        .Field("_valueBeforeEdit", &TGUIinput::_valueBeforeEdit)
        .Field("_valueAtLastUpdate", &TGUIinput::_valueAtLastUpdate)
        .Field("_valueOffset", &TGUIinput::_valueOffset)
        .Field("_editable", &TGUIinput::_editable);
}

// Must run before any TGUIinput is built, since the constructor copies spriteNameDefault.
void InputStartup() {
    TGUIinput::minDimension = new TVec2D(40, 28);
    TGUIinput::spriteNameDefault = "gfx_gui_input.default";
    RegisterType<TGUIinput, TGUIobject>("TGUIinput");
}
