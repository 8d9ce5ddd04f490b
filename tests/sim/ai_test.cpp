// The computer player: its pace by difficulty, the population it keeps at home, its purchases on
// the tech tree and of missile slots, the weighing of targets and when it sends ships.
#include "source/sim/ai.h"

#include <gtest/gtest.h>

#include "framework/base/seededrandom.h"
#include "tests/collector_root_support.h"
#include "tests/sim/test_game.h"

namespace {

// A two-player campaign match with the computer player 2 on the planets given (owner 2 is the
// brain's); the brain's view refreshed as at its tick.
class AITest : public RootedFixture {
protected:
    TestGame match;

    TAI* Brain() { return Cast<TAI>(game->GetPlayer(2)->AI); }
    void Build(std::initializer_list<TData*> planets) {
        ASSERT_EQ(game->InitNewMapGame(TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)}, planets)), 1);
        // Start populations as configured: the brain's difficulty of 100 changes nothing.
        TAI* brain = Brain();
        brain->_planets = space->GetPlanets(2);
        brain->_averagePlanetPopulation = space->GetAveragePlanetPopulation(0);
        brain->homePlanetID = Len(brain->_planets) > 0 ? (*brain->_planets)[0]->ID : -1;
    }
    // The target of the first order queued on the planet; 0 when none.
    static int32_t OrderTarget(TPlanet* p) {
        return Len(p->spawnShipsQueue) > 0 ? (*p->spawnShipsQueue)[0]->targetPlanetID : 0;
    }
};

TEST(AI, TickIntervalShortensWithDifficulty) {
    const struct {
        int32_t difficulty;
        int32_t interval;
    } cases[] = {{0, 600}, {1, 598}, {50, 529}, {75, 497}, {100, 467}, {150, 412}, {200, 363}, {300, 283}};
    for (const auto& c : cases) {
        TAI brain;
        if (c.difficulty > 0) brain.SetDifficulty(c.difficulty);
        EXPECT_EQ(brain.GetTickInterval(), c.interval) << c.difficulty;
    }
    TAI brain;
    brain.SetDifficulty(1000);
    EXPECT_EQ(brain.difficulty, 300);
}

TEST(AI, PopulationMinimumFollowsTheMapAndTheCharacter) {
    const struct {
        int32_t average, riskyness, minimum, home;
    } cases[] = {{10, 1, 3, 5}, {200, 5, 14, 22}, {0, 1, 3, 5}, {0, 5, 2, 3}, {1000, 1, 22, 33}};
    for (const auto& c : cases) {
        TAI brain;
        brain._averagePlanetPopulation = c.average;
        brain.riskyness = c.riskyness;
        brain.homePlanetID = 4;
        EXPECT_EQ(brain.GetPlanetPopulationMinimum(9), c.minimum) << c.average << " " << c.riskyness;
        EXPECT_EQ(brain.GetPlanetPopulationMinimum(4), c.home) << c.average << " " << c.riskyness;
    }
}

TEST(AI, CharacterIsDrawnFromTheSeededGenerator) {
    for (int32_t seed : {1, 99, 31337}) {
        SeedRand(seed);
        TAI a;
        a.RandomizeCharacter();
        SeedRand(seed);
        TAI b;
        b.RandomizeCharacter();
        EXPECT_EQ(a.riskyness, b.riskyness);
        EXPECT_EQ(a.distanceAttractionMod, b.distanceAttractionMod);
        EXPECT_GE(a.riskyness, 1);
        EXPECT_LE(a.riskyness, 5);
        EXPECT_GE(a.populationAttractionMod, 0.9f);
        EXPECT_LE(a.populationAttractionMod, 1.5f + 1e-6f);
        EXPECT_GE(a.distanceAttractionMod, 1.2f);
        EXPECT_LE(a.distanceAttractionMod, 2.0f + 1e-6f);
    }
}

