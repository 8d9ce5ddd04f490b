// Sprites and packs: look-ups by name, position and id, refusing a second sprite of a name, frame
// layout and measuring, the pieces a plain draw sends (frames, offsets, alignments, nine-patches,
// rotation, scale), construction from configurations and images with their failures, and pixel access
// in the shared pack image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/persistence/persist.h"
#include "framework/media/ninepatch.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "tests/collector_root_support.h"

namespace {

// One call that reached the draw sink: the image and piece it was handed, plus the draw state's
// scale and rotation read during that call. Tests can then see what Draw set up for the draw
// itself, even though Draw resets the state before returning.
struct Drawn {
    TImage* image;
    TSpritePiece piece;
    float scaleX, scaleY, rotation;
};
// This is global because the sink is a plain function pointer with no context. SetUp and each draw
// case clear it before the calls they check.
std::vector<Drawn> drawn;

// The rotation and scale come from the draw state at call time, not from the piece. Scale starts
// at zero and is then filled in by GetScale.
void Record(TImage* image, const TSpritePiece& piece) {
    Drawn d{image, piece, 0, 0, GetDrawState().GetRotation()};
    GetDrawState().GetScale(d.scaleX, d.scaleY);
    drawn.push_back(d);
}

// Installs Record as the sprite draw sink for every test and removes it afterwards. The draw state
// is reset at both ends, so a scale or rotation set by one test cannot reach the next.
class SpriteTest : public RootedFixture {
protected:
    void SetUp() override {
        drawn.clear();
        SetSpriteDrawSink(&Record);
        GetDrawState() = TDrawState{};
    }
    void TearDown() override {
        SetSpriteDrawSink(nullptr);
        GetDrawState() = TDrawState{};
    }
};

// Creates a new w × h image whose frame 0 is filled with argb. With the default 0, every pixel
// reads back as 0. The frame is unlocked before returning, so tests lock it again themselves.
TImage* Sheet(int32_t w, int32_t h, int32_t argb = 0) {
    TImage* image = TImage::Create(w, h);
    image->Lock(0, false, true)->ClearPixels(argb);
    image->Unlock(0);
    return image;
}

// Builds a sprite with Init and adds it to the pack, so it is both parented and findable by name.
// The defaults give a sprite with no frames, frame size, offset or id.
TSprite* SpriteOn(TSpritePack* pack, const char* name, TRectangle area, int32_t frames = 0,
                  const TVec2D* frameSize = nullptr, const TRectangle* offset = nullptr, int32_t id = 0) {
    auto* s = (new TSprite())->Init(pack, name, &area, offset, frames, frameSize, id);
    pack->AddSprite(s);
    return s;
}

// Turns a thrown Object into UTF-8 text so exception messages can be compared as strings.
std::string Text(Object* thrown) { return String::FromObject(thrown).ToUTF8(); }

}  // namespace

// Once two sprites exist, every failed lookup returns the first sprite added: unknown name,
// position 2 or -1, unknown id 3. The empty pack returns null for all three lookups.
TEST_F(SpriteTest, PackFindsSpritesByNameIgnoringCaseAndFallsBackToTheFirst) {
    auto* pack = (new TSpritePack())->Init(Sheet(8, 8), "pack");
    EXPECT_EQ(pack->GetSprite("Button"), nullptr) << "an empty pack has no sprite";
    EXPECT_EQ(pack->GetSpriteByPosition(0), nullptr);
    EXPECT_EQ(pack->GetSpriteByID(1), nullptr);
    TSprite* button = SpriteOn(pack, "Button", {0, 0, 4, 4}, 0, nullptr, nullptr, 7);
    TSprite* icon = SpriteOn(pack, "icon", {4, 0, 4, 4}, 0, nullptr, nullptr, 9);

    EXPECT_EQ(pack->GetSprite("BUTTON"), button);
    EXPECT_EQ(pack->GetSprite("Icon"), icon);
    EXPECT_EQ(pack->GetSprite("missing"), button);
    EXPECT_EQ(pack->GetSpriteByPosition(1), icon);
    EXPECT_EQ(pack->GetSpriteByPosition(2), button);
    EXPECT_EQ(pack->GetSpriteByPosition(-1), button);
    EXPECT_EQ(pack->GetSpriteByID(9), icon);
    EXPECT_EQ(pack->GetSpriteByID(3), button);
    EXPECT_EQ(button->parent, pack);
}

