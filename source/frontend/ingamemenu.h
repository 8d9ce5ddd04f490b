// The in-game menu: continue, statistics, load, save, settings, back to the main menu, quit. It
// pauses the game while open and gives the pause back when it closes (unless the game was paused
// before). Its buttons react only while it is the top window. Depends on the message windows, the
// game-styled buttons, the screens, the application and the match's pause.
#pragma once
#include <array>
#include <cstdint>

#include "source/frontend/gamegui.h"
#include "source/frontend/messagewindow.h"

class TMessageWindow_InGameMenu : public TMessageWindow {
public:
    TGameGUIButton* buttonContinue = nullptr;
    TGameGUIButton* buttonSettings = nullptr;
    TGameGUIButton* buttonStatistics = nullptr;
    TGameGUIButton* buttonBackToMainMenu = nullptr;
    TGameGUIButton* buttonQuit = nullptr;
    TGameGUIButton* buttonLoad = nullptr;
    TGameGUIButton* buttonSave = nullptr;
    int32_t wasPaused = 0;  // the game was paused when the menu opened

    // The seven 80 x 17 buttons in a column at x 89, in their own GUI state, so that no screen's
    // widget pass handles them.
    TMessageWindow_InGameMenu();

    // Also takes the seven buttons out of the GUI manager, which would otherwise keep every
    // menu's buttons for the rest of the run.
    void Destroy() override;
    // Pauses the game.
    void Open() override;
    // Resumes the game unless it was paused when the menu opened.
    void Close() override;
    // The buttons (only while on top), the first one clicked acts; else a right click or Escape
    // closes the menu.
    int32_t Update() override;
    // The small frame and the buttons.
    void Render(float xOffset, float yOffset) override;
    // Hook for enabling or disabling buttons; called at construction and before every update.
    virtual void EnableOrDisableButtons();

    static void Describe(TTypeBuilder<TMessageWindow_InGameMenu>& t) {
        t.Field("buttonContinue", &TMessageWindow_InGameMenu::buttonContinue)
            .Field("buttonSettings", &TMessageWindow_InGameMenu::buttonSettings)
            .Field("buttonStatistics", &TMessageWindow_InGameMenu::buttonStatistics)
            .Field("buttonBackToMainMenu", &TMessageWindow_InGameMenu::buttonBackToMainMenu)
            .Field("buttonQuit", &TMessageWindow_InGameMenu::buttonQuit)
            .Field("buttonLoad", &TMessageWindow_InGameMenu::buttonLoad)
            .Field("buttonSave", &TMessageWindow_InGameMenu::buttonSave)
            .Field("wasPaused", &TMessageWindow_InGameMenu::wasPaused);
    }

private:
    // The buttons in the order they are updated and drawn.
    std::array<TGameGUIButton*, 7> Buttons() const;
};

// Registers the class.
void InGameMenuStartup();
