/*
 * Lists three savegame slots from the summaries read in Open and lets a left click pick one. On OK
 * it loads or saves that slot through the two free functions at the end, which report failures
 * with a simple message for the caller's screen. The window's two buttons sit in a panel under a
 * private GUI state that Update and Render hand to the GUI manager. Hit-testing and drawing share
 * the SLOT_ constants.
 */
#include "source/frontend/loadsavewindow.h"

#include "framework/media/bitmapfont.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/files.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/frontend/simplemessage.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/savegame.h"

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t ESCAPE_BLOCK_MS = 200;
// A slot's place in the window; the drawn box is bigger than the part that takes clicks.
constexpr int32_t SLOT_X = 15;
constexpr int32_t SLOT_Y = 20;
// The three slot boxes start 20, 50 and 80 pixels below the window's top, leaving a 2-pixel gap
// between 28-pixel boxes.
constexpr int32_t SLOT_STEP = 30;
constexpr int32_t SLOT_W = 140;
constexpr int32_t SLOT_H = 28;
constexpr int32_t SLOT_HIT_W = 130;
constexpr int32_t SLOT_HIT_H = 25;

const TColor* BaseColour15() {
    // The palette needs more than 15 entries for index 15; otherwise null is returned and passed
    // to the font as the colour.
    if (GameColorCollection && Len(GameColorCollection->basePalette) > 15) return (*GameColorCollection->basePalette)[15];
    return nullptr;
}

}  // namespace

String TMessageWindow_LoadOrSaveGameMenu::SlotPath(int32_t slot) {
    // Slot 0 is savegames/slot1.xml: file names count from 1.
    return "savegames/slot" + String::FromInt(slot + 1) + ".xml";
}

TMessageWindow_LoadOrSaveGameMenu::TMessageWindow_LoadOrSaveGameMenu() {
    lsGUIKey = TLowerString::Create("MessageWindowLoadOrSaveGame");
    // The panel's GUI state is the key's string, the same state Update and Render pass to the GUI
    // manager; the two buttons are its children.
    container = (new TGUIPanel())->Create(new TVec2D(0, 0), new TVec2D(300, 300), lsGUIKey->ToString());
    buttonOK = (new TGameGUIButton())->Create(new TVec2D(0, 105), new TVec2D(60, 17), "Load");
    buttonCancel = (new TGameGUIButton())->Create(new TVec2D(70, 105), new TVec2D(60, 17), "Cancel");
    container->AddChild(buttonOK);
    container->AddChild(buttonCancel);
}

int32_t TMessageWindow_LoadOrSaveGameMenu::SetLoadMode(int32_t mode) {
    // An unchanged mode leaves the caption as it is.
    if (mode == loadMode) return 0;
    loadMode = mode;
    buttonOK->SetValue(mode != 0 ? "Load" : "Save");
    return 0;
}

void TMessageWindow_LoadOrSaveGameMenu::Destroy() {
    GUIManager->Remove(container);
    GUIManager->Remove(buttonOK);
    GUIManager->Remove(buttonCancel);
    TMessageWindow::Destroy();
}

void TMessageWindow_LoadOrSaveGameMenu::Open() {
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        const String path = SlotPath(slot);
        // A slot without a file keeps whatever entry it had, which is null in a new window.
        if (FileType(path) == FILETYPE_FILE) (*slotSummaries)[slot] = TSaveGame::GetGameSummary(path);
    }
}