// twin has the same name in another case and belongs to another pack. HasSprite matches names
// ignoring case. AddSprite returns 1, yet the count stays 1 and twin keeps its old parent, so a 1
// from AddSprite does not mean the sprite was added.
TEST_F(SpriteTest, PackRefusesASecondSpriteOfTheSameName) {
    auto* pack = (new TSpritePack())->Init(Sheet(8, 8), "pack");
    SpriteOn(pack, "Button", {0, 0, 4, 4});
    auto* other = (new TSpritePack())->Init(Sheet(8, 8), "other");
    TRectangle area(0, 0, 2, 2);
    auto* twin = (new TSprite())->Init(other, "button", &area, nullptr, 0, nullptr, 0);

    EXPECT_EQ(pack->HasSprite(twin), 1);
    EXPECT_EQ(pack->AddSprite(twin), 1);
    EXPECT_EQ(Len(pack->sprites), 1);
    EXPECT_EQ(twin->parent, other);
}

// Without a frame size, the area width is split by the frame count: 96 / 3 = 32, and 100 / 3 =
// 33.3 is taken up to 34. The frame height is the area height.
TEST_F(SpriteTest, FramesLieSideBySideOrInTheCellsOfAGivenSize) {
    auto* pack = (new TSpritePack())->Init(Sheet(128, 128), "pack");
    TSprite* strip = SpriteOn(pack, "strip", {0, 0, 96, 32}, 3);
    EXPECT_EQ(strip->frameW, 32);
    EXPECT_EQ(strip->frameH, 32);
    TSprite* uneven = SpriteOn(pack, "uneven", {0, 0, 100, 20}, 3);
    EXPECT_EQ(uneven->frameW, 34) << "frame width is rounded up";
    TVec2D cell(16, 16), half(16, 0);
    // With a 16 × 16 cell, frames run left to right in rows of 3 columns, so frame 3 starts the
    // second row at y 16.
    TSprite* grid = SpriteOn(pack, "grid", {0, 0, 40, 32}, 5, &cell);
    TSprite* ignored = SpriteOn(pack, "ignored", {0, 0, 40, 32}, 0, &half);
    EXPECT_EQ(ignored->frameW, 40) << "a frame size with a zero part is not taken";
    EXPECT_EQ(ignored->frameH, 32);

    struct Case {
        TSprite* sprite;
        int32_t frame;
        float x, y;
    };
    // Strip frame 2 is 2 × 32 = 64 across. Grid frame 4 is column 1 of row 1, hence (16, 16).
    // Frame -1 lands where frame 0 does.
    const Case cases[] = {
        {strip, 2, 64, 0},
        {strip, 0, 0, 0},
        {grid, 2, 32, 0},   // three columns: 40 / 16 rounded up
        {grid, 3, 0, 16},
        {grid, 4, 16, 16},
        {grid, -1, 0, 0},
    };
    for (const Case& c : cases) {
        TVec2D* pos = c.sprite->GetFramePos(c.frame);
        EXPECT_EQ(pos->x, c.x) << c.sprite->name.ToUTF8() << " frame " << c.frame;
        EXPECT_EQ(pos->y, c.y) << c.sprite->name.ToUTF8() << " frame " << c.frame;
    }
}

