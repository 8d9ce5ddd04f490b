// A timed launch order in a planet's queue: release a number of ships from the planet towards a
// target planet, one every spawn interval of game time, so that they leave in a stream.
// Depends on the game clock (gametime.h) and reaches its planet through simworld.h.
#pragma once
#include <cstdint>

#include "framework/platform/object.h"
#include "framework/platform/reflection.h"

class TSpawnShipsCommand : public Object {
public:
    int32_t amount = 0;          // ships still to launch
    int64_t createdTime = 0;     // game ms when the order was made
    int64_t nextSpawnTime = 0;   // game ms after which the next ship may leave; -1: not started
    float spawnInterval = 0;     // game ms between two launches
    int32_t sourcePlanetID = 0;
    int32_t targetPlanetID = 0;

    // Stores the values; created now on the game clock, started now when start is non-zero,
    // else not started. Returns the order.
    virtual TSpawnShipsCommand* Init(int32_t amount, int32_t sourcePlanetID, int32_t targetPlanetID,
                                     float spawnInterval, int32_t start);
    // 1 once started.
    virtual int32_t IsStarted();
    // 1 when no ship is left to launch.
    virtual int32_t IsFinished();
    // Starts the order at the current game time unless started before; 1 when it was started before.
    virtual int32_t Start();
    // Launches every ship that is due (strictly before the game clock); 0 when not started, else 1.
    virtual int32_t Update();
    // Launches one ship from the source planet (when it exists), counts it off and moves the next
    // launch one interval on.
    virtual void SpawnShip();
    // Puts the ships not yet launched back into the source planet, which ends the order; an order
    // whose planet no longer exists is left as it is.
    virtual void Abort();

    static void Describe(TTypeBuilder<TSpawnShipsCommand>& t) {
        t.Field("amount", &TSpawnShipsCommand::amount)
            .Field("createdTime", &TSpawnShipsCommand::createdTime)
            .Field("nextSpawnTime", &TSpawnShipsCommand::nextSpawnTime)
            .Field("spawnInterval", &TSpawnShipsCommand::spawnInterval)
            .Field("sourcePlanetID", &TSpawnShipsCommand::sourcePlanetID)
            .Field("targetPlanetID", &TSpawnShipsCommand::targetPlanetID);
    }
};

// Start-up of the launch orders: registers TSpawnShipsCommand.
void SpawnCommandStartup();
