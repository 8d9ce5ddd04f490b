// Image utilities on tiny buffers with exact pixel values: the "over" compositing with and without
// tint, the three recolouring modes, single colour and outlines, the directional blur, saturation,
// mask and polygon cut-outs, trimming and the point-in-polygon family.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/base/color.h"
#include "framework/base/logger.h"
#include "framework/base/rectangle.h"
#include "framework/media/imageutils.h"
#include "framework/platform/graphics.h"
#include "framework/platform/renderer.h"

namespace {

// The same eight-digit ARGB formatting as in the loader tests; the uint32_t cast keeps opaque
// values from printing with a sign.
std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", uint32_t(v));
    return text;
}

// Makes a w x h pixel buffer, RGBA8888 unless a layout is given, with every pixel set to argb. The
// int32_t cast passes values such as 0xFF0000FF through with their bits unchanged.
TPixmap* Filled(int32_t w, int32_t h, uint32_t argb, int32_t format = PF_RGBA8888) {
    TPixmap* p = TPixmap::Create(w, h, format);
    p->ClearPixels(int32_t(argb));
    return p;
}

std::string PixelAt(TPixmap* p, int32_t x, int32_t y) { return Hex(p->ReadPixel(x, y)); }
// The image overload reads the image's first frame.
std::string PixelAt(TImage* image, int32_t x, int32_t y) { return Hex(image->Lock(0, true, false)->ReadPixel(x, y)); }

std::string consoleLines;
// Collects every logged line followed by a newline, so a single find can search the whole log.
void CaptureConsole(const String& line) { consoleLines += line.ToUTF8() + "\n"; }

// A 10 x 10 square as flat x, y pairs with corners (0,0), (10,0), (10,10) and (0,10); the float
// twin feeds the float tests.
TArray<int32_t>* Square() { return TArray<int32_t>::Of({0, 0, 10, 0, 10, 10, 0, 10}); }
TArray<float>* SquareF() { return TArray<float>::Of({0, 0, 10, 0, 10, 10, 0, 10}); }

}  // namespace