// The offset is top 4, left 2, bottom 5, right 3, and the padding is top 1, left 1, bottom 2,
// right 1. Argument 1 takes both off; argument 0 takes off only the padding, giving 40 - 1 - 1 =
// 38.
TEST_F(SpriteTest, WidthAndHeightTakeOffsetPaddingNinePatchAndRotationIntoAccount) {
    auto* pack = (new TSpritePack())->Init(Sheet(64, 64), "pack");
    TRectangle offset;
    offset.setTLBR(4, 2, 5, 3);  // top, left, bottom, right
    TSprite* s = SpriteOn(pack, "s", {0, 0, 40, 30}, 0, nullptr, &offset);
    s->SetPadding((new TRectangle())->setTLBR(1, 1, 2, 1));

    EXPECT_EQ(s->GetWidth(1), 33);   // 40 - 2 - 3 - 1 - 1
    EXPECT_EQ(s->GetWidth(0), 38);   // the offset stays
    EXPECT_EQ(s->GetHeight(1), 18);  // 30 - 4 - 5 - 1 - 2
    EXPECT_EQ(s->GetMinWidth(1), 33);
    s->ninePatchEnabled = 1;
    s->ninePatch_borderDimension = (new TRectangle())->setTLBR(2, 3, 2, 4);
    // Enabling the nine-patch takes two more pixels off each way: 33 - 2 = 31 and 18 - 2 = 16. The
    // minimum size is the sum of opposite borders: left 3 + right 4 = 7 wide, top 2 + bottom 2 = 4
    // high.
    EXPECT_EQ(s->GetWidth(1), 31);
    EXPECT_EQ(s->GetHeight(1), 16);
    EXPECT_EQ(s->GetMinWidth(1), 7);
    EXPECT_EQ(s->GetMinHeight(1), 4);
    s->ninePatchEnabled = 0;
    // Turned by 90, the results swap: width 18 and height 33 are the unturned height and width.
    s->rotated = 90;
    EXPECT_EQ(s->GetWidth(1), 18) << "a rotated sprite's width is its area height less top and bottom";
    EXPECT_EQ(s->GetHeight(1), 33);
}

// Every draw is made at (100, 50) with scale 1 and must reach the sink exactly once, with the
// pack's image.
TEST_F(SpriteTest, DrawSendsTheFrameOrAreaWithItsAlignmentHandle) {
    auto* pack = (new TSpritePack())->Init(Sheet(64, 64), "pack");
    TVec2D cell(16, 16);
    TRectangle offset;
    offset.setTLBR(1, 2, 0, 0);
    // A width of 48 gives three 16-pixel columns, so frame 4 is row 1, column 1, and its source is
    // (16, 16 + 16) = (16, 32). The offset of left 2 and top 1 moves the destination to (98, 49).
    TSprite* frames = SpriteOn(pack, "frames", {0, 16, 48, 32}, 6, &cell, &offset);
    TSprite* plain = SpriteOn(pack, "plain", {8, 4, 20, 10});
    TSprite* nine = SpriteOn(pack, "nine", {30, 0, 12, 12});
    nine->ninePatchEnabled = 1;
    TSprite* right = SpriteOn(pack, "right", {0, 0, 20, 10});
    right->rotated = 90;
    TSprite* left = SpriteOn(pack, "left", {0, 0, 20, 10});
    left->rotated = -90;

    struct Case {
        const char* name;
        TSprite* sprite;
        int32_t frame;
        TVec2D* alignment;
        int32_t wholeArea;
        TSpritePiece want;  // source, destination, handle
    };
    // Handles follow the alignment over the drawn size: centre bottom of a 16 × 16 frame is (8,
    // 16), right bottom of 20 × 10 is (20, 10). The nine-patch source (31, 1, 10, 10) is its area
    // less one pixel on every side. Turned sprites get different handles for one alignment: (10,
    // 10) at 90 and (10, 0) at -90.
    const Case cases[] = {
        {"frame 4 of three columns, centre bottom, offset taken off", frames, 4, ALIGN_CENTER_BOTTOM, 0,
         {16, 32, 16, 16, 98, 49, 16, 16, 8, 16}},
        {"whole area asked for ignores the frame", frames, 4, ALIGN_LEFT_TOP, 1, {0, 16, 48, 32, 98, 49, 48, 32, 0, 0}},
        {"a plain sprite without alignment", plain, 3, nullptr, 0, {8, 4, 20, 10, 100, 50, 20, 10, 0, 0}},
        {"right bottom puts the far corner on the position", plain, -1, ALIGN_RIGHT_BOTTOM, 0,
         {8, 4, 20, 10, 100, 50, 20, 10, 20, 10}},
        {"a nine-patch leaves its marker frame out", nine, -1, ALIGN_LEFT_TOP, 0, {31, 1, 10, 10, 100, 50, 10, 10, -2, -2}},
        {"a nine-patch's bottom right corner lands on the position", nine, -1, ALIGN_RIGHT_BOTTOM, 0,
         {31, 1, 10, 10, 100, 50, 10, 10, 10, 10}},
        {"stored turned by 90", right, -1, ALIGN_RIGHT_CENTER, 0, {0, 0, 20, 10, 100, 50, 20, 10, 10, 10}},
        {"stored turned by -90", left, -1, ALIGN_RIGHT_CENTER, 0, {0, 0, 20, 10, 100, 50, 20, 10, 10, 0}},
    };
    // drawn is cleared per case so each case sees only its own draw.
    for (const Case& c : cases) {
        drawn.clear();
        c.sprite->Draw(100, 50, c.frame, c.alignment, 1.0f, c.wholeArea);
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        const TSpritePiece& p = drawn[0].piece;
        const TSpritePiece& w = c.want;
        EXPECT_EQ(drawn[0].image, pack->image) << c.name;
        // Values are compared as vectors so a failure prints all four at once.
        EXPECT_EQ(std::vector<float>({p.sx, p.sy, p.sw, p.sh}), std::vector<float>({w.sx, w.sy, w.sw, w.sh})) << c.name;
        EXPECT_EQ(std::vector<float>({p.x, p.y, p.w, p.h}), std::vector<float>({w.x, w.y, w.w, w.h})) << c.name;
        EXPECT_EQ(std::vector<float>({p.hx, p.hy}), std::vector<float>({w.hx, w.hy})) << c.name;
    }
}

