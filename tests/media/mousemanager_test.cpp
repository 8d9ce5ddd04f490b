// The mouse snapshot on a hand-driven clock: button statuses, click series with single, double and
// long clicks, consuming a click, the wheel, focus loss, disabled buttons, positions and touch mode.
#include "framework/media/mousemanager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/collector_root_support.h"
#include "tests/media/input_support.h"
#include "tests/watches_support.h"

namespace {

// Each test gets its own manager and an input fixture with a hand-driven clock, so with the
// default step of 50 ms the nth update of a script comes n x 50 ms after the start.
class MouseManagerTest : public RootedFixture {
protected:
    InputFixture input;
    // Looping tests reassign this with new and no delete; the last test of the file checks that a
    // fixture keeps its current manager alive through a collection.
    TMouseManager* mouse = new TMouseManager();

    // One update after `ms` milliseconds.
    void Tick(int32_t ms = 50) {
        // The clock moves before Update so the snapshot sees the elapsed time; Advance alone, as
        // in the down-time test, already changes time readings without a new snapshot.
        input.clock.Advance(ms);
        mouse->Update();
    }
    // Status digit, "c" for a click, "L" for a long click and "#n" once the series' count is known.
    std::string Observe(int32_t button = 1) {
        // Example: "0c#1" is status 0 with a click whose series has ended after one click;
        // GetClicks reads 0 while a series still runs.
        std::string s = std::to_string(mouse->GetStatus(button));
        if (mouse->isClicked(button)) s += "c";
        if (mouse->isLongClicked(button)) s += "L";
        if (int32_t clicks = mouse->GetClicks(button)) s += "#" + std::to_string(clicks);
        return s;
    }
    // Each space-separated token is one update: its input is sent, then Tick, then Observe, and
    // the results form the trace in the same order, so "p - r" yields three entries.
    std::string Run(const std::string& script, int32_t button = 1, int32_t step = 50) {
        return RunScript(
            script,
            [&](const std::string& t) {
                // "b" sends press and release before one update, so the whole press falls between
                // two snapshots.
                if (t == "p" || t == "b") InputFixture::PressButton(button);
                if (t == "r" || t == "b") InputFixture::ReleaseButton(button);
            },
            [&] { Tick(step); }, [&] { return Observe(button); });
    }
};

// Reading the traces: 1 is the update that sees the press, 2 each held update, 4 the update that
// sees the release and 0 afterwards, with "c" one update after the 4. In the first two traces the
// count shows at update 7, 300 ms after the press. Held 300 ms, the release only comes at update
// 7, and the count arrives with the click at update 8. A second press 200 ms after the first joins
// the series (#2); one 350 ms after starts a new series (#1 twice).
TEST_F(MouseManagerTest, ClickSeriesTraces) {
    struct Case { const char* name; const char* script; const char* trace; };
    const Case cases[] = {
        {"press held for 150 ms", "p - - r - - - -", "1 2 2 4 0c 0 0#1 0"},
        {"press and release between two updates", "b - - - - - - -", "1 4 0c 0 0 0 0#1 0"},
        {"two presses 200 ms apart", "p r - - p r - - - - - -", "1 4 0c 0 1 4 0c 0 0 0 0#2 0"},
        {"press held for 300 ms", "p - - - - - r - -", "1 2 2 2 2 2 4 0c#1 0"},
        {"press held for 500 ms", "p - - - - - - - - - r - -", "1 2 2 2 2 2 2 2 2 2 4 0cL#1 0"},
        {"two presses 350 ms apart", "b - - - - - - b - - - - - -", "1 4 0c 0 0 0 0#1 1 4 0c 0 0 0 0#1"},
    };
    // A fresh manager per case, so no series or status carries over; of the held presses only the
    // 500 ms one adds "L".
    for (const Case& c : cases) {
        mouse = new TMouseManager();
        EXPECT_EQ(Run(c.script), c.trace) << c.name;
    }
}

// Buttons 2 and 3 give button 1's trace, and pressing them leaves button 1 at status 0.
TEST_F(MouseManagerTest, EveryButtonHasItsOwnSeries) {
    for (int32_t button : {2, 3}) {
        mouse = new TMouseManager();
        EXPECT_EQ(Run("b - - - - - - -", button), "1 4 0c 0 0 0 0#1 0") << "button " << button;
        EXPECT_EQ(mouse->GetStatus(1), 0);
    }
}

// The script ends at update 10 with the two-click series still open; its count appears at update
// 11, six updates after the second press, so the double click is visible on exactly that Tick and
// gone on the next, when GetClicks is back at 0.
TEST_F(MouseManagerTest, DoubleClickIsReportedForExactlyOneUpdate) {
    Run("p r - - p r - - - -");
    EXPECT_FALSE(mouse->isDoubleClicked(1, 1)) << "the series still runs";
    Tick();
    EXPECT_TRUE(mouse->isDoubleClicked(1, 1));
    // The second argument 1 asks for exactly two clicks and 0 for two or more, as the triple-click
    // test shows.
    EXPECT_TRUE(mouse->isDoubleClicked(1, 0));
    EXPECT_FALSE(mouse->isSingleClicked(1));
    // One cell per button index 0 to 3, so button 1 is the second cell.
    EXPECT_EQ(mouse->GetAllStatusDoubleClicked()->Items(), (GcVector<int32_t>{0, 1, 0, 0}));
    Tick();
    EXPECT_FALSE(mouse->isDoubleClicked(1, 1));
    EXPECT_EQ(mouse->GetClicks(1), 0);
}

TEST_F(MouseManagerTest, TripleClickIsNoExactDoubleClick) {
    // Three clicks 150 ms apart stay in one series; the last press is at update 7 and the count is
    // final by update 13.
    Run("b - - b - - b - - - - - -");
    EXPECT_EQ(mouse->GetClicks(1), 3);
    EXPECT_FALSE(mouse->isDoubleClicked(1, 1));
    EXPECT_TRUE(mouse->isDoubleClicked(1, 0)) << "not exact: two or more clicks";
}

TEST_F(MouseManagerTest, LongPressIsALongSingleClick) {
    // The press is held 500 ms, seen at update 1 and released before update 11.
    Run("p - - - - - - - - - r -");
    EXPECT_TRUE(mouse->isClicked(1));
    EXPECT_TRUE(mouse->isLongClicked(1));
    EXPECT_TRUE(mouse->isSingleClicked(1));
    EXPECT_FALSE(mouse->isShortClicked(1));
    EXPECT_EQ(mouse->GetAllStatusLongClicked()->Items(), (GcVector<int32_t>{0, 1, 0, 0}));

    // Clearing the flag changes the answers at once, without another update: the same click now
    // reads as short and not long.
    mouse->_longClickModeEnabled = 0;
    EXPECT_FALSE(mouse->isLongClicked(1));
    EXPECT_TRUE(mouse->isShortClicked(1));
}

TEST_F(MouseManagerTest, ResetKeyConsumesTheClickAndTheSeries) {
    Run("p r -");
    ASSERT_TRUE(mouse->isClicked(1));
    // Consuming acts within the current snapshot: every later query of this update sees no click
    // and no positions, and the series reports no count in the seven updates that follow.
    EXPECT_EQ(mouse->ResetKey(1), 4);
    EXPECT_FALSE(mouse->isClicked(1)) << "later readers of the same update";
    EXPECT_EQ(mouse->GetClickPosition(1), nullptr);
    EXPECT_EQ(mouse->GetHitPosition(1), nullptr);
    EXPECT_EQ(Run("- - - - - - -"), "0 0 0 0 0 0 0");
}

TEST_F(MouseManagerTest, ResetKeyWhileHeldIgnoresTheRestOfThePress) {
    Run("p -");
    ASSERT_TRUE(mouse->isDown(1));
    mouse->ResetKey(1);
    // After ResetKey while held, the rest of that press gives no status at all: no 2, no 4 at the
    // release and no click.
    EXPECT_EQ(Run("- - r - - - - - - -"), "0 0 0 0 0 0 0 0 0 0");
}

TEST_F(MouseManagerTest, ResetLongClickedKeepsTheClick) {
    Run("p - - - - - - - - - r -");
    // The second argument 0 drops only the long flag, leaving the click readable.
    mouse->ResetLongClicked(1, 0);
    EXPECT_FALSE(mouse->isLongClicked(1));
    EXPECT_TRUE(mouse->isClicked(1));

    mouse = new TMouseManager();
    Run("b - -");
    ASSERT_EQ(mouse->GetClicks(1), 0) << "the series still runs";
    // With 1 the running series ends at once: after "b - -" its count would otherwise appear only
    // at update 7, here it reads 1 right away.
    mouse->ResetLongClicked(1, 1);
    EXPECT_EQ(mouse->GetClicks(1), 1) << "ending the series makes its count known";
}

// Movement is the previous counter minus the current one, so a wheel event of 2 reads -2 and one
// of -3 reads 3; lastScrollWheel holds the counter, 2 - 3 = -1.
TEST_F(MouseManagerTest, WheelMovementIsTheChangeOfThisUpdate) {
    Tick();
    EXPECT_EQ(mouse->GetScrollwheelMovement(), 0);
    InputFixture::Send(TInputEvent::Wheel, 2);
    Tick();
    EXPECT_EQ(mouse->GetScrollwheelMovement(), -2) << "previous minus current counter";
    Tick();
    EXPECT_EQ(mouse->GetScrollwheelMovement(), 0) << "unchanged counter";
    InputFixture::Send(TInputEvent::Wheel, -3);
    Tick();
    EXPECT_EQ(mouse->GetScrollwheelMovement(), 3);
    EXPECT_EQ(mouse->lastScrollWheel, -1);
}

// On focus loss the held button is normal again in the next update, the wheel restarts from the
// counter at that moment so the 4 sent before never shows, and processedAppSuspend stays 1 until
// focus returns; the release made meanwhile gives no click.
TEST_F(MouseManagerTest, FocusLossWhileDownDropsThePress) {
    Run("p -");
    ASSERT_TRUE(mouse->isDown(1));
    InputFixture::Send(TInputEvent::Wheel, 4);
    InputFixture::Send(TInputEvent::FocusLost);
    Tick();
    EXPECT_TRUE(mouse->isNormal(1));
    EXPECT_EQ(mouse->GetScrollwheelMovement(), 0) << "the wheel restarts from the counter at the loss";
    EXPECT_EQ(TMouseManager::processedAppSuspend, 1);
    InputFixture::ReleaseButton(1);
    InputFixture::Send(TInputEvent::FocusGained);
    EXPECT_EQ(Run("- - - - - - - -"), "0 0 0 0 0 0 0 0") << "no click follows the release";
    EXPECT_EQ(TMouseManager::processedAppSuspend, 0);
}

TEST_F(MouseManagerTest, SuspensionIsHandledOnce) {
    // After the one update that handles the loss, presses count as usual although focus never
    // comes back.
    InputFixture::Send(TInputEvent::FocusLost);
    Tick();
    EXPECT_EQ(Run("b - - - - - - -"), "1 4 0c 0 0 0 0#1 0") << "presses during a long suspension count";
}

TEST_F(MouseManagerTest, DisabledButtonReportsNoHitOrClick) {
    // Disabled, the status still runs 1 2 4 0 while hit and every click query read false; isDown
    // alone reports the held update.
    mouse->Disable(1);
    std::string trace = RunScript(
        "p - r - - - -", [](const std::string& t) {
            if (t == "p") InputFixture::PressButton(1);
            if (t == "r") InputFixture::ReleaseButton(1);
        },
        [&] { Tick(); },
        [&] {
            return std::to_string(mouse->GetStatus(1)) + (mouse->isHit(1) ? "h" : "") + (mouse->isDown(1) ? "d" : "") +
                   (mouse->isClicked(1) || mouse->isSingleClicked(1) || mouse->isDoubleClicked(1, 0) ? "c" : "");
        });
    EXPECT_EQ(trace, "1 2d 4 0 0 0 0") << "the status runs on; only down ignores the flag";
    mouse->Enable(1);
    // Enabling again exposes the series that ran while disabled: by update 7 its count of one is
    // final, so it reads as a single click.
    EXPECT_EQ(mouse->GetClicks(1), 1);
    EXPECT_TRUE(mouse->isSingleClicked(1));
}

// The hit position is where the button went down even if the mouse moved on before the update; the
// click position is where it was released.
TEST_F(MouseManagerTest, PositionsOfTheSnapshotHitsAndClicks) {
    InputFixture::MoveTo(10, 20);
    Tick();
    EXPECT_EQ(mouse->GetX(), 10.0f);
    EXPECT_EQ(mouse->GetY(), 20.0f);
    EXPECT_EQ(mouse->x, 10.0f);
    InputFixture::PressButton(1, 30, 40);
    InputFixture::MoveTo(33, 44);
    Tick();
    ASSERT_NE(mouse->GetHitPosition(1), nullptr);
    EXPECT_EQ(mouse->GetHitPosition(1)->x, 30.0f) << "the hit is where the button went down";
    EXPECT_EQ(mouse->GetHitPosition(1)->y, 40.0f);
    Tick();
    EXPECT_EQ(mouse->GetX(), 33.0f) << "the move after the press comes in the next update";
    InputFixture::ReleaseButton(1, 50, 60);
    Tick();
    EXPECT_TRUE(mouse->isDown(1)) << "held where the release says it went";
    Tick();
    Tick();
    ASSERT_TRUE(mouse->isClicked(1));
    EXPECT_EQ(mouse->GetClickPosition(1)->x, 50.0f);
    EXPECT_EQ(mouse->GetClickPosition(1)->y, 60.0f);
    // The press and release at (70, 80) join the same series, and the same position object comes
    // back, so the series keeps its first click's position.
    TVec2D* firstClick = mouse->GetClickPosition(1);
    InputFixture::PressButton(1, 70, 80);
    InputFixture::ReleaseButton(1, 70, 80);
    Tick();
    Tick();
    Tick();
    ASSERT_TRUE(mouse->isClicked(1));
    EXPECT_EQ(mouse->GetClickPosition(1), firstClick) << "the series keeps its first click position";
}

// The last position follows each update's latest move, also when the move repeats the previous
// point or goes negative.
TEST_F(MouseManagerTest, LastPositionIsTheSnapshotsOwnAtTheEndOfEachUpdate) {
    const struct {
        int32_t x, y;
    } moves[] = {{10, 20}, {30, 40}, {30, 40}, {-5, 7}};
    for (const auto& m : moves) {
        InputFixture::MoveTo(m.x, m.y);
        Tick();
        EXPECT_EQ(mouse->lastPos->x, float(m.x)) << "after the move to " << m.x << ", " << m.y;
        EXPECT_EQ(mouse->lastPos->y, float(m.y)) << "after the move to " << m.x << ", " << m.y;
    }
}

// A token can hold several inputs, all sent in order before one update. Example "prm": press and
// release at 10, then a move to 90, all before the first update; the trace still reports both hit
// and click at 10. In "prPrm" both clicks arrive before one update and are reported one after
// another, the second hit at update 4 and its click at 40.
TEST_F(MouseManagerTest, AClickIsWhereItWasMadeHoweverSoonTheMouseMovesOn) {
    // One token of input an update: "m" moves to (90, 90), "p" presses at (10, 10), "P" at (40, 40),
    // "r" releases where the mouse is, "d" drags to (40, 40) and releases there, "-" nothing.
    const struct {
        const char* name;
        const char* script;
        const char* trace;  // the status, with where the hit ("h") and the click's release ("c") were
    } cases[] = {
        {"moving on before the press is seen", "prm - - -", "1h10 4 0c10 0"},
        {"moving on in the update of the release", "p rm - - -", "1h10 4 0c10 0 0"},
        {"moving on in the update of the click", "p r m - -", "1h10 4 0c10 0 0"},
        {"a drag within one update", "pdm - - - -", "1h10 2 4 0c40 0"},
        {"two clicks within one update", "prPrm - - - - -", "1h10 4 0c10 1h40 4 0c40"},
        {"two clicks with moves between them within one update", "prmPrm - - - - -", "1h10 4 0c10 1h40 4 0c40"},
    };
    for (const auto& c : cases) {
        mouse = new TMouseManager();
        InputFixture::MoveTo(10, 10);
        Tick();
        // Holds the coordinate of the last press or move, so "r" releases wherever the mouse
        // currently is.
        int32_t at = 10;
        std::string trace = RunScript(
            c.script,
            [&](const std::string& token) {
                for (char t : token) {
                    if (t == 'm') InputFixture::MoveTo(at = 90, 90);
                    if (t == 'p') InputFixture::PressButton(1, at = 10, 10);
                    if (t == 'P') InputFixture::PressButton(1, at = 40, 40);
                    if (t == 'r') InputFixture::ReleaseButton(1, at, at);
                    // Sent with the press before one update, the drag is still reported over later
                    // updates: held at update 2, released at update 3, clicked at 40 on update 4.
                    if (t == 'd') {
                        InputFixture::MoveTo(25, 25);
                        InputFixture::MoveTo(at = 40, 40);
                        InputFixture::ReleaseButton(1, 40, 40);
                    }
                }
            },
            [&] { Tick(); },
            [&] {
                std::string s = std::to_string(mouse->GetStatus(1));
                if (mouse->isHit(1)) s += "h" + std::to_string(int(mouse->GetHitPosition(1)->x));
                if (mouse->isClicked(1)) s += "c" + std::to_string(int(mouse->GetReleasePosition(1)->x));
                return s;
            });
        EXPECT_EQ(trace, c.trace) << c.name;
    }
}

TEST_F(MouseManagerTest, VirtualPositionHookConvertsWindowPixels) {
    // The hook converts window pixels in place: (640, 400) becomes (320, 400 / 2 - 10) = (320,
    // 190), and GetPosition reports the converted point too.
    TMouseManager::toVirtual = [](float& x, float& y) {
        x /= 2;
        y = y / 2 - 10;
    };
    InputFixture::MoveTo(640, 400);
    Tick();
    EXPECT_EQ(mouse->GetX(), 320.0f);
    EXPECT_EQ(mouse->GetY(), 190.0f);
    EXPECT_EQ(mouse->GetPosition()->y, 190.0f);
}

TEST_F(MouseManagerTest, DownTimeCountsFromTheFirstHeldUpdate) {
    // Down time is 0 before a press and on the first held update, then follows the clock without
    // any update: 120 ms more reads 120; after the release update it is 0 again.
    EXPECT_EQ(mouse->GetDownTime(1), 0);
    InputFixture::PressButton(1);
    Tick(50);
    EXPECT_EQ(mouse->GetDownTime(1), 0);
    input.clock.Advance(120);
    EXPECT_EQ(mouse->GetDownTime(1), 120);
    InputFixture::ReleaseButton(1);
    Tick();
    EXPECT_EQ(mouse->GetDownTime(1), 0);
}

TEST_F(MouseManagerTest, AllStatusArraysHaveOneCellPerButton) {
    // Four cells, indexed by button: button 2 shows hit in the press update, down in the next, and
    // clicked one update after the release update.
    InputFixture::PressButton(2);
    Tick();
    EXPECT_EQ(mouse->GetButtonCount(), 4);
    EXPECT_EQ(mouse->GetAllStatusHit()->Items(), (GcVector<int32_t>{0, 0, 1, 0}));
    Tick();
    EXPECT_EQ(mouse->GetAllStatusDown()->Items(), (GcVector<int32_t>{0, 0, 1, 0}));
    InputFixture::ReleaseButton(2);
    Tick();
    Tick();
    EXPECT_EQ(mouse->GetAllStatusClicked()->Items(), (GcVector<int32_t>{0, 0, 1, 0}));
}

TEST_F(MouseManagerTest, TouchModeSwallowsTheFirstClickAtAPlace) {
    // With this flag a tap at a new place only arms that place; a second tap there clicks, and a
    // move of 11 pixels makes the next tap a first one again.
    mouse->_ignoreFirstClick = 1;
    InputFixture::MoveTo(100, 100);
    EXPECT_EQ(Run("b - - - - - - -"), "1 4 0 0 0 0 0 0") << "the first tap only arms the place";
    EXPECT_EQ(Run("b - - - - - - -"), "1 4 0c 0 0 0 0#1 0") << "a second tap there clicks";
    InputFixture::MoveTo(100, 111);
    EXPECT_EQ(Run("- b - - - - - - - -"), "0 1 4 0 0 0 0 0 0 0") << "moving further than 10 pixels re-arms";
}

// The fixture keeps its manager through a collection also where the collector does not look.
struct MouseManagerTestProbe : MouseManagerTest {
    using MouseManagerTest::mouse;
    // An empty TestBody makes the fixture a concrete type that can be built outside a test run.
    void TestBody() override {}
};

// Only the fixture and the watch know the manager afterwards.
[[gnu::noinline]] void WatchManager(const MouseManagerTestProbe& fixture, Watches& watches) { watches.Watch(fixture.mouse); }

// The fixture lives where the collector does not look; one live watch after the collection shows
// the fixture itself keeps its manager.
TEST(MouseManagerFixture, HoldsItsManagerThroughACollectionOutsideCollectedMemory) {
    OutsideCollectedMemory<MouseManagerTestProbe> fixture;
    Watches watches;
    WatchManager(*fixture, watches);
    CollectWithoutStaleStack();
    EXPECT_EQ(watches.Alive(), 1);
}

}  // namespace
