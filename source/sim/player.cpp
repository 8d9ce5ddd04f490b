/*
 * Implements the match player. SetRace copies one row of a four-row modifier table into the race
 * fields. The rate getters multiply those race modifiers by the tech tree's modifiers. Update runs
 * the research collection timer and then gives the brain its turn. LinkPlayersToSimWorld installs
 * look-ups in SimWorld that find a player by ID and return that player's rates. PlayerStartup
 * registers the types and installs those look-ups once.
 */
#include "source/sim/player.h"

#include <algorithm>
#include <iterator>

#include "framework/base/deltatimer.h"
#include "framework/base/mathhelper.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/saturating.h"
#include "source/sim/simworld.h"
#include "source/sim/space.h"

namespace {

// Race modifiers: research, collect research, ship speed, population growth, missile refill
// (0: the race keeps what it had).
struct RaceMods {
    float research, collect, shipSpeed, growth, refill;
};
// Row r describes race r + 1, so only races 1 to 4 have modifiers here.
constexpr RaceMods RACE_MODS[] = {
    {1.05f, 1.0f, 1.0f, 1.0f, 0.0f},
    {0.95f, 1.05f, 1.05f, 1.0f, 0.0f},
    {1.05f, 1.0f, 1.0f, 0.95f, 0.0f},
    {1.075f, 0.9f, 0.95f, 1.05f, 1.02f},
};

}  // namespace

TArray<TPlanet*>* TPlayer::OwnPlanets() { return space ? space->GetPlanets(playerID) : TArray<TPlanet*>::Create(0); }

int32_t TPlayer::IsAlive() { return state == PLAYERSTATE_ALIVE ? 1 : 0; }

void TPlayer::SetRace(int32_t race) {
    raceID = race;
    name = SimRaceName(race);
    // The name is set before this range check, so a race such as 5 still gets its name but keeps
    // whatever modifiers it already had.
    if (race < 1 || race > int32_t(std::size(RACE_MODS))) return;
    const RaceMods& mods = RACE_MODS[race - 1];
    raceResearchRateMod = mods.research;
    raceCollectResearchPointsRateMod = mods.collect;
    raceShipSpeedMod = mods.shipSpeed;
    racePopulationGrowthRateMod = mods.growth;
    // A refill of 0 in the table means the race keeps its current refill modifier, so only the
    // fourth row changes it.
    if (mods.refill != 0.0f) raceMissileRefillRateMod = mods.refill;
}

int32_t TPlayer::SetDifficulty(int32_t value) {
    // The value is clamped before conversion, so 0 becomes 1 and 500 becomes 300.
    difficulty = DoubleToInt(double(MathHelper::Clamp(float(value), 1.0f, 300.0f)));
    if (AI) AI->SetDifficulty(difficulty);
    return 0;
}

// With a tech modifier of 1.0, race 2 moves at 1.0 × 7 × 1.05 = 7.35.
float TPlayer::GetShipSpeed() { return techTree->GetShipSpeedMod(-1) * 7.0f * raceShipSpeedMod; }

float TPlayer::GetResearchRateMod() { return raceResearchRateMod; }

float TPlayer::GetMissileRefillRateMod() { return techTree->GetMissileRefillRateMod(-1) * raceMissileRefillRateMod; }

float TPlayer::GetCollectResearchPointsRateMod() {
    return techTree->GetCollectResearchPointsRateMod(-1) * raceCollectResearchPointsRateMod;
}

float TPlayer::GetPopulationGrowthRateMod() {
    return techTree->GetPopulationGrowthRateMod(-1) * racePopulationGrowthRateMod;
}

int32_t TPlayer::GetResearchPointsProductionRate() {
    double sum = 0;
    for (TPlanet* planet : *OwnPlanets()) sum += planet->GetResearchPointsProductionRate();
    // A summed production of 23.4 is clamped to 20 before truncation.
    float limited = MathHelper::Clamp(float(sum), 0.0f, float(RESEARCH_POINTS_MAX));
    return DoubleToInt(double(limited));
}

