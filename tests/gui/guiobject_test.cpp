// The widget base and the manager without input: defaults, states, z-order and sorting, the tree,
// geometry and clipping, state limits, appearance marking and the drawing steps' events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/scrollablepanel.h"
#include "tests/gui/gui_support.h"

namespace {

class GuiObjectTest : public GuiTest {
protected:
    // Copies the list in iteration order into a vector, so that EXPECT_EQ can compare the whole
    // order at once and print both sides when they differ.
    static std::vector<Object*> Order(TList* list) {
        std::vector<Object*> out;
        for (Object* o : *list) out.push_back(o);
        return out;
    }
};

TEST_F(GuiObjectTest, NewWidgetDefaultsAndStateTexts) {
    auto* w = new TTestWidget();
    // A new widget starts visible, enabled, clickable, taking focus on click and sorting children
    // as they are added, and with no other flag.
    EXPECT_EQ(w->_flags, GUIFLAG_VISIBLE | GUIFLAG_ENABLED | GUIFLAG_CLICKABLE | GUIFLAG_FOCUS_ON_CLICK |
                             GUIFLAG_SORT_ON_ADD_CHILD);
    EXPECT_EQ(w->GetZIndex(), 0);
    EXPECT_EQ(w->alpha, 1.0f);
    EXPECT_EQ(w->GetState().ToUTF8(), "");
    EXPECT_EQ(w->GetValue().ToUTF8(), "");
    // Each new widget gets the next id, one above the one made before it.
    EXPECT_EQ((new TTestWidget())->_id, w->_id + 1);
    // SetState stores a non-empty state with a leading dot, so "hover" reads back as ".hover"; the
    // empty state stays empty.
    w->SetState("hover");
    EXPECT_EQ(w->GetState().ToUTF8(), ".hover");
    w->SetState("");
    EXPECT_EQ(w->GetState().ToUTF8(), "");
    w->Resize(30, 10);
    // A size of -1 keeps that side as it was: the width stays 30 and only the height becomes 20.
    w->Resize(-1, 20);
    EXPECT_EQ(w->GetWidth(), 30);
    EXPECT_EQ(w->GetHeight(), 20);
}

// The parent's z is 3. A stored 0 reports the parent's z plus one (4), a stored -1 reports the
// parent's own z (3), and any other value reports as stored (7).
TEST_F(GuiObjectTest, ChildZFollowsTheParent) {
    auto* parent = (new TTestWidget())->Create(0, 0, 10, 10);
    parent->zIndex = 3;
    struct Case {
        int32_t stored, reported;
    };
    for (Case c : {Case{0, 4}, Case{-1, 3}, Case{7, 7}}) {
        auto* child = (new TTestWidget())->Create(0, 0, 5, 5);
        child->zIndex = c.stored;
        parent->AddChild(child);
        EXPECT_EQ(child->GetZIndex(), c.reported) << "stored " << c.stored;
    }
    // Without a parent, -1 is reported unchanged.
    auto* top = new TTestWidget();
    top->zIndex = -1;
    EXPECT_EQ(top->GetZIndex(), -1);
}

TEST_F(GuiObjectTest, SortingKeepsInsertionOrderFocusAndDragLast) {
    auto* a = (new TTestWidget())->Create(0, 0, 10, 10);
    auto* b = (new TTestWidget())->Create(0, 0, 10, 10);
    auto* c = (new TTestWidget())->Create(0, 0, 10, 10);
    auto* low = (new TTestWidget())->Create(0, 0, 10, 10);
    low->SetZIndex(-5);
    // The widget with z -5 sorts first; the widgets with equal z keep the order they were created
    // in.
    EXPECT_EQ(Order(GUIManager->List), (std::vector<Object*>{low, a, b, c}));

    GUIManager->SetFocus(a);
    // The focused widget moves behind every other widget of the same z.
    EXPECT_EQ(Order(GUIManager->List), (std::vector<Object*>{low, b, c, a}));

    for (auto* w : {b, c}) w->setOption(GUIFLAG_DRAGABLE, 1);
    b->drag(nullptr);
    // Puts 10 clock units between the two drags.
    input.clock.Advance(10);
    c->drag(nullptr);
    // The dragged widgets go behind the focused one, and the first one dragged goes to the very
    // end.
    EXPECT_EQ(Order(GUIManager->List), (std::vector<Object*>{low, a, c, b})) << "the first dragged is the very last";
    EXPECT_EQ(Order(GUIManager->ListDragged), (std::vector<Object*>{b, c}));
    // The dragged number is the zero-based position in ListDragged, so c, dragged second, is 1.
    EXPECT_EQ(GUIManager->GetDraggedNumber(c), 1);
}

TEST_F(GuiObjectTest, TreeAddRemoveAndLookups) {
    auto* root = (new TTestWidget())->Create(0, 0, 100, 100);
    auto* mid = (new TTestWidget())->Create(0, 0, 50, 50);
    auto* leaf = (new TTestWidget())->Create(0, 0, 10, 10);
    root->AddChild(mid);
    mid->AddChild(leaf);
    // A widget added as a child loses the managed flag and leaves the manager's list, so only the
    // root stays there.
    EXPECT_FALSE(mid->hasOption(GUIFLAG_MANAGED));
    EXPECT_EQ(Order(GUIManager->List), std::vector<Object*>{root});
    EXPECT_TRUE(leaf->HasParent(root));
    EXPECT_EQ(leaf->GetUppermostParent(), root);
    // The class name is matched case-sensitively here, so no ancestor matches and the uppermost
    // one is returned.
    EXPECT_EQ(leaf->GetParent("ttestwidget"), root) << "no class matches: the uppermost ancestor";
    EXPECT_EQ(root->GetParent("TTestWidget", 1), nullptr);
    // A level of 0 returns the widget itself, and a level past the top returns null.
    EXPECT_EQ(root->GetParent("TTestWidget", 0), root);
    EXPECT_EQ(root->GetChildAtIndex(0), mid);
    EXPECT_EQ(root->GetChildAtIndex(1), nullptr);
    EXPECT_EQ(root->GetChildAtIndex(-1), nullptr);

    root->RemoveChild(mid);
    EXPECT_EQ(root->GetChildAtIndex(0), nullptr);
    EXPECT_EQ(mid->_parent, root) << "RemoveChild leaves the parent reference";

    root->AddChild(mid);
    int32_t calls = 0;
    // The lambda must have no captures to be passed as a plain function, so it reaches the local
    // count through a static pointer.
    static int32_t* counter;
    counter = &calls;
    mid->AddEventListener(EventManager->registerListenerFunction("test.widgetEvent", [](TEventBase*) {
        ++*counter;
        return 0;
    }));
    // Remove returns 1, drops the widget's listeners so the trigger below reaches nobody, and
    // detaches it from its parent and from its own children.
    EXPECT_EQ(mid->Remove(), 1);
    TEventSimple::Create("test.widgetEvent")->Trigger();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(root->GetChildAtIndex(0), nullptr);
    EXPECT_EQ(mid->GetChildAtIndex(0), nullptr);
    EXPECT_EQ(GUIManager->Remove(nullptr), 0);
}

TEST_F(GuiObjectTest, ScreenPositionsOfChildren) {
    auto* parent = (new TTestWidget())->Create(100, 50, 80, 60);
    parent->SetPadding(2, 4, 0, 0);
    auto* child = (new TTestWidget())->Create(10, 5, 20, 20);
    parent->AddChild(child);
    struct Case {
        int32_t flag;
        float x, y;
    };
    // Parent at (100,50) with padding 2 on top and 4 on the left, child at (10,5). By default x =
    // 100+4+10 = 114 and y = 50+2+5 = 57. Relative to the parent rectangle the padding is skipped:
    // (110,55). An absolute position uses the child's own coordinates.
    for (Case c : {Case{0, 114, 57}, Case{GUIFLAG_PARENT_RECT_RELATIVE, 110, 55}, Case{GUIFLAG_ABSOLUTE_POSITION, 10, 5}}) {
        // Clears both flags first, so that only the case's flag is set.
        child->setOption(GUIFLAG_PARENT_RECT_RELATIVE | GUIFLAG_ABSOLUTE_POSITION, 0);
        child->setOption(c.flag, 1);
        EXPECT_EQ(child->GetScreenX(), c.x) << "flag " << c.flag;
        EXPECT_EQ(child->GetScreenY(), c.y) << "flag " << c.flag;
    }
}

TEST_F(GuiObjectTest, ScreenRectanglesAreClippedByTheParent) {
    auto* parent = (new TTestWidget())->Create(100, 50, 50, 40);
    auto* partly = (new TTestWidget())->Create(40, 30, 30, 30);
    auto* outside = (new TTestWidget())->Create(200, 0, 10, 10);
    parent->AddChild(partly);
    parent->AddChild(outside);
    TRectangle* r = partly->GetScreenRect();
    // The parent covers x 100..150 and y 50..90, so the 30×30 child at (140,80) is cut to 10×10.
    EXPECT_EQ(r->ToString().ToUTF8(), TRectangle(140, 80, 10, 10).ToString().ToUTF8());
    r = outside->GetScreenRect();
    // A child wholly outside the parent keeps its full offset rectangle rather than an empty one.
    EXPECT_EQ(r->ToString().ToUTF8(), TRectangle(300, 50, 10, 10).ToString().ToUTF8());
    EXPECT_FALSE(outside->containsXY(305, 55)) << "the parent does not hold the point";
    EXPECT_TRUE(partly->containsXY(145, 85));
    // x = 150 is the parent's right edge, and that edge is outside.
    EXPECT_FALSE(partly->containsXY(150, 85)) << "right edge outside";
}

// A widget that measures its screen size otherwise (the scrollable panel's visible window) is still
// hit over its whole rectangle when it has no parent.
TEST_F(GuiObjectTest, ATopLevelWidgetsScreenRectangleIsACopyOfItsRectangle) {
    TVec2D pos(10, 10), dim(200, 100);
    auto* panel = (new TGUIScrollablePanel())->Create(&pos, &dim);
    // The panel's screen width (50) differs from its rectangle's width (200), which shows that the
    // screen rectangle below does not come from it.
    ASSERT_EQ(panel->GetScreenWidth(), 50);
    TRectangle* r = panel->GetScreenRect();
    EXPECT_EQ(r->ToString().ToUTF8(), TRectangle(10, 10, 200, 100).ToString().ToUTF8());
    // The screen rectangle is a separate object from rect, so changing it leaves the widget's own
    // rectangle alone.
    EXPECT_NE(r, panel->rect);
    EXPECT_TRUE(panel->containsXY(100, 80));
    EXPECT_FALSE(panel->containsXY(210, 80)) << "right edge outside";
}

TEST_F(GuiObjectTest, StateLimitsSelectTheHandledWidgets) {
    auto* limited = (new TTestWidget())->Create(0, 0, 10, 10, "A|B");
    auto* child = (new TTestWidget())->Create(0, 0, 5, 5);
    limited->AddChild(child);
    auto* free = (new TTestWidget())->Create(0, 0, 10, 10);
    struct Case {
        const char* state;
        bool limitedHandled, childHandled, freeHandled;
    };
    // The limit "A|B" matches states case-insensitively: "a" and "B" pass, "C" fails, the empty
    // state passes, and "x|b" passes because one of its parts matches. The child inherits the
    // limit, while the unlimited widget passes in every case.
    for (Case c : {Case{"a", true, true, true}, Case{"B", true, true, true}, Case{"C", false, false, true},
                   Case{"", true, true, true}, Case{"x|b", true, true, true}}) {
        EXPECT_EQ(GUIManager->haveToHandleObject(limited, c.state, -1000, -1000) != 0, c.limitedHandled) << c.state;
        EXPECT_EQ(GUIManager->haveToHandleObject(child, c.state, -1000, -1000) != 0, c.childHandled) << c.state;
        EXPECT_EQ(GUIManager->haveToHandleObject(free, c.state, -1000, -1000) != 0, c.freeHandled) << c.state;
    }
    EXPECT_EQ(child->GetLimitToState().ToUTF8(), "A|B");
    limited->SetZIndex(5);
    // The last two arguments are the lowest and highest z to handle, and -1000 leaves that side
    // open. With z 5, a highest of 4 or a lowest of 6 excludes the widget, while (5,5) includes
    // it.
    EXPECT_FALSE(GUIManager->haveToHandleObject(limited, "", -1000, 4));
    EXPECT_FALSE(GUIManager->haveToHandleObject(limited, "", 6, -1000));
    EXPECT_TRUE(GUIManager->haveToHandleObject(limited, "", 5, 5));

    // Moves only the widgets whose limit includes "b" (compared case-insensitively) to (3,4).
    GUIManager->DisplaceGUIobjects("b", 3, 4);
    EXPECT_EQ(limited->GetX(), 3);
    EXPECT_EQ(limited->GetY(), 4);
    EXPECT_EQ(free->GetX(), 0) << "only widgets whose limit names the state move";
}

TEST_F(GuiObjectTest, AppearanceMarksSpreadThroughTheTreeAndAreRefreshedOnce) {
    struct Counting : TTestWidget {
        int32_t refreshes = 0;
        // Counts how often the appearance refresh runs, so the test can check that Draw refreshes
        // each marked widget once.
        int32_t onStatusAppearanceChange() override {
            ++refreshes;
            return 0;
        }
    };
    auto* root = new Counting();
    root->Create(0, 0, 10, 10);
    auto* child = new Counting();
    child->Create(0, 0, 5, 5);
    root->AddChild(child);
    auto* grandchild = new Counting();
    grandchild->Create(0, 0, 2, 2);
    child->AddChild(grandchild);

    // Marking the middle widget marks its ancestor and its descendant too, and all three are
    // queued in the manager's list.
    child->SetAppearanceChanged(1);
    EXPECT_TRUE(root->IsAppearanceChanged());
    EXPECT_TRUE(grandchild->IsAppearanceChanged());
    EXPECT_EQ(GUIManager->elementsWithChangedAppearance->Count(), 3);
    // Draw runs each queued widget's refresh once, then clears the marks and empties the list.
    GUIManager->Draw();
    for (Counting* w : {root, child, grandchild}) {
        EXPECT_EQ(w->refreshes, 1);
        EXPECT_FALSE(w->IsAppearanceChanged());
    }
    EXPECT_EQ(GUIManager->elementsWithChangedAppearance->Count(), 0);
}

TEST_F(GuiObjectTest, DrawingSkipsInvisibleWidgetsAndReportsDrawnOnes) {
    auto* shown = (new TTestWidget())->Create(0, 0, 10, 10);
    auto* hidden = (new TTestWidget())->Create(0, 0, 10, 10);
    auto* child = (new TTestWidget())->Create(0, 0, 5, 5);
    auto* hiddenChild = (new TTestWidget())->Create(0, 0, 5, 5);
    shown->AddChild(child);
    shown->AddChild(hiddenChild);
    hidden->Hide();
    hiddenChild->Hide();
    // Records only onDraw events, in the order they are sent.
    EventRecorder rec({"guiobject.onDraw"});
    GUIManager->Draw();
    std::vector<Object*> senders;
    for (const auto& e : rec.events) senders.push_back(e.sender);
    // The hidden top-level widget and the hidden child send nothing, and the child's event comes
    // before its parent's.
    EXPECT_EQ(senders, (std::vector<Object*>{child, shown}));
}

TEST_F(GuiObjectTest, DisablingTheFocusedWidgetRunsItsHookAndKeepsTheFocus) {
    auto* w = (new TTestWidget())->Create(0, 0, 10, 10);
    GUIManager->SetFocus(w);
    // Sets a pressed position so that the test can check that disable clears the clicked state.
    w->mouseIsClicked = new TVec2D(1, 1);
    w->SetHovered(1);
    w->SetState("hover");
    // Disabling runs the remove-focus hook once but leaves the manager's focus on the widget, and
    // clears the click, the hover and the state.
    w->disable();
    EXPECT_EQ(w->removeFocusCalls, 1);
    EXPECT_EQ(GUIManager->GetFocus(), w);
    EXPECT_FALSE(w->isClicked());
    EXPECT_FALSE(w->IsHovered());
    EXPECT_EQ(w->GetState().ToUTF8(), "");
    w->disable();
    EXPECT_EQ(w->removeFocusCalls, 1) << "a disabled widget is left alone";
}

}  // namespace
