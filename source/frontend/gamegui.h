// The game's look for the framework widgets: pixel fonts, the game's sprites ("button",
// "gui.input", ...), palette colours, an icon and a click handler on buttons and race colour
// squares in the race selection. Building the first of some of them sets class-wide defaults of
// the framework widgets for the rest of the run. Depends on framework/gui and the game palette.
#pragma once
#include "framework/gui/button.h"
#include "framework/gui/checkbox.h"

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

// The game's fonts as the widgets ask for them: pixel fonts at size 4, "small" at any size.
TBitmapFont* GameGuiPixelFont(const String& name);
TBitmapFont* GameGuiSmallFont();

void GameGuiStartup();
