// The atlas packer: exact placements of the free-area tree, growth in powers of two with repacks
// in name order, replaced names and the refusal of sizes it cannot place.
#include "framework/media/spriteatlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/renderer.h"

namespace {

// One element to add: its size, and the top-left corner the packer is expected to give it. Expect
// formats this the same way Where formats the stored rectangle, so a mismatch prints both sides as
// readable text.
struct Placement {
    const char* name;
    int32_t w, h;
    int32_t x, y;  // expected position
};

// Looks up the stored rectangle by name and formats it as "x,y wxh". If the lookup does not give a
// TRectangle, it returns "missing", so a dropped element fails the comparison instead of
// dereferencing null.
std::string Where(TSpriteAtlas* atlas, const char* name) {
    auto* r = Cast<TRectangle>(atlas->elements->ValueForKey(name));
    if (!r) return "missing";
    return std::to_string(r->GetIntX()) + "," + std::to_string(r->GetIntY()) + " " + std::to_string(r->GetIntW()) +
           "x" + std::to_string(r->GetIntH());
}

std::string Expect(const Placement& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.w) + "x" + std::to_string(p.h);
}

// Adds up the occupied flag over the whole tree, recursing into both children; a null child counts
// zero. The tests compare this sum with the element count to see that each placement holds exactly
// one leaf.
int32_t OccupiedLeaves(TSpritePacker* node) {
    if (!node) return 0;
    return node->occupied + OccupiedLeaves(node->childNode1) + OccupiedLeaves(node->childNode2);
}

}  // namespace

