#include "source/frontend/settingswindow.h"

#include "framework/platform/startup.h"

void SettingsWindowStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_Settings, TMessageWindow>("TMessageWindow_Settings");
    });
}
