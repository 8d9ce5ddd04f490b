/*
 * Loads font files into FreeType faces and rasterises glyphs on demand into alpha-only images, and
 * builds the fallback font from a one-bit table. Load reads the whole file into a TFontFace, opens
 * it from memory under freetypeLock and wraps it in a collected TFont. The font's finalizer pushes
 * the face onto a lock-free list, and PrepareLibrary, called at the start of each locked section,
 * deletes those faces and opens the library. Glyph fills the per-font cache through Rasterise,
 * which copies coverage out of FreeType under the lock and builds the image after releasing it.
 * Failures go to a replaceable log sink.
 */
#include "framework/platform/font.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "framework/platform/stream.h"

// An open FreeType face and the file bytes it reads from. Lives outside the collector; the font that
// owns it hands it to the closing list when the font is collected.
struct TFontFace {
    // FreeType reads from these bytes while the face is open; the destructor body closes the face
    // before the members, and so the bytes, are destroyed.
    std::string bytes;
    FT_Face face = nullptr;
    // Link to the next face in the facesToClose list.
    TFontFace* nextToClose = nullptr;
    ~TFontFace() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// The fallback covers codes 32 to 127, which is 96 glyphs, each 8 pixels wide and 16 tall.
constexpr int32_t FALLBACK_FIRST = 32;
constexpr int32_t FALLBACK_COUNT = 96;
constexpr int32_t FALLBACK_WIDTH = 8;
constexpr int32_t FALLBACK_HEIGHT = 16;

// One byte per pixel row, 16 rows per glyph in code order, with the high bit as the leftmost pixel
// (see FallbackGlyph).
const uint8_t fallbackRows[FALLBACK_COUNT * FALLBACK_HEIGHT] = {
#include "framework/platform/fallback_font.inc"
};

void StderrSink(const char* function, const String& message) {
    std::fprintf(stderr, "%s: %s\n", function, message.ToUTF8().c_str());
    std::fflush(stderr);
}

// Atomic so that SetFontLogSink can swap the sink while another thread reports.
std::atomic<FontLogSink> logSink{StderrSink};

void Report(const char* function, const String& message) { logSink.load()(function, message); }

String Quoted(const String& name) { return String("\"") + name + "\""; }

// FreeType's library object is not thread-safe: every FreeType call runs under this lock. Nothing
// under it allocates collected memory, so a collection (and its finalizers) never runs inside it.
std::mutex freetypeLock;
FT_Library library = nullptr;
// Set after a failed FT_Init_FreeType so that later calls do not retry it.
bool libraryFailed = false;

// Faces of collected fonts, closed by the next holder of the lock. The finalizer only links the face
// in, so it never waits for the lock.
std::atomic<TFontFace*> facesToClose{nullptr};

// Under freetypeLock: closes the faces of collected fonts and makes sure the library is open.
bool PrepareLibrary() {
    // exchange takes the whole list at once; faces pushed by a finalizer during the loop wait for
    // the next holder of the lock.
    for (TFontFace* face = facesToClose.exchange(nullptr); face;) {
        TFontFace* next = face->nextToClose;
        delete face;
        face = next;
    }
    if (!library && !libraryFailed) libraryFailed = FT_Init_FreeType(&library) != 0;
    return library != nullptr;
}

// Picks the pixel size: scalable faces are set to it, bitmap-only faces take the nearest strike.
bool SetPixelSize(FT_Face face, int32_t pixelSize) {
    // A width of 0 tells FreeType to use the height for both dimensions.
    if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0;
    if (face->num_fixed_sizes < 1) return false;
    int best = 0;
    // Nearest strike by height, with the earlier strike winning a tie: asked for 13 with strikes
    // 12 and 14, strike 12 stays because 14 is not strictly nearer.
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].height - pixelSize) <
            std::abs(face->available_sizes[best].height - pixelSize))
            best = i;
    }
    return FT_Select_Size(face, best) == 0;
}

