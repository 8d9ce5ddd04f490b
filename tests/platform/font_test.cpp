// The built-in fallback font, the current font, a committed TrueType font rasterised in each style,
// and font files that fail with one log line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/platform/font.h"
#include "framework/platform/stream.h"

namespace {

// Lines gathered by CaptureLine, each as "function: message".
std::vector<std::string> logged;

void CaptureLine(const char* function, const String& message) {
    logged.push_back(std::string(function) + ": " + message.ToUTF8());
}

// Collects the font facility's log lines while it lives.
struct LogCapture {
    // Clears the earlier lines before the sink is installed, so each capture counts only its own.
    LogCapture() {
        logged.clear();
        SetFontLogSink(CaptureLine);
    }
    ~LogCapture() { SetFontLogSink(nullptr); }
};

// The committed subset font, found under the directory named by OSTRAVEL_TEST_DATA.
const std::string testFont = std::string(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-subset.ttf";

TFont* LoadTestFont(int32_t size, int32_t style) { return TFont::Load(String(testFont), size, style); }

// The coverage of a glyph image, row by row.
uint8_t Coverage(const TFontGlyph* glyph, int32_t x, int32_t y) { return glyph->image->Frame(0)->Pixmap()->Row(y)[x]; }

// Adds every pixel's coverage, 0 to 255. A fully covered 8×16 cell would give 8·16·255 = 32640.
int64_t TotalCoverage(const TFontGlyph* glyph) {
    int64_t sum = 0;
    for (int32_t y = 0; y < glyph->height; ++y)
        for (int32_t x = 0; x < glyph->width; ++x) sum += Coverage(glyph, x, y);
    return sum;
}

// True only for hard-edged glyphs, whose pixels are fully covered or not at all.
bool OnlyFullOrEmpty(const TFontGlyph* glyph) {
    for (int32_t y = 0; y < glyph->height; ++y)
        for (int32_t x = 0; x < glyph->width; ++x)
            if (Coverage(glyph, x, y) != 0 && Coverage(glyph, x, y) != 255) return false;
    return true;
}

bool SaveBytes(const char* path, const std::string& bytes) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    // A short write is still followed by fclose, and the file counts as saved only if both
    // succeed.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A character without a glyph has index -1, and Glyph(-1) returns null, as the fallback test
// shows.
TFontGlyph* GlyphOf(TFont* font, char32_t c) { return font->Glyph(font->GlyphIndex(int32_t(c))); }

TEST(FallbackFont, MapsCharacters32To127OntoItsNinetySixGlyphs) {
    TFont* font = TFont::Fallback();
    // Every call returns the same font object.
    EXPECT_EQ(font, TFont::Fallback());
    EXPECT_EQ(font->GlyphCount(), 96);
    EXPECT_EQ(font->Style(), 0);
    const struct {
        int32_t code, index;
    } cases[] = {{-1, -1}, {0, -1}, {31, -1}, {32, 0}, {65, 33}, {127, 95}, {128, -1}, {0x20AC, -1}};
    for (const auto& c : cases) EXPECT_EQ(font->GlyphIndex(c.code), c.index) << "code " << c.code;
    // Indices outside 0 to 95 give null.
    EXPECT_EQ(font->Glyph(-1), nullptr);
    EXPECT_EQ(font->Glyph(96), nullptr);
}

TEST(FallbackFont, GlyphsAreFullCellsOfFullOrNoCoverage) {
    TFont* font = TFont::Fallback();
    for (int32_t index = 0; index < font->GlyphCount(); ++index) {
        TFontGlyph* glyph = font->Glyph(index);
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->image, nullptr);
        // Coverage-only pixmaps without the filtering or mipmap flags, like the plain TrueType
        // style below.
        EXPECT_EQ(glyph->image->Frame(0)->Pixmap()->Format(), PF_A8);
        EXPECT_EQ(glyph->image->Flags() & (FILTEREDIMAGE | MIPMAPPEDIMAGE), 0);
        // Each glyph fills its whole cell from the line top and advances exactly its width.
        EXPECT_EQ(glyph->x, 0);
        EXPECT_EQ(glyph->y, 0);
        EXPECT_EQ(glyph->width, 8);
        EXPECT_EQ(glyph->height, 16);
        EXPECT_EQ(glyph->advance, 8);
        EXPECT_TRUE(OnlyFullOrEmpty(glyph)) << "glyph " << index;
    }
    EXPECT_EQ(TotalCoverage(GlyphOf(font, ' ')), 0);
    // The third row of "B" is the bit pattern 11111100, leftmost pixel first.
    TFontGlyph* b = GlyphOf(font, 'B');
    // Pixels 0 to 5 of the row are full and pixels 6 and 7 are empty.
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Coverage(b, x, 2), x < 6 ? 255 : 0) << "x " << x;
}

