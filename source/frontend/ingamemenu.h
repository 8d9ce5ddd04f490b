// The in-game menu: continue, statistics, load, save, settings, back to the main menu, quit. Depends on the message windows.
#pragma once
#include <cstdint>

#include "source/frontend/messagewindow.h"

class TMessageWindow_InGameMenu : public TMessageWindow {
public:

    static void Describe(TTypeBuilder<TMessageWindow_InGameMenu>&) {}
};

// Registers the class.
void InGameMenuStartup();
