/*
 * Thin bridges from the widgets to the bitmap fonts and the sprite registry that tolerate a null
 * font. Without a font, measures come back as 0, sizes as a fresh zero vector, and drawing does
 * nothing. Every size vector returned is newly allocated, with or without a font.
 */
#include "framework/gui/guitext.h"

#include "framework/base/registry.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteloader.h"

float GuiTextWidth(TBitmapFont* font, const String& text) { return font ? font->GetWidth(text) : 0; }

float GuiTextHeight(TBitmapFont* font, const String& text) { return font ? font->GetHeight(text) : 0; }

TVec2D* GuiBlockDimension(TBitmapFont* font, const String& text, float w, float h) {
    return font ? font->GetBlockDimension(text, w, h, -1) : new TVec2D();
}

int32_t GuiMaxCharHeight(TBitmapFont* font) { return font ? font->GetMaxCharHeight(1) : 0; }

TVec2D* GuiDrawBlock(TBitmapFont* font, const String& text, float x, float y, float w, float h, TVec2D* alignment,
                     TColor* color, int32_t effect, float effectValue) {
    if (!font) return new TVec2D();
    return font->drawBlock(text, x, y, w, h, alignment, color, effect, 1, effectValue);
}

void GuiDrawText(TBitmapFont* font, const String& text, float x, float y, TColor* color, int32_t effect,
                 float effectValue) {
    if (font) font->drawStyled(text, x, y, color, effect, 1, effectValue);
}

// Casts whatever the registry holds under the name, so an entry of another type also gives null.
TSprite* GuiFindSprite(const String& name) { return Cast<TSprite>(GetRegistry()->Get(name)); }

TSprite* GuiGetSprite(const String& name) { return GetSpriteFromRegistry(name); }

// Only the sprite's name is lower-cased, so the literal must stay lower case; a null sprite never
// counts as the placeholder.
bool GuiIsDefaultSprite(TSprite* sprite) { return sprite && sprite->name.ToLower() == "defaultsprite"; }
