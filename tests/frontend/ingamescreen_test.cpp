// The in-game screen: quicksave (also one that cannot be written) and quickload (also of a damaged
// quicksave), the in-game menu on Escape, the clock, windows and HUD while paused, the pause notice,
// and the music on entering and leaving.
#include "source/frontend/ingamescreen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/media/keymanager.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/font.h"
#include "source/frontend/gamefrontend.h"
#include "source/frontend/hud.h"
#include "source/frontend/ingamemenu.h"
#include "source/frontend/simplemessage.h"
#include "source/sim/gametime.h"
#include "tests/frontend/blockedsave_support.h"
#include "tests/frontend/damagedsave_support.h"
#include "tests/frontend/game_support.h"
#include "tests/frontend/hud_support.h"
#include "tests/frontend/window_support.h"
#include "tests/scratch_folder_support.h"

namespace {

// Writes down the music playlists asked for instead of playing them.
class TPlaylistNotingSoundManager : public TSoundManager {
public:
    std::vector<std::string>* playlists = nullptr;
    int32_t PlayMusicPlaylist(const String& playlist) override {
        playlists->push_back(playlist.ToUTF8());
        return 1;
    }
};

// The game's front end, counting how often the windows were closed for a load.
class TLoadNotingFrontEnd : public TGameFrontEnd {
public:
    int32_t windowResets = 0;
    void ResetWindows() override {
        ++windowResets;
        TGameFrontEnd::ResetWindows();
    }
};

TMapData* TwoPlayerMap() {
    return TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                         {TestGame::Planet(60, 60, 1), TestGame::Planet(120, 60, 1), TestGame::Planet(180, 120, 2)});
}

// The real in-game screen as the current screen "ingame" of an application whose update runs the
// screen and the Escape test; a match running on it with a HUD; a scratch folder as working
// directory for the savegames.
class InGameScreen : public WindowStackTest {
protected:
    TScreen_InGame* screen = nullptr;
    THud* savedHud = nullptr;
    TSoundManager* savedSound = nullptr;
    std::vector<std::string> playlists;
    ScratchFolder scratch;
    TLoadNotingFrontEnd* frontEnd = nullptr;

    void SetUp() override {
        WindowStackTest::SetUp();
        savedSound = TSoundManager::instance;
        auto* sound = new TPlaylistNotingSoundManager();
        sound->playlists = &playlists;
        TSoundManager::instance = sound;
        savedHud = hud;
        hud = new THud();
        screen = static_cast<TScreen_InGame*>((new TScreen_InGame())->Init("ingame"));
        GetScreenManager()->Set(screen);
        GetScreenManager()->SetCurrent(screen);
        frontEnd = new TLoadNotingFrontEnd();
        SetMatchFrontEnd(frontEnd);
        ASSERT_EQ(game->InitNewMapGame(TwoPlayerMap()), 1);
        game->SetPaused(0);

        scratch.Enter("ingame");
    }
    void TearDown() override {
        scratch.Leave();
        hud = savedHud;
        TSoundManager::instance = savedSound;
        WindowStackTest::TearDown();
    }

    // One update step of the application: input snapshot, the GUI manager's frame around the
    // current screen's fader and update and the Escape test.
    void AppStep() {
        input.clock.Advance(33);
        MOUSEMANAGER->Update();
        KEYMANAGER->Update();
        GUIManager->StartUpdates();
        app->TGraphicalApp::Update();
        GUIManager->EndUpdates();
    }
    // The keys pressed together for one step, then released; the key manager is back to normal
    // for them after two more steps.
    void PressKeys(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) InputFixture::Press(key);
        AppStep();
        for (int32_t key : keys) InputFixture::Release(key);
        AppStep();
        AppStep();
    }
    int32_t WindowsResets() { return frontEnd->windowResets; }
    // A left click in the middle of the widget: pressed for one step, then released; the click
    // counts in the step after the release.
    void ClickWidget(TGUIobject* widget) {
        const int32_t x = int32_t(widget->GetScreenX() + widget->GetScreenWidth() / 2);
        const int32_t y = int32_t(widget->GetScreenY() + widget->GetScreenHeight() / 2);
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(1, x, y);
        AppStep();
        InputFixture::ReleaseButton(1, x, y);
        AppStep();
        AppStep();
    }
};

