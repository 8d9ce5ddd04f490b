// One planet of a match: owner, population growth, research earnings, a missile stock that
// refills up to a limit and defends the planet against enemy ships, the queue of launch orders
// and the counters of ships and missiles on their way to it. Planets announce what they do
// through events dispatched at once ("Planet.SetOwner", "Planet.SpawnShip", "Planet.SpawnMissile",
// "Planet.EarnResearchPoints"). Depends on events, vectors, rectangles, the game clock, launch
// orders (spawncommand.h) and the match links (simworld.h).
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "source/sim/spawncommand.h"

class TSpacecraft;

class TPlanet : public Object {
public:
    // Slots of the incoming counters at construction: [0] all, then owners 1 to 6. An owner
    // above 6 (the rebels) widens the arrays when it first needs its slot.
    static constexpr int32_t INCOMING_SLOTS = 7;
    // The highest owner ID that gets a slot of its own; higher IDs count in [0] only.
    static constexpr int32_t INCOMING_OWNER_MAX = 31;
    // The most inhabitants a planet grows to or gets from arriving ships of its owner: more stay away.
    static constexpr int32_t POPULATION_MAX = 1000000;
    // The most ships or missiles counted on their way to a planet, and research points it holds.
    static constexpr int32_t COUNT_MAX = 1000000;

    int32_t ID = 0;                 // index in the space's planets + 1
    String name;
    int32_t ownerID = 0;            // owning player, 0 = nobody
    TVec2D* position = new TVec2D();  // centre in map pixels
    TRectangle* area = nullptr;     // hit rectangle, made on first use
    int32_t size = 9;               // diameter in pixels
    int32_t hovered = 0;
    int32_t selected = 0;
    float researchPoints = 0;       // earned and not yet collected
    float lastResearchPoints = 0;   // collected at the owner's last collection
    double nextResearchTimer;       // seconds to the next earning
    TArray<TSpawnShipsCommand*>* spawnShipsQueue;  // launch orders, oldest first
    int32_t shipHarborCount = 1;    // orders of the queue that run at the same time
    TArray<int32_t>* incomingShips;     // [0] all ships on the way here, [n] those of owner n
    TArray<int32_t>* incomingMissiles;  // the same for missiles aimed here
    int32_t missiles = 0;
    int32_t missilesLimit = 0;
    double nextMissileRefillTimer;  // seconds to the next missile
    int32_t population = 0;
    float populationGrowthRate = 1.1f;  // kept with the planet; no rule reads it
    double nextPopulationGrowthTimer;   // seconds to the next inhabitant

    // A planet without owner at (0, 0) with its timers at the match's default times.
    TPlanet();