TEST(ImageUtils, NextPowerOfTwo) {
    // 3 rounds up to 4 and 65 to 128, while powers of two map to themselves. Zero, negative
    // values, INT32_MIN and 2^30 + 1 give 0; for 2^30 + 1 the next power, 2^31, does not fit in
    // int32_t.
    const int32_t cases[][2] = {{0, 0},   {1, 1},     {2, 2},         {3, 4},         {64, 64},
                                {65, 128}, {-5, 0},   {INT32_MIN, 0}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << "n = " << c[0];
}

TEST(ImageUtils, ViewportCutKeepsWhatIsVisible) {
    TRectangle viewport(0, 0, 100, 100);
    // A 10-wide picture at x = -5 loses its first 5 columns: sourceX 5, width 5, drawn from the
    // viewport edge at 0, at the full height of 10.
    TImageViewportCut left = ImageViewportCut(10, 10, -5, 0, &viewport, 0, 0);
    EXPECT_TRUE(left.visible);
    EXPECT_EQ(left.sourceX, 5);
    EXPECT_EQ(left.width, 5);
    EXPECT_EQ(left.drawX, 0);
    EXPECT_EQ(left.height, 10);

    // At (95, 97) only 100 - 95 = 5 columns and 100 - 97 = 3 rows fall inside the 100 x 100
    // viewport. The offset (3, -2) gives a drawing position of (98, 95).
    TImageViewportCut corner = ImageViewportCut(10, 10, 95, 97, &viewport, 3, -2);
    EXPECT_EQ(corner.sourceX, 0);
    EXPECT_EQ(corner.width, 5);
    EXPECT_EQ(corner.height, 3);
    EXPECT_EQ(corner.drawX, 98);  // the offset moves the drawing, not the cut
    EXPECT_EQ(corner.drawY, 95);

    // Starting at x = 100, or starting at y = -10 and so ending at y = 0, leaves no visible pixel.
    EXPECT_FALSE(ImageViewportCut(10, 10, 100, 0, &viewport, 0, 0).visible);
    EXPECT_FALSE(ImageViewportCut(10, 10, 0, -10, &viewport, 0, 0).visible);
}

TEST(ImageUtils, DrawImageOnImageComposites) {
    // Red at half alpha over opaque blue: single precision leaves blue just under 127.
    TPixmap* target = Filled(1, 1, 0xFF0000FF);
    // Returns 1 when it draws. Red at alpha 128 gives red 255 x 128 / 255 = 128 (0x80), and the
    // target stays opaque.
    EXPECT_EQ(DrawImageOnImage(Filled(1, 1, 0x80FF0000), target, 0, 0), 1);
    EXPECT_EQ(PixelAt(target, 0, 0), "FF80007E");

    // A transparent target pixel takes the source unchanged, or tinted with a colour.
    TPixmap* clear = Filled(2, 1, 0);
    // 0x40C86432 lands exactly as given because the target pixel is fully transparent.
    DrawImageOnImage(Filled(1, 1, 0x40C86432), clear, 0, 0);
    EXPECT_EQ(PixelAt(clear, 0, 0), "40C86432");
    TColor tint(128, 255, 0, 0.5f);
    DrawImageOnImage(Filled(1, 1, 0xFFC86432), clear, 1, 0, &tint);
    EXPECT_EQ(PixelAt(clear, 1, 0), "7F646400");  // alpha 127, red 200 x 128 / 255, green 100, blue 0

    // Tinted over an opaque pixel: k = 0.5, l = 0.5.
    TPixmap* grey = Filled(1, 1, 0xFF808080);
    DrawImageOnImage(Filled(1, 1, 0xFFC86432), grey, 0, 0, &tint);
    EXPECT_EQ(PixelAt(grey, 0, 0), "FF727240");  // red 0.5 x 100.39 + 64, green 0.5 x 100 + 64, blue 64

    // A fully transparent source pixel leaves an opaque target alone.
    TPixmap* kept = Filled(1, 1, 0xFF123456);
    DrawImageOnImage(Filled(1, 1, 0x00FFFFFF), kept, 0, 0);
    EXPECT_EQ(PixelAt(kept, 0, 0), "FF123456");
}

TEST(ImageUtils, DrawImageOnImageClipsAndResolvesPictures) {
    TPixmap* source = TPixmap::Create(3, 1, PF_RGBA8888);
    // Source pixels are opaque with blue 1, 2 and 3, so each column can be told apart after
    // drawing.
    for (int32_t x = 0; x < 3; ++x) source->WritePixel(x, 0, int32_t(0xFF000000) | (x + 1));
    TImage* target = TImage::FromPixmap(Filled(2, 2, 0), 0);
    // The frame's generation is recorded first, so the check after drawing shows that the draw
    // changed it.
    uint32_t before = target->Frame(0)->Generation();
    // Drawn at (-1, 1) on a 2 x 2 image: source column 1 lands at x 0 and column 2 at x 1 on row
    // 1, while row 0 stays transparent.
    EXPECT_EQ(DrawImageOnImage(source, target, -1, 1), 1);
    EXPECT_NE(target->Frame(0)->Generation(), before);
    EXPECT_EQ(PixelAt(target, 0, 1), "FF000002");  // the leading column fell off
    EXPECT_EQ(PixelAt(target, 1, 1), "FF000003");
    EXPECT_EQ(PixelAt(target, 0, 0), "00000000");

    // A null source, a null target or a colour object passed as the target draws nothing and
    // returns 0.
    EXPECT_EQ(DrawImageOnImage(nullptr, target, 0, 0), 0);
    EXPECT_EQ(DrawImageOnImage(source, nullptr, 0, 0), 0);
    EXPECT_EQ(DrawImageOnImage(source, new TColor(), 0, 0), 0);
}

TEST(ImageUtils, ColorizePixmapCopyRecoloursGreyPixels) {
    struct Case {
        int32_t mode;
        uint32_t pixel;
        TColor color;
        const char* expected;
    } cases[] = {
        {0, 0xC8808080, TColor(255, 0, 0), "C8800000"},  // multiply keeps the alpha
        {0, 0xFF000000, TColor(255, 0, 0), "FF000001"},  // opaque black is not left pure black
        {2, 0xFF000000, TColor(255, 0, 0), "FF000001"},
        {1, 0xFF000000, TColor(255, 0, 0), "FFFF0000"},  // screen paints black in the colour
        {0, 0x80000000, TColor(255, 0, 0), "80000000"},  // translucent black stays
        {0, 0x00808080, TColor(255, 0, 0), "00808080"},  // transparent stays
        {0, 0xFF804020, TColor(255, 0, 0), "FF804020"},  // colours stay
        {0, 0xFF656464, TColor(255, 255, 255), "FF656565"},  // within 1 counts as grey of its red
        {1, 0xFF646464, TColor(100, 50, 200), "FFA183DE"},   // 255 - (255 - c) x 155 / 255
        {2, 0xFF646464, TColor(100, 50, 200), "FF4E279C"},   // dark: 2 x 100 x c / 255
        {2, 0xFFC8C8C8, TColor(100, 50, 200), "FFBDA7E8"},   // light: 255 - (510 - 2c) x 55 / 255
        {3, 0xFF808080, TColor(255, 0, 0), "FF808080"},      // unknown mode: copy only
        {0, 0xFFFFFFFF, TColor(300, -20, 255), "FFFF00FF"},  // channels beyond 0..255 do not spill
    };
    // Each case colours a one-pixel copy and checks that the source pixel is unchanged; a failure
    // prints the mode and the pixel.
    for (const Case& c : cases) {
        TPixmap* source = Filled(1, 1, c.pixel);
        TPixmap* copy = ColorizePixmapCopy(source, &c.color, c.mode);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(PixelAt(copy, 0, 0), c.expected) << "mode " << c.mode << " pixel " << Hex(int32_t(c.pixel));
        EXPECT_EQ(PixelAt(source, 0, 0), Hex(int32_t(c.pixel)));
    }

    TColor red(255, 0, 0);
    // An 8-bit layout and a 24-bit layout without alpha both give an RGBA8888 copy, where grey 128
    // times red still reads FF800000.
    for (int32_t format : {PF_I8, PF_RGB888}) {
        TPixmap* source = Filled(1, 1, 0xFF808080, format);
        TPixmap* copy = ColorizePixmapCopy(source, &red, 0);
        EXPECT_EQ(copy->Format(), PF_RGBA8888);
        EXPECT_EQ(PixelAt(copy, 0, 0), "FF800000") << "layout " << format;
        EXPECT_EQ(PixelAt(source, 0, 0), "FF808080");
    }
    // A missing source or a missing colour gives null instead of a copy.
    EXPECT_EQ(ColorizePixmapCopy(nullptr, &red, 0), nullptr);
    EXPECT_EQ(ColorizePixmapCopy(Filled(1, 1, 0), nullptr, 0), nullptr);
}

TEST(ImageUtils, ColorizeImageCopyMakesSingleOrCellImages) {
    TColor green(0, 255, 0);
    TImage* source = TImage::FromPixmap(Filled(4, 2, 0xFFFFFFFF), 0);
    // With zero cell sizes and one frame, the whole 4 x 2 picture becomes a single frame, and
    // white times green gives FF00FF00. The flags come out as GetDefaultImageFlags() here, not the
    // FILTEREDIMAGE passed in.
    TImage* single = ColorizeImageCopy(source, &green, 0, 0, 0, 1, FILTEREDIMAGE, 0);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->FrameCount(), 1);
    EXPECT_EQ(single->Flags(), GetDefaultImageFlags());
    EXPECT_EQ(PixelAt(single, 3, 1), "FF00FF00");
    EXPECT_EQ(PixelAt(source, 3, 1), "FFFFFFFF");

    // A pixel-buffer source cut into 2 x 2 cells gives two frames, each 2 wide, with FILTEREDIMAGE
    // kept. Frame 1 reads FF80FF80, the screen result 255 - (255 - 128) x (255 - c) / 255: 128 for
    // red and blue and 255 for green.
    TImage* cells = ColorizeImageCopy(Filled(4, 2, 0xFF808080), &green, 2, 2, 0, 2, FILTEREDIMAGE, 1);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->FrameCount(), 2);
    EXPECT_EQ(cells->Width(), 2);
    EXPECT_EQ(cells->Flags(), FILTEREDIMAGE);
    EXPECT_EQ(Hex(cells->Lock(1, true, false)->ReadPixel(0, 0)), "FF80FF80");

    // A null source, or a colour object as the source, gives null.
    EXPECT_EQ(ColorizeImageCopy(nullptr, &green, 0, 0, 0, 1, 0, 0), nullptr);
    EXPECT_EQ(ColorizeImageCopy(&green, &green, 0, 0, 0, 1, 0, 0), nullptr);
}

