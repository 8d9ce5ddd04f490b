// The skirmish set-up screen: the race lists and difficulties, the start button's conditions, what
// the match set-up receives, a map that cannot be laid out, F8 (also with a damaged quicksave), and
// leaving the screen.
#include "source/frontend/skirmishscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/sim/player.h"
#include "source/sim/space.h"
#include "source/frontend/campaignscreen.h"
#include "tests/frontend/game_support.h"
#include "tests/frontend/setupscreen_support.h"

namespace {

class SkirmishScreen : public SetupScreenTest {
protected:
    TScreen_SkirmishMenu* screen = nullptr;

    void SetUp() override {
        SetupScreenTest::SetUp();
        if (IsSkipped()) return;
        screen = new TScreen_SkirmishMenu();
        screen->Init("skirmishmenu");
        GetScreenManager()->Set(screen);
        Enter(screen);
        InputFixture::MoveTo(5, 195);  // away from every widget
        Step();
    }

    TGameGUIDropDown_Race* Race(int32_t slot) { return (*screen->guiRaceSelect)[slot]; }
    TGameGUIDropDown* Difficulty(int32_t cpu) { return (*screen->guiDifficultySelect)[cpu - 1]; }
    TGameGUIButton* Start() { return screen->guiStartButton; }

    // The captions in a slot's race list, joined by commas.
    std::string Entries(TGUIDropDown* dropDown) {
        std::string s;
        for (Object* o : *dropDown->GetEntries()) {
            auto* entry = Cast<TGUIobject>(o);
            if (!entry) continue;
            s += (s.empty() ? "" : ",") + entry->GetValue().ToUTF8();
        }
        return s;
    }
    // Opens the drop-down with a click and clicks its entry at that position.
    void Choose(TGUIDropDown* dropDown, int32_t position) {
        Click(int32_t(dropDown->GetScreenX()) + 10, int32_t(dropDown->GetScreenY()) + 5);
        ASSERT_TRUE(dropDown->IsOpen());
        TGUIobject* entry = dropDown->GetEntryByPos(position);
        ASSERT_TRUE(entry);
        Click(int32_t(entry->GetScreenX()) + 5, int32_t(entry->GetScreenY()) + 3);
        InputFixture::MoveTo(5, 195);
        Step();
    }
    void ClickStart() { Click(247, 172); }
    // An input's new text, reported at its next update.
    void Type(TGUIinput* input, const char* text) {
        input->SetValue(text);
        Step();
    }
};

TEST_F(SkirmishScreen, FirstEntryHasThePlayerAloneWithStartDisabled) {
    EXPECT_EQ(Race(0)->GetValue().ToUTF8(), "Credtopus");
    EXPECT_EQ(Entries(Race(0)), "Credtopus,Aquaxian,Blyshyn,Pinkz'ac,Yobots,Orantex");
    for (int32_t cpu = 1; cpu <= 5; ++cpu) {
        EXPECT_EQ(Race(cpu)->GetValue().ToUTF8(), "NONE") << "CPU " << cpu;
        EXPECT_EQ(Entries(Race(cpu)), "NONE,Aquaxian,Blyshyn,Pinkz'ac,Yobots,Orantex") << "CPU " << cpu;
        EXPECT_FALSE(Difficulty(cpu)->IsVisible()) << "CPU " << cpu;
        EXPECT_EQ(Difficulty(cpu)->GetValue().ToUTF8(), "EASY") << "CPU " << cpu;
    }
    EXPECT_FALSE(Start()->IsEnabled());
    EXPECT_EQ((*screen->assignedRaces)[0], 1);
}

TEST_F(SkirmishScreen, AComputerRaceEnablesStartAndLeavesTheOtherLists) {
    ASSERT_NO_FATAL_FAILURE(Choose(Race(1), 1));  // Aquaxian
    EXPECT_EQ(Race(1)->GetValue().ToUTF8(), "Aquaxian");
    EXPECT_TRUE(Start()->IsEnabled());
    Step();
    EXPECT_EQ(Entries(Race(0)), "Credtopus,Blyshyn,Pinkz'ac,Yobots,Orantex");
    EXPECT_EQ(Entries(Race(1)), "NONE,Aquaxian,Blyshyn,Pinkz'ac,Yobots,Orantex");
    for (int32_t cpu = 2; cpu <= 5; ++cpu)
        EXPECT_EQ(Entries(Race(cpu)), "NONE,Blyshyn,Pinkz'ac,Yobots,Orantex") << "CPU " << cpu;
    EXPECT_TRUE(Difficulty(1)->IsVisible());
    EXPECT_EQ(Difficulty(1)->GetValue().ToUTF8(), "EASY");
    EXPECT_FALSE(Difficulty(2)->IsVisible());

    // Back to nobody: the race is free again, the difficulty hidden and the start disabled.
    ASSERT_NO_FATAL_FAILURE(Choose(Race(1), 0));
    Step();
    EXPECT_EQ(Race(1)->GetValue().ToUTF8(), "NONE");
    EXPECT_FALSE(Difficulty(1)->IsVisible());
    EXPECT_FALSE(Start()->IsEnabled());
    EXPECT_EQ(Entries(Race(2)), "NONE,Aquaxian,Blyshyn,Pinkz'ac,Yobots,Orantex");
}

TEST_F(SkirmishScreen, TheDifficultyPlayedIsTheOneShown) {
    const struct {
        int32_t picked;  // -1: left as shown at first
        const char* shown;
        int32_t played;
    } cases[] = {{-1, "EASY", 75}, {0, "NOOB", 50}, {1, "EASY", 75}, {2, "NORM", 100}, {3, "HARD", 150}, {4, "PRO", 200}};
    ASSERT_NO_FATAL_FAILURE(Choose(Race(1), 2));  // Blyshyn
    for (const auto& c : cases) {
        if (c.picked >= 0) Difficulty(1)->SetSelectedEntryByPos(c.picked);
        EXPECT_EQ(Difficulty(1)->GetValue().ToUTF8(), c.shown);
        Enter(screen);
        Step();
        ClickStart();
        ASSERT_EQ(Len(game->players), 2) << c.shown;
        EXPECT_EQ(game->GetPlayer(1)->raceID, 1);
        EXPECT_EQ(game->GetPlayer(1)->difficulty, 100) << "the human keeps the default";
        EXPECT_EQ(game->GetPlayer(2)->raceID, 3);
        EXPECT_EQ(game->GetPlayer(2)->difficulty, c.played) << c.shown;
        EXPECT_EQ(game->gameType, TGame::GAMETYPE_SKIRMISH);
        FinishFade();
        EXPECT_EQ(Current().ToUTF8(), "ingame") << c.shown;
    }
}

TEST_F(SkirmishScreen, PresetFourStartsASevenSevenSevenByThreeSeventyMapKeptForTheNextVisit) {
    ASSERT_NO_FATAL_FAILURE(Choose(Race(1), 1));
    Click(233 + 16 * 3 + 7, 62);
    Step();  // the inputs report their new text
    EXPECT_EQ(screen->guiMapSizeXInput->GetValue().ToUTF8(), "777");
    EXPECT_EQ(screen->guiMapSizeYInput->GetValue().ToUTF8(), "370");
    ClickStart();
    ASSERT_TRUE(space);
    EXPECT_EQ(space->width, 777);
    EXPECT_EQ(space->height, 370);
    EXPECT_EQ(Len(space->planets), 10);
    FinishFade();
    ASSERT_EQ(Current().ToUTF8(), "ingame");

    Enter(screen);
    Step();
    EXPECT_EQ(screen->mapSizeX, 777);
    EXPECT_EQ(Race(1)->GetValue().ToUTF8(), "Aquaxian");
    EXPECT_TRUE(Start()->IsEnabled());
}

// Two races are all that Start needs: what is typed reaches the set-up as its leading digits, an
// empty or wordy field as 0, with no range of its own.
TEST_F(SkirmishScreen, StartNeedsOnlyTwoRacesAndTheTypedValuesReachTheSetUpAsTheyAre) {
    ASSERT_NO_FATAL_FAILURE(Choose(Race(1), 1));
    const struct {
        const char* field;
        const char* text;
        int32_t width, height, planets;  // what the set-up is given
    } cases[] = {
        {"width", "200", 200, 185, 10},  {"width", "30", 30, 185, 10},   {"width", "9999", 9999, 185, 10},
        {"height", "100", 259, 100, 10}, {"height", "", 259, 0, 10},     {"planets", "0", 259, 185, 0},
        {"planets", "", 259, 185, 0},    {"planets", "1", 259, 185, 1},  {"planets", "12", 259, 185, 12},
        {"planets", "7x", 259, 185, 7},  {"planets", "x7", 259, 185, 0},
    };
    for (const auto& c : cases) {
        const std::string field = c.field;
        TGUIinput* input = field == "width"     ? screen->guiMapSizeXInput
                           : field == "height" ? screen->guiMapSizeYInput
                                               : screen->guiMapPlanetsInput;
        Type(input, c.text);
        EXPECT_TRUE(Start()->IsEnabled()) << c.field << " \"" << c.text << "\"";
        EXPECT_EQ(screen->mapSizeX, c.width) << c.field << " \"" << c.text << "\"";
        EXPECT_EQ(screen->mapSizeY, c.height) << c.field << " \"" << c.text << "\"";
        EXPECT_EQ(screen->mapPlanets, c.planets) << c.field << " \"" << c.text << "\"";
        Type(input, field == "width" ? "259" : field == "height" ? "185" : "10");
    }
    // Fewer planets than players: the set-up gives the planets there are.
    ASSERT_NO_FATAL_FAILURE(Choose(Race(2), 1));
    Type(screen->guiMapPlanetsInput, "2");
    EXPECT_TRUE(Start()->IsEnabled());
    ClickStart();
    EXPECT_EQ(Len(game->players), 3);
    EXPECT_EQ(Len(space->planets), 2);
    EXPECT_EQ(space->width, 259);
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");
}

TEST_F(SkirmishScreen, AnEmptyPlanetsFieldStartsAMatchWithoutPlanets) {
    ASSERT_NO_FATAL_FAILURE(Choose(Race(1), 1));
    Type(screen->guiMapPlanetsInput, "");
    Type(screen->guiMapSizeXInput, "200");
    ASSERT_TRUE(Start()->IsEnabled());
    ClickStart();
    ASSERT_TRUE(space);
    EXPECT_EQ(Len(game->players), 2);
    EXPECT_EQ(Len(space->planets), 0);
    EXPECT_EQ(space->width, 200);
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");
}

TEST_F(SkirmishScreen, AMapTooSmallForItsPlanetsKeepsTheScreenWithAMessage) {
    (*screen->assignedRaces)[1] = 2;
    screen->mapSizeX = 30;
    screen->mapSizeY = 30;
    screen->StartGame();
    EXPECT_EQ(Current().ToUTF8(), "skirmishmenu");
    EXPECT_EQ(GetScreenManager()->GetNext(), nullptr);
    EXPECT_FALSE(screen->IsFading());
    EXPECT_EQ(Len(game->players), 0);
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    EXPECT_EQ((*MessageWindowCollection->windows)[0]->screenLimit, "skirmishmenu");
    EXPECT_TRUE(TestGame::Logged("no place to position planet"));
    Clear();
    screen->Render();  // the window is drawn over the screen

    // A right click closes the message and is used up by it: the screen stays.
    Click(100, 100, 2);
    EXPECT_EQ(Len(MessageWindowCollection->windows), 0);
    EXPECT_EQ(Current().ToUTF8(), "skirmishmenu");
    EXPECT_FALSE(screen->IsFading());

    // Leaving the screen closes its windows.
    screen->StartGame();
    ASSERT_EQ(Len(MessageWindowCollection->windows), 1);
    screen->FadeToScreen(mainMenu, 0.2f, 1);
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "mainmenu");
    EXPECT_EQ(Len(MessageWindowCollection->windows), 0);
}

