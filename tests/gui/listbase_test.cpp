// Lists: scrollers only for entries that do not fit, wheel and held-button scroll amounts, the
// scroll limits (vertical and horizontal) with scrolling to the last entry, auto-sorting,
// neighbours of an entry, entries dropped on a list that refuses them, and entries wrapping into
// rows or columns (multi-column) with every row reachable, and the debug drawing with the entries' ids.
#include "framework/gui/listbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/base/fake_clock.h"
#include "tests/gui/valuewidget_support.h"
#include "tests/gui/widget_support.h"

namespace {

// A list entry ordered by its value text.
class TValueItem : public TGUIListItem {
public:
    static void Describe(TTypeBuilder<TValueItem>&) {}
    int Compare(Object* other) override {
        auto* o = dynamic_cast<TValueItem*>(other);
        if (!o) return Object::Compare(other);
        return value.ToUTF8().compare(o->value.ToUTF8());
    }
};

// A list that takes no entries.
class TRefusingList : public TGUIListBase {
public:
    static void Describe(TTypeBuilder<TRefusingList>&) {}
    int32_t AddItem(TGUIobject*, Object*) override { return 0; }
};

class ListTest : public ValueWidgetTest {
protected:
    void SetUp() override {
        ValueWidgetTest::SetUp();
        // Drops are limited by type name: the test classes take part in the type registry.
        static bool registered = false;
        if (!registered) {
            RegisterType<TValueItem, TGUIListItem>("TValueItem");
            RegisterType<TRefusingList, TGUIListBase>("TRefusingList");
            registered = true;
        }
    }
    TGUIListBase* MakeList(TGUIListBase* list = nullptr, float w = 120, float h = 100) {
        TVec2D pos(0, 0), dim(w, h);
        return (list ? list : new TGUIListBase())->Create(&pos, &dim);
    }
    TValueItem* Item(const char* text, float w = 80, float h = 20) {
        TVec2D dim(w, h);
        auto* item = new TValueItem();
        item->Create(nullptr, &dim, text);
        return item;
    }
    static std::string Order(TGUIListBase* list) {
        std::string out;
        for (Object* o : *list->entries) out += Cast<TGUIobject>(o)->GetValue().ToUTF8();
        return out;
    }
    // The panel's vertical scroll position after a scroll request of the sender.
    static float Scrolled(TGUIListBase* list, Object* sender, TData* data) {
        float before = list->guiEntriesPanel->scrollPosition->y;
        TEventSimple::Create("guiobject.onScrollPositionChanged", data, sender)->Trigger();
        return before - list->guiEntriesPanel->scrollPosition->y;
    }
};

TEST_F(ListTest, ScrollersAppearOnlyForEntriesThatDoNotFit) {
    struct Case {
        int entries;
        bool scrollable;
        float panelWidth;
        float wheelMoves;
    } cases[] = {{5, false, 120, 0}, {6, true, 120 - 22, 10}};
    for (const Case& c : cases) {
        TGUIListBase* list = MakeList();
        for (int i = 0; i < c.entries; ++i) list->AddItem(Item("a"));
        EXPECT_EQ(list->hasListOption(GUILIST_SCROLLABLE) != 0, c.scrollable) << c.entries;
        EXPECT_EQ(list->guiScrollerV->IsVisible() != 0, c.scrollable) << c.entries;
        EXPECT_FALSE(list->guiScrollerH->IsVisible()) << c.entries;
        EXPECT_EQ(list->guiEntriesPanel->GetScreenWidth(), c.panelWidth) << c.entries;
        EXPECT_EQ(list->GetFirstItem()->rect->GetW(), c.panelWidth) << c.entries << ": entries span the panel";
        // A wheel step down asks for half the first entry's height.
        TData* wheel = (new TData())->AddNumber("value", 1);
        EventRecorder rec({"guiobject.onScrollPositionChanged"});
        TEventBase* e = TEventSimple::Create("guiobject.OnScrollwheel", wheel, list)->Trigger();
        EXPECT_TRUE(e->isAccepted()) << c.entries;
        ASSERT_EQ(rec.events.size(), 1u) << c.entries;
        EXPECT_EQ(rec.events[0].data, "direction=down scrollamount=10") << c.entries;
        EXPECT_EQ(-list->guiEntriesPanel->scrollPosition->y, c.wheelMoves) << c.entries;
    }
    TGUIListBase* empty = MakeList();
    EventRecorder rec({"guiobject.onScrollPositionChanged"});
    TEventSimple::Create("guiobject.OnScrollwheel", (new TData())->AddNumber("value", -2), empty)->Trigger();
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].data, "direction=up scrollamount=25");
    TEventBase* none = TEventSimple::Create("guiobject.OnScrollwheel", (new TData())->AddNumber("value", 0), empty);
    none->Trigger();
    EXPECT_FALSE(none->isAccepted());
}