// Scale 0.5 and rotation 30 are set first to show that Draw does not combine with them. During the
// draw, the scale is Draw's 2 and the rotation is -90, the opposite of the stored turn. Afterwards
// the state is scale 1 and rotation 0, not the 0.5 and 30 set before.
TEST_F(SpriteTest, DrawScalesAndTurnsForOneDrawAndThenResetsTheState) {
    auto* pack = (new TSpritePack())->Init(Sheet(64, 64), "pack");
    TRectangle offset;
    offset.setTLBR(0, 3, 0, 0);
    TSprite* s = SpriteOn(pack, "s", {0, 0, 10, 10}, 0, nullptr, &offset);
    s->rotated = 90;
    GetDrawState().SetScale(0.5f, 0.5f);
    GetDrawState().SetRotation(30);

    s->Draw(20, 5, -1, nullptr, 2.0f, 0);
    ASSERT_EQ(drawn.size(), 1u);
    // 20 - 3 × 2 = 14: the left offset of 3 times the scale of 2.
    EXPECT_EQ(drawn[0].piece.x, 14) << "the offset counts scaled";
    EXPECT_EQ(drawn[0].scaleX, 2);
    EXPECT_EQ(drawn[0].rotation, -90);
    float sx, sy;
    GetDrawState().GetScale(sx, sy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(GetDrawState().GetRotation(), 0);
}

TEST_F(SpriteTest, InitFromConfigCutsTheAreaFromTheParentPack) {
    // The grey 64 × 32 image makes the default height and any recolouring visible.
    auto* pack = (new TSpritePack())->Init(Sheet(64, 32, int32_t(0xFF808080)), "pack");
    TData* config = (new TData())
                        ->AddString("name", "knob")
                        ->Add("parent", pack)
                        ->AddNumber("x", 8)
                        ->AddNumber("y", 4)
                        ->AddNumber("w", 32)
                        ->AddNumber("frames", 2)
                        ->AddNumber("offsetLeft", 1)
                        ->AddNumber("paddingRight", 2)
                        ->AddNumber("id", 5)
                        ->AddNumber("rotated", 90)
                        ->AddNumber("tileMode", 2)
                        ->AddNumber("r", 255);
    TSprite* s = (new TSprite())->InitFromConfig(config);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent, pack);
    EXPECT_EQ(pack->GetSprite("KNOB"), s);
    EXPECT_EQ(s->area->ToString().ToUTF8(), "xy=8, 4  wh=32, 32") << "the height defaults to the pack image's";
    // Two frames over w 32 give 16 each.
    EXPECT_EQ(s->frameW, 16);
    EXPECT_EQ(s->offset->GetLeft(), 1);
    EXPECT_EQ(s->padding->GetRight(), 2);
    EXPECT_EQ(s->id, 5);
    EXPECT_EQ(s->rotated, 90);
    EXPECT_EQ(s->tileMode, 2);
    // Pixel (10, 10) lies inside the area and stays grey because only r is given.
    EXPECT_EQ(uint32_t(pack->image->Lock(0, true, false)->ReadPixel(10, 10)), 0xFF808080u)
        << "red alone does not recolour";

    // With r, g and b all given, each grey channel is scaled by the colour: red keeps 0x80, while
    // green and blue drop to 0.
    TData* coloured = (new TData())->AddString("name", "tinted")->Add("parent", pack);
    coloured->AddNumber("w", 4)->AddNumber("h", 4)->AddNumber("r", 255)->AddNumber("g", 0)->AddNumber("b", 0);
    (new TSprite())->InitFromConfig(coloured);
    EXPECT_EQ(uint32_t(pack->image->Lock(0, true, false)->ReadPixel(1, 1)), 0xFF800000u) << "grey multiplied by red";
    EXPECT_EQ(uint32_t(pack->image->Lock(0, true, false)->ReadPixel(5, 1)), 0xFF808080u) << "outside the area";

    // A null configuration returns null rather than throwing.
    EXPECT_EQ((new TSprite())->InitFromConfig(nullptr), nullptr);
}