// The windows shown on the screen are modal: beside an open message of the screen (or of every
// screen) the widgets take neither hover nor click, and once it is closed they take them again. A
// window of another screen left on the stack (the match's level start during the fade to the
// match) holds nothing.
TEST_F(SkirmishScreen, BesideAnOpenWindowOfTheScreenTheWidgetsTakeNoMouseInput) {
    ASSERT_NO_FATAL_FAILURE(Choose(Race(1), 1));
    TGameGUIButton* preset4 = (*screen->guiMapSizePresets)[3];
    const int32_t px = 233 + 16 * 3 + 7, py = 62;  // right of the message, which ends at x 244
    struct Case {
        const char* screenLimit;
        bool holds;
    };
    for (const Case& c : {Case{"skirmishmenu", true}, Case{"", true}, Case{"ingame", false}}) {
        SCOPED_TRACE(std::string("a window of \"") + c.screenLimit + "\"");
        Type(screen->guiMapSizeXInput, "259");
        InputFixture::MoveTo(5, 195);
        Step();
        OpenSimpleMessage("Message", "A window over the screen.", c.screenLimit);

        InputFixture::MoveTo(px, py);
        Steps(2);
        EXPECT_EQ(preset4->IsHovered() != 0, !c.holds);
        if (c.holds) {
            EXPECT_EQ(preset4->GetState().ToUTF8(), "");
        }
        Click(px, py);
        Step();
        EXPECT_EQ(screen->guiMapSizeXInput->GetValue().ToUTF8(), c.holds ? "259" : "777");
        EXPECT_EQ(Len(MessageWindowCollection->windows), 1);
        if (!c.holds) {
            MessageWindowCollection->Reset();
            continue;
        }
        ClickStart();
        EXPECT_EQ(Len(game->players), 0) << "Start took the click";
        EXPECT_FALSE(screen->IsFading());
        Click(int32_t(Race(2)->GetScreenX()) + 60, int32_t(Race(2)->GetScreenY()) + 5);
        EXPECT_FALSE(Race(2)->IsOpen()) << "the drop-down took the click";
        EXPECT_EQ(Len(MessageWindowCollection->windows), 1);

        Click(100, 100, 2);  // closes the message
        ASSERT_EQ(Len(MessageWindowCollection->windows), 0);
        InputFixture::MoveTo(px, py);
        Steps(2);
        EXPECT_TRUE(preset4->IsHovered());
        Click(px, py);
        Step();
        EXPECT_EQ(screen->guiMapSizeXInput->GetValue().ToUTF8(), "777");
    }
}

