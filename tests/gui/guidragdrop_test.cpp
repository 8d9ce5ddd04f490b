// Dragging and dropping: vetoes, failed and forced drops, the drop target search among managed
// widgets, the dragged position, and focus changes through the manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/gui_support.h"

namespace {

// Tests dragging, dropping and focus through TTestWidget instances and the GUIManager. Each test
// builds widgets with the fixture's helpers, attaches an EventRecorder to the triggers it cares
// about, and checks return values, event order, senders, receivers and event data. A drop only
// counts while the widget is dragged, and the target is searched among widgets flagged
// GUIFLAG_ACCEPTS_DROP at the drop point, upper widget first. The focus tests check SetFocus,
// ResetFocus and the keystroke receiver the manager keeps beside the focus.
class DragDropTest : public GuiTest {
protected:
    // A 20 by 10 dragable widget; the follow test's expected handle offsets of 10 and 5 are half
    // of this size.
    TTestWidget* Dragable(float x, float y) {
        auto* w = (new TTestWidget())->Create(x, y, 20, 10);
        w->setOption(GUIFLAG_DRAGABLE, 1);
        return w;
    }
    TTestWidget* Target(float x, float y, float w, float h) {
        auto* t = (new TTestWidget())->Create(x, y, w, h);
        t->setOption(GUIFLAG_ACCEPTS_DROP, 1);
        return t;
    }
};

TEST_F(DragDropTest, AVetoedDragLeavesTheWidgetWhereItWas) {
    // A veto on either trigger makes drag return 0, leaves the widget out of ListDragged and fires
    // no onFinishDrag.
    for (const char* vetoed : {"guiobject.ontrydrag", "guiobject.ondrag"}) {
        auto* w = Dragable(10, 10);
        EventRecorder rec({"guiobject.onTryDrag", "guiobject.onDrag", "guiobject.onFinishDrag"});
        rec.vetoes.insert(vetoed);
        EXPECT_EQ(w->drag(new TVec2D(15, 15)), 0) << vetoed;
        EXPECT_FALSE(w->isDragged());
        EXPECT_FALSE(GUIManager->ListDragged->Contains(w));
        EXPECT_TRUE(rec.Of("guiobject.onFinishDrag").empty());
    }
    // Without GUIFLAG_DRAGABLE the drag is refused even though nothing vetoes it.
    auto* fixed = (new TTestWidget())->Create(0, 0, 5, 5);
    EXPECT_EQ(fixed->drag(nullptr), 0) << "not dragable";
}

TEST_F(DragDropTest, ADropWithoutTargetFailsUntilForcedBack) {
    auto* w = Dragable(10, 10);
    EventRecorder rec({"guiobject.onFinishDrag", "guiobject.onDropFailed", "guiobject.onFinishDrop"});
    ASSERT_EQ(w->drag(new TVec2D(15, 15)), 1);
    EXPECT_EQ(rec.Of("guiobject.onFinishDrag")[0].data, "coord=(15, 15)");
    // The position the widget had when the drag began is kept in positionBackup.
    EXPECT_EQ(w->positionBackup->ToString().ToUTF8(), "10, 10");

    // No accepting widget lies at (200, 150), so the drop fails: onDropFailed fires and the widget
    // stays dragged.
    EXPECT_EQ(w->drop(new TVec2D(200, 150)), 0);
    EXPECT_EQ(rec.Of("guiobject.onDropFailed").size(), 1u);
    EXPECT_TRUE(w->isDragged());

    // Forcing the widget back ends the drag: onFinishDrop names no receiver and _timeDragged
    // returns to 0.
    EXPECT_EQ(w->dropBackToOrigin(), 1);
    ASSERT_EQ(rec.Of("guiobject.onFinishDrop").size(), 1u);
    EXPECT_EQ(rec.Of("guiobject.onFinishDrop")[0].receiver, nullptr);
    EXPECT_FALSE(w->isDragged());
    EXPECT_EQ(w->_timeDragged, 0);
    EXPECT_EQ(w->drop(new TVec2D(0, 0)), 0) << "not dragged any more";
}

// Both targets and notAccepting cover (120, 120); only the two flagged ones are candidates, and
// the upper one wins.
TEST_F(DragDropTest, TheUpperAcceptingCandidateIsTheTarget) {
    auto* lower = Target(100, 100, 50, 50);
    auto* upper = Target(110, 110, 50, 50);
    auto* notAccepting = (new TTestWidget())->Create(100, 100, 80, 80);
    auto* parent = (new TTestWidget())->Create(0, 0, 60, 60);
    auto* w = Dragable(5, 5);
    // The dragged widget is a child here, yet the events still give it as "source=widget".
    parent->AddChild(w);
    EventRecorder rec({"guiobject.onTryDropOnTarget", "guiobject.onDropOnTarget", "guiobject.onDropOnTargetAccepted",
                       "guiobject.onFinishDrop"});
    ASSERT_EQ(w->drag(nullptr), 1);
    EXPECT_EQ(w->drop(new TVec2D(120, 120)), 1);
    // In order: the try, the drop and the accepted events, each sent to upper with the drop point
    // and source, then onfinishdrop.
    ASSERT_EQ(rec.events.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.events[size_t(i)].receiver, upper) << rec.events[size_t(i)].trigger;
        EXPECT_EQ(rec.events[size_t(i)].data, "coord=(120, 120) source=widget");
    }
    EXPECT_EQ(rec.events[3].receiver, upper);
    EXPECT_EQ(rec.events[3].trigger, "guiobject.onfinishdrop");
    EXPECT_NE(rec.events[0].receiver, lower);
    EXPECT_NE(rec.events[0].receiver, notAccepting);
}