TEST_F(AITest, TechTreeBuysOneLevelPerTrackWhileThePointsLast) {
    Build({TestGame::Planet(50, 50, 2, 10)});
    TPlayer* player = game->GetPlayer(2);
    TTechTree* tree = player->GetTechTree();

    player->researchPoints = 0.5f;  // no whole point
    EXPECT_EQ(Brain()->HandleTechtree(), 0);

    player->researchPoints = 3.5f;  // growth 1, speed 1, collection 1; refill unaffordable
    EXPECT_EQ(Brain()->HandleTechtree(), 1);
    EXPECT_EQ(tree->GetPopulationGrowthRateLevel(), 1);
    EXPECT_EQ(tree->GetShipSpeedLevel(), 1);
    EXPECT_EQ(tree->GetCollectResearchPointsRateLevel(), 1);
    EXPECT_EQ(tree->GetMissileRefillRateLevel(), 0);
    EXPECT_FLOAT_EQ(player->researchPoints, 0.5f);

    for (auto set : {&TTechTree::SetShipSpeedLevel, &TTechTree::SetPopulationGrowthRateLevel,
                     &TTechTree::SetCollectResearchPointsRateLevel, &TTechTree::SetMissileRefillRateLevel}) {
        (tree->*set)(10, 0);
    }
    player->researchPoints = 1;
    EXPECT_EQ(Brain()->HandleTechtree(), 1);  // complete: its next tick buys missiles
    EXPECT_FLOAT_EQ(player->researchPoints, 1);
}

TEST_F(AITest, MissileBudgetIsHalvedByAStrongProduction) {
    Build({TestGame::Planet(50, 50, 2, 10), TestGame::Planet(150, 50, 2, 10)});
    TPlayer* player = game->GetPlayer(2);
    TPlanet* a = space->GetPlanet(1);
    TPlanet* b = space->GetPlanet(2);

    player->researchPoints = 1;
    a->lastResearchPoints = 3.2f;  // production rate 3
    ASSERT_EQ(player->GetResearchPointsProductionRate(), 3);
    EXPECT_EQ(Brain()->HandlePlanetaryUpgrades(), 1);
    EXPECT_EQ(a->missilesLimit + b->missilesLimit, 0);
    EXPECT_FLOAT_EQ(player->researchPoints, 1);

    a->lastResearchPoints = 0;
    player->researchPoints = 4;
    EXPECT_EQ(Brain()->HandlePlanetaryUpgrades(), 1);
    EXPECT_EQ(a->missilesLimit + b->missilesLimit, 4);
    EXPECT_FLOAT_EQ(player->researchPoints, 0);
    EXPECT_EQ(game->GetPlayerGameStats(2)->missilesBought, 4);
}

TEST_F(AITest, AnUnownedPlanetWeighsSixteenTimesAnEnemyPlanet) {
    // At the same distance an unowned planet of 16 ties with an enemy planet of 1 (the lower ID
    // wins the tie); one inhabitant fewer or more tips the choice.
    const struct {
        int32_t unownedPopulation;
        int32_t target;
    } cases[] = {{15, 3}, {16, 2}, {17, 2}};
    for (const auto& c : cases) {
        Build({TestGame::Planet(100, 100, 2, 200), TestGame::Planet(100, 50, 1, 1),
               TestGame::Planet(100, 150, 0, c.unownedPopulation)});
        Brain()->riskyness = 5;
        EXPECT_EQ(Brain()->SendShipsToAPlanet(), 1);
        EXPECT_EQ(OrderTarget(space->GetPlanet(1)), c.target) << c.unownedPopulation;
    }
}

TEST_F(AITest, SendsOnlyWhenTheSpareShipsOutnumberTheTarget) {
    // The home planet of 30 keeps 5 (riskyness 1) or 3 (riskyness 5): 12 or 13 ships to spare
    // against a target of 10, which needs 13 or 10.
    const struct {
        int32_t riskyness;
        bool sends;
    } cases[] = {{1, false}, {5, true}};
    for (const auto& c : cases) {
        Build({TestGame::Planet(50, 50, 2, 30), TestGame::Planet(150, 50, 1, 10)});
        Brain()->riskyness = c.riskyness;
        EXPECT_EQ(Brain()->SendShipsToAPlanet(), 1);
        TPlanet* home = space->GetPlanet(1);
        EXPECT_EQ(Len(home->spawnShipsQueue) > 0, c.sends) << c.riskyness;
        EXPECT_EQ(home->population, c.sends ? 15 : 30);
    }
}

