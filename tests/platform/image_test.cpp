// Pixel buffers in every layout, PNG written and read back, the two committed fixtures, decoding by
// content, damaged files that fail with one log line, and images with masks, cells, locks and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/platform/files.h"
#include "framework/platform/image.h"
#include "framework/platform/stream.h"

namespace {

// Filled by CaptureLine while a LogCapture lives; the tests count its entries to check that each
// failure writes exactly one line.
std::vector<std::string> logged;

// Each line is stored as "function: message", with the message converted to UTF-8, so a test can
// search it for the name it passed to Decode.
void CaptureLine(const char* function, const String& message) {
    logged.push_back(std::string(function) + ": " + message.ToUTF8());
}

// Collects the image facility's log lines while it lives.
struct LogCapture {
    // Clearing before installing the sink makes each capture's count start at zero, whatever an
    // earlier test left behind.
    LogCapture() {
        logged.clear();
        SetImageLogSink(CaptureLine);
    }
    // Removing the sink keeps later code from appending to logged after the capture has ended.
    ~LogCapture() { SetImageLogSink(nullptr); }
};

// Prints the value as eight upper-case hex digits of its unsigned bits, so -1 gives "FFFFFFFF" and
// 0x80405060 gives "80405060". Failures then read as packed pixels instead of signed integers.
std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", uint32_t(v));
    return text;
}

// A 3 x 2 buffer whose pixels all differ, with alpha where the layout has it.
TPixmap* Sample(int32_t format) {
    TPixmap* p = TPixmap::Create(3, 2, format);
    // The top byte is alpha, as the conversions below show: converting to RGB888 turns 0x80405060
    // into FF405060. The third pixel is fully transparent and the fifth has alpha 0x40.
    const int32_t colours[6] = {int32_t(0xFF102030), int32_t(0x80405060), 0x00708090,
                                int32_t(0xFFA0B0C0), int32_t(0x40D0E0F0), int32_t(0xFF000000)};
    // Row-major fill: i % 3 is the column and i / 3 the row, so i = 4 lands at (1, 1) as
    // 0x40D0E0F0.
    for (int32_t i = 0; i < 6; ++i) p->WritePixel(i % 3, i / 3, colours[i]);
    return p;
}

void ExpectSamePixels(const TPixmap* a, const TPixmap* b) {
    // An ASSERT failing here returns only from this helper, so the calling test goes on after
    // reporting a size mismatch.
    ASSERT_EQ(a->Width(), b->Width());
    ASSERT_EQ(a->Height(), b->Height());
    for (int32_t y = 0; y < a->Height(); ++y)
        for (int32_t x = 0; x < a->Width(); ++x)
            EXPECT_EQ(Hex(a->ReadPixel(x, y)), Hex(b->ReadPixel(x, y))) << "at " << x << "," << y;
}

// Joins the test data directory named by the OSTRAVEL_TEST_DATA macro with "images/" and the file
// name.
std::string Fixture(const char* name) { return std::string(OSTRAVEL_TEST_DATA) + "/images/" + name; }

std::string PngBytes(const TPixmap* p) {
    std::string bytes;
    // A failed encode is recorded, but the string is still returned, possibly empty, and the
    // caller's decode then fails as well.
    EXPECT_TRUE(p->EncodePNG(bytes, 5));
    return bytes;
}

}  // namespace

TEST(Pixmap, EveryLayoutStoresWhatItCanHoldOfAPackedPixel) {
    struct Case {
        int32_t format;
        uint32_t fresh;     // a new buffer, every byte 0
        uint32_t readBack;  // after writing 0x80C04020
    } cases[] = {
        {PF_I8, 0xFF000000, 0xFF606060},  // the mean of C0, 40 and 20, opaque
        {PF_A8, 0x00FFFFFF, 0x80FFFFFF},  // alpha only, white
        {PF_BGR888, 0xFF000000, 0xFFC04020},
        {PF_RGB888, 0xFF000000, 0xFFC04020},
        {PF_BGRA8888, 0x00000000, 0x80C04020},
        {PF_RGBA8888, 0x00000000, 0x80C04020},
    };
    // Worked case for PF_I8: (0xC0 + 0x40 + 0x20) / 3 = 288 / 3 = 96 = 0x60, stored as opaque grey
    // 0xFF606060. PF_A8 keeps only the 0x80 alpha and reads back as white.
    for (const Case& c : cases) {
        TPixmap* p = TPixmap::Create(2, 1, c.format);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Hex(p->ReadPixel(1, 0)), Hex(int32_t(c.fresh))) << "layout " << c.format;
        p->WritePixel(1, 0, int32_t(0x80C04020));
        EXPECT_EQ(Hex(p->ReadPixel(1, 0)), Hex(int32_t(c.readBack))) << "layout " << c.format;
    }
    TPixmap* bgra = TPixmap::Create(1, 1, PF_BGRA8888);
    bgra->WritePixel(0, 0, int32_t(0x80C04020));
    // In BGRA memory, byte 0 holds blue (0x20) and byte 3 holds alpha (0x80).
    EXPECT_EQ(bgra->Row(0)[0], 0x20);  // blue first in memory
    EXPECT_EQ(bgra->Row(0)[3], 0x80);
}

