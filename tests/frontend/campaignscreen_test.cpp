// The campaign selection screen over the shipped campaign files: which maps are playable after
// which wins, hovering and selecting with the mouse, the description shown, starting the selected
// map, a map that cannot be set up (at the first start or when it is tried again), a selection that
// does not outlive the visit, F8 (also with a damaged quicksave) and going back.
#include "source/frontend/campaignscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/media/bitmapfont.h"
#include "source/frontend/ingamescreen.h"
#include "source/frontend/matchwindows.h"
#include "source/frontend/simplemessage.h"
#include "source/frontend/skirmishscreen.h"
#include "tests/frontend/setupscreen_support.h"

namespace {

// The list as the shipped files give it: "The Frontier" (outpost, crossing, siege) from y 30,
// then "Rim Worlds" (scatter, edge) from y 69.
struct ListedMap {
    const char* campaign;
    const char* map;
    int32_t y;
};
constexpr ListedMap LISTED[] = {{"frontier", "outpost", 39}, {"frontier", "crossing", 47}, {"frontier", "siege", 55},
                                {"rim", "scatter", 78},      {"rim", "edge", 86}};
constexpr int32_t LISTED_COUNT = 5;

class CampaignScreen : public SetupScreenTest {
protected:
    TScreen_CampaignMenu* screen = nullptr;

    void SetUp() override {
        SetupScreenTest::SetUp();
        if (IsSkipped()) return;
        screen = new TScreen_CampaignMenu();
        screen->Init("campaignmenu");
        // No twinkling stars: frames drawn one after the other are alike.
        screen->backgroundStarsPanel->stars = TArray<TBackgroundStar*>::Create(0);
        GetScreenManager()->Set(screen);
        Enter(screen);
        Away();
    }