int32_t TMessageWindow_LoadOrSaveGameMenu::Update() {
    // Set again every update, and again in Render, so the panel follows the window's area.
    container->SetPosition(float(area->GetIntX() + 20), float(area->GetIntY() + 10));
    GUIManager->Update(lsGUIKey->ToString(), -1000, -1000, 3);

    // OK without a selected slot only uses up the click and the left press.
    if (buttonOK->isClicked()) {
        buttonOK->mouseIsClicked = nullptr;
        MOUSEMANAGER->ResetKey(1);
        if (slotSelected >= 0) {
            const String path = SlotPath(slotSelected);
            if (loadMode != 0) {
                // A load empties the window stack, this window included, whether or not the
                // savegame loads.
                if (FileType(path) == FILETYPE_FILE) LoadGameOrTellThePlayer(path, screenLimit);
                // A missing file does nothing and leaves the window open, and Cancel is not looked
                // at in this update.
                return 1;
            }
            if (!SaveGameOrTellThePlayer(path, screenLimit)) return 1;  // open for another try
            Close();
            Destroy();
            return 1;
        }
    }

    if (MOUSEMANAGER->isHit(1)) {
        const float mx = MOUSEMANAGER->x, my = MOUSEMANAGER->y;
        for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
            const float x = float(area->GetIntX() + SLOT_X);
            const float y = float(area->GetIntY() + SLOT_Y + SLOT_STEP * slot);
            // With the window at (100, 50), slot 1 takes clicks for x from 115 to below 245 and y
            // from 100 to below 125.
            if (mx >= x && mx < x + SLOT_HIT_W && my >= y && my < y + SLOT_HIT_H) {
                slotSelected = slot;
                break;
            }
        }
    }

    // All three ways out use up Escape and both mouse buttons and return 0, where the OK paths
    // return 1.
    if (buttonCancel->isClicked() || MOUSEMANAGER->isHit(2) || KEYMANAGER->isHit(KEY_ESCAPE)) {
        KEYMANAGER->resetKey(KEY_ESCAPE);
        KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
        buttonCancel->mouseIsClicked = nullptr;
        Close();
        Destroy();
        MOUSEMANAGER->ResetKey(1);
        MOUSEMANAGER->ResetKey(2);
        return 0;
    }
    return TMessageWindow::Update();
}

void TMessageWindow_LoadOrSaveGameMenu::Render(float xOffset, float yOffset) {
    // Set each frame from loadMode, so SetLoadMode need not touch the caption.
    caption = loadMode != 0 ? "Load game" : "Save game";
    TMessageWindow::Render(xOffset, yOffset);
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot)
        RenderSlot(slot, area->GetIntX() + SLOT_X, area->GetIntY() + SLOT_Y + SLOT_STEP * slot, SLOT_W, SLOT_H);
    container->SetPosition(float(area->GetIntX() + 20), float(area->GetIntY() + 10));
    GUIManager->Draw(lsGUIKey->ToString(), -1000, -1000, 3);
}

void TMessageWindow_LoadOrSaveGameMenu::RenderSlot(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (slot == slotSelected) {
        // Bars 3 pixels wide, with a 2-pixel gap on each side of the box, inset 3 at the top and 4
        // at the bottom: 21 high for a 28-pixel box.
        DrawRect(float(x - 5), float(y + 3), 3, float(h - 7));
        DrawRect(float(x + w + 2), float(y + 3), 3, float(h - 7));
    }
    if (TSprite* box = GetSpriteFromRegistry("button")) box->DrawArea(float(x), float(y), float(w), float(h), -1, 0, nullptr, 0);

    TBitmapFont* font = GetBitmapFont("small", -1, -1);
    if (!font) return;
    // Slots outside 0 to 2 draw as unused.
    TData* summary = slot >= 0 && slot < SLOT_COUNT ? (*slotSummaries)[slot] : nullptr;
    const float tx = float(x + 5);
    if (!summary) {
        font->draw("SLOT " + String::FromInt(slot + 1) + ": UNUSED", tx, float(y + 10), nullptr, 1);
        return;
    }
    // The three lines sit 3, 10 and 17 pixels below the box's top; an unused slot's single line
    // takes the middle place.
    font->draw(summary->GetString("map_name", "Unknown map name"), tx, float(y + 3), nullptr, 1);
    font->draw("Playing " + summary->GetString("player_name") + ".", tx, float(y + 10), BaseColour15(), 1);
    font->draw("Created at " + summary->GetString("savegame_time"), tx, float(y + 17), BaseColour15(), 1);
}

int32_t SaveGameOrTellThePlayer(const String& path, const String& screenLimit) {
    if (TSaveGame::Save(path)) return 1;
    // The message belongs to screenLimit, the screen the caller names.
    OpenSimpleMessage("Not saved", "The game could not be saved to " + path + ".", screenLimit);
    return 0;
}

int32_t LoadGameOrTellThePlayer(const String& path, const String& screenLimit) {
    if (TGame::LoadGame(path)) return 1;
    // A missing file is only logged (F8 without a quicksave).
    if (FileType(path) == FILETYPE_FILE) {
        OpenSimpleMessage("Not loaded", "The savegame " + path + " could not be loaded.", screenLimit);
    }
    return 0;
}

void LoadSaveWindowStartup() {
    static bool done = false;
    // The static flag makes repeated startup calls register the type only once.
    RunOnce(done, [] {
        RegisterType<TMessageWindow_LoadOrSaveGameMenu, TMessageWindow>("TMessageWindow_LoadOrSaveGameMenu");
    });
}
