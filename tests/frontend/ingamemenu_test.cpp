// The in-game menu: what each button does, the pause it takes and gives back, that its buttons
// react only while it is the top window, and that opening it again and again leaves the GUI
// manager as it was.
#include "source/frontend/ingamemenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "source/frontend/gamestatswindow.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/settingswindow.h"
#include "tests/frontend/hud_support.h"
#include "tests/frontend/window_support.h"

namespace {

// Fixture for the menu's behaviour. Open() gives null when the top window after opening is not an
// in-game menu, so every test asserts on its result before using it.
class InGameMenu : public WindowStackTest {
protected:
    // The centre of the menu button whose top is at y.
    static constexpr int32_t BUTTON_X = 129;
    // BUTTON_X is 89 + 40, the middle of the 80-wide buttons at x 89. The 17-pixel height is
    // checked below, so top 19 gives y 27, the middle row of rows 19 to 35.
    static int32_t ButtonY(int32_t top) { return top + 8; }

    TMessageWindow_InGameMenu* Open() {
        MessageWindowCollection->OpenIngameMenu();
        return dynamic_cast<TMessageWindow_InGameMenu*>(Top());
    }
    // Counts the GUI manager's widgets. The last behaviour test compares this before and after
    // each open and close.
    int32_t Widgets() { return GUIManager->List->Count(); }
    // Steps until the 200 ms Escape block is over.
    void WaitOutEscapeBlock() {
        for (int32_t i = 0; i < 8; ++i) Step();
    }
};

TEST_F(InGameMenu, ButtonsSitInAColumnInTheirOwnState) {
    TMessageWindow_InGameMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    // Tops step by 20 inside a group and by 30 between groups (39 to 69, 109 to 139). So 17-pixel
    // buttons leave gaps of 3 rows or of 13 rows, e.g. rows 56 to 68 between statistics and load.
    struct Case {
        TGameGUIButton* button;
        int32_t y;
        const char* caption;
    } cases[] = {
        {menu->buttonContinue, 19, "Continue"},    {menu->buttonStatistics, 39, "Game Statistics"},
        {menu->buttonLoad, 69, "Load Game"},       {menu->buttonSave, 89, "Save Game"},
        {menu->buttonSettings, 109, "Settings"},   {menu->buttonBackToMainMenu, 139, "Back to Main Menu"},
        {menu->buttonQuit, 159, "Quit"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.caption;
        EXPECT_EQ(c.button->GetValue(), String(c.caption));
        EXPECT_EQ(c.button->rect->GetX(), 89) << c.caption;
        EXPECT_EQ(c.button->rect->GetY(), c.y) << c.caption;
        EXPECT_EQ(c.button->rect->GetW(), 80) << c.caption;
        EXPECT_EQ(c.button->rect->GetH(), 17) << c.caption;
        // Every button carries the same state limit. The top-window test below checks that none of
        // them answers while another window covers the menu.
        EXPECT_EQ(c.button->GetLimitToState(), String("MessageWindowInGameMenu")) << c.caption;
    }
}

TEST_F(InGameMenu, EachButtonDoesItsOwnThing) {
    struct Case {
        const char* what;
        int32_t top;
        std::function<void(TMessageWindow_InGameMenu*)> check;
    } cases[] = {
        {"Continue", 19,
         [&](TMessageWindow_InGameMenu* menu) {
             EXPECT_EQ(menu->_destroyed, 1);
             EXPECT_EQ(Count(), 0);
             // The case loop sets the game running before opening, so Continue must lift the pause
             // the menu took.
             EXPECT_FALSE(game->IsPaused()) << "the game ran before";
         }},
        {"Game Statistics", 39,
         [&](TMessageWindow_InGameMenu*) {
             auto* stats = dynamic_cast<TMessageWindow_GameStats*>(Top());
             ASSERT_NE(stats, nullptr);
             EXPECT_EQ(stats->exitOnclose, 0);
         }},
        {"Load Game", 69,
         [&](TMessageWindow_InGameMenu*) {
             auto* window = dynamic_cast<TMessageWindow_LoadOrSaveGameMenu*>(Top());
             ASSERT_NE(window, nullptr);
             EXPECT_EQ(window->loadMode, 1);
             // Load and save share one window type; loadMode tells them apart, 1 for load and 0
             // for save.
             EXPECT_EQ(window->area->GetX(), 44);
         }},
        {"Save Game", 89,
         [&](TMessageWindow_InGameMenu*) {
             auto* window = dynamic_cast<TMessageWindow_LoadOrSaveGameMenu*>(Top());
             ASSERT_NE(window, nullptr);
             EXPECT_EQ(window->loadMode, 0);
         }},
        {"Settings", 109,
         [&](TMessageWindow_InGameMenu*) {
             ASSERT_NE(dynamic_cast<TMessageWindow_Settings*>(Top()), nullptr);
             EXPECT_EQ(Top()->area->GetX(), 44);
         }},
        {"Back to Main Menu", 139,
         [&](TMessageWindow_InGameMenu* menu) {
             EXPECT_EQ(GetScreenManager()->GetNext(), mainmenu) << "fading to the main menu";
             EXPECT_TRUE(ingame->IsFading());
             // The fade has only begun, so the menu and its pause outlast the click until the
             // screen change.
             EXPECT_EQ(Top(), menu) << "the menu stays until the in-game screen goes";
             EXPECT_TRUE(game->IsPaused()) << "the pause is not lifted";
         }},
        {"Quit", 159,
         [&](TMessageWindow_InGameMenu* menu) {
             // Quitting only raises exitApp; the menu is still the top window afterwards.
             EXPECT_EQ(app->exitApp, 1);
             EXPECT_EQ(Top(), menu);
         }},
    };
    // Each case starts from no windows, a running game and no exit request. Without this, a
    // window, pause or exitApp left by one button would show up in the next case's checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageWindowCollection->Reset();
        game->SetPaused(0);
        app->exitApp = 0;
        TMessageWindow_InGameMenu* menu = Open();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(game->IsPaused()) << "an open menu pauses the game";
        Click(BUTTON_X, ButtonY(c.top));
        // A click the menu used must not stay visible to later readers of the mouse manager in the
        // same step.
        EXPECT_FALSE(MOUSEMANAGER->isClicked(1)) << "the click is used up";
        c.check(menu);
        Step();
    }
}

TEST_F(InGameMenu, ClosingGivesThePauseBackOnlyWhenTheGameRanBefore) {
    enum How { CONTINUE, RIGHT_CLICK, ESCAPE };
    struct Case {
        const char* what;
        int32_t pausedBefore;
        How how;
    } cases[] = {
        {"running, Continue", 0, CONTINUE}, {"running, right click", 0, RIGHT_CLICK},
        {"running, Escape", 0, ESCAPE},     {"paused, Continue", 1, CONTINUE},
        {"paused, right click", 1, RIGHT_CLICK}, {"paused, Escape", 1, ESCAPE},
    };
    // Each way of closing runs from a running game and from a paused one. Only the running case
    // may come back unpaused.
    for (const Case& c : cases) {
        MessageWindowCollection->Reset();
        // The previous case may have closed the menu with Escape. Without this wait, that case's
        // Escape block would swallow this case's press.
        WaitOutEscapeBlock();
        game->SetPaused(c.pausedBefore);
        Open();
        switch (c.how) {
            case CONTINUE: Click(BUTTON_X, ButtonY(19)); break;
            // A right click at (20, 20), left of the menu's x range starting at 77, hits no
            // button.
            case RIGHT_CLICK: Click(20, 20, 2); break;
            case ESCAPE: Escape(); break;
        }
        EXPECT_EQ(Count(), 0) << c.what;
        EXPECT_EQ(game->IsPaused(), c.pausedBefore) << c.what;
        // After an Escape closed the menu, a new press in the very next step must not reach the
        // key manager as a hit.
        if (c.how == ESCAPE) {
            InputFixture::Press(27);
            Step();
            EXPECT_FALSE(KEYMANAGER->isHit(27)) << c.what << ": Escape is blocked for 200 ms";
            InputFixture::Release(27);
        }
    }
}

TEST_F(InGameMenu, OnlyTheTopWindowReactsToTheMouse) {
    TMessageWindow_InGameMenu* menu = Open();
    Click(BUTTON_X, ButtonY(109));  // Settings
    ASSERT_EQ(Count(), 2);
    TMessageWindow* settings = Top();
    ASSERT_NE(dynamic_cast<TMessageWindow_Settings*>(settings), nullptr);

    struct Case {
        const char* what;
        int32_t top;
    } cases[] = {{"Continue", 19}, {"Quit", 159}, {"Back to Main Menu", 139}, {"Load Game", 69}};
    for (const Case& c : cases) {
        // On the menu's button where the settings window shows only its background, left of its
        // widgets and above its DONE button.
        Click(100, c.top + 1);
        // The click falls through to nothing: no window closes, no quit is asked for and no fade
        // to another screen starts.
        EXPECT_EQ(Count(), 2) << c.what << " under the settings window";
        EXPECT_EQ(Top(), settings) << c.what;
        EXPECT_EQ(app->exitApp, 0) << c.what;
        EXPECT_EQ(GetScreenManager()->GetNext(), nullptr) << c.what;
    }

    // The settings window closes on Escape; the menu is the top again and its buttons work.
    WaitOutEscapeBlock();
    Escape();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Top(), menu);
    // The Escape that closed the settings window must be used up there; otherwise the menu would
    // close in the same step.
    EXPECT_EQ(menu->_destroyed, 0) << "the same press does not reach the menu";
    Click(BUTTON_X, ButtonY(19));
    EXPECT_EQ(Count(), 0);
}

