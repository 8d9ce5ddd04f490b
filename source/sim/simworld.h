// What planets, spacecraft, the space, the players and map events read of the match around them:
// the space's planets and ships, the match's players (and through them the owners' rate
// modifiers), the statistics archives, the race names, the match's planet settings and what map
// events set off. The space model, the players and the match link their parts in at start-up;
// tests may point them elsewhere. Until then no planet, ship or player is found and every
// owner's rates are 0. The front end is reached through frontendlink.h, never from here.
// Depends on the run-time layer's arrays and texts.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/string.h"

class TPlanet;
class TShip;
class TPlayer;
class TGameStats;
class TGameStatsArchive;

struct TSimWorld {
    // The planet with the ID (index ID - 1 of the space's planets), or null.
    TPlanet* (*getPlanet)(int32_t id) = nullptr;
    // The space's planets in array order (elements may be null); null for none.
    TArray<TPlanet*>* (*getPlanets)() = nullptr;
    // The ship in flight with the ID, or null.
    TShip* (*getShip)(int32_t id) = nullptr;

    // The match's player with the ID (player n at index n - 1 of the match's players), or null.
    TPlayer* (*getPlayer)(int32_t id) = nullptr;
    // The match's statistics archives, player n at index n - 1; null for none.
    TArray<TGameStatsArchive*>* (*gameStatsArchives)() = nullptr;
    // The match's race names, race r at index r - 1; null for none.
    TArray<String>* (*racesNames)() = nullptr;

    // The player's rate modifiers and ship speed (pixels per second); read only for owners 1 and up.
    float (*populationGrowthRateMod)(int32_t playerID) = nullptr;
    float (*researchRateMod)(int32_t playerID) = nullptr;
    float (*missileRefillRateMod)(int32_t playerID) = nullptr;
    float (*shipSpeed)(int32_t playerID) = nullptr;

    // The match's cap of a planet's missile limit; 50 while unset.
    int32_t (*missilesPerPlanetLimit)() = nullptr;

    // What map events ask of the match: start the rebels, whether the player (-1: the human)
    // exists and is alive, send count ships of the player in from the map edge.
    void (*startRebels)() = nullptr;
    int32_t (*isPlayerAlive)(int32_t playerID) = nullptr;
    void (*startSolarSupport)(int32_t count, int32_t playerID, int32_t planetID) = nullptr;
};

// The links of the current match; main thread only.
extern TSimWorld SimWorld;

// The planet with the ID through SimWorld, or null.
TPlanet* SimFindPlanet(int32_t id);
// The ship in flight with the ID through SimWorld, or null.
TShip* SimFindShip(int32_t id);
// The match's player with the ID through SimWorld, or null.
TPlayer* SimFindPlayer(int32_t id);
// The current statistics of player id (1 and up) through SimWorld; null for nobody (0 or
// below), without archives, or (with a log line) for a player without an archive.
TGameStats* SimCurrentGameStats(int32_t playerID);
// The name of race r (index r - 1 of the race names); empty without one.
String SimRaceName(int32_t raceID);
// The player's rates through SimWorld; 0 while a link is unset.
float SimPopulationGrowthRateMod(int32_t playerID);
float SimResearchRateMod(int32_t playerID);
float SimMissileRefillRateMod(int32_t playerID);
float SimShipSpeed(int32_t playerID);
// The match's cap of a planet's missile limit (50 while unset).
int32_t SimMissilesPerPlanetLimit();
