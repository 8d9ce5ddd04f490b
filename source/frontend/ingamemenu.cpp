/*
 * Builds the in-game menu from seven game buttons in their own GUI state, pausing the match in
 * Open and giving the pause back in Close. Each Update acts on the first clicked button, but only
 * while this window is the active one, by opening a window of the collection, changing screen or
 * setting the exit flag. Destroy, Update and Render all walk the one order that Buttons() returns.
 */
#include "source/frontend/ingamemenu.h"

#include "framework/app/screen.h"
#include "framework/gui/guiobject.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/startup.h"
#include "source/frontend/myapp.h"
#include "source/sim/game.h"

namespace {

constexpr int32_t KEY_ESCAPE = 27;
// Escape stays blocked this long after the menu uses it, so the in-game screen, which opens the
// menu on Escape, does not see the same press.
constexpr int32_t ESCAPE_BLOCK_MS = 200;
constexpr const char* MENU_STATE = "MessageWindowInGameMenu";

TGameGUIButton* MenuButton(float y, const String& caption) {
    return (new TGameGUIButton())->Create(new TVec2D(89, y), new TVec2D(80, 17), caption, MENU_STATE);
}

// Whether the button was clicked; it forgets the click.
bool TakeClick(TGameGUIButton* button) {
    if (!button->isClicked()) return false;
    // Clearing mouseIsClicked uses up the click, so it acts on one update only.
    button->mouseIsClicked = nullptr;
    return true;
}

}  // namespace

// Rows are 20 pixels apart, with 30 after Statistics and after Settings, which sets the load and
// save pair and the leaving pair apart.
TMessageWindow_InGameMenu::TMessageWindow_InGameMenu() {
    buttonContinue = MenuButton(19, "Continue");
    buttonStatistics = MenuButton(39, "Game Statistics");
    buttonLoad = MenuButton(69, "Load Game");
    buttonSave = MenuButton(89, "Save Game");
    buttonSettings = MenuButton(109, "Settings");
    buttonBackToMainMenu = MenuButton(139, "Back to Main Menu");
    buttonQuit = MenuButton(159, "Quit");
    EnableOrDisableButtons();
}

std::array<TGameGUIButton*, 7> TMessageWindow_InGameMenu::Buttons() const {
    return {buttonContinue, buttonStatistics, buttonLoad, buttonSave, buttonSettings, buttonBackToMainMenu, buttonQuit};
}

void TMessageWindow_InGameMenu::Destroy() {
    TMessageWindow::Destroy();
    for (TGameGUIButton* button : Buttons()) GUIManager->Remove(button);
}

void TMessageWindow_InGameMenu::Open() {
    // Taken before pausing, so Close can tell a pause of the player's own from the menu's.
    wasPaused = game ? game->IsPaused() : 0;
    if (game) game->SetPaused(1);
}

void TMessageWindow_InGameMenu::Close() {
    // Destroy does not call this, so each path here that destroys the menu calls Close first.
    if (!wasPaused && game) game->SetPaused(0);
}

void TMessageWindow_InGameMenu::EnableOrDisableButtons() {}

int32_t TMessageWindow_InGameMenu::Update() {
    EnableOrDisableButtons();
    if (MessageWindowCollection->IsActiveWindow(this)) {
        const auto buttons = Buttons();
        for (TGameGUIButton* button : buttons) button->Update();
        TGameGUIButton* clicked = nullptr;
        for (TGameGUIButton* button : buttons) {
            if (TakeClick(button)) {
                clicked = button;
                break;
            }
        }
        if (clicked) {
            if (clicked == buttonContinue) {
                Close();
                Destroy();
            } else if (clicked == buttonQuit) {
                // Only the exit flag is set; the menu is neither closed nor destroyed here.
                if (app) app->exitApp = 1;
            } else if (clicked == buttonBackToMainMenu) {
                // The menu stays until the in-game screen's Kill closes the windows of "ingame";
                // the game stays paused.
                TScreenManager* screens = GetScreenManager();
                if (TScreen* current = screens->GetCurrent()) current->FadeToScreen(screens->Get("mainmenu"), 0.2f, 1);
            } else if (clicked == buttonSettings) {
                MessageWindowCollection->OpenSettings(-1);
            } else if (clicked == buttonStatistics) {
                MessageWindowCollection->OpenGameStatsWindow(0);
            } else if (clicked == buttonLoad) {
                MessageWindowCollection->OpenLoadMenu(-1);
            } else if (clicked == buttonSave) {
                MessageWindowCollection->OpenSaveMenu(-1);
            }
            // A button acted: the left press is used up, and 1 is returned without the base
            // update.
            MOUSEMANAGER->ResetKey(1);
            return 1;
        }
    }
    // Not gated on being the active window, unlike the buttons.
    if (MOUSEMANAGER->isHit(2) || KEYMANAGER->isHit(KEY_ESCAPE)) {
        KEYMANAGER->resetKey(KEY_ESCAPE);
        KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
        Close();
        Destroy();
        MOUSEMANAGER->ResetKey(2);
        return 1;
    }
    return TMessageWindow::Update();
}

void TMessageWindow_InGameMenu::Render(float xOffset, float yOffset) {
    TMessageWindow::Render(xOffset, yOffset);
    for (TGameGUIButton* button : Buttons()) button->Draw();
}

void InGameMenuStartup() {
    static bool done = false;
    // The static flag makes repeated startup calls register the type only once.
    RunOnce(done, [] {
        RegisterType<TMessageWindow_InGameMenu, TMessageWindow>("TMessageWindow_InGameMenu");
    });
}
