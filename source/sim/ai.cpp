/*
 * Drives a computer player. Update acts only when its next tick time has come, at an interval that
 * shrinks as difficulty grows. On each tick it refreshes the player's planets and the map's
 * average population, then spends research points on the tech tree or on planet missiles,
 * alternating between the two. It then picks a target planet and sends ships to it. The character
 * values from RandomizeCharacter set the reserve each planet keeps and how targets are scored.
 */
#include "source/sim/ai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/base/mathhelper.h"
#include "framework/base/seededrandom.h"
#include "framework/base/vector.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/saturating.h"
#include "source/sim/space.h"

namespace {

TPlayer* PlayerOf(int32_t id) { return game ? game->GetPlayer(id) : nullptr; }

}  // namespace

void TAI::RandomizeCharacter() {
    riskyness = RandRange(1, 5);
    expansiveness = RandRange(1, 5);
    // The two factors are 0.9 plus 0 to 6 tenths and 1.2 plus 0 to 8 tenths.
    populationAttractionMod = float(RandRange(0, 6)) / 10.0f + 0.9f;
    distanceAttractionMod = float(RandRange(0, 8)) / 10.0f + 1.2f;
}

int32_t TAI::SetDifficulty(int32_t value) {
    // Out-of-range values are clamped to 1 to 300 rather than refused; the result is always 0.
    difficulty = DoubleToInt(double(MathHelper::Clamp(float(value), 1.0f, 300.0f)));
    return 0;
}

int32_t TAI::GetTickInterval() {
    // Difficulty 100 gives 600 times 0.92 cubed, about 467; difficulty 300 gives about 283.
    float exponent = 3.0f * float(difficulty) / 100.0f;
    return DoubleToInt(600.0 * std::pow(0.92, double(exponent)));
}

int32_t TAI::GetPlanetPopulationMinimum(int32_t planetID) {
    // The reserve is a fifth of the average population, held between 4 and 25, then shrunk 10 %
    // per riskyness step with a floor of 1, and half again on the home planet. An average of 50
    // with riskyness 2 gives 8, or 12 at home.
    float m = std::min(25.0f, std::max(4.0f, float(_averagePlanetPopulation) * 0.2f));
    double r = std::max(1.0, double(m) * std::pow(0.9, double(riskyness)));
    return DoubleToInt(planetID == homePlanetID ? r * 1.5 : r);
}

float TAI::GetEnemyMod(int32_t id) { return IsInWarWithPlayer(id) ? 1.5f : 1.0f; }

int32_t TAI::IsInWarWithPlayer(int32_t id) {
    for (int32_t i = 0; i < Len(inWarWithPlayerIDs); ++i) {
        if ((*inWarWithPlayerIDs)[i] == id) return 1;
    }
    return 0;
}

int32_t TAI::SendShipsToAPlanet() {
    TPlayer* player = PlayerOf(playerID);
    if (!player || Len(_planets) == 0 || !space) return 0;

    // Sources: own planets with ships to spare above their minimum.
    GcVector<TPlanet*> sources;
    int64_t totalPopulation = 0;
    int64_t totalAvailable = 0;
    for (TPlanet* planet : *_planets) {
        if (!planet) continue;
        // Nothing to spare below the minimum (GetShipCount would read -1 as "all").
        int32_t spare = SaturatedInt(std::max<int64_t>(0, int64_t(planet->population) -
                                                              GetPlanetPopulationMinimum(planet->ID)));
        int32_t available = planet->GetShipCount(spare);
        if (available <= 0) continue;
        sources.push_back(planet);
        totalPopulation += planet->population;
        totalAvailable += available;
    }
    if (totalAvailable == 0) return 0;

    // The population-weighted centre of the sources.
    auto* centre = new TVec2D(0, 0);
    for (TPlanet* source : sources) {
        centre->x += float(int64_t(source->position->GetIntX()) * source->population) / float(totalPopulation);
        centre->y += float(int64_t(source->position->GetIntY()) * source->population) / float(totalPopulation);
    }

    int32_t planetCount = space->GetPlanetCount(-1);
    if (planetCount <= 0) return 0;
    int32_t playerCount = game ? Len(game->players) : 0;
    TPlanet* target = nullptr;
    float best = 0;
    for (int32_t id = 1; id <= planetCount; ++id) {
        TPlanet* planet = space->GetPlanet(id);
        if (!planet || planet->ownerID == playerID) continue;
        int32_t estimate = planet->population;
        if (planet->ownerID > 0) {
            // An owned planet's estimate adds 90 % of the ships its owner has on the way.
            float guarded = float(planet->GetIncomingShipCountByPlayer(planet->ownerID)) * 0.9f + float(estimate);
            estimate = DoubleToInt(double(guarded));
        }
        // Each player id from 1 to player count minus 1 counts as an attacker: 75 % of its
        // incoming ships come off the estimate, and a negative estimate becomes that incoming
        // count.
        for (int32_t k = 1; k <= playerCount - 1; ++k) {
            int32_t incoming = planet->GetIncomingShipCountByPlayer(k);
            estimate = DoubleToInt(double(float(estimate) - 0.75f * float(incoming)));
            if (estimate < 0) estimate = SaturatedInt(std::abs(int64_t(incoming)));
        }
        float populationAttraction =
            estimate > 0 ? populationAttractionMod / float(estimate) : populationAttractionMod * 1000.0f;
        float distanceAttraction = distanceAttractionMod / planet->position->DistanceTo(centre);
        // Owner 0 or below adds 15, so neutral planets usually win. With factors 1.0 and 1.5 and
        // an enemy factor of 1, population 10 at distance 100 scores 0.1 times 0.015 times 16,
        // which is 0.024. An enemy at war with population 5 at distance 50 scores only 0.2 times
        // 0.03 times 1.5, which is 0.009.
        float ownerAttraction = planet->ownerID <= 0 ? GetEnemyMod(planet->ownerID) + 15.0f : GetEnemyMod(planet->ownerID);
        float attraction = populationAttraction * distanceAttraction * ownerAttraction;
        // The first candidate is taken whatever its score; later ones replace it only with a
        // higher score.
        if (!target || attraction > best) {
            target = planet;
            best = attraction;
        }
    }
    if (!target) return 0;

    // The margin is 3 divided by riskyness: 3 for riskyness 1, 1 for riskyness 3. With no more
    // ships spare than the need, nothing is sent, yet 1 is still returned.
    int64_t need = int64_t(target->population) + DoubleToInt(3.0 / double(riskyness));
    if (need >= totalAvailable) return 1;

    // Sending in rounds: a round that starts with a source sending nothing ends it.
    size_t index = 0;
    int32_t sentThisRound = 0;
    for (;;) {
        if (index == 0) sentThisRound = 0;
        TPlanet* source = sources[index];
        // Only a source holding twice its minimum sends ships; what it sends counts against need,
        // and sending stops once need falls below zero.
        if (source->population >= 2 * int64_t(GetPlanetPopulationMinimum(source->ID))) {
            int32_t sent = player->SpawnShipsFromPlanet(source, target->ID);
            need -= sent;
            sentThisRound += sent;
        }
        index = (index + 1) % sources.size();
        if (need < 0 || sentThisRound == 0) break;
    }
    return 1;
}

