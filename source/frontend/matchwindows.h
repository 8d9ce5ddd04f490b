// The windows that open and end a match: the level start with the rival races, and the won and
// lost notices with their ways on (statistics, next campaign map, retry, watching on, the main
// menu). Each window updates and draws its own game buttons. Depends on the message windows, the
// game buttons, the match, the screen manager and the set-up screens' report of a failed set-up.
#pragma once
#include <cstdint>

#include "source/frontend/gamegui.h"
#include "source/frontend/messagewindow.h"

// Shuffles the race portraits like a slot machine for 3 s, then shows the rivals and the galaxy
// and waits for "Start now" (Escape or a right click start at once). Pauses the game while open.
class TMessageWindow_LevelStart : public TMessageWindow {
public:
    TGameGUIButton* buttonDone = nullptr;  // disabled until the shuffle is over
    double shuffleAnimTimer = 3.0;         // seconds left of the shuffle
    double shuffleAnimTime = 2.99;         // timer value of the next step; <= 0 once the shuffle is over
    double shuffleAnimStepTime = 0.01;     // grows by 0.01 with every step
    int32_t shuffleAnimPos = 0;            // steps taken; shifts the portraits
    int32_t wasPaused = 0;                 // the pause state at opening

    TMessageWindow_LevelStart();

    // Remembers the pause state and pauses the game.
    void Open() override;
    // Resumes the game unless it was paused at opening.
    void Close() override;
    // The shuffle, then the start button; the button, Escape or a right click close the window
    // and let the match run, also when it was paused at the opening.
    int32_t Update() override;
    // The frame, one portrait per player (rows of up to three, centred), the texts and the button.
    void Render(float xOffset, float yOffset) override;

    static void Describe(TTypeBuilder<TMessageWindow_LevelStart>& t) {
        t.Field("buttonDone", &TMessageWindow_LevelStart::buttonDone)
            .Field("shuffleAnimTimer", &TMessageWindow_LevelStart::shuffleAnimTimer)
            .Field("shuffleAnimTime", &TMessageWindow_LevelStart::shuffleAnimTime)
            .Field("shuffleAnimStepTime", &TMessageWindow_LevelStart::shuffleAnimStepTime)
            .Field("shuffleAnimPos", &TMessageWindow_LevelStart::shuffleAnimPos)
            .Field("wasPaused", &TMessageWindow_LevelStart::wasPaused);
    }
};

// The human won (or a player won while the beaten human watches). The match goes on behind it.
class TMessageWindow_GameWon : public TMessageWindow {
public:
    TGameGUIButton* buttonDone = nullptr;             // "Back to Main Menu"
    TGameGUIButton* buttonNextCampaignMap = nullptr;  // "Continue Campaign", shown in campaign matches
    TGameGUIButton* buttonStatistics = nullptr;       // "Show Statistics"

    TMessageWindow_GameWon();

    // Places the buttons; shows "Continue Campaign" in a campaign match.
    void Open() override;
    // Nothing: leaving the window is the buttons' business.
    void Close() override;
    // The buttons, while the window is the top one; a right click and Escape also under another
    // window.
    int32_t Update() override;
    void Render(float xOffset, float yOffset) override;

    static void Describe(TTypeBuilder<TMessageWindow_GameWon>& t) {
        t.Field("buttonDone", &TMessageWindow_GameWon::buttonDone)
            .Field("buttonNextCampaignMap", &TMessageWindow_GameWon::buttonNextCampaignMap)
            .Field("buttonStatistics", &TMessageWindow_GameWon::buttonStatistics);
    }
};

// The human lost. The match goes on behind it.
class TMessageWindow_GameLost : public TMessageWindow {
public:
    TGameGUIButton* buttonDone = nullptr;              // "Back to Main Menu"
    TGameGUIButton* buttonRetry = nullptr;             // "Try again", shown on campaign maps
    TGameGUIButton* buttonContinueWatching = nullptr;  // "Continue Watching"
    TGameGUIButton* buttonStatistics = nullptr;        // "Show Statistics"

    TMessageWindow_GameLost();

    // Places the buttons; hides "Try again" outside campaign maps.
    void Open() override;
    // The buttons, while the window is the top one; a right click and Escape also under another
    // window. A map that cannot be set up again leads to the campaign screen with a message.
    int32_t Update() override;
    void Render(float xOffset, float yOffset) override;

    static void Describe(TTypeBuilder<TMessageWindow_GameLost>& t) {
        t.Field("buttonDone", &TMessageWindow_GameLost::buttonDone)
            .Field("buttonRetry", &TMessageWindow_GameLost::buttonRetry)
            .Field("buttonContinueWatching", &TMessageWindow_GameLost::buttonContinueWatching)
            .Field("buttonStatistics", &TMessageWindow_GameLost::buttonStatistics);
    }
};

// Registers the classes.
void MatchWindowsStartup();
