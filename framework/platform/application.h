// What the program knows about itself as an application: its title, which the graphics layer
// gives the window when it opens it, its command-line arguments and its folder, which becomes the
// working directory at start. Depends on string.h and array.h.
#pragma once
#include "framework/platform/array.h"
#include "framework/platform/string.h"

// Sets the application title (empty at start).
void SetAppTitle(const String& title);
// The application title.
String AppTitle();

// Keeps the program's arguments, the first being the program itself (none until set).
void SetAppArguments(int argc, char** argv);
// A new array of the arguments in order.
TArray<String>* AppArguments();
// Makes the folder that holds the program file the working directory. False, with nothing changed,
// when the program file cannot be found or the folder cannot be entered.
bool EnterAppFolder();
