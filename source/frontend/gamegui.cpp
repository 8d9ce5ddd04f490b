#include "source/frontend/gamegui.h"

#include "framework/gui/guitext.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "framework/base/time.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"

TBitmapFont* GameGuiPixelFont(const String& name) { return GetBitmapFontManager()->Get(name, 4, 0); }
TBitmapFont* GameGuiSmallFont() { return GetBitmapFontManager()->Get("small", -1, -1); }

// ---------------------------------------------------------------------------------------------
// TGameGUIButton

TGameGUIButton* TGameGUIButton::Create(TVec2D* position, TVec2D* dimension, const String& text,
                                       const String& limitState) {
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
    if (width == -1) width = iconSprite ? iconSprite->GetWidth(0) : 0;
    SetCaptionOffset(float(width + 2), -1);
    RepositionCaption();
}

int32_t TGameGUIButton::onClick(TEventBase* event) {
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
        float y = screenPosition->y + rect->GetH() * 0.5f - 1;
        if (active) {
            x += 1;
            y += 1;
        }
        iconSprite->Draw(x, y, 0, ALIGN_CENTER_CENTER, 1.0f, 0);
    }
    if (caption) {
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
// Colours and squares

TColor* GameGuiRaceColor(int32_t race) {
    if (!game || !game->racesColors || race < 0 || race >= game->racesColors->Length()) return nullptr;
    return (*game->racesColors)[race];
}

namespace {
TColor* BaseColor(int32_t index) {
    if (!GameColorCollection || !GameColorCollection->basePalette) return nullptr;
    if (index < 0 || index >= GameColorCollection->basePalette->Length()) return nullptr;
    return (*GameColorCollection->basePalette)[index];
}

void FillRect(TColor* color, float x, float y, float w, float h) {
    if (color) GetDrawState().SetColor(color->r, color->g, color->b);
    DrawRect(x, y, w, h);
}

// The race number kept as text in an entry's extra object; 0 without one.
int32_t RaceOf(TGUIobject* entry) {
    auto* item = Cast<TGUIListItem>(entry);
    if (!item || !item->extra) return 0;
    return String::FromObject(item->extra).ToInt();
}

// The race colour square over its dark shadow one pixel lower.
void DrawRaceSquare(int32_t race, float x, float y) {
    FillRect(BaseColor(0), x, y + 1, 4, 4);
    FillRect(GameGuiRaceColor(race), x, y, 4, 4);
    GetDrawState().SetColor(255, 255, 255);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TGameGUIDropDown

TGameGUIDropDown::TGameGUIDropDown() {
    defaultSpriteName = "gui.input";
    defaultOverlaySpriteName = "gui.icon.arrowDown";
    minDimension = new TVec2D(18, 12);
    valueDisplacement = new TVec2D(2, 4);
}

TGameGUIDropDown* TGameGUIDropDown::Create(TVec2D* position, TVec2D* dimension, const String& text, int32_t length,
                                           const String& limitState) {
    SetFont(GameGuiSmallFont());
    color = new TColor(255, 255, 255);
    editColor = new TColor(0, 0, 0);
    textEffectAmount = 0;
    textEffectType = 0;
    listHeight = 30;
    listOffsetY = -3;
    spriteName = "gui.input";
    TGUIDropDown::Create(position, dimension, text, length, limitState);
    return this;
}

void TGameGUIDropDown_Race::DrawContent() {
    int32_t race = RaceOf(selectedEntry);
    valueDisplacement = new TVec2D(race != 0 ? 8 : 2, 4);
    TGameGUIDropDown::DrawContent();
    if (race != 0) DrawRaceSquare(race, GetScreenX() + 4, GetScreenY() + 5);
}

// ---------------------------------------------------------------------------------------------
// TGameGUIDropDownItem

TGameGUIDropDownItem* TGameGUIDropDownItem::Create(TVec2D* position, TVec2D* dimension, const String& text) {
    SetFont(GameGuiSmallFont());
    valueColor = new TColor(0, 0, 0);
    TGUIDropDownItem::Create(position, dimension, text);
    TGUIobject::Resize(80, 10);
    return this;
}

TGameGUIDropDownItem* TGameGUIDropDownItem::SetExtra(Object* object) {
    TGUIDropDownItem::SetExtra(object);
    return this;
}

float TGameGUIDropDownItem::GetScreenWidth() { return 60; }
float TGameGUIDropDownItem::GetScreenHeight() { return 10; }

void TGameGUIDropDownItem::DrawBackground() {
    if (!IsHovered() && !IsSelected()) return;
    TGUIobject* clip = GetParent("TGUIListBase");
    int32_t pushed = clip ? clip->RestrictContentViewport() : 0;
    FillRect(BaseColor(IsHovered() ? 1 : 11), GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
    GetDrawState().SetColor(255, 255, 255);
    if (pushed) clip->ResetViewport();
}

void TGameGUIDropDownItem_Race::DrawValue() {
    int32_t race = RaceOf(this);
    float x = GetScreenX() + 2;
    if (race != 0) {
        DrawRaceSquare(race, GetScreenX() + 2, GetScreenY() + 3);
        x = GetScreenX() + 8;
    }
    GuiDrawBlock(GameGuiSmallFont(), GetValue(), x, GetScreenY(), GetScreenWidth() - 4, GetScreenHeight(),
                 ALIGN_LEFT_CENTER, valueColor, 0, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// TGameGUIInput

TGameGUIInput::TGameGUIInput() { minDimension = new TVec2D(18, 12); }

TGameGUIInput* TGameGUIInput::Create(TVec2D* position, TVec2D* dimension, const String& text, int32_t length,
                                     const String& limitState) {
    TGUIinput::Create(position, dimension, text, length, limitState);
    SetFont(GameGuiSmallFont());
    color = new TColor(0, 0, 0);
    editColor = new TColor(0, 0, 0);
    textEffectAmount = 0;
    textEffectType = 0;
    spriteName = "gui.input";
    return this;
}

void TGameGUIInput::DrawCaret(float x, float y) {
    TDrawState& ds = GetDrawState();
    float oldAlpha = ds.GetAlpha();
    float factor = GuiCaretBlinkFactor(Time::GetTimeGone());
    ds.SetAlpha(oldAlpha * factor);
    TBitmapFont* font = GetFont();
    if (factor > 0) DrawRect(x, y + 1, 1, float((font ? font->GetMaxCharHeight(1) : 0) + 1));
    ds.SetAlpha(oldAlpha);
}

// ---------------------------------------------------------------------------------------------
// TGameGUISlider

TGameGUISlider* TGameGUISlider::Create(TVec2D* position, TVec2D* dimension, const String& text,
                                       const String& limitState) {
    TGUISlider::Create(position, dimension, text, limitState);
    handleSpriteName = "gui.slider.handle";
    gaugeSpriteName = "gui.slider.gauge";
    gaugeFilledSpriteName = "gui.slider.gauge.filled";
    _gaugeOffset = new TVec2D(0, 1);
    return this;
}

// ---------------------------------------------------------------------------------------------

void GameGuiStartup() {
    RegisterType<TGameGUIButton, TGUIButton>("TGameGUIButton");
    RegisterType<TGameGUICheckbox, TGUICheckBox>("TGameGUICheckbox");
    RegisterType<TGameGUIDropDown, TGUIDropDown>("TGameGUIDropDown");
    RegisterType<TGameGUIDropDown_Race, TGameGUIDropDown>("TGameGUIDropDown_Race");
    RegisterType<TGameGUIDropDownItem, TGUIDropDownItem>("TGameGUIDropDownItem");
    RegisterType<TGameGUIDropDownItem_Race, TGameGUIDropDownItem>("TGameGUIDropDownItem_Race");
    RegisterType<TGameGUIInput, TGUIinput>("TGameGUIInput");
    RegisterType<TGameGUISlider, TGUISlider>("TGameGUISlider");
}
