// The level-start, won and lost windows: the shuffle and "Start now", the pause they leave behind,
// the portrait rows, the buttons each kind of match offers and where each one leads, driven
// through the input managers and read back from a real frame.
#include "source/frontend/matchwindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "source/frontend/gamestatswindow.h"
#include "source/frontend/simplemessage.h"
#include "source/sim/campaign.h"
#include "source/sim/player.h"
#include "tests/frontend/matchwindow_support.h"

namespace {

class MatchWindowsTest : public MatchWindowTest {
protected:
    TMessageWindow_LevelStart* OpenLevelStart() {
        MessageWindowCollection->OpenLevelStartWindow();
        return Top<TMessageWindow_LevelStart>();
    }
    // The captions of the shown buttons from the bottom of the window up, as "A|B".
    static std::string ShownFromTheBottom(std::initializer_list<TGameGUIButton*> buttons) {
        std::vector<TGameGUIButton*> shown;
        for (TGameGUIButton* b : buttons)
            if (b->IsVisible()) shown.push_back(b);
        std::sort(shown.begin(), shown.end(), [](TGameGUIButton* a, TGameGUIButton* b) {
            return a->GetScreenY() > b->GetScreenY();
        });
        std::string s;
        for (TGameGUIButton* b : shown) s += (s.empty() ? "" : "|") + b->GetValue().ToUTF8();
        return s;
    }
    // The best share of the sprite's pixels shown with its corner at (x, y) or one pixel right,
    // since the portraits stand on half pixels.
    static float SpriteNear(const char* name, float x, int32_t y) {
        return std::max(SpriteMatch(name, int32_t(x), y), SpriteMatch(name, int32_t(x) + 1, y));
    }
};

// --- Level start ---

TEST_F(MatchWindowsTest, StartNowStaysDisabledThroughTheThreeSecondShuffle) {
    Play({1, 2});
    TMessageWindow_LevelStart* window = OpenLevelStart();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(game->IsPaused(), 1);
    TGameGUIButton* start = window->buttonDone;
    WindowStep();  // places the button
    EXPECT_EQ(start->GetScreenX(), 18 + (217 - 80) / 2.0f);
    EXPECT_EQ(start->GetScreenY(), 16 + 168 - 8 - 17);
    EXPECT_EQ(start->GetWidth(), 80);
    EXPECT_EQ(start->GetHeight(), 17);

    // Clicks during the shuffle do nothing: 85 updates, then 89 of the 90 that make 3 s.
    for (int32_t i = 0; i < 28; ++i) ClickOn(start);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_GT(window->shuffleAnimPos, 0);
    WindowSteps(4);
    EXPECT_EQ(start->IsEnabled(), 0);

    WindowStep();
    EXPECT_EQ(start->IsEnabled(), 1);
    EXPECT_EQ(window->shuffleAnimPos, 24) << "steps of the shuffle at 30 updates a second";
    EXPECT_LE(window->shuffleAnimTime, 0);
    ClickOn(start);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(game->IsPaused(), 0);
}

TEST_F(MatchWindowsTest, EscapeOrARightClickStartAtOnceEvenDuringTheShuffle) {
    struct Case {
        const char* what;
        bool escape;
    };
    for (const Case& c : {Case{"Escape", true}, Case{"right click", false}}) {
        SCOPED_TRACE(c.what);
        Play({1, 2});
        TMessageWindow_LevelStart* window = OpenLevelStart();
        WindowSteps(5);
        ASSERT_GT(window->shuffleAnimTime, 0);
        if (c.escape) {
            InputFixture::Press(27);
            WindowStep();
            // The same press reaches nothing after the window, and Escape stays blocked a while.
            EXPECT_EQ(KEYMANAGER->isHit(27), 0);
            InputFixture::Release(27);
            InputFixture::Press(27);
            WindowStep();
            EXPECT_EQ(KEYMANAGER->isHit(27), 0) << "a second Escape within 200 ms";
            InputFixture::Release(27);
            WindowStep();
        } else {
            InputFixture::PressButton(2, 100, 100);
            WindowStep();
            EXPECT_EQ(MOUSEMANAGER->isHit(2), 0);
            InputFixture::ReleaseButton(2, 100, 100);
            WindowStep();
        }
        EXPECT_EQ(WindowCount(), 0);
        EXPECT_EQ(game->IsPaused(), 0);
    }
}

// Opened on a paused match or a running one, the window holds the match and leaves it running.
TEST_F(MatchWindowsTest, LevelStartPausesTheMatchAndLeavesItRunningWhateverItFound) {
    for (int32_t pausedBefore : {0, 1}) {
        SCOPED_TRACE(pausedBefore);
        Play({1, 2});
        game->SetPaused(pausedBefore);
        OpenLevelStart();
        EXPECT_EQ(game->IsPaused(), 1);
        WindowSteps(10);  // past the block of the previous Escape
        Escape();
        EXPECT_EQ(WindowCount(), 0);
        EXPECT_EQ(game->IsPaused(), 0);
    }
}

TEST_F(MatchWindowsTest, FivePlayersShowARowOfThreeAndACentredRowOfTwo) {
    Play({1, 2, 3, 4, 5});
    game->galaxyName = "Andromeda";
    TMessageWindow_LevelStart* window = OpenLevelStart();
    // Window centre 18 + 108.5; rows 55 pixels apart from y 51.
    const float row1[] = {44.5f, 99.5f, 154.5f}, row2[] = {71.5f, 126.5f};

    WindowSteps(100);  // the shuffle is over: each player's race
    ASSERT_LE(window->shuffleAnimTime, 0);
    Frame();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_GT(SpriteNear("characterframe.overlay", row1[i], 51), 0.9f) << "row 1, column " << i;
    }
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_GT(SpriteNear("characterframe.overlay", row2[i], 106), 0.9f) << "row 2, column " << i;
    }
    // Not left-aligned under the first row.
    EXPECT_LT(SpriteNear("characterframe.overlay", row1[0], 106), 0.5f);
    // The galaxy's name in yellow in the first line, the rest of it in white.
    EXPECT_GT(CountColour(28, 26, 197, 10, 213, 223, 124), 10);
    EXPECT_GT(CountColour(28, 26, 197, 10, 255, 255, 255), 10);
    // The second line in grey.
    EXPECT_GT(CountColour(28, 36, 197, 10, 179, 179, 179), 10);
    if (HasFailure()) SaveFrame("levelstart_five");
}

