// Shared pieces of the skirmish and campaign screen tests: the game window with its sprites and
// fonts, a fresh match with the game's front end, an empty widget manager, a scratch working folder
// (for the quicksave), recording screens for "mainmenu" and "ingame", and update steps run as the
// application runs them (the fader first, then the screen unless the fade holds it).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/gui/guiobject.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "source/frontend/gamefrontend.h"
#include "source/frontend/hud.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/simplemessage.h"
#include "tests/gui/widgetstate_support.h"
#include "source/sim/campaign.h"
#include "source/sim/game.h"
#include "source/sim/savegame.h"
#include "tests/frontend/damagedsave_support.h"
#include "tests/frontend/hud_support.h"
#include "tests/scratch_folder_support.h"

class SetupScreenTest : public GameWindowTest {
protected:
    TestGame* match = nullptr;
    THud* savedHud = nullptr;
    TCampaignCollection* savedCampaigns = nullptr;
    std::vector<std::string> trace;
    TScreen* mainMenu = nullptr;
    TScreen* inGame = nullptr;
    ScratchFolder scratch;

    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped()) return;
        match = new TestGame();
        SetMatchFrontEnd(new TGameFrontEnd());
        savedHud = hud;
        hud = nullptr;
        savedCampaigns = TCampaignCollection::_instance;
        TCampaignCollection::_instance = new TCampaignCollection();
        GetCampaignCollection()->LoadCampaignsInDirectory(String((AssetRoot() / "assets" / "maps").string()));
        ClearWidgets();
        mainMenu = new TTraceScreen("mainmenu", &trace);
        inGame = new TTraceScreen("ingame", &trace);
        GetScreenManager()->Set(mainMenu);
        GetScreenManager()->Set(inGame);
        GetScreenManager()->SetExit(mainMenu);

        scratch.Enter("setup");
    }
    void TearDown() override {
        if (match) {
            scratch.Leave();
            ClearWidgets();
            TCampaignCollection::_instance = savedCampaigns;
            hud = savedHud;
            delete match;
        }
        GameWindowTest::TearDown();
    }
    static void ClearWidgets() {
        ClearWidgetState();
    }

    // Makes the screen current, as entering it from another screen does: the game's screens close
    // their windows when they are left (the stand-ins here do not).
    static void Enter(TScreen* screen) {
        MessageWindowCollection->RemoveByScreenLimit(Current());
        screen->PrepareStart();
    }
    static String Current() {
        TScreen* s = GetScreenManager()->GetCurrent();
        return s ? s->GetName() : String();
    }

    // One update step of the application's screen part: input, the widget frame, the current
    // screen's fader, then the screen unless the fade holds it.
    void Step() {
        InputStep();
        GUIManager->StartUpdates();
        TScreen* screen = GetScreenManager()->GetCurrent();
        if (screen) {
            if (TScreenFader* fader = screen->GetFadingEffect()) fader->Update();
            if (screen == GetScreenManager()->GetCurrent()) {
                TScreenFader* fader = screen->GetFadingEffect();
                if (!fader || fader->allowScreenUpdate) screen->Update();
            }
        }
        GUIManager->EndUpdates();
    }
    void Steps(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Step();
    }
    // A click at (x, y): pressed in one step, released in the next; the mouse reports the click
    // in the step after. Then the time for a double click passes, so the next click is a click of
    // its own at its own place.
    void Click(int32_t x, int32_t y, int32_t button = 1) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(button, x, y);
        Step();
        InputFixture::ReleaseButton(button, x, y);
        Step();
        Step();
        Steps(15);
    }
    void Key(int32_t key) {
        InputFixture::Press(key);
        Step();
        InputFixture::Release(key);
    }
    // Enough steps for a fade of 0.2 s to end and the next screen to be entered.
    void FinishFade() { Steps(10); }
    // The two ways back to the main menu, "escape" or "right click", then the fade; an Escape the
    // screen takes must not reach the application's exit test.
    void GoBack(const std::string& how) {
        if (how == "escape") {
            InputFixture::Press(27);
            Step();
            EXPECT_FALSE(KEYMANAGER->isHit(27)) << "the application would end on it";
            InputFixture::Release(27);
        } else {
            Click(5, 195, 2);
        }
        FinishFade();
    }

    // A quicksave of a campaign match recorded on "ingame".
    void WriteQuicksave() {
        Enter(inGame);
        TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs("frontier", "outpost");
        ASSERT_TRUE(map);
        game->Reset();
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
        MessageWindowCollection->Reset();
    }

    // F8 on the screen with that quicksave cut short: a message of the screen tells the player,
    // and OK closes it and leaves the screen and the match as they were.
    void ExpectADamagedQuicksaveToldOn(TScreen* screen) {
        ASSERT_NO_FATAL_FAILURE(WriteQuicksave());
        ASSERT_TRUE(CutSavegameShort("savegames/quicksave.xml"));
        TGame* before = game = new TGame();
        const std::string name = screen->GetName().ToUTF8();
        Enter(screen);
        Step();
        Key(119);
        auto* message = Cast<TMessageWindow_SimpleMessage>(
            Len(MessageWindowCollection->windows) == 1 ? (*MessageWindowCollection->windows)[0] : nullptr);
        ASSERT_NE(message, nullptr) << "one message on " << name;
        EXPECT_EQ(message->screenLimit.ToUTF8(), name);
        EXPECT_EQ(message->caption.ToUTF8(), "Not loaded");
        EXPECT_EQ(message->text.ToUTF8(), "The savegame savegames/quicksave.xml could not be loaded.");
        EXPECT_EQ(game, before) << "the match stays";
        Click(int32_t(message->guiButtonDone->GetScreenX()) + 40, int32_t(message->guiButtonDone->GetScreenY()) + 8);
        EXPECT_EQ(message->_destroyed, 1) << "OK closes the message";
        EXPECT_EQ(Len(MessageWindowCollection->windows), 0);
        FinishFade();
        EXPECT_EQ(Current().ToUTF8(), name) << "the screen stays";
        EXPECT_EQ(game, before);
    }
};
