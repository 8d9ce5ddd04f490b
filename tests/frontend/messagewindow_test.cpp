// The window stack: pushing, taking out and bringing windows to the top, which windows a pass
// updates and in which order, windows that close, open others or empty the whole stack during the
// pass, Escape on a window, and the factories' places, screens and reuse of open windows.
#include "source/frontend/messagewindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/media/keymanager.h"
#include "source/frontend/gamestatswindow.h"
#include "source/frontend/ingamemenu.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/matchwindows.h"
#include "source/frontend/settingswindow.h"
#include "source/frontend/upgradewindow.h"
#include "source/sim/space.h"
#include "tests/frontend/hud_support.h"
#include "tests/frontend/window_support.h"

namespace {

// A window that writes "<name>.<what>" into a trace and, in its update, does one thing to the stack.
class TTraceWindow : public TMessageWindow {
public:
    // Each action picks what Update does to the stack: close and destroy itself, reset the whole
    // collection, push one new window, or hand the update to the base class so its Escape handling
    // runs.
    enum Action { NOTHING, CLOSE_SELF, RESET_STACK, OPEN_ANOTHER, ESCAPE_AS_BASE };

    // The trace is not owned and must outlive the window. An empty limit makes the window take
    // part in the pass of every screen, as the "any" and "bottom" windows show below.
    TTraceWindow(const char* name, std::vector<std::string>* trace, Action action = NOTHING,
                 const char* limit = "")
        : _name(name), _trace(trace), _action(action) {
        screenLimit = limit;
    }
    // Returns 1 in every case but ESCAPE_AS_BASE, which passes on the base class's result.
    int32_t Update() override {
        Note("Update");
        switch (_action) {
            case CLOSE_SELF:
                // Close and then Destroy, the same order the base class's Escape path gives
                // ("top.Close top.Destroy"), so both tests can expect one trace shape.
                Close();
                Destroy();
                break;
            case RESET_STACK:
                // This also destroys this window while its own Update is running. Nothing after
                // the call uses the stack or notes, so the trace ends with the Destroy entries the
                // reset wrote.
                MessageWindowCollection->Reset();
                break;
            case OPEN_ANOTHER:
                // The new window goes on top, above this one.
                MessageWindowCollection->AddMessageWindow(new TTraceWindow("opened", _trace));
                // The pass repeats this window once after the push, so without the switch to
                // NOTHING that second update would open another window and break the expected
                // "top.Update top.Update" and "bottom top opened".
                _action = NOTHING;
                break;
            case ESCAPE_AS_BASE:
                // The base update closes and destroys this window on Escape and uses up the key,
                // which the Escape test checks through the trace.
                return TMessageWindow::Update();
            case NOTHING:
                break;
        }
        return 1;
    }
    // Only records the call, so a trace shows whether a path closes a window before destroying it
    // or, like Reset, destroys it without Close.
    void Close() override { Note("Close"); }
    // Notes first and then lets the base class do its work, which sets _destroyed and drops the
    // window's event listeners, as the tests check.
    void Destroy() override {
        Note("Destroy");
        TMessageWindow::Destroy();
    }
    // Draws nothing, so the render test compares only the order of the calls.
    void Render(float, float) override { Note("Render"); }
    // Entries read like "top.Update".
    void Note(const char* what) { _trace->push_back(_name + "." + what); }

private:
    std::string _name;
    std::vector<std::string>* _trace;
    Action _action;
};

// Joins with single spaces and no leading one; an empty trace gives "", which the tests use for a
// pass that touched no window.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

// Windows are pushed straight onto the collection; trace, Count, Stack, Top and Step come from the
// WindowStackTest fixture.
class MessageWindowStack : public WindowStackTest {
protected:
    TTraceWindow* Push(const char* name, TTraceWindow::Action action = TTraceWindow::NOTHING, const char* limit = "") {
        auto* w = new TTraceWindow(name, &trace, action, limit);
        MessageWindowCollection->AddMessageWindow(w);
        return w;
    }
    // The pass's trace only.
    std::string Pass(const char* screen) {
        // Cleared first so entries from earlier pushes, resets or destroys are not counted in this
        // pass.
        trace.clear();
        MessageWindowCollection->Update(screen);
        return Join(trace);
    }
};

TEST_F(MessageWindowStack, PushTakeOutAndBringToTheTopKeepTheOthersInOrder) {
    TTraceWindow* a = Push("a");
    TTraceWindow* b = Push("b");
    TTraceWindow* c = Push("c");
    EXPECT_TRUE(MessageWindowCollection->IsActiveWindow(c));
    EXPECT_FALSE(MessageWindowCollection->IsActiveWindow(a));

    // a goes from the bottom to the top; the ones above it move down one place, in their order.
    MessageWindowCollection->MoveMessageWindowInStack(a);
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ((*Stack())[0], b);
    EXPECT_EQ((*Stack())[1], c);
    EXPECT_EQ(Top(), a);
    EXPECT_EQ(a->_destroyed, 0) << "brought to the top, still open";

    // Taking a window out destroys it.
    MessageWindowCollection->RemoveMessageWindow(c);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ((*Stack())[0], b);
    EXPECT_EQ((*Stack())[1], a);
    EXPECT_EQ(c->_destroyed, 1);

    // Never pushed; it is used later to show what moving a window that is not on the stack does.
    auto* stranger = new TTraceWindow("stranger", &trace);
    MessageWindowCollection->RemoveMessageWindow(new TTraceWindow("gone", &trace));
    EXPECT_EQ(Count(), 2) << "taking out a window that is not on the stack changes nothing";
    MessageWindowCollection->MoveMessageWindowInStack(nullptr);
    EXPECT_EQ(Count(), 2) << "no window is no entry";
    EXPECT_EQ(MessageWindowCollection->AddMessageWindow(nullptr), 1);
    EXPECT_EQ(Count(), 2) << "no window is no entry";
    // The stack is now [b, a]; the pass goes from the top down, so a is updated first.
    EXPECT_EQ(Pass(""), "a.Update b.Update") << "the pass after it updates the windows alone";
    MessageWindowCollection->MoveMessageWindowInStack(stranger);
    ASSERT_EQ(Count(), 3) << "a window that is not on the stack is pushed on top";
    EXPECT_EQ((*Stack())[0], b);
    EXPECT_EQ((*Stack())[1], a);
    EXPECT_EQ(Top(), stranger);
    EXPECT_EQ(stranger->_destroyed, 0);
}

// HasOpenModalWindow counts a window whatever its screen limit is.
TEST_F(MessageWindowStack, AnyWindowOfAnyScreenIsModalUntilResetDestroysThemAllWithoutClose) {
    EXPECT_FALSE(MessageWindowCollection->HasOpenModalWindow());
    TTraceWindow* menu = Push("menu", TTraceWindow::NOTHING, "mainmenu");
    TTraceWindow* any = Push("any");
    EXPECT_TRUE(MessageWindowCollection->HasOpenModalWindow()) << "a window of another screen counts too";

    trace.clear();
    MessageWindowCollection->Reset();
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(MessageWindowCollection->HasOpenModalWindow());
    EXPECT_EQ(menu->_destroyed, 1);
    EXPECT_EQ(any->_destroyed, 1);
    // Reset destroys from the bottom up and never calls Close.
    EXPECT_EQ(Join(trace), "menu.Destroy any.Destroy");
}

// The match is exact and case-sensitive: "INGAME" stays, and so does the unlimited window. The
// survivors keep their order.
TEST_F(MessageWindowStack, RemoveByScreenLimitTakesOnlyThatScreensWindowsByExactName) {
    TTraceWindow* game1 = Push("game1", TTraceWindow::NOTHING, "ingame");
    TTraceWindow* upper = Push("upper", TTraceWindow::NOTHING, "INGAME");
    TTraceWindow* any = Push("any");
    TTraceWindow* game2 = Push("game2", TTraceWindow::NOTHING, "ingame");
    trace.clear();
    MessageWindowCollection->RemoveByScreenLimit("ingame");
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ((*Stack())[0], upper);
    EXPECT_EQ((*Stack())[1], any);
    EXPECT_EQ(game1->_destroyed + game2->_destroyed, 2);
    EXPECT_EQ(Join(trace), "game1.Destroy game2.Destroy") << "destroyed without Close";
}

// A window with a limit is updated only when the pass's screen matches it exactly ("Ingame" skips
// gameOnly). An empty screen name updates every window, and an unlimited one is updated on every
// screen.
TEST_F(MessageWindowStack, PassUpdatesTheScreensWindowsFromTheTopDown) {
    Push("bottom");
    Push("menuOnly", TTraceWindow::NOTHING, "mainmenu");
    Push("gameOnly", TTraceWindow::NOTHING, "ingame");
    Push("top");
    struct Case {
        const char* screen;
        const char* updated;
    } cases[] = {
        {"ingame", "top.Update gameOnly.Update bottom.Update"},
        {"mainmenu", "top.Update menuOnly.Update bottom.Update"},
        {"Ingame", "top.Update bottom.Update"},
        {"", "top.Update gameOnly.Update menuOnly.Update bottom.Update"},
    };
    for (const Case& c : cases) EXPECT_EQ(Pass(c.screen), c.updated) << "screen \"" << c.screen << "\"";
    // A pass leaves all four windows on the stack.
    EXPECT_EQ(Count(), 4);
}

// Drawing runs the other way from the update, so the top window is drawn last, over the ones under
// it.
TEST_F(MessageWindowStack, RenderDrawsTheScreensWindowsFromTheBottomUp) {
    Push("bottom");
    Push("menuOnly", TTraceWindow::NOTHING, "mainmenu");
    Push("top", TTraceWindow::NOTHING, "ingame");
    trace.clear();
    MessageWindowCollection->Render("ingame");
    EXPECT_EQ(Join(trace), "bottom.Render top.Render");
    trace.clear();
    MessageWindowCollection->Render("");
    EXPECT_EQ(Join(trace), "bottom.Render menuOnly.Render top.Render");
}

TEST_F(MessageWindowStack, WindowsThatChangeTheStackDuringThePass) {
    struct Case {
        const char* what;
        TTraceWindow::Action topAction;
        const char* updated;
        const char* left;  // the windows left, bottom first
    } cases[] = {
        {"the top closes itself", TTraceWindow::CLOSE_SELF, "top.Update top.Close top.Destroy bottom.Update",
         "bottom"},
        // The new window shifts the rest of the pass by one: the opener is updated again, the new
        // window and the one at the bottom wait for the next pass.
        {"the top opens a window", TTraceWindow::OPEN_ANOTHER, "top.Update top.Update", "bottom top opened"},
        // The stack is empty under the pass: the window below is gone and is not updated.
        {"the top resets the stack", TTraceWindow::RESET_STACK,
         "top.Update bottom.Destroy top.Destroy", ""},
    };
    // A reset at the start of each case empties what the case before left.
    for (const Case& c : cases) {
        MessageWindowCollection->Reset();
        TTraceWindow* bottom = Push("bottom");
        TTraceWindow* top = Push("top", c.topAction);
        EXPECT_EQ(Pass("ingame"), c.updated) << c.what;
        std::string left;
        for (TMessageWindow* w : *Stack()) {
            // Windows are named by pointer; anything that is neither bottom nor top is the one
            // opened during the pass.
            std::string name = w == bottom ? "bottom" : w == top ? "top" : "opened";
            left += (left.empty() ? "" : " ") + name;
        }
        EXPECT_EQ(left, c.left) << c.what;
    }
}

TEST_F(MessageWindowStack, WindowResettingTheStackUnderAnotherLeavesItEmpty) {
    // Loading a game from a window that is not the top one ("Try again", the load window over
    // another): the windows above have been updated already, the reset empties the whole stack.
    Push("resetter", TTraceWindow::RESET_STACK);
    Push("above");
    // "above" is updated before the resetter, whose reset then destroys both windows, bottom
    // first.
    EXPECT_EQ(Pass("ingame"), "above.Update resetter.Update resetter.Destroy above.Destroy");
    EXPECT_EQ(Count(), 0);
    // A second pass finds nothing left to update.
    EXPECT_EQ(Pass("ingame"), "");

    // A window opened after the reset, in the same pass, stays.
    class TResetAndOpen : public TTraceWindow {
    public:
        using TTraceWindow::TTraceWindow;
        // The reset and the opening happen in one update, so the new menu lands on a stack already
        // emptied.
        int32_t Update() override {
            MessageWindowCollection->Reset();
            MessageWindowCollection->OpenIngameMenu();
            return 1;
        }
    };
    MessageWindowCollection->AddMessageWindow(new TResetAndOpen("loader", &trace));
    Push("top");
    // "top" is updated first, then the loader resets and opens the menu.
    Pass("ingame");
    // Only the menu opened after the reset is left; the windows from before it are gone.
    ASSERT_EQ(Count(), 1);
    EXPECT_NE(dynamic_cast<TMessageWindow_InGameMenu*>(Top()), nullptr);
}

TEST_F(MessageWindowStack, EscapeClosesTheTopWindowOnlyAndIsBlockedFor200Ms) {
    TTraceWindow* bottom = Push("bottom", TTraceWindow::ESCAPE_AS_BASE);
    TTraceWindow* top = Push("top", TTraceWindow::ESCAPE_AS_BASE);
    // The key is pressed before the step, so the step's input read sees it during the pass.
    InputFixture::Press(27);
    trace.clear();
    Step();
    // Only the top window reacts; the bottom one is updated with the key already used up.
    EXPECT_EQ(Join(trace), "top.Update top.Close top.Destroy bottom.Update");
    EXPECT_EQ(top->_destroyed, 1);
    EXPECT_EQ(bottom->_destroyed, 0);
    EXPECT_FALSE(KEYMANAGER->isHit(27)) << "the press is used up for the rest of the step";
    ASSERT_EQ(Count(), 1);

    // Pressed again within 200 ms: blocked. After the block the next press closes the next window.
    InputFixture::Release(27);
    // A step with the key up, so the next press is a new one.
    Step();
    InputFixture::Press(27);
    Step();
    EXPECT_EQ(bottom->_destroyed, 0) << "a second press within 200 ms";
    InputFixture::Release(27);
    // Six more steps carry the time past the Escape block.
    for (int32_t i = 0; i < 6; ++i) Step();
    InputFixture::Press(27);
    Step();
    EXPECT_EQ(bottom->_destroyed, 1) << "a press after the block";
    EXPECT_EQ(Count(), 0);
}

TEST_F(MessageWindowStack, DestroyUnregistersTheWindowsListeners) {
    auto* window = new TTraceWindow("w", &trace);
    // Static so the capture-less lambda can reach it. It is set back to 0 because a static keeps
    // its value when the test runs again.
    static int32_t heard = 0;
    heard = 0;
    window->_eventListeners->Add(EventManager->registerListenerFunction("test.ping", [](TEventBase*) -> int32_t {
        ++heard;
        return 0;
    }));
    // Heard once while the window is alive.
    TEventSimple::Create("test.ping", nullptr, nullptr, nullptr)->Trigger();
    window->Destroy();
    // After Destroy the listener is gone, so this ping is not counted and the window's list is
    // empty.
    TEventSimple::Create("test.ping", nullptr, nullptr, nullptr)->Trigger();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(Len(window->_eventListeners), 0);
}

// --- factories ---

class MessageWindowFactories : public WindowStackTest {};

// The main menu is the current screen. The table shows which factories take the current screen as
// their limit and which are tied to "ingame". Centred on 160 with width 171 gives 160 − 85.5 =
// 74.5, placed at 75; centred on 100 gives 14.5, placed at 15.
TEST_F(MessageWindowFactories, PlaceEachKindOnItsScreen) {
    GetScreenManager()->SetCurrent(mainmenu);
    struct Case {
        const char* what;
        std::function<void()> open;
        float x, y, w, h;
        const char* screen;
    } cases[] = {
        {"in-game menu", [] { MessageWindowCollection->OpenIngameMenu(); }, 77, 10, 104, 174, "mainmenu"},
        {"statistics", [] { MessageWindowCollection->OpenGameStatsWindow(1); }, 21, 20, 217, 156, "ingame"},
        {"upgrades", [] { MessageWindowCollection->OpenUpgradeWindow(); }, 18, 20, 217, 156, "ingame"},
        {"level start", [] { MessageWindowCollection->OpenLevelStartWindow(); }, 18, 16, 217, 168, "ingame"},
        {"won over the view", [] { MessageWindowCollection->OpenGameWonWindow(-1); }, 44, 20, 171, 150, "mainmenu"},
        {"won centred on 160", [] { MessageWindowCollection->OpenGameWonWindow(160); }, 75, 20, 171, 150,
         "mainmenu"},
        {"lost over the view", [] { MessageWindowCollection->OpenGameLostWindow(-1); }, 44, 20, 171, 150,
         "mainmenu"},
        {"settings centred on 100", [] { MessageWindowCollection->OpenSettings(100); }, 15, 20, 171, 150,
         "mainmenu"},
        {"load", [] { MessageWindowCollection->OpenLoadMenu(-1); }, 44, 20, 171, 144, "mainmenu"},
        {"save", [] { MessageWindowCollection->OpenSaveMenu(160); }, 75, 20, 171, 156, "mainmenu"},
    };
    for (const Case& c : cases) {
        // A reset each time, so every factory builds a new window rather than reusing the one
        // before.
        MessageWindowCollection->Reset();
        c.open();
        ASSERT_EQ(Count(), 1) << c.what;
        TRectangle* a = Top()->area;
        EXPECT_EQ(a->GetX(), c.x) << c.what;
        EXPECT_EQ(a->GetY(), c.y) << c.what;
        EXPECT_EQ(a->GetW(), c.w) << c.what;
        EXPECT_EQ(a->GetH(), c.h) << c.what;
        EXPECT_EQ(Top()->screenLimit, String(c.screen)) << c.what;
    }
    MessageWindowCollection->Reset();
    MessageWindowCollection->OpenGameStatsWindow(1);
    auto* stats = dynamic_cast<TMessageWindow_GameStats*>(Top());
    ASSERT_NE(stats, nullptr);
    // The statistics window opened by the factory has exitOnclose set.
    EXPECT_EQ(stats->exitOnclose, 1);
}

// Opening a kind that is already open keeps the count at two and never destroys the first. Some
// kinds are raised above the other window, while the others stay where they are.
TEST_F(MessageWindowFactories, AnOpenWindowOfTheKindIsReusedNeverDoubled) {
    struct Case {
        const char* what;
        std::function<void()> open;
        bool movedToTop;
    } cases[] = {
        {"in-game menu", [] { MessageWindowCollection->OpenIngameMenu(); }, true},
        {"won", [] { MessageWindowCollection->OpenGameWonWindow(-1); }, true},
        {"lost", [] { MessageWindowCollection->OpenGameLostWindow(-1); }, true},
        {"settings", [] { MessageWindowCollection->OpenSettings(-1); }, true},
        {"load", [] { MessageWindowCollection->OpenLoadMenu(-1); }, true},
        {"statistics", [] { MessageWindowCollection->OpenGameStatsWindow(0); }, false},
        {"upgrades", [] { MessageWindowCollection->OpenUpgradeWindow(); }, false},
        {"level start", [] { MessageWindowCollection->OpenLevelStartWindow(); }, false},
    };
    for (const Case& c : cases) {
        MessageWindowCollection->Reset();
        c.open();
        TMessageWindow* first = Top();
        // A plain window above the first one, so that a move of the first to the top shows.
        auto* other = new TMessageWindow();
        MessageWindowCollection->AddMessageWindow(other);
        c.open();
        ASSERT_EQ(Count(), 2) << c.what;
        EXPECT_EQ(first->_destroyed, 0) << c.what;
        EXPECT_EQ(Top(), c.movedToTop ? first : other) << c.what;
    }
}

// Opening save while load is open reuses the same window, raises it and sets loadMode to 0. After
// a reset, save builds a new window in save mode.
TEST_F(MessageWindowFactories, LoadAndSaveShareOneWindowThatSwitchesItsMode) {
    MessageWindowCollection->OpenLoadMenu(-1);
    auto* window = dynamic_cast<TMessageWindow_LoadOrSaveGameMenu*>(Top());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->loadMode, 1);
    MessageWindowCollection->AddMessageWindow(new TMessageWindow());
    MessageWindowCollection->OpenSaveMenu(-1);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Top(), window);
    EXPECT_EQ(window->loadMode, 0);
    MessageWindowCollection->Reset();
    MessageWindowCollection->OpenSaveMenu(-1);
    window = dynamic_cast<TMessageWindow_LoadOrSaveGameMenu*>(Top());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->loadMode, 0);
}