// The coverage of a rendered bitmap as one byte a pixel, 0 to 255, rows top to bottom.
bool CopyCoverage(const FT_Bitmap& bitmap, std::vector<uint8_t>& out) {
    const int32_t width = int32_t(bitmap.width);
    const int32_t height = int32_t(bitmap.rows);
    // The output is packed at exactly width bytes a row, while pitch, the source's byte step
    // between rows, may include padding.
    out.assign(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        uint8_t* target = out.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            switch (bitmap.pixel_mode) {
            // Mono packs 8 pixels a byte, most significant bit first: x = 10 reads bit 0x20 of
            // byte 1.
            case FT_PIXEL_MODE_MONO: target[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
            case FT_PIXEL_MODE_GRAY: {
                // Gray is scaled from num_grays - 1 up to 255; with 256 levels the value is
                // unchanged (v * 255 / 255).
                const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
                target[x] = uint8_t(std::min(255, row[x] * 255 / levels));
                break;
            }
            // Two bits a pixel, first pixel in the top bits, times 85 so that 3 maps to 255.
            case FT_PIXEL_MODE_GRAY2: target[x] = uint8_t(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85); break;
            // Four bits a pixel, high nibble first, times 17 so that 15 maps to 255.
            case FT_PIXEL_MODE_GRAY4: target[x] = uint8_t(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17); break;
            // Colour glyphs keep only their alpha, byte 3 of each BGRA pixel.
            case FT_PIXEL_MODE_BGRA: target[x] = row[4 * x + 3]; break;
            // Any other pixel mode fails, and Rasterise logs the glyph as having an unknown pixel
            // layout.
            default: return false;
            }
        }
    }
    return true;
}

// An alpha-only image of the coverage; null for a glyph without pixels.
TImage* CoverageImage(const std::vector<uint8_t>& coverage, int32_t width, int32_t height, int32_t flags) {
    if (width < 1 || height < 1) return nullptr;
    TPixmap* pixmap = TPixmap::Create(width, height, PF_A8);
    if (!pixmap) return nullptr;
    // Each coverage row of width bytes is copied to the start of the matching pixmap row.
    for (int32_t y = 0; y < height; ++y) std::memcpy(pixmap->Row(y), coverage.data() + size_t(y) * width, width);
    return TImage::FromPixmap(pixmap, flags);
}

// Only smooth fonts ask for filtered, mipmapped images; monochrome glyphs keep hard edges.
int32_t GlyphImageFlags(int32_t style) { return (style & FONT_SMOOTH) ? FILTEREDIMAGE | MIPMAPPEDIMAGE : 0; }

std::mutex currentFontLock;
TFont* currentFont = nullptr;
// currentFontSet separates never set, where the fallback is returned, from set to null, where null
// is returned.
bool currentFontSet = false;

}  // namespace

TFont* TFont::Load(const String& path, int32_t pixelSize, int32_t style) {
    if (pixelSize < 1) {
        Report("TFont.Load", Quoted(path) + ": the pixel size " + String::FromInt(pixelSize) + " is below 1");
        return nullptr;
    }
    auto* face = new TFontFace();
    // The bytes are read into the face first because FreeType opens the face from this memory and
    // keeps reading it.
    if (!LoadBytes(path, face->bytes)) {
        delete face;
        Report("TFont.Load", Quoted(path) + ": the file cannot be read");
        return nullptr;
    }
    String failure;
    int32_t glyphCount = 0;
    int32_t ascender = 0;
    {
        std::lock_guard<std::mutex> lock(freetypeLock);
        if (!PrepareLibrary()) {
            failure = "FreeType does not start";
        } else if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                                      FT_Long(face->bytes.size()), 0, &face->face) != 0) {
            // Cleared so that the TFontFace destructor does not call FT_Done_Face on whatever the
            // failed call left behind.
            face->face = nullptr;
            failure = "no font FreeType knows";
        } else if (!SetPixelSize(face->face, pixelSize)) {
            failure = "the pixel size " + String::FromInt(pixelSize) + " cannot be set";
        } else {
            // When FreeType selected no charmap, the first one is chosen so that FT_Get_Char_Index
            // can map codes.
            if (!face->face->charmap && face->face->num_charmaps > 0)
                FT_Set_Charmap(face->face, face->face->charmaps[0]);
            glyphCount = int32_t(face->face->num_glyphs);
            // The ascender is 26.6 fixed point, rounded up to whole pixels: 1000 (15.625 pixels)
            // gives (1000 + 63) >> 6 = 16.
            ascender = int32_t((face->face->size->metrics.ascender + 63) >> 6);
        }
        // Deleted while still under the lock, because the destructor calls FT_Done_Face.
        if (!failure.IsEmpty()) delete face;
    }
    if (!failure.IsEmpty()) {
        Report("TFont.Load", Quoted(path) + ": " + failure);
        return nullptr;
    }
    auto* font = new TFont();
    font->_path = path;
    font->_pixelSize = pixelSize;
    font->_style = style;
    font->_glyphCount = glyphCount;
    font->_ascender = ascender;
    font->_face = face;
    // One empty cell per glyph index; Glyph fills each cell on first request.
    font->_glyphs.assign(size_t(glyphCount), nullptr);
    // When the collector reclaims the font, Finalize hands its face to facesToClose.
    GC_register_finalizer_no_order(font, Finalize, nullptr, nullptr, nullptr);
    return font;
}