TEST_F(SpriteTest, InitFromConfigLoadsItsOwnImageIntoANewPack) {
    TImage* picture = Sheet(30, 10, int32_t(0xFF00FF00));
    // Writes the picture as a PNG in the working folder for the url to load.
    ASSERT_TRUE(picture->Frame(0)->Pixmap()->SavePNG("strip.png"));
    TData* config = (new TData())->AddString("name", "strip")->AddString("url", "strip.png")->AddNumber("frames", 3);
    config->AddString("ninePatch", "false");
    TSprite* s = (new TSprite())->InitFromConfig(config);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->parent, nullptr);
    // The new pack is named after the sprite plus "_pack".
    EXPECT_EQ(s->parent->name.ToUTF8(), "strip_pack");
    EXPECT_EQ(s->parent->GetSprite("strip"), s);
    // Three frames over the image width of 30 give 10 each; the frame height is the image height.
    EXPECT_EQ(s->frameW, 10);
    EXPECT_EQ(s->frameH, 10);
    EXPECT_EQ(s->area->GetW(), 30);

    TData* missing = (new TData())->AddString("name", "ghost")->AddString("url", "nowhere.png");
    // ADD_FAILURE runs only if nothing is thrown. The message names both the sprite and the url.
    try {
        (new TSprite())->InitFromConfig(missing);
        ADD_FAILURE() << "a missing image throws";
    } catch (Object* e) {
        EXPECT_EQ(Text(e), "TSprite.InitFromConfig: Image is null. Cannot create \"ghost\" out of \"nowhere.png\".");
    }
}

TEST_F(SpriteTest, InitFromImageCoversTheWholeImageOrThrowsWithoutOne) {
    // The sprite covers the whole 40 × 20 image. Four frames give 10 wide and 20 high.
    TSprite* s = (new TSprite())->InitFromImage(Sheet(40, 20), "hero", 4);
    EXPECT_EQ(s->parent->name.ToUTF8(), "hero_pack");
    EXPECT_EQ(s->parent->GetSprite("hero"), s);
    EXPECT_EQ(s->frameW, 10);
    EXPECT_EQ(s->frameH, 20);
    try {
        (new TSprite())->InitFromImage(nullptr, "nobody", 0);
        ADD_FAILURE() << "a null image throws";
    } catch (Object* e) {
        EXPECT_EQ(Text(e), "TSprite.InitFromImage: Image is null. Cannot create \"nobody\".");
    }
}

