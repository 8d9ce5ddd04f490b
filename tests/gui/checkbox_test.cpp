// The check box: toggling by left clicks (the caption text is clickable), silent and repeated
// setting, the box size from the sprite's borders and the minimum, and the caption per state.
#include "framework/gui/checkbox.h"

#include <gtest/gtest.h>

#include "tests/gui/widget_support.h"

namespace {

class CheckBoxTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        RegisterSprite("gfx_gui_button.round", kWhite, 8, 3, 2);
        RegisterSprite("gfx_gui_icon_check", kGreen, 4, 0);
    }
    // A null dimension lets the check box size itself from its sprite and caption.
    TGUICheckBox* Make(float x, float y, const String& text) {
        TVec2D pos(x, y);
        return (new TGUICheckBox())->Create(&pos, nullptr, text);
    }
    // Press and release both happen before the ticks. Twelve ticks give the mouse manager time to
    // report the click.
    void Click(int32_t button, int32_t x, int32_t y) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(button, x, y);
        InputFixture::ReleaseButton(button, x, y);
        Ticks(12);
    }
};

// With the box at x 10 and 20 wide, plus a 5 gap, the caption starts at screen x 35. The click at
// (45, 15) is on the caption text, and the assertion checks that the widget reaches that far.
TEST_F(CheckBoxTest, ALeftClickOnTheCaptionToggles) {
    TGUICheckBox* box = Make(10, 10, "Full screen");
    EventRecorder rec({"guiCheckBox.onSetChecked", "guibutton.OnClick"});
    // Box 20 x 20, caption from x 25: a point right of the box, on the caption text.
    float captionX = 10 + 20 + 5;
    ASSERT_GT(box->GetScreenWidth(), 20 + 5 + 10.0f);
    Click(1, int32_t(captionX + 10), 15);
    EXPECT_EQ(box->IsChecked(), 1);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].trigger, "guicheckbox.onsetchecked");
    EXPECT_EQ(rec.events[0].data, "checked=1");
    EXPECT_EQ(rec.events[0].sender, box);

    // A right click leaves the state alone, and a left click on the box turns it off. Neither
    // click records an OnClick event.
    Click(2, 15, 15);
    EXPECT_EQ(box->IsChecked(), 1) << "a right click changes nothing";
    Click(1, 15, 15);
    EXPECT_EQ(box->IsChecked(), 0);
    EXPECT_EQ(rec.Of("guiCheckBox.onSetChecked").back().data, "checked=0");
    EXPECT_TRUE(rec.Of("guibutton.OnClick").empty());
}

// SetChecked returns 1 when the state changes. Setting the state it already has returns 0 and
// fires no event, even with 1 as the second argument.
TEST_F(CheckBoxTest, SettingTheStateDirectly) {
    TGUICheckBox* box = Make(0, 0, "x");
    EventRecorder rec({"guiCheckBox.onSetChecked"});
    EXPECT_EQ(box->SetChecked(1, 0), 1);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(box->SetChecked(1, 1), 0);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(box->IsChecked(), 1);
}

// The default box is 20 by 20. A minimum of 12 gives 12, but a minimum of 2 gives 6, because the
// box never shrinks below the sprite's borders of 3 plus 3. An explicitly set size overrides both.
// The saved static minimum is put back at the end for later tests.
TEST_F(CheckBoxTest, BoxSizeFromTheSpriteBordersAndTheMinimum) {
    TGUICheckBox* box = Make(0, 0, "");
    TVec2D* dim = box->GetCheckboxDimension();
    EXPECT_EQ(dim->x, 20);
    EXPECT_EQ(dim->y, 20);
    TVec2D* saved = TGUICheckBox::_checkboxMinDimension;
    TGUICheckBox::_checkboxMinDimension = new TVec2D(12, 12);
    box->SetAppearanceChanged(1);
    GUIManager->UpdateElementswithChangedAppearance();
    EXPECT_EQ(box->GetCheckboxDimension()->x, 12);
    EXPECT_EQ(box->GetCheckboxDimension()->y, 12);
    TGUICheckBox::_checkboxMinDimension = new TVec2D(2, 2);
    box->SetAppearanceChanged(1);
    GUIManager->UpdateElementswithChangedAppearance();
    EXPECT_EQ(box->GetCheckboxDimension()->x, 6) << "the borders 3 + 3";
    TVec2D fixed(30, 10);
    box->SetCheckboxDimension(&fixed);
    box->SetAppearanceChanged(1);
    GUIManager->UpdateElementswithChangedAppearance();
    EXPECT_EQ(box->GetCheckboxDimension()->x, 30) << "a set size stays";
    TGUICheckBox::_checkboxMinDimension = saved;
}

// Unchecked, the box shows the second value, "Off". Checking it switches to "On". The caption
// stays left-aligned with a red of 120.
TEST_F(CheckBoxTest, TheCaptionFollowsTheState) {
    TGUICheckBox* box = Make(0, 0, "x");
    box->SetCaptionValues("On", "Off");
    EXPECT_EQ(box->GetValue().ToUTF8(), "Off");
    box->SetChecked(1, 0);
    EXPECT_EQ(box->GetValue().ToUTF8(), "On");
    EXPECT_EQ(box->caption->contentPosition->x, 0.0f);
    EXPECT_EQ(box->caption->color->r, 120);
}

class CheckBoxFrameTest : public FrameTest {};

// The box spans (10, 10) to (29, 29). The 4 by 4 mark starts at 10 + 10 - 2 = 18, so it is centred
// on (20, 20), while (12, 12) stays the box's blue.
TEST_F(CheckBoxFrameTest, TheMarkShowsWhenChecked) {
    RegisterSprite("gfx_gui_button.round", kBlue, 8, 3, 2);
    RegisterSprite("gfx_gui_icon_check", kGreen, 4, 0);
    TVec2D pos(10, 10);
    auto* box = (new TGUICheckBox())->Create(&pos, nullptr, "");
    DrawFrame();
    EXPECT_TRUE(PixelIs(20, 20, kBlue));
    EXPECT_TRUE(PixelIs(11, 11, kBlue));
    box->SetChecked(1, 0);
    DrawFrame();
    EXPECT_TRUE(BoxIs(18, 18, 4, 4, kGreen)) << "the mark centred on the box";
    EXPECT_TRUE(PixelIs(12, 12, kBlue));
}

}  // namespace
