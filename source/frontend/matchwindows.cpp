#include "source/frontend/matchwindows.h"

#include <algorithm>
#include <initializer_list>

#include "framework/app/screen.h"
#include "framework/base/deltatimer.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/startup.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/simplemessage.h"
#include "source/frontend/skirmishscreen.h"
#include "source/sim/campaign.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/player.h"

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t ESCAPE_BLOCK_MS = 200;
constexpr float BUTTON_WIDTH = 80;
constexpr float BUTTON_HEIGHT = 17;
constexpr float BUTTON_BOTTOM_GAP = 8;
constexpr float BUTTON_GAP = 2;
constexpr float FADE_SPEED = 0.2f;
constexpr int32_t PORTRAITS_PER_ROW = 3;
constexpr float PORTRAIT_STEP = 55;
constexpr int32_t PORTRAIT_KINDS = 6;

const TColor* BaseColour(int32_t index, int32_t r, int32_t g, int32_t b) {
    if (GameColorCollection && index < Len(GameColorCollection->basePalette)) {
        if (TGameColor* entry = (*GameColorCollection->basePalette)[index]) return entry;
    }
    return TColor::Create(r, g, b);
}

String Rgb(const TColor* c) {
    return String::FromInt(c->r) + "," + String::FromInt(c->g) + "," + String::FromInt(c->b);
}

// A game button that only its window updates and draws: the GUI manager does not keep it.
TGameGUIButton* WindowButton(const String& caption, const String& limitState) {
    auto* button = (new TGameGUIButton())
                       ->Create(new TVec2D(0, 0), new TVec2D(BUTTON_WIDTH, BUTTON_HEIGHT), caption, limitState);
    GUIManager->Remove(button);
    return button;
}

// Centres the buttons with the width of the first one and stacks them from the window's bottom
// up, 8 pixels above the bottom and 2 pixels apart; hidden buttons keep their place.
void StackButtons(TRectangle* area, std::initializer_list<TGameGUIButton*> fromTheBottom) {
    TGameGUIButton* first = *fromTheBottom.begin();
    float x = area->GetX() + (area->GetW() - float(first->GetWidth())) / 2;
    float y = area->GetY() + area->GetH() - BUTTON_BOTTOM_GAP;
    for (TGameGUIButton* button : fromTheBottom) {
        y -= float(button->GetHeight());
        button->SetPosition(x, y);
        y -= BUTTON_GAP;
    }
}

// The two lines of a window: the first in "default" and white, the second in "small" and grey.
void DrawTexts(TRectangle* area, const String& first, const String& second) {
    float x = area->GetX() + 10, w = area->GetW() - 20, h = area->GetH() - 30;
    if (TBitmapFont* font = GetBitmapFont("default")) {
        font->drawBlock(first, x, area->GetY() + 10, w, h, ALIGN_LEFT_TOP, BaseColour(1, 255, 255, 255));
    }
    if (TBitmapFont* font = GetBitmapFont("small")) {
        font->drawBlock(second, x, area->GetY() + 20, w, h, ALIGN_LEFT_TOP, BaseColour(15, 179, 179, 179));
    }
}

void FadeTo(const String& screenName) {
    TScreenManager* screens = GetScreenManager();
    if (TScreen* current = screens->GetCurrent()) current->FadeToScreen(screens->Get(screenName), FADE_SPEED, 1);
}

// Uses up the button's click and the left press.
void TakeClick(TGameGUIButton* button) {
    button->mouseIsClicked = nullptr;
    MOUSEMANAGER->ResetKey(1);
}

bool EscapeOrRightClick() { return KEYMANAGER->isHit(KEY_ESCAPE) || MOUSEMANAGER->isHit(2); }

// Uses up Escape (blocked for a while) and both mouse buttons.
void TakeEscapeAndMouse() {
    KEYMANAGER->resetKey(KEY_ESCAPE);
    KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
    MOUSEMANAGER->ResetKey(1);
    MOUSEMANAGER->ResetKey(2);
}

// Back to the main menu, with the game unpaused.
void LeaveForMainMenu(TMessageWindow* window, TGameGUIButton* button) {
    button->mouseIsClicked = nullptr;
    TakeEscapeAndMouse();
    FadeTo("mainmenu");
    if (game) game->SetPaused(0);
    window->Close();
    window->Destroy();
}

// Hidden buttons take no clicks.
void UpdateShown(std::initializer_list<TGameGUIButton*> buttons) {
    for (TGameGUIButton* button : buttons) {
        if (button->IsVisible()) button->Update();
    }
}