// The skirmish screen hands the typed map size and planets on as they are: a match without planets,
// with fewer planets than players, or on a map smaller than the view (down to no size, or a
// negative one) runs with its edge scrolling and clicks in the view.
TEST_F(InGameScreen, SkirmishMatchesOfAnyMapSizeAndPlanetCountRun) {
    const struct {
        int32_t planets, width, height;
    } cases[] = {{0, 259, 185}, {1, 259, 185}, {5, 0, 0}, {5, -999, -999}, {10, 200, 100}, {99, 9999, 9999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.planets) + " planets on " + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        hud->Reset();
        game->Reset();
        auto* races = TArray<int32_t>::Create(0);
        auto* difficulties = TArray<int32_t>::Create(0);
        for (int32_t race : {1, 2, 3, 0, 0, 0}) races->Add(race);
        for (int32_t difficulty : {1, 100, 200, 75, 75, 75}) difficulties->Add(difficulty);
        game->InitNewGame(TGame::GAMETYPE_SKIRMISH, races, difficulties, c.planets, c.width, c.height, String(),
                          String());
        game->Start();
        MessageWindowCollection->Reset();
        game->SetPaused(0);
        ASSERT_EQ(Len(space->planets), c.planets);
        // Clicks in the view and on the minimap, then the mouse resting at two corners of the view.
        for (const auto& [x, y] : {std::pair{130, 100}, std::pair{60, 60}, std::pair{280, 30}}) {
            InputFixture::MoveTo(x, y);
            InputFixture::PressButton(1, x, y);
            AppStep();
            InputFixture::ReleaseButton(1, x, y);
            AppStep();
        }
        for (const auto& [x, y] : {std::pair{2, 9}, std::pair{250, 180}}) {
            InputFixture::MoveTo(x, y);
            for (int32_t i = 0; i < 30; ++i) AppStep();
        }
        EXPECT_EQ(GetScreenManager()->GetCurrent(), screen);
        EXPECT_GT(GameTime::gameMillisecs, 0);
    }
}

TEST_F(InGameScreen, F5WritesTheQuicksaveAndF8LoadsItButNotInTheSameStep) {
    PressKeys({116});
    ASSERT_TRUE(fs::exists("savegames/quicksave.xml"));
    const std::string xml = ReadFile("savegames/quicksave.xml");
    EXPECT_NE(xml.find("<bmo ver=\"8\">"), std::string::npos) << xml.substr(0, 300);
    EXPECT_EQ(WindowsResets(), 0);

    fs::remove("savegames/quicksave.xml");
    PressKeys({116, 119});
    EXPECT_TRUE(fs::exists("savegames/quicksave.xml")) << "F5 and F8 together save";
    EXPECT_EQ(WindowsResets(), 0) << "... and do not load";

    PressKeys({119});
    EXPECT_EQ(WindowsResets(), 1) << "F8 alone loads";
}

TEST_F(InGameScreen, F5ThatCannotWriteTheQuicksaveSaysSoInTheMatchAndKeepsTheOldFile) {
    for (SaveBlock block : kSaveBlocks) {
        SCOPED_TRACE(Describe(block));
        BlockedSave blocked(block, "savegames/quicksave.xml");
        game->SetPaused(0);
        PressKeys({116});
        auto* message = dynamic_cast<TMessageWindow_SimpleMessage*>(Top());
        ASSERT_NE(message, nullptr) << "a message in the match";
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(message->screenLimit, String("ingame"));
        EXPECT_EQ(message->caption, String("Not saved"));
        EXPECT_EQ(message->text, String("The game could not be saved to savegames/quicksave.xml."));
        EXPECT_EQ(game->IsPaused(), 1) << "the match waits until the player has read it";
        EXPECT_TRUE(blocked.KeptAsItWas());
        MessageWindowCollection->Reset();
    }
}

// The load closes every window, as any load does; the refusal is told over the match, which waits
// for OK. A pause that the closed menu held stays.
TEST_F(InGameScreen, F8WithADamagedQuicksaveClosesTheWindowsAndSaysSoOverTheMatchWhichWaits) {
    ASSERT_TRUE(WriteCutShortSavegame("savegames/quicksave.xml"));
    TGame* running = game;
    for (bool withMenu : {false, true}) {
        SCOPED_TRACE(withMenu ? "with the in-game menu open" : "while playing");
        game->SetPaused(0);
        if (withMenu) PressKeys({27});
        TMessageWindow* below = Top();
        const int32_t resets = WindowsResets();
        PressKeys({119});
        auto* message = dynamic_cast<TMessageWindow_SimpleMessage*>(Top());
        ASSERT_NE(message, nullptr) << "a message in the match";
        EXPECT_EQ(Count(), 1) << "the message alone";
        if (below) {
            EXPECT_EQ(below->_destroyed, 1) << "the menu is closed";
        }
        EXPECT_EQ(message->screenLimit, String("ingame"));
        EXPECT_EQ(message->caption, String("Not loaded"));
        EXPECT_EQ(message->text, String("The savegame savegames/quicksave.xml could not be loaded."));
        EXPECT_EQ(game, running) << "the match stays";
        EXPECT_EQ(WindowsResets(), resets + 1);
        const int64_t clock = GameTime::gameMillisecs;
        AppStep();
        EXPECT_EQ(game->IsPaused(), 1) << "the match waits until the player has read it";
        EXPECT_EQ(GameTime::gameMillisecs, clock);

        ClickWidget(message->guiButtonDone);
        EXPECT_EQ(message->_destroyed, 1);
        EXPECT_EQ(Top(), nullptr) << "OK closes the last window";
        EXPECT_EQ(game->IsPaused(), withMenu ? 1 : 0) << "the match goes on, or the closed menu's pause stays";
    }
}

