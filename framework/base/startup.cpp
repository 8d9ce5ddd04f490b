#include "framework/base/startup.h"

#include "framework/base/directorytree.h"
#include "framework/base/localization.h"
#include "framework/platform/startup.h"

void BaseStartup() {
    static bool done = false;
    RunOnce(done, [] {
        PlatformStartup();
        DirectoryTreeStartup();
        LocalizationStartup();
    });
}
