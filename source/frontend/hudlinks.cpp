#include "source/frontend/hudlinks.h"

#include "source/sim/frontendlink.h"

// Until the message windows are part of the game, the open-window question goes to
// the match's front end and the rest does nothing.

int32_t HudHasOpenModalWindow() { return GetMatchFrontEnd()->HasOpenModalWindow() ? 1 : 0; }

void HudResetWindows() {}

void HudOpenIngameMenu() {}

void HudOpenUpgradeWindow() {}