TEST_F(InGameScreen, QuicksaveKeepsTheHudAndQuickloadBringsItBack) {
    hud->selectionTitle = "SAVED";
    hud->sliderOpenPercentage = 0.5f;
    PressKeys({116});
    THud* before = hud;
    hud->selectionTitle = "CHANGED";
    MessageWindowCollection->OpenIngameMenu();
    for (int32_t i = 0; i < 8; ++i) AppStep();
    PressKeys({119});
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud, before) << "the loaded HUD takes the place of the running one";
    EXPECT_EQ(hud->selectionTitle, String("SAVED"));
    EXPECT_EQ(hud->sliderOpenPercentage, 0.5f);
    EXPECT_EQ(Count(), 0) << "loading closes the windows";
    EXPECT_EQ(GetScreenManager()->GetNext(), nullptr) << "saved on this screen: no fade";
}

TEST_F(InGameScreen, EscapeOpensTheMenuOncePerPressAndNeverEndsTheGame) {
    InputFixture::Press(27);
    AppStep();
    ASSERT_EQ(Count(), 1);
    auto* menu = dynamic_cast<TMessageWindow_InGameMenu*>(Top());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->screenLimit, String("ingame"));
    for (int32_t i = 0; i < 5; ++i) AppStep();  // held for 165 ms
    EXPECT_EQ(Top(), menu) << "holding Escape neither closes nor reopens the menu within 200 ms";
    EXPECT_EQ(app->exitApp, 0);
    InputFixture::Release(27);
    AppStep();
    AppStep();

    // The next press closes the menu; the screen does not open it again in the same step.
    InputFixture::Press(27);
    AppStep();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(app->exitApp, 0);
    InputFixture::Release(27);
    AppStep();

    // Within 200 ms of closing it a press does nothing; afterwards it opens the menu again.
    InputFixture::Press(27);
    AppStep();
    EXPECT_EQ(Count(), 0) << "within 200 ms";
    InputFixture::Release(27);
    for (int32_t i = 0; i < 8; ++i) AppStep();
    InputFixture::Press(27);
    AppStep();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(app->exitApp, 0);
}

TEST_F(InGameScreen, EscapeOnSettingsFromTheMenuClosesOnlyTheSettings) {
    PressKeys({27});
    ASSERT_EQ(Count(), 1);
    TMessageWindow* menu = Top();
    // Settings, through the menu's button.
    InputFixture::MoveTo(129, 117);
    InputFixture::PressButton(1, 129, 117);
    AppStep();
    InputFixture::ReleaseButton(1, 129, 117);
    AppStep();
    AppStep();
    ASSERT_EQ(Count(), 2);
    TMessageWindow* settings = Top();
    for (int32_t i = 0; i < 8; ++i) AppStep();

    InputFixture::Press(27);
    AppStep();
    EXPECT_EQ(settings->_destroyed, 1);
    ASSERT_EQ(Count(), 1) << "only the settings window closes";
    EXPECT_EQ(Top(), menu);
    EXPECT_EQ(app->exitApp, 0) << "the game does not quit";
    InputFixture::Release(27);
    AppStep();

    InputFixture::Press(27);
    AppStep();
    EXPECT_EQ(Count(), 1) << "a second Escape within 200 ms does nothing";
    EXPECT_EQ(menu->_destroyed, 0);
    EXPECT_EQ(app->exitApp, 0);
    EXPECT_TRUE(game->IsPaused()) << "the menu still holds the pause";
}