TEST_F(MatchWindowsTest, ShuffleShowsThePortraitsInTurnThenTheRaces) {
    Play({3, 5});
    TMessageWindow_LevelStart* window = OpenLevelStart();
    // Two portraits: centre 126.5 - 55 = 71.5 and 126.5, under the overlay, which leaves about
    // four fifths of the portrait's pixels visible (another portrait matches half of them at most).
    auto portraitAt = [&](const char* name, float x) { return SpriteNear(name, x, 51); };
    WindowSteps(3);
    ASSERT_GT(window->shuffleAnimTime, 0);
    const int32_t first = window->shuffleAnimPos % 6 + 1, second = (window->shuffleAnimPos + 1) % 6 + 1;
    Frame();
    const std::string a = "characterframe." + std::to_string(first), b = "characterframe." + std::to_string(second);
    EXPECT_GT(portraitAt(a.c_str(), 71.5f), 0.7f);
    EXPECT_GT(portraitAt(b.c_str(), 126.5f), 0.7f);

    WindowSteps(100);
    Frame();
    EXPECT_GT(portraitAt("characterframe.3", 71.5f), 0.7f);
    EXPECT_GT(portraitAt("characterframe.5", 126.5f), 0.7f);
    if (HasFailure()) SaveFrame("levelstart_shuffle");
}

// --- Won and lost ---

