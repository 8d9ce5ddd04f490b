#include "source/sim/spawncommand.h"

#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/simworld.h"

TSpawnShipsCommand* TSpawnShipsCommand::Init(int32_t amount_, int32_t sourcePlanetID_, int32_t targetPlanetID_,
                                             float spawnInterval_, int32_t start) {
    amount = amount_;
    sourcePlanetID = sourcePlanetID_;
    targetPlanetID = targetPlanetID_;
    spawnInterval = spawnInterval_;
    createdTime = GameTime::GetTimeGone();
    nextSpawnTime = start ? createdTime : -1;
    return this;
}

int32_t TSpawnShipsCommand::IsStarted() { return nextSpawnTime != -1 ? 1 : 0; }

int32_t TSpawnShipsCommand::IsFinished() { return amount < 1 ? 1 : 0; }

int32_t TSpawnShipsCommand::Start() {
    if (IsStarted()) return 1;
    nextSpawnTime = GameTime::GetTimeGone();
    return 0;
}

int32_t TSpawnShipsCommand::Update() {
    if (!IsStarted()) return 0;
    // Strictly earlier: the first ship leaves in the first tick after the start; a long tick
    // launches every ship that fell due in it.
    while (amount > 0 && nextSpawnTime < GameTime::GetTimeGone()) SpawnShip();
    return 1;
}

void TSpawnShipsCommand::SpawnShip() {
    if (TPlanet* source = SimFindPlanet(sourcePlanetID)) source->SpawnShip(targetPlanetID);
    amount -= 1;
    if (IsStarted()) {
        float next = float(nextSpawnTime) + spawnInterval;
        nextSpawnTime = DoubleToLong(double(next));
    }
}

void TSpawnShipsCommand::Abort() {
    if (TPlanet* source = SimFindPlanet(sourcePlanetID)) {
        for (int32_t i = 0; i < amount; ++i) source->OnShipArrives(source->ownerID);
        // The ships are back home: a second abort must not return them again.
        amount = 0;
    }
}

void SpawnCommandStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TSpawnShipsCommand, Object>("TSpawnShipsCommand"); });
}
