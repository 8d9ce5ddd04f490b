// The label: a text (its value) drawn as a wrapped block inside its rectangle, in a colour and with
// a text effect, optionally with a sprite placed by one of ten modes. Buttons and check boxes use
// labels as captions. Depends on guiobject.h and the widgets' text and sprite access (guitext.h).
#pragma once
#include "framework/base/color.h"
#include "framework/gui/guiobject.h"

class TSprite;

class TGUILabel : public TGUIobject {
public:
    static constexpr int32_t MODE_TEXT_ONLY = 0;
    static constexpr int32_t MODE_SPRITE_ONLY = 1;
    static constexpr int32_t MODE_SPRITE_LEFT_OF_TEXT = 2;
    static constexpr int32_t MODE_SPRITE_RIGHT_OF_TEXT = 3;
    static constexpr int32_t MODE_SPRITE_LEFT_OF_TEXT2 = 4;
    static constexpr int32_t MODE_SPRITE_RIGHT_OF_TEXT2 = 5;
    static constexpr int32_t MODE_SPRITE_LEFT_OF_TEXT3 = 6;
    static constexpr int32_t MODE_SPRITE_RIGHT_OF_TEXT3 = 7;
    static constexpr int32_t MODE_SPRITE_ABOVE_TEXT = 8;
    static constexpr int32_t MODE_SPRITE_BELOW_TEXT = 9;

    TVec2D* contentDisplacement = new TVec2D();
    TColor* color = new TColor(0, 0, 0, 1.0f);
    int32_t valueEffectType = 1;
    float valueEffectSpecial = 1.0f;
    TVec2D* _valueDimensionCache = nullptr;
    String spriteName;
    TSprite* _sprite = nullptr;
    int32_t valueSpriteMode = MODE_TEXT_ONLY;

    static TBitmapFont* _typeDefaultFont;

    // Text aligned left and vertically centred; managed. Returns the label.
    virtual TGUILabel* Create(TVec2D* position, const String& value, TColor* color = nullptr,
                              const String& limitState = String());
    virtual int32_t SetContentDisplacement(TVec2D* v);
    // Keeps a copy of the colour.
    virtual int32_t SetValueColor(TColor* c);
    virtual int32_t SetValueEffect(int32_t type, float special);
    virtual void SetSpriteName(const String& name);
    virtual String GetSpriteName();
    virtual void SetSprite(TSprite* sprite);
    // The cached sprite of spriteName; the registry's placeholder for a missing one.
    virtual TSprite* GetSprite();
    virtual void SetValueSpriteMode(int32_t mode);
    // The size of the value (one line, or wrapped into the label's size), cached.
    virtual TVec2D* GetValueDimension();

    void SetTypeFont(TBitmapFont* font) override;
    TBitmapFont* GetTypeFont() override;
    void SetFont(TBitmapFont* font) override;
    void SetValue(const String& text) override;
    void Resize(float w = 0, float h = 0) override;
    int32_t onStatusAppearanceChange() override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUILabel>& t);
};

void LabelStartup();