int32_t TPlayer::CollectResearchPoints() {
    float sum = 0;
    for (TPlanet* planet : *OwnPlanets()) {
        // Each planet's points are read before its collection hook runs.
        sum += planet->researchPoints;
        planet->OnCollectResearchPoints();
    }
    // Only the stored total is capped, not the return value: with 18 stored and 5 collected, 20 is
    // kept and 5 is returned.
    researchPoints = MathHelper::Clamp(researchPoints + sum, 0.0f, float(RESEARCH_POINTS_MAX));
    return DoubleToInt(double(sum));
}

int32_t TPlayer::SpawnShipsFromPlanets(TArray<TPlanet*>* planets, int32_t targetPlanetID) {
    if (Len(planets) == 0) return -1;
    int32_t sum = 0;
    for (TPlanet* planet : *planets) {
        if (planet) sum += SpawnShipsFromPlanet(planet, targetPlanetID);
    }
    return sum;
}

int32_t TPlayer::SpawnShipsFromPlanet(TPlanet* planet, int32_t targetPlanetID) {
    if (!planet || planet->ownerID != playerID) return -1;
    // A population of 7 gives 3 ships with an interval of 100 / 3, truncated to 33. A population
    // of 1 gives 0 ships and an interval of 0.
    int32_t count = planet->population / 2;
    // Without ships there is no interval; the planet refuses a count of 0.
    float interval = count > 0 ? float(DoubleToInt(double(100.0f / float(count)))) : 0.0f;
    planet->SpawnShips(count, targetPlanetID, interval);
    return count;
}

TTechTree* TPlayer::GetTechTree() { return techTree; }

float TPlayer::GetSpaceDominationPercentage() { return space ? space->GetDomination(playerID) : 0.0f; }

int32_t TPlayer::GetTotalPopulation() {
    // Summed in place: the match asks every tick.
    int64_t sum = 0;
    if (!space) return 0;
    // This scans every planet of the space and checks its owner, and the 64-bit sum is saturated
    // to the int range.
    for (TPlanet* planet : *space->planets) {
        if (planet && planet->ownerID == playerID) sum += planet->GetPopulation();
    }
    return SaturatedInt(sum);
}

int32_t TPlayer::GetResearchPoints() { return DoubleToInt(double(researchPoints)); }

float TPlayer::GetResearchPointsPercentage() { return float(GetResearchPoints()) / 20.0f; }

int32_t TPlayer::Update() {
    float factor = GameTime::paused ? 0.0f : GameTime::speedFactor;
    // While the game is paused the step is 0 and the timer does not move. A collection modifier of
    // 1.05 makes the timer run out 5% sooner.
    float step = GetDeltaTimer()->GetDelta() * factor * GetCollectResearchPointsRateMod();
    nextCollectResearchPointsTimer -= double(step);
    if (nextCollectResearchPointsTimer <= 0) {
        CollectResearchPoints();
        // The timer restarts at the full period; any overshoot below 0 is dropped.
        nextCollectResearchPointsTimer = double(COLLECT_RESEARCH_POINTS_TIME);
    }
    if (!AI) return 0;
    AI->Update();
    return 1;
}

void LinkPlayersToSimWorld() {
    // Each look-up finds the player by ID on every call and returns 0 when no player has that ID.
    SimWorld.populationGrowthRateMod = [](int32_t id) {
        TPlayer* player = SimFindPlayer(id);
        return player ? player->GetPopulationGrowthRateMod() : 0.0f;
    };
    SimWorld.researchRateMod = [](int32_t id) {
        TPlayer* player = SimFindPlayer(id);
        return player ? player->GetResearchRateMod() : 0.0f;
    };
    SimWorld.missileRefillRateMod = [](int32_t id) {
        TPlayer* player = SimFindPlayer(id);
        return player ? player->GetMissileRefillRateMod() : 0.0f;
    };
    SimWorld.shipSpeed = [](int32_t id) {
        TPlayer* player = SimFindPlayer(id);
        return player ? player->GetShipSpeed() : 0.0f;
    };
}

void PlayerStartup() {
    static bool done = false;
    // The static flag passed to RunOnce keeps repeated start-ups from registering the types twice.
    RunOnce(done, [] {
        RegisterType<TPlayerBrain, Object>("TPlayerBrain");
        RegisterType<TPlayer, Object>("TPlayer");
        LinkPlayersToSimWorld();
    });
}
