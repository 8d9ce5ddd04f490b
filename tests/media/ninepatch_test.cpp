// Drawing sprites into areas of any size: the nine-patch marker lines, the nine cells for a target
// (smaller than the borders, with skipped borders, with scaled borders), resized drawing with frames,
// stretching and tiling clipped at the edges, clip rectangles and the viewport, the three tiling
// operations, and one nine-patch read back from a real frame (needs a display, skips without one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "framework/media/graphicsmanager.h"
#include "framework/media/ninepatch.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/renderer.h"
#include "tests/collector_root_support.h"

namespace {

// Opaque colours as int32_t pixel values; the frame test reads red, green and blue back as 200 in
// their own channel, and kMarker is opaque black.
constexpr int32_t kRed = int32_t(0xFFC80000), kGreen = int32_t(0xFF00C800), kBlue = int32_t(0xFF0000C8);
constexpr int32_t kMarker = int32_t(0xFF000000);

// One entry per piece reaching the draw sink, with the viewport at that moment, so tests can see a
// clip rectangle narrow it.
struct Drawn {
    TSpritePiece piece;
    int32_t vx, vy, vw, vh;  // the viewport while it was drawn
};
std::vector<Drawn> drawn;

// Installed as the draw sink in SetUp, so pieces are recorded instead of drawn; the image argument
// is not needed.
void Record(TImage*, const TSpritePiece& piece) {
    Drawn d{piece, 0, 0, 0, 0};
    GetGraphicsManager()->GetViewport(d.vx, d.vy, d.vw, d.vh);
    drawn.push_back(d);
}

// Stream output prints whole floats without decimals, so traces read "3" and a fraction as "10.5".
std::string Num(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// "x,y,w,h<sx,sy,sw,sh" of each piece (source in the pack image), joined by " ".
std::string Pieces(const std::vector<TSpritePiece>& pieces) {
    std::string out;
    for (const TSpritePiece& p : pieces) {
        if (!out.empty()) out += " ";
        out += Num(p.x) + "," + Num(p.y) + "," + Num(p.w) + "," + Num(p.h) + "<" + Num(p.sx) + "," + Num(p.sy) + "," +
               Num(p.sw) + "," + Num(p.sh);
    }
    return out;
}

std::string DrawnPieces() {
    std::vector<TSpritePiece> pieces;
    for (const Drawn& d : drawn) pieces.push_back(d.piece);
    return Pieces(pieces);
}

// "x,y,w,h<sx,sy,sw,sh:mode" of each cell (source relative to the area).
std::string Cells(const std::vector<TNinePatchCell>& cells) {
    std::string out;
    for (const TNinePatchCell& c : cells) {
        if (!out.empty()) out += " ";
        out += Num(c.x) + "," + Num(c.y) + "," + Num(c.w) + "," + Num(c.h) + "<" + Num(c.sx) + "," + Num(c.sy) + "," +
               Num(c.sw) + "," + Num(c.sh) + ":" + std::to_string(c.mode);
    }
    return out;
}

TImage* Blank(int32_t w, int32_t h) {
    // No filtering, so that stretched parts keep exact colours on screen.
    return TImage::Create(w, h, 1, 0);
}

// A 12 x 12 nine-patch at (ax, ay) of the image: picture columns 1-3 | 4-7 | 8-10 and rows 1-2 | 3-8 |
// 9-10, corners red, edges green, centre blue; stretch markers on the top row (x 4-7) and the left
// column (y 3-8), content markers on the bottom row (x 2-9) and the right column (y 5-10).
void PaintNinePatch(TImage* image, int32_t ax, int32_t ay) {
    // band splits columns into 1-3, 4-7, 8-10 and rowBand rows into 1-2, 3-8, 9-10; edges counts
    // the axes in an outer band, so (2, 2) is red, (2, 5) green and (5, 5) blue.
    TPixmap* p = image->Lock(0, false, true);
    auto band = [](int32_t i) { return i <= 3 ? 0 : (i <= 7 ? 1 : 2); };
    auto rowBand = [](int32_t i) { return i <= 2 ? 0 : (i <= 8 ? 1 : 2); };
    for (int32_t y = 1; y <= 10; ++y)
        for (int32_t x = 1; x <= 10; ++x) {
            int32_t edges = (band(x) != 1) + (rowBand(y) != 1);
            p->WritePixel(ax + x, ay + y, edges == 2 ? kRed : (edges == 1 ? kGreen : kBlue));
        }
    // Markers sit on the patch's outer lines (row 0, column 0, row 11, column 11), outside the
    // painted picture.
    for (int32_t x = 4; x <= 7; ++x) p->WritePixel(ax + x, ay, kMarker);
    for (int32_t y = 3; y <= 8; ++y) p->WritePixel(ax, ay + y, kMarker);
    for (int32_t x = 2; x <= 9; ++x) p->WritePixel(ax + x, ay + 11, kMarker);
    for (int32_t y = 5; y <= 10; ++y) p->WritePixel(ax + 11, ay + y, kMarker);
    image->Unlock(0);
}

// Each sprite gets its own pack over the given image; frames and offset pass straight to Init.
TSprite* MakeSprite(TImage* image, TRectangle area, int32_t frames = 0, const TRectangle* offset = nullptr) {
    auto* pack = (new TSpritePack())->Init(image, "pack");
    auto* s = (new TSprite())->Init(pack, "s", &area, offset, frames, nullptr, 0);
    pack->AddSprite(s);
    return s;
}

TSprite* NinePatch() {
    // The 12 x 12 area starts at (4, 2) of a 32 x 16 image, so pack coordinates are area
    // coordinates plus (4, 2); EnableNinePatch returns 1 when it finds the markers.
    TImage* image = Blank(32, 16);
    PaintNinePatch(image, 4, 2);
    TSprite* s = MakeSprite(image, {4, 2, 12, 12});
    EXPECT_EQ(s->EnableNinePatch(), 1);
    return s;
}

std::string Insets(const TRectangle* r) {
    return "L" + Num(r->GetLeft()) + " T" + Num(r->GetTop()) + " R" + Num(r->GetRight()) + " B" + Num(r->GetBottom());
}

// Every test draws into a 320 x 200 viewport with the sink recording pieces; TearDown restores the
// viewport saved in SetUp and removes the sink.
class NinePatchTest : public RootedFixture {
protected:
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    void SetUp() override {
        drawn.clear();
        SetSpriteDrawSink(&Record);
        GetGraphicsManager()->GetViewport(vx, vy, vw, vh);
        GetGraphicsManager()->SetViewport(0, 0, 320, 200);
    }
    void TearDown() override {
        SetSpriteDrawSink(nullptr);
        GetGraphicsManager()->SetViewport(vx, vy, vw, vh);
    }
};

}  // namespace

TEST_F(NinePatchTest, MarkerLinesGiveBordersContentInsetsAndCentre) {
    TSprite* s = NinePatch();
    EXPECT_EQ(s->IsNinePatchEnabled(), 1);
    // Stretch marks at x 4-7 leave picture columns 1-3 and 8-10, so left and right are 3; y 3-8
    // leaves rows 1-2 and 9-10, so top and bottom are 2. Content marks at x 2-9 give L1 and R1, y
    // 5-10 gives T4.
    EXPECT_EQ(Insets(s->GetNinePatchBorderDimension()), "L3 T2 R3 B2");
    EXPECT_EQ(Insets(s->GetNinePatchContentBorder()), "L1 T4 R1 B0") << "a run reaching the corner gives 0";
    EXPECT_EQ(s->ninePatch_centerDimension->ToString().ToUTF8(), "4, 6");
    // The minimum width is the two borders, 3 + 3 = 6; the width without marker lines is 12 - 2 =
    // 10.
    EXPECT_EQ(s->GetMinWidth(1), 6);
    EXPECT_EQ(s->GetWidth(1), 10);

    // The same picture with all four marker lines cleared to 0 except two corner pixels; corners
    // do not count, so no markers are found and EnableNinePatch returns 0.
    TImage* image = Blank(12, 12);
    image->Lock(0, false, true)->ClearPixels(kBlue);
    image->Unlock(0);
    PaintNinePatch(image, 0, 0);
    TPixmap* p = image->Lock(0, false, true);
    for (int32_t i = 0; i < 12; ++i) {
        p->WritePixel(i, 0, 0);
        p->WritePixel(0, i, 0);
        p->WritePixel(i, 11, 0);
        p->WritePixel(11, i, 0);
    }
    p->WritePixel(0, 0, kMarker);  // corners are never examined
    p->WritePixel(11, 11, kMarker);
    image->Unlock(0);
    TSprite* plain = MakeSprite(image, {0, 0, 12, 12});
    EXPECT_EQ(plain->EnableNinePatch(), 0);
    EXPECT_EQ(plain->IsNinePatchEnabled(), 0);
    EXPECT_EQ(plain->ninePatch_centerDimension, nullptr);
}

TEST_F(NinePatchTest, RecolouringANinePatchKeepsItsBordersAndMarkersInPlace) {
    TSprite* s = NinePatch();
    TColor grey(128, 128, 128);
    // After Colorize the corner pixels still read red at their positions, and enabling again finds
    // the same insets.
    s->Colorize(&grey);
    TPixmap* p = s->parent->GetImage()->Lock(0, true, false);
    EXPECT_EQ(p->ReadPixel(4 + 1, 2 + 1), kRed) << "the top left corner stays where it was";
    EXPECT_EQ(p->ReadPixel(4 + 10, 2 + 10), kRed) << "the bottom right corner too";
    s->EnableNinePatch();
    EXPECT_EQ(Insets(s->GetNinePatchBorderDimension()), "L3 T2 R3 B2");
    EXPECT_EQ(Insets(s->GetNinePatchContentBorder()), "L1 T4 R1 B0");
}

// As the cases show, skip bit 1 drops the left column, 2 the right, 4 the top row and 8 the bottom
// row. Sources are relative to the sprite area, so the first picture column is 1.
TEST_F(NinePatchTest, CellsFillTheTargetKeepingTheBorders) {
    struct Case {
        const char* name;
        float x, y, w, h;
        int32_t skip;
        float scale;
        int32_t tileMode;
        const char* cells;
    };
    // Example: 30 x 20 at (10, 10) leaves a centre of 30 - 3 - 3 = 24 by 20 - 2 - 2 = 16; corners
    // get mode 0 while edges and centre take the tileMode of 2. A 4 x 4 target at x 10.7 becomes 8
    // x 6 at x 10 with a 2-wide centre. Scale 2 makes the borders 6 x 4 in the target while their
    // sources stay 3 x 2.
    const Case cases[] = {
        {"all nine cells", 10, 10, 30, 20, 0, 1, 2,
         "10,10,3,2<1,1,3,2:0 13,10,24,2<4,1,4,2:2 37,10,3,2<8,1,3,2:0 "
         "10,12,3,16<1,3,3,6:2 13,12,24,16<4,3,4,6:2 37,12,3,16<8,3,3,6:2 "
         "10,28,3,2<1,9,3,2:0 13,28,24,2<4,9,4,2:2 37,28,3,2<8,9,3,2:0"},
        {"a target smaller than the borders grows to the minimum", 10.7f, 10, 4, 4, 0, 1, 0,
         "10,10,3,2<1,1,3,2:0 13,10,2,2<4,1,4,2:0 15,10,3,2<8,1,3,2:0 "
         "10,12,3,2<1,3,3,6:0 13,12,2,2<4,3,4,6:0 15,12,3,2<8,3,3,6:0 "
         "10,14,3,2<1,9,3,2:0 13,14,2,2<4,9,4,2:0 15,14,3,2<8,9,3,2:0"},
        {"a skipped left border gives its room to the centre", 10, 10, 30, 20, 1, 1, 0,
         "10,10,27,2<4,1,4,2:0 37,10,3,2<8,1,3,2:0 10,12,27,16<4,3,4,6:0 37,12,3,16<8,3,3,6:0 "
         "10,28,27,2<4,9,4,2:0 37,28,3,2<8,9,3,2:0"},
        {"skipped top and bottom leave the middle row", 10, 10, 30, 20, 4 | 8, 1, 0,
         "10,10,3,20<1,3,3,6:0 13,10,24,20<4,3,4,6:0 37,10,3,20<8,3,3,6:0"},
        {"scaled borders", 0, 0, 40, 30, 2 | 8, 2, 0,
         "0,0,6,4<1,1,3,2:0 6,0,34,4<4,1,4,2:0 0,4,6,26<1,3,3,6:0 6,4,34,26<4,3,4,6:0"},
    };
    for (const Case& c : cases) {
        TSprite* s = NinePatch();
        s->ninePatch_borderDimensionScale = c.scale;
        s->tileMode = c.tileMode;
        EXPECT_EQ(Cells(NinePatchCells(s, c.x, c.y, c.w, c.h, c.skip)), c.cells) << c.name;
    }
}

TEST_F(NinePatchTest, DrawAreaDrawsEveryCellFromThePackImage) {
    TSprite* s = NinePatch();
    // Sources are in pack coordinates: cell source (1, 1) plus the area's (4, 2) gives (5, 3); the
    // width 4 grows to 8.
    EXPECT_EQ(s->DrawArea(10, 10, 4, 20, -1, 0, nullptr, 0), 0);
    EXPECT_EQ(DrawnPieces(),
              "10,10,3,2<5,3,3,2 13,10,2,2<8,3,4,2 15,10,3,2<12,3,3,2 "
              "10,12,3,16<5,5,3,6 13,12,2,16<8,5,4,6 15,12,3,16<12,5,3,6 "
              "10,28,3,2<5,11,3,2 13,28,2,2<8,11,4,2 15,28,3,2<12,11,3,2")
        << "at least (3 + 3) + max(0.2 x 6, 2) = 8 wide";

    drawn.clear();
    TRectangle clip(0, 0, 14, 11);
    // The clip (0, 0, 14, 11) reaches only the top row and the first two columns, so only the
    // top-left corner and top edge are drawn, under a viewport equal to the clip.
    s->DrawArea(10, 10, 30, 20, -1, 0, &clip, 0);
    EXPECT_EQ(DrawnPieces(), "10,10,3,2<5,3,3,2 13,10,24,2<8,3,4,2") << "only the cells the clip rectangle touches";
    for (const Drawn& d : drawn) EXPECT_EQ(std::vector<int32_t>({d.vx, d.vy, d.vw, d.vh}), std::vector<int32_t>({0, 0, 14, 11}));
    int32_t x, y, w, h;
    GetGraphicsManager()->GetViewport(x, y, w, h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 320, 200})) << "the viewport is restored";

    drawn.clear();
    EXPECT_EQ(s->DrawArea(10, 10, 0, 20, -1, 0, nullptr, 0), 0);
    EXPECT_TRUE(drawn.empty()) << "nothing for a width of 0";
}

