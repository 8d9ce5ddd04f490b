// One player's upgrades: four tracks (ship speed, population growth, research collection,
// missile refill), each with a level 0 to 10 bought with research points, a price per level and
// a rate modifier that grows with the level. Depends on the run-time layer's type registry.
#pragma once
#include <cstdint>

#include "framework/platform/object.h"
#include "framework/platform/reflection.h"

// Per track: is-max-reached, the cost of a level (-1: the next one; -1 above 10, 0 below 1), the
// modifier of a level (-1: the current one), and the level's getter and setter. Setters take a
// value that replaces the level, or is added to it when relative is non-zero; they return 1 and
// check no range (buyers test is-max-reached and the cost first).
class TTechTree : public Object {
public:
    static constexpr int32_t SHIP_SPEED_LEVEL_MAX = 10;
    static constexpr int32_t POPULATION_GROWTH_LEVEL_MAX = 10;
    static constexpr int32_t COLLECT_RESEARCH_POINTS_RATE_LEVEL_MAX = 10;
    static constexpr int32_t MISSILE_REFILL_RATE_LEVEL_MAX = 10;

    int32_t shipSpeedLevel = 0;
    int32_t populationGrowthLevel = 0;
    int32_t collectResearchPointsRateLevel = 0;
    int32_t missileRefillRateLevel = 0;

    // Ship speed: prices 1, 1, 2, 3, 5, 7, 10, 13, 16, 20; modifier 1.0 to 1.65 in steps of 0.025.
    virtual int32_t IsShipSpeedLevelMaxReached();
    virtual int32_t GetShipSpeedLevelCost(int32_t level);
    virtual float GetShipSpeedMod(int32_t level);
    virtual int32_t GetShipSpeedLevel();
    virtual int32_t SetShipSpeedLevel(int32_t value, int32_t relative);

    // Population growth: prices 1, 2, 4, 7, 10, 15, 20, 20, 20, 20; modifier 1.01^level.
    virtual int32_t IsPopulationGrowthRateLevelMaxReached();
    virtual int32_t GetPopulationGrowthRateLevelCost(int32_t level);
    virtual float GetPopulationGrowthRateMod(int32_t level);
    virtual int32_t GetPopulationGrowthRateLevel();
    virtual int32_t SetPopulationGrowthRateLevel(int32_t value, int32_t relative);

    // Research collection: prices as population growth; modifier 1.01^level.
    virtual int32_t IsCollectResearchPointsRateLevelMaxReached();
    virtual int32_t GetCollectResearchPointsRateLevelCost(int32_t level);
    virtual float GetCollectResearchPointsRateMod(int32_t level);
    virtual int32_t GetCollectResearchPointsRateLevel();
    virtual int32_t SetCollectResearchPointsRateLevel(int32_t value, int32_t relative);

    // Missile refill: prices as population growth; modifier 1.072^level.
    virtual int32_t IsMissileRefillRateLevelMaxReached();
    virtual int32_t GetMissileRefillRateLevelCost(int32_t level);
    virtual float GetMissileRefillRateMod(int32_t level);
    virtual int32_t GetMissileRefillRateLevel();
    virtual int32_t SetMissileRefillRateLevel(int32_t value, int32_t relative);

    // The four levels added and divided by 40: 0.0 with nothing bought, 1.0 with every track at 10.
    virtual float GetTotalProgress();

    static void Describe(TTypeBuilder<TTechTree>& t) {
        t.Field("shipSpeedLevel", &TTechTree::shipSpeedLevel)
            .Field("populationGrowthLevel", &TTechTree::populationGrowthLevel)
            .Field("collectResearchPointsRateLevel", &TTechTree::collectResearchPointsRateLevel)
            .Field("missileRefillRateLevel", &TTechTree::missileRefillRateLevel);
    }
};

// Start-up of the tech tree: registers TTechTree.
void TechTreeStartup();
