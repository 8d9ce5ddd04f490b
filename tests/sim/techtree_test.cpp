// The tech tree: prices per level and track, modifiers, limits, progress and what buying does.
#include "source/sim/techtree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/platform/reflection.h"

namespace {

// One upgrade track through its five operations and the level field behind them.
struct Track {
    // Pointers to members let one loop run the same checks on all four tracks.
    const char* name;
    int32_t (TTechTree::*isMaxReached)();
    int32_t (TTechTree::*cost)(int32_t);
    float (TTechTree::*mod)(int32_t);
    int32_t (TTechTree::*get)();
    int32_t (TTechTree::*set)(int32_t, int32_t);
    // The raw level member, read to check that the setter writes the same field the getter
    // returns.
    int32_t TTechTree::*field;
    std::vector<int32_t> prices;  // of levels 1 to 10
};

// The three rate tracks share these prices: 1 + 2 + 4 + 7 + 10 + 15 + 4 × 20 = 119 points for all
// ten levels.
const std::vector<int32_t> kRatePrices = {1, 2, 4, 7, 10, 15, 20, 20, 20, 20};

// The order matters. The rate-modifier test picks entries 1 to 3 by index, and the progress test
// sets levels[i] through kTracks[i].
const Track kTracks[] = {
    {"ship speed", &TTechTree::IsShipSpeedLevelMaxReached, &TTechTree::GetShipSpeedLevelCost,
     &TTechTree::GetShipSpeedMod, &TTechTree::GetShipSpeedLevel, &TTechTree::SetShipSpeedLevel,
     &TTechTree::shipSpeedLevel, {1, 1, 2, 3, 5, 7, 10, 13, 16, 20}},
    {"population growth", &TTechTree::IsPopulationGrowthRateLevelMaxReached,
     &TTechTree::GetPopulationGrowthRateLevelCost, &TTechTree::GetPopulationGrowthRateMod,
     &TTechTree::GetPopulationGrowthRateLevel, &TTechTree::SetPopulationGrowthRateLevel,
     &TTechTree::populationGrowthLevel, kRatePrices},
    {"research collection", &TTechTree::IsCollectResearchPointsRateLevelMaxReached,
     &TTechTree::GetCollectResearchPointsRateLevelCost, &TTechTree::GetCollectResearchPointsRateMod,
     &TTechTree::GetCollectResearchPointsRateLevel, &TTechTree::SetCollectResearchPointsRateLevel,
     &TTechTree::collectResearchPointsRateLevel, kRatePrices},
    {"missile refill", &TTechTree::IsMissileRefillRateLevelMaxReached, &TTechTree::GetMissileRefillRateLevelCost,
     &TTechTree::GetMissileRefillRateMod, &TTechTree::GetMissileRefillRateLevel,
     &TTechTree::SetMissileRefillRateLevel, &TTechTree::missileRefillRateLevel, kRatePrices},
};

TEST(TechTree, NewTreeHasNothingBought) {
    auto* tree = new TTechTree();
    for (const Track& t : kTracks) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ((tree->*t.get)(), 0);
        EXPECT_EQ((tree->*t.isMaxReached)(), 0);
        // An argument of -1 asks about the tree's current level. The cost is that of the next
        // level, level 1 at 1 point here, and the modifier is that of level 0.
        EXPECT_EQ((tree->*t.cost)(-1), 1);
        EXPECT_EQ((tree->*t.mod)(-1), 1.0f);
    }
    EXPECT_EQ(tree->GetTotalProgress(), 0.0f);
}

TEST(TechTree, PricePerLevelAndTrack) {
    auto* tree = new TTechTree();
    for (const Track& t : kTracks) {
        for (int32_t level = 1; level <= 10; level++) {
            EXPECT_EQ((tree->*t.cost)(level), t.prices[size_t(level - 1)]) << t.name << " level " << level;
        }
        // Levels of 0 or below cost 0. Levels above 10, up to INT32_MAX, cost -1, the same value
        // the next-level price gives once a track is full.
        EXPECT_EQ((tree->*t.cost)(0), 0) << t.name;
        EXPECT_EQ((tree->*t.cost)(-5), 0) << t.name;
        EXPECT_EQ((tree->*t.cost)(11), -1) << t.name;
        EXPECT_EQ((tree->*t.cost)(INT32_MAX), -1) << t.name;
    }
}