TEST_F(NinePatchTest, ResizedDrawingStretchesOrTilesClippedAtTheEdges) {
    TImage* sheet = Blank(96, 32);
    TSprite* plain = MakeSprite(sheet, {20, 8, 16, 16});
    TSprite* tiling = MakeSprite(sheet, {20, 8, 16, 16});
    tiling->tileMode = 1;
    TSprite* tiled = MakeSprite(sheet, {20, 8, 16, 16});
    tiled->tileMode = 2;
    TSprite* strip = MakeSprite(sheet, {0, 0, 64, 16}, 4);
    TRectangle offset;
    offset.setTLBR(2, 3, 1, 4);
    TSprite* shadowed = MakeSprite(sheet, {0, 0, 20, 20}, 0, &offset);

    TRectangle none(5, 6, 0, 0), part(2, 3, 4, 5), big(5, 6, 33.5f, 10.2f), field(0, 0, 50, 20);
    TRectangle inside(0, 0, 100, 100), beside(60, 0, 10, 10), middle(0, 4, 8, 8);
    // With a clip the tileMode argument picks the mode: 2 tiles but keeps only whole 16-high rows,
    // 1 stretches, 0 uses the sprite's own mode and 3 draws nothing.
    struct Case {
        const char* name;
        TSprite* sprite;
        const TRectangle* target;
        const TRectangle* source;
        int32_t frame;
        const TRectangle* clip;
        int32_t tileMode;
        const char* pieces;
    };
    // Stretching rounds the far edges up: 5 + 33.5 = 38.5 ends at 39, width 34, and 6 + 10.2 ends
    // at 17, height 11. Tiling 50 x 20 with 16 x 16 gives columns at 0, 16, 32 and a 2-wide one at
    // 48, each with a full row and a 4-high row, listed column by column.
    const Case cases[] = {
        {"an empty target takes the source's size", plain, &none, &part, -1, nullptr, 0, "5,6,4,5<22,11,4,5"},
        {"no source is the whole area", plain, &none, nullptr, -1, nullptr, 0, "5,6,16,16<20,8,16,16"},
        {"stretching covers the target's whole pixels", plain, &big, nullptr, -1, nullptr, 0, "5,6,34,11<20,8,16,16"},
        {"tile mode 1 tiles with partial columns and rows", tiling, &field, nullptr, -1, nullptr, 0,
         "0,0,16,16<20,8,16,16 0,16,16,4<20,8,16,4 16,0,16,16<20,8,16,16 16,16,16,4<20,8,16,4 "
         "32,0,16,16<20,8,16,16 32,16,16,4<20,8,16,4 48,0,2,16<20,8,2,16 48,16,2,4<20,8,2,4"},
        {"the tiled mode fills the target too", tiled, &field, nullptr, -1, nullptr, 0,
         "0,0,16,16<20,8,16,16 0,16,16,4<20,8,16,4 16,0,16,16<20,8,16,16 16,16,16,4<20,8,16,4 "
         "32,0,16,16<20,8,16,16 32,16,16,4<20,8,16,4 48,0,2,16<20,8,2,16 48,16,2,4<20,8,2,4"},
        {"clipped tiling keeps whole rows only", plain, &field, nullptr, -1, &inside, 2,
         "0,0,16,16<20,8,16,16 16,0,16,16<20,8,16,16 32,0,16,16<20,8,16,16 48,0,2,16<20,8,2,16"},
        {"clipped, the stretched mode stretches", tiling, &field, nullptr, -1, &inside, 1, "0,0,50,20<20,8,16,16"},
        {"clipped, mode 0 takes the sprite's own", tiled, &field, nullptr, -1, &inside, 0,
         "0,0,16,16<20,8,16,16 16,0,16,16<20,8,16,16 32,0,16,16<20,8,16,16 48,0,2,16<20,8,2,16"},
        {"clipped, an unknown mode draws nothing", plain, &field, nullptr, -1, &inside, 3, ""},
        {"a clip rectangle beside the target draws nothing", plain, &field, nullptr, -1, &beside, 0, ""},
        {"a frame replaces the source position", strip, &none, &part, 2, nullptr, 0, "5,6,4,5<32,0,4,5"},
        {"a frame fills an empty source size", strip, &none, nullptr, 3, nullptr, 0, "5,6,16,16<48,0,16,16"},
        {"an offset at the top left edges takes the margins along", shadowed, &field, nullptr, -1, nullptr, 0,
         "-3,-2,57,23<0,0,27,23"},
        {"an offset inside moves the source", shadowed, &field, &middle, -1, nullptr, 0, "-3,0,53,20<0,6,11,8"},
    };
    for (const Case& c : cases) {
        // setTLBR(2, 3, 1, 4) gives top 2, left 3, bottom 1, right 4: the whole field grows to x
        // -3, y -2, 50 + 3 + 4 = 57 by 20 + 2 + 1 = 23 from a 27 x 23 source. The middle source
        // (0, 4, 8, 8) touches only the left edge, so only the left margin joins: source x 0, y 4
        // + 2 = 6, width 11. A frame replaces the source position: frame 2 of the strip starts at
        // 32, keeping part's 4 x 5.
        EXPECT_EQ(Pieces(ResizedPieces(c.sprite, c.target, c.source, c.frame, 0, c.clip, c.tileMode)), c.pieces) << c.name;
    }
}

