/*
 * Implements the check box on top of TGUIButton. A square box sprite is drawn at
 * checkboxDimension, and a check mark is centred in it. The caption sits to the box's right and
 * shows valueChecked or valueUnchecked according to checked. checkboxDimension comes from the box
 * sprite's nine-patch borders, raised to the static minimum, and is cached until an appearance
 * change clears it. The reported screen size covers both the box and the caption text.
 */
#include "framework/gui/checkbox.h"

#include <algorithm>

#include "framework/gui/guitext.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"

// Null until CheckBoxStartup sets it to 20x20; while null, GetCheckboxDimension uses the sprite
// borders alone.
TVec2D* TGUICheckBox::_checkboxMinDimension = nullptr;
TBitmapFont* TGUICheckBox::_typeDefaultFont = nullptr;

TGUICheckBox* TGUICheckBox::Create(TVec2D* position, TVec2D* dimension, const String& text,
                                   const String& limitState) {
    // The sprite and caption values are set before the base Create. The base Create reaches the
    // overridden SetCaption and RepositionCaption, which read them to size the box.
    spriteName = "gfx_gui_button.round";
    SetCaptionValues(text, text);
    TGUIButton::Create(position, dimension, text, limitState);
    return this;
}

int32_t TGUICheckBox::SetCaptionValues(const String& checkedText, const String& uncheckedText) {
    valueChecked = checkedText;
    valueUnchecked = uncheckedText;
    // The caption switches to the text of the current state right away.
    if (caption) caption->SetValue(GetValue());
    return 0;
}

int32_t TGUICheckBox::SetChecked(int32_t value, int32_t inform) {
    // Any non-zero value counts as 1. Example: SetChecked(5) while checked is 1 returns 0 and
    // triggers no event.
    int32_t next = value ? 1 : 0;
    if (next == checked) return 0;
    checked = next;
    if (inform) {
        // The event data carries the new state under "checked".
        TEventSimple::Create("guiCheckBox.onSetChecked", (new TData())->AddNumber("checked", checked), this)->Trigger();
    }
    return 1;
}

int32_t TGUICheckBox::IsChecked() { return checked; }

int32_t TGUICheckBox::SetCheckboxDimension(TVec2D* v) {
    // The vector is copied, so the caller's later changes do not apply; null turns automatic
    // sizing back on.
    checkboxDimension = v ? v->Copy() : nullptr;
    checkboxDimensionAutocalculated = v ? 0 : 1;
    return 0;
}

TVec2D* TGUICheckBox::GetCheckboxDimension() {
    if (checkboxDimension) return checkboxDimension;
    float w = 0, h = 0;
    if (TSprite* s = GetSprite()) {
        TRectangle* border = s->GetNinePatchBorderDimension();
        // The size is the sum of opposite borders. Example: borders of 6 on each side give 12x12,
        // which the minimum raises to 20x20.
        w = border->GetLeft() + border->GetRight();
        h = border->GetTop() + border->GetBottom();
    }
    if (_checkboxMinDimension) {
        w = std::max(w, _checkboxMinDimension->x);
        h = std::max(h, _checkboxMinDimension->y);
    }
    checkboxDimension = new TVec2D(w, h);
    return checkboxDimension;
}

void TGUICheckBox::ShowCaption(int32_t show) {
    if (!caption) return;
    if (show) caption->Show();
    else caption->Hide();
}

TSprite* TGUICheckBox::GetCheckedSprite() {
    // The sprite is looked up again only when the name changed.
    if (checkedSprite && checkedSprite->name == checkedSpriteName) return checkedSprite;
    checkedSprite = GuiGetSprite(checkedSpriteName);
    return checkedSprite;
}

TSprite* TGUICheckBox::GetUncheckedSprite() {
    // An empty name means no mark is drawn when unchecked.
    if (uncheckedSpriteName.IsEmpty()) return nullptr;
    if (uncheckedSprite && uncheckedSprite->name == uncheckedSpriteName) return uncheckedSprite;
    uncheckedSprite = GuiGetSprite(uncheckedSpriteName);
    return uncheckedSprite;
}

// With copy 0 the caller's colour object itself is stored, so later changes to it show when drawn.
void TGUICheckBox::SetTintColor(TColor* color, int32_t copy) { tintColor = (copy && color) ? color->Copy() : color; }
void TGUICheckBox::SetCheckedTintColor(TColor* color, int32_t copy) {
    checkedTintColor = (copy && color) ? color->Copy() : color;
}
void TGUICheckBox::SetUncheckedTintColor(TColor* color, int32_t copy) {
    uncheckedTintColor = (copy && color) ? color->Copy() : color;
}

void TGUICheckBox::SetTypeFont(TBitmapFont* font) { _typeDefaultFont = font; }
TBitmapFont* TGUICheckBox::GetTypeFont() { return _typeDefaultFont; }

int32_t TGUICheckBox::onClick(TEventBase* event) {
    TData* d = event ? event->GetData() : nullptr;
    // Only mouse button 1 toggles. The base onClick is not called, so no "guibutton.OnClick" is
    // triggered.
    if (d && d->GetInt("button") == 1) SetChecked(1 - IsChecked(), 1);
    return 0;
}

String TGUICheckBox::GetValue() { return checked ? valueChecked : valueUnchecked; }

