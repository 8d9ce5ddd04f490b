// The game's screens: TGameScreen, the common base of the menu screens, and the main menu, the
// first screen of the game and its exit screen. The main menu shows the twinkling star field, the
// title image and the version number on black, and a row of six buttons that start a campaign, load
// a game, start a random game, open the skirmish set-up, open the settings or quit; F8 loads the
// quicksave. Depends on the framework's screens and GUI, the grid transition, the bitmap fonts, the
// title image, the game-styled buttons, the star field, the message windows, the HUD and the match.
#pragma once
#include <cstdint>

#include "framework/app/screen.h"
#include "framework/base/lowerstring.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"

class TBackgroundStarsPanel;
class TEventBase;
class TGameGUIButton;
class TGUIobject;

// A screen whose Render draws nothing; each game screen draws and updates itself.
class TGameScreen : public TScreen {
public:
    void Render() override;

    static void Describe(TTypeBuilder<TGameScreen>&) {}
};

class TScreen_MainMenu : public TGameScreen {
public:
    TGameGUIButton* guiStartCampaignButton = nullptr;
    TGameGUIButton* guiStartRandomButton = nullptr;
    TGameGUIButton* guiSkirmishButton = nullptr;
    TGameGUIButton* guiLoadButton = nullptr;
    TGameGUIButton* guiSettingsButton = nullptr;
    TGameGUIButton* guiQuitButton = nullptr;
    TBackgroundStarsPanel* backgroundStarsPanel = nullptr;
    TLowerString* lsScreenKey = TLowerString::Create("MAINMENU");  // the screen's GUI state
    TArray<TLink*>* _eventListeners = TArray<TLink*>::Create(0);    // the buttons' click listeners

    // The screen with grid transitions to fade in and out, the star field and the six 43 x 17
    // buttons at y 160 in the GUI state of the screen, each with a click listener of its own.
    TScreen* Init(const String& name) override;
    // The screen's preparation; "Continue\nCampaign" once a campaign map is won; the "menu"
    // playlist unless music is playing.
    void PrepareStart() override;
    // The stars, the windows of "mainmenu" (they take Escape first), the buttons unless a window
    // was open, then F8 loads the quicksave; the buttons let go of the mouse while a window is
    // open. Escape is left to the application, which ends the program.
    void Update() override;
    // Black, the stars, the title image, the version number at the bottom right in "pixelfont",
    // the buttons and the windows of "mainmenu".
    void Render() override;
    // Closes the windows of "mainmenu"; the buttons and listeners stay with the screen.
    void Kill() override;

    // A click on one of the buttons (the event's sender). Returns 0.
    virtual int32_t onButtonClick(TEventBase* event);
    // A new match of 2 to 6 players on a random map, started paused, then a fade to "ingame".
    virtual void StartRandomGame();

    static void Describe(TTypeBuilder<TScreen_MainMenu>& t);
};

// The windows shown on a menu screen are modal: its widgets take the mouse only in an update step
// that began with none of them open, and let go of it while one is open. A window of another
// screen left on the stack (the match's level start while the fade to the match runs) holds
// nothing. These let go of what the widgets show of the mouse (the hover, the hover and pressed
// looks, a press held on them), for the widget and its children, or for every managed widget of
// the GUI state.
void ReleaseMouseOf(TGUIobject* widget);
void ReleaseMouseOfState(const String& state);

// Registers the classes.
void GameScreenStartup();
