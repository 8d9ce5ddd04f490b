// Shared pieces of the match window tests: the real window with the game's sprites and fonts, a
// match built in code, the screens the windows fade to, and update steps that run the window
// stack between the GUI manager's start and end of a frame, as the in-game screen does.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/gui/guiobject.h"
#include "source/frontend/gamefrontend.h"
#include "source/frontend/messagewindow.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/space.h"
#include "tests/frontend/hud_support.h"

class MatchWindowTest : public GameWindowTest {
protected:
    TestGame* match = nullptr;
    std::vector<std::string> trace;

    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped()) return;
        match = new TestGame();
        TraceScreens();
        GUIManager->List->Clear();
        GUIManager->_ignoreMouse = 0;
        GUIManager->StartUpdates();
    }
    void TearDown() override {
        if (match) {
            MessageWindowCollection->Reset();
            delete match;
        }
        GameWindowTest::TearDown();
    }

    // Traced stand-ins for the screens the windows fade to; the in-game one is current.
    void TraceScreens() {
        TScreenManager* screens = GetScreenManager();
        for (const char* name : {"ingame", "mainmenu", "campaignmenu"}) screens->Set(new TTraceScreen(name, &trace));
        screens->SetCurrent(screens->Get("ingame"));
    }
    // A fresh match of players 1 and 2 on the traced in-game screen, with no window open.
    void PlayOnTracedScreens() {
        Fresh();
        TraceScreens();
        MessageWindowCollection->Reset();
        Play({1, 2});
    }
    // A campaign map of the races (player 1, the first race, is the human), one planet each and
    // an unowned one, set up and started; the game runs.
    void Play(std::initializer_list<int32_t> races) {
        TMapData* map = TestGame::Map({}, {});
        int32_t id = 0;
        for (int32_t race : races) {
            map->playerConfigs->Add(TestGame::Player(race, id == 0 ? "human" : "ai"));
            ++id;
            map->planetConfigs->Add(TestGame::Planet(30 * id, 40 + 10 * id, id));
        }
        map->planetConfigs->Add(TestGame::Planet(200, 150, 0));
        game->Reset();
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        game->Start();
    }
    // The same as a random match: no campaign map behind it.
    void PlayRandom(std::initializer_list<int32_t> races) {
        Play(races);
        game->gameType = TGame::GAMETYPE_RANDOM;
        game->mapGUID = String();
        game->campaignGUID = String();
    }

    // One update: the input since the last one, then the windows of the in-game screen.
    void WindowStep() {
        InputStep();
        GUIManager->StartUpdates();
        MessageWindowCollection->Update("ingame");
        GUIManager->EndUpdates();
    }
    void WindowSteps(int32_t n) {
        for (int32_t i = 0; i < n; ++i) WindowStep();
    }
    // A click of the button at (x, y): pressed in one update, released in the next; the mouse
    // reports the click in the update after.
    void Click(int32_t x, int32_t y, int32_t button = 1) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(button, x, y);
        WindowStep();
        InputFixture::ReleaseButton(button, x, y);
        WindowStep();
        WindowStep();
    }
    // A click in the middle of the widget.
    void ClickOn(TGUIobject* widget) {
        TRectangle* r = widget->GetScreenRect();
        Click(int32_t(r->GetX() + r->GetW() / 2), int32_t(r->GetY() + r->GetH() / 2));
    }
    void Escape() {
        InputFixture::Press(27);
        WindowStep();
        InputFixture::Release(27);
        WindowStep();
    }
    void Frame() {
        Clear();
        MessageWindowCollection->Render("ingame");
    }

    static int32_t WindowCount() { return Len(MessageWindowCollection->windows); }
    template <class T>
    static T* Window(int32_t index) {
        if (index < 0 || index >= WindowCount()) return nullptr;
        return dynamic_cast<T*>((*MessageWindowCollection->windows)[index]);
    }
    template <class T>
    static T* Top() {
        return Window<T>(WindowCount() - 1);
    }
    // The screen a fade is under way to, or "" without one.
    static std::string FadingTo() {
        TScreen* next = GetScreenManager()->GetNext();
        TScreen* current = GetScreenManager()->GetCurrent();
        if (!next || !current || !current->IsFading()) return "";
        return next->GetName().ToUTF8();
    }
};