    void Away() {
        InputFixture::MoveTo(5, 195);
        Step();
    }
    void Hover(int32_t line) {
        InputFixture::MoveTo(60, LISTED[line].y + 3);
        Step();
    }
    void Win(int32_t line) { game->SetCampaignMapWon(LISTED[line].map); }
    // The lines that react to the mouse, as a string of their numbers.
    std::string Playable() {
        std::string s;
        for (int32_t i = 0; i < LISTED_COUNT; ++i) {
            Hover(i);
            if (screen->hoveredMapIndex == i) s += char('0' + i);
            else EXPECT_EQ(screen->hoveredMapIndex, -1) << "line " << i;
        }
        Away();
        return s;
    }
    void Frame() {
        Clear();
        screen->Render();
    }
    // A click on "Try again" of the lost window on top, then the screens updated and drawn as in
    // the game, through the fade out of the in-game screen and the fade into the next one.
    void TryAgain() {
        auto* lost = dynamic_cast<TMessageWindow_GameLost*>((*MessageWindowCollection->windows)[0]);
        ASSERT_NE(lost, nullptr);
        TRectangle* retry = lost->buttonRetry->GetScreenRect();
        const int32_t x = int32_t(retry->GetX() + retry->GetW() / 2), y = int32_t(retry->GetY() + retry->GetH() / 2);
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(1, x, y);
        Step();
        InputFixture::ReleaseButton(1, x, y);
        for (int32_t i = 0; i < 20; ++i) {
            Step();
            Clear();
            GetScreenManager()->GetCurrent()->Render();
        }
    }
};

TEST_F(CampaignScreen, APlayableMapFollowsAWonOneAndAWonMapStaysPlayable) {
    const struct {
        std::vector<int32_t> won;
        const char* playable;
    } cases[] = {
        {{}, "03"},        {{0}, "013"},        {{2}, "023"},  {{0, 1}, "0123"},
        {{1}, "0123"},     {{3}, "034"},        {{0, 2, 3}, "01234"},
    };
    for (const auto& c : cases) {
        game = new TGame();
        for (int32_t line : c.won) Win(line);
        std::string won;
        for (int32_t line : c.won) won += char('0' + line);
        EXPECT_EQ(Playable(), c.playable) << "won: " << won;
    }
}

TEST_F(CampaignScreen, PlayableMapsAreWhiteAndTheOthersGrey) {
    Frame();
    for (int32_t i = 0; i < LISTED_COUNT; ++i) {
        const bool playable = i == 0 || i == 3;
        const int32_t white = CountColour(30, LISTED[i].y, 135, 7, 255, 255, 255);
        const int32_t grey = CountColour(30, LISTED[i].y, 135, 7, 179, 179, 179);
        EXPECT_GT(playable ? white : grey, 0) << LISTED[i].map;
        EXPECT_EQ(playable ? grey : white, 0) << LISTED[i].map;
    }

    // The selected map lies on a bar of base colour 7, the hovered one on a white bar, both
    // titled in base colour 9.
    Click(60, LISTED[0].y + 3);
    Hover(3);
    Frame();
    EXPECT_GT(CountColour(28, LISTED[0].y, 137, 7, 213, 223, 124), 700) << "selected";
    EXPECT_GT(CountColour(28, LISTED[3].y, 137, 7, 255, 255, 255), 700) << "hovered";
    for (int32_t line : {0, 3}) {
        EXPECT_GT(CountColour(30, LISTED[line].y, 135, 7, 103, 82, 0), 0) << LISTED[line].map;
        EXPECT_EQ(CountColour(30, LISTED[line].y, 135, 7, 179, 179, 179), 0) << LISTED[line].map;
    }
}

TEST_F(CampaignScreen, StartWaitsForAClickedMapAndStartsItTheNextVisitBeginsWithout) {
    EXPECT_FALSE(screen->guiStartButton->IsEnabled());
    Click(60, LISTED[1].y + 3);  // not playable yet
    EXPECT_EQ(screen->selectedMapIndex, -1);
    EXPECT_FALSE(screen->guiStartButton->IsEnabled());

    Click(60, LISTED[3].y + 3);
    EXPECT_EQ(screen->selectedMapIndex, 3);
    EXPECT_EQ(screen->selectedCampaignGUID.ToUTF8(), "rim");
    EXPECT_EQ(screen->selectedMapGUID.ToUTF8(), "scatter");
    EXPECT_TRUE(screen->guiStartButton->IsEnabled());
    Hover(0);
    EXPECT_EQ(screen->selectedMapIndex, 3) << "hovering does not select";

    InputFixture::MoveTo(247, 172);
    InputFixture::PressButton(1, 247, 172);
    Step();
    InputFixture::ReleaseButton(1, 247, 172);
    Steps(2);
    EXPECT_EQ(game->gameType, TGame::GAMETYPE_CAMPAIGN);
    EXPECT_EQ(game->campaignGUID.ToUTF8(), "rim");
    EXPECT_EQ(game->mapGUID.ToUTF8(), "scatter");
    EXPECT_EQ(game->state, TGame::GAMESTATE_RUNNING);
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");

    Enter(screen);
    Away();
    EXPECT_EQ(screen->selectedMapIndex, -1);
    EXPECT_TRUE(screen->selectedMapGUID.IsEmpty());
    EXPECT_FALSE(screen->guiStartButton->IsEnabled());
}

// The windows shown on the screen are modal: beside or over an open message of the screen (or of
// every screen) the list and "Start Game" take neither hover nor click, and once it is closed they
// take them again. A window of another screen left on the stack (the match's level start after a
// Start during the fade-in) holds nothing.
TEST_F(CampaignScreen, WithAWindowOfTheScreenOpenTheListAndStartTakeNoMouseInput) {
    struct Case {
        const char* screenLimit;
        bool holds;
    };
    for (const Case& c : {Case{"campaignmenu", true}, Case{"", true}, Case{"ingame", false}}) {
        SCOPED_TRACE(std::string("a window of \"") + c.screenLimit + "\"");
        Click(60, LISTED[0].y + 3);
        ASSERT_EQ(screen->selectedMapIndex, 0);
        OpenSimpleMessage("Message", "A window over the screen.", c.screenLimit);

        Hover(3);
        EXPECT_EQ(screen->hoveredMapIndex, c.holds ? -1 : 3);
        Click(60, LISTED[3].y + 3);
        EXPECT_EQ(screen->selectedMapIndex, c.holds ? 0 : 3);
        InputFixture::MoveTo(280, 172);  // right of the message, which ends at x 244
        Steps(2);
        EXPECT_EQ(screen->guiStartButton->IsHovered() != 0, !c.holds);
        EXPECT_EQ(Len(MessageWindowCollection->windows), 1);
        if (!c.holds) {
            Click(280, 172);
            EXPECT_EQ(game->mapGUID.ToUTF8(), "scatter");
            continue;
        }
        Click(280, 172);
        EXPECT_TRUE(game->mapGUID.IsEmpty()) << "Start took the click";
        EXPECT_FALSE(screen->IsFading());
        EXPECT_EQ(Len(MessageWindowCollection->windows), 1);

        Click(100, 100, 2);  // closes the message
        ASSERT_EQ(Len(MessageWindowCollection->windows), 0);
        Hover(3);
        EXPECT_EQ(screen->hoveredMapIndex, 3);
        Click(280, 172);
        EXPECT_EQ(game->mapGUID.ToUTF8(), "outpost");
        // Back on the screen for the next case, without a selection and with no match set up.
        FinishFade();
        Enter(screen);
        game->Reset();
        MessageWindowCollection->Reset();
        Away();
    }
}

// A campaign file whose map asks for more planets at random places than fit on it: the set-up
// cannot lay it out, the player is told so on this screen, and the program goes on.
TEST_F(CampaignScreen, AMapItsPlanetsDoNotFitOnKeepsTheScreenWithAMessage) {
    GetCampaignCollection()->LoadCampaigns(String(OSTRAVEL_TEST_DATA) + "/campaigns/crowded/crowded.xml");
    ASSERT_TRUE(GetCampaignCollection()->GetCampaignMapByGUIDs("crowded", "cramped"));
    screen->selectedMapIndex = LISTED_COUNT;
    screen->selectedCampaignGUID = "crowded";
    screen->selectedMapGUID = "cramped";
    screen->StartGame();
    EXPECT_EQ(Current().ToUTF8(), "campaignmenu");
    EXPECT_EQ(GetScreenManager()->GetNext(), nullptr);
    EXPECT_FALSE(screen->IsFading());
    EXPECT_EQ(Len(game->players), 0);
    EXPECT_TRUE(game->mapGUID.IsEmpty());
    EXPECT_TRUE(TestGame::Logged("no place to position planet"));
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    EXPECT_EQ((*MessageWindowCollection->windows)[0]->screenLimit, "campaignmenu");

    // The window is drawn over the list.
    Frame();
    std::vector<uint8_t> withMessage, without;
    ASSERT_TRUE(ReadFramePixels(15, 16, 229, 168, withMessage));

    // A right click closes the message and is used up by it: the screen stays.
    Click(100, 100, 2);
    EXPECT_EQ(Len(MessageWindowCollection->windows), 0);
    EXPECT_EQ(Current().ToUTF8(), "campaignmenu");
    EXPECT_FALSE(screen->IsFading());
    Away();
    Frame();
    ASSERT_TRUE(ReadFramePixels(15, 16, 229, 168, without));
    EXPECT_FALSE(withMessage == without);

    // Leaving the screen closes its windows.
    screen->StartGame();
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    screen->FadeToScreen(mainMenu, 0.2f, 1);
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "mainmenu");
    EXPECT_EQ(Len(MessageWindowCollection->windows), 0);

