// The upgrade window: the human's research points spent on the tech tree. Depends on the message windows.
#pragma once
#include <cstdint>

#include "source/frontend/messagewindow.h"

class TMessageWindow_Upgrade : public TMessageWindow {
public:
    int32_t planetID = 0;  // the planet selected when it opened, 0 for none

    static void Describe(TTypeBuilder<TMessageWindow_Upgrade>& t) { t.Field("planetID", &TMessageWindow_Upgrade::planetID); }
};

// Registers the class.
void UpgradeWindowStartup();
