/*
 * Implements the push button, with its caption kept as a private label. SetCaption creates that
 * label on first use, takes it out of the GUI manager and parents it to the button.
 * RepositionCaption lays it out, DrawButtonContent draws it and Update updates it. Resize takes
 * its size from the caption text or the sprite, according to the two auto-size modes, and
 * appearance changes call it again. DrawContent picks the state sprite by name suffix and falls
 * back to the normal sprite.
 */
#include "framework/gui/button.h"

#include <algorithm>

#include "framework/gui/guitext.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"

// Shared by every TGUIButton through SetTypeFont and GetTypeFont; null until set.
TBitmapFont* TGUIButton::_typeDefaultFont = nullptr;
// Used by SetCaption when no colour is passed; SetTypeCaptionColor stores a copy of it.
TColor* TGUIButton::_typeDefaultCaptionColor = nullptr;

// CreateBase runs first so that rect exists before SetValue creates the caption and
// RepositionCaption reads rect's size.
TGUIButton* TGUIButton::Create(TVec2D* position, TVec2D* dimension, const String& text, const String& limitState) {
    CreateBase(position, dimension, limitState);
    SetValue(text);
    GUIManager->Add(this, 0);
    return this;
}

int32_t TGUIButton::RepositionCaption() {
    if (!caption) return 0;
    if (!captionArea) {
        caption->SetPosition(0, 0);
        caption->Resize(rect->GetW(), rect->GetH());
        return 0;
    }
    // A coordinate of -1 means 0, and a width or height of 0 or less fills the rest of the button.
    // Example: a 100x30 button with captionArea (10,-1) and size 0 puts the caption at (10,0) with
    // size 90x30.
    float x = captionArea->GetX() == -1 ? 0 : captionArea->GetX();
    float y = captionArea->GetY() == -1 ? 0 : captionArea->GetY();
    float w = captionArea->GetW() > 0 ? captionArea->GetW() : rect->GetW() - x;
    float h = captionArea->GetH() > 0 ? captionArea->GetH() : rect->GetH() - y;
    caption->SetPosition(x, y);
    caption->Resize(w, h);
    return 0;
}

void TGUIButton::SetAutoSizeMode(int32_t widthMode, int32_t heightMode) {
    autoSizeModeWidth = widthMode;
    autoSizeModeHeight = heightMode;
    // -1 on both sides makes Resize derive each side again from the new modes.
    Resize(-1, -1);
}

TSprite* TGUIButton::GetSprite() {
    // The cache is checked by name, so changing spriteName alone forces a new lookup.
    if (_sprite && _sprite->name == spriteName) return _sprite;
    _sprite = GuiGetSprite(spriteName);
    // A placeholder sprite does not flag an appearance change; only a real one does.
    if (_sprite && !GuiIsDefaultSprite(_sprite)) SetAppearanceChanged(1);
    return _sprite;
}

int32_t TGUIButton::SetCaption(const String& text, TColor* color) {
    if (!caption) {
        // The new label is centred, prefers its parent's font and is removed from the manager, so
        // it is never handled as a separate widget.
        caption = (new TGUILabel())->Create(nullptr, text, color, String());
        caption->SetContentPosition(0.5f, 0.5f);
        caption->setOption(GUIFLAG_PARENT_FONT_FIRST, 1);
        GUIManager->Remove(caption);
        RepositionCaption();
        caption->setParent(this);
    } else if (caption->GetValue() != text) {
        caption->SetValue(text);
    }
    // The colour is applied on every call, not only on creation.
    if (color) caption->SetValueColor(color);
    else if (_typeDefaultCaptionColor) caption->SetValueColor(_typeDefaultCaptionColor);
    return 0;
}

int32_t TGUIButton::SetCaptionOffset(float x, float y) {
    // Only x and y are set here; the offset takes effect at the next RepositionCaption, for
    // example through Resize.
    if (!captionArea) captionArea = new TRectangle();
    captionArea->SetXY(x, y);
    return 0;
}

void TGUIButton::SetTypeCaptionColor(TColor* color) { _typeDefaultCaptionColor = color ? color->Copy() : nullptr; }

String TGUIButton::GetSpriteName() { return spriteName; }

void TGUIButton::SetCaptionAlign(const String& horizontal, const String&) {
    if (!caption) return;
    String h = horizontal.ToUpper();
    // Any text other than CENTER or RIGHT gives left (0); the caption's vertical content position
    // is kept.
    float x = h == "CENTER" ? 0.5f : (h == "RIGHT" ? 1.0f : 0.0f);
    caption->SetContentPosition(x, caption->contentPosition->y);
}

