// The check box: a button drawn as a square nine-patch box with a check mark inside when checked
// and a caption to its right whose text may differ between the two states. A left click toggles
// it and announces "guiCheckBox.onSetChecked". Depends on button.h.
#pragma once
#include "framework/gui/button.h"

class TGUICheckBox : public TGUIButton {
public:
    int32_t checked = 0;
    TSprite* uncheckedSprite = nullptr;
    String uncheckedSpriteName;  // empty: no mark when unchecked
    TSprite* checkedSprite = nullptr;
    String checkedSpriteName = "gfx_gui_icon_check";
    TVec2D* checkboxDimension = nullptr;  // computed on demand when empty
    int32_t checkboxDimensionAutocalculated = 1;
    String valueChecked;
    String valueUnchecked;
    TVec2D* captionDisplacement = new TVec2D(5, 0);
    TColor* uncheckedTintColor = nullptr;
    TColor* checkedTintColor = nullptr;
    TColor* tintColor = nullptr;
    int32_t tintEnabled = 1;

    static TVec2D* _checkboxMinDimension;
    static TBitmapFont* _typeDefaultFont;

    // Box sprite "gfx_gui_button.round", both caption texts the value; managed.
    TGUICheckBox* Create(TVec2D* position, TVec2D* dimension, const String& value,
                         const String& limitState = String()) override;
    virtual int32_t SetCaptionValues(const String& checkedText, const String& uncheckedText);
    // 0 when unchanged; else stores it and, with inform, triggers "guiCheckBox.onSetChecked". 1.
    virtual int32_t SetChecked(int32_t value, int32_t inform = 1);
    virtual int32_t IsChecked();
    // A copy of the size (null: computed again from the box sprite).
    virtual int32_t SetCheckboxDimension(TVec2D* v);
    virtual TVec2D* GetCheckboxDimension();
    virtual void ShowCaption(int32_t show);
    virtual TSprite* GetCheckedSprite();
    virtual TSprite* GetUncheckedSprite();
    virtual void SetTintColor(TColor* color, int32_t copy = 1);
    virtual void SetCheckedTintColor(TColor* color, int32_t copy = 1);
    virtual void SetUncheckedTintColor(TColor* color, int32_t copy = 1);

    void SetTypeFont(TBitmapFont* font) override;
    TBitmapFont* GetTypeFont() override;
    // A left click toggles; no "guibutton.OnClick".
    int32_t onClick(TEventBase* event) override;
    String GetValue() override;
    int32_t SetCaption(const String& text, TColor* color = nullptr) override;
    float GetScreenWidth() override;
    float GetScreenHeight() override;
    // Without a parent, the box and its caption text at the rectangle's position, so that the
    // caption is hit where it is drawn; otherwise as for every widget.
    TRectangle* GetScreenRect() override;
    int32_t onStatusAppearanceChange() override;
    int32_t RepositionCaption() override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUICheckBox>& t);
};

void CheckBoxStartup();
