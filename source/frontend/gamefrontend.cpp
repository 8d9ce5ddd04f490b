#include "source/frontend/gamefrontend.h"

#include "framework/app/entity.h"
#include "framework/app/screen.h"
#include "framework/media/bitmapfont.h"
#include "framework/platform/startup.h"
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
    if (GameColorCollection && Len(GameColorCollection->basePalette) > 7) {
        toast->captionColor = (*GameColorCollection->basePalette)[7]->Copy();
    }
    toast->captionFont = GetBitmapFont("default");
    toast->textFont = GetBitmapFont("small");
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

void TGameFrontEnd::OpenGameWonWindow() { MessageWindowCollection->OpenGameWonWindow(-1); }

void TGameFrontEnd::OpenGameLostWindow() { MessageWindowCollection->OpenGameLostWindow(-1); }

void TGameFrontEnd::OpenMessageWindow(const String& caption, const String& text) {
    OpenSimpleMessage(caption, text, "ingame");
}

int32_t TGameFrontEnd::HasOpenModalWindow() { return MessageWindowCollection->HasOpenModalWindow(); }

String TGameFrontEnd::CurrentScreenName() {
    TScreen* screen = GetScreenManager()->GetCurrent();
    return screen ? screen->GetName() : String();
}

void TGameFrontEnd::FadeToScreen(const String& name, float speed) {
    TScreenManager* screens = GetScreenManager();
    if (TScreen* current = screens->GetCurrent()) current->FadeToScreen(screens->Get(name), speed, 1);
}

void TGameFrontEnd::ResetWindows() { MessageWindowCollection->Reset(); }

Object* TGameFrontEnd::GetHud() { return hud; }

void TGameFrontEnd::SetHud(Object* loaded) {
    if (auto* loadedHud = dynamic_cast<THud*>(loaded)) hud = loadedHud;
}

TFrontEndSaveValues TGameFrontEnd::GetSaveValues() {
    TFrontEndSaveValues values;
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

void GameFrontEndStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TGameFrontEnd, TMatchFrontEnd>("TGameFrontEnd"); });
}
