/*
 * Defines the single SimWorld link table and the free functions that read the match through it.
 * Each function first checks that its link is set, and otherwise answers null, an empty text, 0 or
 * 50, so it can be called before the space, players and match link in.
 */
#include "source/sim/simworld.h"

#include "source/sim/gamestats.h"

TSimWorld SimWorld;

TPlanet* SimFindPlanet(int32_t id) { return SimWorld.getPlanet ? SimWorld.getPlanet(id) : nullptr; }

TShip* SimFindShip(int32_t id) { return SimWorld.getShip ? SimWorld.getShip(id) : nullptr; }

TPlayer* SimFindPlayer(int32_t id) { return SimWorld.getPlayer ? SimWorld.getPlayer(id) : nullptr; }

TGameStats* SimCurrentGameStats(int32_t playerID) {
    // Player IDs start at 1, so 0 and negatives get no statistics without consulting the archives.
    if (playerID < 1 || !SimWorld.gameStatsArchives) return nullptr;
    TGameStatsArchive* archive = GameStatsArchiveOf(SimWorld.gameStatsArchives(), playerID);
    return archive ? archive->GetCurrent() : nullptr;
}

String SimRaceName(int32_t raceID) {
    TArray<String>* names = SimWorld.racesNames ? SimWorld.racesNames() : nullptr;
    // Race r sits at index r - 1: race 1 reads names[0], and a race above the name count yields an
    // empty text.
    return raceID >= 1 && raceID <= Len(names) ? (*names)[raceID - 1] : String();
}

float SimPopulationGrowthRateMod(int32_t playerID) {
    return SimWorld.populationGrowthRateMod ? SimWorld.populationGrowthRateMod(playerID) : 0.0f;
}

float SimResearchRateMod(int32_t playerID) {
    return SimWorld.researchRateMod ? SimWorld.researchRateMod(playerID) : 0.0f;
}

float SimMissileRefillRateMod(int32_t playerID) {
    return SimWorld.missileRefillRateMod ? SimWorld.missileRefillRateMod(playerID) : 0.0f;
}

float SimShipSpeed(int32_t playerID) { return SimWorld.shipSpeed ? SimWorld.shipSpeed(playerID) : 0.0f; }

// The fallback 50 matches the cap documented for an unset link.
int32_t SimMissilesPerPlanetLimit() { return SimWorld.missilesPerPlanetLimit ? SimWorld.missilesPerPlanetLimit() : 50; }