TEST_F(DragDropTest, TheDropEventNamesTheTargetAndLowerCandidatesAreNotAsked) {
    // Counts its onDrop calls, showing that only the chosen target is asked.
    struct Candidate : TTestWidget {
        int32_t asked = 0;
        int32_t onDrop(TEventBase* e) override {
            ++asked;
            return TTestWidget::onDrop(e);
        }
    };
    auto* lower = new Candidate();
    lower->Create(100, 100, 50, 50);
    lower->setOption(GUIFLAG_ACCEPTS_DROP, 1);
    auto* upper = new Candidate();
    upper->Create(110, 110, 50, 50);
    upper->setOption(GUIFLAG_ACCEPTS_DROP, 1);
    auto* w = Dragable(5, 5);
    EventRecorder rec({"guiobject.onDrop"});
    w->drag(nullptr);
    EXPECT_EQ(w->drop(new TVec2D(120, 120)), 1);
    EXPECT_EQ(upper->asked, 1);
    EXPECT_EQ(lower->asked, 0);
    // The manager's listener, registered at start-up, runs before the recorder's.
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].data, "coord=(120, 120) droptarget=widget");
    EXPECT_EQ(rec.events[0].receiver, upper);
    EXPECT_TRUE(rec.events[0].accepted);
    // Filtered by the flag, both candidates are found, upper first; GetFirstObjectByPos returns
    // that same widget.
    TList* found = GUIManager->GetObjectsByPos(new TVec2D(120, 120), "", 0, GUIFLAG_ACCEPTS_DROP, 0);
    EXPECT_EQ(found->Count(), 2);
    EXPECT_EQ(found->First(), upper);
    EXPECT_EQ(GUIManager->GetFirstObjectByPos(new TVec2D(120, 120), "", 0, GUIFLAG_ACCEPTS_DROP), upper);
}

TEST_F(DragDropTest, AVetoedTargetDeclinesTheDrop) {
    auto* target = Target(100, 100, 50, 50);
    auto* w = Dragable(5, 5);
    EventRecorder rec({"guiobject.onDropOnTarget", "guiobject.onDropOnTargetDeclined", "guiobject.onDropFailed"});
    rec.vetoes.insert("guiobject.ontrydropontarget");
    // The recorder also listens to the trigger its veto names, so the veto can act on it.
    rec.Listen("guiobject.onTryDropOnTarget");
    w->drag(nullptr);
    // The vetoed target declines: no onDropOnTarget, onDropOnTargetDeclined names the target, and
    // the widget stays dragged.
    EXPECT_EQ(w->drop(new TVec2D(120, 120)), 0);
    EXPECT_TRUE(rec.Of("guiobject.onDropOnTarget").empty());
    ASSERT_EQ(rec.Of("guiobject.onDropOnTargetDeclined").size(), 1u);
    EXPECT_EQ(rec.Of("guiobject.onDropOnTargetDeclined")[0].receiver, target);
    EXPECT_EQ(rec.Of("guiobject.onDropFailed").size(), 1u);
    EXPECT_TRUE(w->isDragged());
}

