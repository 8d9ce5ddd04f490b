#include "framework/app/graphicalapp.h"

#include "framework/app/imagefont.h"
#include "framework/app/screen.h"
#include "framework/base/deltatimer.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/platform/startup.h"

void TGraphicalApp::Prepare() {
    TGraphicsManager* g = GetGraphicsManager();
    g->SetResolution(resolutionX, resolutionY);
    g->SetVSync(1);
    g->SetHertz(0);
    g->InitGraphics();
}

void TGraphicalApp::Start() {
    if (TScreen* screen = GetScreenManager()->GetCurrent()) {
        screen->PrepareStart();
        screen->FadeIn(startupFadeInTime);
    }
}

void TGraphicalApp::Update() {
    TScreenManager* manager = GetScreenManager();
    TScreen* screen = manager->GetCurrent();
    if (screen) {
        if (TScreenFader* fader = screen->GetFadingEffect()) fader->Update();
        // A fade-out that ended just now killed the screen and made the next one current: the
        // killed screen is not updated again, or it would act on this step's input once its fade
        // no longer holds it back (a second click on a menu button would start another switch).
        if (screen == manager->GetCurrent()) {
            TScreenFader* fader = screen->GetFadingEffect();
            if (!fader || fader->allowScreenUpdate) screen->Update();
        }
    }
    if (ExitAppRequested()) exitApp = 1;
}

int32_t TGraphicalApp::ExitAppRequested() { return KEYMANAGER->isHit(27) ? 1 : 0; }

void TGraphicalApp::Render() {
    TGraphicsManager* g = GetGraphicsManager();
    if (autoCls) g->Cls();
    if (TScreen* screen = GetScreenManager()->GetCurrent()) {
        screen->RenderBackgroundLayers();
        screen->Render();
        screen->RenderForegroundLayers();
        screen->ExtraRender();
        if (TScreenFader* fader = screen->GetFadingEffect()) fader->Render();
        screen->DebugRender();
    }
    RenderContent();
    if (debugLevel > 0) RenderDebug();
    RenderHUD();
    g->Flip(GetDeltaTimer()->HasLimitedFPS());
}

void TGraphicalApp::RenderContent() {}
void TGraphicalApp::RenderHUD() {}

void TGraphicalApp::RenderDebug() { DrawImageFontText("FPS: " + String::FromInt(GetDeltaTimer()->currentFPS), 0, 0); }

void GraphicalAppStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TGraphicalApp, TApp>("TGraphicalApp"); });
}