bool IsTopWindow(TMessageWindow* window) {
    return MessageWindowCollection && MessageWindowCollection->IsActiveWindow(window);
}

int32_t PlayerCount() { return game ? Len(game->players) : 0; }

// Sets the campaign map up again. Its random planets are laid out anew and may find no room this
// time: then nothing of the half-built match is kept and the player is back on the campaign
// screen with a message. So too when the set-up refuses the map (its file changed since the
// match was saved): the message says why.
void RestartCampaignMap() {
    if (!game) return;
    TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs(game->campaignGUID, game->mapGUID);
    try {
        game->RestartGame();
    } catch (Object* thrown) {
        ReportFailedSetUp("TMessageWindow_GameLost.Update", thrown, "campaignmenu", "Campaigns",
                          "The planets of this map found no room this time. Choose the map again for a new "
                          "layout.");
        FadeTo("campaignmenu");
        return;
    }
    const String problem = map ? GetMapProblem(map) : String();
    if (!problem.IsEmpty()) {
        OpenSimpleMessage("Campaigns", "This map cannot be played: " + problem + ".", "campaignmenu");
        FadeTo("campaignmenu");
    }
}

}  // namespace

// --- TMessageWindow_LevelStart ---

TMessageWindow_LevelStart::TMessageWindow_LevelStart() {
    buttonDone = WindowButton("Start now", "MessageWindowUpgrade");
    buttonDone->disable();
}

void TMessageWindow_LevelStart::Open() {
    wasPaused = game && game->IsPaused() ? 1 : 0;
    if (game) game->SetPaused(1);
    TMessageWindow::Open();
}

void TMessageWindow_LevelStart::Close() {
    if (game && !wasPaused) game->SetPaused(0);
    TMessageWindow::Close();
}

int32_t TMessageWindow_LevelStart::Update() {
    if (shuffleAnimTimer > 0) {
        shuffleAnimTimer -= double(GetDeltaTimer()->GetDelta());
        if (shuffleAnimTimer < shuffleAnimTime) {
            ++shuffleAnimPos;
            shuffleAnimStepTime += 0.01;
            shuffleAnimTime -= shuffleAnimStepTime;
        }
    }
    if (shuffleAnimTimer <= 0 && !buttonDone->IsEnabled()) buttonDone->enable();

    StackButtons(area, {buttonDone});
    buttonDone->Update();

    if (buttonDone->isClicked() || EscapeOrRightClick()) {
        buttonDone->mouseIsClicked = nullptr;
        TakeEscapeAndMouse();
        // The match starts running, whatever the pause state was at the opening.
        if (game) game->SetPaused(0);
        Close();
        Destroy();
        return 1;
    }
    return TMessageWindow::Update();
}

void TMessageWindow_LevelStart::Render(float xOffset, float yOffset) {
    TMessageWindow::Render(xOffset, yOffset);
    const int32_t players = PlayerCount();
    const bool shuffling = shuffleAnimTime > 0;
    TSprite* overlay = GetGameSpriteFromRegistry("characterframe.overlay");
    for (int32_t i = 0; i < players; ++i) {
        const int32_t row = i / PORTRAITS_PER_ROW, column = i % PORTRAITS_PER_ROW;
        const int32_t inRow = std::min(PORTRAITS_PER_ROW, players - PORTRAITS_PER_ROW * row);
        const float x = area->GetX() + area->GetW() / 2 + PORTRAIT_STEP * float(column) -
                        float(int32_t(float(inRow) * 0.5f * PORTRAIT_STEP));
        const float y = area->GetY() + 35 + PORTRAIT_STEP * float(row);
        const int32_t kind = shuffling ? (shuffleAnimPos + i) % PORTRAIT_KINDS + 1 : (*game->players)[i]->raceID;
        if (TSprite* portrait = GetGameSpriteFromRegistry("characterframe." + String::FromInt(kind))) {
            portrait->Draw(x, y, -1, nullptr, 1, 0);
        }
        if (overlay) overlay->Draw(x, y, -1, nullptr, 1, 0);
    }
    const String galaxy = game ? game->galaxyName : String();
    DrawTexts(area, "Fight for the |color=" + Rgb(BaseColour(7, 213, 223, 124)) + "|" + galaxy + "|/color|",
              "The following races try to dominate this sector of the galaxy:");
    buttonDone->Draw();
}

// --- TMessageWindow_GameWon ---