TEST(ImageUtils, SingleColourKeepsOnlyTheAlpha) {
    // The BGRA8888 source holds a half-alpha red pixel and a fully transparent green one.
    TPixmap* source = TPixmap::Create(2, 1, PF_BGRA8888);
    source->WritePixel(0, 0, int32_t(0x80FF0000));
    source->WritePixel(1, 0, 0x0000FF00);
    // Every pixel takes RGB 123456 from the first colour and keeps its own alpha, 80 and 00; the
    // colour's own alpha 7F does not appear.
    TImage* single = ConvertToSingleColor(TImage::FromPixmap(source, 0), int32_t(0x7F123456), int32_t(0xFFFFFFFF));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(PixelAt(single, 0, 0), "80123456");
    EXPECT_EQ(PixelAt(single, 1, 0), "00123456");
    EXPECT_EQ(ConvertToSingleColor(nullptr, 0, 0), nullptr);
}

TEST(ImageUtils, OutlinesSurroundSolidPixels) {
    // A single solid pixel in the middle of 3 x 3, padded by 1: its four neighbours carry the line.
    TPixmap* dot = Filled(3, 3, 0);
    dot->WritePixel(1, 1, int32_t(0xFFFFFFFF));
    TImage* image = TImage::FromPixmap(dot, 0);
    const int32_t line = int32_t(0xFF00FF00);
    // Renders a frame as '#' for any non-zero pixel and '.' for zero, ending each row with '/', so
    // a whole shape compares as one string.
    auto painted = [](TImage* outline) {
        std::string rows;
        TPixmap* p = outline->Lock(0, true, false);
        for (int32_t y = 0; y < p->Height(); ++y) {
            for (int32_t x = 0; x < p->Width(); ++x) rows += p->ReadPixel(x, y) ? '#' : '.';
            rows += '/';
        }
        return rows;
    };
    // A fourth argument of 1 adds a ring, making the result 5 x 5, and 0 keeps 3 x 3. A second
    // argument of 1 lights only the dot's four neighbours, 2 lights a diamond of radius 2 that
    // includes the dot, and -2 lights nothing.
    EXPECT_EQ(painted(ConvertToOutLine(image, 1, line, 1, 0.5f)), "...../..#../.#.#./..#../...../");
    EXPECT_EQ(painted(ConvertToOutLine(image, 0, line, 0, 0.5f)), ".#./#.#/.#./");
    EXPECT_EQ(painted(ConvertToOutLine(image, 2, line, 1, 0.5f)), "..#../.###./#####/.###./..#../");
    EXPECT_EQ(painted(ConvertToOutLine(image, -2, line, 1, 0.5f)), "...../...../...../...../...../");
    // A lit pixel holds exactly the line colour.
    EXPECT_EQ(PixelAt(ConvertToOutLine(image, 1, line, 1, 0.5f), 2, 1), Hex(line));

    // Border pixels count whatever their alpha; the threshold decides what is solid.
    TImage* bar = TImage::FromPixmap(Filled(2, 1, 0x80FFFFFF), 0);
    // Alpha 0x80 is 128 / 255, about 0.502, so the bar counts as solid at threshold 0.5 but not at
    // 0.6.
    EXPECT_EQ(painted(ConvertToOutLine(bar, 1, line, 0, 0.5f)), "##/");
    EXPECT_EQ(painted(ConvertToOutLine(bar, 1, line, 0, 0.6f)), "../");
    // Null input and a negative fourth argument both give null.
    EXPECT_EQ(ConvertToOutLine(nullptr, 1, line, 0, 0.5f), nullptr);
    EXPECT_EQ(ConvertToOutLine(bar, 1, line, -1, 0.5f), nullptr);
}