TEST(Pixmap, RowsArePaddedAndOutsideAccessIsHarmless) {
    TPixmap* alpha = TPixmap::Create(5, 3, PF_A8);
    // Five one-byte pixels occupy 5 bytes, but the row is padded to 8.
    EXPECT_EQ(alpha->Pitch(), 8);
    // With the fourth argument 1, the row stays 5 × 3 = 15 bytes with no padding.
    EXPECT_EQ(TPixmap::Create(5, 3, PF_RGB888, 1)->Pitch(), 15);
    EXPECT_EQ(TPixmap::Create(2, 2, 99), nullptr);
    // A negative width gives an empty buffer rather than null.
    TPixmap* empty = TPixmap::Create(-4, 2, PF_RGBA8888);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Width(), 0);

    TPixmap* p = Sample(PF_RGBA8888);
    // These writes lie just outside the edges (column -1, column 3 = width, row 2 = height). They
    // change nothing, as the comparison with a fresh Sample shows, and reads at the same spots
    // return 0.
    p->WritePixel(-1, 0, -1);
    p->WritePixel(3, 0, -1);
    p->WritePixel(0, 2, -1);
    EXPECT_EQ(p->ReadPixel(-1, 0), 0);
    EXPECT_EQ(p->ReadPixel(0, 2), 0);
    EXPECT_EQ(p->Row(2), nullptr);
    ExpectSamePixels(p, Sample(PF_RGBA8888));
}

TEST(Pixmap, ConversionCopiesAndLeavesTheSourceAlone) {
    TPixmap* rgba = Sample(PF_RGBA8888);
    TPixmap* bgra = rgba->Convert(PF_BGRA8888);
    ExpectSamePixels(rgba, bgra);
    // A round trip between the two four-byte layouts keeps every packed pixel.
    ExpectSamePixels(rgba, bgra->Convert(PF_RGBA8888));
    TPixmap* rgb = rgba->Convert(PF_RGB888);
    EXPECT_EQ(Hex(rgb->ReadPixel(1, 0)), "FF405060");
    TPixmap* grey = rgba->Convert(PF_I8);
    EXPECT_EQ(Hex(grey->ReadPixel(0, 1)), "FFB0B0B0");  // (A0 + B0 + C0) / 3
    TPixmap* alpha = rgba->Convert(PF_A8);
    // A8 keeps pixel (1, 1)'s alpha of 0x40 and reports its colour as white.
    EXPECT_EQ(Hex(alpha->ReadPixel(1, 1)), "40FFFFFF");

    TPixmap* same = rgba->Convert(PF_RGBA8888);
    // Converting to the same layout still gives a separate buffer: writing to it leaves the source
    // equal to a fresh Sample.
    same->WritePixel(0, 0, 0);
    ExpectSamePixels(rgba, Sample(PF_RGBA8888));
    EXPECT_EQ(rgba->Convert(0), nullptr);
}

