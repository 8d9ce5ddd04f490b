#include "framework/base/startup.h"

#include "framework/base/time.h"
#include "framework/platform/startup.h"

void BaseStartup() {
    static bool done = false;
    RunOnce(done, [] {
        PlatformStartup();
        TimeStartup();
    });
}
