/*
 * Implements the four upgrade tracks through shared helpers: each cost reads the track's price
 * table through LevelCost, the max test and the setter go through IsMaxReached and SetLevel, and
 * each modifier first turns -1 into the current level and then computes a power of a per-track
 * base.
 */
#include "source/sim/techtree.h"

#include <cmath>

#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

namespace {
// The price of level L is at index L - 1.
constexpr int32_t kShipSpeedPrices[10] = {1, 1, 2, 3, 5, 7, 10, 13, 16, 20};
// Shared by the population, research and missile tracks; levels 7 to 10 all cost 20.
constexpr int32_t kRatePrices[10] = {1, 2, 4, 7, 10, 15, 20, 20, 20, 20};

// The price of level (the one after current for -1) on a track of max levels.
int32_t LevelCost(const int32_t (&prices)[10], int32_t current, int32_t max, int32_t level) {
    // 64 bits, so that the level after a (setter-given) extreme level cannot overflow.
    int64_t wanted = level == -1 ? int64_t(current) + 1 : level;
    // With current 10 and level -1, wanted is 11, above max: -1 means nothing is left to buy.
    if (wanted > max) return -1;
    // Level 0 or any negative level costs nothing.
    if (wanted < 1) return 0;
    return prices[wanted - 1];
}

int32_t IsMaxReached(int32_t current, int32_t max) { return current >= max ? 1 : 0; }

int32_t SetLevel(int32_t& current, int32_t value, int32_t relative) {
    // A relative change wraps to 32 bits through WrapInt; the result is not clamped to 0..max.
    current = relative ? WrapInt(int64_t(current) + value) : value;
    return 1;
}

// Only -1 means the current level; any other value, even one out of range, is used as it is.
int32_t LevelOrCurrent(int32_t level, int32_t current) { return level == -1 ? current : level; }

// base^level in double precision, returned as a float.
float PowerMod(double base, int32_t level) { return float(std::pow(base, double(level))); }
}  // namespace

int32_t TTechTree::IsShipSpeedLevelMaxReached() { return IsMaxReached(shipSpeedLevel, SHIP_SPEED_LEVEL_MAX); }

int32_t TTechTree::GetShipSpeedLevelCost(int32_t level) {
    return LevelCost(kShipSpeedPrices, shipSpeedLevel, SHIP_SPEED_LEVEL_MAX, level);
}

float TTechTree::GetShipSpeedMod(int32_t level) {
    level = LevelOrCurrent(level, shipSpeedLevel);
    // Steps of 2.5 %: the rounded step count in double, the modifier from it in single precision.
    int32_t steps = DoubleToInt((1.0 - std::pow(0.9, double(level))) * 100.0 / 2.5 + 0.5);
    return float(steps) * 2.5f * 0.01f + 1.0f;
}

int32_t TTechTree::GetShipSpeedLevel() { return shipSpeedLevel; }

int32_t TTechTree::SetShipSpeedLevel(int32_t value, int32_t relative) {
    return SetLevel(shipSpeedLevel, value, relative);
}

int32_t TTechTree::IsPopulationGrowthRateLevelMaxReached() {
    return IsMaxReached(populationGrowthLevel, POPULATION_GROWTH_LEVEL_MAX);
}

int32_t TTechTree::GetPopulationGrowthRateLevelCost(int32_t level) {
    return LevelCost(kRatePrices, populationGrowthLevel, POPULATION_GROWTH_LEVEL_MAX, level);
}

float TTechTree::GetPopulationGrowthRateMod(int32_t level) {
    // At level 10: 1.01^10, about 1.105.
    return PowerMod(1.01, LevelOrCurrent(level, populationGrowthLevel));
}

int32_t TTechTree::GetPopulationGrowthRateLevel() { return populationGrowthLevel; }

int32_t TTechTree::SetPopulationGrowthRateLevel(int32_t value, int32_t relative) {
    return SetLevel(populationGrowthLevel, value, relative);
}

int32_t TTechTree::IsCollectResearchPointsRateLevelMaxReached() {
    return IsMaxReached(collectResearchPointsRateLevel, COLLECT_RESEARCH_POINTS_RATE_LEVEL_MAX);
}

int32_t TTechTree::GetCollectResearchPointsRateLevelCost(int32_t level) {
    return LevelCost(kRatePrices, collectResearchPointsRateLevel, COLLECT_RESEARCH_POINTS_RATE_LEVEL_MAX, level);
}

float TTechTree::GetCollectResearchPointsRateMod(int32_t level) {
    return PowerMod(1.01, LevelOrCurrent(level, collectResearchPointsRateLevel));
}

int32_t TTechTree::GetCollectResearchPointsRateLevel() { return collectResearchPointsRateLevel; }

int32_t TTechTree::SetCollectResearchPointsRateLevel(int32_t value, int32_t relative) {
    return SetLevel(collectResearchPointsRateLevel, value, relative);
}

int32_t TTechTree::IsMissileRefillRateLevelMaxReached() {
    return IsMaxReached(missileRefillRateLevel, MISSILE_REFILL_RATE_LEVEL_MAX);
}

int32_t TTechTree::GetMissileRefillRateLevelCost(int32_t level) {
    return LevelCost(kRatePrices, missileRefillRateLevel, MISSILE_REFILL_RATE_LEVEL_MAX, level);
}

float TTechTree::GetMissileRefillRateMod(int32_t level) {
    // At level 10: 1.072^10, about 2.004.
    return PowerMod(1.072, LevelOrCurrent(level, missileRefillRateLevel));
}

int32_t TTechTree::GetMissileRefillRateLevel() { return missileRefillRateLevel; }

int32_t TTechTree::SetMissileRefillRateLevel(int32_t value, int32_t relative) {
    return SetLevel(missileRefillRateLevel, value, relative);
}

float TTechTree::GetTotalProgress() {
    // Added in 64 bits, so four setter-given extreme levels cannot overflow; levels above 10 give
    // more than 1.0, e.g. three tracks at 10 and one at 0 give 30 / 40 = 0.75.
    int64_t sum = int64_t(shipSpeedLevel) + populationGrowthLevel + collectResearchPointsRateLevel +
                  missileRefillRateLevel;
    return float(sum) / 40.0f;
}

// The static flag lets RunOnce register the type a single time.
void TechTreeStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TTechTree, Object>("TTechTree"); });
}