TEST_F(AITest, NothingToSendWithoutPlayerPlanetsOrSpareShips) {
    Build({TestGame::Planet(50, 50, 1, 30)});
    EXPECT_EQ(Brain()->SendShipsToAPlanet(), 0);  // no planets of its own

    auto* stranger = new TAI(5);
    stranger->_planets = space->GetPlanets(1);
    EXPECT_EQ(stranger->SendShipsToAPlanet(), 0);  // no such player

    // A home planet one below its minimum of 5 has nothing to spare (not "all its ships").
    Build({TestGame::Planet(50, 50, 2, 4), TestGame::Planet(150, 50, 0, 1)});
    Brain()->riskyness = 1;
    Brain()->_averagePlanetPopulation = 10;
    ASSERT_EQ(Brain()->GetPlanetPopulationMinimum(1), 5);
    EXPECT_EQ(Brain()->SendShipsToAPlanet(), 0);
    EXPECT_EQ(space->GetPlanet(1)->population, 4);
}

TEST_F(AITest, TicksAtItsIntervalAndAlternatesItsPurchases) {
    Build({TestGame::Planet(50, 50, 2, 10)});
    TAI* brain = Brain();
    brain->homePlanetID = -1;
    brain->SetDifficulty(100);  // 467 ms
    game->GetPlayer(2)->researchPoints = 2;

    GameTime::gameMillisecs = 1000;
    brain->Update();
    EXPECT_EQ(brain->nextTickTime, 1467);
    EXPECT_EQ(brain->homePlanetID, 1);
    EXPECT_EQ(brain->lastResearchPointUsageType, 1);  // bought on the tree; missiles next

    GameTime::gameMillisecs = 1466;
    brain->Update();
    EXPECT_EQ(brain->nextTickTime, 1467);  // not yet
    GameTime::gameMillisecs = 1467;
    brain->Update();
    EXPECT_EQ(brain->nextTickTime, 1934);
    EXPECT_EQ(brain->lastResearchPointUsageType, 0);
}

TEST_F(AITest, ExtremeValuesKeepItsTurnShortAndItsSumsWithinRange) {
    const int32_t top = INT32_MAX;
    // Research points far beyond the 20 a player can hold buy at most 20 missile slots.
    Build({TestGame::Planet(50, 50, 2, 10), TestGame::Planet(150, 50, 2, 10), TestGame::Planet(100, 150, 1, 10)});
    TPlayer* player = game->GetPlayer(2);
    player->researchPoints = 1e30f;
    EXPECT_EQ(Brain()->HandlePlanetaryUpgrades(), 1);
    EXPECT_EQ(space->GetPlanet(1)->missilesLimit + space->GetPlanet(2)->missilesLimit, TPlayer::RESEARCH_POINTS_MAX);

    const struct {
        const char* name;
        int32_t own, riskyness, target;
        int32_t queued;  // ships of the order queued at the own planet; 0: none
    } cases[] = {
        {"a source of 5000 (keeping 22) attacks a target of 1500 with half of it", 5000, 5, 1500, 2500},
        {"a source of 2^31 - 1 sends half of it in one order", top, 1, 10, top / 2},
        {"a target of 2^31 - 1 is out of reach", 1000, 1, top, 0},
        {"riskyness 0 makes every target out of reach", 100, 0, 10, 0},
        {"a source of -2^31 has nothing to spare", INT32_MIN, 1, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build({TestGame::Planet(50, 50, 2, 10), TestGame::Planet(150, 50, 1, 10)});
        space->GetPlanet(1)->population = c.own;
        space->GetPlanet(2)->population = c.target;
        Brain()->riskyness = c.riskyness;
        Brain()->SendShipsToAPlanet();
        TPlanet* own = space->GetPlanet(1);
        EXPECT_EQ(Len(own->spawnShipsQueue) > 0 ? (*own->spawnShipsQueue)[0]->amount : 0, c.queued);
        EXPECT_LE(Len(own->spawnShipsQueue), 1);
    }

    // A clock at its end: the next turn is at the end too, not in the past.
    Build({TestGame::Planet(50, 50, 2, 10)});
    GameTime::gameMillisecs = INT64_MAX - 100;
    Brain()->Update();
    EXPECT_EQ(Brain()->nextTickTime, INT64_MAX);
}

}  // namespace