TEST(Pixmap, WindowsSharePixelsAndPasteClips) {
    TPixmap* p = Sample(PF_RGB888);
    // The window is columns 1..2 of row 1 and shares the source's pixels, so a write at window (1,
    // 0) shows up at source (2, 1).
    TPixmap* window = p->Window(1, 1, 2, 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ReadPixel(0, 0), p->ReadPixel(1, 1));
    window->WritePixel(1, 0, int32_t(0xFF112233));
    EXPECT_EQ(Hex(p->ReadPixel(2, 1)), "FF112233");
    // A window reaching past the right edge (2 + 2 > 3) or starting before the left edge gives
    // null.
    EXPECT_EQ(p->Window(2, 0, 2, 1), nullptr);
    EXPECT_EQ(p->Window(-1, 0, 1, 1), nullptr);

    TPixmap* target = TPixmap::Create(3, 2, PF_RGBA8888);
    // Source row 0 falls above the target. Source row 1 lands on target row 0 at columns 1..2,
    // taken from source columns 0..1, and source column 2 falls off the right edge. Target row 1
    // would need a source row 2, which does not exist, so it stays 0.
    target->Paste(Sample(PF_RGBA8888), 1, -1);  // source rows 1.., columns 0..1 land inside
    EXPECT_EQ(target->ReadPixel(0, 0), 0);
    EXPECT_EQ(Hex(target->ReadPixel(1, 0)), "FFA0B0C0");
    EXPECT_EQ(Hex(target->ReadPixel(2, 0)), "40D0E0F0");
    EXPECT_EQ(target->ReadPixel(1, 1), 0);
}

TEST(Pixmap, PngRoundTripsInEveryLayout) {
    for (int32_t format : {PF_I8, PF_A8, PF_BGR888, PF_RGB888, PF_BGRA8888, PF_RGBA8888}) {
        TPixmap* source = Sample(format);
        TPixmap* decoded = TPixmap::Decode(PngBytes(source), "sample");
        ASSERT_NE(decoded, nullptr) << "layout " << format;
        // Grey stays I8, both three-byte layouts decode as RGB888, and the rest, A8 included,
        // decode as RGBA8888. The packed pixels still compare equal.
        int32_t expected = format == PF_I8 ? PF_I8 : (format == PF_BGR888 || format == PF_RGB888) ? PF_RGB888
                                                                                                   : PF_RGBA8888;
        EXPECT_EQ(decoded->Format(), expected) << "layout " << format;
        ExpectSamePixels(source, decoded);
    }
}

TEST(Pixmap, SavedFilesLoadBackWhateverTheirEnding) {
    TPixmap* source = Sample(PF_RGBA8888);
    // PNG contents under a .jpg name: Load picks the decoder by content, not by the ending.
    ASSERT_TRUE(source->SavePNG("saved_sample.jpg", 5));
    TPixmap* loaded = TPixmap::Load("saved_sample.jpg");
    ASSERT_NE(loaded, nullptr);
    ExpectSamePixels(source, loaded);
    DeleteFile("saved_sample.jpg");

    LogCapture capture;
    // An unwritable path fails with exactly one log line.
    EXPECT_FALSE(source->SavePNG("no_such_directory/shot.png"));
    EXPECT_EQ(logged.size(), 1u);
}

TEST(Pixmap, CommittedFixturesDecode) {
    TPixmap* palette = TPixmap::Load(Fixture("palette_3x2.png"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Format(), PF_RGBA8888);
    const char* expected[6] = {"FFFF0000", "8000FF00", "000000FF", "FFFFFFFF", "000000FF", "8000FF00"};
    // The expected values are listed row by row, matching ReadPixel(i % 3, i / 3).
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Hex(palette->ReadPixel(i % 3, i / 3)), expected[i]) << "pixel " << i;

    // A JPEG under a PNG name still decodes: the content decides.
    std::string jpeg;
    ASSERT_TRUE(LoadBytes(Fixture("two_colours.jpg"), jpeg));
    TPixmap* photo = TPixmap::Decode(jpeg, "photo.png");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->Format(), PF_RGB888);
    EXPECT_EQ(photo->Width(), 16);
    EXPECT_EQ(photo->Height(), 8);
    // JPEG is lossy, so each channel, taken from bits 16–23, 8–15 and 0–7, may be off by up to 8.
    auto near = [](int32_t pixel, int r, int g, int b) {
        return std::abs(((pixel >> 16) & 255) - r) <= 8 && std::abs(((pixel >> 8) & 255) - g) <= 8 &&
               std::abs((pixel & 255) - b) <= 8;
    };
    EXPECT_TRUE(near(photo->ReadPixel(2, 3), 220, 30, 30)) << Hex(photo->ReadPixel(2, 3));
    EXPECT_TRUE(near(photo->ReadPixel(13, 3), 30, 40, 200)) << Hex(photo->ReadPixel(13, 3));
}