struct NextCostCase {
    int32_t level;
    int32_t nextCost;  // of ship speed, the cost of -1
    int32_t maxReached;
};

TEST(TechTree, CostOfTheNextLevelFollowsTheCurrentOne) {
    // At level 4 the next level is 5 and costs 5, and at 9 it is 10 and costs 20. From 10 up there
    // is no next level, so the answer is -1 and the track is full. A negative level asks for a
    // level of 0 or below, which costs 0.
    const NextCostCase cases[] = {
        {0, 1, 0}, {4, 5, 0}, {9, 20, 0}, {10, -1, 1}, {12, -1, 1}, {INT32_MAX, -1, 1}, {-1, 0, 0}, {-3, 0, 0},
    };
    for (const NextCostCase& c : cases) {
        auto* tree = new TTechTree();
        tree->SetShipSpeedLevel(c.level, 0);
        EXPECT_EQ(tree->GetShipSpeedLevelCost(-1), c.nextCost) << "level " << c.level;
        EXPECT_EQ(tree->IsShipSpeedLevelMaxReached(), c.maxReached) << "level " << c.level;
    }
}

TEST(TechTree, ShipSpeedModifierGrowsInSteps) {
    // The steps between levels are 0.1, 0.1, 0.075, 0.075, 0.05, 0.075, 0.05, 0.05, 0.05 and
    // 0.025.
    const float expected[11] = {1.0f, 1.1f, 1.2f, 1.275f, 1.35f, 1.4f, 1.475f, 1.525f, 1.575f, 1.625f, 1.65f};
    auto* tree = new TTechTree();
    for (int32_t level = 0; level <= 10; level++) {
        EXPECT_FLOAT_EQ(tree->GetShipSpeedMod(level), expected[level]) << "level " << level;
        tree->SetShipSpeedLevel(level, 0);
        EXPECT_EQ(tree->GetShipSpeedMod(-1), tree->GetShipSpeedMod(level)) << "current level " << level;
    }
}

// The powers are taken in double precision and rounded to float once.
TEST(TechTree, RateModifiersArePowersOfTheLevel) {
    struct PowerTrack {
        const Track& track;
        double base;
        float atTen;
    };
    // 1.01 to the tenth power is about 1.1046 and 1.072 to the tenth about 2.0042. Exact equality
    // with float(std::pow(...)) holds only if the modifier also rounds to float once, at the end.
    const PowerTrack cases[] = {{kTracks[1], 1.01, 1.1046f}, {kTracks[2], 1.01, 1.1046f}, {kTracks[3], 1.072, 2.0042f}};
    for (const PowerTrack& c : cases) {
        SCOPED_TRACE(c.track.name);
        auto* tree = new TTechTree();
        for (int32_t level = 0; level <= 10; level++) {
            EXPECT_EQ((tree->*c.track.mod)(level), float(std::pow(c.base, level))) << "level " << level;
        }
        EXPECT_EQ((tree->*c.track.mod)(0), 1.0f);
        EXPECT_NEAR((tree->*c.track.mod)(10), c.atTen, 1e-4);
        (tree->*c.track.set)(7, 0);
        EXPECT_EQ((tree->*c.track.mod)(-1), (tree->*c.track.mod)(7));
    }
}

TEST(TechTree, SettersReplaceOrAddWithoutRangeCheck) {
    for (const Track& t : kTracks) {
        SCOPED_TRACE(t.name);
        auto* tree = new TTechTree();
        // The second argument picks the mode: 0 replaces the level and 1 adds to it, and both
        // return 1. The level goes 3, 5, 4, then 15, which counts as full even though it lies
        // above 10.
        EXPECT_EQ((tree->*t.set)(3, 0), 1);
        EXPECT_EQ((tree->*t.get)(), 3);
        EXPECT_EQ((tree->*t.set)(2, 1), 1);
        EXPECT_EQ((tree->*t.get)(), 5);
        EXPECT_EQ(tree->*t.field, 5);
        (tree->*t.set)(-1, 1);
        EXPECT_EQ((tree->*t.get)(), 4);
        (tree->*t.set)(15, 0);
        EXPECT_EQ((tree->*t.get)(), 15);
        EXPECT_EQ((tree->*t.isMaxReached)(), 1);
        (tree->*t.set)(INT32_MAX, 0);
        (tree->*t.set)(1, 1);  // wraps like any Int, no undefined overflow
        EXPECT_EQ((tree->*t.get)(), INT32_MIN);
    }
}

