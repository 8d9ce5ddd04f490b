// The settings window: screen size, full screen and the volumes. Depends on the message windows.
#pragma once
#include <cstdint>

#include "source/frontend/messagewindow.h"

class TMessageWindow_Settings : public TMessageWindow {
public:

    static void Describe(TTypeBuilder<TMessageWindow_Settings>&) {}
};

// Registers the class.
void SettingsWindowStartup();
