// The windows that open and end a match: the level start with the rival races, and the won and lost notices. Depends on the message windows.
#pragma once
#include <cstdint>

#include "source/frontend/messagewindow.h"

class TMessageWindow_LevelStart : public TMessageWindow {
public:

    static void Describe(TTypeBuilder<TMessageWindow_LevelStart>&) {}
};

class TMessageWindow_GameWon : public TMessageWindow {
public:

    static void Describe(TTypeBuilder<TMessageWindow_GameWon>&) {}
};

class TMessageWindow_GameLost : public TMessageWindow {
public:

    static void Describe(TTypeBuilder<TMessageWindow_GameLost>&) {}
};

// Registers the classes.
void MatchWindowsStartup();
