// The pixel font cut from a sprite sheet: glyph widths and advances found by scanning columns,
// upper-cased drawing without mark-up, the line gap, and finding it after AddFont.
#include "source/frontend/spritepackfont.h"

#include <gtest/gtest.h>

#include "framework/base/registry.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/drawstate.h"
#include "tests/collector_root_support.h"

namespace {

// A sheet of three glyphs 3, 3 and 1 pixels wide, one transparent column apart: A red, B green, C blue.
TSprite* MakeSheet() {
    TPixmap* pixels = TPixmap::Create(9, 4, PF_RGBA8888);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x : {0, 1, 2}) pixels->WritePixel(x, y, int32_t(0xFFFF0000u));
        for (int32_t x : {4, 5, 6}) pixels->WritePixel(x, y, int32_t(0xFF00FF00u));
        pixels->WritePixel(8, y, int32_t(0xFF0000FFu));
    }
    pixels->WritePixel(1, 1, 0);  // a hole inside A does not split it
    TSprite* sheet = (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), "testglyphs", 0);
    GetRegistry()->Set("testglyphs", sheet);
    return sheet;
}

class SpritePackFont : public RootedFixture {
protected:
    void SetUp() override {
        GetRegistry()->Init();
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        GetDrawState().SetColor(255, 255, 255);
        GetDrawState().SetAlpha(1);
        MakeSheet();
        font = new TSpritePackBitmapFont();
        font->Create("pixelfont", "testglyphs", 4, 0, -1, 1.0f);
        GetBitmapFontManager()->AddFont(font);
    }
    void TearDown() override {
        TBitmapFont::SetRenderTarget(nullptr);
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        GetRegistry()->Init();
    }
    TPixmap* Drawn(const String& text) {
        TPixmap* canvas = TPixmap::Create(24, 16, PF_RGBA8888);
        TBitmapFont::SetRenderTarget(canvas);
        font->draw(text, 0, 0);
        TBitmapFont::SetRenderTarget(nullptr);
        return canvas;
    }
    static bool Same(TPixmap* a, TPixmap* b) {
        for (int32_t y = 0; y < a->Height(); ++y)
            for (int32_t x = 0; x < a->Width(); ++x)
                if (a->ReadPixel(x, y) != b->ReadPixel(x, y)) return false;
        return true;
    }
    TSpritePackBitmapFont* font = nullptr;
};

TEST_F(SpritePackFont, ColumnsGiveGlyphWidthsAndAdvances) {
    EXPECT_EQ(font->FFile, "testglyphs");
    EXPECT_EQ(font->uniqueID, "pixelfont_testglyphs_4_0");
    const struct {
        char16_t c;
        float width, advance;
    } cases[] = {{u'A', 3, 4}, {u'B', 3, 4}, {u'C', 1, 2}, {u' ', 2, 4}};
    for (const auto& c : cases) {
        TBitmapFontChar* glyph = (*font->chars)[c.c];
        ASSERT_NE(glyph, nullptr) << char(c.c);
        EXPECT_EQ(glyph->area->GetW(), c.width) << char(c.c);
        EXPECT_EQ(glyph->area->GetH(), 4) << char(c.c);
        EXPECT_EQ(glyph->charWidth, c.advance) << char(c.c);
        EXPECT_EQ(glyph->area->GetX(), 0) << char(c.c);
    }
    EXPECT_EQ((*font->charsSprites)['B']->area->GetX(), 4);
    EXPECT_EQ((*font->charsSprites)[' '], nullptr);
    EXPECT_EQ((*font->chars)['D'], nullptr);
    EXPECT_EQ(font->displaceY, 0);
    EXPECT_EQ(font->GetWidth("CAB"), 10);
    EXPECT_EQ(font->GetWidth("A B"), 12);
    EXPECT_EQ(font->GetMaxCharHeight(0), 4);  // "ABCDE" upper-cased: the sheet's A, B and C
    // The same sheet read as G, Q and the apostrophe answers the measure with descenders, "gQ'_".
    auto* other = new TSpritePackBitmapFont();
    other->glyphString = "GQ'";
    other->Create("other", "testglyphs", 4, 0);
    GetBitmapFontManager()->AddFont(other);
    EXPECT_EQ(other->GetMaxCharHeight(1), 4);
    EXPECT_EQ(other->GetWidth("gq'"), 10);
}

TEST_F(SpritePackFont, TextIsDrawnUpperCasedFromTheSheet) {
    TPixmap* canvas = Drawn("CAB");
    EXPECT_EQ(uint32_t(canvas->ReadPixel(0, 0)), 0xFF0000FFu);  // C
    EXPECT_EQ(canvas->ReadPixel(1, 0), 0);
    EXPECT_EQ(uint32_t(canvas->ReadPixel(2, 3)), 0xFFFF0000u);  // A at 2
    EXPECT_EQ(canvas->ReadPixel(3, 1), 0);                      // A's hole
    EXPECT_EQ(uint32_t(canvas->ReadPixel(6, 0)), 0xFF00FF00u);  // B at 6
    EXPECT_EQ(canvas->ReadPixel(0, 4), 0);
    EXPECT_TRUE(Same(canvas, Drawn("cab")));
    // Mark-up reaches the parser upper-cased and does nothing; characters outside the sheet are skipped.
    EXPECT_TRUE(Same(canvas, Drawn("|color=255,0,0|CAB")));
    EXPECT_TRUE(Same(canvas, Drawn("C|b|A|/b|B")));
    EXPECT_EQ(font->GetWidth("C%AB"), 10);
}

TEST_F(SpritePackFont, LinesAreSpacedByTheHeightModifier) {
    font->lineHeightModifier = 1.4f;
    EXPECT_EQ(font->draw("A\nB", 0, 0, nullptr, 0)->y, 4 + 2 + 2 + 4);
    TPixmap* canvas = Drawn("A\nB");
    EXPECT_EQ(uint32_t(canvas->ReadPixel(0, 8)), 0xFF00FF00u);
    EXPECT_EQ(canvas->ReadPixel(0, 7), 0);
}

TEST_F(SpritePackFont, FoundUnderItsNameSizeAndStyleOnly) {
    TBitmapFontManager* manager = GetBitmapFontManager();
    TBitmapFont* smooth = manager->Add("ui", "no/such.ttf", 12, TBitmapFont::STYLE_SMOOTH);
    EXPECT_EQ(manager->GetDefaultFont(), smooth);
    EXPECT_EQ(manager->Get("pixelfont", 4, 0), font);
    // Any other request is a variant the manager makes from the default font's file.
    TBitmapFont* variant = manager->Get("pixelfont", 4, -1);
    EXPECT_FALSE(IsA<TSpritePackBitmapFont>(variant));
    EXPECT_EQ(variant->FFile, "no/such.ttf");
    EXPECT_EQ(manager->fonts->ValueForKey("pixelfont_4_4"), variant);
    EXPECT_FALSE(IsA<TSpritePackBitmapFont>(manager->Get("pixelfont", -1, -1)));
    EXPECT_EQ(manager->Get("pixelfont", 4, 0), font);
}

}  // namespace
