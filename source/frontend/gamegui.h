// The game's look for the framework widgets: pixel fonts, the game's sprites ("button",
// "gui.input", ...), palette colours, an icon and a click handler on buttons and race colour
// squares in the race selection. Building the first of some of them sets class-wide defaults of
// the framework widgets for the rest of the run. Depends on framework/gui and the game palette.
#pragma once
#include "framework/gui/button.h"
#include "framework/gui/checkbox.h"
#include "framework/gui/dropdown.h"
#include "framework/gui/input.h"
#include "framework/gui/slider.h"

class TSprite;

// The click handler of a game button: no arguments, returns a number.
using TGameGUIClickHandler = int32_t (*)();

class TGameGUIButton : public TGUIButton {
public:
    TGameGUIClickHandler _onClickHandler = nullptr;  // runs before "guibutton.OnClick"
    TSprite* iconSprite = nullptr;

    // Caption in "pixelfont" size 4 without text effect, sprite "button". Returns the button.
    TGameGUIButton* Create(TVec2D* position, TVec2D* dimension, const String& value,
                           const String& limitState = String()) override;
    // The registry sprite as icon; width -1: the sprite's width. The caption starts 2 pixels right of it.
    virtual void SetIcon(const String& spriteName, int32_t width = -1, int32_t height = -1);

    int32_t onClick(TEventBase* event) override;
    // Opaque also while disabled: the disabled look comes from the font.
    void DrawBackground() override;
    int32_t DrawButtonContent(TVec2D* screenPosition) override;

    static void Describe(TTypeBuilder<TGameGUIButton>& t);
};

class TGameGUICheckbox : public TGUICheckBox {
public:
    // Sets the class-wide minimum box size (12, 12); no tinting.
    TGameGUICheckbox();
    // Caption in "small", white, without effect; box "gui.button.small", mark "gui.checkbox.sign".
    TGameGUICheckbox* Create(TVec2D* position, TVec2D* dimension, const String& value,
                             const String& limitState = String()) override;

    static void Describe(TTypeBuilder<TGameGUICheckbox>& t) { (void)t; }
};

class TGameGUIDropDown : public TGUIDropDown {
public:
    // Sets the game's drop-down sprites and the minimum input size (18, 12) class-wide.
    TGameGUIDropDown();
    // Font "small", white text, black while editing, no effect, a 30 pixel list starting 3 pixels
    // above the field's bottom, sprite "gui.input". Returns the drop-down.
    TGameGUIDropDown* Create(TVec2D* position, TVec2D* dimension, const String& value, int32_t maxLength,
                             const String& limitState = String()) override;

    static void Describe(TTypeBuilder<TGameGUIDropDown>& t) { (void)t; }
};

// The race selection: the chosen race's colour square left of the text.
class TGameGUIDropDown_Race : public TGameGUIDropDown {
public:
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGameGUIDropDown_Race>& t) { (void)t; }
};

class TGameGUIDropDownItem : public TGUIDropDownItem {
public:
    // Font "small", black text, 80 x 10. Returns the item.
    TGameGUIDropDownItem* Create(TVec2D* position, TVec2D* dimension, const String& value) override;
    TGameGUIDropDownItem* SetExtra(Object* object) override;
    // 60 x 10 in the list, whatever the rectangle.
    float GetScreenWidth() override;
    float GetScreenHeight() override;
    // Filled white while hovered, dark grey while selected.
    void DrawBackground() override;

    static void Describe(TTypeBuilder<TGameGUIDropDownItem>& t) { (void)t; }
};

// An entry of the race selection: its extra object is the race number as text (0: no race).
class TGameGUIDropDownItem_Race : public TGameGUIDropDownItem {
public:
    void DrawValue() override;

    static void Describe(TTypeBuilder<TGameGUIDropDownItem_Race>& t) { (void)t; }
};

class TGameGUIInput : public TGUIinput {
public:
    // Sets the minimum input size (18, 12) class-wide.
    TGameGUIInput();
    // Font "small", black text, no effect, sprite "gui.input". Returns the input.
    TGameGUIInput* Create(TVec2D* position, TVec2D* dimension, const String& value, int32_t maxLength,
                          const String& limitState = String()) override;
    // A 1 pixel wide bar, 720 ms on and 720 ms off.
    void DrawCaret(float x, float y) override;

    static void Describe(TTypeBuilder<TGameGUIInput>& t) { (void)t; }
};

class TGameGUISlider : public TGUISlider {
public:
    // The game's slider sprites, gauge offset (0, 1). Returns the slider.
    TGameGUISlider* Create(TVec2D* position, TVec2D* dimension, const String& value,
                           const String& limitState = String()) override;

    static void Describe(TTypeBuilder<TGameGUISlider>& t) { (void)t; }
};

// The colour of a race (index into the match's race colours); null when there is none.
TColor* GameGuiRaceColor(int32_t race);

// The game's fonts as the widgets ask for them: pixel fonts at size 4, "small" at any size.
TBitmapFont* GameGuiPixelFont(const String& name);
TBitmapFont* GameGuiSmallFont();

void GameGuiStartup();