int32_t TAI::HandleTechtree() {
    TPlayer* player = PlayerOf(playerID);
    // With no points nothing is bought, and returning 0 keeps Update on the tech tree for the next
    // tick.
    if (!player || player->GetResearchPoints() == 0) return 0;
    TTechTree* tree = player->GetTechTree();
    // A finished tree counts as handled, so Update moves on to missiles.
    if (tree->GetTotalProgress() == 1.0f) return 1;
    int32_t points = player->GetResearchPoints();
    int32_t result = 0;
    // One step per track, in this order: population growth, ship speed, collection, refill.
    auto buy = [&](int32_t maxReached, int32_t cost, auto raise) {
        if (maxReached || cost < 0 || points < cost) return;
        points -= cost;
        player->researchPoints -= float(cost);
        raise();
        result = 1;
    };
    buy(tree->IsPopulationGrowthRateLevelMaxReached(), tree->GetPopulationGrowthRateLevelCost(-1),
        [&] { tree->SetPopulationGrowthRateLevel(1, 1); });
    buy(tree->IsShipSpeedLevelMaxReached(), tree->GetShipSpeedLevelCost(-1), [&] { tree->SetShipSpeedLevel(1, 1); });
    buy(tree->IsCollectResearchPointsRateLevelMaxReached(), tree->GetCollectResearchPointsRateLevelCost(-1),
        [&] { tree->SetCollectResearchPointsRateLevel(1, 1); });
    buy(tree->IsMissileRefillRateLevelMaxReached(), tree->GetMissileRefillRateLevelCost(-1),
        [&] { tree->SetMissileRefillRateLevel(1, 1); });
    return result;
}

int32_t TAI::HandlePlanetaryUpgrades() {
    TPlayer* player = PlayerOf(playerID);
    if (!player || !game) return 1;
    // A player holds at most RESEARCH_POINTS_MAX points: more (from a damaged file) buys no more.
    int32_t budget = std::min(player->GetResearchPoints(), TPlayer::RESEARCH_POINTS_MAX);
    // At a production rate of 2 or more only half is spent: 9 points buy 4 missiles.
    if (player->GetResearchPointsProductionRate() >= 2) budget = budget / 2;
    GcVector<TPlanet*> candidates;
    for (TPlanet* planet : *_planets) {
        if (planet && !planet->IsMissileMaxReached()) candidates.push_back(planet);
    }
    if (budget > 0 && !candidates.empty()) {
        for (int32_t i = 0; i < budget; ++i) {
            // Each point buys one missile for a planet drawn at random from those below their
            // maximum, so one planet may get several.
            TPlanet* planet = candidates[size_t(RandRange(0, int32_t(candidates.size()) - 1))];
            game->BuyMissileForPlanet(playerID, planet->ID);
        }
    }
    // Always 1, so the next tick goes back to the tech tree.
    return 1;
}

int32_t TAI::Update() {
    // Ticks only once game time reaches nextTickTime; the saturating add keeps a huge time from
    // wrapping.
    if (nextTickTime > GameTime::GetTimeGone()) return 0;
    nextTickTime = SaturatedAdd64(GameTime::GetTimeGone(), GetTickInterval());
    _planets = space ? space->GetPlanets(playerID) : TArray<TPlanet*>::Create(0);
    _averagePlanetPopulation = space ? space->GetAveragePlanetPopulation(0) : 0;
    // The first planet found at the first tick that has planets becomes the home planet for good.
    if (homePlanetID == -1 && Len(_planets) > 0) homePlanetID = (*_planets)[0]->ID;
    if (lastResearchPointUsageType == 1) {
        if (HandlePlanetaryUpgrades()) lastResearchPointUsageType = 0;
    } else {
        if (HandleTechtree()) lastResearchPointUsageType = 1;
    }
    // Ships are sent every tick, whichever way the points were spent.
    SendShipsToAPlanet();
    return 0;
}

void AIStartup() {
    static bool done = false;
    // Registers TAI as a kind of TPlayerBrain, once.
    RunOnce(done, [] { RegisterType<TAI, TPlayerBrain>("TAI"); });
}
