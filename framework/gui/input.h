// The single-line text field: a value in a nine-patch box, edited with a blinking caret while the
// field is the keystroke receiver, with change events when an edit ends, a length limit, a
// placeholder and an optional overlay (icon or short text) at either end. Depends on guiobject.h
// and the widgets' text and sprite access (guitext.h).
#pragma once
#include "framework/base/color.h"
#include "framework/gui/guiobject.h"

class TSprite;

class TGUIinput : public TGUIobject {
public:
    int32_t maxLength = 0;
    TColor* color = new TColor(120, 120, 120, 1.0f);
    TColor* editColor = nullptr;  // null: color darkened by 80
    int32_t maxTextWidthBase = 0;
    int32_t maxTextWidthCurrent = 0;
    String spriteName;
    float textEffectAmount = -1.0f;
    int32_t textEffectType = 1;
    String overlaySpriteName;
    TSprite* overlaySprite = nullptr;
    String overlayText;
    TColor* overlayColor = nullptr;
    String overlayPosition;  // "iconLeft", "iconRight" or ""
    String placeholder;
    TColor* placeholderColor = nullptr;
    TVec2D* valueDisplacement = nullptr;
    TVec2D* _textPos = nullptr;
    int32_t _cursorPosition = -1;
    int32_t _valueChanged = 0;
    String _valueBeforeEdit;
    String _valueAtLastUpdate;
    int32_t _valueOffset = 0;
    int32_t _editable = 1;

    static TVec2D* minDimension;
    static String spriteNameDefault;

    TGUIinput();
    // maxLength below 0 means 2048; takes keystrokes; managed. Returns the input.
    virtual TGUIinput* Create(TVec2D* position, TVec2D* dimension, const String& value, int32_t maxLength,
                              const String& limitState = String());
    virtual void SetEditable(int32_t enable);
    virtual void SetMaxLength(int32_t length);
    virtual void SetMaxTextWidth(int32_t width);
    virtual void SetValueDisplacement(int32_t x, int32_t y);
    // The live value, also during an edit.
    virtual String GetCurrentValue();
    // "left" or "right" (any case); anything else removes the overlay box.
    virtual void SetOverlayPosition(const String& position);
    virtual TSprite* GetOverlaySprite();
    // A sprite or a sprite name (text), and a text; any other object gives no overlay icon.
    virtual void SetOverlay(Object* spriteOrName, const String& text);
    virtual TRectangle* GetOverlayArea();
    // spriteName, followed by "." and the overlay position when there is one.
    virtual String GetSpriteName();
    virtual TVec2D* DrawButtonOverlay(TVec2D* position);
    virtual void DrawInputContent(TVec2D* position);
    virtual void DrawCaret(float x, float y);

    // Editing begins: the text of this moment is kept; pending key hits and the keystrokes typed
    // before the latest press of the left button (the click that gives the focus) are dropped. The
    // text of the last edit step is kept too: the first step reports a text that differs from it.
    int32_t setFocus() override;
    // The committed text while an edit is under way.
    String GetValue() override;
    // Reported as a finished change in the next update outside editing; a text longer than
    // maxLength is cut at the end of that update.
    void SetValue(const String& text) override;
    void Resize(float w = 0, float h = 0) override;
    void DrawContent() override;
    int32_t Update() override;

    static void Describe(TTypeBuilder<TGUIinput>& t);
};

// The caret's alpha factor at that application time: 1 while the sine of (ms / 4) degrees is
// above 0, else 0 (720 ms on, 720 ms off).
float GuiCaretBlinkFactor(int64_t ms);

void InputStartup();