TEST_F(DragDropTest, DraggedWidgetsFollowTheMouseAtTheirHandleAndDragIndex) {
    auto* first = Dragable(0, 0);
    auto* second = Dragable(50, 50);
    InputFixture::MoveTo(100, 80);
    Tick();
    first->drag(nullptr);
    input.clock.Advance(5);
    second->drag(nullptr);
    // With the mouse at (100, 80), the first widget sits at the mouse minus its handle (10, 5),
    // e.g. x = 100 - 10 = 90.
    EXPECT_EQ(first->GetScreenX(), 100 - 10);
    EXPECT_EQ(first->GetScreenY(), 80 - 5);
    // The widget dragged second sits a further (5, 7) away: x = 100 - 10 + 5 = 95, y = 80 - 5 + 7
    // = 82.
    EXPECT_EQ(second->GetScreenX(), 100 - 10 + 5);
    EXPECT_EQ(second->GetScreenY(), 80 - 5 + 7);
    // With the handle moved to (2, 3): x = 100 - 2 + 5 = 103 and y = 80 - 3 + 7 = 84, which the
    // screen rectangle of size 20 by 10 repeats.
    second->SetHandle(new TVec2D(2, 3));
    EXPECT_EQ(second->GetScreenX(), 100 - 2 + 5);
    EXPECT_EQ(second->GetScreenY(), 80 - 3 + 7);
    EXPECT_EQ(second->GetScreenRect()->ToString().ToUTF8(), TRectangle(103, 84, 20, 10).ToString().ToUTF8());
}

TEST_F(DragDropTest, FocusChangesAndTheirEvents) {
    auto* a = (new TTestWidget())->Create(0, 0, 10, 10);
    auto* b = (new TTestWidget())->Create(20, 0, 10, 10);
    b->setOption(GUIFLAG_KEYSTROKE_RECEIVER, 1);
    EventRecorder rec({"guiobject.onSetFocus", "guiobject.onRemoveFocus"});
    // SetFocus returns 1 when the focus changes and 0 when the widget already holds it.
    EXPECT_EQ(GUIManager->SetFocus(a), 1);
    EXPECT_EQ(GUIManager->GetKeystrokeReceiver(), nullptr) << "a is no keystroke receiver";
    EXPECT_EQ(GUIManager->SetFocus(a), 0);
    EXPECT_EQ(rec.events.size(), 1u) << "focusing the focused widget triggers nothing";
    EXPECT_EQ(GUIManager->SetFocus(b), 1);
    EXPECT_EQ(GUIManager->GetKeystrokeReceiver(), b);
    ASSERT_EQ(rec.events.size(), 3u);
    // Moving the focus fires onRemoveFocus from the old holder naming the new one, then onSetFocus
    // from the new holder naming the old one.
    EXPECT_EQ(rec.events[1].trigger, "guiobject.onremovefocus");
    EXPECT_EQ(rec.events[1].sender, a);
    EXPECT_EQ(rec.events[1].receiver, b);
    EXPECT_EQ(rec.events[2].sender, b);
    EXPECT_EQ(rec.events[2].receiver, a);
    EXPECT_EQ(a->removeFocusCalls, 1);
    // ResetFocus clears the focus and calls the holder's focus removal once.
    GUIManager->ResetFocus();
    EXPECT_EQ(GUIManager->GetFocus(), nullptr);
    EXPECT_EQ(b->removeFocusCalls, 1);
}

TEST_F(DragDropTest, FocusingNoWidgetUnfocusesTheHolder) {
    struct Case {
        const char* name;
        bool held;                // a focused keystroke receiver before the call
        int32_t result;
        const char* events;       // trigger@sender:receiver, a for the holder, - for none
    };
    const Case cases[] = {
        {"focus held", true, 1, "guiobject.onremovefocus@a:-"},
        {"no focus", false, 0, ""},
    };
    for (const Case& c : cases) {
        // Each case calls SetUp and TearDown itself so that it starts from a fresh manager.
        SetUp();
        auto* a = (new TTestWidget())->Create(0, 0, 10, 10);
        a->setOption(GUIFLAG_KEYSTROKE_RECEIVER, 1);
        if (c.held) GUIManager->SetFocus(a);
        GUIManager->StartUpdates();
        EventRecorder rec({"guiobject.onSetFocus", "guiobject.onRemoveFocus"});
        // The call returns 1 only when a holder lost the focus; its onRemoveFocus then names no
        // receiver.
        EXPECT_EQ(GUIManager->SetFocus(nullptr), c.result) << c.name;
        std::string events;
        for (const RecordedEvent& e : rec.events)
            events += (events.empty() ? "" : " ") + e.trigger + "@" + (e.sender == a ? "a" : "-") + ":" +
                      (e.receiver == a ? "a" : "-");
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(GUIManager->GetFocus(), nullptr) << c.name;
        EXPECT_EQ(GUIManager->GetKeystrokeReceiver(), nullptr) << c.name;
        EXPECT_EQ(a->removeFocusCalls, c.held ? 1 : 0) << c.name;
        // With an update started, clearing the focus must leave no widget recorded as having asked
        // for it.
        EXPECT_EQ(GUIManager->UpdateState_foundFocusObject, nullptr) << c.name << ": no widget asked for the focus";
        TearDown();
    }
}

}  // namespace
