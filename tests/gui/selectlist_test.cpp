// The select list: left clicks on its own entries select and announce them (again on a re-click);
// right clicks, other lists' entries and foreign items change nothing; removal of the selection;
// the fill of hovered and selected entries read back from real frames, clipped to the list.
#include "framework/gui/selectlist.h"

#include <gtest/gtest.h>

#include "tests/gui/widget_support.h"

namespace {

class SelectListTest : public GuiTest {
protected:
    TGUISelectList* MakeList(float x, int entries) {
        TVec2D pos(x, 0), dim(100, 100);
        auto* list = (new TGUISelectList())->Create(&pos, &dim);
        for (int i = 0; i < entries; ++i) {
            TVec2D size(80, 20);
            list->AddItem((new TGUISelectListItem())->Create(nullptr, &size, String::FromInt(i)));
        }
        return list;
    }
    void Click(int32_t button, int32_t x, int32_t y) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(button, x, y);
        InputFixture::ReleaseButton(button, x, y);
        Ticks(15);  // past the double-click time
    }
};

TEST_F(SelectListTest, LeftClicksSelectTheListsOwnEntries) {
    TGUISelectList* list = MakeList(0, 4);
    TGUISelectList* other = MakeList(150, 2);
    EventRecorder rec({"GUISelectList.onSelectEntry"});
    TGUIobject* second = list->GetItemAtIndex(1);

    Click(2, 10, 30);
    EXPECT_EQ(list->getSelectedEntry(), nullptr) << "right click";
    EXPECT_TRUE(rec.events.empty());

    Click(1, 10, 30);
    EXPECT_EQ(list->getSelectedEntry(), second);
    EXPECT_TRUE(second->IsSelected());
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].sender, list);
    EXPECT_EQ(rec.events[0].data, "entry=widget");

    Click(1, 10, 30);
    EXPECT_EQ(rec.events.size(), 2u) << "a re-click announces it again";

    Click(1, 10, 50);
    TGUIobject* third = list->GetItemAtIndex(2);
    EXPECT_EQ(list->getSelectedEntry(), third);
    EXPECT_FALSE(second->IsSelected());

    // Entries of the other list select only there.
    Click(1, 160, 10);
    EXPECT_EQ(list->getSelectedEntry(), third);
    EXPECT_EQ(other->getSelectedEntry(), other->GetItemAtIndex(0));

    size_t before = rec.events.size();
    list->SelectEntry(other->GetItemAtIndex(1));
    EXPECT_EQ(list->getSelectedEntry(), third) << "a foreign item";
    EXPECT_EQ(rec.events.size(), before);

    // Removing the selected entry from the list keeps it as the selection.
    list->RemoveItem(third);
    EXPECT_EQ(list->getSelectedEntry(), third);
    list->DeselectEntry();
    EXPECT_EQ(list->getSelectedEntry(), nullptr);
    EXPECT_FALSE(third->IsSelected());
}

class SelectListFrameTest : public FrameTest {
protected:
    // A list at (10, 10), 100 wide, with entries "0" to "3" of 20 pixels.
    TGUISelectList* MakeList(float height) {
        TVec2D pos(10, 10), dim(100, height);
        auto* list = (new TGUISelectList())->Create(&pos, &dim);
        for (int i = 0; i < 4; ++i) {
            TVec2D size(80, 20);
            list->AddItem((new TGUISelectListItem())->Create(nullptr, &size, String::FromInt(i)));
        }
        return list;
    }
};

TEST_F(SelectListFrameTest, HoveredEntryIsFilledAndTheSelectionAtHalfAlpha) {
    constexpr Rgb kClear = kBlue;
    constexpr Rgb kFull{250, 210, 100};   // the fill colour over the clear colour
    constexpr Rgb kHalf{125, 105, 178};   // at half alpha
    constexpr Rgb kQuarter{63, 53, 216};  // at a quarter
    struct Case {
        const char* name;
        int selected, hovered;  // -1: none
        float alpha;            // of the drawing state
        Rgb rows[4];
    } cases[] = {
        {"nothing hovered or selected", -1, -1, 1, {kClear, kClear, kClear, kClear}},
        {"hovered", -1, 2, 1, {kClear, kClear, kFull, kClear}},
        {"selected", 1, -1, 1, {kClear, kHalf, kClear, kClear}},
        {"selected and another hovered", 1, 2, 1, {kClear, kHalf, kFull, kClear}},
        {"the selection hovered is filled fully", 1, 1, 1, {kClear, kFull, kClear, kClear}},
        {"at the drawing state's alpha", 3, 0, 0.5f, {kHalf, kClear, kClear, kQuarter}},
    };
    for (const Case& c : cases) {
        SetUp();
        TGUISelectList* list = MakeList(100);
        if (c.selected >= 0) list->SelectEntry(list->GetItemAtIndex(c.selected));
        InputFixture::MoveTo(60, c.hovered >= 0 ? 20 + 20 * c.hovered : 150);
        Ticks(2);
        DrawFrame(kClear, [&] {
            GetDrawState().SetAlpha(c.alpha);
            GUIManager->Draw("", -1000, -1000, 3);
        });
        // Right of the value texts; the entries span the whole list.
        for (int row = 0; row < 4; ++row) {
            EXPECT_TRUE(BoxIs(40, 10 + 20 * row, 70, 20, c.rows[row])) << c.name << ", entry " << row;
        }
        EXPECT_TRUE(PixelIs(110, 20 + 20 * (c.selected >= 0 ? c.selected : 0), kClear)) << c.name << ": right of the list";
        TearDown();
    }
}

TEST_F(SelectListFrameTest, FillOfAnEntryLeavingTheListIsClippedAtItsEdge) {
    // Four entries in a list 50 high: the third reaches 10 pixels below it, the vertical
    // scroller is shown and the entries take the rest of the width.
    TGUISelectList* list = MakeList(50);
    ASSERT_TRUE(list->guiScrollerV->IsVisible());
    list->SelectEntry(list->GetItemAtIndex(2));
    InputFixture::MoveTo(200, 150);
    Ticks(2);
    DrawFrame(kBlue);
    EXPECT_TRUE(BoxIs(40, 50, 40, 10, {125, 105, 178})) << "inside the list";
    EXPECT_TRUE(BoxIs(10, 60, 100, 12, kBlue)) << "below the list";
}

}  // namespace
