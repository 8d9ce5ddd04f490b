// The button: which sprite each state draws (read back from real frames), the pressed look, the
// disabled look, sizing from the caption text, the caption's place, its value and its click event.
#include "framework/gui/button.h"

#include <gtest/gtest.h>

#include "tests/gui/widget_support.h"

namespace {

TGUIButton* MakeButton(float x, float y, float w, float h, const String& text = "") {
    TVec2D pos(x, y), dim(w, h);
    return (new TGUIButton())->Create(&pos, &dim, text);
}

class ButtonFrameTest : public FrameTest {};

// Every case runs its own SetUp and TearDown, so the sprites it registers and the button it makes
// do not reach the next case. The button covers x 20 to 59 and y 20 to 39: (30, 25) is inside,
// (20, 20) is its top-left pixel and (60, 25) is the first pixel past its right edge.
TEST_F(ButtonFrameTest, EachStateDrawsItsSprite) {
    enum Input { NONE, HOVER, PRESS, DISABLED };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Rgb>> sprites;  // besides "gfx_gui_button.default" in red
        Input input;
        Rgb inside;         // at (30, 25)
        Rgb topLeft;        // at (20, 20)
        Rgb pastRight;      // at (60, 25), one pixel right of the button
    };
    // A press without an active sprite draws the red default sprite shifted, so (20, 20) turns
    // black and (60, 25) turns red. A disabled button without its own sprite draws the red one at
    // half alpha, which reads as 128.
    const Case cases[] = {
        {"normal", {{"gfx_gui_button.default.hover", kGreen}}, NONE, kRed, kRed, kBlack},
        {"hover", {{"gfx_gui_button.default.hover", kGreen}}, HOVER, kGreen, kGreen, kBlack},
        {"pressed without an active sprite is shifted", {}, PRESS, kRed, kBlack, kRed},
        {"pressed with an active sprite stays", {{"gfx_gui_button.default.active", kBlue}}, PRESS, kBlue, kBlue, kBlack},
        {"disabled without its sprite at half alpha", {}, DISABLED, {128, 0, 0}, {128, 0, 0}, kBlack},
        {"disabled with its sprite", {{"gfx_gui_button.default.disabled", kGrey}}, DISABLED, {64, 64, 64}, {64, 64, 64},
         kBlack},
    };
    for (const Case& c : cases) {
        SetUp();
        RegisterSprite("gfx_gui_button.default", kRed);
        for (auto& [name, colour] : c.sprites) RegisterSprite(name, colour);
        TGUIButton* b = MakeButton(20, 20, 40, 20);
        // (200, 25) lies outside the button, so the normal and disabled cases get no hover.
        InputFixture::MoveTo(c.input == HOVER || c.input == PRESS ? 30 : 200, 25);
        if (c.input == PRESS) InputFixture::PressButton(1, 30, 25);
        // Three ticks let the mouse manager report the hover or the held press before the frame is
        // drawn.
        Ticks(3);
        if (c.input == DISABLED) b->disable();
        DrawFrame();
        EXPECT_TRUE(PixelIs(30, 25, c.inside)) << c.name;
        EXPECT_TRUE(PixelIs(20, 20, c.topLeft)) << c.name;
        EXPECT_TRUE(PixelIs(60, 25, c.pastRight)) << c.name;
        // The release and the two ticks after it keep a held button from running into TearDown.
        if (c.input == PRESS) InputFixture::ReleaseButton(1, 30, 25);
        Ticks(2);
        TearDown();
    }
}

// The child sits at (110, 10) on screen inside the parent at (100, 10), and (120, 20) falls inside
// it. It reads 64 where the top-level button reads 128, so its nesting adds one more halving even
// though the parent itself is enabled.
TEST_F(ButtonFrameTest, DisabledWidgetsFadeByHalfPerLevel) {
    RegisterSprite("gfx_gui_button.default", kWhite);
    TGUIButton* top = MakeButton(10, 10, 30, 20);
    TGUIButton* child = MakeButton(10, 0, 30, 20);
    auto* parent = (new TTestWidget())->Create(100, 10, 60, 40);
    parent->AddChild(child);
    top->disable();
    child->disable();
    DrawFrame();
    EXPECT_TRUE(PixelIs(20, 20, {128, 128, 128}));
    EXPECT_TRUE(PixelIs(120, 20, {64, 64, 64}));
}