TEST_F(ListTest, HeldButtonsScrollFasterTheLongerTheyAreHeld) {
    const struct {
        int32_t heldMs;
        float amount;
    } cases[] = {{300, 2}, {800, 5}, {2500, 20}};
    for (const auto& c : cases) {
        SetUp();
        TGUIListBase* list = MakeList();
        for (int i = 0; i < 20; ++i) list->AddItem(Item("a"));
        InputFixture::PressButton(1, 300, 300);
        Tick();
        Tick(c.heldMs);
        TData* request = (new TData())->AddString("direction", "down");
        EXPECT_EQ(Scrolled(list, list->guiScrollerV, request), c.amount) << c.heldMs;
        InputFixture::ReleaseButton(1, 300, 300);
        Ticks(2);
    }
}

TEST_F(ListTest, LimitsLetTheLastEntryBeReached) {
    // Vertical: 8 entries of 20 in a 100 high panel scroll by 60.
    TGUIListBase* list = MakeList();
    for (int i = 0; i < 8; ++i) list->AddItem(Item("a"));
    EXPECT_EQ(list->guiEntriesPanel->scrollLimit->y, -60);
    list->ScrollToLastItem();
    EXPECT_EQ(list->guiEntriesPanel->scrollPosition->y, -60);
    EXPECT_TRUE(list->IsAtListBottom());
    EXPECT_FLOAT_EQ(list->guiScrollerV->GetRelativeValue(), 1.0f);

    // Entries that fit do not scroll away, not even to the last entry.
    TGUIListBase* fitting = MakeList();
    for (int i = 0; i < 3; ++i) fitting->AddItem(Item("a"));
    EXPECT_EQ(fitting->guiEntriesPanel->scrollLimit->y, 0);
    fitting->ScrollToLastItem();
    EXPECT_EQ(fitting->guiEntriesPanel->scrollPosition->y, 0);

    // Horizontal: the last entry's right edge reaches the panel's right edge, also for a small overflow.
    struct Case {
        int entries;
        float limit;
    } cases[] = {{4, -(4 * 30 - 120)}, {5, -(5 * 30 - 120)}, {3, 0}};
    for (const Case& c : cases) {
        TGUIListBase* row = MakeList(nullptr, 120, 60);
        row->SetOrientation(1);
        for (int i = 0; i < c.entries; ++i) {
            TValueItem* item = Item("a", 30, 20);
            item->SetListItemOption(GUILISTITEM_FIT_PARENT_WIDTH, 0);
            row->AddItem(item);
        }
        EXPECT_EQ(row->guiEntriesPanel->scrollLimit->x, c.limit) << c.entries;
        EXPECT_LE(row->guiEntriesPanel->scrollLimit->x, 0) << c.entries;
        row->ScrollToLastItem();
        TGUIobject* last = row->GetLastItem();
        if (c.limit < 0) {
            EXPECT_EQ(last->GetScreenX() + last->GetScreenWidth(),
                      row->guiEntriesPanel->GetScreenX() + row->guiEntriesPanel->GetScreenWidth())
                << c.entries;
        } else {
            EXPECT_EQ(row->guiEntriesPanel->scrollPosition->x, 0) << c.entries;
        }
    }
}