TEST_F(MessageWindowFactories, UpgradeWindowTakesTheOnePlanetSelected) {
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                  {TestGame::Planet(60, 60, 1), TestGame::Planet(120, 60, 1),
                                   TestGame::Planet(180, 120, 2)});
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    struct Case {
        std::vector<int32_t> selected;
        int32_t planetID;
    } cases[] = {{{2}, 2}, {{3}, 3}, {{}, 0}, {{1, 2}, 0}};
    for (const Case& c : cases) {
        MessageWindowCollection->Reset();
        // Cleared so that a selection from the case before does not carry over.
        space->DeselectPlanets();
        for (int32_t id : c.selected) space->AddSelectedPlanetByID(id);
        MessageWindowCollection->OpenUpgradeWindow();
        auto* window = dynamic_cast<TMessageWindow_Upgrade*>(Top());
        ASSERT_NE(window, nullptr);
        // Only a single selected planet reaches the window; none or two give planetID 0.
        EXPECT_EQ(window->planetID, c.planetID) << c.selected.size() << " selected";
    }
}

// --- the frame ---

class MessageWindowFrame : public GameWindowTest {
protected:
    // Pixels of the rectangle that are not black.
    static int32_t Drawn(int32_t x, int32_t y, int32_t w, int32_t h) {
        // Counts against black, so it relies on Clear leaving the frame black.
        return w * h - CountColour(x, y, w, h, 0, 0, 0);
    }
};

