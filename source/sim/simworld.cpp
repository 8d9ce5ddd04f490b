#include "source/sim/simworld.h"

TSimWorld SimWorld;

TPlanet* SimFindPlanet(int32_t id) { return SimWorld.getPlanet ? SimWorld.getPlanet(id) : nullptr; }

TShip* SimFindShip(int32_t id) { return SimWorld.getShip ? SimWorld.getShip(id) : nullptr; }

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

int32_t SimMissilesPerPlanetLimit() { return SimWorld.missilesPerPlanetLimit ? SimWorld.missilesPerPlanetLimit() : 50; }