TEST(ImageUtils, BlurRunsItsFourPasses) {
    // Two pixels wide: only the left-to-right pass of the horizontal ones runs.
    TPixmap* pair = TPixmap::Create(2, 1, PF_RGBA8888);
    pair->WritePixel(0, 0, int32_t(0xFF000000));
    pair->WritePixel(1, 0, int32_t(0xFFC8C8C8));
    // blurPixmap changes the buffer in place and returns it.
    EXPECT_EQ(blurPixmap(pair, 0, 0.25f), pair);
    EXPECT_EQ(PixelAt(pair, 0, 0), "FF000000");
    EXPECT_EQ(PixelAt(pair, 1, 0), "FF323232");  // 0 x 0.75 + 200 x 0.25

    // Three wide: the right-to-left pass starts at column 0 and sees the blended column 1.
    TPixmap* row = TPixmap::Create(3, 1, PF_RGBA8888);
    row->WritePixel(0, 0, int32_t(0xFF000000));
    row->WritePixel(1, 0, int32_t(0xFF646464));
    row->WritePixel(2, 0, int32_t(0xFFC8C8C8));
    // Traced with factor 0.5, column 1 becomes 0.5 x 100 + 0.5 x 0 = 50 (0x32) and column 2
    // becomes 0.5 x 200 + 0.5 x 50 = 125 (0x7D). Column 0 then becomes 0.5 x 0 + 0.5 x 50 = 25
    // (0x19).
    blurPixmap(row, 1, 0.5f);
    EXPECT_EQ(PixelAt(row, 1, 0), "FF323232");
    EXPECT_EQ(PixelAt(row, 2, 0), "FF7D7D7D");
    EXPECT_EQ(PixelAt(row, 0, 0), "FF191919");

    // Vertical passes, and the mask colour passing on only its alpha.
    const int32_t mask = 0x00FF00FF;
    TPixmap* column = TPixmap::Create(1, 2, PF_RGBA8888);
    column->WritePixel(0, 0, mask);
    column->WritePixel(0, 1, int32_t(0xFF102030));
    blurPixmap(column, mask, 0.5f);
    EXPECT_EQ(PixelAt(column, 0, 0), Hex(mask));
    EXPECT_EQ(PixelAt(column, 0, 1), "00102030");
    TPixmap* after = TPixmap::Create(2, 1, PF_RGBA8888);
    after->WritePixel(0, 0, int32_t(0xFF102030));
    after->WritePixel(1, 0, mask);
    blurPixmap(after, mask, 0.5f);
    EXPECT_EQ(PixelAt(after, 1, 0), "00102030");
    EXPECT_EQ(blurPixmap(nullptr, 0, 0.5f), nullptr);
}

