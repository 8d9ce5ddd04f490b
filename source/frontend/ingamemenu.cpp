#include "source/frontend/ingamemenu.h"

#include "framework/platform/startup.h"

void InGameMenuStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_InGameMenu, TMessageWindow>("TMessageWindow_InGameMenu");
    });
}