    // A playable map still starts.
    Enter(screen);
    screen->selectedCampaignGUID = "frontier";
    screen->selectedMapGUID = "outpost";
    screen->StartGame();
    EXPECT_EQ(game->mapGUID.ToUTF8(), "outpost");
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");
}

// A map the set-up refuses (a race beyond the last one with a colour) starts nothing: a message on
// this screen says why, and the list stays. A map of the last race with a colour starts.
TEST_F(CampaignScreen, AMapTheSetUpRefusesKeepsTheScreenWithAMessageSayingWhy) {
    GetCampaignCollection()->LoadCampaigns(String(OSTRAVEL_TEST_DATA) + "/campaigns/races/races.xml");
    screen->selectedMapIndex = LISTED_COUNT;
    screen->selectedCampaignGUID = "races";
    screen->selectedMapGUID = "ninth";
    screen->StartGame();
    EXPECT_EQ(Current().ToUTF8(), "campaignmenu");
    EXPECT_EQ(GetScreenManager()->GetNext(), nullptr);
    EXPECT_FALSE(screen->IsFading());
    EXPECT_TRUE(game->mapGUID.IsEmpty());
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    auto* message = dynamic_cast<TMessageWindow_SimpleMessage*>((*MessageWindowCollection->windows)[0]);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->screenLimit, "campaignmenu");
    EXPECT_EQ(message->caption.ToUTF8(), "Campaigns");
    EXPECT_EQ(message->text.ToUTF8(), "This map cannot be played: player 1 has race 9, not 0..7.");
    EXPECT_EQ(screen->selectedMapIndex, LISTED_COUNT);

    // A right click closes the message; the screen stays and a map of race 7 starts.
    Click(100, 100, 2);
    EXPECT_EQ(Len(MessageWindowCollection->windows), 0);
    EXPECT_EQ(Current().ToUTF8(), "campaignmenu");
    screen->selectedMapGUID = "seventh";
    screen->StartGame();
    EXPECT_EQ(game->mapGUID.ToUTF8(), "seventh");
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");
}

