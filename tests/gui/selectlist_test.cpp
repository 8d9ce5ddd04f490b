// The select list: left clicks on its own entries select and announce them (again on a re-click);
// right clicks, other lists' entries and foreign items change nothing; removal of the selection.
#include "framework/gui/selectlist.h"

#include <gtest/gtest.h>

#include "tests/gui/gui_support.h"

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

}  // namespace
