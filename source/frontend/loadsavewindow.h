// The load and save window: the three savegame slots ("savegames/slot1.xml" to "slot3.xml") listed
// from their summaries, one of them picked with the mouse, then loaded as the running match or
// overwritten with it. A save that fails is told to the player and leaves the window open; a
// savegame that is refused is told too, while the load closes every window all the same. One
// class serves both jobs; loadMode chooses. Depends on the message windows, the simple message,
// the game-styled widgets, the savegames and the match controller's load.
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/base/lowerstring.h"
#include "framework/gui/panel.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/messagewindow.h"

class TMessageWindow_LoadOrSaveGameMenu : public TMessageWindow {
public:
    static constexpr int32_t SLOT_COUNT = 3;

    TGameGUIButton* buttonOK = nullptr;  // "Load" or "Save"
    TGameGUIButton* buttonCancel = nullptr;
    TGUIPanel* container = nullptr;      // parent of the two buttons
    int32_t slotSelected = -1;           // 0 to 2, -1 for none
    TArray<TData*>* slotSummaries = TArray<TData*>::Create(SLOT_COUNT);  // null: unused slot
    int32_t loadMode = 1;                // 1 loads, 0 saves
    TLowerString* lsGUIKey = nullptr;    // the GUI state of the window's widgets

    // The two buttons in their container; load mode, no slot selected, nothing listed.
    TMessageWindow_LoadOrSaveGameMenu();

    // Removes the widgets from the GUI manager, then marks the window destroyed.
    void Destroy() override;
    // Reads the summary of every slot file that exists; the listing is kept from then on.
    void Open() override;
    // The buttons, the slot picked by a left click, loading or saving on OK (a save closes the
    // window once written); Cancel, a right click or Escape closes the window.
    int32_t Update() override;
    // The frame with "Load game" or "Save game", the three slots and the buttons.
    void Render(float xOffset, float yOffset) override;
    // Switches the mode and the OK button's caption ("Load" for non-zero, "Save" for 0); returns 0.
    virtual int32_t SetLoadMode(int32_t mode);
    // One slot as a button-like box of w x h at (x, y): marks at both sides when selected, then
    // its map name, player and time of saving, or "SLOT n: UNUSED".
    virtual void RenderSlot(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h);

    // "savegames/slot" + (slot + 1) + ".xml".
    static String SlotPath(int32_t slot);

    static void Describe(TTypeBuilder<TMessageWindow_LoadOrSaveGameMenu>& t) {
        t.Field("buttonOK", &TMessageWindow_LoadOrSaveGameMenu::buttonOK)
            .Field("buttonCancel", &TMessageWindow_LoadOrSaveGameMenu::buttonCancel)
            .Field("container", &TMessageWindow_LoadOrSaveGameMenu::container)
            .Field("slotSelected", &TMessageWindow_LoadOrSaveGameMenu::slotSelected)
            .Field("slotSummaries", &TMessageWindow_LoadOrSaveGameMenu::slotSummaries)
            .Field("loadMode", &TMessageWindow_LoadOrSaveGameMenu::loadMode)
            .Field("lsGUIKey", &TMessageWindow_LoadOrSaveGameMenu::lsGUIKey);
    }
};

// Saves the running match to path. When the savegame cannot be written, a message of the screen
// tells the player so, and the file that was at path stays as it was. 1 when saved.
int32_t SaveGameOrTellThePlayer(const String& path, const String& screenLimit);

// Loads the savegame at path as the running match (TGame::LoadGame, which closes every open
// window). When the file is there but refused, a message of the screen tells the player so, over
// the match, which stays as it was; a missing file is not told. 1 when loaded.
int32_t LoadGameOrTellThePlayer(const String& path, const String& screenLimit);

// Registers the class.
void LoadSaveWindowStartup();
