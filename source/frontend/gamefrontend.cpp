/*
 * Implements the match's front-end hooks by forwarding each one to the game's own systems: the
 * player-controls module, the toast collection, the sound source, the HUD and the message-window
 * stack. Hooks that need an object which may not exist yet, the sound source or the HUD, do
 * nothing without it. Savegames go through GetHud/SetHud and GetSaveValues/SetSaveValues, which
 * copy the entities' static speed factors and last ID. GetSavedFrontEndProblem returns text naming
 * the first problem with a saved HUD and screen name, or empty text when there is none.
 */
#include "source/frontend/gamefrontend.h"

#include <cmath>

#include "framework/app/entity.h"
#include "framework/app/screen.h"
#include "framework/media/bitmapfont.h"
#include "framework/platform/startup.h"
#include "source/frontend/campaignprogress.h"
#include "source/frontend/gametoast.h"
#include "source/frontend/hud.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/playercontrols.h"
#include "source/frontend/simplemessage.h"
#include "source/frontend/simplesoundsource.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"

void TGameFrontEnd::UpdatePlayerControls() { ::UpdatePlayerControls(game); }

void TGameFrontEnd::ShowNotice(const String& caption, const String& text, float seconds, int32_t refuseDuplicate) {
    auto* toast = new TGameToastMessage();
    toast->SetLifeTime(seconds);
    if (!caption.IsEmpty()) toast->SetCaption(caption);
    toast->SetText(text);
    // Colour 7 is taken only when the palette has at least eight entries; otherwise the toast
    // keeps its default caption colour. The entry is copied rather than shared with the palette.
    if (GameColorCollection && Len(GameColorCollection->basePalette) > 7) {
        toast->captionColor = (*GameColorCollection->basePalette)[7]->Copy();
    }
    toast->captionFont = GetBitmapFont("default");
    toast->textFont = GetBitmapFont("small");
    // refuseDuplicate is passed through to the collection unchanged.
    GetToastMessageCollection()->AddMessage(toast, "TOPLEFT", refuseDuplicate);
}

void TGameFrontEnd::PlaySound(const String& name) {
    if (SimpleSoundSource) SimpleSoundSource->PlaySfx(name);
}

void TGameFrontEnd::OpenSlider() {
    if (hud) hud->OpenSlider(0);
}

void TGameFrontEnd::CloseSlider() {
    if (hud) hud->CloseSlider(0);
}

void TGameFrontEnd::ResetHud() {
    if (hud) hud->Reset();
}

void TGameFrontEnd::OpenLevelStartWindow() { MessageWindowCollection->OpenLevelStartWindow(); }

void TGameFrontEnd::OpenGameWonWindow() {
    // A campaign map the human has just won is kept in the profile at once.
    SaveCampaignProgressToProfile();
    MessageWindowCollection->OpenGameWonWindow(-1);
}

void TGameFrontEnd::OpenGameLostWindow() { MessageWindowCollection->OpenGameLostWindow(-1); }

void TGameFrontEnd::OpenMessageWindow(const String& caption, const String& text) {
    OpenSimpleMessage(caption, text, "ingame");
}

int32_t TGameFrontEnd::HasOpenModalWindow() { return MessageWindowCollection->HasOpenModalWindow(); }

String TGameFrontEnd::CurrentScreenName() {
    TScreen* screen = GetScreenManager()->GetCurrent();
    // Empty text when no screen is current.
    return screen ? screen->GetName() : String();
}

void TGameFrontEnd::FadeToScreen(const String& name, float speed) {
    TScreenManager* screens = GetScreenManager();
    // Without a current screen there is nothing to fade from, so the call does nothing.
    if (TScreen* current = screens->GetCurrent()) current->FadeToScreen(screens->Get(name), speed, 1);
}

void TGameFrontEnd::ResetWindows() { MessageWindowCollection->Reset(); }

Object* TGameFrontEnd::GetHud() { return hud; }

void TGameFrontEnd::SetHud(Object* loaded) {
    // The dynamic_cast keeps the current HUD when the loaded object is null or is not a THud.
    if (auto* loadedHud = dynamic_cast<THud*>(loaded)) hud = loadedHud;
}

TFrontEndSaveValues TGameFrontEnd::GetSaveValues() {
    TFrontEndSaveValues values;
    // These are statics shared by every entity, so loading replaces them program-wide, and LastID
    // puts the entity ID counter back where the save left it.
    values.worldSpeedFactor = TEntity::globalWorldSpeedFactor;
    values.worldSpeedFactorMod = TEntity::globalWorldSpeedFactorMod;
    values.entityLastID = TEntityBase::LastID;
    return values;
}

void TGameFrontEnd::SetSaveValues(const TFrontEndSaveValues& values) {
    TEntity::globalWorldSpeedFactor = values.worldSpeedFactor;
    TEntity::globalWorldSpeedFactorMod = values.worldSpeedFactorMod;
    TEntityBase::LastID = values.entityLastID;
}

namespace {

// Whether v lies in lo..hi (never true for a value that is not a number).
bool Within(float v, float lo, float hi) { return v >= lo && v <= hi; }

}  // namespace

String TGameFrontEnd::GetSavedFrontEndProblem(Object* saved, const String& screenName) {
    // A name passes when it is the current screen or one the screen manager knows, so a saved
    // "ingame" passes while that screen exists.
    if (screenName != CurrentScreenName() && !GetScreenManager()->Get(screenName)) {
        return "the screen \"" + screenName + "\" is unknown";
    }
    auto* loadedHud = dynamic_cast<THud*>(saved);
    // A non-HUD object is no problem here, because SetHud ignores it anyway.
    if (!loadedHud) return String();  // none, or something SetHud ignores
    TMinimap* minimap = loadedHud->minimap;
    if (!minimap || !minimap->area) return "the HUD has no minimap";
    // Places on the 320 x 200 screen and scales between it and the map, with a wide margin.
    constexpr float PLACE_MAX = 10000;
    const TRectangle* area = minimap->area;
    // Each of the eight values must lie within plus or minus 10000. NaN is rejected too, because
    // Within fails every comparison with it.
    for (float v : {area->GetX(), area->GetY(), area->GetW(), area->GetH(), minimap->scaleX, minimap->scaleY,
                    minimap->spaceViewportScaleX, minimap->spaceViewportScaleY}) {
        if (!Within(v, -PLACE_MAX, PLACE_MAX)) return "the HUD's minimap is out of place";
    }
    // The panel's doors are drawn at whole pixels 19 times its opening away; the direction only
    // moves the opening, which stops at open or closed.
    constexpr float OPENING_MAX = 1e8f;
    // The opening is only range-checked against 1e8, while rpCount merely has to be finite:
    // infinities and NaN fail.
    if (!Within(loadedHud->sliderOpenPercentage, -OPENING_MAX, OPENING_MAX) || !std::isfinite(loadedHud->rpCount)) {
        return "the HUD's panel is out of range";
    }
    return String();
}

void GameFrontEndStartup() {
    static bool done = false;
    // Registered once, as a subclass of TMatchFrontEnd.
    RunOnce(done, [] { RegisterType<TGameFrontEnd, TMatchFrontEnd>("TGameFrontEnd"); });
}
