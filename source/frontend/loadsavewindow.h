// The load and save window: three savegame slots, in load or in save mode. Depends on the message windows.
#pragma once
#include <cstdint>

#include "source/frontend/messagewindow.h"

class TMessageWindow_LoadOrSaveGameMenu : public TMessageWindow {
public:
    int32_t loadMode = 1;  // 1 loads, 0 saves

    virtual void SetLoadMode(int32_t load) { loadMode = load; }

    static void Describe(TTypeBuilder<TMessageWindow_LoadOrSaveGameMenu>& t) { t.Field("loadMode", &TMessageWindow_LoadOrSaveGameMenu::loadMode); }
};

// Registers the class.
void LoadSaveWindowStartup();
