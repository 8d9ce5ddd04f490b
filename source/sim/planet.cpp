/*
 * Carries the per-planet rules of a match. Update, run each tick, counts down the growth, research
 * and refill timers by their rate times the game-time step, fires each at 0, then runs the launch
 * orders. Ships and missiles act on the planet through the On... callbacks: being targeted counts
 * a craft into incomingShips or incomingMissiles, and arrival counts it out and changes population
 * and owner. Within this file the owner changes only in SetOwner, which drops the launch queue.
 * Outcomes are announced by TData events triggered at once, and owner-dependent rates come from
 * the Sim... links.
 */
#include "source/sim/planet.h"

#include <algorithm>
#include <cmath>

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/base/mathhelper.h"
#include "framework/platform/mathdeg.h"
#include "framework/platform/startup.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/saturating.h"
#include "source/sim/simworld.h"
#include "source/sim/spacecraft.h"

namespace {

// The array widened (zero-filled) to at least length slots; a null array counts as empty.
TArray<int32_t>* Widened(TArray<int32_t>* counters, int32_t length) {
    if (Len(counters) >= length) return counters;
    auto* wider = TArray<int32_t>::Create(length);
    for (int32_t i = 0; i < Len(counters); ++i) (*wider)[i] = (*counters)[i];
    return wider;
}

// Adds delta (a craft more or less) to the total and to the owner's slot, neither going below 0 nor
// counting up past TPlanet::COUNT_MAX. Owners 1 to
// INCOMING_OWNER_MAX have a slot (made when first needed); others count in the total only.
void Count(TArray<int32_t>*& counters, int32_t owner, int32_t delta) {
    bool ownSlot = owner >= 1 && owner <= TPlanet::INCOMING_OWNER_MAX;
    // At least 7 slots, and owner + 1 for a slotted owner: owner 9 widens the array to 10.
    counters = Widened(counters, std::max(TPlanet::INCOMING_SLOTS, ownSlot ? owner + 1 : 0));
    // One craft more stops at the limit; one less never goes below 0.
    auto counted = [delta](int32_t count) {
        // Example: delta -1 at count 0 stays 0, so an arrival that was never counted as targeted
        // leaves the counters at 0.
        return delta > 0 ? CountedUpTo(count, TPlanet::COUNT_MAX) : std::max(0, SaturatedAdd(count, delta));
    };
    (*counters)[0] = counted((*counters)[0]);
    if (ownSlot) (*counters)[owner] = counted((*counters)[owner]);
}

int32_t CountOf(TArray<int32_t>* counters, int32_t owner) {
    // Owner 0 reads the total; an owner outside the array, negative or unslotted, reads 0.
    return owner >= 0 && owner < Len(counters) ? (*counters)[owner] : 0;
}

bool Contains(TArray<int32_t>* values, int32_t v) {
    for (int32_t i = 0; i < Len(values); ++i) {
        if ((*values)[i] == v) return true;
    }
    return false;
}

// The total for no exclusions, else the sum over the owners not excluded.
int32_t CountExcluding(TArray<int32_t>* counters, TArray<int32_t>* excluded) {
    // Example: counters [5, 2, 3] excluding {1} give 3. Owners above INCOMING_OWNER_MAX are only
    // in the total, so any exclusion drops them from the sum.
    if (Len(excluded) == 0) return CountOf(counters, 0);
    int64_t sum = 0;
    for (int32_t owner = 1; owner < Len(counters); ++owner) {
        if (!Contains(excluded, owner)) sum += (*counters)[owner];
    }
    // Summed in 64 bits, then saturated to the int32 range.
    return SaturatedInt(sum);
}

void Raise(const char* trigger, TData* data, Object* sender) {
    // The event is triggered at once, so its listeners run before the caller continues.
    TEventSimple::Create(trigger, data, sender)->Trigger();
}

}  // namespace

// The counters start with INCOMING_SLOTS zeroed slots, the queue starts empty and each timer
// starts at its full default period.
TPlanet::TPlanet()
    : nextResearchTimer(TGame::defaultResearchTime),
      spawnShipsQueue(TArray<TSpawnShipsCommand*>::Create(0)),
      incomingShips(TArray<int32_t>::Create(INCOMING_SLOTS)),
      incomingMissiles(TArray<int32_t>::Create(INCOMING_SLOTS)),
      nextMissileRefillTimer(TGame::defaultMissileRefillTime),
      nextPopulationGrowthTimer(TGame::defaultPopulationGrowthTime) {}

