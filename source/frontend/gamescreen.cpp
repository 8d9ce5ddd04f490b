#include "source/frontend/gamescreen.h"

#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/gridfader.h"
#include "source/frontend/myapp.h"

void TGameScreen::Render() {}

TScreen* TScreen_MainMenu::Init(const String& screenName) {
    TScreen::Init(screenName);
    fadeInEffect = new TScreenFaderRectGrid();
    fadeOutEffect = new TScreenFaderRectGrid();
    return this;
}

void TScreen_MainMenu::Update() {}

void TScreen_MainMenu::Render() {
    TGraphicsManager* g = GetGraphicsManager();
    float w = float(g->GetWidth()), h = float(g->GetHeight());
    TDrawState& state = GetDrawState();
    state.SetColor(0, 0, 0);
    DrawRect(0, 0, w, h);
    state.SetColor(255, 255, 255);
    if (titleScreen) {
        if (TImage* image = titleScreen->GetImage()) {
            float iw = float(image->Width()), ih = float(image->Height());
            DrawImagePart(image, 0, 0, 0, iw, ih, image->HandleX(), image->HandleY(), 0, 0, iw, ih);
        }
    }
    // The pixel fonts are registered with style 0: asking with the default style would take the
    // default font's style and miss them.
    if (TBitmapFont* font = GetBitmapFont("pixelfont", 4, 0))
        font->drawBlock(VersionNumberString, 0, h - 6, w - 1, 8, ALIGN_RIGHT_TOP);
}

void GameScreenStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TGameScreen, TScreen>("TGameScreen");
        RegisterType<TScreen_MainMenu, TGameScreen>("TScreen_MainMenu");
    });
}
