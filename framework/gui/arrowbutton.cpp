/*
 * Draws a GUI button as an optional state-dependent background sprite plus a centred icon sprite;
 * TGUIArrowButton picks the icon by direction. Both sprites are looked up lazily by name and
 * cached in sprite and buttonSprite, and a name change clears the cache so the next draw looks up
 * again. Create registers the button with GUIManager, and a change of background sprite triggers a
 * Resize so the button stays at least as large as the nine-patch borders.
 */
#include "framework/gui/arrowbutton.h"

#include <algorithm>
#include <cmath>

#include "framework/gui/guitext.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"

TGUISpriteButton* TGUISpriteButton::Create(TVec2D* position, TVec2D* dimension, const String& spriteName,
                                           const String& limitState) {
    CreateBase(position, dimension, limitState);
    SetSpriteName(spriteName);
    value = String();
    GUIManager->Add(this, 0);
    return this;
}

// spriteButtonOptions is a bit set; the result is 1 or 0.
int32_t TGUISpriteButton::HasSpriteButtonOption(int32_t bit) { return (spriteButtonOptions & bit) != 0; }
void TGUISpriteButton::SetSpriteButtonOption(int32_t bit, int32_t enable) {
    if (enable) spriteButtonOptions |= bit;
    else spriteButtonOptions &= ~bit;
}

void TGUISpriteButton::SetSprite(TSprite* s) {
    sprite = s;
    spriteBaseName = s ? s->name : String();
}

void TGUISpriteButton::SetSpriteName(const String& name) {
    // An unchanged name keeps the cached sprite; a new one clears it for _GetSprite to look up.
    if (name == spriteBaseName) return;
    spriteBaseName = name;
    sprite = nullptr;
}

TSprite* TGUISpriteButton::_GetButtonSprite() {
    if (spriteButtonBaseName.IsEmpty()) return nullptr;
    // The state is appended to the base name, e.g. ".hover" gives "<base>.hover"; when no such
    // sprite exists, the plain base sprite is used instead.
    String name = spriteButtonBaseName + state;
    if (buttonSprite && buttonSprite->name == name) return buttonSprite;
    TSprite* found = GuiFindSprite(name);
    if (!found) found = GuiGetSprite(spriteButtonBaseName);
    // Resize runs only when the sprite actually changes, so the size adapts to the new borders.
    if (found != buttonSprite) {
        buttonSprite = found;
        Resize(0, 0);
    }
    return buttonSprite;
}

TSprite* TGUISpriteButton::_GetSprite() {
    if (sprite && sprite->name == spriteBaseName) return sprite;
    sprite = GuiFindSprite(spriteBaseName);
    return sprite;
}

void TGUISpriteButton::Resize(float w, float h) {
    // Zero or negative keeps the current width or height.
    if (w <= 0) w = rect->GetW();
    if (h <= 0) h = rect->GetH();
    if (TSprite* s = _GetButtonSprite()) {
        TRectangle* border = s->GetNinePatchBorderDimension();
        // The borders set a minimum: left 8 plus right 8 keeps the width at 16 or more.
        w = std::max(w, border->GetLeft() + border->GetRight());
        h = std::max(h, border->GetTop() + border->GetBottom());
    }
    TGUIobject::Resize(w, h);
}

void TGUISpriteButton::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    // White colour draws sprites untinted; colour and alpha are restored at the end so later
    // drawing is unaffected.
    ds.SetColor(255, 255, 255);
    ds.SetAlpha(GetScreenAlpha() * oldAlpha);
    // Any state other than ".active" or ".hover" uses the normal option.
    int32_t option = state == ".active" ? SHOW_BUTTON_ACTIVE : (state == ".hover" ? SHOW_BUTTON_HOVER : SHOW_BUTTON_NORMAL);
    if (HasSpriteButtonOption(option)) {
        if (TSprite* s = _GetButtonSprite())
            s->DrawArea(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight(), -1, 0, nullptr, 0);
    }
    if (TSprite* icon = _GetSprite()) {
        // The centre is truncated to whole pixels.
        icon->Draw(std::trunc(GetScreenX() + GetScreenWidth() / 2), std::trunc(GetScreenY() + GetScreenHeight() / 2), -1,
                   ALIGN_CENTER_CENTER, 1.0f, 0);
    }
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUISpriteButton::Describe(TTypeBuilder<TGUISpriteButton>& t) {
    t.Field("sprite", &TGUISpriteButton::sprite)
        .Field("buttonSprite", &TGUISpriteButton::buttonSprite)
        .Field("spriteBaseName", &TGUISpriteButton::spriteBaseName)
        .Field("spriteButtonBaseName", &TGUISpriteButton::spriteButtonBaseName)
        .Field("spriteButtonOptions", &TGUISpriteButton::spriteButtonOptions);
}

// The default base name; Create passes it back to SetSpriteName, which returns early because the
// name is unchanged.
TGUIArrowButton::TGUIArrowButton() { spriteBaseName = "gfx_gui_icon_arrow"; }

void TGUIArrowButton::SetDirection(const String& text) {
    String d = text.ToUpper();
    if (d == "UP") direction = "Up";
    else if (d == "RIGHT") direction = "Right";
    else if (d == "DOWN") direction = "Down";
    else direction = "Left";
    // Any text other than up, right or down gives "Left"; clearing sprite makes the next draw look
    // up the new direction.
    sprite = nullptr;
}

TGUIArrowButton* TGUIArrowButton::Create(TVec2D* position, TVec2D* dimension, const String& directionText,
                                         const String& limitState) {
    TGUISpriteButton::Create(position, dimension, spriteBaseName, limitState);
    SetDirection(directionText);
    return this;
}

TSprite* TGUIArrowButton::_GetSprite() {
    // e.g. "gfx_gui_icon_arrow" plus "Left" gives "gfx_gui_icon_arrowLeft".
    String name = spriteBaseName + direction;
    if (sprite && sprite->name == name) return sprite;
    sprite = GuiFindSprite(name);
    return sprite;
}

void TGUIArrowButton::Describe(TTypeBuilder<TGUIArrowButton>& t) { t.Field("direction", &TGUIArrowButton::direction); }

void ArrowButtonStartup() {
    // Each class is registered together with its base class.
    RegisterType<TGUISpriteButton, TGUIobject>("TGUISpriteButton");
    RegisterType<TGUIArrowButton, TGUISpriteButton>("TGUIArrowButton");
}