TEST_F(MatchWindowsTest, WonAndLostOfferTheirButtonsPerKindOfMatch) {
    struct Case {
        bool campaign;
        bool won;
        const char* fromTheBottom;
    };
    const Case cases[] = {
        {false, true, "Back to Main Menu|Show Statistics"},
        {true, true, "Back to Main Menu|Show Statistics|Continue Campaign"},
        {false, false, "Back to Main Menu|Show Statistics|Continue Watching"},
        {true, false, "Back to Main Menu|Show Statistics|Continue Watching|Try again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.campaign ? "campaign " : "random ") + (c.won ? "won" : "lost"));
        MessageWindowCollection->Reset();
        if (c.campaign) {
            Play({1, 2});
        } else {
            PlayRandom({1, 2});
        }
        std::vector<TGameGUIButton*> all;
        if (c.won) {
            MessageWindowCollection->OpenGameWonWindow(-1);
            auto* w = Top<TMessageWindow_GameWon>();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(ShownFromTheBottom({w->buttonDone, w->buttonStatistics, w->buttonNextCampaignMap}),
                      c.fromTheBottom);
            all = {w->buttonDone, w->buttonStatistics, w->buttonNextCampaignMap};
        } else {
            MessageWindowCollection->OpenGameLostWindow(-1);
            auto* w = Top<TMessageWindow_GameLost>();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(ShownFromTheBottom(
                          {w->buttonDone, w->buttonStatistics, w->buttonContinueWatching, w->buttonRetry}),
                      c.fromTheBottom);
            all = {w->buttonDone, w->buttonStatistics, w->buttonContinueWatching, w->buttonRetry};
        }
        // 80 x 17, centred in the window at x 44 of width 171, from y 20 + 150 - 8 up, 2 apart.
        float bottom = 20 + 150 - 8;
        for (TGameGUIButton* b : all) {
            EXPECT_EQ(b->GetScreenX(), 44 + (171 - 80) / 2.0f);
            EXPECT_EQ(b->GetWidth(), 80);
            EXPECT_EQ(b->GetHeight(), 17);
            EXPECT_EQ(b->GetScreenY(), bottom - 17);
            bottom -= 17 + 2;
        }
        // The two lines: white in "default", then grey in "small".
        Frame();
        EXPECT_GT(CountColour(54, 28, 151, 10, 255, 255, 255), 10);
        EXPECT_GT(CountColour(54, 39, 151, 12, 179, 179, 179), 10);
        // Hidden buttons are not drawn: their slot shows the window's background only.
        for (TGameGUIButton* b : all) {
            const int32_t lit = LitPixels(int32_t(b->GetScreenX()) + 1, int32_t(b->GetScreenY()) + 1, 78, 15);
            if (b->IsVisible()) {
                EXPECT_GT(lit, 0) << b->GetValue().ToUTF8();
            } else {
                EXPECT_EQ(lit, 0) << b->GetValue().ToUTF8();
            }
        }
        if (HasFailure()) SaveFrame("wonlost_buttons");
    }
}

TEST_F(MatchWindowsTest, BackToMainMenuByButtonEscapeOrRightClick) {
    enum How { BUTTON, ESCAPE, RIGHT_CLICK };
    for (bool won : {true, false}) {
        for (How how : {BUTTON, ESCAPE, RIGHT_CLICK}) {
            SCOPED_TRACE(std::string(won ? "won, " : "lost, ") + std::to_string(how));
            PlayOnTracedScreens();
            game->SetPaused(1);
            TGameGUIButton* done = nullptr;
            if (won) {
                MessageWindowCollection->OpenGameWonWindow(-1);
                done = Top<TMessageWindow_GameWon>()->buttonDone;
            } else {
                MessageWindowCollection->OpenGameLostWindow(-1);
                done = Top<TMessageWindow_GameLost>()->buttonDone;
            }
            WindowStep();
            EXPECT_EQ(WindowCount(), 1);
            if (how == BUTTON) ClickOn(done);
            if (how == ESCAPE) Escape();
            if (how == RIGHT_CLICK) Click(10, 10, 2);
            EXPECT_EQ(WindowCount(), 0);
            EXPECT_EQ(FadingTo(), "mainmenu");
            EXPECT_EQ(game->IsPaused(), 0);
        }
    }
}

// A window over the won or lost window has the clicks, the right button and the keys it uses to
// itself; Escape, which a story message does not use, still takes the player back to the main menu.
TEST_F(MatchWindowsTest, EscapeOrARightClickWithAWindowOverTheWonOrLostWindow) {
    struct Case {
        const char* over;
        bool escape;            // Escape, or else a right click
        const char* topAfter;   // the window on top then
        bool leaves;            // the won or lost window closed and the fade to the main menu began
    };
    const Case cases[] = {
        {"story", true, "story", true},
        {"story", false, "won or lost", false},
        {"statistics", true, "won or lost", false},
        {"statistics", false, "won or lost", false},
    };
    for (bool won : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(won ? "won, " : "lost, ") + c.over + (c.escape ? ", Escape" : ", right click"));
            PlayOnTracedScreens();
            MessageWindowCollection->Reset();  // the level start
            if (won) MessageWindowCollection->OpenGameWonWindow(-1);
            else MessageWindowCollection->OpenGameLostWindow(-1);
            TMessageWindow* under = Top<TMessageWindow>();
            TMessageWindow* over = nullptr;
            if (std::string(c.over) == "story") {
                over = OpenSimpleMessage("Siege", "The rebels arrive.", "ingame");
            } else {
                MessageWindowCollection->OpenGameStatsWindow(0);
                over = Top<TMessageWindow_GameStats>();
            }
            ASSERT_NE(over, nullptr);
            WindowStep();
            ASSERT_EQ(WindowCount(), 2);

            if (c.escape) Escape();
            else Click(10, 10, 2);
            TMessageWindow* top = Top<TMessageWindow>();
            EXPECT_EQ(top, std::string(c.topAfter) == "story" ? over : under);
            EXPECT_EQ(WindowCount(), 1);
            EXPECT_EQ(FadingTo(), c.leaves ? "mainmenu" : "");
        }
    }
}