TEST_F(MessageWindowFrame, BackgroundCoversTheAreaAndMovesWithBothOffsets) {
    struct Case {
        const char* what;
        const char* caption;
    } cases[] = {{"small background", ""}, {"big background", "X"}};
    for (const Case& c : cases) {
        auto* window = new TMessageWindow();
        window->area->Init(40, 30, 100, 60);
        // The cases differ by caption, which selects the small or the big background.
        window->caption = c.caption;
        Clear();
        window->Render(0, 0);
        std::vector<uint8_t> still;
        ASSERT_TRUE(ReadFramePixels(0, 0, 320, 200, still));
        // The four strips around the area (40, 30, 100, 60) must stay black: left of x 40, from x
        // 140, above y 30 and from y 90.
        EXPECT_EQ(Drawn(0, 0, 40, 200) + Drawn(140, 0, 180, 200) + Drawn(0, 0, 320, 30) + Drawn(0, 90, 320, 110), 0)
            << c.what << ": nothing outside the area";
        // More than half of the 6000 pixels of the area are drawn.
        EXPECT_GT(Drawn(40, 30, 100, 60), 100 * 60 / 2) << c.what;

        // Moved by (6, 4) through the animation offset or the drawing offset: the same picture
        // further right and down (the caption, when there is one, stays: only the plain one is compared).
        if (*c.caption) continue;
        // Way 0 moves by the animation offset, way 1 by the offset passed to Render; both must
        // give the same shifted picture.
        for (int32_t way = 0; way < 2; ++way) {
            window->animOffset->SetXY(way == 0 ? 6 : 0, way == 0 ? 4 : 0);
            Clear();
            window->Render(way == 1 ? 6 : 0, way == 1 ? 4 : 0);
            std::vector<uint8_t> moved;
            ASSERT_TRUE(ReadFramePixels(0, 0, 320, 200, moved));
            int32_t differing = 0;
            for (int32_t y = 30; y < 90; ++y)
                for (int32_t x = 40; x < 140; ++x)
                    for (int32_t k = 0; k < 3; ++k)
                        if (still[(size_t(y) * 320 + x) * 4 + k] != moved[(size_t(y + 4) * 320 + x + 6) * 4 + k])
                            ++differing;
            EXPECT_EQ(differing, 0) << (way == 0 ? "animation offset" : "drawing offset");
            // Put back so the next way starts from the unmoved window.
            window->animOffset->SetXY(0, 0);
        }
    }
}