TEST(CurrentFont, IsTheFallbackUntilReplaced) {
    EXPECT_EQ(GetCurrentFont(), TFont::Fallback());
    TFont* other = LoadTestFont(10, 0);
    SetCurrentFont(other);
    EXPECT_EQ(GetCurrentFont(), other);
    // Null is accepted and read back as null, so the fallback is set again for the cases that
    // follow.
    SetCurrentFont(nullptr);
    EXPECT_EQ(GetCurrentFont(), nullptr);
    SetCurrentFont(TFont::Fallback());
}

TEST(TrueTypeFont, MapsItsCharactersAndLacksOthers) {
    TFont* font = LoadTestFont(16, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->PixelSize(), 16);
    EXPECT_GT(font->GlyphCount(), 200);
    for (char32_t c : {U'A', U'z', U' ', U'\u00e9', U'\u20ac', U'\u2026', U'\u25b6'})
        EXPECT_GT(font->GlyphIndex(int32_t(c)), 0) << "U+" << std::hex << uint32_t(c);
    // Beyond the subset's characters: a CJK ideograph, Latin Extended-A, the highest code point
    // and a value past Unicode all map to -1.
    for (int32_t code : {-1, 0x4E00, 0x0100, 0x10FFFF, 0x7FFFFFFF}) EXPECT_EQ(font->GlyphIndex(code), -1) << code;
    EXPECT_EQ(font->Glyph(-1), nullptr);
    // GlyphCount is one past the last valid index.
    EXPECT_EQ(font->Glyph(font->GlyphCount()), nullptr);
}

TEST(TrueTypeFont, GlyphsSitOnOneBaselineWithOffsetsFromTheLineTop) {
    TFont* font = LoadTestFont(16, 0);
    TFontGlyph* capital = GlyphOf(font, 'A');
    TFontGlyph* small = GlyphOf(font, 'x');
    TFontGlyph* descender = GlyphOf(font, 'g');
    for (TFontGlyph* glyph : {capital, small, descender}) {
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->image, nullptr);
        EXPECT_EQ(glyph->image->Width(), glyph->width);
        EXPECT_EQ(glyph->image->Height(), glyph->height);
        EXPECT_GE(glyph->y, 0);
        // Offsets run down from the line top, and at size 16 every glyph ends within 20 pixels.
        EXPECT_LE(glyph->y + glyph->height, 20);
    }
    // Equal bottoms for 'A' and 'x' mean one baseline. The capital starts higher and 'g' reaches
    // below it.
    EXPECT_EQ(capital->y + capital->height, small->y + small->height);
    EXPECT_LT(capital->y, small->y);
    EXPECT_GT(descender->y + descender->height, small->y + small->height);
    EXPECT_GE(capital->height, 11);
    EXPECT_LE(capital->height, 13);
    // A monospaced font advances every glyph alike.
    EXPECT_EQ(GlyphOf(font, 'i')->advance, GlyphOf(font, 'W')->advance);
    EXPECT_GT(capital->advance, 0);
    TFontGlyph* space = GlyphOf(font, ' ');
    // The space has no image and no width, yet it advances like every other glyph.
    EXPECT_EQ(space->image, nullptr);
    EXPECT_EQ(space->width, 0);
    EXPECT_EQ(space->advance, capital->advance);
    // A second lookup returns the same pointer, so a glyph is built once and kept.
    EXPECT_EQ(GlyphOf(font, 'A'), capital) << "a glyph is rasterised once";
}