// A hidden button leaves its box black and fires no onDraw event. Calling Draw on it directly
// paints nothing either.
TEST_F(ButtonFrameTest, AnInvisibleWidgetDrawsNothingAndTriggersNothing) {
    RegisterSprite("gfx_gui_button.default", kWhite);
    TGUIButton* b = MakeButton(10, 10, 30, 20);
    b->Hide();
    EventRecorder rec({"guiobject.onDraw"});
    DrawFrame();
    EXPECT_TRUE(BoxIs(10, 10, 30, 20, kBlack));
    EXPECT_TRUE(rec.events.empty());
    DrawFrame(kBlack, [&] { b->Draw(); });
    EXPECT_TRUE(PixelIs(20, 20, kBlack));
}

class ButtonTest : public WidgetTest {};

// The sprite is registered 10 high. Text sizing makes the width the caption's text width plus 8,
// and it follows a new value once the appearance update has run.
TEST_F(ButtonTest, TextAutoSizeFollowsTheCaption) {
    RegisterSprite("gfx_gui_button.default", kRed, 10, 3, 2);
    TGUIButton* b = MakeButton(0, 0, 30, -1, "ab");
    EXPECT_EQ(b->GetHeight(), 10) << "a button without height takes its sprite's height";
    b->SetAutoSizeMode(TGUIButton::AUTO_SIZE_MODE_TEXT, TGUIButton::AUTO_SIZE_MODE_NONE);
    EXPECT_EQ(b->GetWidth(), int32_t(font->GetWidth("ab")) + 8);
    b->SetValue("abcdef");
    b->SetAppearanceChanged(1);
    GUIManager->UpdateElementswithChangedAppearance();
    ASSERT_GT(font->GetWidth("abcdef"), font->GetWidth("ab"));
    EXPECT_EQ(b->GetWidth(), int32_t(font->GetWidth("abcdef")) + 8);
    EXPECT_EQ(b->GetValue().ToUTF8(), "abcdef");
    EXPECT_EQ(b->value.ToUTF8(), "") << "the caption holds the text";

    // Sprite width gives 10. Text height gives the larger of the sprite's 10 and the font's
    // highest character.
    b->SetAutoSizeMode(TGUIButton::AUTO_SIZE_MODE_SPRITE, TGUIButton::AUTO_SIZE_MODE_TEXT);
    EXPECT_EQ(b->GetWidth(), 10);
    EXPECT_EQ(b->GetHeight(), std::max(10, font->GetMaxCharHeight(1)));
}

// An offset of 20 from the left shrinks the caption from 100 to 80 wide. The -1 for y leaves it at
// 0 with the full 20 height. The caption has the button as parent but is not managed and not
// listed as a child. "right" sets the content position to (1, 0.5).
TEST_F(ButtonTest, CaptionOffsetPlacesTheCaptionInTheRest) {
    TGUIButton* b = MakeButton(0, 0, 100, 20, "x");
    EXPECT_EQ(b->caption->GetX(), 0);
    EXPECT_EQ(b->caption->GetWidth(), 100);
    b->SetCaptionOffset(20, -1);
    b->RepositionCaption();
    EXPECT_EQ(b->caption->GetX(), 20);
    EXPECT_EQ(b->caption->GetY(), 0);
    EXPECT_EQ(b->caption->GetWidth(), 80);
    EXPECT_EQ(b->caption->GetHeight(), 20);
    EXPECT_EQ(b->caption->_parent, b);
    EXPECT_FALSE(b->caption->hasOption(GUIFLAG_MANAGED));
    EXPECT_EQ(b->GetChildAtIndex(0), nullptr) << "the caption is no child";
    b->SetCaptionAlign("right");
    EXPECT_EQ(b->caption->contentPosition->x, 1.0f);
    EXPECT_EQ(b->caption->contentPosition->y, 0.5f);
}

// Press and release both come before the ticks. The click is still reported once, with button 2
// and the pointer's coordinates.
TEST_F(ButtonTest, ARightClickAndAVetoedClick) {
    TGUIButton* b = MakeButton(10, 10, 30, 30);
    EventRecorder rec({"guibutton.OnClick"});
    InputFixture::MoveTo(20, 20);
    InputFixture::PressButton(2, 20, 20);
    InputFixture::ReleaseButton(2, 20, 20);
    Ticks(3);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].data, "button=2 coord=(20, 20)");
    EXPECT_EQ(rec.events[0].sender, b);

    // A vetoed event handed straight to onClick adds no OnClick event.
    TEventBase* vetoed = TEventSimple::Create("guiobject.OnClick", (new TData())->AddNumber("button", 1), b);
    vetoed->setVeto(1);
    b->onClick(vetoed);
    EXPECT_EQ(rec.events.size(), 1u);
}

}  // namespace