    // The hit rectangle around the position, made once and kept (a new empty one without a position).
    virtual TRectangle* GetArea();
    // Sets the centre.
    virtual void SetPosition(int32_t x, int32_t y);
    // 0 without owner or inhabitants; the owner's growth modifier for one inhabitant, 1.2 times it above.
    virtual float GetPopulationGrowthRate();
    virtual int32_t GetPopulation();
    virtual int32_t GetMissileCount();
    virtual int32_t GetMissileLimit();
    // 1 when the missile limit has reached the match's cap.
    virtual int32_t IsMissileMaxReached();
    virtual float GetResearchPoints();
    // The owner's research modifier.
    virtual float GetResearchRate();
    // The owner's missile refill modifier.
    virtual float GetMissileRefillRate();
    // Missiles on the way here from one owner (0: from all).
    virtual int32_t GetIncomingMissilesCount(int32_t ownerID);
    // Missiles on the way here from every owner not excluded; all of them for an empty array.
    virtual int32_t GetIncomingMissilesCount(TArray<int32_t>* excludedOwners);
    // Ships on the way here from one owner (0: from all).
    virtual int32_t GetIncomingShipCountByPlayer(int32_t ownerID);
    // Ships on the way here from every owner not excluded; all of them for an empty array.
    virtual int32_t GetIncomingShipCount(TArray<int32_t>* excludedOwners);
    // Ships a request would launch: half of the requested number (-1 or more than the
    // population: of the population), truncated.
    virtual int32_t GetShipCount(int32_t requested);
    // The owner's ship speed cut to a whole number.
    virtual int32_t GetShipSpeed();
    virtual void SetHovered(int32_t flag);
    virtual void SetSelected(int32_t flag);
    // A real change of owner restarts the growth timer, drops the pending launch orders (their
    // ships are lost) and raises "Planet.SetOwner".
    virtual void SetOwner(int32_t newOwnerID);
    // Queues an order of up to count ships (leaving at least one inhabitant), taking them off the
    // population at once; 1 when queued, 0 below 2 inhabitants or for a count below 1.
    virtual int32_t SpawnShips(int32_t count, int32_t targetPlanetID, float spawnInterval);
    // Launches one ship: the target is told, then "Planet.SpawnShip" is raised.
    virtual void SpawnShip(int32_t targetPlanetID);
    // Fires one missile from the stock at a ship (or a planet): the target is told, then
    // "Planet.SpawnMissile" is raised; nothing without a missile.
    virtual void SpawnMissile(int32_t targetShipID, int32_t targetPlanetID);
    // Seconds per research earning: the default research time over the research rate.
    virtual double GetEarnResearchPointsRate();
    // The points of the last collection times the earning rate.
    virtual double GetResearchPointsProductionRate();
    // Earns points by the population and raises "Planet.EarnResearchPoints".
    virtual void EarnResearchPoints();
    // Adds count missiles, limited to 0..limit; 1 when the stock was not at the limit, else 0.
    virtual int32_t RefillMissiles(int32_t count);
    // The owner collects: the points move to lastResearchPoints and start again at 0.
    virtual void OnCollectResearchPoints();
    // A ship or missile of the owner from the source planet is now on its way here.
    virtual void OnTargetedByShip(int32_t ownerID, int32_t sourcePlanetID);
    virtual void OnTargetedByMissile(int32_t ownerID, int32_t sourcePlanetID);
    // Does nothing.
    virtual void OnMissileApproaching(int32_t missileID, int32_t ownerID, TSpacecraft* missile);
    // As OnShipApproaching.
    virtual void OnShipFlyBy(int32_t shipID, int32_t ownerID, TSpacecraft* craft);
    // Defence: fires one missile at an enemy ship within reach unless it already fired at it
    // (the craft, or without one the ship with the ID; other crafts draw no fire).
    virtual void OnShipApproaching(int32_t shipID, int32_t ownerID, TSpacecraft* craft);
    // A ship of the owner lands: own ships add an inhabitant, foreign ones take one away; the last
    // inhabitant lost leaves the planet neutral, and a ship at an empty planet takes it.
    virtual void OnShipArrives(int32_t shipOwnerID);
    // A missile hits: one inhabitant fewer (never below 0); at 0 the planet falls neutral.
    virtual void OnMissileArrives(int32_t missileID, int32_t ownerID, TSpacecraft* missile);
    // The per-tick rules: growth, research and refill for an owned planet at the rates per
    // second of game time, then the running launch orders.
    virtual void Update();

    static void Describe(TTypeBuilder<TPlanet>& t) {
        t.Field("ID", &TPlanet::ID)
            .Field("name", &TPlanet::name)
            .Field("ownerID", &TPlanet::ownerID)
            .Field("position", &TPlanet::position)
            .Field("area", &TPlanet::area)
            .Field("size", &TPlanet::size)
            .Field("hovered", &TPlanet::hovered)
            .Field("selected", &TPlanet::selected)
            .Field("researchPoints", &TPlanet::researchPoints)
            .Field("lastResearchPoints", &TPlanet::lastResearchPoints)
            .Field("nextResearchTimer", &TPlanet::nextResearchTimer)
            .Field("spawnShipsQueue", &TPlanet::spawnShipsQueue)
            .Field("shipHarborCount", &TPlanet::shipHarborCount)
            .Field("incomingShips", &TPlanet::incomingShips)
            .Field("incomingMissiles", &TPlanet::incomingMissiles)
            .Field("missiles", &TPlanet::missiles)
            .Field("missilesLimit", &TPlanet::missilesLimit)
            .Field("nextMissileRefillTimer", &TPlanet::nextMissileRefillTimer)
            .Field("population", &TPlanet::population)
            .Field("populationGrowthRate", &TPlanet::populationGrowthRate)
            .Field("nextPopulationGrowthTimer", &TPlanet::nextPopulationGrowthTimer);
    }

private:
    // Runs the first shipHarborCount orders and drops those that finished.
    void UpdateLaunchOrders();
};

// Start-up of the planets: registers TPlanet.
void PlanetStartup();
