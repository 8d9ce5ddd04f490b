#include "source/frontend/gamestatswindow.h"

#include "framework/platform/startup.h"

void GameStatsWindowStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_GameStats, TMessageWindow>("TMessageWindow_GameStats");
    });
}
