// Sprite buttons: a nine-patch button sprite by state with an icon centred on it; the arrow button
// names its icon after its direction ("...arrowUp"). Scrollers use them at their two ends.
// Depends on guiobject.h and the sprite registry (guitext.h).
#pragma once
#include "framework/gui/guiobject.h"

class TSprite;

class TGUISpriteButton : public TGUIobject {
public:
    static constexpr int32_t SHOW_BUTTON_NORMAL = 1;
    static constexpr int32_t SHOW_BUTTON_HOVER = 2;
    static constexpr int32_t SHOW_BUTTON_ACTIVE = 4;

    TSprite* sprite = nullptr;
    TSprite* buttonSprite = nullptr;
    String spriteBaseName;
    String spriteButtonBaseName = "gfx_gui_button.round";  // empty: no button drawn
    int32_t spriteButtonOptions = SHOW_BUTTON_NORMAL | SHOW_BUTTON_HOVER | SHOW_BUTTON_ACTIVE;

    // Managed; returns the button.
    virtual TGUISpriteButton* Create(TVec2D* position, TVec2D* dimension, const String& spriteName,
                                     const String& limitState = String());
    virtual int32_t HasSpriteButtonOption(int32_t bit);
    virtual void SetSpriteButtonOption(int32_t bit, int32_t enable);
    virtual void SetSprite(TSprite* s);
    virtual void SetSpriteName(const String& name);
    // The button sprite of the state, else the base one; a change re-checks the size.
    virtual TSprite* _GetButtonSprite();
    // The icon; no placeholder for a missing one.
    virtual TSprite* _GetSprite();

    // Not below the button sprite's nine-patch borders; 0 or less keeps a side.
    void Resize(float w = 0, float h = 0) override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUISpriteButton>& t);
};

class TGUIArrowButton : public TGUISpriteButton {
public:
    String direction = "Left";  // "Left", "Up", "Right" or "Down"

    TGUIArrowButton();
    // Direction compared upper-cased; anything unknown gives "Left".
    virtual void SetDirection(const String& text);
    TGUIArrowButton* Create(TVec2D* position, TVec2D* dimension, const String& directionText,
                            const String& limitState = String()) override;
    TSprite* _GetSprite() override;

    static void Describe(TTypeBuilder<TGUIArrowButton>& t);
};

void ArrowButtonStartup();