void TFont::Finalize(void* object, void*) {
    auto* font = static_cast<TFont*>(object);
    TFontFace* face = font->_face;
    // Clearing _face makes a second call do nothing.
    font->_face = nullptr;
    if (!face) return;
    face->nextToClose = facesToClose.load();
    // This never takes freetypeLock. When the compare-exchange fails it reloads the current head
    // into nextToClose and retries; the next PrepareLibrary closes the face.
    while (!facesToClose.compare_exchange_weak(face->nextToClose, face)) {
    }
}

TFont* TFont::Fallback() {
    // A static local is initialised once, even when several threads call this first at the same
    // time.
    static TFont* fallback = [] {
        auto* font = new TFont();
        font->_path = "fallback";
        font->_pixelSize = FALLBACK_HEIGHT;
        font->_glyphCount = FALLBACK_COUNT;
        font->_ascender = FALLBACK_HEIGHT;
        // Every glyph is made at once: the shared font may be read from several threads.
        for (int32_t index = 0; index < FALLBACK_COUNT; ++index) font->_glyphs.push_back(font->FallbackGlyph(index));
        return font;
    }();
    return fallback;
}

int32_t TFont::GlyphIndex(int32_t code) const {
    if (code < 0) return -1;
    // The fallback, which has no face, maps codes 32 to 127 onto glyphs 0 to 95: code 65 gives 33.
    if (!_face) return code >= FALLBACK_FIRST && code < FALLBACK_FIRST + FALLBACK_COUNT ? code - FALLBACK_FIRST : -1;
    std::lock_guard<std::mutex> lock(freetypeLock);
    // Run for its closing of pending faces; a font with a face means the library already opened.
    PrepareLibrary();
    // FreeType gives glyph 0 (the "missing glyph" shape) for a character the font lacks.
    const FT_UInt index = FT_Get_Char_Index(_face->face, FT_ULong(code));
    return index == 0 ? -1 : int32_t(index);
}

TFontGlyph* TFont::Glyph(int32_t index) {
    if (index < 0 || index >= _glyphCount) return nullptr;
    // A reference, so the rasterised glyph is stored in the cache; a failed glyph leaves the cell
    // null and is tried again on the next request.
    TFontGlyph*& cell = _glyphs[size_t(index)];
    if (!cell) cell = Rasterise(index);
    return cell;
}

