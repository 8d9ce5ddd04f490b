#include "source/frontend/matchwindows.h"

#include "framework/platform/startup.h"

void MatchWindowsStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_LevelStart, TMessageWindow>("TMessageWindow_LevelStart");
        RegisterType<TMessageWindow_GameWon, TMessageWindow>("TMessageWindow_GameWon");
        RegisterType<TMessageWindow_GameLost, TMessageWindow>("TMessageWindow_GameLost");
    });
}
