// Panels: the text laid into the background's content border, removing and re-creating the text,
// and whether a panel blocks the widgets below it; the background box's own look.
#include "framework/gui/panel.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/gui/button.h"
#include "tests/gui/widget_support.h"

namespace {

class PanelTest : public WidgetTest {
protected:
    TGUIPanel* MakePanel(float x, float y, float w, float h) {
        TVec2D pos(x, y), dim(w, h);
        return (new TGUIPanel())->Create(&pos, &dim);
    }
    // A 10 x 10 box is enough, since a panel's background is expected to take on the panel's own
    // rectangle (100 wide in the first test).
    TGUIBackgroundBox* MakeBox() {
        TVec2D pos(0, 0), dim(10, 10);
        return (new TGUIBackgroundBox())->Create(&pos, &dim);
    }
};

TEST_F(PanelTest, TextLiesInsideTheBackgroundsContentBorder) {
    RegisterSprite("gfx_gui_panel", kGrey, 8, 3, 2);
    TGUIPanel* panel = MakePanel(10, 10, 100, 60);
    panel->SetBackground(MakeBox());
    panel->SetValue("Hello");
    TGUITextBox* text = panel->guiTextBox;
    ASSERT_NE(text, nullptr);
    // The panel lies at (10, 10) and is 100 x 60, so these numbers mean a border of 2 on every
    // side: 10 + 2 = 12, 100 - 2 * 2 = 96 and 60 - 2 * 2 = 56.
    EXPECT_EQ(text->GetScreenX(), 12);
    EXPECT_EQ(text->GetScreenY(), 12);
    EXPECT_EQ(text->GetWidth(), 96);
    EXPECT_EQ(text->GetHeight(), 56);
    EXPECT_EQ(panel->guiBackground->GetScreenX(), 10) << "the background covers the panel's outer rectangle";
    EXPECT_EQ(panel->guiBackground->GetWidth(), 100);
    EXPECT_EQ(panel->GetValue().ToUTF8(), "Hello");
    EXPECT_EQ(text->valueAlignment, ALIGN_CENTER_CENTER);
    EXPECT_EQ(text->valueColor->r, 255) << "white without a default colour";

    // An empty value deletes the text box instead of emptying it, and a later value builds a new
    // box that is again centred.
    panel->SetValue("");
    EXPECT_EQ(panel->guiTextBox, nullptr);
    EXPECT_EQ(panel->GetValue().ToUTF8(), "");
    EXPECT_EQ(panel->GetChildAtIndex(1), nullptr);
    panel->SetValue("Again");
    ASSERT_NE(panel->guiTextBox, nullptr);
    EXPECT_NE(panel->guiTextBox, text);
    EXPECT_EQ(panel->guiTextBox->valueAlignment, ALIGN_CENTER_CENTER);

    // Removing the background also removes the padding it gave the panel.
    panel->SetBackground(nullptr);
    EXPECT_EQ(panel->guiBackground, nullptr);
    EXPECT_EQ(panel->GetPadding()->GetLeft(), 0);
}

// Whatever came first, the text lies inside the background's content border unless the panel was
// given a padding of its own; measuring the panel before it had a background gives it none.
TEST_F(PanelTest, TheBackgroundsBorderFramesTheTextUnlessThePanelHasItsOwnPadding) {
    const struct {
        const char* name;
        std::function<void(TGUIPanel*, TGUIBackgroundBox*)> build;
        float textX, textWidth;
    } cases[] = {
        {"background, then text",
         [](TGUIPanel* p, TGUIBackgroundBox* box) {
             p->SetBackground(box);
             p->SetValue("Hello");
         },
         12, 96},
        {"text, then background",
         [](TGUIPanel* p, TGUIBackgroundBox* box) {
             p->SetValue("Hello");
             p->SetBackground(box);
             // After the background arrives, this order calls Resize(0, 0) before the text
             // position is checked.
             p->Resize(0, 0);
         },
         12, 96},
        {"measured before the background came",
         [](TGUIPanel* p, TGUIBackgroundBox* box) {
             // The content position is read while no background exists; the expected 12 and 96
             // show that this early reading does not leave the panel without a border.
             p->GetContentScreenX();
             p->SetBackground(box);
             p->SetValue("Hello");
         },
         12, 96},
        {"own padding, then background",
         [](TGUIPanel* p, TGUIBackgroundBox* box) {
             // The left and right padding of 5 replace the background's 2, giving x 10 + 5 = 15
             // and width 100 - 2 * 5 = 90.
             p->SetPadding(0, 5, 0, 5);
             p->SetBackground(box);
             p->SetValue("Hello");
         },
         15, 90},
        {"own padding of zero",
         [](TGUIPanel* p, TGUIBackgroundBox* box) {
             // A padding of zero set after the background still counts as the panel's own, so the
             // text fills the whole panel: x 10, width 100.
             p->SetBackground(box);
             p->SetPadding(0, 0, 0, 0);
             p->SetValue("Hello");
         },
         10, 100},
    };
    for (const auto& c : cases) {
        // Each case runs on a fresh fixture and registers the sprite again, so no panel or sprite
        // carries over from the case before.
        SetUp();
        RegisterSprite("gfx_gui_panel", kGrey, 8, 3, 2);
        TGUIPanel* panel = MakePanel(10, 10, 100, 60);
        c.build(panel, MakeBox());
        ASSERT_NE(panel->guiTextBox, nullptr) << c.name;
        EXPECT_EQ(panel->guiTextBox->GetScreenX(), c.textX) << c.name;
        EXPECT_EQ(panel->guiTextBox->GetWidth(), c.textWidth) << c.name;
        TearDown();
    }
}

TEST_F(PanelTest, OnlyAPanelWithBackgroundBlocksTheWidgetsBelow) {
    RegisterSprite("gfx_gui_panel", kGrey, 8, 3, 2);
    for (bool withBackground : {false, true}) {
        SetUp();
        RegisterSprite("gfx_gui_panel", kGrey, 8, 3, 2);
        TVec2D pos(20, 20), dim(40, 20);
        auto* button = (new TGUIButton())->Create(&pos, &dim, "");
        TGUIPanel* panel = MakePanel(0, 0, 100, 100);
        if (withBackground) {
            panel->SetBackground(MakeBox());
            panel->Resize(0, 0);
        }
        EventRecorder rec({"guibutton.OnClick", "guiobject.OnClick"});
        // The point (30, 30) lies inside the button at (20, 20), 40 x 20, and inside the 100 x 100
        // panel above it.
        InputFixture::MoveTo(30, 30);
        InputFixture::PressButton(1, 30, 30);
        InputFixture::ReleaseButton(1, 30, 30);
        Ticks(3);
        if (withBackground) {
            EXPECT_FALSE(button->IsHovered());
            EXPECT_TRUE(panel->guiBackground->IsHovered()) << "the background takes the hover";
            EXPECT_TRUE(rec.events.empty()) << "and no click";
        } else {
            EXPECT_TRUE(button->IsHovered());
            EXPECT_EQ(rec.Of("guibutton.OnClick").size(), 1u);
        }
        // The panel never reports hover itself, in either case; only its background takes the
        // hover.
        EXPECT_FALSE(panel->IsHovered());
        Ticks(10);
        TearDown();
    }
}

class PanelFrameTest : public FrameTest {};

TEST_F(PanelFrameTest, BackgroundBoxDrawsItsSpriteTintedAndFaded) {
    RegisterSprite("gfx_gui_panel", kWhite, 8, 3, 2);
    TVec2D pos(10, 10), dim(40, 30);
    auto* box = (new TGUIBackgroundBox())->Create(&pos, &dim);
    DrawFrame();
    // The box covers 10..50 x 10..40, so (50, 20) is the first pixel to the right of it and stays
    // black.
    EXPECT_TRUE(BoxIs(10, 10, 40, 30, kWhite));
    EXPECT_TRUE(PixelIs(50, 20, kBlack));
    box->spriteTintColor = new TColor(255, 0, 0);
    box->spriteAlpha = 0.5f;
    DrawFrame();
    // A red tint at alpha 0.5 over black gives about half of 255 in red, which rounds to 128, and
    // none in green or blue.
    EXPECT_TRUE(PixelIs(30, 25, {128, 0, 0}));
}

}  // namespace
