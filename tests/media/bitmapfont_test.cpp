// Bitmap fonts built from the committed TrueType font and from the fallback font: their glyphs,
// advances, extra characters, glyph effects and charmaps; and the manager's keys, on-demand variants,
// copies and default fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/media/bitmapfont.h"
#include "framework/platform/exceptions.h"
#include "tests/collector_root_support.h"

namespace {

// The committed TrueType font that every font here is built from, unless a test asks for a missing
// path. Its directory comes from the OSTRAVEL_TEST_DATA build definition.
const String testFont = String(std::string(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-subset.ttf");

// Each test starts with an empty manager, no system font and the fallback as the current font.
class BitmapFontTest : public RootedFixture {
protected:
    // Nulling the singleton pointer, rather than emptying its map, gives the next
    // GetBitmapFontManager call a new manager. Keys, base fonts and the default font from an
    // earlier test then cannot answer a lookup here.
    void SetUp() override {
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        // A font whose file cannot be loaded takes the current font, so the missing-file cases
        // depend on this being the fallback.
        SetCurrentFont(TFont::Fallback());
    }
    // Running SetUp again undoes a test that cleared the current font, such as the one expecting
    // Create to throw.
    void TearDown() override { SetUp(); }

    // Builds a font outside any manager under the name "test". A fixed width of -1 with a factor
    // of 1 keeps the font's own advances, as the first advance case shows.
    static TBitmapFont* Make(const String& file, int32_t size, int32_t style, int32_t fixed = -1, float factor = 1.0f) {
        return (new TBitmapFont())->Create("test", file, size, style, fixed, factor);
    }
};

// Bounds-checked lookup: a code at or past the array's length reads as null instead of indexing
// past the end. This lets tests ask for codes the array never grew to.
TBitmapFontChar* Char(TBitmapFont* font, int32_t code) {
    return code < Len(font->chars) ? (*font->chars)[code] : nullptr;
}

TSprite* Sprite(TBitmapFont* font, int32_t code) {
    return code < Len(font->charsSprites) ? (*font->charsSprites)[code] : nullptr;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one at x 0 of
// width 9 and one at x 9 give 9 < 9, which is false.
bool Overlap(const TRectangle* a, const TRectangle* b) {
    return a->position->x < b->position->x + b->dimension->x && b->position->x < a->position->x + a->dimension->x &&
           a->position->y < b->position->y + b->dimension->y && b->position->y < a->position->y + a->dimension->y;
}

// Every glyph's pixels appear in the charmap at its sprite's position; the sprites do not overlap and
// lie inside the charmap.
void ExpectCharmapHoldsGlyphs(TBitmapFont* font) {
    ASSERT_NE(font->spriteSet, nullptr);
    TImage* charmap = font->spriteSet->image;
    ASSERT_NE(charmap, nullptr);
    TPixmap* pixels = charmap->Frame(0)->Pixmap();
    EXPECT_EQ(pixels->Format(), PF_A8);
    std::vector<TSprite*> seen;
    // A code whose glyph is missing or has no image, such as the space, must have no charmap
    // sprite.
    for (int32_t code = 0; code < Len(font->chars); ++code) {
        TBitmapFontChar* glyph = Char(font, code);
        TSprite* sprite = Sprite(font, code);
        if (!glyph || !glyph->img) {
            EXPECT_EQ(sprite, nullptr) << "code " << code;
            continue;
        }
        ASSERT_NE(sprite, nullptr) << "code " << code;
        EXPECT_EQ(sprite->name, String::FromInt(code));
        EXPECT_EQ(sprite->parent, font->spriteSet);
        EXPECT_EQ(font->spriteSet->GetSprite(String::FromInt(code)), sprite) << "code " << code;
        // A sprite is one pixel wider and taller than its glyph, so an 8 x 16 glyph takes a 9 x 17
        // cell.
        EXPECT_EQ(sprite->area->dimension->x, glyph->area->dimension->x + 1) << "code " << code;
        EXPECT_EQ(sprite->area->dimension->y, glyph->area->dimension->y + 1) << "code " << code;
        EXPECT_LE(sprite->area->position->x + sprite->area->dimension->x, float(charmap->Width()));
        EXPECT_LE(sprite->area->position->y + sprite->area->dimension->y, float(charmap->Height()));
        TPixmap* source = glyph->img->Frame(0)->Pixmap();
        const int32_t left = int32_t(sprite->area->position->x), top = int32_t(sprite->area->position->y);
        // Compares the glyph's pixels byte for byte with the charmap at the sprite's corner.
        // ASSERT stops at the first mismatch rather than reporting every pixel.
        for (int32_t y = 0; y < source->Height(); ++y)
            for (int32_t x = 0; x < source->Width(); ++x)
                ASSERT_EQ(pixels->Row(top + y)[left + x], source->Row(y)[x]) << "code " << code << " at " << x << "," << y;
        // Checked pairwise against every earlier sprite, so no two glyph cells share a pixel.
        for (TSprite* other : seen) EXPECT_FALSE(Overlap(other->area, sprite->area)) << "code " << code;
        seen.push_back(sprite);
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(Len(font->spriteSet->sprites), int32_t(seen.size())) << "one charmap sprite per glyph";
    EXPECT_EQ(font->spriteSet->name, font->uniqueID + "_charmap");
}

TEST_F(BitmapFontTest, TrueTypeFontLoadsItsCharactersAndTheExtraCharacters) {
    TBitmapFont* font = Make(testFont, 16, 0);
    EXPECT_EQ(font->uniqueID, "test_" + testFont + "_16_0");
    EXPECT_EQ(font->FImageFont->PixelSize(), 16);
    EXPECT_EQ(font->glyphCount, font->FImageFont->GlyphCount());
    // Control codes 0 to 31 never get a glyph; every printable ASCII code from 32 to 126 does.
    for (int32_t code = 0; code < 32; ++code) EXPECT_EQ(Char(font, code), nullptr) << code;
    for (int32_t code = 32; code < 127; ++code) EXPECT_NE(Char(font, code), nullptr) << code;
    EXPECT_NE(Char(font, 0xE9), nullptr);
    // The extra characters are loaded past the first 256 codes without any extended load.
    EXPECT_EQ(font->ExtraChars.Length(), 12);
    EXPECT_EQ(font->ExtraChars[0], u'\u20AC');
    EXPECT_EQ(font->ExtraChars[11], u'\u25A0');
    for (int32_t i = 0; i < font->ExtraChars.Length(); ++i)
        EXPECT_NE(Char(font, font->ExtraChars[i]), nullptr) << "extra " << i;
    // The array grew past the highest extra character (U+25C0) in steps of a third.
    EXPECT_GT(Len(font->chars), 0x25C0);
    // The array reaches past U+2190, but that code is not an extra character, so its slot stays
    // empty.
    EXPECT_EQ(Char(font, 0x2190), nullptr);

    TBitmapFontChar* a = Char(font, 'A');
    TFontGlyph* glyph = font->FImageFont->Glyph(font->FImageFont->GlyphIndex('A'));
    // The glyph shares the image font's glyph image. Its area and advance are that glyph's
    // offsets, size and advance, converted to float.
    EXPECT_EQ(a->img, glyph->image);
    EXPECT_EQ(a->area->position->x, float(glyph->x));
    EXPECT_EQ(a->area->position->y, float(glyph->y));
    EXPECT_EQ(a->area->dimension->x, float(glyph->width));
    EXPECT_EQ(a->area->dimension->y, float(glyph->height));
    EXPECT_EQ(a->charWidth, float(glyph->advance));
    // The space has an advance but no image, which is why the charmap check skips it.
    EXPECT_EQ(Char(font, ' ')->img, nullptr);
    EXPECT_GT(Char(font, ' ')->charWidth, 0);
    // The capitals' smallest top offset: "A" reaches the cap height, nothing from "A" to "^" lies higher.
    EXPECT_EQ(font->displaceY, a->area->position->y);
    for (int32_t code = 65; code <= 94; ++code) EXPECT_GE(Char(font, code)->area->position->y, font->displaceY);
    ExpectCharmapHoldsGlyphs(font);
}

TEST_F(BitmapFontTest, AdvancesFollowTheFixedWidthOrTheWidthFactor) {
    const float advance = Make(testFont, 16, 0)->chars->operator[]('W')->charWidth;
    const struct {
        int32_t fixed;
        float factor;
        float expected;
    } cases[] = {{-1, 1.0f, advance}, {-1, 1.5f, advance * 1.5f}, {0, 0.5f, advance * 0.5f}, {5, 3.0f, 5.0f}, {1, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        TBitmapFont* font = Make(testFont, 16, 0, c.fixed, c.factor);
        EXPECT_EQ(Char(font, 'W')->charWidth, c.expected) << "fixed " << c.fixed << " factor " << c.factor;
        // 'i' gets the same width as 'W' in every case, the plain one included, so the two share
        // one advance in this font.
        EXPECT_EQ(Char(font, 'i')->charWidth, c.expected);
    }
}

TEST_F(BitmapFontTest, CharmapImageFlagsFollowSmoothness) {
    // Style bits are 1 for bold, 2 for italic and 4 for smooth. IsBold and IsSmooth return the bit
    // itself, not 1.
    TBitmapFont* sharp = Make(testFont, 12, TBitmapFont::STYLE_BOLD);
    TBitmapFont* smooth = Make(testFont, 12, TBitmapFont::STYLE_SMOOTH | TBitmapFont::STYLE_ITALIC);
    EXPECT_EQ(sharp->IsBold(), 1);
    EXPECT_EQ(sharp->IsSmooth(), 0);
    EXPECT_EQ(smooth->IsSmooth(), 4);
    // A sharp font's charmap has neither filtering nor mipmaps. A smooth one takes the default
    // image flags, compared with the dynamic bit masked out on both sides.
    EXPECT_EQ(sharp->spriteSet->image->Flags() & (FILTEREDIMAGE | MIPMAPPEDIMAGE), 0);
    EXPECT_EQ(smooth->spriteSet->image->Flags() & ~DYNAMICIMAGE, GetDefaultImageFlags() & ~DYNAMICIMAGE);
    EXPECT_EQ(smooth->spriteSet->name, smooth->uniqueID + "_charmap");
    ExpectCharmapHoldsGlyphs(smooth);
}

TEST_F(BitmapFontTest, MissingFileUsesTheCurrentFontAndGrowsTheCharmap) {
    TBitmapFont* font = Make("no/such/font.ttf", 20, 0);
    // With its file missing, the font draws from the current font, which SetUp set to the
    // fallback, yet it keeps the requested path.
    EXPECT_EQ(font->FImageFont, TFont::Fallback());
    EXPECT_EQ(font->FFile, "no/such/font.ttf");
    // There are 96 glyphs, for codes 32 to 127, each advancing 8 pixels; code 31 and the euro sign
    // stay empty.
    EXPECT_EQ(font->glyphCount, 96);
    for (int32_t code = 32; code < 128; ++code) {
        ASSERT_NE(Char(font, code), nullptr) << code;
        EXPECT_EQ(Char(font, code)->charWidth, 8.0f);
    }
    EXPECT_EQ(Char(font, 31), nullptr);
    EXPECT_EQ(Char(font, 0x20AC), nullptr);
    // For these glyphs the smallest top offset is 0, so nothing is taken off the drawing position.
    EXPECT_EQ(font->displaceY, 0.0f);
    // 96 cells of 9 x 17 do not fit 64 x 64: the atlas doubled its sides and the image has its final size.
    TSpriteAtlas* atlas = font->CreateCharmap(1);
    // As a worked number, 96 cells of 9 x 17 cover 14688 pixels, far more than the 4096 of a 64 x
    // 64 image.
    EXPECT_GT(atlas->w * atlas->h, 64 * 64);
    EXPECT_EQ(font->spriteSet->image->Width(), atlas->w);
    EXPECT_EQ(font->spriteSet->image->Height(), atlas->h);
    ExpectCharmapHoldsGlyphs(font);
}

TEST_F(BitmapFontTest, WithoutAnyCurrentFontCreationThrows) {
    SetCurrentFont(nullptr);
    try {
        // With the file missing and no current font, Create has nothing to draw from. It throws an
        // Object* whose text names the requested file.
        Make("missing.ttf", 12, 0);
        FAIL() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e), "TBitmapFont.Create: font \"missing.ttf\" not found.");
    }
    // A loadable file needs no current font.
    EXPECT_NE(Make(testFont, 12, 0)->FImageFont, nullptr);
}

TEST_F(BitmapFontTest, ExtendedCharactersLoadEveryGlyphCodeAndRebuildTheCharmap) {
    TBitmapFont* font = Make(testFont, 14, 0);
    TImage* before = font->spriteSet->image;
    TBitmapFontChar* y = Char(font, 0xFF);
    ASSERT_NE(y, nullptr);
    font->LoadExtendedCharacters();
    // A MaxSigns of -1 marks the extended load as done for this font.
    EXPECT_EQ(font->MaxSigns, -1);
    EXPECT_NE(font->spriteSet->image, before);
    EXPECT_NE(Char(font, 'A'), nullptr);
    EXPECT_NE(Char(font, 0xFF), nullptr) << "codes beyond the glyph count stay loaded";
    ExpectCharmapHoldsGlyphs(font);
}

// The fixture maps codes up to U+017F but has 349 glyphs: the extended load takes the codes below 349.
TEST_F(BitmapFontTest, ExtendedCharactersLoadTheCodesBelowTheGlyphCountAndRebuildTheCharmap) {
    TBitmapFont* font = Make(String(std::string(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-latin.ttf"), 14, 0);
    // The glyph count, not the highest mapped code, bounds the extended load.
    ASSERT_EQ(font->glyphCount, 349);
    TImage* before = font->spriteSet->image;
    struct Case {
        int32_t code;
        bool before, after;
    };
    // 0x15C is 348, the last code below the 349 glyphs, so it loads. 0x15D is 349 and stays empty
    // even though the file maps it. Codes up to 0xFF are there from the start.
    const Case cases[] = {{'A', true, true},      {0xFF, true, true},     {0x100, false, true},
                          {0x15C, false, true},   {0x15D, false, false},  {0x17F, false, false}};
    for (const Case& c : cases) EXPECT_EQ(Char(font, c.code) != nullptr, c.before) << "before, code " << c.code;
    font->LoadExtendedCharacters();
    EXPECT_EQ(font->MaxSigns, -1);
    EXPECT_NE(font->spriteSet->image, before);
    for (const Case& c : cases) EXPECT_EQ(Char(font, c.code) != nullptr, c.after) << "after, code " << c.code;
    ExpectCharmapHoldsGlyphs(font);
}

// Widens every glyph's advance by the configuration's "add" value.
TBitmapFontChar* AddWidth(TBitmapFont*, int32_t, TBitmapFontChar* glyph, TData* config) {
    // Changes the glyph in place and returns it, so the font keeps the same glyph object.
    glyph->charWidth += config->GetFloat("add");
    return glyph;
}

// Replaces every glyph by a copy with its advance doubled.
TBitmapFontChar* DoubleWidth(TBitmapFont*, int32_t, TBitmapFontChar* glyph, TData*) {
    // Returns a new glyph with the same image and area and twice the advance. The font stores
    // whatever the effect returns, as the pointer check below shows.
    return (new TBitmapFontChar())->Init(glyph->img, glyph->area->position->x, glyph->area->position->y,
                                         glyph->area->dimension->x, glyph->area->dimension->y, glyph->charWidth * 2);
}

TEST_F(BitmapFontTest, GlyphEffectsRunInIndexOrderWithTheirOwnOrTheGivenConfiguration) {
    TBitmapFont* font = Make("missing.ttf", 12, 0);
    TData* own = (new TData())->AddNumber("add", 1);
    TData* given = (new TData())->AddNumber("add", 3);
    font->SetCharsEffectFunction(3, DoubleWidth);
    // After index 3 is set, both the function list and the configuration list hold three entries.
    // Setting indexes 0 to 2 afterwards adds none.
    EXPECT_EQ(font->_charsEffectFunc.size(), 3u);
    EXPECT_EQ(Len(font->_charsEffectFuncConfig), 3);
    font->SetCharsEffectFunction(1, AddWidth, own);
    font->SetCharsEffectFunction(2, AddWidth);
    font->SetCharsEffectFunction(0, DoubleWidth);
    EXPECT_EQ(font->_charsEffectFunc.size(), 3u);
    TBitmapFontChar* before = Char(font, 'A');
    // InitFont rebuilds the glyphs and runs the effects on each one. The effect registered without
    // a configuration gets the one passed here; the one registered with `own` keeps its own.
    font->InitFont(given);
    // (8 + 1 own + 3 given) x 2, on a new glyph object.
    EXPECT_EQ(Char(font, 'A')->charWidth, 24.0f);
    // The doubling effect returns a new glyph, so the stored pointer changes.
    EXPECT_NE(Char(font, 'A'), before);
    EXPECT_EQ(Char(font, 'z')->charWidth, 24.0f);
    ExpectCharmapHoldsGlyphs(font);
}

TEST_F(BitmapFontTest, ArraysGrowByAThirdPastTheCode) {
    TBitmapFont* font = new TBitmapFont();
    // A new font starts with 256 character slots, so asking for code 255 needs no growth.
    EXPECT_EQ(Len(font->chars), 256);
    font->resizeChars(255);
    EXPECT_EQ(Len(font->chars), 256);
    (*font->chars)[7] = new TBitmapFontChar();
    font->resizeChars(256);
    // Code 256 does not fit, so the array grows to the code plus a third of it plus one: 256 + 85
    // + 1 = 342, with 85 from integer division. Existing entries such as slot 7 are kept.
    EXPECT_EQ(Len(font->chars), 256 + 85 + 1);
    EXPECT_NE(Char(font, 7), nullptr);
    font->resizeCharsSprites(0);
    // Here the sprite array grows to exactly code + 1: 1 for code 0 and 11 for code 10.
    EXPECT_EQ(Len(font->charsSprites), 1);
    font->resizeCharsSprites(10);
    EXPECT_EQ(Len(font->charsSprites), 11);
}

TEST_F(BitmapFontTest, AddRegistersExactSizeAnyAndNameKeys) {
    TBitmapFontManager* manager = GetBitmapFontManager();
    // Names are stored lowercased, so "Arial" and "arial" share keys.
    TBitmapFont* arial = manager->Add("Arial", testFont, 12, 0);
    TBitmapFont* bigger = manager->Add("arial", testFont, 20, 0);
    EXPECT_EQ(arial->FName, "arial");
    // Each font is filed under its exact name_size_style key. The any-size key with -1 and the
    // bare name keep the first font that took them.
    EXPECT_EQ(manager->fonts->ValueForKey("arial_12_0"), arial);
    EXPECT_EQ(manager->fonts->ValueForKey("arial_20_0"), bigger);
    EXPECT_EQ(manager->fonts->ValueForKey("arial_-1_0"), arial) << "the first of the name and style stays";
    EXPECT_EQ(manager->fonts->ValueForKey("arial"), arial);
    // The first font added becomes both the default font and the base font.
    EXPECT_EQ(manager->_defaultFont, arial);
    EXPECT_EQ(manager->baseFont, arial);
    EXPECT_EQ(manager->baseFontBold, nullptr);
    // Style 1 fills the bold base font and style 2 the italic one; style 3 leaves both as they
    // were.
    TBitmapFont* bold = manager->Add("arial", testFont, 12, 1);
    TBitmapFont* italic = manager->Add("arial", testFont, 12, 2);
    manager->Add("arial", testFont, 12, 3);
    EXPECT_EQ(manager->baseFontBold, bold);
    EXPECT_EQ(manager->baseFontItalic, italic);
    // A second font under an exact key replaces the first there.
    TBitmapFont* again = manager->Add("arial", testFont, 12, 0);
    EXPECT_EQ(manager->fonts->ValueForKey("arial_12_0"), again);
    EXPECT_EQ(manager->fonts->ValueForKey("arial"), arial);
}

TEST_F(BitmapFontTest, SmoothFontAlsoAnswersForItsSharpStyle) {
    TBitmapFontManager* manager = GetBitmapFontManager();
    // Style 4 is smooth. The smooth font is also filed under the sharp style 0 keys when nothing
    // holds them yet.
    TBitmapFont* ui = manager->Add("ui", testFont, 10, 4);
    EXPECT_EQ(manager->Get("ui", 10, 0), ui);
    EXPECT_EQ(manager->fonts->ValueForKey("ui_-1_0"), ui);
    EXPECT_EQ(manager->fonts->ValueForKey("ui_-1_4"), ui);
    // Where the sharp style exists already it is kept.
    TBitmapFont* sharp = manager->Add("menu", testFont, 10, 0);
    manager->Add("menu", testFont, 10, 4);
    // The earlier sharp font keeps its exact key, so Get with style 0 returns it and not the
    // smooth one.
    EXPECT_EQ(manager->Get("menu", 10, 0), sharp);
}

TEST_F(BitmapFontTest, GetFindsFontsWithoutRegardToCaseAndMakesMissingVariants) {
    TBitmapFontManager* manager = GetBitmapFontManager();
    TBitmapFont* pixel = manager->Add("pixel", testFont, 8, 0);
    // Lookups lowercase the name, and style -1 accepts the font found under it.
    EXPECT_EQ(manager->Get("Pixel", 8, -1), pixel);
    EXPECT_EQ(GetBitmapFont("PIXEL"), pixel);
    // Called with no arguments, GetVariant returns the font itself.
    EXPECT_EQ(pixel->GetVariant(), pixel);

    manager->Add("arial", testFont, 12, 0);
    // No font has size 20 and style 1, so Get makes one from arial's file and files it under its
    // exact key. The second Get returns that same object.
    TBitmapFont* made = manager->Get("arial", 20, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->FSize, 20);
    EXPECT_EQ(made->FStyle, 1);
    EXPECT_EQ(made->FFile, testFont);
    EXPECT_EQ(manager->fonts->ValueForKey("arial_20_1"), made);
    EXPECT_EQ(manager->Get("arial", 20, 1), made);
    EXPECT_EQ(manager->Get("arial", 20, -1)->FStyle, 0) << "style -1 takes the style of the font found by name";
    // Size -1 keeps the variant's own size 20, so it asks for itself. Size 12 with style 0 reaches
    // the font added first.
    EXPECT_EQ(made->GetVariant(-1, 1), made);
    EXPECT_EQ(made->GetVariant(12, 0), manager->Get("arial", 12, 0));
}

TEST_F(BitmapFontTest, UnknownNamesAreMadeFromTheDefaultFont) {
    TBitmapFontManager* manager = GetBitmapFontManager();
    TBitmapFont* base = manager->Add("base", testFont, 11, 2);
    // No font is named "unknown", so a new one is made from the default font, which is the first
    // one added. It copies that font's file, size 11 and style 2, and is filed under unknown_11_2.
    TBitmapFont* font = manager->Get("Unknown", -1, -1);
    EXPECT_NE(font, base);
    EXPECT_EQ(font->FName, "unknown");
    EXPECT_EQ(font->FFile, testFont);
    EXPECT_EQ(font->FSize, 11);
    EXPECT_EQ(font->FStyle, 2);
    EXPECT_EQ(manager->fonts->ValueForKey("unknown_11_2"), font);
    EXPECT_EQ(manager->Get("unknown", -1, -1), font);
    // Both "default" and the empty name answer with the default font itself rather than making a
    // new one.
    EXPECT_EQ(manager->Get("default", -1, -1), base);
    EXPECT_EQ(manager->Get("", -1, -1), base);
}

TEST_F(BitmapFontTest, DefaultFontIsTheSystemFontUntilAFontIsAdded) {
    TBitmapFontManager* manager = GetBitmapFontManager();
    // With nothing added, GetDefaultFont makes the system font: the fallback image font at size 12
    // and style 4, with no file. Later calls return the same object.
    TBitmapFont* system = manager->GetDefaultFont();
    EXPECT_EQ(system, TBitmapFontManager::systemFont);
    EXPECT_EQ(system->FName, "SystemFont");
    EXPECT_EQ(system->FFile, "");
    EXPECT_EQ(system->FSize, 12);
    EXPECT_EQ(system->FStyle, 4);
    EXPECT_EQ(system->FImageFont, TFont::Fallback());
    EXPECT_EQ(manager->GetDefaultFont(), system);
    EXPECT_EQ(GetBitmapFont("default"), system);
    EXPECT_EQ(manager->fonts->Count(), 0) << "the system font is not registered";
    // Adding with no file, size or style takes the default font's.
    TBitmapFont* plain = manager->Add("plain", "", -1, -1);
    EXPECT_EQ(plain->FSize, 12);
    EXPECT_EQ(plain->FStyle, 4);
    EXPECT_EQ(plain->FImageFont, TFont::Fallback());
    // The first font added takes over from the system font as the default.
    EXPECT_EQ(manager->GetDefaultFont(), plain);
}

TEST_F(BitmapFontTest, CopyAndAddFontRegisterOnlyTheExactKey) {
    TBitmapFontManager* manager = GetBitmapFontManager();
    // The source has size 9, style 1, a fixed width of 6 and a width factor of 2. Copies found
    // through it carry these over.
    TBitmapFont* source = manager->Add("source", testFont, 9, 1, 0, 6, 2.0f);
    // The copy is made from the font the size and style find, and filed under them as they were asked.
    struct Case {
        const char* newName;
        int32_t size, style;
        const char* key;
        int32_t fontSize, fixed;
        float factor;
        std::vector<const char*> notFiled;
    };
    // Size 20 is a variant the manager makes from the file, with the plain advances.
    const Case cases[] = {
        {"Twin", -1, -1, "twin_-1_-1", 9, 6, 2.0f, {"twin", "twin_9_1", "twin_-1_1", "Twin_-1_-1"}},
        {"cp", 9, 1, "cp_9_1", 9, 6, 2.0f, {"cp", "cp_-1_1"}},
        {"big", 20, 1, "big_20_1", 20, -1, 1.0f, {"big", "big_-1_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Copy files the copy only under the lowercased new name joined with the requested size
        // and style, even -1, as "twin_-1_-1" shows. It adds no bare-name or any-size key, and no
        // mixed-case key.
        TBitmapFont* copy = manager->Copy("source", c.newName, c.size, c.style);
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->FName.ToUTF8(), c.newName);
        EXPECT_EQ(copy->FFile, testFont);
        EXPECT_EQ(copy->FSize, c.fontSize);
        EXPECT_EQ(copy->FStyle, 1);
        EXPECT_EQ(copy->fixedCharWidth, c.fixed);
        EXPECT_EQ(copy->charWidthModifier, c.factor);
        EXPECT_EQ(manager->fonts->ValueForKey(c.key), copy);
        for (const char* key : c.notFiled) EXPECT_FALSE(manager->fonts->Contains(key)) << key;
    }

    TBitmapFont* own = (new TBitmapFont())->Create("Sprites", "missing.png", 5, 0);
    // AddFont returns null and files the font under its name exactly as given, case kept, with its
    // size and style. It adds no lowercase, any-size or bare-name key.
    EXPECT_EQ(manager->AddFont(own), nullptr);
    EXPECT_EQ(manager->fonts->ValueForKey("Sprites_5_0"), own);
    for (const char* key : {"sprites_5_0", "Sprites_-1_0", "Sprites", "sprites"})
        EXPECT_FALSE(manager->fonts->Contains(key)) << key;
    EXPECT_EQ(manager->baseFont, source) << "AddFont fills no base font";
    // A second font of that name replaces the entry.
    TBitmapFont* other = (new TBitmapFont())->Create("Sprites", "missing.png", 5, 0);
    manager->AddFont(other);
    // A second font with the same key replaces the first entry.
    EXPECT_EQ(manager->fonts->ValueForKey("Sprites_5_0"), other);

    // Found by its exact key only: a request by name alone makes a new font from the default font's file.
    TBitmapFont* probe = (new TBitmapFont())->Create("probefont", testFont, 7, 0);
    manager->AddFont(probe);
    EXPECT_EQ(manager->Get("probefont", 7, 0), probe);
    // A lookup by name alone misses the exact-only key. So a new font is made from the default
    // font's file and size, and the next call finds it.
    TBitmapFont* byName = manager->Get("probefont", -1, -1);
    EXPECT_NE(byName, probe);
    EXPECT_EQ(byName->FFile, manager->GetDefaultFont()->FFile);
    EXPECT_EQ(byName->FSize, manager->GetDefaultFont()->FSize);
    EXPECT_EQ(manager->Get("probefont", -1, -1), byName);
}

}  // namespace