TFontGlyph* TFont::FallbackGlyph(int32_t index) const {
    std::vector<uint8_t> coverage(size_t(FALLBACK_WIDTH * FALLBACK_HEIGHT));
    for (int32_t y = 0; y < FALLBACK_HEIGHT; ++y) {
        // Row y of glyph index, high bit leftmost.
        const uint8_t bits = fallbackRows[index * FALLBACK_HEIGHT + y];
        for (int32_t x = 0; x < FALLBACK_WIDTH; ++x)
            coverage[size_t(y * FALLBACK_WIDTH + x)] = (bits & (0x80 >> x)) ? 255 : 0;
    }
    auto* glyph = new TFontGlyph();
    // Flags 0: fallback images are neither filtered nor mipmapped.
    glyph->image = CoverageImage(coverage, FALLBACK_WIDTH, FALLBACK_HEIGHT, 0);
    glyph->width = FALLBACK_WIDTH;
    glyph->height = FALLBACK_HEIGHT;
    glyph->advance = FALLBACK_WIDTH;
    return glyph;
}

TFontGlyph* TFont::Rasterise(int32_t index) {
    const bool smooth = (_style & FONT_SMOOTH) != 0;
    std::vector<uint8_t> coverage;
    int32_t width = 0, height = 0, left = 0, top = 0, advance = 0;
    const char* failure = nullptr;
    {
        std::lock_guard<std::mutex> lock(freetypeLock);
        PrepareLibrary();
        FT_Face face = _face->face;
        FT_GlyphSlot slot = face->glyph;
        // FT_LOAD_COLOR lets colour bitmap glyphs load as BGRA, which CopyCoverage reduces to
        // alpha.
        const FT_Int32 loadFlags = (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO) | FT_LOAD_COLOR;
        if (FT_Load_Glyph(face, FT_UInt(index), loadFlags) != 0) {
            failure = "does not load";
        } else {
            // Emboldening and slanting change the slot before rendering, so the bitmap and the
            // advance include them.
            if (_style & FONT_BOLD) FT_GlyphSlot_Embolden(slot);
            if (_style & FONT_ITALIC) FT_GlyphSlot_Oblique(slot);
            // An outline without points (a space) has no pixels; the monochrome renderer would
            // still make a blank 1 x 1 bitmap of it.
            const bool blank = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0;
            if (blank) {
                // The advance rounds 26.6 fixed point to the nearest pixel: 600 (9.375 pixels)
                // gives (600 + 32) >> 6 = 9.
                advance = int32_t((slot->advance.x + 32) >> 6);
            } else if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
                       FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
                // Bitmap slots are already rendered; only outlines go through FT_Render_Glyph.
                failure = "does not render";
            } else if (!CopyCoverage(slot->bitmap, coverage)) {
                failure = "has an unknown pixel layout";
            } else {
                // These are read before the lock is released, because the slot belongs to the face
                // and the next glyph load overwrites it.
                width = int32_t(slot->bitmap.width);
                height = int32_t(slot->bitmap.rows);
                left = slot->bitmap_left;
                top = slot->bitmap_top;
                advance = int32_t((slot->advance.x + 32) >> 6);
            }
        }
    }
    if (failure) {
        Report("TFont.Glyph", Quoted(_path) + ": glyph " + String::FromInt(index) + " " + failure);
        return nullptr;
    }
    auto* glyph = new TFontGlyph();
    // The image is built outside the lock because it allocates collected memory, and a collection
    // may run finalizers.
    glyph->image = CoverageImage(coverage, width, height, GlyphImageFlags(_style));
    // A blank glyph keeps width and height 0 but still has its advance.
    if (glyph->image) {
        glyph->width = width;
        glyph->height = height;
    }
    glyph->x = left;
    // y counts down from the line top: an ascender of 16 and a bitmap_top of 12 give y = 4.
    glyph->y = _ascender - top;
    glyph->advance = advance;
    return glyph;
}

TFont* GetCurrentFont() {
    std::lock_guard<std::mutex> lock(currentFontLock);
    // Until the first SetCurrentFont the fallback is returned.
    return currentFontSet ? currentFont : TFont::Fallback();
}

void SetCurrentFont(TFont* font) {
    std::lock_guard<std::mutex> lock(currentFontLock);
    currentFont = font;
    currentFontSet = true;
}

// A null sink restores the default sink, which writes to standard error.
void SetFontLogSink(FontLogSink sink) { logSink.store(sink ? sink : StderrSink); }
