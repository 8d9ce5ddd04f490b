/*
 * Runs the campaign menu: a list of campaigns and their maps, from which the player picks a
 * playable map and starts it. Update and Render both go through WalkList, so the hit areas line up
 * with the drawn lines. They share hoveredMapIndex, selectedMapIndex and the selected GUIDs. Open
 * message windows of this screen are modal for the list and the button. F8 loads the quicksave,
 * and Escape or mouse button 2 fades back to the main menu.
 */
#include "source/frontend/campaignscreen.h"

#include "framework/base/localization.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gridfader.h"
#include "source/frontend/hud.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/simplemessage.h"
#include "source/frontend/skirmishscreen.h"
#include "source/sim/campaign.h"
#include "source/sim/game.h"

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_F8 = 119;
// After Escape leaves the screen, the key stays blocked for this many milliseconds.
constexpr int32_t ESCAPE_BLOCK_MS = 200;
constexpr float FADE_SECONDS = 0.2f;
// Message windows are opened, updated, drawn and removed under this name.
const char* const SCREEN_NAME = "campaignmenu";
const char* const QUICKSAVE = "savegames/quicksave.xml";

// The list's layout: a campaign title takes 9 pixels, a map line 8, and 6 more follow a campaign.
constexpr float LIST_TOP = 30;
// Trace: the first title sits at 30, its two maps at 39 and 47, and the next title at 39 + 16 + 6
// = 61.
constexpr float TITLE_STEP = 9;
constexpr float MAP_STEP = 8;
constexpr float CAMPAIGN_GAP = 6;

// A null localized text gives an empty string.
String Text(TLocalizedString* text) { return text ? text->Get() : String(); }

// One map line of the list.
struct MapLine {
    TCampaignData* campaign;
    TMapData* map;
    // Counts lines across all campaigns. Hover and selection are compared against it.
    int32_t index;  // over all campaigns, from 0
    float y;
    bool playable;
};

// Walks the list in drawing order: onCampaign(campaign, y) for each title, onMap(line) for each
// map line; onMap returns false to stop the walk. A map is playable when it was won or the
// previous playable map of its campaign was won (the first map follows a won one); a map that
// is not playable leaves the previous playable one as it was.
template <class OnCampaign, class OnMap>
void WalkList(OnCampaign onCampaign, OnMap onMap) {
    TArray<TCampaignData*>* campaigns = GetCampaignCollection()->campaigns;
    float y = LIST_TOP;
    int32_t index = 0;
    for (int32_t c = 0; c < Len(campaigns); ++c) {
        TCampaignData* campaign = (*campaigns)[c];
        if (!campaign) continue;
        onCampaign(campaign, y);
        y += TITLE_STEP;
        // Starts true so each campaign's first map is playable. Example: won, unwon, unwon makes
        // the third unplayable. Won, unwon, won, unwon leaves all four playable.
        bool previousWon = true;
        for (int32_t m = 0; m < Len(campaign->maps); ++m) {
            TMapData* map = (*campaign->maps)[m];
            // Null maps take neither a line nor an index, in Update and Render alike.
            if (!map) continue;
            const bool won = game && game->IsCampaignMapWon(map->guid);
            const bool playable = won || previousWon;
            if (playable) previousWon = won;
            // Returning false ends the whole walk, later campaigns included.
            if (!onMap(MapLine{campaign, map, index, y, playable})) return;
            y += MAP_STEP;
            ++index;
        }
        y += CAMPAIGN_GAP;
    }
}

}  // namespace

TScreen* TScreen_CampaignMenu::Init(const String& screenName) {
    TScreen::Init(screenName);
    fadeInEffect = new TScreenFaderRectGrid();
    fadeOutEffect = new TScreenFaderRectGrid();
    backgroundStarsPanel = new TBackgroundStarsPanel();
    // The start button sits at (200, 164) and is 95 by 17 pixels.
    TVec2D position(200, 164), size(95, 17);
    guiStartButton = new TGameGUIButton();
    guiStartButton->Create(&position, &size, "Start Game", lsScreenKey->ToString());
    return this;
}

