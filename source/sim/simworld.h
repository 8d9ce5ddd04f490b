// What planets and spacecraft read of the match around them: the space's planets and ships, the
// owners' rate modifiers, and the match's planet settings. The space model, the players and the
// match fill these links in when they are built; until then no planet or ship is found, every
// owner's rates are 0 and the default times below hold. Depends on the run-time layer's arrays.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"

class TPlanet;
class TShip;

struct TSimWorld {
    // The planet with the ID (index ID - 1 of the space's planets), or null.
    TPlanet* (*getPlanet)(int32_t id) = nullptr;
    // The space's planets in array order (elements may be null); null for none.
    TArray<TPlanet*>* (*getPlanets)() = nullptr;
    // The ship in flight with the ID, or null.
    TShip* (*getShip)(int32_t id) = nullptr;

    // The player's rate modifiers and ship speed (pixels per second); read only for owners 1 and up.
    float (*populationGrowthRateMod)(int32_t playerID) = nullptr;
    float (*researchRateMod)(int32_t playerID) = nullptr;
    float (*missileRefillRateMod)(int32_t playerID) = nullptr;
    float (*shipSpeed)(int32_t playerID) = nullptr;

    // The match's cap of a planet's missile limit; 50 while unset.
    int32_t (*missilesPerPlanetLimit)() = nullptr;

    // Seconds between two steps of a planet's growth, research and missile refill (at rate 1).
    double defaultPopulationGrowthTime = 1.0;
    double defaultResearchTime = 1.0;
    double defaultMissileRefillTime = 4.0;
};

// The links of the current match; main thread only.
extern TSimWorld SimWorld;

// The planet with the ID through SimWorld, or null.
TPlanet* SimFindPlanet(int32_t id);
// The ship in flight with the ID through SimWorld, or null.
TShip* SimFindShip(int32_t id);
// The player's rates through SimWorld; 0 while a link is unset.
float SimPopulationGrowthRateMod(int32_t playerID);
float SimResearchRateMod(int32_t playerID);
float SimMissileRefillRateMod(int32_t playerID);
float SimShipSpeed(int32_t playerID);
// The match's cap of a planet's missile limit (50 while unset).
int32_t SimMissilesPerPlanetLimit();
