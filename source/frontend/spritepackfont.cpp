/*
 * Builds a bitmap font from a sprite sheet. Create stores the names and settings and starts the
 * font's initialisation. LoadCharsFromSource runs AnalyzeImage to measure each glyph from the
 * sheet's transparent columns, then cuts one sprite per glyph out of the sheet's pack image.
 * __draw upper-cases text before handing it to the bitmap font. AnalyzeImage fills the glyph table
 * chars and LoadCharsFromSource reads it, so the analysis must run first.
 */
#include "source/frontend/spritepackfont.h"

#include "framework/base/logger.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/startup.h"

namespace {

constexpr int32_t GLYPH_HEIGHT = 4;

}  // namespace

TBitmapFont* TSpritePackBitmapFont::Create(const String& name, const String& key, int32_t size, int32_t style,
                                           int32_t fixedWidth, float widthModifier) {
    FName = name;
    FFile = key;
    spriteKey = key;
    FSize = size;
    FStyle = style;
    // The ID joins all four settings with underscores, so the same sheet at another size or style
    // is a separate font.
    uniqueID = name + "_" + key + "_" + String::FromInt(size) + "_" + String::FromInt(style);
    gfx = TGraphicsManager::_g;
    fixedCharWidth = fixedWidth;
    charWidthModifier = widthModifier;
    FImageFont = GetCurrentFont();
    InitFont(nullptr);
    return this;
}

void TSpritePackBitmapFont::AnalyzeImage() {
    TSprite* sheet = GetSpriteFromRegistry(spriteKey);
    TImage* image = sheet ? sheet->GetImage(-1, 0) : nullptr;
    TPixmap* pixels = image ? image->Lock(0, true, false) : nullptr;
    if (!pixels) {
        TLogger::Log("TSpritePackBitmapFont.AnalyzeImage()", "Sprite \"" + spriteKey + "\" has no pixels.",
                     LOG_LOADING | LOG_ERROR);
        return;
    }
    imgGlyphCount = 30;
    const int32_t width = pixels->Width(), height = pixels->Height();
    int32_t start = 0, n = 0;
    // Each transparent column closes the glyph begun after the previous one. Opaque columns 0 to 2
    // and a clear column 3 give the first character x 0, width 3 and advance 4, and the next
    // starts at 4. Two clear columns in a row make a zero-width glyph that uses up a character of
    // glyphString.
    for (int32_t x = 0; x < width; ++x) {
        bool empty = true;
        for (int32_t y = 0; y < height && empty; ++y) empty = ARGB_Alpha(pixels->ReadPixel(x, y)) == 0;
        // The last column closes a glyph even when opaque, and then counts itself in the width.
        const bool lastColumn = x == width - 1;
        if (!empty && !lastColumn) continue;
        const int32_t w = x - start + (empty ? 0 : 1);
        // Runs beyond the end of glyphString all land on code 0.
        const int32_t code = n < glyphString.Length() ? int32_t(glyphString[n]) : 0;
        resizeChars(code);
        (*chars)[code] = (new TBitmapFontChar())->Init(nullptr, float(start), 0, float(w), float(GLYPH_HEIGHT), float(w + 1));
        ++n;
        start = x + 1;
    }
    (*chars)[32] = (new TBitmapFontChar())->Init(nullptr, 0, 0, 2, float(GLYPH_HEIGHT), 4);
    displaceY = 0;
    image->Unlock(0);
}

void TSpritePackBitmapFont::LoadCharsFromSource(TFont*) {
    AnalyzeImage();
    charsSprites = TArray<TSprite*>::Create(Len(chars));
    TSprite* sheet = GetSpriteFromRegistry(spriteKey);
    if (!sheet) return;
    for (int32_t i = 0; i < glyphString.Length(); ++i) {
        const int32_t code = int32_t(glyphString[i]);
        TBitmapFontChar* glyph = code < Len(chars) ? (*chars)[code] : nullptr;
        if (!glyph) continue;
        // The glyph's x is still its column in the sheet here, so the sprite's rectangle is the
        // sheet's own position in the pack plus that column.
        TRectangle area(sheet->area->GetX() + glyph->area->GetX(), sheet->area->GetY(), glyph->area->GetW(),
                        float(GLYPH_HEIGHT));
        (*charsSprites)[code] = (new TSprite())->Init(sheet->parent, String::FromInt(code), &area, nullptr, 0, nullptr, 0);
        glyph->area->position->x = 0;  // from here on a drawing offset
    }
}

TVec2D* TSpritePackBitmapFont::__draw(const String& text, float x, float y, const TColor* color, int32_t doDraw,
                                      TBitmapFontStyle* style) {
    // Upper-casing lets lower-case text find the sheet's glyphs, which are all capitals.
    return TBitmapFont::__draw(text.ToUpper(), x, y, color, doDraw, style);
}

void TSpritePackBitmapFont::Describe(TTypeBuilder<TSpritePackBitmapFont>& t) {
    t.Field("imgGlyphCount", &TSpritePackBitmapFont::imgGlyphCount).Field("spriteKey", &TSpritePackBitmapFont::spriteKey);
    t.Field("glyphString", &TSpritePackBitmapFont::glyphString);
}

void SpritePackFontStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TSpritePackBitmapFont, TBitmapFont>("TSpritePackBitmapFont"); });
}
