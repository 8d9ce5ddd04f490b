// The game's side of the match's front-end link: the player controls of each tick, notices as game
// toasts at the top left and sound effects through the game's sound source. The window calls keep
// their do-nothing defaults here until the windows exist. Depends on the front-end link, the player
// controls, the game toasts and the simple sound source.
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

    // The windows (level start, won, lost, message window), the modal question, the screen name and
    // the screen fade are those of the base until the screens fill them in.

    static void Describe(TTypeBuilder<TGameFrontEnd>&) {}
};

// Registers the class.
void GameFrontEndStartup();