TEST(SpriteAtlas, PlacesElementsWhereTheTreeOfFreeAreasPutsThem) {
    // The growth cases step through IncreaseSize's alternation. For "big" (200x100), 64x64 grows
    // to 128x64, then 128x128, then 256x128, where it fits at the origin. For "tall" (1x65),
    // widening to 128x64 still leaves only 64 rows, so one more step to 128x128 is needed.
    struct Case {
        const char* title;
        int32_t w, h;                     // initial atlas
        std::vector<Placement> elements;  // added in this order
        int32_t endW, endH;
    };
    // Trace of the cut case. In the 64x64 root, a (32x16) leaves 32 spare across and 48 below, so
    // the first cut is across: a 64x16 strip for a and b, and a 64x48 area under it. c (16x48)
    // leaves 48 spare across and none below, so that area is cut down its length, and d lands at
    // 16,16 to the right of c. In the name-order case, x overflows, so "10", "2" and "x" are
    // repacked in string order into 128x64.
    const Case cases[] = {
        {"exact fit uses the root", 64, 64, {{"a", 64, 64, 0, 0}}, 64, 64},
        {"cuts along the side with more room left",
         64,
         64,
         {{"a", 32, 16, 0, 0}, {"b", 32, 16, 32, 0}, {"c", 16, 48, 0, 16}, {"d", 48, 8, 16, 16}, {"e", 8, 8, 16, 24}},
         64,
         64},
        {"square quarters fill row by row",
         64,
         64,
         {{"a", 32, 32, 0, 0}, {"b", 32, 32, 32, 0}, {"c", 32, 32, 0, 32}, {"d", 32, 32, 32, 32}},
         64,
         64},
        {"a full atlas widens first and repacks", 64, 64, {{"a", 64, 64, 0, 0}, {"b", 1, 1, 64, 0}}, 128, 64},
        {"repacks in the names' text order (10 before 2)",
         64,
         64,
         {{"2", 32, 64, 32, 0}, {"10", 32, 32, 0, 0}, {"x", 64, 64, 64, 0}},
         128,
         64},
        {"an element larger in both directions grows until it fits", 64, 64, {{"big", 200, 100, 0, 0}}, 256, 128},
        {"too tall for a widened atlas grows once more", 64, 64, {{"tall", 1, 65, 0, 0}}, 128, 128},
        {"an empty atlas grows from nothing", 0, 0, {{"a", 3, 3, 0, 0}}, 4, 4},
        {"sides that are not powers of two grow to the next one", 100, 60, {{"a", 120, 10, 0, 0}}, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TSpriteAtlas* atlas = TSpriteAtlas::Create(c.w, c.h);
        // ASSERT_NE returns from the whole test, not just this case, so one refused element skips
        // the remaining cases as well.
        for (const Placement& p : c.elements) ASSERT_NE(atlas->AddElement(p.name, p.w, p.h), nullptr) << p.name;
        // Positions are checked only after all additions, so each element is compared at the place
        // it holds after any repack a later addition caused.
        for (const Placement& p : c.elements) EXPECT_EQ(Where(atlas, p.name), Expect(p)) << p.name;
        EXPECT_EQ(atlas->w, c.endW);
        EXPECT_EQ(atlas->h, c.endH);
        EXPECT_EQ(atlas->elements->Count(), int32_t(c.elements.size()));
        // One occupied leaf per element shows that, after growth, no leaves survive from the
        // smaller tree.
        EXPECT_EQ(OccupiedLeaves(atlas->packer), int32_t(c.elements.size()));
        // The root's rectangle must span the final atlas from the origin, which shows the tree was
        // rebuilt at the size growth ended on.
        EXPECT_EQ(atlas->packer->ToString().ToUTF8(),
                  "rect : 0 0 " + std::to_string(c.endW) + " " + std::to_string(c.endH));
    }
}

TEST(SpriteAtlas, TreeSplitsTiesHorizontallyAndLeavesAnExactFitUnsplit) {
    TSpriteAtlas* exact = TSpriteAtlas::Create(64, 64);
    // An exact fit marks the root itself occupied and creates no children.
    exact->AddElement("a", 64, 64);
    EXPECT_EQ(exact->packer->occupied, 1);
    EXPECT_EQ(exact->packer->childNode1, nullptr);
    EXPECT_EQ(exact->packer->childNode2, nullptr);

    TSpriteAtlas* tie = TSpriteAtlas::Create(64, 64);
    // A 32x32 element leaves 32 spare in both directions. The first cut goes across, giving a
    // 64x32 strip and a 64x32 area below. The strip is then cut down into two 32x32 halves, and
    // the element takes the left one.
    tie->AddElement("a", 32, 32);
    TSpritePacker* root = tie->packer;
    ASSERT_NE(root->childNode1, nullptr);
    EXPECT_EQ(root->occupied, 0);
    EXPECT_EQ(root->childNode1->ToString().ToUTF8(), "rect : 0 0 64 32");
    EXPECT_EQ(root->childNode2->ToString().ToUTF8(), "rect : 0 32 64 32");
    EXPECT_EQ(root->childNode1->childNode1->ToString().ToUTF8(), "rect : 0 0 32 32");
    EXPECT_EQ(root->childNode1->childNode2->ToString().ToUTF8(), "rect : 32 0 32 32");
    EXPECT_EQ(root->childNode1->childNode1->occupied, 1);
}

TEST(SpriteAtlas, PackerRefusesOccupiedAndTooSmallLeaves) {
    auto* leaf = (new TSpritePacker())->setRect(5, 6, 10, 10);
    // A side one larger than the 10x10 leaf is refused, and the refusal must not split the leaf.
    EXPECT_EQ(leaf->pack(11, 1), nullptr);
    EXPECT_EQ(leaf->pack(1, 11), nullptr);
    EXPECT_EQ(leaf->childNode1, nullptr);
    // An exact fit returns the leaf itself. Once occupied, the leaf refuses even a smaller size,
    // because it is not split any further.
    EXPECT_EQ(leaf->pack(10, 10), leaf);
    EXPECT_EQ(leaf->pack(10, 10), nullptr);
    EXPECT_EQ(leaf->pack(1, 1), nullptr);
}

TEST(SpriteAtlas, ReusedNameKeepsBothPlacesUntilTheNextRepack) {
    TSpriteAtlas* atlas = TSpriteAtlas::Create(64, 64);
    atlas->AddElement("a", 32, 32);
    // The second "a" is placed at 32,0 while the first leaf stays occupied. The name map keeps one
    // entry, pointing at the later place, so two leaves are occupied for one element.
    atlas->AddElement("a", 32, 32);
    EXPECT_EQ(atlas->elements->Count(), 1);
    EXPECT_EQ(Where(atlas, "a"), "32,0 32x32");
    EXPECT_EQ(OccupiedLeaves(atlas->packer), 2);

    // Repack places only what the name map holds, so the stale leaf disappears and "a" returns to
    // the origin without the atlas resizing.
    atlas->Repack();
    EXPECT_EQ(Where(atlas, "a"), "0,0 32x32");
    EXPECT_EQ(OccupiedLeaves(atlas->packer), 1);
    EXPECT_EQ(atlas->w, 64);
    EXPECT_EQ(atlas->h, 64);
}

TEST(SpriteAtlas, SizesGrowInPowersOfTwo) {
    TSpriteAtlas* atlas = TSpriteAtlas::Create(64, 64);
    // IncreaseSize without arguments doubles width and height in turn, and resets the root to the
    // new size each time.
    const int32_t steps[][2] = {{128, 64}, {128, 128}, {256, 128}, {256, 256}};
    for (const auto& s : steps) {
        atlas->IncreaseSize();
        EXPECT_EQ(atlas->w, s[0]);
        EXPECT_EQ(atlas->h, s[1]);
        EXPECT_EQ(atlas->packer->ToString().ToUTF8(),
                  "rect : 0 0 " + std::to_string(s[0]) + " " + std::to_string(s[1]));
    }
    // Explicit sides: zero keeps that side, and any other value is taken as given, even a smaller
    // one or one that is not a power of two (256x128 becomes 256x32, then 100x32).
    atlas->IncreaseSize(0, 32);
    EXPECT_EQ(atlas->w, 256);
    EXPECT_EQ(atlas->h, 32);
    atlas->IncreaseSize(100, 0);
    EXPECT_EQ(atlas->w, 100);
    EXPECT_EQ(atlas->h, 32);
    EXPECT_EQ(atlas->packer->ToString().ToUTF8(), "rect : 0 0 100 32");

    // nextPow2 returns the smallest power of two strictly greater than its argument (64 gives 128,
    // and zero or a negative value gives 1), capped at kMaxSide.
    const int32_t pow2[][2] = {{-5, 1}, {0, 1}, {1, 2}, {2, 4}, {63, 64}, {64, 128}, {100, 128},
                               {TSpriteAtlas::kMaxSide - 1, TSpriteAtlas::kMaxSide},
                               {TSpriteAtlas::kMaxSide, TSpriteAtlas::kMaxSide},
                               {INT32_MAX, TSpriteAtlas::kMaxSide}};
    for (const auto& p : pow2) EXPECT_EQ(atlas->nextPow2(p[0]), p[1]) << p[0];
}

TEST(SpriteAtlas, RefusesSizesItCannotPlaceAndKeepsItsState) {
    TSpriteAtlas* atlas = TSpriteAtlas::Create(64, 64);
    atlas->AddElement("a", 8, 8);
    // A side above kMaxSide and a height of INT32_MAX must both be refused. The checks after each
    // refusal show that a failed attempt leaves the size and the element count untouched.
    const int32_t bad[][2] = {{TSpriteAtlas::kMaxSide + 1, 1}, {1, INT32_MAX}};
    for (const auto& b : bad) {
        EXPECT_EQ(atlas->AddElement("bad", b[0], b[1]), nullptr) << b[0] << " x " << b[1];
        EXPECT_EQ(atlas->w, 64);
        EXPECT_EQ(atlas->h, 64);
        EXPECT_EQ(atlas->elements->Count(), 1);
    }
    // An atlas set beyond the largest side cannot grow any further and reports instead of looping.
    TSpriteAtlas* stuck = TSpriteAtlas::Create(INT32_MAX, TSpriteAtlas::kMaxSide);
    stuck->AddElement("wide", TSpriteAtlas::kMaxSide, 1);
    EXPECT_EQ(stuck->AddElement("more", TSpriteAtlas::kMaxSide, TSpriteAtlas::kMaxSide), nullptr);
}

// A negative side is never too large for a leaf: the packer's cuts place the element like any other.
TEST(SpriteAtlas, NegativeSidesArePlacedByTheSameCuts) {
    struct Case {
        int32_t w, h;
        float x, y;
    };
    // After the 8x8 "a" at the origin, an element with one negative side still lands at 8,0. It
    // keeps its negative size in the stored rectangle, and the atlas does not grow.
    const Case cases[] = {{-1, 4, 8, 0}, {4, -1, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        TSpriteAtlas* atlas = TSpriteAtlas::Create(64, 64);
        atlas->AddElement("a", 8, 8);
        TRectangle* placed = atlas->AddElement("odd", c.w, c.h);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->GetX(), c.x);
        EXPECT_EQ(placed->GetY(), c.y);
        EXPECT_EQ(placed->GetW(), float(c.w));
        EXPECT_EQ(placed->GetH(), float(c.h));
        EXPECT_EQ(atlas->w, 64);
        EXPECT_EQ(atlas->elements->Count(), 2);
    }
}

namespace {
// Records each fill as "x,y wxh r/g/b", with coordinates truncated to int, so the order and
// colours of the debug fills can be compared as strings. The test clears it before use.
std::vector<std::string> painted;
void RecordPaint(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b) {
    painted.push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + " " + std::to_string(int(w)) + "x" +
                      std::to_string(int(h)) + " " + std::to_string(r) + "/" + std::to_string(g) + "/" +
                      std::to_string(b));
}
}  // namespace

