// Players: race modifiers and names, difficulty limits and the brain, the rates the planets read
// through the match links, research collection with its cap and game-time timer, and sending
// half a planet's population.
#include "source/sim/player.h"

#include <gtest/gtest.h>

#include "tests/collector_root_support.h"
#include "tests/sim/real_match.h"

namespace {

// Each test gets two players from the match, and SetUp lays out three planets in order. Planets 1
// and 2 belong to player 1 with populations 7 and 1, and planet 3 belongs to player 2 with 9.
class PlayerTest : public RootedFixture {
protected:
    // The match is built before SetUp runs, so the fresh space and the SimWorld links already
    // exist when Init is called.
    RealMatch match{2};

    void SetUp() override {
        space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(30, 30, 1, 7), RealMatch::PlanetAt(90, 30, 1, 1),
                                        RealMatch::PlanetAt(150, 30, 2, 9)}),
                    2, 259, 185);
    }
};

// Update returns its running count, so a test can check that the player's Update hands back the
// brain's result.
class RecordingBrain : public TPlayerBrain {
public:
    int32_t difficulty = 0;
    int32_t updates = 0;
    int32_t SetDifficulty(int32_t value) override {
        difficulty = value;
        return 0;
    }
    int32_t Update() override { return ++updates; }
};

// A race's name is taken from entry race-1 of the match's eight race names, so races 0 and 9 fall
// outside and get an empty name. Races 6 and 7 get a name but leave every modifier alone. raceID
// is stored whatever the race.
TEST_F(PlayerTest, RacesSetTheirNameAndModifiers) {
    const struct {
        int32_t race;
        const char* name;
        float research, collect, speed, growth, refill;
    } cases[] = {
        {1, "Credtopus", 1.05f, 1.0f, 1.0f, 1.0f, 0.5f},
        {2, "Aquaxian", 0.95f, 1.05f, 1.05f, 1.0f, 0.5f},
        {3, "Blyshyn", 1.05f, 1.0f, 1.0f, 0.95f, 0.5f},
        {4, "Pinkz'ac", 1.075f, 0.9f, 0.95f, 1.05f, 1.02f},
        {6, "Orantex", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},  // keeps what it had
        {7, "Unknown", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
        {0, "", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},         // no such race: no name, nothing else
        {9, "", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        auto* p = new TPlayer(3);
        // All five modifiers start at 0.5 so that any modifier a race leaves untouched stays
        // visible as 0.5.
        p->raceResearchRateMod = p->raceCollectResearchPointsRateMod = p->raceShipSpeedMod = 0.5f;
        p->racePopulationGrowthRateMod = p->raceMissileRefillRateMod = 0.5f;
        p->SetRace(c.race);
        EXPECT_EQ(p->raceID, c.race);
        EXPECT_EQ(p->name.ToUTF8(), c.name) << "race " << c.race;
        EXPECT_EQ(p->raceResearchRateMod, c.research) << "race " << c.race;
        EXPECT_EQ(p->raceCollectResearchPointsRateMod, c.collect) << "race " << c.race;
        EXPECT_EQ(p->raceShipSpeedMod, c.speed) << "race " << c.race;
        EXPECT_EQ(p->racePopulationGrowthRateMod, c.growth) << "race " << c.race;
        EXPECT_EQ(p->raceMissileRefillRateMod, c.refill) << "race " << c.race;
    }
}

// A fresh player is used for each case. SetDifficulty returns 0 with or without a brain, and it
// forwards the clamped value only once a brain is attached.
TEST_F(PlayerTest, DifficultyStaysWithinOneTo300AndReachesTheBrain) {
    const struct {
        int32_t given, stored;
    } cases[] = {{0, 1}, {-50, 1}, {1, 1}, {75, 75}, {300, 300}, {1000, 300}};
    for (const auto& c : cases) {
        auto* p = new TPlayer(2);
        auto* brain = new RecordingBrain();
        EXPECT_EQ(p->SetDifficulty(c.given), 0);
        EXPECT_EQ(p->difficulty, c.stored) << c.given;
        p->AI = brain;
        p->SetDifficulty(c.given);
        EXPECT_EQ(brain->difficulty, c.stored) << c.given;
    }
}

// Race 4's modifiers are speed 0.95, refill 1.02, collect 0.9, growth 1.05 and research 1.075.
// Each rate is the tech tree's modifier times the race's, and ship speed also takes a base of 7.
// Research comes from the race alone. Planet 1 reads these rates through SimWorld's getPlayer
// link.
TEST_F(PlayerTest, RatesCombineTheTechTreeAndTheRaceAndReachThePlanets) {
    TPlayer* p = match.Player(1);
    p->SetRace(4);
    TTechTree* tree = p->GetTechTree();
    tree->SetShipSpeedLevel(4, 0);
    tree->SetPopulationGrowthRateLevel(3, 0);
    tree->SetCollectResearchPointsRateLevel(2, 0);
    tree->SetMissileRefillRateLevel(5, 0);
    EXPECT_EQ(p->GetShipSpeed(), tree->GetShipSpeedMod(-1) * 7.0f * 0.95f);
    EXPECT_EQ(p->GetResearchRateMod(), 1.075f);
    EXPECT_EQ(p->GetMissileRefillRateMod(), tree->GetMissileRefillRateMod(-1) * 1.02f);
    EXPECT_EQ(p->GetCollectResearchPointsRateMod(), tree->GetCollectResearchPointsRateMod(-1) * 0.9f);
    EXPECT_EQ(p->GetPopulationGrowthRateMod(), tree->GetPopulationGrowthRateMod(-1) * 1.05f);

    TPlanet* planet = space->GetPlanet(1);
    EXPECT_EQ(planet->GetResearchRate(), p->GetResearchRateMod());
    EXPECT_EQ(planet->GetMissileRefillRate(), p->GetMissileRefillRateMod());
    EXPECT_EQ(planet->GetPopulationGrowthRate(), p->GetPopulationGrowthRateMod() * 1.2f);
    // The planet truncates the player's float ship speed to an int.
    EXPECT_EQ(planet->GetShipSpeed(), int32_t(p->GetShipSpeed()));
    EXPECT_EQ(SimShipSpeed(5), 0.0f);  // no such player
    EXPECT_EQ(SimResearchRateMod(0), 0.0f);
}

TEST_F(PlayerTest, CollectingTakesThePlanetsPointsUpTo20) {
    TPlayer* p = match.Player(1);
    space->GetPlanet(1)->researchPoints = 1.75f;
    space->GetPlanet(2)->researchPoints = 1.25f;
    space->GetPlanet(3)->researchPoints = 4.0f;  // another player's
    p->researchPoints = 19.5f;
    // The return is what was taken from the planets, 1.75 + 1.25 = 3, not what fit. The stored
    // total 19.5 + 3 = 22.5 is capped at 20.
    EXPECT_EQ(p->CollectResearchPoints(), 3);
    EXPECT_EQ(p->researchPoints, 20.0f);
    EXPECT_EQ(space->GetPlanet(1)->researchPoints, 0.0f);
    // lastResearchPoints keeps the amount taken, which the production rate reads later.
    EXPECT_EQ(space->GetPlanet(1)->lastResearchPoints, 1.75f);
    EXPECT_EQ(space->GetPlanet(2)->researchPoints, 0.0f);
    EXPECT_EQ(space->GetPlanet(3)->researchPoints, 4.0f);
    EXPECT_EQ(p->GetResearchPoints(), 20);
    EXPECT_EQ(p->GetResearchPointsPercentage(), 1.0f);

    p->researchPoints = 2.9f;
    EXPECT_EQ(p->GetResearchPoints(), 2);
    // The percentage is computed from the truncated points, 2 / 20 = 0.1, not from 2.9 / 20.
    EXPECT_EQ(p->GetResearchPointsPercentage(), 0.1f);
}

// Only planets 1 and 2 count: population 7 + 1 = 8, and 2 of the 3 planets are dominated. Planet
// 3's 100 points belong to player 2.
TEST_F(PlayerTest, ProductionRateAndPopulationSumThePlayersPlanets) {
    TPlayer* p = match.Player(1);
    EXPECT_EQ(p->GetTotalPopulation(), 8);
    EXPECT_FLOAT_EQ(p->GetSpaceDominationPercentage(), 2.0f / 3.0f);
    space->GetPlanet(1)->lastResearchPoints = 3.0f;
    space->GetPlanet(2)->lastResearchPoints = 4.5f;
    space->GetPlanet(3)->lastResearchPoints = 100.0f;
    p->SetRace(1);  // research rate 1.05: each planet's rate is 1 / 1.05 points per earning
    double expected = 3.0 * (1.0 / double(1.05f)) + 4.5 * (1.0 / double(1.05f));
    EXPECT_EQ(p->GetResearchPointsProductionRate(), int32_t(expected));
    space->GetPlanet(1)->lastResearchPoints = 50.0f;
    // (50 + 4.5) / 1.05 is about 51.9, and the rate is capped at 20.
    EXPECT_EQ(p->GetResearchPointsProductionRate(), 20);
}

TEST_F(PlayerTest, TheCollectionTimerRunsOnGameTimeAndTheBrainOnEveryTick) {
    TPlayer* p = match.Player(2);
    auto* brain = new RecordingBrain();
    space->GetPlanet(3)->researchPoints = 2.0f;

    // Paused, the timer stands still, but a brain still takes its turn.
    GameTime::paused = 1;
    // With no brain attached, Update returns 0.
    EXPECT_EQ(p->Update(), 0);  // no brain
    p->AI = brain;
    EXPECT_EQ(p->Update(), 1);
    EXPECT_EQ(p->nextCollectResearchPointsTimer, 5.0);
    EXPECT_EQ(brain->updates, 1);
    GameTime::paused = 0;

    // 5 s of game time at speed 3 are 50 ticks of 1/30 s; the collection comes in the 50th.
    GameTime::speedFactor = 3.0f;
    // Each tick takes 3 × 1/30 = 0.1 s off the timer, so 49 ticks leave about 0.1 s, which is
    // still above zero.
    for (int32_t i = 0; i < 49; ++i) p->Update();
    EXPECT_EQ(p->researchPoints, 0.0f);
    EXPECT_GT(p->nextCollectResearchPointsTimer, 0.0);
    p->Update();
    EXPECT_EQ(p->researchPoints, 2.0f);
    EXPECT_EQ(p->nextCollectResearchPointsTimer, 5.0);  // exactly, the remainder is dropped
    // The brain ran on the paused tick plus all 50 unpaused ticks, 1 + 50 = 51.
    EXPECT_EQ(brain->updates, 51);
}

// Half the population is sent, rounded down: 7 / 2 = 3 leaves 4 behind, while 1 / 2 = 0 queues
// nothing. A foreign planet or null gives -1 and changes nothing.
TEST_F(PlayerTest, SendingShipsTakesHalfThePopulation) {
    TPlayer* p = match.Player(1);
    TPlanet* seven = space->GetPlanet(1);
    TPlanet* one = space->GetPlanet(2);
    TPlanet* foreign = space->GetPlanet(3);

    EXPECT_EQ(p->SpawnShipsFromPlanet(seven, 3), 3);
    EXPECT_EQ(seven->population, 4);
    ASSERT_EQ(Len(seven->spawnShipsQueue), 1);
    EXPECT_EQ((*seven->spawnShipsQueue)[0]->amount, 3);
    EXPECT_EQ((*seven->spawnShipsQueue)[0]->targetPlanetID, 3);
    EXPECT_EQ((*seven->spawnShipsQueue)[0]->spawnInterval, 33.0f);

    EXPECT_EQ(p->SpawnShipsFromPlanet(one, 3), 0);  // the planet refuses a count of 0
    EXPECT_EQ(one->population, 1);
    EXPECT_EQ(Len(one->spawnShipsQueue), 0);

    EXPECT_EQ(p->SpawnShipsFromPlanet(foreign, 1), -1);
    EXPECT_EQ(foreign->population, 9);
    EXPECT_EQ(Len(foreign->spawnShipsQueue), 0);
    EXPECT_EQ(p->SpawnShipsFromPlanet(nullptr, 1), -1);
}

// The queue is replaced in each case, so Len counts only the new order. INT32_MAX / 2 is
// 1073741823, sent as a single order with a spawn interval of 0.
TEST_F(PlayerTest, LargePopulationsSendHalfInOneOrderAndSumToTheIntLimit) {
    TPlayer* p = match.Player(1);
    TPlanet* planet = space->GetPlanet(1);
    const struct {
        int32_t population, sent;
    } cases[] = {{3000, 1500}, {INT32_MAX, INT32_MAX / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.population);
        planet->population = c.population;
        planet->spawnShipsQueue = TArray<TSpawnShipsCommand*>::Create(0);
        EXPECT_EQ(p->SpawnShipsFromPlanet(planet, 3), c.sent);
        ASSERT_EQ(Len(planet->spawnShipsQueue), 1);
        EXPECT_EQ((*planet->spawnShipsQueue)[0]->amount, c.sent);
        EXPECT_EQ((*planet->spawnShipsQueue)[0]->spawnInterval, 0.0f);
        EXPECT_EQ(planet->population, c.population - c.sent);
    }
    planet->population = INT32_MAX;
    space->GetPlanet(2)->population = INT32_MAX;
    // Two planets at INT32_MAX add up to INT32_MAX instead of wrapping around to a negative total.
    EXPECT_EQ(p->GetTotalPopulation(), INT32_MAX);
}

TEST_F(PlayerTest, SendingFromSeveralPlanetsAddsTheResults) {
    TPlayer* p = match.Player(1);
    // A null or empty selection returns -1 before any planet is touched.
    EXPECT_EQ(p->SpawnShipsFromPlanets(nullptr, 3), -1);
    EXPECT_EQ(p->SpawnShipsFromPlanets(TArray<TPlanet*>::Create(0), 3), -1);
    // 7 sends 3, a null entry is skipped, a foreign planet counts -1.
    auto* selection = TArray<TPlanet*>::Of({space->GetPlanet(1), nullptr, space->GetPlanet(3)});
    // The results are summed as they come, so the foreign planet's -1 lowers the total: 3 - 1 = 2.
    EXPECT_EQ(p->SpawnShipsFromPlanets(selection, 2), 2);
    EXPECT_EQ(space->GetPlanet(1)->population, 4);
}

// This test builds no match, so the player's defaults are checked without planets or SimWorld
// links. It is alive until its state is set to PLAYERSTATE_LOST, and the default constructor gives
// id 0.
TEST(Player, StartsAliveWithItsDefaults) {
    auto* p = new TPlayer(4);
    EXPECT_EQ(p->playerID, 4);
    EXPECT_EQ(p->difficulty, 100);
    EXPECT_EQ(p->IsAlive(), 1);
    EXPECT_EQ(p->AI, nullptr);
    EXPECT_NE(p->GetTechTree(), nullptr);
    EXPECT_EQ(p->nextCollectResearchPointsTimer, 5.0);
    p->state = TPlayer::PLAYERSTATE_LOST;
    EXPECT_EQ(p->IsAlive(), 0);
    EXPECT_EQ((new TPlayer())->playerID, 0);
}

}  // namespace