TEST_F(MatchWindowsTest, ContinueCampaignFadesToTheCampaignMenu) {
    Play({1, 2});
    MessageWindowCollection->OpenGameWonWindow(-1);
    ClickOn(Top<TMessageWindow_GameWon>()->buttonNextCampaignMap);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(FadingTo(), "campaignmenu");
}

TEST_F(MatchWindowsTest, ShowStatisticsKeepsTheWindowUnderTheStatistics) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        MessageWindowCollection->Reset();
        Play({1, 2});
        TGameGUIButton* statistics = nullptr;
        if (won) {
            MessageWindowCollection->OpenGameWonWindow(-1);
            statistics = Top<TMessageWindow_GameWon>()->buttonStatistics;
        } else {
            MessageWindowCollection->OpenGameLostWindow(-1);
            statistics = Top<TMessageWindow_GameLost>()->buttonStatistics;
        }
        TMessageWindow* under = Top<TMessageWindow>();
        ClickOn(statistics);
        ASSERT_EQ(WindowCount(), 2);
        EXPECT_EQ(Window<TMessageWindow>(0), under);
        auto* stats = Top<TMessageWindow_GameStats>();
        ASSERT_NE(stats, nullptr);

        // The statistic rows lie over the buttons of the window under it ("Continue Campaign"
        // and "Continue Watching" at y 107 to 124): a click there is the statistics window's.
        Click(100, stats->row2 + 3);
        EXPECT_EQ(stats->curveDataID, 1);
        EXPECT_EQ(WindowCount(), 2);
        EXPECT_EQ(FadingTo(), "");
        EXPECT_EQ(game->GetPlayer(-1)->isObserving, 0);

        // DONE closes the statistics only; the window under it is the active one again.
        WindowSteps(10);  // a new click, not the second of a double click
        ClickOn(stats->buttonDone);
        ASSERT_EQ(WindowCount(), 1);
        EXPECT_EQ(Top<TMessageWindow>(), under);
        EXPECT_EQ(FadingTo(), "");
    }
}

TEST_F(MatchWindowsTest, ContinueWatchingThenAComputerWinOpensTheWonWindow) {
    SetMatchFrontEnd(new TGameFrontEnd());
    Play({1, 2, 3});
    MessageWindowCollection->Reset();  // the level start
    game->SetPaused(0);
    game->SetPlayerLost(1);
    auto* lost = Top<TMessageWindow_GameLost>();
    ASSERT_NE(lost, nullptr);
    ClickOn(lost->buttonContinueWatching);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(game->GetPlayer(-1)->isObserving, 1);
    EXPECT_EQ(FadingTo(), "");

    game->SetPlayerLost(2);
    game->CheckPlayerStates();
    EXPECT_EQ(game->GetPlayer(3)->state, TPlayer::PLAYERSTATE_WON);
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_NE(Top<TMessageWindow_GameWon>(), nullptr);
}

TEST_F(MatchWindowsTest, TryAgainRestartsTheCampaignMap) {
    SetMatchFrontEnd(new TGameFrontEnd());
    Play({1, 2});
    auto* campaign = new TCampaignData();
    campaign->guid = "story";
    campaign->maps = TArray<TMapData*>::Create(0);
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                  {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
    campaign->maps->Add(map);
    TCampaignCollection* collection = GetCampaignCollection();
    TArray<TCampaignData*>* saved = collection->campaigns;
    collection->campaigns = TArray<TCampaignData*>::Create(0);
    collection->campaigns->Add(campaign);

    ASSERT_EQ(game->InitNewMapGame(map), 1);
    game->Start();
    MessageWindowCollection->Reset();
    TSpace* before = space;
    GameTime::gameMillisecs = 60000;
    game->SetPlayerLost(1);
    auto* lost = Top<TMessageWindow_GameLost>();
    ASSERT_NE(lost, nullptr);
    ASSERT_TRUE(lost->buttonRetry->IsVisible());
    ClickOn(lost->buttonRetry);

    EXPECT_NE(space, before) << "the map is set up again";
    EXPECT_EQ(game->GetPlayer(-1)->state, TPlayer::PLAYERSTATE_ALIVE);
    EXPECT_EQ(GameTime::GetTimeGone(), 0);
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_NE(Top<TMessageWindow_LevelStart>(), nullptr);
    EXPECT_EQ(game->IsPaused(), 1) << "held by the level start";
    EXPECT_EQ(FadingTo(), "ingame");
    WindowSteps(3);
    EXPECT_EQ(WindowCount(), 1);
    collection->campaigns = saved;
}

}  // namespace
