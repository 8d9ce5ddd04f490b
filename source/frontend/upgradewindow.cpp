#include "source/frontend/upgradewindow.h"

#include "framework/platform/startup.h"

void UpgradeWindowStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_Upgrade, TMessageWindow>("TMessageWindow_Upgrade");
    });
}