TRectangle* TPlanet::GetArea() {
    if (area) return area;
    // Nothing is cached without a position, so a later call with one still builds and keeps the
    // rectangle.
    if (!position) return new TRectangle();
    // Example: centre (100, 50) and size 9: size / 2 is 4, so the rectangle starts at (96, 46) and
    // is 9 by 9.
    int64_t x = int64_t(position->GetIntX()) - size / 2;
    int64_t y = int64_t(position->GetIntY()) - size / 2;
    area = new TRectangle(float(x), float(y), float(size), float(size));
    return area;
}

void TPlanet::SetPosition(int32_t x, int32_t y) {
    if (!position) position = new TVec2D();
    position->SetXY(float(x), float(y));
}

float TPlanet::GetPopulationGrowthRate() {
    if (ownerID == 0 || population == 0) return 0.0f;
    float mod = SimPopulationGrowthRateMod(ownerID);
    // Example: a modifier of 0.5 gives 0.5 for one inhabitant and 0.6 for two or more.
    return population == 1 ? mod : mod * 1.2f;
}

int32_t TPlanet::GetPopulation() { return population; }

int32_t TPlanet::GetMissileCount() { return missiles; }

int32_t TPlanet::GetMissileLimit() { return missilesLimit; }

// Compares the limit, not the current stock, with the match's cap.
int32_t TPlanet::IsMissileMaxReached() { return missilesLimit >= SimMissilesPerPlanetLimit() ? 1 : 0; }

float TPlanet::GetResearchPoints() { return researchPoints; }

float TPlanet::GetResearchRate() { return SimResearchRateMod(ownerID); }

float TPlanet::GetMissileRefillRate() { return SimMissileRefillRateMod(ownerID); }

int32_t TPlanet::GetIncomingMissilesCount(int32_t owner) { return CountOf(incomingMissiles, owner); }

int32_t TPlanet::GetIncomingMissilesCount(TArray<int32_t>* excludedOwners) {
    return CountExcluding(incomingMissiles, excludedOwners);
}

int32_t TPlanet::GetIncomingShipCountByPlayer(int32_t owner) { return CountOf(incomingShips, owner); }

int32_t TPlanet::GetIncomingShipCount(TArray<int32_t>* excludedOwners) {
    return CountExcluding(incomingShips, excludedOwners);
}

int32_t TPlanet::GetShipCount(int32_t requested) {
    // Example: population 10 and request 7 give 3; request -1 or 12 gives 10 / 2 = 5.
    int32_t m = (requested == -1 || requested >= population) ? population : requested;
    return m / 2;
}

int32_t TPlanet::GetShipSpeed() { return DoubleToInt(double(SimShipSpeed(ownerID))); }

void TPlanet::SetHovered(int32_t flag) { hovered = flag; }

void TPlanet::SetSelected(int32_t flag) { selected = flag; }

void TPlanet::SetOwner(int32_t newOwnerID) {
    if (newOwnerID == ownerID) return;
    int32_t oldOwnerID = ownerID;
    // The growth timer restarts at 1 instead of the default growth time.
    nextPopulationGrowthTimer = 1.0;
    ownerID = newOwnerID;
    // A new array rather than a cleared one lets UpdateLaunchOrders notice the change by comparing
    // pointers.
    spawnShipsQueue = TArray<TSpawnShipsCommand*>::Create(0);
    auto* data = new TData();
    data->AddNumber("planetID", ID)->AddNumber("oldOwnerID", oldOwnerID)->AddNumber("ownerID", newOwnerID);
    Raise("Planet.SetOwner", data, this);
}

int32_t TPlanet::SpawnShips(int32_t count, int32_t targetPlanetID, float spawnInterval) {
    // A count below 1 would put inhabitants back instead of taking them.
    if (population < 2 || count < 1) return 0;
    // Example: population 5 and count 10 queue 4 ships and leave 1 inhabitant.
    int32_t n = std::min(count, population - 1);
    if (!spawnShipsQueue) spawnShipsQueue = TArray<TSpawnShipsCommand*>::Create(0);
    spawnShipsQueue->Add((new TSpawnShipsCommand())->Init(n, ID, targetPlanetID, spawnInterval, 0));
    // The ships leave the population when queued, not as each one launches.
    population -= n;
    return 1;
}

