// What the widgets need of text and sprites: measuring and drawing text in a bitmap font, and the
// toolkit's two kinds of sprite look-up. Depends on the bitmap fonts and the sprite registry.
#pragma once
#include <cstdint>

#include "framework/base/color.h"
#include "framework/base/vector.h"
#include "framework/platform/string.h"

class TBitmapFont;
class TSprite;

// The width and height of one line of text; 0 without a font.
float GuiTextWidth(TBitmapFont* font, const String& text);
float GuiTextHeight(TBitmapFont* font, const String& text);
// The size of the text wrapped into w x h (0 or less: unlimited), as a new vector.
TVec2D* GuiBlockDimension(TBitmapFont* font, const String& text, float w, float h);
// The font's tallest character with descenders.
int32_t GuiMaxCharHeight(TBitmapFont* font);
// Draws the text as a wrapped block into (x, y, w, h), aligned, in the colour (null: the current
// one) with the text effect; returns the drawn size as a new vector.
TVec2D* GuiDrawBlock(TBitmapFont* font, const String& text, float x, float y, float w, float h, TVec2D* alignment,
                     TColor* color, int32_t effect, float effectValue);
// Draws one line of text at (x, y).
void GuiDrawText(TBitmapFont* font, const String& text, float x, float y, TColor* color, int32_t effect,
                 float effectValue);

// The registry's sprite of exactly this name, or null: for look-ups with a fallback of their own.
TSprite* GuiFindSprite(const String& name);
// The registry's sprite of this name, else the registry's placeholder "defaultsprite".
TSprite* GuiGetSprite(const String& name);
// Whether the sprite is the registry's placeholder.
bool GuiIsDefaultSprite(TSprite* sprite);