int32_t TGUICheckBox::SetCaption(const String& text, TColor* color) {
    // The base call comes first so that caption exists. The grey set below overrides any colour
    // passed, including the type's caption colour.
    TGUIButton::SetCaption(text, color);
    // Both texts are filled only when both are empty, so texts set by SetCaptionValues survive.
    if (valueChecked.IsEmpty() && valueUnchecked.IsEmpty()) {
        valueChecked = text;
        valueUnchecked = text;
    }
    caption->SetContentPosition(0, 0);
    caption->SetValueEffect(1, 0.2f);
    TColor grey(120, 120, 120);
    caption->SetValueColor(&grey);
    return 0;
}

float TGUICheckBox::GetScreenWidth() {
    float box = GetCheckboxDimension()->x;
    if (!caption) return box;
    // Example: a box 20 wide and a caption at x 25 with text 60 wide give 85.
    return std::max(box, caption->rect->GetX() + caption->GetValueDimension()->x);
}

float TGUICheckBox::GetScreenHeight() {
    float box = GetCheckboxDimension()->y;
    if (!caption) return box;
    return std::max(box, caption->rect->GetY() + caption->GetValueDimension()->y);
}

TRectangle* TGUICheckBox::GetScreenRect() {
    // With a parent, or before rect exists, the base rectangle is used.
    if (_parent || !rect) return TGUIButton::GetScreenRect();
    return new TRectangle(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
}

int32_t TGUICheckBox::onStatusAppearanceChange() {
    TGUIButton::onStatusAppearanceChange();
    // The cached size is cleared after the base Resize, so the next query derives it from the
    // current sprite.
    if (checkboxDimensionAutocalculated) checkboxDimension = nullptr;
    return 0;
}

int32_t TGUICheckBox::RepositionCaption() {
    if (!caption) return 0;
    TVec2D* box = GetCheckboxDimension();
    // The caption starts right of the box plus the displacement. One text line is centred in the
    // box height. Example: a box 20 high and a character height of 14 give y = 3.
    caption->SetPosition(box->x + captionDisplacement->x,
                         (box->y - float(GuiMaxCharHeight(GetFont()))) * 0.5f + captionDisplacement->y);
    caption->Resize(rect->GetW() - box->x - captionDisplacement->x, 0);
    return 0;
}

void TGUICheckBox::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();

    // The checked or unchecked tint wins when set, else the general tint, which may be null. The
    // screen alpha is applied only while tinting is enabled.
    if (tintEnabled) {
        TColor* tint = nullptr;
        if (checked && checkedTintColor) tint = checkedTintColor;
        else if (!checked && uncheckedTintColor) tint = uncheckedTintColor;
        else tint = tintColor;
        ds.SetAlpha(oldAlpha * GetScreenAlpha() * (tint ? tint->a : 1.0f));
        if (tint) ds.SetColor(tint->r, tint->g, tint->b);
    }
    TSprite* box = nullptr;
    // A state sprite such as ".hover" is tried first, then the normal box.
    if (!GetState().IsEmpty()) box = GuiFindSprite(GetSpriteName() + GetState());
    if (!box) box = GetSprite();
    TVec2D* dim = GetCheckboxDimension();
    float x = GetScreenX(), y = GetScreenY();
    if (box) box->DrawArea(x, y, dim->x, dim->y, -1, 0, nullptr, 0);
    if (TSprite* mark = checked ? GetCheckedSprite() : GetUncheckedSprite())
        mark->Draw(x + float(int32_t(dim->x / 2)), y + float(int32_t(dim->y / 2)), -1, ALIGN_CENTER_CENTER, 1, 0);
    // The colour is restored before the caption, so the box tint does not colour the text.
    ds.SetColor(r, g, b);

    if (caption && caption->IsVisible()) {
        // The text follows the state on every draw. A copy of the colour is darkened by 60 when
        // checked and by a further 30 when hovered, and is put back after drawing.
        caption->SetValue(GetValue());
        TColor* saved = caption->color->Copy();
        if (tintEnabled) {
            if (checked) caption->color->AdjustFactor(-60);
            if (IsHovered()) caption->color->AdjustFactor(-30);
        }
        caption->Draw();
        caption->color = saved;
    }
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUICheckBox::Describe(TTypeBuilder<TGUICheckBox>& t) {
    t.Field("checked", &TGUICheckBox::checked)
        .Field("uncheckedSprite", &TGUICheckBox::uncheckedSprite)
        .Field("uncheckedSpriteName", &TGUICheckBox::uncheckedSpriteName)
        .Field("checkedSprite", &TGUICheckBox::checkedSprite)
        .Field("checkedSpriteName", &TGUICheckBox::checkedSpriteName)
        .Field("checkboxDimension", &TGUICheckBox::checkboxDimension)
        .Field("checkboxDimensionAutocalculated", &TGUICheckBox::checkboxDimensionAutocalculated)
        .Field("valueChecked", &TGUICheckBox::valueChecked)
        .Field("valueUnchecked", &TGUICheckBox::valueUnchecked)
        .Field("captionDisplacement", &TGUICheckBox::captionDisplacement)
        .Field("uncheckedTintColor", &TGUICheckBox::uncheckedTintColor)
        .Field("checkedTintColor", &TGUICheckBox::checkedTintColor)
        .Field("tintColor", &TGUICheckBox::tintColor)
        .Field("tintEnabled", &TGUICheckBox::tintEnabled);
}

void CheckBoxStartup() {
    RegisterType<TGUICheckBox, TGUIButton>("TGUICheckBox");
    // Sets the minimum box size that GetCheckboxDimension applies.
    TGUICheckBox::_checkboxMinDimension = new TVec2D(20, 20);
}