TEST_F(InGameMenu, OpeningAndClosingLeavesTheGuiManagerAsItWas) {
    const int32_t before = Widgets();
    for (int32_t round = 0; round < 5; ++round) {
        Open();
        // The seven buttons are added to the GUI manager while the menu is open. They must all be
        // gone after any kind of closing.
        EXPECT_EQ(Widgets(), before + 7) << "round " << round << ": the menu's buttons while it is open";
        // Four ways of closing. Round 4 wraps back to Continue, so the menu opens again after a
        // screen-limit removal too.
        switch (round % 4) {
            case 0: Click(BUTTON_X, ButtonY(19)); break;              // Continue
            case 1: Click(20, 20, 2); break;                          // right click
            case 2: MessageWindowCollection->Reset(); break;          // a loaded game
            case 3: MessageWindowCollection->RemoveByScreenLimit("ingame"); break;  // leaving the screen
        }
        EXPECT_EQ(Count(), 0) << "round " << round;
        EXPECT_EQ(Widgets(), before) << "round " << round;
    }
}

}  // namespace

// --- drawn ---

namespace {

// Drawn counts pixels that are not black. For a 77 by 200 strip that is 15400 minus the black
// ones.
class InGameMenuFrame : public GameWindowTest {
protected:
    // Pixels of the rectangle that are not black.
    static int32_t Drawn(int32_t x, int32_t y, int32_t w, int32_t h) { return w * h - CountColour(x, y, w, h, 0, 0, 0); }
};

TEST_F(InGameMenuFrame, DrawsItsSevenButtonsOverTheSmallBackground) {
    // The bare window first: its background alone.
    auto* bare = new TMessageWindow();
    // A plain window with the menu's own area gives the background the menu draws over. Every
    // later pixel comparison is against this capture.
    bare->area->Init(77, 10, 104, 174);
    Clear();
    bare->Render(0, 0);
    std::vector<uint8_t> background;
    ASSERT_TRUE(ReadFramePixels(0, 0, 320, 200, background));

    MessageWindowCollection->OpenIngameMenu();
    Clear();
    MessageWindowCollection->Render("");
    std::vector<uint8_t> menu;
    ASSERT_TRUE(ReadFramePixels(0, 0, 320, 200, menu));
    // Left of x 77 and from x 181 on (181 + 139 = 320) the frame must stay black.
    EXPECT_EQ(Drawn(0, 0, 77, 200) + Drawn(181, 0, 139, 200), 0) << "nothing beside the window";

    auto changed = [&](int32_t x0, int32_t y0, int32_t w, int32_t h) {
        int32_t n = 0;
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x) {
                // The frame is RGBA, 320 pixels a row, 4 bytes each. So pixel (89, 19) starts at
                // byte (19 × 320 + 89) × 4 = 24676. Only the three colour bytes are compared;
                // alpha is ignored.
                const size_t i = (size_t(y) * 320 + x) * 4;
                if (menu[i] != background[i] || menu[i + 1] != background[i + 1] || menu[i + 2] != background[i + 2]) ++n;
            }
        return n;
    };
    const int32_t tops[] = {19, 39, 69, 89, 109, 139, 159};
    // More than half of each button's 1360 pixels, that is over 680, must differ from the bare
    // background.
    for (int32_t top : tops) EXPECT_GT(changed(89, top, 80, 17), 80 * 17 / 2) << "button at y " << top;
    // Rows 58 to 66 lie inside the gap from row 56, below the statistics button, to row 68, above
    // the load button. This keeps a two-row margin on each side.
    EXPECT_EQ(changed(89, 58, 80, 9), 0) << "the gap between the statistics and the load button";
}

}  // namespace
