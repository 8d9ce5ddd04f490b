// The in-game screen "ingame", on which a match is played: each update the quicksave and
// quickload keys (a quicksave that cannot be written is told in a message), the game clock, the
// screen's message windows, the HUD and the match, then Escape for the in-game menu; each render
// the match, the HUD, the windows and a pause notice. Entering it plays the "default" music,
// leaving it the "menu" music. Depends on the framework's screens, the grid transition, the
// message windows, the save path of the load and save window, the HUD, the match, its clock and
// savegames, and the sound manager.
#pragma once
#include <cstdint>

#include "framework/app/screen.h"

class TScreen_InGame : public TScreen {
public:
    // The quicksave that F5 writes and F8 loads.
    static constexpr const char* QUICKSAVE = "savegames/quicksave.xml";

    // The screen, with grid transitions to fade in and out.
    TScreen* Init(const String& name) override;
    // Becomes current; the "default" music playlist plays.
    void PrepareStart() override;
    // The match, the HUD, the windows of "ingame" and, while paused, "PAUSED" at (5, 8).
    void Render() override;
    // F5 saves (and then F8 is not looked at), F8 loads; the clock, the windows, the HUD, the
    // match; Escape opens the in-game menu and is used up for 200 ms.
    void Update() override;
    // Closes the windows of "ingame"; the "menu" music playlist plays.
    void Kill() override;
    // Nothing.
    void ExtraRender() override;

    static void Describe(TTypeBuilder<TScreen_InGame>&) {}
};

// Registers the class.
void InGameScreenStartup();
