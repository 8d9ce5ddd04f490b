/*
 * Gives the framework's button and checkbox the game's fonts and sprites. Each Create first calls
 * the framework's Create, then overrides the caption font, the text effect and the sprite names of
 * that instance. The button also draws an optional icon to the left of its caption, picks the
 * caption font from its state on every draw, and runs a plain function handler before the
 * framework's own click handling.
 */
#include "source/frontend/gamegui.h"

#include "framework/gui/guitext.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"

// Pixel fonts are asked for at size 4 with style 0; "small" uses -1 for both, so any size matches.
TBitmapFont* GameGuiPixelFont(const String& name) { return GetBitmapFontManager()->Get(name, 4, 0); }
TBitmapFont* GameGuiSmallFont() { return GetBitmapFontManager()->Get("small", -1, -1); }

// ---------------------------------------------------------------------------------------------
// TGameGUIButton

TGameGUIButton* TGameGUIButton::Create(TVec2D* position, TVec2D* dimension, const String& text,
                                       const String& limitState) {
    // The base Create makes the caption, so the settings below come after it and are skipped when
    // no caption exists.
    TGUIButton::Create(position, dimension, text, limitState);
    if (caption) {
        caption->SetValueEffect(0, caption->valueEffectSpecial);
        caption->SetFont(GameGuiPixelFont("pixelfont"));
    }
    spriteName = "button";
    return this;
}

void TGameGUIButton::SetIcon(const String& name, int32_t width, int32_t) {
    iconSprite = GuiGetSprite(name);
    // With width -1 and a missing sprite the width is 0, so the caption moves just 2 pixels; a
    // 9-pixel icon puts it 11 pixels in. The height argument is unused.
    if (width == -1) width = iconSprite ? iconSprite->GetWidth(0) : 0;
    SetCaptionOffset(float(width + 2), -1);
    RepositionCaption();
}

int32_t TGameGUIButton::onClick(TEventBase* event) {
    // The handler's result is ignored; the framework's onClick still runs, and its result is
    // returned.
    if (_onClickHandler) _onClickHandler();
    return TGUIButton::onClick(event);
}

void TGameGUIButton::DrawBackground() {
    GetDrawState().SetAlpha(1.0f);
    TGUIButton::DrawBackground();
}

int32_t TGameGUIButton::DrawButtonContent(TVec2D* screenPosition) {
    bool active = GetState() == ".active";
    if (iconSprite) {
        float x = screenPosition->x + 7;
        // The icon is centred 7 pixels in and 1 pixel above half height; while the button is
        // active it moves one pixel right and down.
        float y = screenPosition->y + rect->GetH() * 0.5f - 1;
        if (active) {
            x += 1;
            y += 1;
        }
        iconSprite->Draw(x, y, 0, ALIGN_CENTER_CENTER, 1.0f, 0);
    }
    if (caption) {
        // Grey when disabled, plain "pixelfont" when hovered or pressed, otherwise yellow; the
        // font is set again on every draw, so a state change shows on the next frame.
        const char* name = "pixelfont.yellow";
        if (!IsEnabled()) name = "pixelfont.gray";
        else if (IsHovered() || active) name = "pixelfont";
        caption->SetFont(GameGuiPixelFont(name));
        caption->SetValueColor(TColor::clWhite);
    }
    return TGUIButton::DrawButtonContent(screenPosition);
}

void TGameGUIButton::Describe(TTypeBuilder<TGameGUIButton>& t) {
    t.Internal("_onClickHandler", &TGameGUIButton::_onClickHandler).Field("iconSprite", &TGameGUIButton::iconSprite);
}

// ---------------------------------------------------------------------------------------------
// TGameGUICheckbox

TGameGUICheckbox::TGameGUICheckbox() {
    _checkboxMinDimension = new TVec2D(12, 12);
    tintEnabled = 0;
}

TGameGUICheckbox* TGameGUICheckbox::Create(TVec2D* position, TVec2D* dimension, const String& text,
                                           const String& limitState) {
    TGUICheckBox::Create(position, dimension, text, limitState);
    if (caption) {
        caption->SetValueEffect(0, caption->valueEffectSpecial);
        caption->SetFont(GameGuiSmallFont());
        caption->SetValueColor(TColor::clWhite);
    }
    spriteName = "gui.button.small";
    checkedSpriteName = "gui.checkbox.sign";
    return this;
}

// ---------------------------------------------------------------------------------------------

void GameGuiStartup() {
    // Both register under the framework classes they extend.
    RegisterType<TGameGUIButton, TGUIButton>("TGameGUIButton");
    RegisterType<TGameGUICheckbox, TGUICheckBox>("TGameGUICheckbox");
}