TEST(Pixmap, DamagedOrForeignContentFailsWithOneLogLine) {
    std::string png = PngBytes(Sample(PF_RGBA8888));
    std::string jpeg;
    ASSERT_TRUE(LoadBytes(Fixture("two_colours.jpg"), jpeg));
    std::string noise(300, '\0');
    // The fixed seed 7 gives the same noise on every run.
    std::mt19937 random(7);
    for (char& c : noise) c = char(random());
    std::string pngBadCrc = png;
    // Byte 30 lies in the header chunk's CRC: signature at bytes 0–7, length at 8–11, type at
    // 12–15, 13 data bytes at 16–28, CRC at 29–32.
    pngBadCrc[30] = char(pngBadCrc[30] ^ 0x55);

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"PNG cut after its signature", png.substr(0, 8)},
        {"PNG with a damaged header", pngBadCrc},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG cut after its start marker", jpeg.substr(0, 3)},
        {"random bytes", noise},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(TPixmap::Decode(c.bytes, c.what), nullptr) << c.what;
        ASSERT_EQ(logged.size(), 1u) << c.what;
        // The one log line must contain the name handed to Decode, here the case's description.
        EXPECT_NE(logged[0].find(c.what), std::string::npos) << logged[0];
    }

    LogCapture capture;
    EXPECT_EQ(TPixmap::Load("missing_picture.png"), nullptr);
    EXPECT_EQ(TImage::Load("missing_picture.png"), nullptr);
    // Each of the two loaders logs once for the missing file.
    EXPECT_EQ(logged.size(), 2u);
}

TEST(Pixmap, EveryCutOfTheFixturesFailsCleanly) {
    for (const char* name : {"palette_3x2.png", "two_colours.jpg"}) {
        std::string bytes;
        ASSERT_TRUE(LoadBytes(Fixture(name), bytes));
        // Every prefix, from empty up to one byte short of the whole file, must fail with one log
        // line and no second report.
        for (size_t length = 0; length < bytes.size(); ++length) {
            LogCapture capture;
            EXPECT_EQ(TPixmap::Decode(bytes.substr(0, length), name), nullptr) << name << " cut at " << length;
            EXPECT_EQ(logged.size(), 1u) << name << " cut at " << length;
        }
    }
}

TEST(Image, MaskingMakesTheMaskColourTransparentOnACopy) {
    TPixmap* rgb = TPixmap::Create(2, 1, PF_RGB888);
    rgb->WritePixel(0, 0, int32_t(0xFFFF00FF));
    rgb->WritePixel(1, 0, int32_t(0xFF000000));

    // The mask colour is taken when the image is made, so resetting it to black straight
    // afterwards leaves this image's mask colour at 0xFF00FF.
    SetMaskColor(255, 0, 255);
    TImage* masked = TImage::FromPixmap(rgb, MASKEDIMAGE);
    SetMaskColor(0, 0, 0);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->MaskColor(), 0xFF00FF);
    // Masking works on an RGBA copy: the magenta pixel keeps its colour with alpha 0, and the
    // source RGB buffer stays unchanged.
    TPixmap* pixels = masked->Lock(0, true, false);
    EXPECT_EQ(pixels->Format(), PF_RGBA8888);
    EXPECT_EQ(Hex(pixels->ReadPixel(0, 0)), "00FF00FF");
    EXPECT_EQ(Hex(pixels->ReadPixel(1, 0)), "FF000000");
    EXPECT_EQ(Hex(rgb->ReadPixel(0, 0)), "FFFF00FF");

    // The default flags mask with the default mask colour, black.
    TImage* byDefault = TImage::FromPixmap(rgb);
    EXPECT_EQ(byDefault->Flags(), MASKEDIMAGE | FILTEREDIMAGE);
    EXPECT_EQ(Hex(byDefault->Lock(0, true, false)->ReadPixel(1, 0)), "00000000");

    TImage* plain = TImage::FromPixmap(rgb, 0);
    // With flags 0 no copy is made, and the frame is the given buffer itself.
    EXPECT_EQ(plain->Lock(0, true, false), rgb);
    EXPECT_EQ(TImage::FromPixmap(nullptr), nullptr);
}

