#include "framework/app/startup.h"

#include "framework/app/app.h"
#include "framework/base/startup.h"
#include "framework/platform/startup.h"

void AppStartup() {
    static bool done = false;
    RunOnce(done, [] {
        BaseStartup();
        AppModuleStartup();
    });
}
