/*
 * Starts every part of the game once: the simulation and the framework layers first, then the
 * front-end modules that register their types on top of them. FrontendStartup is the single entry
 * that pulls all modules in, and it is guarded so a second call does nothing.
 */
#include "source/frontend/startup.h"

#include "framework/app/startup.h"
#include "framework/gui/startup.h"
#include "framework/media/startup.h"
#include "framework/platform/startup.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/campaignscreen.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/gamefrontend.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gamescreen.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/gamestatswindow.h"
#include "source/frontend/gametoast.h"
#include "source/frontend/gridfader.h"
#include "source/frontend/hud.h"
#include "source/frontend/ingamemenu.h"
#include "source/frontend/ingamescreen.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/matchwindows.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/minimap.h"
#include "source/frontend/myapp.h"
#include "source/frontend/settingswindow.h"
#include "source/frontend/simplemessage.h"
#include "source/frontend/simplesoundsource.h"
#include "source/frontend/skirmishscreen.h"
#include "source/frontend/spritepackfont.h"
#include "source/frontend/upgradewindow.h"
#include "source/sim/startup.h"

void FrontendStartup() {
    static bool done = false;
    // RunOnce with the static flag keeps repeated calls from running the start-ups and registering
    // types twice.
    RunOnce(done, [] {
        SimStartup();
        AppStartup();
        // The media start-up runs ahead of SpritePackFontStartup, which has to come after it.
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
        MessageWindowStartup();
        SimpleMessageStartup();
        InGameMenuStartup();
        MatchWindowsStartup();
        GameStatsWindowStartup();
        SettingsWindowStartup();
        LoadSaveWindowStartup();
        UpgradeWindowStartup();
        GameFrontEndStartup();
        HudStartup();
        GridFaderStartup();
        GameScreenStartup();
        InGameScreenStartup();
        SkirmishScreenStartup();
        CampaignScreenStartup();
        // The application's own start-up comes last, after every other module start-up has run.
        MyAppStartup();
    });
}