TEST_F(SkirmishScreen, F8LoadsTheQuicksaveAndGoesToItsScreen) {
    ASSERT_NO_FATAL_FAILURE(WriteQuicksave());
    TGame* before = game = new TGame();
    Enter(screen);
    Step();
    Key(119);
    EXPECT_NE(game, before);
    EXPECT_EQ(game->mapGUID, "outpost");
    FinishFade();
    EXPECT_EQ(Current().ToUTF8(), "ingame");
}

TEST_F(SkirmishScreen, F8WithADamagedQuicksaveSaysSoAndTheScreenStays) { ExpectADamagedQuicksaveToldOn(screen); }

TEST_F(SkirmishScreen, EscapeOrARightClickGoesBackToTheMainMenuWithoutEndingTheProgram) {
    for (const char* how : {"escape", "right click"}) {
        Enter(screen);
        Step();
        GoBack(how);
        EXPECT_EQ(Current().ToUTF8(), "mainmenu") << how;
        EXPECT_EQ(Len(game->players), 0) << how;
    }
}

}  // namespace

// The game prepares both set-up screens with the others; each is entered and drawn in a real run.
TEST_F(GameRunTest, BothSetUpScreensComeWithTheGameAndAreEnteredByFades) {
    std::vector<std::string> current;
    std::string playerRace;
    int32_t campaigns = -1;
    TCampaignCollection::_instance = nullptr;  // the run reads the campaign files into a collection of its own
    Run({}, 200, [&](int32_t n) {
        TScreenManager* screens = GetScreenManager();
        if (n == 20) screens->GetCurrent()->FadeToScreen(screens->Get("skirmishmenu"), 0.2f, 1);
        if (n == 40) {
            current.push_back(screens->GetCurrent()->GetName().ToUTF8());
            if (auto* skirmish = dynamic_cast<TScreen_SkirmishMenu*>(screens->GetCurrent()))
                playerRace = (*skirmish->guiRaceSelect)[0]->GetValue().ToUTF8();
            screens->GetCurrent()->FadeToScreen(screens->Get("campaignmenu"), 0.2f, 1);
        }
        if (n == 60) {
            current.push_back(screens->GetCurrent()->GetName().ToUTF8());
            if (dynamic_cast<TScreen_CampaignMenu*>(screens->GetCurrent())) campaigns = Len(GetCampaignCollection()->campaigns);
            app->exitApp = 1;
        }
    });
    EXPECT_EQ(current, (std::vector<std::string>{"skirmishmenu", "campaignmenu"}));
    EXPECT_EQ(playerRace, "Credtopus");
    EXPECT_EQ(campaigns, 2) << "the shipped campaign files";
    EXPECT_EQ(result, 0);
}

