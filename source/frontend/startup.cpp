#include "source/frontend/startup.h"

#include "framework/base/startup.h"
#include "framework/platform/startup.h"
#include "source/frontend/gamecolor.h"
#include "source/frontend/gameconfig.h"

void FrontendStartup() {
    static bool done = false;
    RunOnce(done, [] {
        BaseStartup();
        GameConfigStartup();
        GameColorStartup();
    });
}
