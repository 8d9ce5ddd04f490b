/*
 * Draws and lays out three kinds of widget. The background box stretches a sprite over its
 * rectangle, tinted and faded by the draw state, and restores that state afterwards. The text box
 * draws its value as an embossed text block. The panel owns an optional background child and an
 * optional text box child, both created, replaced or removed through SetBackground and SetValue.
 * Each Resize fits the background to the panel's full size and the text box to its content area.
 * Update first reacts to appearance changes of the panel or either child by resizing, then updates
 * the children.
 */
#include "framework/gui/panel.h"

#include <algorithm>

#include "framework/gui/guitext.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"

// --------------------------------------------------------------------------------------------
// Background box

TGUIBackgroundBox* TGUIBackgroundBox::Create(TVec2D* position, TVec2D* dimension, const String& limitState) {
    CreateBase(position, dimension, limitState);
    zIndex = 0;
    // Cleared so the box does not take clicks itself.
    setOption(GUIFLAG_CLICKABLE, 0);
    GUIManager->Add(this, 0);
    return this;
}

TSprite* TGUIBackgroundBox::GetSprite() {
    // The cache counts only while the cached sprite's name still equals spriteBaseName, so
    // assigning a new base name makes the next call fetch again.
    if (sprite && sprite->name == spriteBaseName) return sprite;
    sprite = GuiGetSprite(spriteBaseName);
    // A sprite other than the registry's default marks the box as changed; a panel holding it sees
    // this in IsAppearanceChanged and resizes with the new padding.
    if (sprite && !GuiIsDefaultSprite(sprite)) SetAppearanceChanged(1);
    return sprite;
}

TRectangle* TGUIBackgroundBox::GetPadding() {
    if (_padding) return _padding;
    // The nine-patch content border of the sprite serves as the padding, so content stays inside
    // the frame.
    if (TSprite* s = GetSprite()) return s->GetNinePatchContentBorder();
    return TGUIobject::GetPadding();
}

