#include "source/frontend/startup.h"

#include "framework/app/startup.h"
#include "framework/gui/startup.h"
#include "framework/media/startup.h"
#include "framework/platform/startup.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/gamefrontend.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gamescreen.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/gametoast.h"
#include "source/frontend/gridfader.h"
#include "source/frontend/hud.h"
#include "source/frontend/minimap.h"
#include "source/frontend/myapp.h"
#include "source/frontend/simplesoundsource.h"
#include "source/frontend/spritepackfont.h"
#include "source/sim/startup.h"

void FrontendStartup() {
    static bool done = false;
    RunOnce(done, [] {
        SimStartup();
        AppStartup();
        MediaStartup();
        GuiStartup();
        GameConfigStartup();
        SimpleSoundSourceStartup();
        GameSpriteStartup();
        SpritePackFontStartup();
        GameGuiStartup();
        BackgroundStarViewStartup();
        MinimapStartup();
        GameToastStartup();
        GameFrontEndStartup();
        HudStartup();
        GridFaderStartup();
        GameScreenStartup();
        MyAppStartup();
    });
}
