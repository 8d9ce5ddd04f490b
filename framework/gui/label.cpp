/*
 * Draws a label's text value with an optional sprite, placed by valueSpriteMode. GetSprite
 * resolves the sprite lazily from spriteName through the registry. GetValueDimension computes the
 * content size once and caches it in _valueDimensionCache; each setter that can change that size
 * (font, value, size, sprite mode, appearance change) clears the cache. DrawContent draws inside
 * the contentDisplacement insets, putting text and sprite together according to the mode, and
 * restores the draw colour and alpha afterwards.
 */
#include "framework/gui/label.h"

#include "framework/gui/guitext.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"

// Shared by all labels; here only stored and returned.
TBitmapFont* TGUILabel::_typeDefaultFont = nullptr;

TGUILabel* TGUILabel::Create(TVec2D* position, const String& text, TColor* c, const String& limitState) {
    CreateBase(position, nullptr, limitState);
    // x 0 and y 0.5, later passed to the text block as its alignment.
    SetContentPosition(0, 0.5f);
    SetValue(text);
    if (c) SetValueColor(c);
    GUIManager->Add(this, 0);
    return this;
}

int32_t TGUILabel::SetContentDisplacement(TVec2D* v) {
    // A null argument leaves the current displacement in place.
    if (v) contentDisplacement = v->Copy();
    return 0;
}

int32_t TGUILabel::SetValueColor(TColor* c) {
    if (c) color = c->Copy();
    return 0;
}

int32_t TGUILabel::SetValueEffect(int32_t type, float special) {
    valueEffectType = type;
    valueEffectSpecial = special;
    return 0;
}

void TGUILabel::SetSpriteName(const String& name) { spriteName = name; }
String TGUILabel::GetSpriteName() { return spriteName; }
void TGUILabel::SetSprite(TSprite* sprite) { _sprite = sprite; }

TSprite* TGUILabel::GetSprite() {
    if (!_sprite && spriteName.IsEmpty()) return nullptr;
    // The held sprite is reused while its name matches spriteName. While only the placeholder is
    // found, its name differs and the look-up repeats on every call.
    if (_sprite && _sprite->name == spriteName) return _sprite;
    _sprite = GuiGetSprite(spriteName);
    // Finding the placeholder does not mark the appearance changed; a real sprite does.
    if (_sprite && !GuiIsDefaultSprite(_sprite)) SetAppearanceChanged(1);
    return _sprite;
}

void TGUILabel::SetValueSpriteMode(int32_t mode) {
    valueSpriteMode = mode;
    // The sprite mode decides how the sprite adds to the size, so the cached size is dropped.
    _valueDimensionCache = nullptr;
}

TVec2D* TGUILabel::GetValueDimension() {
    if (_valueDimensionCache) return _valueDimensionCache;
    TSprite* sprite = GetSprite();
    int32_t mode = valueSpriteMode;
    // In sprite-only mode the size is the sprite's, whatever the text.
    if (sprite && mode == MODE_SPRITE_ONLY) {
        _valueDimensionCache = new TVec2D(float(sprite->GetWidth(0)), float(sprite->GetHeight(0)));
        return _valueDimensionCache;
    }
    // Example: a width of 200 with a 16-wide sprite beside the text leaves 184 for the text. A
    // 100-wide text then fits on one line, giving (100, its height); the sprite's 16 is added
    // back, giving a width of 116.
    float availW = float(GetWidth()), availH = float(GetHeight());
    if (sprite) {
        if (mode == MODE_SPRITE_LEFT_OF_TEXT || mode == MODE_SPRITE_RIGHT_OF_TEXT) availW -= float(sprite->GetWidth(0));
        if (mode == MODE_SPRITE_ABOVE_TEXT || mode == MODE_SPRITE_BELOW_TEXT) availH -= float(sprite->GetHeight(0));
    }
    TBitmapFont* font = GetFont();
    String text = GetValue();
    float textW = GuiTextWidth(font, text);
    TVec2D* dim;
    // Below 1 the width counts as unlimited; a text at least as wide as the room is wrapped into a
    // block.
    if (availW < 1 || availW <= textW) dim = GuiBlockDimension(font, text, availW, availH);
    else dim = new TVec2D(textW, GuiTextHeight(font, text));
    if (sprite) {
        if (mode == MODE_SPRITE_ABOVE_TEXT || mode == MODE_SPRITE_BELOW_TEXT) dim->y += float(sprite->GetHeight(0));
        if (mode == MODE_SPRITE_LEFT_OF_TEXT || mode == MODE_SPRITE_RIGHT_OF_TEXT) dim->x += float(sprite->GetWidth(0));
    }
    _valueDimensionCache = dim;
    return dim;
}

void TGUILabel::SetTypeFont(TBitmapFont* font) { _typeDefaultFont = font; }
TBitmapFont* TGUILabel::GetTypeFont() { return _typeDefaultFont; }