// A race list open when a right click leaves the screen: the main menu neither shows it nor lets a
// click in its place choose a race, and the list is closed when the screen is entered again.
TEST_F(GameRunTest, AnOpenRaceListStaysWithTheSkirmishScreenItBelongsTo) {
    WriteFile(dir / "config" / "settings.xml", SettingsXml({{"screen_width", "320"}, {"screen_height", "200"}}));
    auto press = [](int32_t button, int32_t x, int32_t y) {
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseDown, button, x, y));
    };
    auto release = [](int32_t button, int32_t x, int32_t y) {
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseUp, button, x, y));
    };
    // The frame's pixels in the list's rectangle, and how many of them differ from an earlier frame's.
    auto listPixels = [](TGUIobject* list) {
        std::vector<uint8_t> rgba;
        ReadFramePixels(int32_t(list->GetScreenX()), int32_t(list->GetScreenY()), int32_t(list->GetScreenWidth()),
                        int32_t(list->GetScreenHeight()), rgba);
        return rgba;
    };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size() || a.empty()) return -1;
        int32_t n = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 6;
        return n;
    };
    TScreen_SkirmishMenu* skirmish = nullptr;
    TGameGUIDropDown_Race* cpu1 = nullptr;
    TGUIobject* blyshyn = nullptr;
    int32_t ex = 0, ey = 0;
    bool openOnSkirmish = false, openOnMenu = true, openOnReturn = true;
    std::vector<uint8_t> menuBefore, menuAfter, skirmishOpen;
    int32_t raceAfterClick = -1;
    std::string screenAfterRightClick;
    Run({}, 160, [&](int32_t n) {
        TScreenManager* screens = GetScreenManager();
        if (n == 19) {
            ReadFramePixels(0, 0, 320, 200, menuBefore);
        }
        if (n == 20) {
            skirmish = Cast<TScreen_SkirmishMenu>(screens->Get("skirmishmenu"));
            cpu1 = (*skirmish->guiRaceSelect)[1];
            for (Object* o : *cpu1->GetEntries())
                if (auto* entry = Cast<TGUIobject>(o); entry && entry->GetValue() == "Blyshyn") blyshyn = entry;
            MoveMouse(185, 168);  // the main menu's "Skirmish Game"
        }
        if (n == 21) press(1, 185, 168);
        if (n == 23) release(1, 185, 168);
        if (n == 50) MoveMouse(90, 73);  // CPU 1's race field
        if (n == 51) press(1, 90, 73);
        if (n == 53) release(1, 90, 73);
        if (n == 58 && blyshyn) {
            ex = int32_t(blyshyn->GetScreenX()) + 5;
            ey = int32_t(blyshyn->GetScreenY()) + 3;
            MoveMouse(ex, ey);
        }
        if (n == 62) {
            openOnSkirmish = cpu1->IsOpen();
            skirmishOpen = listPixels(cpu1->list);
            press(2, ex, ey);
        }
        if (n == 64) release(2, ex, ey);
        if (n == 90) {
            screenAfterRightClick = screens->GetCurrent()->GetName().ToUTF8();
            openOnMenu = cpu1->IsOpen();
            menuAfter = listPixels(cpu1->list);
            press(1, ex, ey);
        }
        if (n == 92) release(1, ex, ey);
        if (n == 110) {
            raceAfterClick = (*skirmish->assignedRaces)[1];
            screens->GetCurrent()->FadeToScreen(skirmish, 0.2f, 1);
        }
        if (n == 140) {
            openOnReturn = cpu1->IsOpen();
            screens->GetCurrent()->FadeToScreen(screens->Get("mainmenu"), 0.2f, 1);
        }
    });
    ASSERT_TRUE(blyshyn) << "no \"Blyshyn\" in CPU 1's race list";
    ASSERT_TRUE(openOnSkirmish) << "a click on the field opens its list";
    // The main menu's own pixels where the list lies, from the frame before the skirmish screen.
    std::vector<uint8_t> menuPlain;
    const int32_t lx = int32_t(cpu1->list->GetScreenX()), ly = int32_t(cpu1->list->GetScreenY());
    const int32_t lw = int32_t(cpu1->list->GetScreenWidth()), lh = int32_t(cpu1->list->GetScreenHeight());
    for (int32_t y = ly; y < ly + lh; ++y)
        menuPlain.insert(menuPlain.end(), menuBefore.begin() + (y * 320 + lx) * 4, menuBefore.begin() + (y * 320 + lx + lw) * 4);
    EXPECT_GT(differing(skirmishOpen, menuPlain), lw * lh / 4) << "the open list shows on the skirmish screen";
    EXPECT_EQ(screenAfterRightClick, "mainmenu");
    EXPECT_FALSE(openOnMenu) << "leaving the screen closes its lists";
    EXPECT_LT(differing(menuAfter, menuPlain), lw * lh / 20) << "the list is drawn over the main menu";
    EXPECT_EQ(raceAfterClick, 0) << "a click on the main menu chose a race for CPU 1";
    EXPECT_FALSE(openOnReturn);
    EXPECT_EQ(result, 0);
}
