// What the program knows about itself as an application: its title, which the graphics layer
// gives the window when it opens it. Depends on string.h.
#pragma once
#include "framework/platform/string.h"

// Sets the application title (empty at start).
void SetAppTitle(const String& title);
// The application title.
String AppTitle();