void TScreen_CampaignMenu::PrepareStart() {
    // The selection is cleared before the base start, so the button starts disabled.
    hoveredMapIndex = -1;
    selectedMapIndex = -1;
    selectedMapGUID = String();
    selectedCampaignGUID = String();
    TScreen::PrepareStart();
}

void TScreen_CampaignMenu::StartGame() {
    // Without a selection, or when the GUIDs no longer match a map, nothing happens.
    TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs(selectedCampaignGUID, selectedMapGUID);
    if (!map) return;
    // An existing HUD is reset rather than replaced.
    if (hud) hud->Reset();
    else hud = new THud();
    game->Reset();
    game->SetPaused(1);
    // A map the set-up refuses is not started: the player is told why and the list stays.
    try {
        // A refused map gets a message built from GetMapProblem, and the screen stays.
        if (!game->InitNewMapGame(map)) {
            OpenSimpleMessage("Campaigns", "This map cannot be played: " + GetMapProblem(map) + ".", SCREEN_NAME);
            return;
        }
    } catch (Object* thrown) {
        ReportFailedSetUp("TScreen_CampaignMenu.StartGame", thrown, SCREEN_NAME, "Campaigns",
                          "The planets of this map do not fit on it. The map cannot be played.");
        return;
    }
    // The game starts, and the screen fades to the game, only after set-up succeeded.
    game->Start();
    FadeToScreen(GetScreenManager()->Get("ingame"), FADE_SECONDS, 1);
}

void TScreen_CampaignMenu::Update() {
    if (KEYMANAGER->isHit(KEY_F8)) LoadGameOrTellThePlayer(QUICKSAVE, SCREEN_NAME);
    // The windows of this screen are modal: while one is open the list and the button take no mouse
    // input.
    const bool windowOpen = MessageWindowCollection->HasOpenWindowOn(SCREEN_NAME) != 0;
    MessageWindowCollection->Update(SCREEN_NAME);

    // Hover is cleared each tick and set again only by a line under the mouse.
    hoveredMapIndex = -1;
    const float mx = MOUSEMANAGER->GetX(), my = MOUSEMANAGER->GetY();
    const bool clicked = MOUSEMANAGER->isHit(1) != 0;
    if (!windowOpen) {
        WalkList([](TCampaignData*, float) {},
                 [&](const MapLine& line) {
                     if (!line.playable) return true;
                     // The hit area starts 2 pixels right of the drawn bar (28, 137 wide) and is 2
                     // pixels narrower.
                     TRectangle hit(30, line.y, 135, 7);
                     if (!hit.ContainsXY(mx, my)) return true;
                     hoveredMapIndex = line.index;
                     if (clicked) {
                         selectedMapIndex = line.index;
                         selectedMapGUID = line.map->guid;
                         selectedCampaignGUID = line.map->campaignGUID;
                     }
                     // Stops at the first line hit.
                     return false;
                 });
    }

    const bool selected = selectedMapIndex >= 0;
    // The button is enabled only while a map is selected.
    if (selected && !guiStartButton->IsEnabled()) guiStartButton->enable();
    else if (!selected && guiStartButton->IsEnabled()) guiStartButton->disable();

    if (!windowOpen) {
        guiStartButton->Update();
        if (guiStartButton->isClicked()) {
            // Clears the button's recorded click so it starts the game once.
            guiStartButton->mouseIsClicked = nullptr;
            StartGame();
        }
    }
    // Checked again so that a window opened this tick, such as StartGame's message, drops the
    // hover and the button's mouse at once.
    if (MessageWindowCollection->HasOpenWindowOn(SCREEN_NAME)) {
        hoveredMapIndex = -1;
        ReleaseMouseOf(guiStartButton);
    }

    if (KEYMANAGER->isHit(KEY_ESCAPE) || MOUSEMANAGER->isHit(2)) {
        // The key and the mouse button are reset so the press does not act again on the next
        // screen.
        KEYMANAGER->resetKey(KEY_ESCAPE);
        KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
        MOUSEMANAGER->ResetKey(2);
        FadeToScreen(GetScreenManager()->Get("mainmenu"), FADE_SECONDS, 1);
    }
}

