// The statistics window: the charts of the match for every player. Depends on the message windows.
#pragma once
#include <cstdint>

#include "source/frontend/messagewindow.h"

class TMessageWindow_GameStats : public TMessageWindow {
public:
    int32_t exitOnclose = 0;  // closing it leaves the match for the main menu

    static void Describe(TTypeBuilder<TMessageWindow_GameStats>& t) { t.Field("exitOnclose", &TMessageWindow_GameStats::exitOnclose); }
};

// Registers the class.
void GameStatsWindowStartup();
