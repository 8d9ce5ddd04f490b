// The game's pixel font: a bitmap font whose glyphs are cut from a hand-drawn sprite sheet of the
// resource registry (glyphs 4 pixels high, side by side, one transparent column apart) instead of a
// font file. Text is drawn upper-cased. Depends on the bitmap fonts and the sprite loader.
#pragma once
#include <cstdint>

#include "framework/media/bitmapfont.h"

class TSpritePackBitmapFont : public TBitmapFont {
public:
    int32_t imgGlyphCount = 0;  // set by the image analysis
    String spriteKey;           // registry name of the glyph sheet sprite (also FFile)
    String glyphString = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.,!?";  // the sheet's characters, left to right

    // A font over the sheet sprite spriteKey; the drawing layer's current font is its source font, but
    // no glyph is taken from it.
    TBitmapFont* Create(const String& name, const String& spriteKey, int32_t size, int32_t style,
                        int32_t fixedCharWidth = -1, float charWidthModifier = 1.0f) override;
    // Finds the glyphs by scanning the sheet's columns: each run of columns with a visible pixel is the
    // next character of glyphString, advancing its width + 1; the space advances 4.
    virtual void AnalyzeImage();
    // AnalyzeImage, then one sprite per glyph cut from the sheet's pack image (the source is ignored).
    void LoadCharsFromSource(TFont* source) override;
    // The bitmap font's drawing of the upper-cased text.
    TVec2D* __draw(const String& text, float x, float y, const TColor* color, int32_t doDraw,
                   TBitmapFontStyle* style) override;

    static void Describe(TTypeBuilder<TSpritePackBitmapFont>& t);
};

// Registers the class; after the media start-up.
void SpritePackFontStartup();