void TPlanet::SpawnShip(int32_t targetPlanetID) {
    // The target's incoming counter rises before the event, so listeners already see the ship
    // counted.
    if (TPlanet* target = SimFindPlanet(targetPlanetID)) target->OnTargetedByShip(ownerID, ID);
    auto* data = new TData();
    data->AddNumber("sourcePlanetID", ID)->AddNumber("targetPlanetID", targetPlanetID)->AddNumber("ownerID", ownerID);
    Raise("Planet.SpawnShip", data, this);
}

void TPlanet::SpawnMissile(int32_t targetShipID, int32_t targetPlanetID) {
    if (missiles <= 0) return;
    missiles -= 1;
    // A negative ship ID skips the ship search; when no ship is found, the planet target is tried
    // instead.
    TShip* ship = targetShipID >= 0 ? SimFindShip(targetShipID) : nullptr;
    if (ship) {
        ship->OnTargetedByMissile(ownerID, ID);
    } else if (TPlanet* target = targetPlanetID >= 0 ? SimFindPlanet(targetPlanetID) : nullptr) {
        target->OnTargetedByMissile(ownerID, ID);
    }
    auto* data = new TData();
    data->AddNumber("sourcePlanetID", ID)
        ->AddNumber("targetPlanetID", targetPlanetID)
        ->AddNumber("targetShipID", targetShipID)
        ->AddNumber("ownerID", ownerID);
    Raise("Planet.SpawnMissile", data, this);
}

// Example: a default research time of 10 and a rate of 2 give 5 seconds per earning.
double TPlanet::GetEarnResearchPointsRate() { return TGame::defaultResearchTime / double(GetResearchRate()); }

double TPlanet::GetResearchPointsProductionRate() { return double(lastResearchPoints) * GetEarnResearchPointsRate(); }

void TPlanet::EarnResearchPoints() {
    float x = float(population) / 500.0f;
    // x is the population in units of 500. Population 0 gives a loss of 1, so nothing is earned.
    // Population 500 gives 0.4226 * 0.01 + e^-5, about 0.011, so about 0.099 points are earned.
    double loss = std::fabs(SinDeg(155.0 * double(x))) * 0.01 + std::exp(-5.0 * double(x));
    float earned = 0.1f * float(1.0 - loss);
    // The points stop at the limit until the owner collects them.
    if (researchPoints < float(COUNT_MAX)) researchPoints = std::min(researchPoints + earned, float(COUNT_MAX));
    auto* data = new TData();
    data->AddNumber("planetID", ID)->AddNumber("researchPoints", earned)->AddNumber("ownerID", ownerID);
    Raise("Planet.EarnResearchPoints", data, this);
}

int32_t TPlanet::RefillMissiles(int32_t count) {
    // Returns 0 only when the stock is exactly at the limit; a count that would overshoot is
    // clamped to the limit and still returns 1.
    if (missiles == missilesLimit) return 0;
    float wanted = float(int64_t(missiles) + count);
    missiles = DoubleToInt(double(MathHelper::Clamp(wanted, 0.0f, float(missilesLimit))));
    return 1;
}

void TPlanet::OnCollectResearchPoints() {
    lastResearchPoints = researchPoints;
    researchPoints = 0;
}

void TPlanet::OnTargetedByShip(int32_t owner, int32_t /*sourcePlanetID*/) { Count(incomingShips, owner, 1); }

void TPlanet::OnTargetedByMissile(int32_t owner, int32_t /*sourcePlanetID*/) { Count(incomingMissiles, owner, 1); }

void TPlanet::OnMissileApproaching(int32_t /*missileID*/, int32_t /*ownerID*/, TSpacecraft* /*missile*/) {}

void TPlanet::OnShipFlyBy(int32_t shipID, int32_t owner, TSpacecraft* craft) { OnShipApproaching(shipID, owner, craft); }

void TPlanet::OnShipApproaching(int32_t shipID, int32_t owner, TSpacecraft* craft) {
    if (missiles <= 0 || owner == ownerID) return;
    // A given craft counts only if it casts to TShip; without a craft, the ship is looked up by
    // ID.
    TShip* ship = craft ? Cast<TShip>(craft) : SimFindShip(shipID);
    if (!ship) return;  // a passing missile, or no such ship
    if (ship->targetedByPlanetID == ID) return;  // one missile per ship while it stays targeted
    SpawnMissile(shipID, -1);
}

