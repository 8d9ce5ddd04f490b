// The label's measured value size (one line or a wrapped block, re-measured after a font change), its
// colour copy, the text drawn inside its rectangle, and the modes that draw text without a sprite.
#include "framework/gui/label.h"

#include <gtest/gtest.h>

#include "tests/gui/widget_support.h"

namespace {

class LabelTest : public WidgetTest {
protected:
    // Builds a label at the origin with the given text, then resizes it to w x h; the case table
    // passes a width of -1 for a label with no width.
    TGUILabel* MakeLabel(float w, float h, const String& text) {
        TVec2D pos(0, 0);
        auto* label = (new TGUILabel())->Create(&pos, text);
        label->Resize(w, h);
        return label;
    }
};

// "aaa bbb ccc" fits on one line in a 200-wide label and wraps in a 30-wide one; with no width
// (-1) it is measured as a single line, like the wide case.
TEST_F(LabelTest, ValueSizeIsOneLineOrAWrappedBlock) {
    const String words = "aaa bbb ccc";
    struct Case {
        const char* name;
        float w;
        bool wrapped;
    };
    for (Case c : {Case{"wide label", 200, false}, Case{"narrow label", 30, true}, Case{"no width", -1, false}}) {
        TGUILabel* label = MakeLabel(c.w, 60, words);
        TVec2D* dim = label->GetValueDimension();
        if (c.wrapped) {
            // The expected block is measured in the same 30 x 60 box the narrow case uses, so this
            // comparison holds only while that case's width stays 30.
            TVec2D* block = font->GetBlockDimension(words, 30, 60);
            EXPECT_EQ(dim->x, block->x) << c.name;
            EXPECT_EQ(dim->y, block->y) << c.name;
            // Shows that wrapping really took place: the block is taller than one line of the same
            // text.
            EXPECT_GT(dim->y, font->GetHeight(words)) << c.name << ": more than one line";
        } else {
            EXPECT_EQ(dim->x, font->GetWidth(words)) << c.name;
            EXPECT_EQ(dim->y, font->GetHeight(words)) << c.name;
        }
    }
}

TEST_F(LabelTest, ANewFontIsMeasuredAgain) {
    TGUILabel* label = MakeLabel(200, 20, "abc");
    // The width of "abc" in the fixture's font, kept for comparison after the font changes.
    float before = label->GetValueDimension()->x;
    TBitmapFont* wide = GetBitmapFontManager()->Add(
        "guitest-wide", String(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-subset.ttf", 10, 0, 1, 9);
    label->SetFont(wide);
    EXPECT_EQ(label->GetValueDimension()->x, wide->GetWidth("abc"));
    // This holds only while the added font draws "abc" wider than the fixture's font.
    EXPECT_GT(label->GetValueDimension()->x, before);

    // A type font set later reaches a label without own font through the font change check.
    TGUILabel* plain = MakeLabel(200, 20, "abc");
    // A fresh label without its own font still measures "abc" in the fixture's font.
    EXPECT_EQ(plain->GetValueDimension()->x, before);
    // GetFont returns the type font at once, but the measured width is checked only after the
    // appearance update pass has run.
    TGUILabel::_typeDefaultFont = wide;
    EXPECT_EQ(plain->GetFont(), wide);
    GUIManager->UpdateElementswithChangedAppearance();
    EXPECT_EQ(plain->GetValueDimension()->x, wide->GetWidth("abc"));
    // The type font is static, so it is reset here; otherwise it would reach labels in later
    // tests.
    TGUILabel::_typeDefaultFont = nullptr;
}

// Create and SetValueColor take the colour by pointer, yet changing c afterwards must not reach
// the label through either call.
TEST_F(LabelTest, TheColourIsCopied) {
    TColor c(10, 20, 30);
    TVec2D pos(0, 0);
    auto* label = (new TGUILabel())->Create(&pos, "x", &c);
    c.r = 200;
    EXPECT_EQ(label->color->r, 10);
    label->SetValueColor(&c);
    c.g = 99;
    EXPECT_EQ(label->color->g, 20);
    EXPECT_EQ(label->contentPosition->x, 0.0f);
    EXPECT_EQ(label->contentPosition->y, 0.5f);
}

class LabelFrameTest : public FrameTest {};

TEST_F(LabelFrameTest, TextIsDrawnInsideTheLabelInItsColour) {
    TVec2D pos(40, 40);
    TColor white(255, 255, 255);
    auto* label = (new TGUILabel())->Create(&pos, "HHHH", &white);
    label->Resize(100, 20);
    label->SetValueEffect(0, 1);
    DrawFrame();
    int lit = 0, outside = 0;
    for (int32_t y = 30; y < 70; ++y)
        for (int32_t x = 30; x < 150; ++x) {
            Rgb p = Pixel(x, y);
            // A pixel counts as lit only when all three channels are above 128, so dim
            // anti-aliased edges count as off.
            bool on = p.r > 128 && p.g > 128 && p.b > 128;
            // The expected area spans the measured width of "HHHH" rather than the label's 100
            // pixels, and the label's 20-pixel height.
            bool inside = x >= 40 && x < 40 + int32_t(font->GetWidth("HHHH")) && y >= 40 && y < 60;
            if (on && inside) ++lit;
            if (on && !inside) ++outside;
        }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(outside, 0);
    // The frame is saved only when stray pixels were found.
    if (outside) SaveFrame();
}

// Without a sprite a label draws its text in every mode that shows text; the sprite-only mode shows
// none.
TEST_F(LabelFrameTest, OnlyTheSpriteOnlyModeDrawsNoTextWithoutASprite) {
    const struct {
        int32_t mode;
        bool text;
    } cases[] = {{TGUILabel::MODE_TEXT_ONLY, true},
                 {TGUILabel::MODE_SPRITE_ONLY, false},
                 {TGUILabel::MODE_SPRITE_LEFT_OF_TEXT, true},
                 {TGUILabel::MODE_SPRITE_BELOW_TEXT, true}};
    for (const auto& c : cases) {
        // Resetting the manager before each case removes the previous label, whose text would
        // otherwise light up the scanned area.
        ResetManager();
        TVec2D pos(40, 40);
        TColor white(255, 255, 255);
        auto* label = (new TGUILabel())->Create(&pos, "XXXX", &white);
        label->Resize(80, 20);
        label->SetValueEffect(0, 1);
        label->SetValueSpriteMode(c.mode);
        DrawFrame();
        int lit = 0;
        // The scan covers the label's 40..120 x 40..60 rectangle with a 10-pixel margin on every
        // side.
        for (int32_t y = 30; y < 70; ++y)
            for (int32_t x = 30; x < 130; ++x) {
                Rgb p = Pixel(x, y);
                if (p.r > 128 && p.g > 128 && p.b > 128) ++lit;
            }
        if (c.text) EXPECT_GT(lit, 10) << "mode " << c.mode;
        else EXPECT_EQ(lit, 0) << "mode " << c.mode;
    }
}

}  // namespace
