// Simple containers and decorations: the background box (a nine-patch sprite over its area), the
// text box (a multi-line text block) and the panel, which holds other widgets and may carry a
// background box as its frame and a text box as its text. Depends on guiobject.h and guitext.h.
#pragma once
#include "framework/base/color.h"
#include "framework/gui/guiobject.h"

class TSprite;

class TGUIBackgroundBox : public TGUIobject {
public:
    TSprite* sprite = nullptr;
    float spriteAlpha = 1.0f;
    String spriteBaseName = "gfx_gui_panel";
    TColor* spriteTintColor = nullptr;

    // z 0, never takes clicks; managed. Returns the box.
    virtual TGUIBackgroundBox* Create(TVec2D* position, TVec2D* dimension, const String& limitState = String());
    // The cached sprite of spriteBaseName; the registry's placeholder for a missing one.
    virtual TSprite* GetSprite();
    // The own padding when set, else the sprite's nine-patch content border.
    TRectangle* GetPadding() override;
    void DrawBackground() override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUIBackgroundBox>& t);
};

class TGUITextBox : public TGUIobject {
public:
    TVec2D* valueAlignment = new TVec2D();
    TColor* valueColor = new TColor(0, 0, 0);  // the object passed in, not a copy
    int32_t _autoAdjustHeight = 0;

    // Managed; returns the box.
    virtual TGUITextBox* Create(TVec2D* position, TVec2D* dimension, const String& value,
                                const String& limitState = String());
    virtual void SetAutoAdjustHeight(int32_t enable);
    // The box height, or with automatic height the text's block height up to max.
    virtual int32_t GetHeightWithMax(int32_t max);
    virtual void SetValueColor(TColor* color);
    virtual int32_t SetValuePosition(float x, float y);
    virtual void SetValueAlignment(TVec2D* alignment);
    void SetValue(const String& text) override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUITextBox>& t);
};

class TGUIPanel : public TGUIobject {
public:
    TGUIBackgroundBox* guiBackground = nullptr;
    TGUITextBox* guiTextBox = nullptr;
    TVec2D* guiTextBoxAlignment = nullptr;
    TColor* _defaultValueColor = nullptr;  // white while empty
    // Whether SetPadding gave the panel a padding of its own: the zero padding the base makes when
    // the panel is first measured is none, so a background that comes later still frames the text.
    int32_t _ownPadding = 0;

    // Managed; returns the panel.
    virtual TGUIPanel* Create(TVec2D* position, TVec2D* dimension, const String& limitState = String());
    // A box becomes the background child (drawn first, over the panel's rectangle); null removes it.
    virtual void SetBackground(TGUIBackgroundBox* box);
    virtual void disableBackground();
    virtual void enableBackground();

    int32_t Remove() override;
    void SetPadding(float top, float left, float bottom, float right) override;
    // The own padding when one was set, else the background's, else the base padding.
    TRectangle* GetPadding() override;
    // Stores the size, fits the background to it and the text box into the content area.
    void Resize(float w = 0, float h = 0) override;
    int32_t IsAppearanceChanged() override;
    int32_t onStatusAppearanceChange() override;
    String GetValue() override;
    // Empty: the text box is removed; else created or updated (centred, automatic height).
    void SetValue(const String& text) override;
    void DrawContent() override;
    // Refreshes the appearance and updates the children; the panel takes no mouse input itself.
    int32_t Update() override;

    static void Describe(TTypeBuilder<TGUIPanel>& t);
};

void PanelStartup();