void TGUILabel::SetFont(TBitmapFont* font) {
    TGUIobject::SetFont(font);
    _valueDimensionCache = nullptr;
}

void TGUILabel::SetValue(const String& text) {
    TGUIobject::SetValue(text);
    _valueDimensionCache = nullptr;
}

void TGUILabel::Resize(float w, float h) {
    TGUIobject::Resize(w, h);
    _valueDimensionCache = nullptr;
}

int32_t TGUILabel::onStatusAppearanceChange() {
    _valueDimensionCache = nullptr;
    // Clears the cache before resizing so the new size uses the new appearance.
    Resize(-1, -1);
    return 0;
}

void TGUILabel::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    ds.SetAlpha(oldAlpha * GetScreenAlpha());

    float x = GetScreenX(), y = GetScreenY(), w = GetScreenWidth(), h = GetScreenHeight();
    float dx = contentDisplacement->x, dy = contentDisplacement->y;
    // Insets apply on both sides: width 200 with dx 5 leaves tw 190.
    float tx = x + dx, ty = y + dy, tw = w - 2 * dx, th = h - 2 * dy;
    TBitmapFont* font = GetFont();
    TSprite* sprite = GetSprite();
    float sw = sprite ? float(sprite->GetWidth(0)) : 0, sh = sprite ? float(sprite->GetHeight(0)) : 0;
    auto text = [&](float ax, float ay, float aw, float ah) {
        return GuiDrawBlock(font, GetValue(), ax, ay, aw, ah, contentPosition, color, valueEffectType,
                            valueEffectSpecial);
    };
    // Without a sprite every mode still places its text; only the sprite is missing.
    auto drawSprite = [&](float sx, float sy, const TVec2D* alignment) {
        if (sprite) sprite->Draw(sx, sy, -1, alignment, 1, 0);
    };
    // Left-aligned and centred one pixel above the middle of the text area.
    auto leftOfText = [&] { drawSprite(tx, ty + th / 2 - 1, ALIGN_LEFT_CENTER); };

    switch (valueSpriteMode) {
        case MODE_SPRITE_ONLY:
            drawSprite(x + w / 2, y + h / 2, ALIGN_CENTER_CENTER);
            break;
        case MODE_SPRITE_LEFT_OF_TEXT:
            // The text is moved right by the sprite's width, keeping the full area width.
            text(tx + sw, ty, tw, th);
            leftOfText();
            break;
        case MODE_SPRITE_RIGHT_OF_TEXT: {
            // The text loses the sprite's width; the sprite follows the drawn block's width, at
            // half its height.
            TVec2D* drawn = text(tx, ty, tw - sw, th);
            drawSprite(tx + drawn->x, ty + drawn->y / 2, ALIGN_LEFT_TOP);
            break;
        }
        case MODE_SPRITE_LEFT_OF_TEXT2:
            // Unlike the first variant, the text keeps the full area, unshifted.
            text(tx, ty, tw, th);
            leftOfText();
            break;
        case MODE_SPRITE_RIGHT_OF_TEXT2: {
            TVec2D* drawn = text(tx, ty, tw, th);
            drawSprite(tx + drawn->x, ty + drawn->y / 2, ALIGN_LEFT_TOP);
            break;
        }
        case MODE_SPRITE_LEFT_OF_TEXT3:
            text(tx, ty, tw, th);
            // The sprite's right edge goes where the centred content starts: width 200 with
            // content 120 gives x + 40.
            drawSprite(x + (w - GetValueDimension()->x) / 2, ty + th / 2 - 1, ALIGN_RIGHT_CENTER);
            break;
        case MODE_SPRITE_ABOVE_TEXT:
            drawSprite(x + w / 2, ty, ALIGN_CENTER_CENTER);
            text(tx + sw, ty, tw, th + sh);
            break;
        case MODE_SPRITE_BELOW_TEXT: {
            TVec2D* drawn = text(tx, ty, tw, th);
            // Centred below the drawn text, at its drawn height.
            drawSprite(x + w / 2, ty + drawn->y, ALIGN_CENTER_CENTER);
            break;
        }
        default:  // text only, and the text-only mode 7
            text(tx, ty, tw, th);
            break;
    }
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

// Exposes the label's fields by name to the type system, including the size cache.
void TGUILabel::Describe(TTypeBuilder<TGUILabel>& t) {
    t.Field("contentDisplacement", &TGUILabel::contentDisplacement)
        .Field("color", &TGUILabel::color)
        .Field("valueEffectType", &TGUILabel::valueEffectType)
        .Field("valueEffectSpecial", &TGUILabel::valueEffectSpecial)
        .Field("_valueDimensionCache", &TGUILabel::_valueDimensionCache)
        .Field("spriteName", &TGUILabel::spriteName)
        .Field("_sprite", &TGUILabel::_sprite)
        .Field("valueSpriteMode", &TGUILabel::valueSpriteMode);
}

void LabelStartup() { RegisterType<TGUILabel, TGUIobject>("TGUILabel"); }
