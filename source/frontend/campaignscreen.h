// The campaign selection screen: every campaign read from the campaign files with its maps, the
// maps the player may play (the first of each campaign, every map won before and the one after a
// won map), the description and size of the map under the mouse or picked, and "Start Game",
// which sets the map up and goes to the in-game screen. The list is drawn and hit-tested here; the
// start button is the only widget. Depends on the game screens and their shared backdrop, the
// game-styled button, the background stars, the message windows, the campaigns and the match.
#pragma once
#include <cstdint>

#include "framework/base/lowerstring.h"
#include "framework/platform/array.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gamescreen.h"

class TScreen_CampaignMenu : public TGameScreen {
public:
    TBackgroundStarsPanel* backgroundStarsPanel = nullptr;
    TLowerString* lsScreenKey = TLowerString::Create("CAMPAIGNMENU");
    int32_t hoveredMapIndex = -1;   // map lines counted over all campaigns from 0; -1: none
    int32_t selectedMapIndex = -1;
    String selectedMapGUID;         // empty: none
    String selectedCampaignGUID;
    TGameGUIButton* guiStartButton = nullptr;
    TArray<TLink*>* _eventListeners = TArray<TLink*>::Create(0);  // the screen polls its button

    // Grid transitions, the stars and the start button.
    TScreen* Init(const String& name) override;
    // Every visit starts without a hovered or selected map.
    void PrepareStart() override;
    // F8 loads the quicksave; the windows of this screen; the map under the mouse is hovered and,
    // on a left click, selected; the start button follows the selection and starts the map;
    // Escape or a right click goes back to the main menu.
    void Update() override;
    // The backdrop, the list with playable maps in white (the hovered and the selected one on a
    // bar) and the others in grey, the description and size of the map shown, the start button,
    // the windows of this screen.
    void Render() override;
    // Closes the windows of this screen.
    void Kill() override;

    // Sets up the selected map and starts it, then fades to the in-game screen; nothing when the
    // map is not found, and no start when the map cannot be set up: a map whose planets cannot
    // be laid out leaves this screen current with a message window.
    virtual void StartGame();

    static void Describe(TTypeBuilder<TScreen_CampaignMenu>& t);
};

// Registers the class.
void CampaignScreenStartup();
