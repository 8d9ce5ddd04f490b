// Shared pieces of the message window tests: a fresh window stack, a match for the pause, screens
// "ingame" (current) and "mainmenu" that note what happens to them, and input one update step at
// a time, with the GUI manager's frame around the stack's pass as the application runs it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/guiobject.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/myapp.h"
#include "tests/app/app_support.h"
#include "tests/sim/test_game.h"

class WindowStackTest : public AppLayerTest {
protected:
    TestGame* match = nullptr;
    TMessageWindowCollection* savedStack = nullptr;
    TMyApp* savedApp = nullptr;
    std::vector<std::string> trace;
    TTraceScreen* ingame = nullptr;
    TTraceScreen* mainmenu = nullptr;

    void SetUp() override {
        AppLayerTest::SetUp();
        match = new TestGame();
        savedStack = MessageWindowCollection;
        MessageWindowCollection = new TMessageWindowCollection();
        savedApp = app;
        app = new TMyApp();
        ingame = new TTraceScreen("ingame", &trace);
        mainmenu = new TTraceScreen("mainmenu", &trace);
        GetScreenManager()->Set(ingame);
        GetScreenManager()->Set(mainmenu);
        GetScreenManager()->SetCurrent(ingame);
        GUIManager->StartUpdates();
    }
    void TearDown() override {
        MessageWindowCollection = savedStack;
        app = savedApp;
        delete match;
        AppLayerTest::TearDown();
    }

    TArray<TMessageWindow*>* Stack() { return MessageWindowCollection->windows; }
    int32_t Count() { return Len(MessageWindowCollection->windows); }
    TMessageWindow* Top() { return Count() ? (*Stack())[Count() - 1] : nullptr; }

    // One update step: the clock moves on, the input managers take their snapshot, and the stack's
    // pass for the screen runs inside the GUI manager's frame.
    void Step(const char* screen = "ingame") {
        input.clock.Advance(33);
        MOUSEMANAGER->Update();
        KEYMANAGER->Update();
        GUIManager->StartUpdates();
        MessageWindowCollection->Update(screen);
        GUIManager->EndUpdates();
    }
    // A left (or other) click at (x, y): pressed in one step, released before the next; the mouse
    // manager reports the click in the step after the release.
    void Click(int32_t x, int32_t y, int32_t button = 1) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(button, x, y);
        Step();
        InputFixture::ReleaseButton(button, x, y);
        Step();
        Step();
    }
    // Escape pressed in one step and released in the next.
    void Escape() {
        InputFixture::Press(27);
        Step();
        InputFixture::Release(27);
        Step();
    }
};