TEST_F(MessageWindowFrame, CaptionIsWhiteOverABlackShadowCentredAtTheTop) {
    auto* window = new TMessageWindow();
    window->area->Init(40, 30, 100, 60);
    Clear();
    window->Render(0, 0);
    // White that the background itself draws in the top band, taken away below so only the
    // caption's pixels are counted.
    const int32_t whiteWithout = CountColour(40, 30, 100, 20, 255, 255, 255);
    window->caption = "MMMM";
    // Moving the background 20 pixels right shows whether the caption follows it; the test expects
    // it not to.
    window->animOffset->SetXY(20, 0);  // moves the background, not the caption
    Clear();
    window->Render(0, 0);
    const int32_t white = CountColour(40, 30, 100, 20, 255, 255, 255) - whiteWithout;
    EXPECT_GT(white, 10) << "caption pixels";
    // Centred over the area (not over the moved background): as much white left as right of x 89.
    const int32_t leftHalf = CountColour(40, 30, 49, 20, 255, 255, 255);
    const int32_t rightHalf = CountColour(89, 30, 51, 20, 255, 255, 255);
    // A tolerance of 6 pixels allows for the glyphs not being symmetric.
    EXPECT_NEAR(leftHalf, rightHalf, 6);
    // The shadow: a white pixel with a black (palette 0) one below it at the caption's bottom row.
    int32_t shadowed = 0;
    // Rows 34 to 49 cover the caption line; any white pixel with a black one directly below counts
    // as shadowed.
    for (int32_t y = 34; y < 50; ++y)
        for (int32_t x = 60; x < 120; ++x)
            if (Pixel(x, y) == 0xFFFFFF && Pixel(x, y + 1) == 0x000000) ++shadowed;
    EXPECT_GT(shadowed, 0);
}

}  // namespace