void TPlanet::OnShipArrives(int32_t shipOwnerID) {
    Count(incomingShips, shipOwnerID, -1);
    // Only an owned planet is reinforced; a ship reaching a neutral planet takes the path below
    // even when shipOwnerID is 0.
    if (ownerID != 0 && shipOwnerID == ownerID) {
        population = CountedUpTo(population, POPULATION_MAX);
        return;
    }
    int32_t old = population;
    population = SaturatedAdd(population, -1);
    // Example: a foreign ship at 1 inhabitant leaves 0 and the planet neutral; the next arrival
    // then finds 0 and takes the planet with 1 inhabitant.
    if (old == 1) {
        SetOwner(0);
    } else if (old <= 0) {
        // A population at or below 0 becomes 1 - old: 0 gives 1, -3 gives 4.
        population = SaturatedInt(1 - int64_t(old));
        SetOwner(shipOwnerID);
    }
}

void TPlanet::OnMissileArrives(int32_t /*missileID*/, int32_t owner, TSpacecraft* /*missile*/) {
    Count(incomingMissiles, owner, -1);
    population = population > 0 ? population - 1 : 0;
    // At 0 every hit calls SetOwner(0), which acts only while there is still an owner.
    if (population == 0) SetOwner(0);
}

void TPlanet::Update() {
    if (ownerID >= 1) {
        float dt = GetGameTimeDelta();
        // The timers count down in game seconds scaled by the rate: at rate 1.2 and a 0.5 s step,
        // 0.6 is taken off.
        nextPopulationGrowthTimer -= double(GetPopulationGrowthRate() * dt);
        if (nextPopulationGrowthTimer <= 0) {
            population = CountedUpTo(population, POPULATION_MAX);
            // Reset to the full period, so any overshoot below 0 is dropped rather than carried
            // over.
            nextPopulationGrowthTimer = TGame::defaultPopulationGrowthTime;
        }
        nextResearchTimer -= double(GetResearchRate() * dt);
        if (nextResearchTimer <= 0) {
            EarnResearchPoints();
            nextResearchTimer = TGame::defaultResearchTime;
        }
        nextMissileRefillTimer -= double(GetMissileRefillRate() * dt);
        if (nextMissileRefillTimer <= 0) {
            // Example: a limit of 10 sets the next period to 0.98^10, about 0.817 of the default
            // refill time.
            RefillMissiles(1);
            // A higher limit refills faster.
            nextMissileRefillTimer = TGame::defaultMissileRefillTime * std::pow(0.98, double(missilesLimit));
        }
    }
    // Launch orders run for every planet, owned or not.
    UpdateLaunchOrders();
}

void TPlanet::UpdateLaunchOrders() {
    TArray<TSpawnShipsCommand*>* queue = spawnShipsQueue;
    // Only the first shipHarborCount orders run; the later ones wait in queue order.
    int32_t running = std::min(Len(queue), shipHarborCount);
    bool anyFinished = false;
    for (int32_t i = 0; i < running; ++i) {
        TSpawnShipsCommand* order = (*queue)[i];
        if (order) {
            // An order starts on the first tick it is among the running ones.
            if (!order->IsStarted()) order->Start();
            order->Update();
        }
        // A null slot counts as finished, so the rebuild below drops it.
        if (!order || order->IsFinished()) anyFinished = true;
        // A change of owner during a launch dropped the queue: nothing of it is left to run.
        if (spawnShipsQueue != queue) return;
    }
    if (!anyFinished) return;
    // The queue is rebuilt only when something finished; unfinished orders keep their places,
    // including those not yet started.
    auto* pending = TArray<TSpawnShipsCommand*>::Create(0);
    for (int32_t i = 0; i < Len(queue); ++i) {
        TSpawnShipsCommand* order = (*queue)[i];
        if (order && !order->IsFinished()) pending->Add(order);
    }
    spawnShipsQueue = pending;
}

void PlanetStartup() {
    static bool done = false;
    RunOnce(done, [] {
        SpawnCommandStartup();
        RegisterType<TPlanet, Object>("TPlanet");
    });
}
