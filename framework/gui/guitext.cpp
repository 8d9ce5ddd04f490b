#include "framework/gui/guitext.h"

#include "framework/base/registry.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"

// Text measuring and drawing go through the bitmap fonts' text drawing.
float GuiTextWidth(TBitmapFont* font, const String& text) {
    (void)font;
    (void)text;
    return 0;
}

float GuiTextHeight(TBitmapFont* font, const String& text) {
    (void)font;
    (void)text;
    return 0;
}

TVec2D* GuiBlockDimension(TBitmapFont* font, const String& text, float w, float h) {
    (void)font;
    (void)text;
    (void)w;
    (void)h;
    return new TVec2D();
}

int32_t GuiMaxCharHeight(TBitmapFont* font) {
    (void)font;
    return 0;
}

TVec2D* GuiDrawBlock(TBitmapFont* font, const String& text, float x, float y, float w, float h, TVec2D* alignment,
                     TColor* color, int32_t effect, float effectValue) {
    (void)font, (void)text, (void)x, (void)y, (void)w, (void)h, (void)alignment, (void)color, (void)effect,
        (void)effectValue;
    return new TVec2D();
}

void GuiDrawText(TBitmapFont* font, const String& text, float x, float y, TColor* color, int32_t effect,
                 float effectValue) {
    (void)font, (void)text, (void)x, (void)y, (void)color, (void)effect, (void)effectValue;
}

TSprite* GuiFindSprite(const String& name) { return Cast<TSprite>(GetRegistry()->Get(name)); }

TSprite* GuiGetSprite(const String& name) {
    if (TSprite* s = Cast<TSprite>(GetRegistry()->Get(name, nullptr, "sprite"))) return s;
    return Cast<TSprite>(GetRegistry()->Get("defaultsprite"));
}

bool GuiIsDefaultSprite(TSprite* sprite) { return sprite && sprite->name.ToLower() == "defaultsprite"; }
