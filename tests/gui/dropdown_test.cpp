// The drop-down: opening by a left click, choosing an entry (also with closeOnSelect off) with its
// events, closing by Escape, a right click, a long left click or a second click, the wheel over the
// closed field, the list's width on a resize, the list opening above the field when there is room
// only there, and the list that restricts an entry's drawing.
#include "framework/gui/dropdown.h"

#include <gtest/gtest.h>

#include "framework/gui/panel.h"
#include "framework/gui/selectlist.h"
#include "framework/media/graphicsmanager.h"
#include "tests/gui/gui_support.h"

namespace {

class DropDownTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        GetGraphicsManager()->SetDesignedResolution(320, 200);
        if (!savedMinimum) savedMinimum = TGUIinput::minDimension;
        TGUIinput::minDimension = new TVec2D(18, 12);
    }
    void TearDown() override {
        TGUIinput::minDimension = savedMinimum;
        GuiTest::TearDown();
    }
    TVec2D* savedMinimum = nullptr;
    TGUIDropDown* Make(float y = 10, float h = 20, int32_t listHeight = 100, int entries = 3) {
        TVec2D pos(10, y), dim(100, h);
        auto* dd = new TGUIDropDown();
        dd->listHeight = listHeight;
        dd->Create(&pos, &dim, "", 20);
        for (int i = 0; i < entries; ++i) {
            TVec2D size(80, 20);
            dd->AddItem((new TGUIDropDownItem())->Create(nullptr, &size, String("entry") + String::FromInt(i)));
        }
        Tick();
        return dd;
    }
    void Click(int32_t button, int32_t x, int32_t y) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(button, x, y);
        InputFixture::ReleaseButton(button, x, y);
        Tick();
        Ticks(14);
    }
};

TEST_F(DropDownTest, ClickOpensAndAnEntryClickChoosesAndCloses) {
    TGUIDropDown* dd = Make();
    dd->closeOnSelect = 0;
    Click(1, 20, 20);
    ASSERT_TRUE(dd->IsOpen());
    EXPECT_TRUE(dd->list->IsVisible());
    EXPECT_EQ(dd->list->rect->GetY(), 30) << "below the field";
    EXPECT_EQ(dd->list->rect->GetX(), 10);
    EventRecorder rec({"GUIDropDown.onSelectEntry", "guiobject.onChange", "guiinput.onChangeValue"});
    TGUIobject* second = dd->GetEntryByPos(1);
    // A press held over two updates: the entry takes the focus while the button is down.
    int32_t y = int32_t(second->GetScreenY()) + 5;
    InputFixture::MoveTo(20, y);
    InputFixture::PressButton(1, 20, y);
    Ticks(2);
    InputFixture::ReleaseButton(1, 20, y);
    Ticks(14);
    EXPECT_FALSE(dd->IsOpen());
    EXPECT_EQ(dd->GetSelectedEntry(), second);
    EXPECT_EQ(dd->GetValue().ToUTF8(), "entry1");
    std::string trace;
    for (const auto& e : rec.events) trace += e.trigger + " ";
    EXPECT_EQ(trace, "guidropdown.onselectentry guiobject.onchange guiinput.onchangevalue ");
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[0].receiver, second);
    EXPECT_EQ(rec.events[2].data, "originalvalue=entry1 type=1 value=entry1");
}

TEST_F(DropDownTest, EscapeRightClickLongClickOrASecondClickClose) {
    for (int way = 0; way < 4; ++way) {
        SetUp();
        TGUIDropDown* dd = Make();
        Click(1, 20, 20);
        ASSERT_TRUE(dd->IsOpen()) << way;
        if (way == 0) {
            InputFixture::Press(27);
            Tick();
            InputFixture::Release(27);
            Tick();
        } else if (way == 1) {
            Click(2, 300, 190);
        } else if (way == 2) {
            // Held for 0.8 s on the field itself.
            InputFixture::PressButton(1, 20, 20);
            Ticks(24);
            InputFixture::ReleaseButton(1, 20, 20);
            Ticks(2);
        } else {
            Click(1, 20, 20);
        }
        EXPECT_FALSE(dd->IsOpen()) << way;
        EXPECT_FALSE(dd->list->IsVisible()) << way;
    }
}