TEST_F(NinePatchTest, ClipRectanglesLimitTheViewportOnlyWhileDrawing) {
    TSprite* s = MakeSprite(Blank(32, 32), {0, 0, 16, 16});
    TRectangle target(10, 10, 20, 20), beside(100, 100, 5, 5), corner(-5, 15, 20, 100);
    // The beside clip draws nothing; the corner clip (-5, 15, 20, 100) is cut at 0, so the
    // viewport becomes x 0, y 15, 15 wide, 100 high, only while the piece is drawn.
    s->DrawResized(&target, nullptr, -1, 0, &beside, 0);
    EXPECT_TRUE(drawn.empty());
    s->DrawResized(&target, nullptr, -1, 0, &corner, 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(std::vector<int32_t>({drawn[0].vx, drawn[0].vy, drawn[0].vw, drawn[0].vh}),
              std::vector<int32_t>({0, 15, 15, 100}));
    drawn.clear();
    // DrawInArea draws the sprite at its own 16 x 16 size under the same clipped viewport.
    s->DrawInArea(3, 4, &corner, 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vw, 15);
    EXPECT_EQ(Pieces({drawn[0].piece}), "3,4,16,16<0,0,16,16");
    int32_t x, y, w, h;
    GetGraphicsManager()->GetViewport(x, y, w, h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 320, 200}));

    drawn.clear();
    TRectangle rect(7, 8, 5, 6);
    TVec2D from(4, 2);
    // The piece's size is the rectangle's, its source starts at the given point or at (0, 0)
    // without one.
    s->DrawClipped(&rect, &from, -1);
    s->DrawClipped(&rect, nullptr, -1);
    EXPECT_EQ(DrawnPieces(), "7,8,5,6<4,2,5,6 7,8,5,6<0,0,5,6");
}