void TScreen_CampaignMenu::Render() {
    DrawSetupScreenBackdrop(backgroundStarsPanel, "pattern.diagonal1");
    DrawSetupScreenTitle("Campaigns", 15, 14);

    TDrawState& state = GetDrawState();
    TBitmapFont* titleFont = GetBitmapFont("default");
    TBitmapFont* small = GetBitmapFont("small");
    TMapData* shown = nullptr;
    WalkList(
        [&](TCampaignData* campaign, float y) {
            if (titleFont) titleFont->draw(Text(campaign->title), 25, y, SetupScreenColor(1));
        },
        [&](const MapLine& line) {
            const bool hovered = line.playable && line.index == hoveredMapIndex;
            const bool selected = line.playable && line.index == selectedMapIndex;
            const TColor* colour = SetupScreenColor(1);
            // Unplayable lines use colour 15. A hovered line gets a white bar and takes precedence
            // over the selected line's bar in colour 7.
            if (!line.playable) {
                colour = SetupScreenColor(15);
            } else if (hovered) {
                state.SetColor(255, 255, 255);
                DrawRect(28, line.y, 137, 7);
                colour = SetupScreenColor(9);
            } else if (selected) {
                const TColor* bar = SetupScreenColor(7);
                state.SetColor(bar->r, bar->g, bar->b);
                DrawRect(28, line.y, 137, 7);
                state.SetColor(255, 255, 255);
                colour = SetupScreenColor(9);
            }
            // The details show the last hovered or selected line in list order.
            if (hovered || selected) shown = line.map;
            if (small) small->draw(Text(line.map->title), 30, line.y, colour);
            return true;
        });
    // Resets to white after the list's bars.
    state.SetColor(255, 255, 255);

    if (shown && small) {
        String description = Text(shown->description);
        // A map without its own description uses its campaign's.
        if (description.IsEmpty()) {
            TCampaignData* campaign = GetCampaignCollection()->GetCampaignByGUID(shown->campaignGUID);
            if (campaign) description = Text(campaign->description);
        }
        float h = 0;
        // The counts below are placed from the y of what drawBlock returns, or from 0 without a
        // description.
        if (!description.IsEmpty()) h = small->drawBlock(description, 200, 30, 95, 105, ALIGN_LEFT_TOP)->y;
        small->draw("players: " + String::FromInt(Len(shown->playerConfigs)), 200, h + 35);
        small->draw("planets: " + String::FromInt(Len(shown->planetConfigs)), 200, h + 42);
    }

    guiStartButton->Draw();
    MessageWindowCollection->Render(SCREEN_NAME);
}

void TScreen_CampaignMenu::Kill() {
    // Windows left open on this screen are removed with it.
    MessageWindowCollection->RemoveByScreenLimit(SCREEN_NAME);
    TScreen::Kill();
}

void TScreen_CampaignMenu::Describe(TTypeBuilder<TScreen_CampaignMenu>& t) {
    t.Field("backgroundStarsPanel", &TScreen_CampaignMenu::backgroundStarsPanel)
        .Field("lsScreenKey", &TScreen_CampaignMenu::lsScreenKey)
        .Field("hoveredMapIndex", &TScreen_CampaignMenu::hoveredMapIndex)
        .Field("selectedMapIndex", &TScreen_CampaignMenu::selectedMapIndex)
        .Field("selectedMapGUID", &TScreen_CampaignMenu::selectedMapGUID)
        .Field("selectedCampaignGUID", &TScreen_CampaignMenu::selectedCampaignGUID)
        .Field("guiStartButton", &TScreen_CampaignMenu::guiStartButton)
        .Field("_eventListeners", &TScreen_CampaignMenu::_eventListeners);
}

void CampaignScreenStartup() {
    static bool done = false;
    // Registered once, with TGameScreen as its base type.
    RunOnce(done, [] { RegisterType<TScreen_CampaignMenu, TGameScreen>("TScreen_CampaignMenu"); });
}