void TGUIBackgroundBox::DrawBackground() {
    TDrawState& ds = GetDrawState();
    // Colour and alpha are saved here and restored at the end, so the tint and fade do not leak
    // into later drawing.
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    // Alphas multiply: state 1.0, screen alpha 0.8 and spriteAlpha 0.5 give 0.4.
    ds.SetAlpha(oldAlpha * GetScreenAlpha() * spriteAlpha);
    if (spriteTintColor) ds.SetColor(spriteTintColor->r, spriteTintColor->g, spriteTintColor->b);
    if (TSprite* s = GetSprite()) s->DrawArea(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight(), -1, 0, nullptr, 0);
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUIBackgroundBox::DrawContent() {}

void TGUIBackgroundBox::Describe(TTypeBuilder<TGUIBackgroundBox>& t) {
    t.Field("sprite", &TGUIBackgroundBox::sprite)
        .Field("spriteAlpha", &TGUIBackgroundBox::spriteAlpha)
        .Field("spriteBaseName", &TGUIBackgroundBox::spriteBaseName)
        .Field("spriteTintColor", &TGUIBackgroundBox::spriteTintColor);
}

// --------------------------------------------------------------------------------------------
// Text box

TGUITextBox* TGUITextBox::Create(TVec2D* position, TVec2D* dimension, const String& text, const String& limitState) {
    CreateBase(position, dimension, limitState);
    SetValue(text);
    GUIManager->Add(this, 0);
    return this;
}

void TGUITextBox::SetAutoAdjustHeight(int32_t enable) { _autoAdjustHeight = enable; }

int32_t TGUITextBox::GetHeightWithMax(int32_t max) {
    if (!_autoAdjustHeight) return GetHeight();
    // Example: a text block 60 high with max 40 gives 40; a block 25 high gives 25.
    int32_t block = int32_t(GuiBlockDimension(GetFont(), GetValue(), float(GetWidth()), float(max))->y);
    return std::min(max, block);
}

void TGUITextBox::SetValueColor(TColor* color) { valueColor = color; }

// Moves the whole box rather than the text inside it; always returns 0.
int32_t TGUITextBox::SetValuePosition(float x, float y) {
    SetPosition(x, y);
    return 0;
}

void TGUITextBox::SetValueAlignment(TVec2D* alignment) { valueAlignment = alignment; }
void TGUITextBox::SetValue(const String& text) { TGUIobject::SetValue(text); }

void TGUITextBox::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    ds.SetAlpha(oldAlpha * GetScreenAlpha());
    // The screen position is truncated to whole pixels before drawing.
    GuiDrawBlock(GetFont(), GetValue(), float(int32_t(GetScreenX())), float(int32_t(GetScreenY())), GetScreenWidth(),
                 GetScreenHeight(), valueAlignment, valueColor, TBitmapFont::STYLE_EMBOSS, 0.25f);
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUITextBox::Describe(TTypeBuilder<TGUITextBox>& t) {
    t.Field("valueAlignment", &TGUITextBox::valueAlignment)
        .Field("valueColor", &TGUITextBox::valueColor)
        .Field("_autoAdjustHeight", &TGUITextBox::_autoAdjustHeight);
}

// --------------------------------------------------------------------------------------------
// Panel

TGUIPanel* TGUIPanel::Create(TVec2D* position, TVec2D* dimension, const String& limitState) {
    CreateBase(position, dimension, limitState);
    GUIManager->Add(this, 0);
    return this;
}

void TGUIPanel::SetBackground(TGUIBackgroundBox* box) {
    TGUIBackgroundBox* old = guiBackground;
    // The old background is always detached as a child; it is removed entirely only when null
    // clears it, not when a new box replaces it.
    if (old) RemoveChild(old);
    if (box) {
        guiBackground = box;
        // Relative to the panel's rectangle, with z -1 so it sorts below the panel's other
        // children.
        box->setOption(GUIFLAG_PARENT_RECT_RELATIVE, 1);
        box->zIndex = -1;
        AddChild(box);
    } else {
        if (old) old->Remove();
        guiBackground = nullptr;
    }
}

void TGUIPanel::disableBackground() {
    if (guiBackground) guiBackground->disable();
}

void TGUIPanel::enableBackground() {
    if (guiBackground) guiBackground->enable();
}

int32_t TGUIPanel::Remove() {
    // The two children are removed after the panel itself.
    TGUIobject::Remove();
    if (guiBackground) guiBackground->Remove();
    if (guiTextBox) guiTextBox->Remove();
    return 1;
}

void TGUIPanel::SetPadding(float top, float left, float bottom, float right) {
    // Marks the padding as the panel's own, so GetPadding stops deferring to the background.
    _ownPadding = 1;
    TGUIobject::SetPadding(top, left, bottom, right);
}

TRectangle* TGUIPanel::GetPadding() {
    if (_ownPadding) return _padding;
    if (guiBackground) return guiBackground->GetPadding();
    return TGUIobject::GetPadding();
}

void TGUIPanel::Resize(float w, float h) {
    // A side of 0 or less keeps its current value; the background always gets the resulting full
    // size.
    if (w > 0) rect->dimension->x = w;
    if (h > 0) rect->dimension->y = h;
    if (guiBackground) guiBackground->Resize(w > 0 ? w : rect->GetW(), h > 0 ? h : rect->GetH());
    if (guiTextBox) {
        // The text box sits at the content origin and fills the content area.
        guiTextBox->SetPosition(0, 0);
        guiTextBox->Resize(GetContentScreenWidth(), GetContentScreenHeight());
    }
}

int32_t TGUIPanel::IsAppearanceChanged() {
    // A change in either child counts as the panel's own, so Update resizes the panel.
    if (guiBackground && guiBackground->IsAppearanceChanged()) return 1;
    if (guiTextBox && guiTextBox->IsAppearanceChanged()) return 1;
    return TGUIobject::IsAppearanceChanged();
}

int32_t TGUIPanel::onStatusAppearanceChange() {
    Resize(0, 0);
    return 0;
}

String TGUIPanel::GetValue() { return guiTextBox ? guiTextBox->GetValue() : String(); }

void TGUIPanel::SetValue(const String& text) {
    if (text.IsEmpty()) {
        if (guiTextBox) {
            // Detached before removal so the panel no longer lists it as a child.
            RemoveChild(guiTextBox);
            guiTextBox->Remove();
            guiTextBox = nullptr;
        }
    } else {
        if (!guiTextBox) {
            // The 50 x 50 start size is replaced when Resize runs at the end of this method.
            TVec2D pos(0, 0), dim(50, 50);
            guiTextBox = (new TGUITextBox())->Create(&pos, &dim, text);
            AddChild(guiTextBox);
            // The centre alignment is only a default; an alignment set before is kept.
            if (!guiTextBoxAlignment) guiTextBoxAlignment = ALIGN_CENTER_CENTER;
        } else {
            guiTextBox->SetValue(text);
        }
        // Colour, alignment and automatic height are applied again on every call, so changes to
        // these fields take effect with the next value.
        guiTextBox->SetValueColor(_defaultValueColor ? _defaultValueColor : TColor::clWhite);
        guiTextBox->SetValueAlignment(guiTextBoxAlignment);
        guiTextBox->SetAutoAdjustHeight(1);
    }
    Resize(0, 0);
}

void TGUIPanel::DrawContent() {}

int32_t TGUIPanel::Update() {
    // The resize runs before the flag is cleared and before the children update, so they update
    // with their new sizes.
    if (IsAppearanceChanged()) {
        onStatusAppearanceChange();
        SetAppearanceChanged(0);
    }
    UpdateChildren();
    return 0;
}

void TGUIPanel::Describe(TTypeBuilder<TGUIPanel>& t) {
    t.Field("guiBackground", &TGUIPanel::guiBackground)
        .Field("guiTextBox", &TGUIPanel::guiTextBox)
        .Field("guiTextBoxAlignment", &TGUIPanel::guiTextBoxAlignment)
        .Field("_defaultValueColor", &TGUIPanel::_defaultValueColor)
        .Field("_ownPadding", &TGUIPanel::_ownPadding);
}

void PanelStartup() {
    // Each type is registered with its parent type.
    RegisterType<TGUIBackgroundBox, TGUIobject>("TGUIBackgroundBox");
    RegisterType<TGUITextBox, TGUIobject>("TGUITextBox");
    RegisterType<TGUIPanel, TGUIobject>("TGUIPanel");
}
