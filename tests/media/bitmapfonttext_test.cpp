// Text drawn by bitmap fonts into a pixel buffer (the render target) and measured: colour, bold and
// escape mark-up, line spacing and breaks, wrapping with ellipsis, aligned blocks, the shadow effect
// and characters beyond the first 256 loaded on demand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/media/bitmapfont.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/renderer.h"
#include "tests/collector_root_support.h"

namespace {

// The subset font has the extra characters. The latinext font has at most 256 glyphs, and the
// latin font has 349 glyphs and maps codes up to U+017F.
const String testFont = String(std::string(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-subset.ttf");
const String latinExtFont = String(std::string(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-latinext.ttf");
const String latinFont = String(std::string(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-latin.ttf");

struct Ink {
    // The bounds start past any pixel so the first inked pixel sets all four; they mean nothing
    // while count is 0.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive bounds
    int32_t count = 0;
    bool Empty() const { return count == 0; }
};

Ink InkOf(const TPixmap* p) {
    Ink ink;
    for (int32_t y = 0; y < p->Height(); ++y)
        for (int32_t x = 0; x < p->Width(); ++x) {
            // Any nonzero alpha counts as ink, so half-transparent edge pixels widen the bounds.
            if (ARGB_Alpha(p->ReadPixel(x, y)) == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ++ink.count;
        }
    return ink;
}

// Walks a's size, so both buffers are expected to have the same size.
bool SamePixels(const TPixmap* a, const TPixmap* b) {
    for (int32_t y = 0; y < a->Height(); ++y)
        for (int32_t x = 0; x < a->Width(); ++x)
            if (a->ReadPixel(x, y) != b->ReadPixel(x, y)) return false;
    return true;
}

// Fonts come from an empty manager; glyphs are copied into a fresh RGBA buffer in white at full alpha.
class BitmapFontTextTest : public RootedFixture {
protected:
    void SetUp() override {
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        SetCurrentFont(TFont::Fallback());
        // White at full alpha makes every fully covered glyph pixel read 0xFFFFFFFF in the colour
        // checks.
        GetDrawState().SetColor(255, 255, 255);
        GetDrawState().SetAlpha(1);
        // The mono font is the first one added, so it is also the manager's default font.
        font = GetBitmapFontManager()->Add("mono", testFont, 16, 0);
    }
    void TearDown() override {
        TBitmapFont::SetRenderTarget(nullptr);
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
    }
    // Draws with the call into a new buffer and returns it.
    template <class F> static TPixmap* Render(F&& drawCall, int32_t w = 320, int32_t h = 120) {
        TPixmap* canvas = TPixmap::Create(w, h, PF_RGBA8888);
        TBitmapFont::SetRenderTarget(canvas);
        drawCall();
        TBitmapFont::SetRenderTarget(nullptr);
        return canvas;
    }
    TPixmap* Drawn(const String& text, float x = 0, float y = 0, TBitmapFont* with = nullptr) {
        TBitmapFont* f = with ? with : font;
        return Render([&] { f->draw(text, x, y); });
    }
    // The tallest glyph of the characters above the space.
    float TallestGlyph(const String& text) {
        float h = 0;
        for (int32_t i = 0; i < text.Length(); ++i)
            if (text[i] > 32) h = std::max(h, (*font->chars)[text[i]]->area->dimension->y);
        return h;
    }

    TBitmapFont* font = nullptr;
};

TEST_F(BitmapFontTextTest, ColourRunDrawsItsWordInItsColourAndTakesNoWidth) {
    const String text = "a|color=255,0,0|red|/color|b";
    // Commands between bars add no width, so the marked text measures as its letters alone.
    EXPECT_EQ(font->GetWidth(text), font->GetWidth("aredb"));
    TPixmap* canvas = Drawn(text);
    // The red word covers the x range from the width of "a" to the width of "ared". Every inked
    // pixel must be fully red inside that range and fully white outside it.
    const int32_t redFrom = int32_t(font->GetWidth("a")), redTo = int32_t(font->GetWidth("ared"));
    int32_t red = 0, white = 0;
    for (int32_t y = 0; y < canvas->Height(); ++y)
        for (int32_t x = 0; x < canvas->Width(); ++x) {
            const int32_t p = canvas->ReadPixel(x, y);
            if (ARGB_Alpha(p) == 0) continue;
            const bool inRun = x >= redFrom && x < redTo;
            const int32_t expected = inRun ? 0xFFFF0000 : int32_t(0xFFFFFFFF);
            ASSERT_EQ(p, expected) << "at " << x << ", " << y;
            ++(inRun ? red : white);
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
}

TEST_F(BitmapFontTextTest, ColourCommandsAlphaIsUsedAsGiven) {
    GetDrawState().SetAlpha(0.5f);  // ignored by the command's colour
    TPixmap* canvas = Drawn("|color=0,0,255,128|x");
    GetDrawState().SetAlpha(1);
    ASSERT_FALSE(InkOf(canvas).Empty());
    int32_t strongest = 0;
    for (int32_t y = 0; y < canvas->Height(); ++y)
        for (int32_t x = 0; x < canvas->Width(); ++x) {
            const int32_t p = canvas->ReadPixel(x, y);
            if (ARGB_Alpha(p) == 0) continue;
            EXPECT_EQ(p & 0xFFFFFF, 0x0000FF);
            strongest = std::max(strongest, ARGB_Alpha(p));
        }
    // The command's alpha of 128 is used without scaling by the draw state's 0.5.
    EXPECT_EQ(strongest, 128);
    // Without a command the call's colour alpha is multiplied with the current alpha.
    GetDrawState().SetAlpha(0.5f);
    TColor half(255, 255, 255, 0.5f);
    TPixmap* quarter = Render([&] { font->draw("x", 0, 0, &half); });
    GetDrawState().SetAlpha(1);
    int32_t q = 0;
    for (int32_t y = 0; y < quarter->Height(); ++y)
        for (int32_t x = 0; x < quarter->Width(); ++x) q = std::max(q, ARGB_Alpha(quarter->ReadPixel(x, y)));
    // The colour's 0.5 times the state's 0.5 gives 0.25 of 255, about 64.
    EXPECT_NEAR(q, 64, 1);
    EXPECT_EQ(GetDrawState().GetAlpha(), 1.0f) << "the drawing state is restored";
}

TEST_F(BitmapFontTextTest, ATabMovesToTheNextMultipleOfTheTabWidth) {
    const int32_t plain = InkOf(Drawn("b", 20)).left;
    const struct {
        int32_t tabWidth, shift;
    } cases[] = {{15, 15}, {4, 4}, {-8, -8}, {0, 0}};  // without a width the tab stays where it is
    for (const auto& c : cases) {
        font->tabWidth = c.tabWidth;
        // Tab stops count from the text's start, not from the canvas. From x 20 with width 15, the
        // 'b' moves 15 to 35, not to the canvas multiple 30.
        EXPECT_EQ(InkOf(Drawn("\tb", 20)).left - plain, c.shift) << "tab width " << c.tabWidth;
    }
}

TEST_F(BitmapFontTextTest, MarkUpIsConsumedAndEscapedBarsAreDrawn) {
    const struct {
        const char* text;
        const char* drawnAs;
    } cases[] = {
        {"a|b", "a"},           // an unclosed command swallows the rest
        {"a|x\nb", "a"},        // ... across line breaks
        {"a|nothing|c", "ac"},  // unknown commands are consumed
        {"a|color|c", "ac"},    // a colour without numbers keeps the colour
        {"|color=9,9,9|a|/color||/color|b", "|color=9,9,9|a|/color|b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text must both measure and draw exactly as the characters it is expected to show.
        EXPECT_EQ(font->GetWidth(c.text), font->GetWidth(c.drawnAs));
        EXPECT_TRUE(SamePixels(Drawn(c.text), Drawn(c.drawnAs)));
    }
    // An escaped bar is drawn as a character and opens no command.
    const float bar = (*font->chars)['|']->charWidth;
    EXPECT_EQ(font->GetWidth("\\|"), bar);
    EXPECT_EQ(font->GetWidth("a\\|b"), font->GetWidth("ab") + bar);
    Ink escaped = InkOf(Drawn("\\|"));
    ASSERT_FALSE(escaped.Empty());
    // A single column of ink means the bar was drawn and the backslash was not.
    EXPECT_EQ(escaped.right - escaped.left, 0) << "one bar, no backslash";
}

TEST_F(BitmapFontTextTest, BoldRunDrawsWithTheBoldVariantMadeOnFirstUse) {
    // No bold variant exists before the draw. The "|b|" command makes mono_16_1 from the plain
    // font on first use, and later runs reuse it.
    EXPECT_FALSE(GetBitmapFontManager()->fonts->Contains("mono_16_1"));
    TPixmap* marked = Drawn("|b|x|/b|");
    auto* bold = static_cast<TBitmapFont*>(GetBitmapFontManager()->fonts->ValueForKey("mono_16_1"));
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->FStyle, 1);
    EXPECT_TRUE(SamePixels(marked, Drawn("x", 0, 0, bold)));
    EXPECT_FALSE(SamePixels(marked, Drawn("x")));
    Drawn("|b|y|/b|x");
    EXPECT_EQ(GetBitmapFontManager()->fonts->ValueForKey("mono_16_1"), bold) << "made once";
    // Closed runs switch back: the text after /b is the plain font's.
    EXPECT_EQ(font->GetWidth("|b|W|/b|i"), bold->GetWidth("W") + font->GetWidth("i"));
}

// A font the manager does not hold (as the image font over the current font) draws and measures with
// its own glyphs, not with a font the manager would make under its name from the default font's file.
TEST_F(BitmapFontTextTest, FontOutsideTheManagerDrawsWithItsOwnGlyphs) {
    TBitmapFont* own = (new TBitmapFont())->Create("Unlisted", "", 10, 0);
    // An empty file leaves the font on the current image font, the fallback.
    ASSERT_EQ(own->FImageFont, TFont::Fallback());
    const String text = "PAUSED";
    float advance = 0, height = 0;
    int32_t glyphInk = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        TBitmapFontChar* glyph = (*own->chars)[text[i]];
        ASSERT_NE(glyph, nullptr);
        advance += glyph->charWidth;
        height = std::max(height, glyph->area->dimension->y);
        ASSERT_NE(glyph->img, nullptr);
        glyphInk += InkOf(glyph->img->Frame(0)->Pixmap()).count;
    }
    EXPECT_EQ(own->GetWidth(text), advance);
    EXPECT_EQ(own->GetHeight(text), height);
    // The drawn ink equals the sum of the glyphs' own ink, so every glyph is drawn from this
    // font's images.
    EXPECT_EQ(InkOf(Drawn(text, 0, 20, own)).count, glyphInk);
    EXPECT_FALSE(GetBitmapFontManager()->fonts->Contains("unlisted")) << "no font made under its name";
    // Mark-up still reaches the manager for the variants it opens.
    own->GetWidth("|b|P|/b|");
    // The bold variant is filed under the lowercased name with size 10 and style 1.
    EXPECT_TRUE(GetBitmapFontManager()->fonts->Contains("unlisted_10_1"));
}

TEST_F(BitmapFontTextTest, LineGapIsAddedAfterALineAndBeforeTheNext) {
    font->lineHeightModifier = 1.5f;
    // The line height is the taller of 'A' and 'g'. The gap is the 0.5 beyond a factor of 1.5,
    // rounded up.
    const float lineH = TallestGlyph("Ag");
    const float gap = std::ceil(0.5f * lineH);
    // The call returns the drawn size. One line has no gap, and two lines add a gap after each. A
    // tallest glyph of 19 would give a gap of ceil(9.5) = 10 and a height of 2 * 19 + 2 * 10 = 58.
    EXPECT_EQ(font->draw("Ag", 0, 0, nullptr, 0)->y, lineH);
    EXPECT_EQ(font->draw("Ag\nAg", 0, 0, nullptr, 0)->y, 2 * lineH + 2 * gap);
    EXPECT_EQ(font->GetWidth("Ag\nAgAg"), font->GetWidth("AgAg")) << "the widest line";
    // A carriage return is a break of its own: CR LF leaves an empty line.
    EXPECT_EQ(font->GetHeight("Ag\r\nAg"), font->GetHeight("Ag\n\nAg"));
    EXPECT_GT(font->GetHeight("Ag\r\nAg"), font->GetHeight("Ag\nAg"));
    Ink single = InkOf(Drawn("A\nA"));
    Ink empty = InkOf(Drawn("A\r\nA"));
    // The empty line between CR and LF pushes the second A lower.
    EXPECT_GT(empty.bottom, single.bottom);
}

TEST_F(BitmapFontTextTest, TextToMultiLineWrapsCutsAndEndsWithTheEllipsis) {
    const float lh = float(font->GetMaxCharHeight(1));
    const float twoWords = font->GetWidth("w1 w2 ");
    const float oneChar = font->GetWidth("w");
    struct Case {
        const char* name;
        String text;
        float w, h;
        std::vector<String> lines;
        int32_t wrapAtWords = 1;
    };
    // A width or height of 0 means no limit, and the height counts lines of lh. Below one
    // character's width each line still takes one character, so the text always advances.
    const Case cases[] = {
        {"wraps after the blank", "w1 w2 w3", twoWords, 0, {"w1 w2 ", "w3"}},
        {"wraps after a hyphen", "w1-w2-w3", font->GetWidth("w1-w2-"), 0, {"w1-w2-", "w3"}},
        {"no room for the second line", "w1 w2 w3", twoWords, lh, {"w1 \u2026"}},
        {"room for two lines", "w1 w2 w3", twoWords, 2 * lh, {"w1 w2 ", "w3"}},
        {"paragraphs without room are dropped", "w1\nw2\nw3", 0, 2 * lh, {"w1", "w2"}},
        {"a long word is cut two at a time", "abcdefg", font->GetWidth("abcd"), 0, {"abc", "defg"}},
        {"narrower than a character", "abc", oneChar - 1, 0, {"a", "b", "c"}},
        {"narrower than a character, with room", "abc", oneChar - 1, 2 * lh, {"a", "\u2026"}},
        {"no width limit", "w1 w2 w3", 0, 0, {"w1 w2 w3"}},
        {"empty paragraphs stay", "a\r\nb", 0, 0, {"a", "", "b"}},
        {"without word wrap the last paragraph is cut", "ab cdef", font->GetWidth("ab cd"), 0, {"ab cd", "ef"}, 0},
        {"... the others still wrap at words", "ab cdef\nx", font->GetWidth("ab cd"), 0, {"ab ", "cdef", "x"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TArray<String>* lines = font->TextToMultiLine(c.text, c.w, c.h, lh, c.wrapAtWords);
        ASSERT_EQ(Len(lines), int32_t(c.lines.size()));
        for (int32_t i = 0; i < Len(lines); ++i) EXPECT_EQ((*lines)[i].ToUTF8(), c.lines[size_t(i)].ToUTF8()) << i;
    }
    // The cut line keeps its break when the ellipsis fits.
    TArray<String>* wide = font->TextToMultiLine("w1 w2 w3", twoWords + font->GetWidth("\u2026"), lh, lh, 1);
    ASSERT_EQ(Len(wide), 1);
    EXPECT_EQ((*wide)[0], String(u"w1 w2 \u2026"));
}

// The characters a line of marked-up text draws: commands between bars are left out (an unclosed one
// swallows the rest of the line) and an escaped bar is one bar.
std::string CharactersDrawn(const String& line) {
    const std::string text = line.ToUTF8();
    std::string drawn;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '|') {
            // Jumps to the closing bar so the loop's increment steps past it. Without a closing
            // bar, the rest of the line is dropped.
            i = text.find('|', i + 1);
            if (i == std::string::npos) break;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '|') {
            drawn += '|';
            ++i;
        } else {
            drawn += text[i];
        }
    }
    return drawn;
}

TEST_F(BitmapFontTextTest, WrappingNeverCutsInsideACommand) {
    const float lh = float(font->GetMaxCharHeight(1));
    struct Case {
        const char* text;
        float w;
        std::vector<String> lines;
        float h = 0;
    };
    const Case cases[] = {
        {"xxxx|b|yyy", font->GetWidth("xxxx"), {"xxx", "x|b|y", "yy"}},  // the bold glyphs are wider
        {"xxxx|color=255,0,0|y|/color|yy", font->GetWidth("xxxx"), {"xxx", "x|color=255,0,0|y|/color|yy"}},
        {"xx|i|xxxxxxxx|/i|yy zz", font->GetWidth("xxx"), {"xx|i|x", "xx", "xx", "xx", "x|/i|y", "y ", "zz"}},
        {"ab\\|cde", font->GetWidth("abc"), {"ab", "\\|c", "de"}},
        // Out of room, the line with the ellipsis loses three characters, not the end of a command.
        {"abcd|color=1,2,3|ef gh", font->GetWidth("abcde"), {u"ab\u2026"}, lh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TArray<String>* lines = font->TextToMultiLine(c.text, c.w, c.h, lh, 1);
        std::vector<std::string> got;
        for (const String& line : *lines) got.push_back(line.ToUTF8());
        std::vector<std::string> expected;
        for (const String& line : c.lines) expected.push_back(line.ToUTF8());
        EXPECT_EQ(got, expected);
    }
    // Whatever the width, every character of the text is drawn once, in order.
    const char* texts[] = {"xxxx|b|yyy", "xxxx|color=255,0,0|y|/color|yy", "xx|i|xxxxxxxx|/i|yy zz",
                           "a|b|b c|/b|-d|color=1,2,3| e|/color|f", "\\|x\\||i|\\|", "ab|unclosed cd",
                           "ab|color=255, 0, 0|cd-ef gh"};
    for (const char* text : texts) {
        // Covers widths of 1 to 12 'm' characters in both wrap modes. The lines' drawn characters,
        // joined, must equal the whole text's, so no wrap drops, repeats or splits a command or an
        // escaped bar.
        for (int32_t chars = 1; chars <= 12; ++chars) {
            for (int32_t wrapAtWords = 0; wrapAtWords <= 1; ++wrapAtWords) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(chars) + " characters");
                TArray<String>* lines = font->TextToMultiLine(text, font->GetWidth(String(std::string(size_t(chars), 'm'))),
                                                              0, lh, wrapAtWords);
                std::string drawn;
                for (const String& line : *lines) drawn += CharactersDrawn(line);
                EXPECT_EQ(drawn, CharactersDrawn(text));
            }
        }
    }
}

TEST_F(BitmapFontTextTest, FontsWithoutTheEllipsisGlyphUseThreeDots) {
    TBitmapFont* plain = GetBitmapFontManager()->Add("plain", "no/such.ttf", 16, 0);
    // This font lacks the ellipsis glyph, so three dots stand in, and asking for it does not start
    // the extended load.
    EXPECT_EQ(plain->HasEllipsis(), 0);
    EXPECT_EQ(plain->GetEllipsis(), "...");
    EXPECT_EQ(plain->MaxSigns, 256) << "measuring the ellipsis loads nothing more";
    EXPECT_GT(font->HasEllipsis(), 0);
    EXPECT_EQ(font->GetEllipsis(), String(u"\u2026"));
    const float lh = float(plain->GetMaxCharHeight(1));
    TArray<String>* lines = plain->TextToMultiLine("w1 w2 w3", plain->GetWidth("w1 w2 "), lh, lh, 1);
    ASSERT_EQ(Len(lines), 1);
    // The cut line ends with the three dots after its blank.
    EXPECT_EQ((*lines)[0], "w1 ...");
}

TEST_F(BitmapFontTextTest, AlignedBlockStartsAtItsShareOfTheFreeHeight) {
    font->lineHeightModifier = 1.25f;
    TArray<String>* lines = TArray<String>::Of({"ab", "cd", "ef"});
    const float lh = float(font->GetMaxCharHeight(1));
    // Three lines have a gap of (factor - 1) * lh between each pair and none after the last. For
    // an lh of 16, that is 48 + 2 * 4 = 56.
    const float blockHeight = 3 * lh + 2 * (font->lineHeightModifier - 1) * lh;
    // The block is centred vertically: the free height, negative when the block is taller, is
    // halved and added to the top. The drawn top is its integer part.
    const float startY = 10 + (50 - blockHeight) * 0.5f;
    TVec2D centre(0.5f, 0.5f);
    // This call returns the block's size: the widest line's width and the block height.
    TVec2D* size = font->drawLinesBlock(lines, 0, 10, 100, 50, &centre, nullptr, 0, 0);
    EXPECT_EQ(size->y, blockHeight);
    EXPECT_EQ(size->x, font->GetWidth("ab"));
    Ink block = InkOf(Render([&] { font->drawLinesBlock(lines, 0, 10, 100, 50, &centre); }));
    // The first line is centred in the 100-pixel width, and its ink must start exactly where the
    // block's ink starts.
    Ink first = InkOf(Drawn("ab", (100 - font->GetWidth("ab")) * 0.5f, float(int32_t(startY))));
    EXPECT_EQ(block.top, first.top);
    EXPECT_EQ(block.left, first.left);
    // drawBlock wraps first and gives the same block.
    TVec2D* wrapped = font->GetBlockDimension("ab\ncd\nef", 100, 50);
    EXPECT_EQ(wrapped->y, blockHeight);
    // Wrapping "ab cd" at the width of "ab " makes two lines with one gap between them.
    EXPECT_EQ(font->GetBlockHeight("ab cd", font->GetWidth("ab "), 0), 2 * lh + (font->lineHeightModifier - 1) * lh);
}

TEST_F(BitmapFontTextTest, EffectCopiesAreHalfAlphaAndIgnoreColours) {
    const String text = "|color=255,0,0|I";
    const struct {
        const char* name;
        int32_t effect, dx, dy;
        int32_t rgb;
    } cases[] = {
        {"shadow", TBitmapFont::STYLE_SHADOW, 1, 1, 0x000000},
        {"emboss", TBitmapFont::STYLE_EMBOSS, 0, 1, 0xFFFFFF},
    };
    // The drawing without effects marks where the main glyph lies; elsewhere only the effect's
    // copy may have ink.
    TPixmap* plain = Render([&] { font->drawStyled(text, 5, 5); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPixmap* canvas = Render([&] { font->drawStyled(text, 5, 5, nullptr, c.effect); });
        // Copies add nothing to the returned width.
        EXPECT_EQ(font->drawStyled(text, 5, 5, nullptr, c.effect, 0)->x, font->GetWidth("I")) << "copies take no room";
        int32_t copyPixels = 0;
        for (int32_t y = 0; y < canvas->Height(); ++y)
            for (int32_t x = 0; x < canvas->Width(); ++x) {
                const int32_t p = canvas->ReadPixel(x, y);
                if (ARGB_Alpha(plain->ReadPixel(x, y)) != 0) {
                    // Where the main glyph is, its red covers the copy completely.
                    ASSERT_EQ(p, int32_t(0xFFFF0000)) << x << ", " << y;
                    continue;
                }
                // A copy pixel sits at the main glyph's place shifted by the effect: one right and
                // one down for the shadow, one down for the emboss. It is black or white whatever
                // the colour command says, at half alpha.
                if (ARGB_Alpha(plain->ReadPixel(x - c.dx, y - c.dy)) != 0) {
                    EXPECT_EQ(p & 0xFFFFFF, c.rgb) << x << ", " << y;
                    EXPECT_NEAR(ARGB_Alpha(p), 128, 1) << x << ", " << y;
                    ++copyPixels;
                } else {
                    EXPECT_EQ(ARGB_Alpha(p), 0) << x << ", " << y;
                }
            }
        EXPECT_GT(copyPixels, 0);
    }
}

TEST_F(BitmapFontTextTest, CharactersBeyondTheFirst256LoadOnceWhenDrawn) {
    TBitmapFont* ext = GetBitmapFontManager()->Add("ext", latinFont, 16, 0);
    ASSERT_GT(ext->glyphCount, 256);
    EXPECT_EQ(Len(ext->chars) > 0x17F ? (*ext->chars)[0x17F] : nullptr, nullptr);
    const float a = ext->GetWidth("A");
    // U+0100 is code 256 and U+0101 is 257. Only the latter starts the extended load, which sets
    // MaxSigns to -1.
    EXPECT_EQ(ext->GetWidth(u"A\u0100"), a) << "U+0100 is not beyond 256: nothing loads, it is skipped";
    EXPECT_EQ(ext->MaxSigns, 256);
    EXPECT_EQ(ext->GetWidth(u"A\u0101"), 2 * a);
    EXPECT_EQ(ext->MaxSigns, -1);
    ASSERT_GT(Len(ext->chars), 0x17F);
    EXPECT_NE((*ext->chars)[0x100], nullptr);
    // The font has 349 glyphs: the codes below 349 load, the mapped ones above do not.
    EXPECT_NE((*ext->chars)[0x15C], nullptr);
    EXPECT_NE((*ext->charsSprites)[0x15C], nullptr);
    EXPECT_EQ((*ext->chars)[0x15D], nullptr);
    EXPECT_EQ((*ext->chars)[0x17F], nullptr);
    TImage* charmap = ext->spriteSet->image;
    // A code the font does not map is skipped and adds no width. With MaxSigns already -1, the
    // charmap image is not rebuilt.
    EXPECT_EQ(ext->GetWidth(u"\u0101\u2190"), a) << "a missing character is skipped";
    EXPECT_EQ(ext->spriteSet->image, charmap) << "loaded once";
    EXPECT_FALSE(InkOf(Drawn(u"\u0100", 0, 0, ext)).Empty());
    // A font of no more than 256 glyphs has nothing more to load, even when its file maps the character.
    TBitmapFont* few = GetBitmapFontManager()->Add("few", latinExtFont, 16, 0);
    ASSERT_LE(few->glyphCount, 256);
    // With no more than 256 glyphs, the extended load never runs, so U+0101 is skipped and
    // MaxSigns stays 256.
    EXPECT_EQ(few->GetWidth(u"A\u0101"), few->GetWidth("A"));
    EXPECT_EQ(few->MaxSigns, 256);
    // Extra characters the font has are there from the start; drawing them loads nothing.
    font->GetWidth(u"\u20AC\u2026");
    EXPECT_EQ(font->MaxSigns, 256);
}

TEST_F(BitmapFontTextTest, ABoldRunLoadsTheCharactersBeyond256OfTheBoldFont) {
    TBitmapFont* ext = GetBitmapFontManager()->Add("ext", latinFont, 16, 0);
    // The bold run makes the bold variant, which loads its codes past 256 to find U+0101.
    EXPECT_FALSE(InkOf(Drawn(u"|b|\u0101", 0, 0, ext)).Empty());
    TBitmapFont* bold = GetBitmapFontManager()->Get("ext", 16, 1);
    EXPECT_NE(bold, ext);
    EXPECT_EQ(bold->MaxSigns, -1);
    EXPECT_EQ(ext->MaxSigns, -1) << "the font the text is drawn with loads them as well";
}

TEST_F(BitmapFontTextTest, RenderTargetTakesImagesAndBuffersOnly) {
    TImage* image = TImage::Create(40, 20);
    // An image is accepted, returning 0, and drawing goes to its first frame's pixmap.
    EXPECT_EQ(TBitmapFont::SetRenderTarget(image), 0);
    EXPECT_EQ(TBitmapFont::drawToPixmap, image->Frame(0)->Pixmap());
    // The origin shifts where drawing lands in the target: text at x 0 with origin 10 leaves no
    // ink left of column 10.
    TBitmapFont::pixmapOrigin->SetXY(10, 0);
    font->draw("I", 0, 0);
    TBitmapFont::pixmapOrigin->SetXY(0, 0);
    EXPECT_GE(InkOf(image->Frame(0)->Pixmap()).left, 10);
    // Any other object is refused, also returning 0, and the earlier target stays. Only null
    // returns 1 and clears the target.
    EXPECT_EQ(TBitmapFont::SetRenderTarget(new TColor()), 0);
    EXPECT_EQ(TBitmapFont::drawToPixmap, image->Frame(0)->Pixmap());
    EXPECT_EQ(TBitmapFont::SetRenderTarget(nullptr), 1);
    EXPECT_EQ(TBitmapFont::drawToPixmap, nullptr);
}

TEST_F(BitmapFontTextTest, ScreenDrawingShowsTheGlyphsInTheirColours) {
    // Needs an X display; without DISPLAY the test is skipped.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_NE(OpenGraphics(64, 48, 0, 0, 0), nullptr);
    GetDrawState().SetClsColor(0, 0, 0);
    ClearScreen();
    GetDrawState().SetBlend(TBlendMode::Alpha);
    TPixmap* expected = Drawn("|color=255,0,0|I|/color|I", 4, 4);
    font->draw("|color=255,0,0|I|/color|I", 4, 4);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(ReadFramePixels(0, 0, 64, 48, frame));
    CloseGraphics();
    int32_t red = 0, white = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // Frame bytes are read four per pixel in rows of 64, red first. A pixel without ink
            // must stay the black clear colour.
            const uint8_t* p = &frame[size_t(y * 64 + x) * 4];
            const int32_t want = expected->ReadPixel(x, y);
            const int32_t got = ARGB_Color(255, p[0], p[1], p[2]);
            if (ARGB_Alpha(want) == 0) {
                ASSERT_EQ(got, int32_t(0xFF000000)) << x << ", " << y;
                continue;
            }
            ASSERT_EQ(got, want) << x << ", " << y;
            ++(want == int32_t(0xFFFF0000) ? red : white);
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
}

TEST_F(BitmapFontTextTest, TextWithBackgroundFillsItsRectangleFirst) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_NE(OpenGraphics(64, 48, 0, 0, 0), nullptr);
    GetDrawState().SetClsColor(0, 0, 0);
    ClearScreen();
    GetDrawState().SetBlend(TBlendMode::Alpha);
    GetDrawState().SetColor(255, 0, 0);
    TPixmap* glyphs = Drawn("II", 4, 4);
    // The background is filled before the glyphs. The 200 passed here shows as 0xC8 in each
    // channel.
    TVec2D* size = font->drawWithBG("II", 4, 4, 1.0f, 200);
    int32_t r = 0, g = 0, b = 0;
    GetDrawState().GetColor(r, g, b);
    EXPECT_EQ(r, 255) << "the colour on entry is restored";
    EXPECT_EQ(g, 0);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(ReadFramePixels(0, 0, 64, 48, frame));
    CloseGraphics();
    EXPECT_EQ(size->x, font->GetWidth("II"));
    int32_t background = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const uint8_t* p = &frame[size_t(y * 64 + x) * 4];
            const int32_t got = ARGB_Color(255, p[0], p[1], p[2]);
            // The fill covers the returned size from (4, 4); partly covered glyph edges are not
            // checked.
            const bool inside = x >= 4 && y >= 4 && float(x) < 4 + size->x && float(y) < 4 + size->y;
            // Fully inked glyph pixels show the red, drawn over the fill.
            if (ARGB_Alpha(glyphs->ReadPixel(x, y)) == 255) EXPECT_EQ(got, int32_t(0xFFFF0000)) << x << ", " << y;
            else if (inside && ARGB_Alpha(glyphs->ReadPixel(x, y)) == 0) {
                EXPECT_EQ(got, int32_t(0xFFC8C8C8)) << x << ", " << y;
                ++background;
            } else if (!inside) {
                EXPECT_EQ(got, int32_t(0xFF000000)) << x << ", " << y;
            }
        }
    EXPECT_GT(background, 0);
}

}  // namespace
