#include "framework/app/imagefont.h"

#include "framework/media/bitmapfont.h"
#include "framework/platform/font.h"

namespace {
// Static storage is scanned by the collector, so both stay alive.
TBitmapFont* g_font = nullptr;
TFont* g_madeFrom = nullptr;
}  // namespace

TBitmapFont* GetImageFont() {
    TFont* current = GetCurrentFont();
    if (!current) return nullptr;
    if (!g_font || g_madeFrom != current) {
        // An empty file name makes the bitmap font over the current font itself.
        g_font = (new TBitmapFont())->Create("ImageFont", "", current->PixelSize(), current->Style());
        g_madeFrom = current;
    }
    return g_font;
}

void DrawImageFontText(const String& text, float x, float y) {
    if (TBitmapFont* font = GetImageFont()) font->draw(text, x, y);
}
