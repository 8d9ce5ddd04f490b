// Everything that moves through space: the spacecraft base flies straight at a target position,
// bends around planets in its way, tells planets of other owners that it flies by, and reports
// when it comes near its target and when it arrives. A ship carries one inhabitant to a target
// planet ("Ship.ArriveTarget"); a missile homes on an enemy ship ("Missile.ArriveTarget").
// Depends on events, vectors, the game-time step, planets and the match links (simworld.h).
#pragma once
#include <cstdint>

#include "framework/base/vector.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"

class TSpacecraft : public Object {
public:
    // Gap (pixels beyond a planet's diameter) within which a passing craft is reported to the planet.
    static inline int32_t approachDistanceFlyBy = 15;
    // Distance to the target within which the craft approaches it every tick.
    static inline int32_t approachDistanceTarget = 30;
    // The last ID handed to any craft.
    static inline int32_t lastID = 0;

    int32_t ID;                       // ships and missiles count their IDs separately
    int32_t ownerID = 0;
    int32_t sourcePlanetID = -1;      // -1: from outside the map
    int32_t targetPlanetID = -1;      // -1: aimed at a ship
    TVec2D* lastPosition = nullptr;   // position at the last drawing
    TVec2D* position = nullptr;       // map pixels
    float speed = 10.0f;              // pixels per second of game time
    TVec2D* sourcePosition = nullptr;
    TVec2D* targetPosition = nullptr;  // shared with the target, so a moving target is followed

    // A craft with the next ID of the craft counter.
    TSpacecraft();

    // The craft is there: it stops moving.
    virtual void ArriveTarget();
    // Runs in every tick while the craft is near its target.
    virtual void ApproachTarget() = 0;
    // One tick of flight at speed pixels per second of game time: steering round planets,
    // fly-by reports, then approach and arrival.
    virtual void Update();

    // A flight pass: while it is open, crafts find the planets near them through a grid of the
    // match's planets made when it opened, instead of testing every planet; the result is the
    // same. Planets may not move, come or go while the pass is open. Without an open pass (or
    // when the planets were replaced) every planet is tested.
    static void BeginFlights();
    static void EndFlights();

    // Raises the ID counter of the craft's kind to at least the craft's ID, so that crafts made
    // later (after a savegame was loaded) never take a loaded craft's ID.
    static void KeepIDsAbove(TSpacecraft* craft);

    static void Describe(TTypeBuilder<TSpacecraft>& t) {
        t.Field("ID", &TSpacecraft::ID)
            .Field("ownerID", &TSpacecraft::ownerID)
            .Field("sourcePlanetID", &TSpacecraft::sourcePlanetID)
            .Field("targetPlanetID", &TSpacecraft::targetPlanetID)
            .Field("lastPosition", &TSpacecraft::lastPosition)
            .Field("position", &TSpacecraft::position)
            .Field("speed", &TSpacecraft::speed)
            .Field("sourcePosition", &TSpacecraft::sourcePosition)
            .Field("targetPosition", &TSpacecraft::targetPosition);
    }
};

class TShip : public TSpacecraft {
public:
    // The last ID handed to a ship.
    static inline int32_t lastID = 0;

    int32_t targetedByPlanetID = -1;  // the planet that fired at the ship last; -1: none
    int32_t targetedByPlayerID = -1;  // that planet's owner

    // A ship with the next ship ID.
    TShip();

    // Tells the target planet that the ship is near (the planet's defence).
    void ApproachTarget() override;
    // Raises "Ship.ArriveTarget", then stops.
    void ArriveTarget() override;
    // Remembers the planet and owner that fired; returns 1.
    virtual int32_t OnTargetedByMissile(int32_t ownerID, int32_t planetID);
    // Do nothing: a ship hit is removed by the space.
    virtual void OnMissileApproaching(int32_t missileID, int32_t ownerID, TSpacecraft* missile);
    virtual void OnMissileArrives(int32_t missileID, int32_t ownerID, TSpacecraft* missile);

    static void Describe(TTypeBuilder<TShip>& t) {
        t.Field("targetedByPlanetID", &TShip::targetedByPlanetID)
            .Field("targetedByPlayerID", &TShip::targetedByPlayerID);
    }
};

class TMissile : public TSpacecraft {
public:
    // Ticks between two checks that the target ship still exists.
    static constexpr int32_t TARGET_CHECK_TURNS = 10;
    // The last ID handed to a missile.
    static inline int32_t lastID = 0;

    int32_t targetShipID = -1;  // -1: aimed at a planet
    int32_t _targetCheckTurns = TARGET_CHECK_TURNS;

    // A missile with the next missile ID.
    TMissile();

    // Tells the target planet, or else the target ship, that the missile is near.
    void ApproachTarget() override;
    // Raises "Missile.ArriveTarget", then stops.
    void ArriveTarget() override;
    // Every tenth tick a missile whose ship is gone arrives at once (and hits nothing); then it flies.
    void Update() override;

    static void Describe(TTypeBuilder<TMissile>& t) {
        t.Field("targetShipID", &TMissile::targetShipID).Field("_targetCheckTurns", &TMissile::_targetCheckTurns);
    }
};

// Start-up of the spacecraft: sets the approach distances and registers the craft classes.
void SpacecraftStartup();
