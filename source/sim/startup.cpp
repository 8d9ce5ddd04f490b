/*
 * Brings up the match simulation: the foundation first, then each module's own start-up in a fixed
 * order, all inside one RunOnce guarded by a static flag, so the sequence runs a single time.
 */
#include "source/sim/startup.h"

#include "framework/base/startup.h"
#include "framework/platform/startup.h"
#include "source/sim/ai.h"
#include "source/sim/backgroundstar.h"
#include "source/sim/campaign.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/gamestats.h"
#include "source/sim/gametime.h"
#include "source/sim/mapevents.h"
#include "source/sim/planet.h"
#include "source/sim/player.h"
#include "source/sim/savegame.h"
#include "source/sim/space.h"
#include "source/sim/spacecraft.h"
#include "source/sim/techtree.h"

void SimStartup() {
    static bool done = false;
    RunOnce(done, [] {
        BaseStartup();
        GameTimeStartup();
        TechTreeStartup();
        GameColorStartup();
        MapEventsStartup();
        CampaignStartup();
        GameStatsStartup();
        PlanetStartup();
        // Also sets the craft approach distances before the space and players are started.
        SpacecraftStartup();
        BackgroundStarStartup();
        SpaceStartup();
        PlayerStartup();
        AIStartup();
        FrontEndLinkStartup();
        GameStartup();
        SaveGameStartup();
    });
}