// "Try again" lays the map's random planets out anew. When this time they find no room, the
// player is back on this screen with a message, nothing of the half-built match is kept, and the
// program goes on.
TEST_F(CampaignScreen, TryingAgainAMapWhosePlanetsNoLongerFitComesBackHereWithAMessage) {
    inGame = (new TScreen_InGame())->Init("ingame");
    GetScreenManager()->Set(inGame);
    GetCampaignCollection()->LoadCampaigns(String(OSTRAVEL_TEST_DATA) + "/campaigns/crowded/crowded.xml");
    TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs("crowded", "cramped");
    ASSERT_TRUE(map);
    // The first time, the two home planets and one at a random place fit.
    TArray<TData*>* allPlanets = map->planetConfigs;
    map->planetConfigs = TArray<TData*>::Create(0);
    for (int32_t i = 0; i < 3; ++i) map->planetConfigs->Add((*allPlanets)[i]);
    screen->selectedCampaignGUID = "crowded";
    screen->selectedMapGUID = "cramped";
    screen->StartGame();
    FinishFade();
    ASSERT_EQ(Current().ToUTF8(), "ingame");
    ASSERT_EQ(game->mapGUID.ToUTF8(), "cramped");
    Key(27);  // past the level start
    Steps(10);
    ASSERT_EQ(Len(MessageWindowCollection->windows), 0);

    map->planetConfigs = allPlanets;
    game->SetPlayerLost(1);
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    TryAgain();
    if (HasFatalFailure()) return;

    EXPECT_TRUE(TestGame::Logged("no place to position planet"));
    EXPECT_EQ(Current().ToUTF8(), "campaignmenu");
    EXPECT_FALSE(screen->IsFading());
    EXPECT_EQ(Len(game->players), 0);
    EXPECT_TRUE(game->mapGUID.IsEmpty());
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    TMessageWindow* message = (*MessageWindowCollection->windows)[0];
    EXPECT_NE(dynamic_cast<TMessageWindow_SimpleMessage*>(message), nullptr);
    EXPECT_EQ(message->screenLimit, "campaignmenu");

    // A right click closes the message; the screen stays and another map starts.
    Click(100, 100, 2);
    EXPECT_EQ(Len(MessageWindowCollection->windows), 0);
    EXPECT_EQ(Current().ToUTF8(), "campaignmenu");
    screen->selectedCampaignGUID = "frontier";
    screen->selectedMapGUID = "outpost";
    screen->StartGame();
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");
    EXPECT_EQ(game->mapGUID.ToUTF8(), "outpost");
    TMapData* outpost = GetCampaignCollection()->GetCampaignMapByGUIDs("frontier", "outpost");
    EXPECT_EQ(Len(game->players), Len(outpost->playerConfigs));
}