TEST(ImageUtils, SaturationChangesColouredPixelsOnly) {
    TPixmap* rgba = TPixmap::Create(3, 1, PF_RGBA8888);
    rgba->WritePixel(0, 0, int32_t(0xFFC86432));
    rgba->WritePixel(1, 0, int32_t(0x80404040));
    rgba->WritePixel(2, 0, 0x00C86432);
    // Factor 1, applied to a copy, leaves the coloured pixel as it was.
    TPixmap* same = AdjustPixmapSaturation(rgba->Copy(), 1);
    EXPECT_EQ(PixelAt(same, 0, 0), "FFC86432");
    // Factor 0 changes the RGBA8888 buffer in place and returns it, while the grey pixel and the
    // fully transparent one keep their values.
    TPixmap* greyed = AdjustPixmapSaturation(rgba, 0);
    EXPECT_EQ(greyed, rgba);
    EXPECT_EQ(PixelAt(rgba, 0, 0), "FF868686");  // brightness of (200, 100, 50) is 134.6
    EXPECT_EQ(PixelAt(rgba, 1, 0), "80404040");
    EXPECT_EQ(PixelAt(rgba, 2, 0), "00C86432");

    TPixmap* rgb = Filled(1, 1, 0xFFC86432, PF_RGB888);
    // An RGB888 buffer is not changed in place: a new RGBA8888 buffer carries the result FF868686,
    // and the source keeps FFC86432.
    TPixmap* converted = AdjustPixmapSaturation(rgb, 0);
    EXPECT_NE(converted, rgb);
    EXPECT_EQ(converted->Format(), PF_RGBA8888);
    EXPECT_EQ(PixelAt(converted, 0, 0), "FF868686");
    EXPECT_EQ(PixelAt(rgb, 0, 0), "FFC86432");
    EXPECT_EQ(AdjustPixmapSaturation(nullptr, 1), nullptr);
}

TEST(ImageUtils, ExtractByMaskTakesTheMasksAlpha) {
    // Source pixel (x, y) is opaque with red x and green y, so each result pixel shows which
    // source pixel it came from.
    TPixmap* source = TPixmap::Create(4, 4, PF_RGB888);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) source->WritePixel(x, y, int32_t(0xFF000000) | (x << 16) | (y << 8));
    TPixmap* mask = TPixmap::Create(2, 2, PF_RGBA8888);
    mask->WritePixel(0, 0, int32_t(0xFFFFFFFF));
    mask->WritePixel(1, 0, int32_t(0x80FFFFFF));
    mask->WritePixel(0, 1, 0x00FFFFFF);
    mask->WritePixel(1, 1, int32_t(0xFFFFFFFF));

    // With the 2 x 2 mask at (1, 2), result pixel (x, y) takes source (1 + x, 2 + y) under the
    // mask's alpha; (1, 0) reads source (2, 2) under alpha 80. Where the mask alpha is 0, the mask
    // pixel 00FFFFFF itself is kept.
    TPixmap* cut = ExtractPixmapFromPixmap(source, mask, 1, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(PixelAt(cut, 0, 0), "FF010200");
    EXPECT_EQ(PixelAt(cut, 1, 0), "80020200");
    EXPECT_EQ(PixelAt(cut, 0, 1), "00FFFFFF");
    EXPECT_EQ(PixelAt(cut, 1, 1), "FF020300");

    // Left of the source the mask slides to its edge; what is not covered keeps the mask's pixels.
    TPixmap* slid = ExtractPixmapFromPixmap(source, mask, -1, 0);
    EXPECT_EQ(PixelAt(slid, 0, 0), "FF000000");
    EXPECT_EQ(PixelAt(slid, 1, 0), "80FFFFFF");
    // Placed at x = 4, past the source, pixel (0, 0) is the mask's own FFFFFFFF.
    EXPECT_EQ(PixelAt(ExtractPixmapFromPixmap(source, mask, 4, 0), 0, 0), "FFFFFFFF");
    // A null source or a null mask gives null.
    EXPECT_EQ(ExtractPixmapFromPixmap(nullptr, mask, 0, 0), nullptr);
    EXPECT_EQ(ExtractPixmapFromPixmap(source, nullptr, 0, 0), nullptr);
}

