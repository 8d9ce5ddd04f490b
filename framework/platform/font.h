// Fonts for the bitmap-font layer: a TrueType/OpenType file opened at a pixel size and a style and
// rasterised glyph by glyph into 8-bit coverage images, or the built-in 8 x 16 fallback font of the
// characters 32 to 127. Offsets, sizes and advances are whole pixels. Depends on image.h, stream.h
// (files, in-memory files first) and FreeType.
//
// Any thread may load fonts; one font is used by one thread at a time.
#pragma once
#include <cstdint>

#include "framework/platform/gc.h"
#include "framework/platform/image.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"

// Style bits of a font.
enum : int32_t {
    FONT_BOLD = 1,    // outlines emboldened
    FONT_ITALIC = 2,  // outlines slanted
    FONT_SMOOTH = 4,  // anti-aliased coverage and filtered, mipmapped glyph images; else coverage 0 or 255
};

// One rasterised glyph.
class TFontGlyph final : public Object {
public:
    TImage* image = nullptr;  // the coverage as an alpha-only image; null for a glyph without pixels
    int32_t x = 0;            // left edge of the image from the pen position
    int32_t y = 0;            // top edge of the image from the top of the line
    int32_t width = 0, height = 0;
    int32_t advance = 0;      // pen advance
};

struct TFontFace;

class TFont final : public Object {
public:
    // Opens the font file at the pixel size (1 or more) with the style bits; null, with a log line,
    // when the file cannot be read or is no font FreeType knows.
    static TFont* Load(const String& path, int32_t pixelSize, int32_t style);
    // The built-in fallback font (one shared object): 96 glyphs of 8 x 16 pixels, advance 8, for the
    // character codes 32 to 127 (glyph index = code - 32); its style is 0.
    static TFont* Fallback();

    int32_t PixelSize() const { return _pixelSize; }
    int32_t Style() const { return _style; }
    int32_t GlyphCount() const { return _glyphCount; }
    // The glyph index of a character code; -1 when the font has no glyph for it.
    int32_t GlyphIndex(int32_t code) const;
    // The glyph, rasterised on first request and kept; null for an index outside 0 .. GlyphCount() - 1
    // or a glyph that does not rasterise (logged).
    TFontGlyph* Glyph(int32_t index);

private:
    TFontGlyph* Rasterise(int32_t index);
    TFontGlyph* FallbackGlyph(int32_t index) const;
    static void Finalize(void* object, void* data);

    String _path;
    int32_t _pixelSize = 0;
    int32_t _style = 0;
    int32_t _glyphCount = 0;
    int32_t _ascender = 0;            // the line top above the baseline, in pixels
    TFontFace* _face = nullptr;       // the FreeType face (outside the collector); null for the fallback
    GcVector<TFontGlyph*> _glyphs;    // one cell per glyph, filled on first request
};

// The drawing layer's current font, used where a font file does not load: the fallback font at start.
TFont* GetCurrentFont();
// Replaces the current font; null leaves no current font.
void SetCurrentFont(TFont* font);

// Where the font facility reports failures: a function name and a message. At start the lines go to
// standard error; the media layer sends them to the program's log. Any thread; null restores the default.
using FontLogSink = void (*)(const char* function, const String& message);
void SetFontLogSink(FontLogSink sink);
