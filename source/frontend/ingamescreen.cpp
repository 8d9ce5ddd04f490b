/*
 * Runs the match screen. Init gives it grid transitions. Update takes quick save or load first,
 * then the clock, the windows limited to this screen, the HUD and the match in that order. Render
 * draws the match, then the HUD, then the windows over both.
 */
#include "source/frontend/ingamescreen.h"

#include "framework/app/imagefont.h"
#include "framework/media/keymanager.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/startup.h"
#include "source/frontend/gridfader.h"
#include "source/frontend/hud.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/playercontrols.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"

namespace {
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_F5 = 116;
constexpr int32_t KEY_F8 = 119;
constexpr int32_t ESCAPE_BLOCK_MS = 200;
constexpr const char* SCREEN_NAME = "ingame";
}  // namespace

TScreen* TScreen_InGame::Init(const String& screenName) {
    TScreen::Init(screenName);
    fadeInEffect = new TScreenFaderRectGrid();
    fadeOutEffect = new TScreenFaderRectGrid();
    return this;
}

void TScreen_InGame::PrepareStart() {
    TScreen::PrepareStart();
    GetSoundManager()->PlayMusicPlaylist("default");
}

void TScreen_InGame::Kill() {
    // A restarted map fades from this screen to itself: the match stays, and so do its windows
    // (the new level start, which holds the pause).
    if (GetScreenManager()->GetNext() != this) MessageWindowCollection->RemoveByScreenLimit(SCREEN_NAME);
    GetSoundManager()->PlayMusicPlaylist("menu");
    TScreen::Kill();
}

void TScreen_InGame::Update() {
    if (KEYMANAGER->isHit(KEY_F5)) {
        SaveGameOrTellThePlayer(QUICKSAVE, SCREEN_NAME);
    } else if (KEYMANAGER->isHit(KEY_F8)) {
        LoadGameOrTellThePlayer(QUICKSAVE, SCREEN_NAME);
    }
    GameTime::Update();
    MessageWindowCollection->Update(SCREEN_NAME);
    if (hud) hud->Update();
    if (game) game->Update();
    // Escape is read after the windows update: a window that used Escape has reset and blocked it,
    // so the same press does not also open the menu.
    if (KEYMANAGER->isHit(KEY_ESCAPE)) {
        MessageWindowCollection->OpenIngameMenu();
        KEYMANAGER->resetKey(KEY_ESCAPE);
        KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
    }
}

void TScreen_InGame::Render() {
    if (game) RenderGame(game);
    if (hud) hud->Render();
    MessageWindowCollection->Render(SCREEN_NAME);
    // Drawn last, over any open window.
    if (game && game->IsPaused()) DrawImageFontText("PAUSED", 5, 8);
}

void TScreen_InGame::ExtraRender() {}

void InGameScreenStartup() {
    static bool done = false;
    // The static flag makes repeated startup calls register the type only once.
    RunOnce(done, [] { RegisterType<TScreen_InGame, TScreen>("TScreen_InGame"); });
}
