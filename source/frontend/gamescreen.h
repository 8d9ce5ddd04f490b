// The game's screens: TGameScreen, the common base of the menu screens, and the main menu, the
// first screen of the game and its exit screen. The main menu shows the title image and the
// version number on black; its buttons come with the game-styled widgets. Depends on the
// framework's screens, the grid transition, the bitmap fonts and the title image.
#pragma once
#include <cstdint>

#include "framework/app/screen.h"
#include "framework/base/lowerstring.h"

// A screen whose Render draws nothing; each game screen draws and updates itself.
class TGameScreen : public TScreen {
public:
    void Render() override;

    static void Describe(TTypeBuilder<TGameScreen>&) {}
};

class TScreen_MainMenu : public TGameScreen {
public:
    TLowerString* lsScreenKey = TLowerString::Create("MAINMENU");  // the screen's GUI state

    // The screen, with grid transitions to fade in and out.
    TScreen* Init(const String& name) override;
    // Escape is left to the application, which ends the program.
    void Update() override;
    // Black, the title image, the version number at the bottom right in "pixelfont".
    void Render() override;

    static void Describe(TTypeBuilder<TScreen_MainMenu>& t) { t.Field("lsScreenKey", &TScreen_MainMenu::lsScreenKey); }
};

// Registers the classes.
void GameScreenStartup();