TEST_F(NinePatchTest, TilingOperationsRepeatTheSpriteAndCutTheLastPiece) {
    TImage* sheet = Blank(64, 48);
    TSprite* square = MakeSprite(sheet, {0, 0, 16, 16});
    TRectangle offset;
    offset.setTLBR(2, 1, 0, 0);
    TSprite* shifted = MakeSprite(sheet, {0, 0, 16, 16}, 0, &offset);
    TSprite* strip = MakeSprite(sheet, {0, 16, 48, 16}, 3);

    // TiledPieces lists row by row: 40 wide from x 5 gives 16, 16 and 8, 20 high from y 6 gives 16
    // and 4; a width of 0 yields nothing.
    EXPECT_EQ(Pieces(TiledPieces(square, 5, 6, 40, 20, 1)),
              "5,6,16,16<0,0,16,16 21,6,16,16<0,0,16,16 37,6,8,16<0,0,8,16 "
              "5,22,16,4<0,0,16,4 21,22,16,4<0,0,16,4 37,22,8,4<0,0,8,4");
    // At scale 2 the second piece starts at 32, and 20 high gives one row.
    EXPECT_EQ(Pieces(TiledPieces(square, 0, 0, 40, 20, 2)), "0,0,16,16<0,0,16,16 32,0,8,16<0,0,8,16")
        << "scaled pieces advance by their scaled size";
    EXPECT_EQ(Pieces(TiledPieces(square, 0, 0, 0, 20, 1)), "");

    // Frame 1 of the 48 x 16 strip starts at x 16 in the pack; 40 wide gives 16, 16 and 8.
    EXPECT_EQ(Pieces(HorizontalTilePieces(strip, 10, 30, 40, ALIGN_LEFT_TOP, 1, 1)),
              "10,30,16,16<16,16,16,16 26,30,16,16<16,16,16,16 42,30,8,16<16,16,8,16");
    // Centred, the start moves from (10, 30) to (34, 22) for this strip with frame 0; 20 wide
    // gives 16 and 4.
    EXPECT_EQ(Pieces(HorizontalTilePieces(strip, 10, 30, 20, ALIGN_CENTER_CENTER, 1, 0)),
              "34,22,16,16<0,16,16,16 50,22,4,16<0,16,4,16")
        << "the horizontal handle is added, the vertical one taken off";
    EXPECT_EQ(Pieces(HorizontalTilePieces(strip, 10, 30, 0, nullptr, 1, 0)), "");

    // setTLBR(2, 1, 0, 0) gives top 2 and left 1, so the column starts at (6, 7); 36.5 high gives
    // 16, 16 and a last piece rounded up to 5.
    EXPECT_EQ(Pieces(VerticalTilePieces(shifted, 5, 5, 36.5f, 1)),
              "6,7,16,16<0,0,16,16 6,23,16,16<0,0,16,16 6,39,16,5<0,0,16,5");

    TSprite* empty = new TSprite();
    EXPECT_EQ(Pieces(HorizontalTilePieces(empty, 0, 0, 10, nullptr, 1, 0)), "") << "no size ends at once";
    EXPECT_EQ(Pieces(VerticalTilePieces(empty, 0, 0, 10, 1)), "");
    EXPECT_EQ(Pieces(TiledPieces(square, 0, 0, 10, 10, 0)), "") << "a scale of 0 ends at once";

    // TileDraw draws the same kind of pieces through the sink: 20 x 10 gives 16 and 4 wide, each
    // 10 high.
    square->TileDraw(5, 6, 20, 10, 1);
    EXPECT_EQ(DrawnPieces(), "5,6,16,10<0,0,16,10 21,6,4,10<0,0,4,10");
}