TMessageWindow_GameWon::TMessageWindow_GameWon() {
    buttonDone = WindowButton("Back to Main Menu", "MessageWindowGameWon");
    buttonNextCampaignMap = WindowButton("Continue Campaign", "MessageWindowGameWon");
    buttonNextCampaignMap->Hide();
    buttonStatistics = WindowButton("Show Statistics", "MessageWindowGameWon");
}

void TMessageWindow_GameWon::Open() {
    StackButtons(area, {buttonDone, buttonStatistics, buttonNextCampaignMap});
    if (game && game->gameType == TGame::GAMETYPE_CAMPAIGN) buttonNextCampaignMap->Show();
    TMessageWindow::Open();
}

void TMessageWindow_GameWon::Close() {}

int32_t TMessageWindow_GameWon::Update() {
    // The buttons take clicks only while the window is on top: the rows of the statistics window
    // opened over it lie over them. Escape and the right button keep their meaning.
    const bool onTop = IsTopWindow(this);
    if (onTop) UpdateShown({buttonDone, buttonNextCampaignMap, buttonStatistics});
    if (onTop && buttonNextCampaignMap->isClicked()) {
        TakeClick(buttonNextCampaignMap);
        FadeTo("campaignmenu");
        Close();
        Destroy();
    } else if (onTop && buttonStatistics->isClicked()) {
        TakeClick(buttonStatistics);
        MessageWindowCollection->OpenGameStatsWindow(0);
    } else if ((onTop && buttonDone->isClicked()) || EscapeOrRightClick()) {
        LeaveForMainMenu(this, buttonDone);
    } else {
        TMessageWindow::Update();
    }
    return 1;
}

void TMessageWindow_GameWon::Render(float xOffset, float yOffset) {
    TMessageWindow::Render(xOffset, yOffset);
    DrawTexts(area, "Seems you won this fight.", "Will luck follow you into the next combat?");
    buttonStatistics->Draw();
    buttonNextCampaignMap->Draw();
    buttonDone->Draw();
}

// --- TMessageWindow_GameLost ---

TMessageWindow_GameLost::TMessageWindow_GameLost() {
    buttonDone = WindowButton("Back to Main Menu", "MessageWindowGameLost");
    buttonRetry = WindowButton("Try again", "MessageWindowGameLost");
    buttonContinueWatching = WindowButton("Continue Watching", "MessageWindowGameLost");
    buttonStatistics = WindowButton("Show Statistics", "MessageWindowGameLost");
}

void TMessageWindow_GameLost::Open() {
    StackButtons(area, {buttonDone, buttonStatistics, buttonContinueWatching, buttonRetry});
    if (!game || game->mapGUID.IsEmpty()) buttonRetry->Hide();
    TMessageWindow::Open();
}

int32_t TMessageWindow_GameLost::Update() {
    // As in the won window: clicks only on top, Escape and the right button always.
    const bool onTop = IsTopWindow(this);
    if (onTop) UpdateShown({buttonDone, buttonRetry, buttonContinueWatching, buttonStatistics});
    if (onTop && buttonContinueWatching->isClicked()) {
        TakeClick(buttonContinueWatching);
        if (TPlayer* human = game ? game->GetPlayer(-1) : nullptr) human->isObserving = 1;
        Close();
        Destroy();
    } else if (onTop && buttonStatistics->isClicked()) {
        TakeClick(buttonStatistics);
        MessageWindowCollection->OpenGameStatsWindow(0);
    } else if (onTop && buttonRetry->isClicked()) {
        TakeClick(buttonRetry);
        // The restart opens the level start over this window, which then leaves the stack.
        RestartCampaignMap();
        Close();
        Destroy();
    } else if ((onTop && buttonDone->isClicked()) || EscapeOrRightClick()) {
        LeaveForMainMenu(this, buttonDone);
    } else {
        TMessageWindow::Update();
    }
    return 1;
}

void TMessageWindow_GameLost::Render(float xOffset, float yOffset) {
    TMessageWindow::Render(xOffset, yOffset);
    DrawTexts(area, "Better Luck next time...", "You might not be ready for intergalactic operations.");
    buttonDone->Draw();
    buttonRetry->Draw();
    buttonContinueWatching->Draw();
    buttonStatistics->Draw();
}

void MatchWindowsStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_LevelStart, TMessageWindow>("TMessageWindow_LevelStart");
        RegisterType<TMessageWindow_GameWon, TMessageWindow>("TMessageWindow_GameWon");
        RegisterType<TMessageWindow_GameLost, TMessageWindow>("TMessageWindow_GameLost");
    });
}
