// The check of a savegame after the persistence reader has built its objects and before the loaded
// match replaces the running one: is the match whole and can the rules play on with it? Every
// object the match dereferences must be there, every player, planet or craft a value refers to
// must exist, and every number that sizes a loop, an array or a spawn must lie in the range a
// match can reach. Nothing is repaired or clamped. Depends on the savegame, the match controller,
// the players, the computer player, the statistics, the space, planets, crafts and map events.
#pragma once
#include "framework/platform/string.h"

class TSaveGame;

// Why the loaded savegame is no playable match ("space.planets[0].position is missing"), the first
// fault found; an empty text when it is one.
String GetSaveGameProblem(TSaveGame* loaded);