TEST(ImageUtils, ExtractByPolygonKeepsTheInside) {
    TPixmap* source = Filled(4, 4, 0xFFAABBCC, PF_RGB888);
    // A square from (1,1) to (3,3) gives a result 2 wide in the source's RGB888 layout.
    TPixmap* square = ExtractPixmapFromPixmapByPolyShape(source, TArray<int32_t>::Of({1, 1, 3, 1, 3, 3, 1, 3}));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->Format(), PF_RGB888);
    EXPECT_EQ(square->Width(), 2);
    EXPECT_EQ(PixelAt(square, 1, 1), "FFAABBCC");

    // With an alpha layout, points inside the triangle (0,0), (4,0), (0,4) keep the colour, and
    // (3,3), beyond its long edge, is transparent.
    TPixmap* triangle = ExtractPixmapFromPixmapByPolyShape(Filled(4, 4, 0xFFAABBCC),
                                                           TArray<int32_t>::Of({0, 0, 4, 0, 0, 4}));
    EXPECT_EQ(PixelAt(triangle, 0, 0), "FFAABBCC");
    EXPECT_EQ(PixelAt(triangle, 2, 1), "FFAABBCC");
    EXPECT_EQ(PixelAt(triangle, 3, 3), "00000000");

    // A shape reaching to x = -2 yields a result 4 wide, the shape's extent from -2 to 2.
    TPixmap* beyond = ExtractPixmapFromPixmapByPolyShape(Filled(4, 4, 0xFFAABBCC),
                                                         TArray<int32_t>::Of({-2, 0, 2, 0, 2, 2, -2, 2}));
    EXPECT_EQ(beyond->Width(), 4);
    EXPECT_EQ(PixelAt(beyond, 1, 1), "FFAABBCC");
    EXPECT_EQ(PixelAt(beyond, 2, 1), "00000000");

    // An odd number of coordinates, a null shape or a null source gives null.
    EXPECT_EQ(ExtractPixmapFromPixmapByPolyShape(source, TArray<int32_t>::Of({0, 0, 4, 4, 1})), nullptr);
    EXPECT_EQ(ExtractPixmapFromPixmapByPolyShape(source, nullptr), nullptr);
    EXPECT_EQ(ExtractPixmapFromPixmapByPolyShape(nullptr, Square()), nullptr);
}

TEST(ImageUtils, CopyImage) {
    EXPECT_EQ(CopyImage(nullptr), nullptr);
    TImage* image = TImage::FromPixmap(Filled(2, 2, 0xFF102030), FILTEREDIMAGE);
    // The copy keeps the flags and has its own first-frame buffer holding the same pixels.
    TImage* copy = CopyImage(image);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Flags(), FILTEREDIMAGE);
    EXPECT_NE(copy->Lock(0, true, false), image->Lock(0, true, false));
    EXPECT_EQ(PixelAt(copy, 1, 1), "FF102030");
}

