// The game's side of the match's front-end link: the player controls of each tick, notices as game
// toasts at the top left and sound effects through the game's sound source. The window calls go to
// the message-window stack; savegames keep the HUD and the entities' values. Depends on the
// front-end link, the player controls, the game toasts, the simple sound source, the message
// windows, the campaign progress, the screens and the entities.
#pragma once
#include <cstdint>

#include "framework/platform/reflection.h"
#include "source/sim/frontendlink.h"

class TGameFrontEnd : public TMatchFrontEnd {
public:
    // The human's mouse controls of the match.
    void UpdatePlayerControls() override;
    // A game toast at "TOPLEFT": lifetime, caption (when not empty) in base palette colour 7 and
    // the font "default", text in "small".
    void ShowNotice(const String& caption, const String& text, float seconds, int32_t refuseDuplicate) override;
    // The effect through SimpleSoundSource (nothing before it exists).
    void PlaySound(const String& name) override;

    // The HUD's selection panel follows the selection; a restart resets the HUD (nothing without one).
    void OpenSlider() override;
    void CloseSlider() override;
    void ResetHud() override;

    // The level-start, won and lost windows through the stack's factories (the won and lost windows
    // over the space view; a campaign map won is first kept in the player profile); a story
    // message pushed directly, as a simple message of "ingame".
    void OpenLevelStartWindow() override;
    void OpenGameWonWindow() override;
    void OpenGameLostWindow() override;
    void OpenMessageWindow(const String& caption, const String& text) override;
    // 1 while the stack holds a window.
    int32_t HasOpenModalWindow() override;
    // The current screen's name, and a fade from it (screen updates allowed).
    String CurrentScreenName() override;
    void FadeToScreen(const String& name, float speed) override;
    // Closes every message window.
    void ResetWindows() override;
    // Savegames keep the game's HUD, and a loaded one takes its place (anything else is ignored).
    Object* GetHud() override;
    void SetHud(Object* loaded) override;
    // Savegames keep the entities' world speed factors and last ID, and a loaded one sets them.
    TFrontEndSaveValues GetSaveValues() override;
    void SetSaveValues(const TFrontEndSaveValues& values) override;
    // A loaded HUD must be whole (its minimap and the minimap's area there, the panel's opening one
    // whose doors can be placed, the research points a number), and the saved screen the current one
    // or one of the game's.
    String GetSavedFrontEndProblem(Object* hud, const String& screenName) override;

    static void Describe(TTypeBuilder<TGameFrontEnd>&) {}
};

// Registers the class.
void GameFrontEndStartup();