TEST(Image, CellsAreCutRowByRow) {
    TPixmap* sheet = TPixmap::Create(4, 4, PF_RGBA8888);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) sheet->WritePixel(x, y, int32_t(0xFF000000) | (y / 2 * 2 + x / 2));
    // 2 × 2 cells, starting at cell 1, three frames: they cover blocks 1, 2 and 3, so frame f
    // reads f + 1, as the loop below checks.
    TImage* cells = TImage::FromPixmapCells(sheet, 2, 2, 1, 3, 0);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->FrameCount(), 3);
    EXPECT_EQ(cells->Width(), 2);
    for (int32_t f = 0; f < 3; ++f) EXPECT_EQ(cells->Lock(f, true, false)->ReadPixel(1, 1) & 255, f + 1);
    cells->Lock(0, true, true)->WritePixel(0, 0, 0);
    // Sheet pixel (2, 0) sits in block 1, the source of frame 0, and still reads 1 after frame 0
    // was written.
    EXPECT_EQ(sheet->ReadPixel(2, 0) & 255, 1);  // frames are copies

    LogCapture capture;
    // Start 2 plus 3 cells exceeds the sheet's 4 cells; a width of 0 and a width of 5 on a 4-wide
    // sheet also fail. Each failure logs one line.
    EXPECT_EQ(TImage::FromPixmapCells(sheet, 2, 2, 2, 3, 0), nullptr);
    EXPECT_EQ(TImage::FromPixmapCells(sheet, 0, 2, 0, 1, 0), nullptr);
    EXPECT_EQ(TImage::FromPixmapCells(sheet, 5, 2, 0, 1, 0), nullptr);
    EXPECT_EQ(logged.size(), 3u);
}

TEST(Image, EmptyImagesAreDynamicAndLocksMarkChanges) {
    TImage* image = TImage::Create(3, 2, 2, FILTEREDIMAGE);
    ASSERT_NE(image, nullptr);
    // Create adds DYNAMICIMAGE to the flags given.
    EXPECT_EQ(image->Flags(), FILTEREDIMAGE | DYNAMICIMAGE);
    EXPECT_EQ(image->FrameCount(), 2);
    EXPECT_EQ(image->Lock(1, true, false)->ReadPixel(2, 1), 0);
    EXPECT_EQ(TImage::Create(0, 2), nullptr);
    EXPECT_EQ(TImage::Create(2, 2, 0), nullptr);
    // Frame index 2 is out of range for two frames.
    EXPECT_EQ(image->Lock(2, true, true), nullptr);

    TImageFrame* frame = image->Frame(0);
    frame->SetTexture(frame, frame->Generation());
    EXPECT_TRUE(frame->TextureIsCurrent());
    // A lock whose third argument is false leaves the texture current; only the lock with true,
    // followed by Unlock, makes it stale. Frame 1, never touched, keeps generation 0.
    image->Lock(0, true, false);
    EXPECT_TRUE(frame->TextureIsCurrent());
    image->Lock(0, true, true)->WritePixel(0, 0, -1);
    image->Unlock(0);
    EXPECT_FALSE(frame->TextureIsCurrent());
    EXPECT_EQ(image->Frame(1)->Generation(), 0u);
}

TEST(Image, CopiesAreDeepAndKeepTheirProperties) {
    SetMaskColor(255, 0, 255);
    // The 3 × 2 sample is cut into 1 × 2 cells, so each of the three frames is one column. None of
    // its colours is magenta, so masking hides nothing.
    TImage* image = TImage::FromPixmapCells(Sample(PF_RGBA8888), 1, 2, 0, 3, MASKEDIMAGE | MIPMAPPEDIMAGE);
    SetMaskColor(0, 0, 0);
    image->SetHandle(0.5f, 1);
    // This raises frame 2's generation to 1, which the copy keeps.
    image->MarkChanged(2);
    image->Frame(0)->SetTexture(image, image->Frame(0)->Generation());

    TImage* copy = image->Copy();
    EXPECT_EQ(copy->Flags(), MASKEDIMAGE | MIPMAPPEDIMAGE);
    EXPECT_EQ(copy->MaskColor(), 0xFF00FF);
    EXPECT_EQ(copy->HandleX(), 0.5f);
    EXPECT_EQ(copy->HandleY(), 1.0f);
    ASSERT_EQ(copy->FrameCount(), 3);
    EXPECT_EQ(copy->Frame(2)->Generation(), 1u);
    // The copy starts without the original's texture.
    EXPECT_EQ(copy->Frame(0)->Texture(), nullptr);
    for (int32_t f = 0; f < 3; ++f) ExpectSamePixels(image->Lock(f, true, false), copy->Lock(f, true, false));
    copy->Lock(1, true, true)->WritePixel(0, 0, 0);
    // Frame 1 is the sample's middle column, whose top pixel 0x80405060 is unaffected by the write
    // to the copy.
    EXPECT_EQ(Hex(image->Lock(1, true, false)->ReadPixel(0, 0)), "80405060");
}