TEST(ImageUtils, TrimImageRemovesUniformBorders) {
    TRectangle margins(9, 9, 9, 9);
    // A picture of one colour throughout comes back at its full 3 x 2, and all margins, preset to
    // 9, are rewritten as 0.
    TImage* whole = TrimImage(Filled(3, 2, 0xFF204060), &margins, nullptr, 0, 1, 1, 1, 1);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->Width(), 3);
    EXPECT_EQ(whole->Height(), 2);
    EXPECT_EQ(margins.SerializeTRectangleToString().ToUTF8(), "0,0,0,0");

    // Three transparent black columns on the right, trimmed on that side only.
    TPixmap* wide = Filled(5, 2, 0xFFFFFFFF);
    for (int32_t x = 2; x < 5; ++x)
        for (int32_t y = 0; y < 2; ++y) wide->WritePixel(x, y, 0);
    TColor transparentBlack(0, 0, 0, 0);
    // Only one of the four side switches is on, and only the right side matches transparent black,
    // so 3 columns go and width 5 becomes 2.
    TImage* narrow = TrimImage(wide, &margins, &transparentBlack, 0, 0, 1, 0, 0);
    EXPECT_EQ(narrow->Width(), 2);
    EXPECT_EQ(margins.SerializeTRectangleToString().ToUTF8(), "0,0,0,3");  // top, left, bottom, right

    // An opaque frame round a red centre goes on every side; padding adds a transparent ring.
    TPixmap* framed = Filled(4, 4, 0xFFFFFFFF);
    for (int32_t x = 1; x < 3; ++x)
        for (int32_t y = 1; y < 3; ++y) framed->WritePixel(x, y, int32_t(0xFFFF0000));
    TImage* image = TImage::FromPixmap(framed, FILTEREDIMAGE);
    // TrimImage prints a line to standard output in this case, and gtest captures it so the exact
    // text can be checked.
    testing::internal::CaptureStdout();
    // With no colour given, the white frame is trimmed on all four sides down to the 2 x 2 centre.
    // Padding 2 then gives 2 + 2 x 2 = 6, and each margin reads 1.
    TImage* centre = TrimImage(image, &margins, nullptr, 2, 1, 1, 1, 1);
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->Width(), 6);
    EXPECT_EQ(centre->Flags(), FILTEREDIMAGE);
    EXPECT_EQ(PixelAt(centre, 2, 2), "FFFF0000");
    EXPECT_EQ(PixelAt(centre, 1, 2), "00000000");
    EXPECT_EQ(margins.SerializeTRectangleToString().ToUTF8(), "1,1,1,1");
    // In the printed line, pixel -65536 is 0xFFFF0000 read as int32_t, and trimColor -1 is
    // 0xFFFFFFFF, the opaque white of the frame.
    EXPECT_EQ(printed, "found at 1,2   pixel=-65536  (255, 0, 0, 1.00000000)   trimColor=-1 (255, 255, 255, "
                       "1.00000000)   255\n");

    // A negative channel matches anything: transparent pixels of any colour are trimmed.
    TPixmap* mixed = Filled(3, 1, 0x00FF0000);
    mixed->WritePixel(1, 0, int32_t(0xFF00FF00));
    mixed->WritePixel(2, 0, 0x000000FF);
    // Channels of -1 match any value, so the transparent red end and the transparent blue end both
    // go, leaving the green pixel; the margins pointer may be null.
    TColor anyTransparent(-1, -1, -1, 0);
    TImage* green = TrimImage(mixed, nullptr, &anyTransparent, 0, 1, 1, 0, 0);
    EXPECT_EQ(green->Width(), 1);
    EXPECT_EQ(PixelAt(green, 0, 0), "FF00FF00");

    // A null picture or a zero-width buffer gives null.
    EXPECT_EQ(TrimImage(nullptr, &margins, nullptr, 0, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(TrimImage(TPixmap::Create(0, 3, PF_RGBA8888), &margins, nullptr, 0, 1, 1, 1, 1), nullptr);
}

TEST(ImageUtils, CrossingTestsTakeLeftAndTopEdges) {
    struct Case {
        int32_t x, y, inside;
    } cases[] = {{5, 5, 1}, {0, 5, 1}, {5, 0, 1}, {0, 0, 1}, {10, 5, 0}, {5, 10, 0}, {-1, 5, 0}, {11, 11, 0}};
    // Points on the left edge x = 0 and the top edge y = 0 count as inside, while points on the
    // right edge x = 10 and the bottom edge y = 10 do not; the integer and float versions agree.
    for (const Case& c : cases) {
        EXPECT_EQ(IntPointInIntPoly(c.x, c.y, Square()), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(PointInPoly(float(c.x), float(c.y), SquareF()), c.inside) << c.x << "," << c.y;
    }
    // A concave "U": the notch is outside; a trailing odd value is ignored.
    auto* u = TArray<int32_t>::Of({0, 0, 3, 0, 3, 9, 6, 9, 6, 0, 9, 0, 9, 10, 0, 10, 77});
    EXPECT_EQ(IntPointInIntPoly(4, 5, u), 0);
    EXPECT_EQ(IntPointInIntPoly(1, 5, u), 1);
    EXPECT_EQ(IntPointInIntPoly(4, 9, u), 1);
    // A single value makes no edge, so nothing is inside, and a null list also gives 0.
    EXPECT_EQ(IntPointInIntPoly(0, 0, TArray<int32_t>::Of({0})), 0);
    EXPECT_EQ(PointInPoly(0.5f, 0.5f, nullptr), 0);
    // In the triangle (0,0), (3,0), (0,3), the point (2.2, 0.5) has x + y = 2.7, below 3, and is
    // inside; (2.5, 1.5) sums to 4 and is outside.
    EXPECT_EQ(PointInPoly(2.2f, 0.5f, TArray<float>::Of({0, 0, 3, 0, 0, 3})), 1);
    EXPECT_EQ(PointInPoly(2.5f, 1.5f, TArray<float>::Of({0, 0, 3, 0, 0, 3})), 0);
}

TEST(ImageUtils, QuadrantTestsCountOneWinding) {
    // The diamond has corners (5,0), (10,5), (5,10) and (0,5); (1,1) and (9,9) lie in the corners
    // of its bounding square that it leaves out.
    auto* diamond = TArray<float>::Of({5, 0, 10, 5, 5, 10, 0, 5});
    EXPECT_EQ(ODD_PointInPoly(5, 5, SquareF()), 1);
    EXPECT_EQ(ODD_PointInPoly(15, 5, SquareF()), 0);
    EXPECT_EQ(ODD_PointInPoly(5, 5, diamond), 1);  // opposite quadrants in one step
    EXPECT_EQ(ODD_PointInPoly(1, 1, diamond), 0);
    EXPECT_EQ(ODD_PointInPoly(9, 9, diamond), 0);
    EXPECT_EQ(ODD_IntPointInIntPoly(5, 5, Square()), 1);
    EXPECT_EQ(ODD_IntPointInIntPoly(-3, 5, Square()), 0);
    // A two-point shape, a seven-value list and a null list all give 0.
    EXPECT_EQ(ODD_PointInPoly(0.5f, 0.5f, TArray<float>::Of({0, 0, 1, 1})), 0);
    EXPECT_EQ(ODD_IntPointInIntPoly(1, 1, TArray<int32_t>::Of({0, 0, 3, 0, 3, 3, 0})), 0);
    EXPECT_EQ(ODD_PointInPoly(1, 1, nullptr), 0);
}

TEST(ImageUtils, PictureFailuresReachTheProgramLog) {
    // The console writer is set only around the load and removed before the checks, so
    // consoleLines holds only the lines from this failed load.
    consoleLines.clear();
    TLogger::SetConsoleWriter(&CaptureConsole);
    TImage* image = TImage::Load("not_there.png");
    TLogger::SetConsoleWriter(nullptr);
    EXPECT_EQ(image, nullptr);
    // The message carries the upper-case "TPIXMAP.LOAD:" prefix and the file name in quotes.
    EXPECT_NE(consoleLines.find("TPIXMAP.LOAD: \"not_there.png\": the file cannot be read"), std::string::npos)
        << consoleLines;
}

// Drawn on a real frame: the viewport cut draws only the visible part, and area drawing ignores the
// image's own handle.
TEST(ImageUtils, ClippedAndAreaDrawingPutThePixelsWhereTheCutSays) {
    // Needs an X display; without DISPLAY the test is skipped rather than failed.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The draw state is reset so that settings left by other tests do not change the clearing or
    // blending here.
    GetDrawState() = TDrawState{};
    // A 64 x 48 frame, cleared to black and drawn with solid blending, so drawn pixels replace the
    // background exactly.
    ASSERT_NE(OpenGraphics(64, 48, 0, 0, 0), nullptr);
    GetDrawState().SetClsColor(0, 0, 0);
    ClearScreen();
    GetDrawState().SetBlend(TBlendMode::Solid);
    TPixmap* pixels = Filled(10, 10, 0xFFFF0000u);  // left half red, right half green
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 5; x < 10; ++x) pixels->WritePixel(x, y, int32_t(0xFF00FF00u));
    TImage* image = TImage::FromPixmap(pixels, 0);
    // Handle (5, 5) is set, yet the expected pixels put each drawing's top-left at the given
    // position. At (-5, 0) the red left half is cut away, leaving green at x 0 to 4 over rows 0 to
    // 9.
    image->SetHandle(5, 5);
    TRectangle viewport(0, 0, 100, 100);
    ClipImageToViewport(image, -5, 0, &viewport);
    // At (30, 0) with offset (2, 20), the whole image lands at x 32 to 41 and y 20 to 29: red from
    // (32, 20), green up to (37, 29), and black just left of and above it.
    ClipImageToViewport(image, 30, 0, &viewport, 2, 20);  // whole, moved by the offset
    TRectangle beside(40, 40, 10, 10);
    ClipImageToViewport(image, 0, 30, &beside);  // outside the viewport: nothing
    // Area drawing takes the all-red 5 x 5 block at source (0, 0) and puts it at (20, 0), covering
    // x 20 to 24 and y 0 to 4.
    DrawImageArea(image, 20, 0, 0, 0, 5, 5);
    std::vector<uint8_t> frame;
    // The frame is read before CloseGraphics, as 4 bytes per pixel, row by row.
    ASSERT_TRUE(ReadFramePixels(0, 0, 64, 48, frame));
    CloseGraphics();
    // Packs the first three bytes as red, green and blue with alpha 0, so only the colour is
    // compared: 0000FF00 is green and 00FF0000 is red.
    auto rgb = [&](int32_t x, int32_t y) {
        const uint8_t* p = &frame[size_t(y * 64 + x) * 4];
        return Hex(ARGB_Color(0, p[0], p[1], p[2]));
    };
    const struct {
        int32_t x, y;
        const char* colour;
    } cases[] = {
        {0, 0, "0000FF00"},  {4, 9, "0000FF00"},  {5, 5, "00000000"},   // right half at x 0
        {32, 20, "00FF0000"}, {37, 29, "0000FF00"}, {31, 20, "00000000"}, {32, 19, "00000000"},
        {2, 32, "00000000"},                                           // the clipped-away one
        {20, 0, "00FF0000"}, {24, 4, "00FF0000"}, {25, 0, "00000000"}, {20, 5, "00000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(rgb(c.x, c.y), c.colour) << c.x << ", " << c.y;
}