TEST(NinePatchFrame, DrawnNinePatchKeepsCornersEdgesAndCentreOnScreen) {
    // Runs only where DISPLAY is set; the draw state is reset before and after so other tests
    // start from defaults.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GetDrawState() = TDrawState{};
    ASSERT_NE(OpenGraphics(64, 48, 0, 0, 0), nullptr);
    GetDrawState().SetClsColor(100, 100, 100);
    ClearScreen();
    TSprite* s = NinePatch();
    // The 30 x 20 patch at (10, 10) covers x 10-39 and y 10-29; with 3 x 2 corners, (12, 11) and
    // (38, 29) are still red.
    s->DrawArea(10, 10, 30, 20, -1, 0, nullptr, 0);

    struct Probe {
        int32_t x, y;
        uint8_t r, g, b;
    };
    // Probes one pixel outside each side must keep the clear colour 100, 100, 100.
    const Probe probes[] = {
        {10, 10, 200, 0, 0}, {12, 11, 200, 0, 0}, {38, 29, 200, 0, 0}, {39, 10, 200, 0, 0},  // corners
        {25, 11, 0, 200, 0}, {11, 20, 0, 200, 0}, {38, 20, 0, 200, 0}, {25, 29, 0, 200, 0},  // edges
        {13, 12, 0, 0, 200}, {25, 20, 0, 0, 200}, {36, 27, 0, 0, 200},                       // centre
        {9, 20, 100, 100, 100}, {40, 20, 100, 100, 100}, {25, 9, 100, 100, 100}, {25, 30, 100, 100, 100},
    };
    for (const Probe& p : probes) {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadFramePixels(p.x, p.y, 1, 1, rgba));
        EXPECT_EQ(std::vector<int>({rgba[0], rgba[1], rgba[2]}), std::vector<int>({p.r, p.g, p.b}))
            << "pixel (" << p.x << ", " << p.y << ")";
    }
    CloseGraphics();
    GetDrawState() = TDrawState{};
}
