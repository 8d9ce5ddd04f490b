// The per-update input snapshot of the application loop: the mouse first, then the keyboard.
// Depends on mousemanager.h and keymanager.h.
#pragma once

// MOUSEMANAGER.Update, then KEYMANAGER.Update; the application installs it as TApp::inputSnapshot.
void TakeInputSnapshot();