TEST_F(ListTest, AutoSortAndNeighbours) {
    for (bool sorted : {true, false}) {
        TGUIListBase* list = MakeList();
        list->SetAutosortItems(sorted);
        for (const char* v : {"c", "a", "d", "b"}) list->AddItem(Item(v));
        EXPECT_EQ(Order(list), sorted ? "abcd" : "cadb") << sorted;
        // Entries are placed in list order, 20 pixels apart.
        EXPECT_EQ(list->GetItemAtIndex(3)->rect->GetY(), 60) << sorted;
    }
    TGUIListBase* list = MakeList();
    list->SetAutosortItems(0);
    TValueItem* items[3] = {Item("a"), Item("b"), Item("c")};
    for (TValueItem* i : items) list->AddItem(i);
    TValueItem* stranger = Item("x");
    struct Case {
        TGUIobject* item;
        int offset;
        int clamp;
        TGUIobject* expected;
    } cases[] = {
        {items[1], 1, 0, items[2]}, {items[1], -1, 0, items[0]}, {items[0], -1, 1, items[0]},
        {items[0], -1, 0, nullptr}, {items[2], 5, 1, items[2]},  {items[2], 1, 0, nullptr},
        {stranger, 0, 1, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->GetItemNextToItem(c.item, c.offset, c.clamp), c.expected)
            << c.item->GetValue().ToUTF8() << " " << c.offset << " clamp " << c.clamp;
    EXPECT_EQ(list->RemoveItem(stranger), 0);
    EXPECT_EQ(list->RemoveItem(items[1]), 1);
    EXPECT_EQ(Order(list), "ac");
    EXPECT_EQ(items[2]->rect->GetY(), 20);
}


TEST_F(ListTest, EntriesAreFoundByScreenPointOrPanelPoint) {
    TGUIListBase* list = MakeList();
    list->SetPosition(10, 20);
    list->SetAutosortItems(0);
    TValueItem* a = Item("a");
    TValueItem* b = Item("b");
    list->AddItem(a);
    list->AddItem(b);
    // Entries span the panel's 120 pixels: a at panel (0, 0), b at (0, 20), 20 high each.
    struct Case {
        bool none;  // no point at all
        float x, y;
        TGUIobject* byScreen;
        TGUIobject* byPanel;
    } cases[] = {
        {false, 10, 20, a, b},     {false, 15, 45, b, nullptr}, {false, 129, 39, a, nullptr},
        {false, 9, 20, nullptr, b}, {false, 10, 60, nullptr, nullptr}, {false, 0, 0, nullptr, a},
        {true, 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TVec2D point(c.x, c.y);
        TVec2D* at = c.none ? nullptr : &point;
        EXPECT_EQ(list->GetItemByCoord(at), c.byScreen) << (c.none ? "no point" : "") << " " << c.x << "," << c.y;
        EXPECT_EQ(list->GetItemByListPosition(at), c.byPanel) << (c.none ? "no point" : "") << " " << c.x << "," << c.y;
    }
}
TEST_F(ListTest, DroppedEntryARefusingListDoesNotTakeGoesBack) {
    TGUIListBase* source = MakeList();
    TGUIListBase* target = MakeList(new TRefusingList());
    TValueItem* item = Item("a");
    source->AddItem(item);
    TEventBase* drop = TEventSimple::Create("guiobject.onDropOnTarget", new TData(), item, target)->Trigger();
    EXPECT_FALSE(drop->isVeto());
    EXPECT_TRUE(source->HasItem(item));
    EXPECT_FALSE(target->HasItem(item));
    EXPECT_EQ(item->_parent, source->guiEntriesPanel);

    // An accepting list takes it from its source.
    TGUIListBase* other = MakeList();
    TEventSimple::Create("guiobject.onDropOnTarget", new TData(), item, other)->Trigger();
    EXPECT_TRUE(other->HasItem(item));
    EXPECT_FALSE(source->HasItem(item));

    // Neither taking it: the drop is vetoed, so that the entry is dragged back.
    auto* refusingSource = MakeList(new TRefusingList());
    TValueItem* stuck = Item("b");
    refusingSource->_AddItem(stuck, nullptr);
    TEventBase* vetoed = TEventSimple::Create("guiobject.onDropOnTarget", new TData(), stuck, target)->Trigger();
    EXPECT_TRUE(vetoed->isVeto());
}

// Entries of 30 x 20 that keep their width, in a 100 x 100 list (orientation 0) or a 120 x 60 one
// (orientation 1), wrapping at the list's content width or height with 5 pixels between them.
// An entry hides itself once its showtime has passed, and Show() arms the showtime as last set
// again; a showtime or lifetime of 0 clears the deadline and the time as last set alike.
TEST_F(ListTest, AShowtimeOrLifetimeOfZeroClearsTheTimeAsLastSet) {
    FakeClock clock;
    TValueItem* item = Item("a");
    item->SetShowtime(1000);
    item->Hide();
    item->Show();
    clock.Advance(1001);
    item->Update();
    EXPECT_FALSE(item->IsVisible()) << "a showtime hides the entry, from Show() on";

    item->SetShowtime(1000);
    item->SetShowtime(0);
    EXPECT_EQ(item->showtime, 0);
    EXPECT_EQ(item->initialShowtime, 0);
    item->Hide();
    item->Show();
    for (int i = 0; i < 40; ++i) {
        clock.Advance(33);
        item->Update();
    }
    EXPECT_TRUE(item->IsVisible()) << "a cleared showtime stays cleared";

    item->SetLifetime(500);
    EXPECT_EQ(item->initialLifetime, 500);
    item->SetLifetime(0);
    EXPECT_EQ(item->lifetime, 0);
    EXPECT_EQ(item->initialLifetime, 0);
}

// A negative time put right after start sets a deadline before 0: it has passed, so the next update
// removes or hides the entry; 0 still means no deadline.
TEST_F(ListTest, AShowtimeOrLifetimeAlreadyPassedEndsTheEntryAtTheNextUpdate) {
    struct Case {
        bool lifetime;  // else the showtime
        int32_t ms;
        bool ends;  // the entry leaves the list (lifetime) or hides (showtime)
    } cases[] = {
        {true, -5, true}, {true, -1000, true}, {true, 0, false}, {true, 500, false},
        {false, -5, true}, {false, -1000, true}, {false, 0, false}, {false, 500, false},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        TGUIListBase* list = MakeList();
        TValueItem* item = Item("a");
        list->AddItem(item, nullptr);
        if (c.lifetime) item->SetLifetime(c.ms);
        else item->SetShowtime(c.ms);
        clock.Advance(33);
        item->Update();
        SCOPED_TRACE(std::string(c.lifetime ? "lifetime " : "showtime ") + std::to_string(c.ms));
        if (c.lifetime) EXPECT_EQ(list->HasItem(item) == 0, c.ends);
        else EXPECT_EQ(item->IsVisible() == 0, c.ends);
    }
}

TEST_F(ListTest, MultiColumnEntriesWrapIntoRowsOrColumns) {
    struct Case {
        int32_t orientation;
        int entries;
        const char* positions;  // "x,y" of each entry
        bool scrollerShown;     // the scroller across the wrapping: vertical for 0, horizontal for 1
    } cases[] = {
        // Three per row: the third ends exactly at the right edge.
        {0, 5, "0,0 35,0 70,0 0,20 35,20", false},
        {0, 15, "0,0 35,0 70,0 0,20 35,20 70,20 0,40 35,40 70,40 0,60 35,60 70,60 0,80 35,80 70,80", false},
        // A sixth row (100 to 120) does not fit.
        {0, 16, "0,0 35,0 70,0 0,20 35,20 70,20 0,40 35,40 70,40 0,60 35,60 70,60 0,80 35,80 70,80 0,100", true},
        // Two per column (the third would end at 70); columns 30 apart.
        {1, 4, "0,0 0,25 30,0 30,25", false},
        {1, 8, "0,0 0,25 30,0 30,25 60,0 60,25 90,0 90,25", false},
        {1, 9, "0,0 0,25 30,0 30,25 60,0 60,25 90,0 90,25 120,0", true},
    };
    for (const Case& c : cases) {
        TGUIListBase* list = c.orientation == 0 ? MakeList() : MakeList(nullptr, 120, 60);
        list->SetOrientation(c.orientation);
        list->SetAutosortItems(0);
        list->SetMultiColumn(1);
        for (int i = 0; i < c.entries; ++i) {
            TValueItem* item = Item("a", 30, 20);
            item->SetListItemOption(GUILISTITEM_FIT_PARENT_WIDTH, 0);
            list->AddItem(item);
        }
        std::string positions;
        for (Object* o : *list->entries) {
            auto* w = Cast<TGUIobject>(o);
            if (!positions.empty()) positions += ' ';
            positions += std::to_string(int(w->rect->GetX())) + "," + std::to_string(int(w->rect->GetY()));
        }
        const std::string name = std::to_string(c.orientation) + "/" + std::to_string(c.entries);
        EXPECT_EQ(positions, c.positions) << name;
        TGUIScrollerBase* across = c.orientation == 0 ? list->guiScrollerV : list->guiScrollerH;
        EXPECT_EQ(across->IsVisible() != 0, c.scrollerShown) << name;
        EXPECT_EQ(list->hasListOption(GUILIST_SCROLLABLE) != 0, c.scrollerShown) << name;

        // Scrolled to its end, the list shows its last entry whole.
        list->ScrollToLastItem();
        TGUIobject* last = list->GetLastItem();
        TGUIScrollablePanel* panel = list->guiEntriesPanel;
        if (c.orientation == 0) {
            EXPECT_LE(last->GetScreenY() + last->GetScreenHeight(), panel->GetScreenY() + panel->GetScreenHeight())
                << name;
            EXPECT_GE(last->GetScreenY(), panel->GetScreenY()) << name;
        } else {
            EXPECT_LE(last->GetScreenX() + last->GetScreenWidth(), panel->GetScreenX() + panel->GetScreenWidth())
                << name;
            EXPECT_GE(last->GetScreenX(), panel->GetScreenX()) << name;
        }
    }

    // Switching the option lays the entries out again.
    TGUIListBase* list = MakeList();
    list->SetAutosortItems(0);
    for (int i = 0; i < 3; ++i) {
        TValueItem* item = Item("a", 30, 20);
        item->SetListItemOption(GUILISTITEM_FIT_PARENT_WIDTH, 0);
        list->AddItem(item);
    }
    EXPECT_EQ(list->GetItemAtIndex(2)->rect->GetY(), 40);
    list->SetMultiColumn(1);
    EXPECT_EQ(list->GetItemAtIndex(2)->rect->GetX(), 70);
    EXPECT_EQ(list->GetItemAtIndex(2)->rect->GetY(), 0);
    list->SetMultiColumn(0);
    EXPECT_EQ(list->GetItemAtIndex(2)->rect->GetX(), 0);
    EXPECT_EQ(list->GetItemAtIndex(2)->rect->GetY(), 40);
}

class ListFrameTest : public FrameTest {
protected:
    // Whether some pixel of the box is white, as the ids are drawn.
    bool WhiteIn(int32_t x, int32_t y, int32_t w, int32_t h) const {
        for (int32_t yy = std::max(0, y); yy < y + h; ++yy)
            for (int32_t xx = std::max(0, x); xx < x + w; ++xx) {
                const Rgb p = Pixel(xx, yy);
                if (p.r > 200 && p.g > 200 && p.b > 200) return true;
            }
        return false;
    }
};

// In the GUI debug mode a list shows each entry's rectangle 20 pixels left of it with the entry's
// id, and the ids one below the other at the screen's left edge.
TEST_F(ListFrameTest, DebugDrawingShowsTheEntriesIds) {
    TVec2D pos(150, 60), dim(120, 100), size(80, 20);
    auto* list = (new TGUIListBase())->Create(&pos, &dim);
    list->SetAutosortItems(0);
    for (int i = 0; i < 3; ++i) list->AddItem((new TGUIListItem())->Create(nullptr, &size, "a"));
    const int32_t saved = TGUIobject::_debugMode;
    TGUIobject::_debugMode = 1;
    DrawFrame(kBlack, [&] { list->DrawDebug(); });
    TGUIobject::_debugMode = saved;
    const int32_t line = font->GetMaxCharHeight(1);
    for (int i = 0; i < 3; ++i) {
        TGUIobject* entry = list->GetItemAtIndex(i);
        EXPECT_TRUE(WhiteIn(0, i * line, 30, line)) << "the id of entry " << i << " at the left edge";
        EXPECT_TRUE(WhiteIn(int32_t(entry->GetScreenX()) - 20, int32_t(entry->GetScreenY()), 20, line))
            << "the id on entry " << i << "'s shifted rectangle";
    }
    EXPECT_FALSE(WhiteIn(0, 3 * line, 30, 200 - 3 * line)) << "one id for each entry";
}

}  // namespace