TEST(SpriteAtlas, DebugViewPaintsTheAreaAndEachElementInsetByOnePixel) {
    TSpriteAtlas* atlas = TSpriteAtlas::Create(64, 64);
    atlas->AddElement("a", 32, 16);
    atlas->AddElement("b", 10, 10);
    painted.clear();
    // The painter is installed only around Draw and removed right after, so later tests draw
    // through the normal path.
    SetAtlasDebugPainter(&RecordPaint);
    atlas->Draw(5, 7);
    SetAtlasDebugPainter(nullptr);
    // The first fill is the whole atlas at the draw origin. Each element follows at the origin
    // plus its position plus one, shrunk by two. For example, b is stored at 32,0 as 10x10, so it
    // is painted at 5+32+1, 7+0+1, which is 38,8, with size 8x8.
    const std::vector<std::string> expected = {"5,7 64x64 255/100/100", "6,8 30x14 50/100/200",
                                               "38,8 8x8 50/100/200"};
    EXPECT_EQ(painted, expected);
}

// Without a painter of its own the debug view fills its rectangles on the screen and leaves the drawing
// colour as it found it.
TEST(SpriteAtlas, DebugViewDrawsOnTheScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_NE(OpenGraphics(64, 48, 0, 0, 0), nullptr);
    GetDrawState().SetClsColor(0, 0, 0);
    ClearScreen();
    GetDrawState().SetBlend(TBlendMode::Solid);
    // A colour unlike either debug colour, so GetColor afterwards can tell whether Draw restored
    // the drawing colour.
    GetDrawState().SetColor(1, 2, 3);
    TSpriteAtlas* atlas = TSpriteAtlas::Create(16, 8);
    atlas->AddElement("a", 6, 4);
    atlas->Draw(10, 20);
    std::vector<uint8_t> frame;
    // The frame is read before CloseGraphics, while the window still holds the drawing.
    ASSERT_TRUE(ReadFramePixels(0, 0, 64, 48, frame));
    CloseGraphics();
    auto at = [&](int32_t x, int32_t y) {
        // Read back as four bytes per pixel, row after row of a 64-pixel-wide frame; the first
        // three bytes are compared as r/g/b.
        const uint8_t* p = &frame[size_t(y * 64 + x) * 4];
        return std::to_string(p[0]) + "/" + std::to_string(p[1]) + "/" + std::to_string(p[2]);
    };
    const struct {
        int32_t x, y;
        const char* rgb;
    } pixels[] = {
        {10, 20, "255/100/100"}, {25, 27, "255/100/100"},  // the atlas area's corners
        {11, 21, "50/100/200"},  {14, 22, "50/100/200"},   // the element, inset by one pixel
        {10, 21, "255/100/100"}, {15, 21, "255/100/100"},  // its border stays the atlas colour
        {9, 20, "0/0/0"},        {26, 28, "0/0/0"},        // outside
    };
    for (const auto& p : pixels) EXPECT_EQ(at(p.x, p.y), p.rgb) << p.x << ", " << p.y;
    int32_t r = 0, g = 0, b = 0;
    GetDrawState().GetColor(r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
}