int32_t TGUIButton::DrawButtonContent(TVec2D*) {
    if (!caption || !caption->IsVisible()) return 0;
    if (GetState() == ".active") {
        // The one-pixel shift gives the pressed look; moving back keeps the caption's stored
        // position unchanged.
        caption->Move(1, 1);
        caption->Draw();
        caption->Move(-1, -1);
    } else {
        caption->Draw();
    }
    return 0;
}

void TGUIButton::SetTypeFont(TBitmapFont* font) { _typeDefaultFont = font; }
TBitmapFont* TGUIButton::GetTypeFont() { return _typeDefaultFont; }

int32_t TGUIButton::onClick(TEventBase* event) {
    TGUIobject::onClick(event);
    // The event's data is passed on unchanged, and the button is the sender.
    if (event && !event->isVeto()) TEventSimple::Create("guibutton.OnClick", event->GetData(), this)->Trigger();
    return 0;
}

String TGUIButton::GetValue() { return caption ? caption->GetValue() : value; }
void TGUIButton::SetValue(const String& text) { SetCaption(text, nullptr); }

void TGUIButton::SetAppearanceChanged(int32_t b) {
    TGUIobject::SetAppearanceChanged(b);
    // The flag is passed to the caption only when it is not already set.
    if (b && caption && !caption->IsAppearanceChanged()) caption->SetAppearanceChanged(1);
}

int32_t TGUIButton::onStatusAppearanceChange() {
    Resize(-1, -1);
    return 0;
}

void TGUIButton::Resize(float w, float h) {
    // With AUTO_SIZE_MODE_TEXT the width is the text width plus an 8-pixel margin. With no mode
    // the width stays 0 or less and is not stored.
    if (w <= 0) {
        if (autoSizeModeWidth == AUTO_SIZE_MODE_TEXT) {
            w = GuiTextWidth(GetFont(), GetValue()) + 8;
        } else if (autoSizeModeWidth == AUTO_SIZE_MODE_SPRITE) {
            if (TSprite* s = GetSprite()) w = float(s->GetWidth(0));
        }
    }
    if (h <= 0) {
        h = rect->GetH();
        // The height is derived when the current height is -1 or any height mode is set. It is the
        // font's character height in text mode, and then at least the sprite height. Example: a
        // character height of 14 and a sprite height of 24 give 24.
        if (h == -1 || autoSizeModeHeight != AUTO_SIZE_MODE_NONE) {
            if (autoSizeModeHeight == AUTO_SIZE_MODE_TEXT) h = float(GuiMaxCharHeight(GetFont()));
            if (TSprite* s = GetSprite()) h = std::max(h, float(s->GetHeight(0)));
        }
    }
    // Only positive results are stored, so a side that could not be derived keeps its old value.
    if (w > 0) rect->dimension->x = w;
    if (h > 0) rect->dimension->y = h;
    RepositionCaption();
}

void TGUIButton::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    // White keeps the sprite untinted; the colour and alpha are restored at the end.
    ds.SetColor(255, 255, 255);
    ds.SetAlpha(oldAlpha * GetScreenAlpha());

    TSprite* normal = GetSprite();
    TSprite* sprite = nullptr;
    String st = GetState();
    // Disabled takes precedence over the state suffix, such as ".hover".
    if (!IsEnabled()) sprite = GuiFindSprite(GetSpriteName() + ".disabled");
    else if (!st.IsEmpty()) sprite = GuiFindSprite(GetSpriteName() + st);
    if (!sprite) sprite = normal;

    float x = GetScreenX(), y = GetScreenY();
    // The pressed shift applies only when no dedicated active sprite was drawn: either the lookup
    // fell back to the normal sprite or it yielded the registry's default sprite.
    if (st == ".active" && (sprite == normal || GuiIsDefaultSprite(sprite))) {
        x += 1;
        y += 1;
    }
    if (sprite) sprite->DrawArea(x, y, GetScreenWidth(), GetScreenHeight(), -1, 0, nullptr, 0);
    DrawButtonContent(GetScreenPos());
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

int32_t TGUIButton::Update() {
    TGUIobject::Update();
    // The caption is not managed, so the button must update it here.
    if (caption) caption->Update();
    return 0;
}

void TGUIButton::Describe(TTypeBuilder<TGUIButton>& t) {
    t.Field("manualState", &TGUIButton::manualState)
        .Field("spriteName", &TGUIButton::spriteName)
        .Field("_sprite", &TGUIButton::_sprite)
        .Field("caption", &TGUIButton::caption)
        .Field("captionArea", &TGUIButton::captionArea)
        .Field("autoSizeModeWidth", &TGUIButton::autoSizeModeWidth)
        .Field("autoSizeModeHeight", &TGUIButton::autoSizeModeHeight);
}

void ButtonStartup() { RegisterType<TGUIButton, TGUIobject>("TGUIButton"); }