// "Try again" on a map the set-up now refuses (its file gave the human race 9 after the match was
// saved): the player is back on this screen with a message saying why.
TEST_F(CampaignScreen, TryingAgainAMapTheSetUpNowRefusesComesBackHereWithAMessageSayingWhy) {
    inGame = (new TScreen_InGame())->Init("ingame");
    GetScreenManager()->Set(inGame);
    GetCampaignCollection()->LoadCampaigns(String(OSTRAVEL_TEST_DATA) + "/campaigns/races/races.xml");
    TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs("races", "seventh");
    ASSERT_TRUE(map);
    screen->selectedCampaignGUID = "races";
    screen->selectedMapGUID = "seventh";
    screen->StartGame();
    FinishFade();
    ASSERT_EQ(Current().ToUTF8(), "ingame");
    Key(27);  // past the level start
    Steps(10);
    ASSERT_EQ(Len(MessageWindowCollection->windows), 0);

    (*map->playerConfigs)[0]->AddString("race", "9");
    game->SetPlayerLost(1);
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    TryAgain();
    if (HasFatalFailure()) return;

    EXPECT_EQ(Current().ToUTF8(), "campaignmenu");
    EXPECT_FALSE(screen->IsFading());
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    auto* message = dynamic_cast<TMessageWindow_SimpleMessage*>((*MessageWindowCollection->windows)[0]);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->screenLimit, "campaignmenu");
    EXPECT_EQ(message->text.ToUTF8(), "This map cannot be played: player 1 has race 9, not 0..7.");
}

TEST_F(CampaignScreen, TheMapShownIsDescribedByItsOwnTextOrElseItsCampaignsWithItsSize) {
    Win(0);
    const struct {
        int32_t line;
        const char* description;
    } cases[] = {
        {0, "A quiet sector. Learn to send ships: select your planet, then click a target. Take the sector "
            "within five minutes."},
        {1, "Three systems on the edge of charted space. Take them before the other races do."},
    };
    TBitmapFont* small = GetBitmapFont("small");
    ASSERT_TRUE(small);
    for (const auto& c : cases) {
        TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs(LISTED[c.line].campaign, LISTED[c.line].map);
        ASSERT_TRUE(map);
        const int32_t players = Len(map->playerConfigs), planets = Len(map->planetConfigs);
        ASSERT_GT(players, 0);
        ASSERT_GT(planets, 0);

        Hover(c.line);
        Frame();
        std::vector<uint8_t> shown, expected;
        ASSERT_TRUE(ReadFramePixels(195, 25, 105, 115, shown));

        // The same frame without a map under the mouse, with the expected texts drawn on it.
        Away();
        Frame();
        GetDrawState().SetColor(255, 255, 255);
        const float h = small->drawBlock(c.description, 200, 30, 95, 105, ALIGN_LEFT_TOP)->y;
        EXPECT_GT(h, 0);
        small->draw("players: " + String::FromInt(players), 200, h + 35);
        small->draw("planets: " + String::FromInt(planets), 200, h + 42);
        ASSERT_TRUE(ReadFramePixels(195, 25, 105, 115, expected));
        EXPECT_TRUE(shown == expected) << LISTED[c.line].map;
        if (shown != expected) SaveFrame((scratch.Outside() / ("campaign_description_" + std::to_string(c.line))).string().c_str());
    }
}

TEST_F(CampaignScreen, EscapeOrARightClickGoesBackToTheMainMenuWithoutEndingTheProgram) {
    for (const char* how : {"escape", "right click"}) {
        Enter(screen);
        Away();
        GoBack(how);
        EXPECT_EQ(Current().ToUTF8(), "mainmenu") << how;
    }
}

// The progress is the match's: a loaded savegame brings the wins it was saved with.
TEST_F(CampaignScreen, F8LoadsTheQuicksaveWithItsCampaignProgress) {
    Win(0);
    ASSERT_NO_FATAL_FAILURE(WriteQuicksave());
    game = new TGame();
    Enter(screen);
    EXPECT_EQ(Playable(), "03");
    Key(119);
    EXPECT_EQ(game->mapGUID.ToUTF8(), "outpost");
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");
    Enter(screen);
    EXPECT_EQ(Playable(), "013");
}

TEST_F(CampaignScreen, F8WithADamagedQuicksaveSaysSoAndTheScreenStays) { ExpectADamagedQuicksaveToldOn(screen); }

}  // namespace
