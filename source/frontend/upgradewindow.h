// The upgrade window "Knowledge Hub": the human player's research points bought into the four
// tracks of the tech tree, one button per track with the price of the next level and a text per
// track telling what that level gives. The match is paused while the window is open. Depends on
// the message windows, the game-styled widgets, the match controller and the tech tree.
#pragma once
#include <cstdint>

#include "source/frontend/gamegui.h"
#include "source/frontend/messagewindow.h"

class TMessageWindow_Upgrade : public TMessageWindow {
public:
    TGameGUIButton* buttonFertility = nullptr;          // population growth
    TGameGUIButton* buttonShipspeed = nullptr;
    TGameGUIButton* buttonResearchPoints = nullptr;     // research collection
    TGameGUIButton* buttonMissileRefillRate = nullptr;
    TGameGUIButton* buttonDone = nullptr;
    int32_t planetID = 0;  // the planet selected when it opened, 0 for none; not used by the window
    int32_t wasPaused = 0;

    // The caption and the five buttons, which the window alone updates and draws.
    TMessageWindow_Upgrade();

    // Takes the buttons out of the GUI manager, then marks the window destroyed.
    void Destroy() override;
    // Notes whether the match was paused and pauses it.
    void Open() override;
    // Lets the match run again unless it was paused at opening.
    void Close() override;
    // The buttons with their prices, a bought level per clicked track; DONE or a right click closes.
    int32_t Update() override;
    // The frame, the four track texts and the buttons.
    void Render(float xOffset, float yOffset) override;
    // A track's button is enabled while the human can pay its next level and it is below its maximum.
    virtual void EnableOrDisableButtons();

    static void Describe(TTypeBuilder<TMessageWindow_Upgrade>& t) {
        t.Field("buttonFertility", &TMessageWindow_Upgrade::buttonFertility)
            .Field("buttonShipspeed", &TMessageWindow_Upgrade::buttonShipspeed)
            .Field("buttonResearchPoints", &TMessageWindow_Upgrade::buttonResearchPoints)
            .Field("buttonMissileRefillRate", &TMessageWindow_Upgrade::buttonMissileRefillRate)
            .Field("buttonDone", &TMessageWindow_Upgrade::buttonDone)
            .Field("planetID", &TMessageWindow_Upgrade::planetID)
            .Field("wasPaused", &TMessageWindow_Upgrade::wasPaused);
    }
};

// Registers the class.
void UpgradeWindowStartup();
