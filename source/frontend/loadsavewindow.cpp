#include "source/frontend/loadsavewindow.h"

#include "framework/platform/startup.h"

void LoadSaveWindowStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_LoadOrSaveGameMenu, TMessageWindow>("TMessageWindow_LoadOrSaveGameMenu");
    });
}