// What the computer player and the upgrade window do: buy while the points cover the next level.
TEST(TechTree, BuyingEveryLevelOfATrack) {
    // Ship speed sums 1 + 1 + 2 + 3 + 5 + 7 + 10 + 13 + 16 + 20 = 78, and each rate track sums
    // 119.
    const int32_t fullTrackPrice[4] = {78, 119, 119, 119};
    for (size_t i = 0; i < 4; i++) {
        const Track& t = kTracks[i];
        SCOPED_TRACE(t.name);
        auto* tree = new TTechTree();
        int32_t points = 1000;
        int32_t bought = 0;
        // Each round pays the price of the next level, which must be positive and covered by the
        // points left, then adds one level until the track reports full.
        while (!(tree->*t.isMaxReached)()) {
            int32_t price = (tree->*t.cost)(-1);
            ASSERT_GT(price, 0);
            ASSERT_GE(points, price);
            points -= price;
            (tree->*t.set)(1, 1);
            bought++;
        }
        EXPECT_EQ(bought, 10);
        EXPECT_EQ(1000 - points, fullTrackPrice[i]);
        EXPECT_EQ((tree->*t.cost)(-1), -1);
        // Ten levels of one track out of forty in all give 0.25.
        EXPECT_FLOAT_EQ(tree->GetTotalProgress(), 0.25f);
        for (const Track& other : kTracks) {
            if (&other != &t) {
                EXPECT_EQ((tree->*other.get)(), 0) << other.name;
            }
        }
    }
}

struct ProgressCase {
    int32_t levels[4];
    float progress;
};

TEST(TechTree, TotalProgressIsTheShareOfAllLevels) {
    // Progress is the sum of the levels over 40. For example, {1, 0, 0, 0} gives 1 / 40 = 0.025
    // and {5, 5, 5, 5} gives 20 / 40 = 0.5.
    const ProgressCase cases[] = {
        {{0, 0, 0, 0}, 0.0f},   {{1, 0, 0, 0}, 0.025f},    {{10, 10, 10, 0}, 0.75f},
        {{10, 10, 10, 10}, 1.0f}, {{0, 0, 0, 10}, 0.25f},  {{5, 5, 5, 5}, 0.5f},
    };
    for (const ProgressCase& c : cases) {
        auto* tree = new TTechTree();
        for (size_t i = 0; i < 4; i++) (tree->*kTracks[i].set)(c.levels[i], 0);
        EXPECT_FLOAT_EQ(tree->GetTotalProgress(), c.progress)
            << c.levels[0] << " " << c.levels[1] << " " << c.levels[2] << " " << c.levels[3];
    }
}

// Savegames write the four levels under these names, in this order.
TEST(TechTree, SavedFieldsAreTheFourLevels) {
    TTypeId* type = TTypeId::ForName("TTechTree");
    ASSERT_NE(type, nullptr);
    const char* names[] = {"shipSpeedLevel", "populationGrowthLevel", "collectResearchPointsRateLevel",
                           "missileRefillRateLevel"};
    const GcVector<TField*>& fields = type->OwnFields();
    // Comparing by index checks both the names and their order, so the test relies on OwnFields
    // giving the four levels in that order.
    ASSERT_EQ(fields.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(fields[i]->Name(), String(names[i]));
        EXPECT_EQ(fields[i]->TypeId(), TTypeId::IntType());
    }
    auto* loaded = Cast<TTechTree>(type->NewObject());
    ASSERT_NE(loaded, nullptr);
    // Field 3 is missileRefillRateLevel. SetString turns the text "6" into the Int level, as
    // loading a savegame would.
    fields[3]->SetString(loaded, String("6"));
    EXPECT_EQ(loaded->GetMissileRefillRateLevel(), 6);
}

}  // namespace
