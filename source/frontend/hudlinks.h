// What the HUD reaches outside itself: the message-window stack (is a window open, close them all,
// open the in-game menu or the upgrade window). Kept in one place so the HUD reads the same
// whichever window modules are built in. Depends on the front-end link.
#pragma once
#include <cstdint>

#include "framework/platform/object.h"

// 1 while any message window is open.
int32_t HudHasOpenModalWindow();
// Closes every message window.
void HudResetWindows();
// Opens (or brings to the top) the in-game menu.
void HudOpenIngameMenu();
// Opens the upgrade window.
void HudOpenUpgradeWindow();