TEST_F(InGameScreen, WhilePausedTheClockStandsButWindowsAndTheHudReact) {
    const int64_t start = GameTime::gameMillisecs;
    for (int32_t i = 0; i < 3; ++i) AppStep();
    const int64_t running = GameTime::gameMillisecs;
    EXPECT_GE(running - start, 66) << "the clock runs";

    game->SetPaused(1);
    for (int32_t i = 0; i < 10; ++i) AppStep();
    EXPECT_EQ(GameTime::gameMillisecs, running) << "the clock stands while paused";

    // The HUD: Space resumes.
    PressKeys({32});
    EXPECT_FALSE(game->IsPaused()) << "the HUD's Space key";

    // A window: opened while paused, it closes on a right click and the game stays paused.
    game->SetPaused(1);
    (new TGameFrontEnd())->OpenMessageWindow("Paused", "Still paused");
    ASSERT_EQ(Count(), 1);
    InputFixture::MoveTo(100, 100);
    InputFixture::PressButton(2, 100, 100);
    AppStep();
    InputFixture::ReleaseButton(2, 100, 100);
    AppStep();
    EXPECT_EQ(Count(), 0) << "the window reacts while paused";
    EXPECT_TRUE(game->IsPaused());
    const int64_t paused = GameTime::gameMillisecs;
    AppStep();
    EXPECT_EQ(GameTime::gameMillisecs, paused);
}

TEST_F(InGameScreen, EnteringPlaysTheMatchMusicAndLeavingTheMenuMusicAndClosesItsWindows) {
    screen->PrepareStart();
    EXPECT_EQ(playlists, std::vector<std::string>{"default"});
    playlists.clear();

    (new TGameFrontEnd())->OpenMessageWindow("Story", "Text");
    auto* everywhere = new TMessageWindow();
    MessageWindowCollection->AddMessageWindow(everywhere);
    screen->FadeToScreen(mainmenu, 0.2f, 1);
    for (int32_t i = 0; i < 20 && GetScreenManager()->GetCurrent() != mainmenu; ++i) AppStep();
    ASSERT_EQ(GetScreenManager()->GetCurrent(), mainmenu);
    EXPECT_EQ(playlists, std::vector<std::string>{"menu"});
    ASSERT_EQ(Count(), 1) << "the windows of \"ingame\" are closed";
    EXPECT_EQ(Top(), everywhere);
}

// A restarted map fades from the screen to itself: leaving it would close the new level start,
// which holds the pause, so its windows stay; the music changes as on any leaving and entering.
TEST_F(InGameScreen, ARestartFadingToItselfKeepsItsWindows) {
    screen->PrepareStart();
    playlists.clear();
    MessageWindowCollection->OpenLevelStartWindow();
    TMessageWindow* levelStart = Top();
    ASSERT_NE(levelStart, nullptr);
    screen->FadeToScreen(screen, 0.2f, 1);
    for (int32_t i = 0; i < 20 && screen->IsFading(); ++i) AppStep();
    ASSERT_EQ(GetScreenManager()->GetCurrent(), screen);
    EXPECT_EQ(Top(), levelStart) << "the level start of the restarted map stays open";
    EXPECT_EQ(playlists, (std::vector<std::string>{"menu", "default"}));
}

// --- drawn ---

class InGameScreenFrame : public GameWindowTest {
protected:
    TestGame* match = nullptr;
    THud* savedHud = nullptr;
    TFont* savedFont = nullptr;
    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped()) return;
        match = new TestGame();
        savedHud = hud;
        hud = new THud();
        savedFont = GetCurrentFont();
        SetCurrentFont(TFont::Load(String((AssetRoot() / "assets/fonts/pzim3x5_fixed.ttf").string()), 10, 0));
    }
    void TearDown() override {
        if (match) {
            SetCurrentFont(savedFont);
            hud = savedHud;
            delete match;
        }
        GameWindowTest::TearDown();
    }
};

TEST_F(InGameScreenFrame, PausedShowsPausedAtTheTopLeftOfTheView) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    MessageWindowCollection->Reset();
    auto* screen = static_cast<TScreen_InGame*>((new TScreen_InGame())->Init("ingame"));
    struct Case {
        int32_t paused;
        bool shown;
    } cases[] = {{1, true}, {0, false}};
    int32_t lit[2] = {0, 0};
    for (int32_t i = 0; i < 2; ++i) {
        game->SetPaused(cases[i].paused);
        Clear();
        screen->Render();
        lit[i] = LitPixels(5, 8, 30, 8);
    }
    EXPECT_GT(lit[0], lit[1] + 10) << "paused " << lit[0] << " lit pixels, running " << lit[1];
}

}  // namespace