// The list belongs to the state of its field: under another state an open list takes no click.
TEST_F(DropDownTest, AnOpenListTakesClicksOnlyInTheStateOfItsField) {
    TVec2D pos(10, 10), dim(100, 20), size(80, 20);
    auto* dd = new TGUIDropDown();
    dd->Create(&pos, &dim, "", 20, "setup");
    for (int i = 0; i < 3; ++i) dd->AddItem((new TGUIDropDownItem())->Create(nullptr, &size, "entry" + String::FromInt(i)));
    guiState = "setup";
    Tick();
    Click(1, 20, 20);
    ASSERT_TRUE(dd->IsOpen());
    const int32_t y = int32_t(dd->GetEntryByPos(1)->GetScreenY()) + 5;
    guiState = "menu";
    Click(1, 20, y);
    EXPECT_EQ(dd->GetSelectedEntry(), nullptr) << "chosen under another state";
    guiState = "setup";
    if (!dd->IsOpen()) Click(1, 20, 20);
    Click(1, 20, y);
    EXPECT_EQ(dd->GetSelectedEntry(), dd->GetEntryByPos(1)) << "the same click in the field's state";
}

TEST_F(DropDownTest, WheelStepsThroughTheEntriesOfTheClosedField) {
    struct Case {
        int start;  // -1: none selected
        int wheel;
        int expected;
    } cases[] = {{-1, 1, 0}, {-1, -1, 0}, {0, 1, 1}, {1, -1, 0}, {0, -1, 0}, {2, 1, 2}};
    for (const Case& c : cases) {
        SetUp();
        TGUIDropDown* dd = Make();
        if (c.start >= 0) dd->SetSelectedEntryByPos(c.start);
        EventRecorder rec({"GUIDropDown.onSelectEntry"});
        TData* data = (new TData())->AddNumber("value", c.wheel);
        EXPECT_TRUE(TEventSimple::Create("guiobject.OnScrollwheel", data, dd)->Trigger()->isAccepted());
        Tick();
        EXPECT_FALSE(dd->IsOpen());
        EXPECT_EQ(dd->GetEntryPos(dd->GetSelectedEntry()), c.expected) << c.start << " " << c.wheel;
        EXPECT_EQ(rec.events.size(), 1u) << c.start << " " << c.wheel;
        EXPECT_EQ(dd->GetCurrentValue().ToUTF8(), "entry" + std::to_string(c.expected));
    }
}

// The list takes the width asked for, not the field's width raised to the input minimum.
TEST_F(DropDownTest, ResizeGivesTheListTheWidthAskedFor) {
    TGUIinput::minDimension = new TVec2D(40, 28);
    const struct {
        float w, h;
        float fieldWidth, listWidth;
    } cases[] = {{10, 30, 40, 10}, {150, 30, 150, 150}, {0, 30, 40, 100}, {-1, 30, 40, 100}};
    for (const auto& c : cases) {
        TGUIDropDown* dd = Make();
        dd->Resize(c.w, c.h);
        EXPECT_EQ(dd->rect->GetW(), c.fieldWidth) << c.w;
        EXPECT_EQ(dd->list->rect->GetW(), c.listWidth) << c.w;
        EXPECT_EQ(dd->list->rect->GetH(), 100) << c.w << ": the list keeps its height";
    }
}

// An entry's drawing is restricted by the nearest list above it, whatever the list's own class.
TEST_F(DropDownTest, TheRestrictingObjectOfAnEntryIsItsNearestList) {
    const struct {
        const char* where;
        bool inPanel, inList;
    } cases[] = {{"in a select list in a panel", true, true},
                 {"in a select list", false, true},
                 {"in a panel without a list", true, false},
                 {"without a parent", false, false}};
    for (const auto& c : cases) {
        TVec2D pos(0, 0), dim(150, 120), size(80, 20);
        auto* item = (new TGUIDropDownItem())->Create(nullptr, &size, "entry");
        TGUISelectList* list = nullptr;
        TGUIPanel* panel = c.inPanel ? (new TGUIPanel())->Create(&pos, &dim) : nullptr;
        if (c.inList) {
            list = (new TGUISelectList())->Create(&pos, &dim);
            list->AddItem(item, nullptr);
            if (panel) panel->AddChild(list);
        } else if (panel) {
            panel->AddChild(item);
        }
        EXPECT_EQ(item->GetRestrictingViewPortObject(), list) << c.where;
    }
}

TEST_F(DropDownTest, ListOpensAboveOnlyWithRoomThere) {
    const struct {
        float y, h;
        int32_t listHeight;
        float listY;
    } cases[] = {{170, 20, 100, 70}, {50, 20, 160, 70}, {10, 20, 100, 30}};
    for (const auto& c : cases) {
        TGUIDropDown* dd = Make(c.y, c.h, c.listHeight, 0);
        EXPECT_EQ(dd->list->rect->GetY(), c.listY) << c.y << " " << c.listHeight;
    }
}

}  // namespace