TEST_F(SpriteTest, PixelsAreViewsOrCopiesOfTheArea) {
    // Each sheet pixel encodes its position (red x × 10, green y × 10), so a value read back shows
    // where it came from.
    TImage* sheet = Sheet(16, 8);
    TPixmap* pixels = sheet->Lock(0, false, true);
    for (int32_t x = 0; x < 16; ++x)
        for (int32_t y = 0; y < 8; ++y) pixels->WritePixel(x, y, ARGB_Color(255, x * 10, y * 10, 0));
    auto* pack = (new TSpritePack())->Init(sheet, "pack");
    // The area (4, 2, 8, 4) holds two 4 × 4 frames; frame 1 starts at sheet x 8.
    TSprite* s = SpriteOn(pack, "s", {4, 2, 8, 4}, 2);

    TPixmap* view = s->GetPixmap(1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Width(), 4);
    // Frame 1's (0, 0) is sheet (8, 2), hence red 80 and green 20.
    EXPECT_EQ(view->ReadPixel(0, 0), ARGB_Color(255, 80, 20, 0));
    view->WritePixel(0, 0, 0);
    EXPECT_EQ(pixels->ReadPixel(8, 2), 0) << "a pixel buffer view shares the pack's pixels";

    // Frame 0 comes back as a separate image with magenta as its mask colour. Writing into it
    // leaves sheet (4, 2) at red 40, green 20.
    TImage* frame = s->GetImage(0, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 4);
    EXPECT_EQ(frame->MaskColor(), 0xFF00FF);
    frame->Lock(0, false, true)->WritePixel(0, 0, 0);
    EXPECT_EQ(pixels->ReadPixel(4, 2), ARGB_Color(255, 40, 20, 0)) << "an image is a copy";

    TImage* copy = s->GetImageCopy(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FrameCount(), 2);
    // The global mask colour is set again right after, so later tests do not start with magenta.
    EXPECT_EQ(GetMaskColor(), 0xFF00FF) << "the copy leaves the mask colour magenta";
    SetMaskColor(0, 0, 0);

    // PixelIsOpaque gives the pixel's alpha. An x equal to frameW lies outside the frame, gives 0
    // and prints a line to standard output.
    EXPECT_EQ(s->PixelIsOpaque(1, 1), 255);
    testing::internal::CaptureStdout();
    EXPECT_EQ(s->PixelIsOpaque(s->frameW, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "out of bounds: 4, 0\n");

    uint32_t generation = sheet->Frame(0)->Generation();
    // Zeroes the whole area (x 4 to 11, y 2 to 5) but nothing beside it, and changes the frame's
    // generation.
    s->ClearImageData();
    EXPECT_EQ(pixels->ReadPixel(4, 2), 0);
    EXPECT_EQ(pixels->ReadPixel(11, 5), 0);
    EXPECT_EQ(pixels->ReadPixel(3, 2), ARGB_Color(255, 30, 20, 0));
    EXPECT_EQ(pixels->ReadPixel(12, 2), ARGB_Color(255, 120, 20, 0));
    EXPECT_NE(sheet->Frame(0)->Generation(), generation) << "the texture is renewed";

    // A pack made without an image makes GetPixmap throw instead of returning null.
    auto* empty = (new TSpritePack())->Init(nullptr, "empty");
    TSprite* orphan = SpriteOn(empty, "orphan", {0, 0, 4, 4});
    try {
        orphan->GetPixmap(-1);
        ADD_FAILURE() << "a pack without image throws";
    } catch (Object* e) {
        EXPECT_EQ(Text(e), "TSprite.GetPixmap() failed: invalid parent.GetImage()");
    }
}

TEST_F(SpriteTest, ContentAndColourChangesStayInsideTheArea) {
    TImage* sheet = Sheet(12, 6, int32_t(0xFFFFFFFF));
    auto* pack = (new TSpritePack())->Init(sheet, "pack");
    TSprite* s = SpriteOn(pack, "s", {2, 1, 4, 4});
    TPixmap* pixels = sheet->Lock(0, true, false);

    TColor blue(0, 0, 255);
    // Blue on white leaves only blue inside the area; (1, 1) just outside is unchanged.
    s->Colorize(&blue);
    EXPECT_EQ(uint32_t(pixels->ReadPixel(2, 1)), 0xFF0000FFu);
    EXPECT_EQ(uint32_t(pixels->ReadPixel(1, 1)), 0xFFFFFFFFu);

    TImage* content = Sheet(2, 2, int32_t(0xFF808080));
    uint32_t generation = sheet->Frame(0)->Generation();
    // The 2 × 2 content goes in from the area's top-left corner, covering (2, 1) to (3, 2).
    s->SetImageContent(content, nullptr);
    EXPECT_EQ(uint32_t(pixels->ReadPixel(3, 2)), 0xFF808080u) << "without a colour the image goes in unchanged";
    EXPECT_EQ(pixels->ReadPixel(5, 4), 0) << "the rest of the area is cleared";
    EXPECT_NE(sheet->Frame(0)->Generation(), generation);
    TColor red(255, 0, 0);
    // With red, the grey is multiplied: red 0x80, green and blue 0.
    s->SetImageContent(content, &red);
    EXPECT_EQ(uint32_t(pixels->ReadPixel(2, 1)), 0xFF800000u);

    TImage* target = Sheet(10, 10);
    TRectangle offset;
    offset.setTLBR(1, 2, 0, 0);
    // The 2 × 2 stamp lies on the red content, with an offset of top 1 and left 2.
    TSprite* stamp = SpriteOn(pack, "stamp", {2, 1, 2, 2}, 0, nullptr, &offset);
    // Right-bottom alignment puts the piece's far corner at (6, 6). The offset then shifts it
    // right by 2 and down by 1, so its first pixel lands at (6, 5).
    stamp->DrawOnImage(target, 6, 6, 0, ALIGN_RIGHT_BOTTOM, nullptr);
    TPixmap* out = target->Lock(0, true, false);
    EXPECT_EQ(uint32_t(out->ReadPixel(6, 5)), 0xFF800000u) << "(6 - 2 + 2, 6 - 2 + 1)";
    // The pixels left of and above (6, 5) stay empty, so the piece starts exactly there.
    EXPECT_EQ(out->ReadPixel(5, 5), 0);
    EXPECT_EQ(out->ReadPixel(6, 4), 0);

    // A missing picture draws nothing, but the area is cleared and the texture renewed all the same.
    generation = sheet->Frame(0)->Generation();
    s->SetImageContent(nullptr, &red);
    EXPECT_EQ(pixels->ReadPixel(2, 1), 0);
    EXPECT_EQ(uint32_t(pixels->ReadPixel(1, 1)), 0xFFFFFFFFu);
    EXPECT_NE(sheet->Frame(0)->Generation(), generation);
    // A sprite whose pack has no image at all has nothing to clear or mark.
    TSprite* orphan = SpriteOn((new TSpritePack())->Init(nullptr, "empty"), "orphan", {0, 0, 4, 4});
    // Both calls only have to return without throwing.
    orphan->SetImageContent(content, &red);
    orphan->SetImageContent(nullptr, &red);
}

// Recolouring takes a copy of the area, clears the area and draws the copy back. Where there is no
// copy (the area reaches past the pack image, whose picture of it is refused, or no colour is given)
// the area is cleared all the same.
TEST_F(SpriteTest, ColourisingWithoutACopyOfTheAreaClearsIt) {
    TColor red(255, 0, 0);
    const struct {
        const char* what;
        TRectangle area;
        const TColor* color;
        uint32_t atCorner;
    } cases[] = {
        {"an area inside the image", {8, 0, 8, 16}, &red, 0xFF800000u},
        {"an area reaching past the image", {8, 0, 16, 16}, &red, 0x00000000u},
        {"no colour", {8, 0, 8, 16}, nullptr, 0x00000000u},
    };
    // Each case gets a fresh grey sheet and pack, so an area cleared by one case does not carry
    // into the next.
    for (const auto& c : cases) {
        TImage* sheet = Sheet(16, 16, int32_t(0xFF808080));
        auto* pack = (new TSpritePack())->Init(sheet, "pack");
        TSprite* s = SpriteOn(pack, "s", c.area);
        s->Colorize(c.color);
        TPixmap* pixels = sheet->Lock(0, true, false);
        // (8, 0) is the area's top-left corner. It is grey times red when a copy was drawn back,
        // and 0 otherwise; (7, 0), just left of the area, stays grey.
        EXPECT_EQ(uint32_t(pixels->ReadPixel(8, 0)), c.atCorner) << c.what;
        EXPECT_EQ(uint32_t(pixels->ReadPixel(7, 0)), 0xFF808080u) << c.what << ": outside the area";
    }
    // A sprite whose pack has no image at all has nothing to recolour or clear.
    TSprite* orphan = SpriteOn((new TSpritePack())->Init(nullptr, "empty"), "orphan", {0, 0, 4, 4});
    // This passes as long as Colorize does not throw.
    orphan->Colorize(&red);
}

TEST_F(SpriteTest, ColourisingANinePatchKeepsItsMarkerFrameAndContentInPlace) {
    // An 8 x 8 nine-patch: grey content, borders of 2 marked by two black pixels on the top row and
    // on the left column; the bottom row and the right column stay unmarked.
    TImage* sheet = Sheet(8, 8);
    TPixmap* pixels = sheet->Lock(0, false, true);
    for (int32_t x = 1; x < 7; ++x)
        for (int32_t y = 1; y < 7; ++y) pixels->WritePixel(x, y, int32_t(0xFF808080));
    for (int32_t i : {3, 4}) {
        pixels->WritePixel(i, 0, int32_t(0xFF000000));
        pixels->WritePixel(0, i, int32_t(0xFF000000));
    }
    auto* pack = (new TSpritePack())->Init(sheet, "pack");
    TSprite* s = SpriteOn(pack, "frame", {0, 0, 8, 8});
    // EnableNinePatch reads the markers and returns 1 here. The borders are kept as text to
    // compare after colourising.
    ASSERT_EQ(s->EnableNinePatch(), 1);
    const std::string borders = s->GetNinePatchBorderDimension()->ToString().ToUTF8();

    TColor red(255, 0, 0);
    s->Colorize(&red);
    EXPECT_EQ(s->ReadNinePatchMarker(0)->ToString().ToUTF8(), borders) << "the markers stay where they were";
    const struct {
        int32_t x, y;
        uint32_t expected;
    } cases[] = {
        {1, 1, 0xFF800000u},  // content next to the markers, recoloured in place
        {6, 6, 0xFF800000u},  // content at the far corner
        {1, 0, 0x00000000u},  // unmarked pixels of the marker frame
        {7, 7, 0x00000000u},
    };
    // The content is recoloured in place, while the unmarked frame pixels come back cleared rather
    // than coloured.
    for (const auto& c : cases)
        EXPECT_EQ(uint32_t(pixels->ReadPixel(c.x, c.y)), c.expected) << c.x << ", " << c.y;
}

TEST_F(SpriteTest, SavegamesKeepSpritesAndPacksButNotThePackImage) {
    auto* pack = (new TSpritePack())->Init(Sheet(16, 16), "pack");
    TRectangle offset;
    offset.setTLBR(1, 2, 3, 4);
    TSprite* s = SpriteOn(pack, "knob", {2, 3, 8, 4}, 2, nullptr, &offset, 6);
    s->tileMode = 2;
    s->ninePatch_borderDimensionScale = 0.5f;
    s->PixelIsOpaque(0, 0);  // fills the pixel cache

    // A round trip through XML text; the text is printed if reading it back fails.
    String text = (new TXMLPersistenceBuilder())->Build()->SerializeToString(s);
    auto* back = Cast<TSprite>((new TXMLPersistenceBuilder())->Build()->DeSerialize(text.AsObject()));
    ASSERT_NE(back, nullptr) << text.ToUTF8();
    EXPECT_EQ(back->name.ToUTF8(), "knob");
    EXPECT_EQ(back->area->ToString().ToUTF8(), "xy=2, 3  wh=8, 4");
    EXPECT_EQ(back->offset->GetRight(), 4);
    EXPECT_EQ(back->frames, 2);
    EXPECT_EQ(back->frameW, 4);
    EXPECT_EQ(back->id, 6);
    EXPECT_EQ(back->tileMode, 2);
    EXPECT_EQ(back->ninePatch_borderDimensionScale, 0.5f);
    // The pixel cache filled above comes back null, so it is not saved.
    EXPECT_EQ(back->_pix, nullptr);
    ASSERT_NE(back->parent, nullptr);
    EXPECT_EQ(back->parent->name.ToUTF8(), "pack");
    EXPECT_EQ(back->parent->image, nullptr) << "the pack image is not saved";
    // The restored pack finds the restored sprite by name.
    EXPECT_EQ(back->parent->GetSprite("knob"), back);
}