TEST(TrueTypeFont, StylesChangeTheRasterisation) {
    TFont* plain = LoadTestFont(24, 0);
    TFont* smooth = LoadTestFont(24, FONT_SMOOTH);
    TFont* bold = LoadTestFont(24, FONT_BOLD);
    TFont* italic = LoadTestFont(24, FONT_ITALIC);
    EXPECT_TRUE(OnlyFullOrEmpty(GlyphOf(plain, 'O')));
    EXPECT_FALSE(OnlyFullOrEmpty(GlyphOf(smooth, 'O')));
    EXPECT_EQ(GlyphOf(plain, 'O')->image->Flags() & (FILTEREDIMAGE | MIPMAPPEDIMAGE), 0);
    EXPECT_EQ(GlyphOf(smooth, 'O')->image->Flags() & (FILTEREDIMAGE | MIPMAPPEDIMAGE), FILTEREDIMAGE | MIPMAPPEDIMAGE);
    // Bold must exceed plain coverage by a quarter: for a plain sum of 1000, bold must be above
    // 1000·5/4 = 1250.
    EXPECT_GT(TotalCoverage(GlyphOf(bold, 'l')), TotalCoverage(GlyphOf(plain, 'l')) * 5 / 4);
    // The slant widens the upright bar by more than two pixels.
    EXPECT_GT(GlyphOf(italic, '|')->width, GlyphOf(plain, '|')->width + 2);
    TFont* large = LoadTestFont(48, 0);
    // Doubling the size from 24 to 48 must double the capital's height, within two pixels.
    EXPECT_NEAR(GlyphOf(large, 'A')->height, 2 * GlyphOf(plain, 'A')->height, 2);
}

TEST(TrueTypeFont, FilesThatDoNotLoadGiveNullWithOneLogLine) {
    std::string bytes;
    ASSERT_TRUE(LoadBytes(String(testFont), bytes));
    // The first 600 bytes of a real font, cut off mid-table.
    ASSERT_TRUE(SaveBytes("truncated.ttf", bytes.substr(0, 600)));
    ASSERT_TRUE(SaveBytes("garbage.ttf", std::string(4096, 'x')));
    ASSERT_TRUE(SaveBytes("empty.ttf", ""));
    const struct {
        std::string path;
        int32_t size;
        const char* reason;
    } cases[] = {
        {"missing.ttf", 12, "cannot be read"},
        {"garbage.ttf", 12, "no font"},
        {"empty.ttf", 12, "no font"},
        {"truncated.ttf", 12, "no font"},
        {testFont, 0, "below 1"},
        {testFont, -3, "below 1"},
    };
    for (const auto& c : cases) {
        // A fresh capture per case, so each failure is counted alone: exactly one line, naming the
        // reason.
        LogCapture capture;
        EXPECT_EQ(TFont::Load(String(c.path), c.size, 0), nullptr) << c.path;
        ASSERT_EQ(logged.size(), 1u) << c.path;
        EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
        // rfind from 0 tests that the line starts with the function's name.
        EXPECT_EQ(logged[0].rfind("TFont.Load: ", 0), 0u) << logged[0];
    }
}

TEST(TrueTypeFont, CollectedFontsLeaveLaterFontsWorking) {
    for (int32_t round = 0; round < 3; ++round) {
        // Each font is reachable only inside its call, so the collection after each round may
        // reclaim all twenty.
        for (int32_t i = 0; i < 20; ++i) ASSERT_NE(GlyphOf(LoadTestFont(8 + i, 0), 'Q'), nullptr);
        CollectFully();
    }
    // A smooth font loaded after those collections must still rasterise its glyphs.
    TFont* font = LoadTestFont(12, FONT_SMOOTH);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(GlyphOf(font, 'Q')->image, nullptr);
}

}  // namespace
