// The push button: a nine-patch sprite following the interaction state (normal, ".hover",
// ".active", ".disabled"), an optional caption label, sizing from the caption text or the sprite,
// and "guibutton.OnClick" on every click. Depends on guiobject.h, label.h and guitext.h.
#pragma once
#include "framework/gui/guiobject.h"
#include "framework/gui/label.h"

class TGUIButton : public TGUIobject {
public:
    static constexpr int32_t AUTO_SIZE_MODE_NONE = 0;
    static constexpr int32_t AUTO_SIZE_MODE_TEXT = 1;
    static constexpr int32_t AUTO_SIZE_MODE_SPRITE = 2;

    int32_t manualState = 0;
    String spriteName = "gfx_gui_button.default";
    TSprite* _sprite = nullptr;
    TGUILabel* caption = nullptr;    // drawn and updated by the button, not a child
    TRectangle* captionArea = nullptr;
    int32_t autoSizeModeWidth = AUTO_SIZE_MODE_NONE;
    int32_t autoSizeModeHeight = AUTO_SIZE_MODE_NONE;

    static TBitmapFont* _typeDefaultFont;
    static TColor* _typeDefaultCaptionColor;

    // Managed; returns the button.
    virtual TGUIButton* Create(TVec2D* position, TVec2D* dimension, const String& value,
                               const String& limitState = String());
    // Lays the caption over the whole button, or into captionArea.
    virtual int32_t RepositionCaption();
    virtual void SetAutoSizeMode(int32_t widthMode, int32_t heightMode);
    // The cached normal sprite; the registry's placeholder when spriteName is missing.
    virtual TSprite* GetSprite();
    // Creates the caption on first use; the colour (else the type's caption colour) when given.
    virtual int32_t SetCaption(const String& text, TColor* color = nullptr);
    virtual int32_t SetCaptionOffset(float x, float y);
    static void SetTypeCaptionColor(TColor* color);
    virtual String GetSpriteName();
    // "CENTER", "RIGHT" or left for the caption's text; the vertical argument is not used.
    virtual void SetCaptionAlign(const String& horizontal, const String& vertical = String());
    virtual int32_t DrawButtonContent(TVec2D* screenPosition);

    void SetTypeFont(TBitmapFont* font) override;
    TBitmapFont* GetTypeFont() override;
    // The base hook, then "guibutton.OnClick" with the click's data unless vetoed.
    int32_t onClick(TEventBase* event) override;
    String GetValue() override;
    void SetValue(const String& text) override;
    void SetAppearanceChanged(int32_t b) override;
    int32_t onStatusAppearanceChange() override;
    void Resize(float w = 0, float h = 0) override;
    void DrawContent() override;
    int32_t Update() override;

    static void Describe(TTypeBuilder<TGUIButton>& t);
};

void ButtonStartup();
