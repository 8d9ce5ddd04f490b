// Planets: growth, research and missile refill at their rates per second of game time, launch
// orders, changes of owner on arrivals and hits, the incoming counters and the missile defence.
#include "source/sim/planet.h"

#include <gtest/gtest.h>

#include "tests/collector_root_support.h"
#include "tests/sim/fake_match.h"

namespace {

// Fixture for single planets. FakeMatch supplies the owner rates, the planets and ships made by
// AddPlanet and AddShip, the missile cap, and a record of the events read through CountOf,
// LastData and EventsOf.
class PlanetTest : public RootedFixture {
protected:
    FakeMatch match;
};

// ---- rates per second of game time ----

struct StepCase {
    const char* name;
    float speed;
    int32_t paused;
    int32_t population;
    // The tick is counted from 1 and is the first Update after which the population differs.
    int32_t stepTick;  // the tick in which the step happens; 0: never within 300 ticks
};

// Worked example: at five inhabitants and speed 3 the rate is 1.2 × 3 = 3.6, so the second is
// reached after 60 / 3.6 ≈ 16.7 updates, which is tick 17. At speed 1 it takes 60 / 1.2 = 50
// updates.
TEST_F(PlanetTest, GrowsOneInhabitantPerSecondOfGameTimeAtTheOwnersRate) {
    // 60 updates per second; above one inhabitant the rate is 1.2 times the owner's.
    const StepCase cases[] = {
        {"one inhabitant, speed 1", 1.0f, 0, 1, 60},   {"one inhabitant, speed 2", 2.0f, 0, 1, 30},
        {"one inhabitant, speed 3", 3.0f, 0, 1, 20},   {"five inhabitants, speed 1", 1.0f, 0, 5, 50},
        {"five inhabitants, speed 2", 2.0f, 0, 5, 25}, {"five inhabitants, speed 3", 3.0f, 0, 5, 17},
        {"paused", 1.0f, 1, 5, 0},                     {"paused at speed 3", 3.0f, 1, 1, 0},
        {"empty planet", 1.0f, 0, 0, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = new TPlanet();
        p->ownerID = 1;
        p->population = c.population;
        // GameTime is global state, so every case sets both speedFactor and paused.
        GameTime::speedFactor = c.speed;
        GameTime::paused = c.paused;
        int32_t grewAt = 0;
        for (int32_t tick = 1; tick <= 300 && !grewAt; ++tick) {
            p->Update();
            if (p->population != c.population) grewAt = tick;
        }
        EXPECT_EQ(grewAt, c.stepTick);
        if (c.stepTick) {
            EXPECT_EQ(p->population, c.population + 1);
            // The timer restarts at a full second even when the last update overshot.
            EXPECT_EQ(p->nextPopulationGrowthTimer, 1.0);  // the remainder is not carried over
        } else {
            EXPECT_EQ(p->nextPopulationGrowthTimer, 1.0);  // the timer stood still
        }
    }
}

TEST_F(PlanetTest, OwnersGrowthModifierScalesTheRate) {
    // Growth rate 0.5 stretches one second to 120 updates. Update 119 is one short, and update 120
    // adds the inhabitant.
    match.rates[2].growth = 0.5f;
    TPlanet* p = match.AddPlanet(2, 1, 50, 50);
    match.Tick(119);
    EXPECT_EQ(p->population, 1);
    match.Tick();
    EXPECT_EQ(p->population, 2);
}

TEST_F(PlanetTest, EarnsResearchPointsEverySecondAtTheOwnersResearchRate) {
    const struct {
        const char* name;
        float mod;
        float speed;
        int32_t paused;
        int32_t stepTick;
    } cases[] = {
        {"rate 1", 1.0f, 1.0f, 0, 60},      {"rate 1.05", 1.05f, 1.0f, 0, 58},
        {"rate 1.05, speed 2", 1.05f, 2.0f, 0, 29}, {"rate 1, speed 3", 1.0f, 3.0f, 0, 20},
        {"paused", 1.0f, 1.0f, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        match.rates[1].research = c.mod;
        auto* p = new TPlanet();
        p->ownerID = 1;
        p->population = 100;
        GameTime::speedFactor = c.speed;
        GameTime::paused = c.paused;
        int32_t earnedAt = 0;
        for (int32_t tick = 1; tick <= 300 && !earnedAt; ++tick) {
            p->Update();
            if (p->researchPoints != 0) earnedAt = tick;
        }
        EXPECT_EQ(earnedAt, c.stepTick);
        if (c.stepTick) {
            EXPECT_EQ(p->nextResearchTimer, 1.0);
        }
    }
}

TEST_F(PlanetTest, ResearchEarningsFollowThePopulation) {
    // 0.1 x (1 - (|sin(155 x)| x 0.01 + e^(-5x))) with x = population / 500.
    const struct {
        int32_t population;
        float earned;
    } cases[] = {{0, 0.0f}, {1, 0x1.036b58p-10f}, {100, 0x1.00ce96p-4f}, {500, 0x1.951beep-4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.population);
        TPlanet* p = match.AddPlanet(3, c.population, 10, 10);
        // Starting at 1.0 shows that earnings are added to the stock, not written over it.
        p->researchPoints = 1.0f;
        p->EarnResearchPoints();
        EXPECT_EQ(p->researchPoints, 1.0f + c.earned);
        TData* d = match.LastData("Planet.EarnResearchPoints");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetInt("planetID"), p->ID);
        EXPECT_EQ(d->GetInt("ownerID"), 3);
        // The event carries only the amount earned in this call, not the new total.
        EXPECT_EQ(d->GetFloat("researchPoints"), c.earned);
    }
}

TEST_F(PlanetTest, CollectingMovesThePointsAndGivesTheProductionRate) {
    match.rates[1].research = 2.0f;
    TPlanet* p = match.AddPlanet(1, 5, 0, 0);
    p->researchPoints = 0.25f;
    // Collecting empties the stock and keeps the collected amount in lastResearchPoints.
    p->OnCollectResearchPoints();
    EXPECT_EQ(p->GetResearchPoints(), 0.0f);
    EXPECT_EQ(p->lastResearchPoints, 0.25f);
    // With owner rate 2 the earn rate is 0.5, and the production rate is the last collected amount
    // times it: 0.25 × 0.5 = 0.125.
    EXPECT_EQ(p->GetEarnResearchPointsRate(), 0.5);
    EXPECT_EQ(p->GetResearchPointsProductionRate(), 0.125);
}

// The first missile takes the full 4 s, which is 240 updates. At limit 3 the next interval is 4 ×
// 0.98³ ≈ 3.765 s, or about 225.9 updates, so it falls at update 226.
TEST_F(PlanetTest, RefillsOneMissileEveryFourSecondsFasterWithAHigherLimit) {
    TPlanet* p = match.AddPlanet(1, 5, 0, 0, 0, 3);
    match.Tick(239);
    EXPECT_EQ(p->missiles, 0);
    match.Tick();
    EXPECT_EQ(p->missiles, 1);
    EXPECT_DOUBLE_EQ(p->nextMissileRefillTimer, 4.0 * 0.98 * 0.98 * 0.98);  // about 3.76 s at limit 3
    match.Tick(225);
    EXPECT_EQ(p->missiles, 1);
    match.Tick();
    EXPECT_EQ(p->missiles, 2);

    // At speed 3 the next one comes three times sooner; the refill modifier scales as well.
    GameTime::speedFactor = 3.0f;
    match.rates[1].refill = 2.0f;
    // Resetting the timer to 4 s at speed 3 with refill rate 2 gives 4 / 6 ≈ 0.667 s, which is 40
    // updates.
    p->nextMissileRefillTimer = 4.0;
    match.Tick(39);
    EXPECT_EQ(p->missiles, 2);
    match.Tick();
    EXPECT_EQ(p->missiles, 3);
}

TEST_F(PlanetTest, RefillKeepsTheStockWithinTheLimit) {
    const struct {
        const char* name;
        int32_t missiles, limit, count;
        int32_t result, after;
    } cases[] = {
        {"one more", 2, 5, 1, 1, 3},
        {"full", 5, 5, 1, 0, 5},
        {"limit 0 never holds one", 0, 0, 1, 0, 0},
        {"above the limit is cut", 7, 2, 1, 1, 2},
        {"several at once stop at the limit", 1, 3, 10, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPlanet* p = match.AddPlanet(1, 5, 0, 0, c.missiles, c.limit);
        // The result is 1 when the stock changed, even when it was lowered to the limit, and 0
        // when it stayed the same.
        EXPECT_EQ(p->RefillMissiles(c.count), c.result);
        EXPECT_EQ(p->GetMissileCount(), c.after);
    }
}

TEST_F(PlanetTest, MissileLimitCapComesFromTheMatch) {
    TPlanet* p = match.AddPlanet(1, 5, 0, 0, 0, 49);
    // The match's cap is 50 here: a limit of 49 is below it, and 50 reaches it.
    EXPECT_EQ(p->IsMissileMaxReached(), 0);
    p->missilesLimit = 50;
    EXPECT_EQ(p->IsMissileMaxReached(), 1);
    match.missileCap = 60;
    EXPECT_EQ(p->IsMissileMaxReached(), 0);
}

TEST_F(PlanetTest, NeutralPlanetStandsStillButRunsItsOrders) {
    TPlanet* target = match.AddPlanet(1, 5, 100, 0);
    TPlanet* p = match.AddPlanet(1, 6, 0, 0, 0, 5);
    // The order takes 2 of the 6 inhabitants, which leaves 4.
    p->SpawnShips(2, target->ID, 10.0f);
    // The owner is written directly rather than through SetOwner, which would drop the queued
    // order.
    p->ownerID = 0;  // as a map may set it up
    p->missilesLimit = 5;
    // 600 updates of 17 ms, about 10 s, while the planet has no owner.
    for (int32_t tick = 0; tick < 600; ++tick) {
        GameTime::gameMillisecs += 17;
        p->Update();
    }
    // No growth, research or refill while unowned, and the timers stay at their starting values.
    // The queued order still launches both ships.
    EXPECT_EQ(p->population, 4);
    EXPECT_EQ(p->researchPoints, 0.0f);
    EXPECT_EQ(p->missiles, 0);
    EXPECT_EQ(p->nextPopulationGrowthTimer, 1.0);
    EXPECT_EQ(p->nextResearchTimer, 1.0);
    EXPECT_EQ(p->nextMissileRefillTimer, 4.0);
    EXPECT_EQ(match.CountOf("Planet.SpawnShip"), 2);
}

// ---- rates read from the owner ----

TEST_F(PlanetTest, RatesComeFromTheOwner) {
    // The fields go in the order growth, research, missile refill, ship speed, as the checks below
    // read them.
    match.rates[2] = {0.5f, 1.05f, 1.072f, 7.35f};
    TPlanet* p = match.AddPlanet(2, 1, 0, 0);
    EXPECT_EQ(p->GetPopulationGrowthRate(), 0.5f);
    p->population = 2;
    EXPECT_EQ(p->GetPopulationGrowthRate(), 0.5f * 1.2f);
    p->population = 0;
    EXPECT_EQ(p->GetPopulationGrowthRate(), 0.0f);
    p->population = 3;
    p->ownerID = 0;
    // A planet with no owner does not grow, whatever its population.
    EXPECT_EQ(p->GetPopulationGrowthRate(), 0.0f);
    p->ownerID = 2;
    EXPECT_EQ(p->GetResearchRate(), 1.05f);
    EXPECT_EQ(p->GetMissileRefillRate(), 1.072f);
    EXPECT_EQ(p->GetShipSpeed(), 7);  // cut to a whole number
}

TEST_F(PlanetTest, ShipCountIsHalfTheRequestOrThePopulation) {
    const struct {
        int32_t population, requested, ships;
    } cases[] = {{7, -1, 3}, {7, 7, 3}, {7, 20, 3}, {7, 5, 2}, {7, 1, 0}, {1, -1, 0}, {0, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.population << " asked " << c.requested);
        TPlanet* p = match.AddPlanet(1, c.population, 0, 0);
        EXPECT_EQ(p->GetShipCount(c.requested), c.ships);
    }
}

TEST_F(PlanetTest, HitAreaIsMadeOnceAroundTheCentre) {
    TPlanet* p = match.AddPlanet(1, 1, 40, 30);
    // The rectangle is 11 wide, with its corner at the centre minus 5: (40,30) gives (35,25).
    TRectangle* a = p->GetArea();
    EXPECT_EQ(a->GetX(), 35.0f);
    EXPECT_EQ(a->GetY(), 25.0f);
    EXPECT_EQ(a->GetW(), 11.0f);
    EXPECT_EQ(a->GetH(), 11.0f);
    p->SetPosition(100, 100);
    // The area is built once and kept. Moving the planet leaves the same rectangle at its old
    // place.
    EXPECT_EQ(p->GetArea(), a);
    EXPECT_EQ(a->GetX(), 35.0f);

    auto* loose = new TPlanet();
    loose->position = nullptr;
    // With no position, a zero-sized area is handed out but not stored, so a later SetPosition
    // still builds the real one.
    EXPECT_EQ(loose->GetArea()->GetW(), 0.0f);
    EXPECT_EQ(loose->area, nullptr);
    loose->SetPosition(4, 5);
    EXPECT_EQ(loose->GetArea()->GetX(), 0.0f);  // 4 - 9 / 2
}

// ---- launch orders ----

TEST_F(PlanetTest, SpawnShipsKeepsOneInhabitantAndQueuesTheOrder) {
    const struct {
        const char* name;
        int32_t population, count;
        int32_t result, left, queued;
    } cases[] = {
        {"more than the population", 4, 10, 1, 1, 3},
        {"thousands", 3000, 2000, 1, 1000, 2000},
        {"some", 10, 3, 1, 7, 3},
        {"two inhabitants", 2, 1, 1, 1, 1},
        {"one inhabitant", 1, 1, 0, 1, 0},
        {"empty", 0, 5, 0, 0, 0},
        {"no ships asked", 5, 0, 0, 5, 0},
        {"a negative count adds nobody", 5, -3, 0, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order records the game time at which it was queued.
        GameTime::gameMillisecs = 777;
        TPlanet* p = match.AddPlanet(1, c.population, 0, 0);
        EXPECT_EQ(p->SpawnShips(c.count, 9, 25.0f), c.result);
        EXPECT_EQ(p->population, c.left);
        // At most one order is queued per call, and only when at least one ship can leave.
        ASSERT_EQ(Len(p->spawnShipsQueue), c.queued ? 1 : 0);
        if (!c.queued) continue;
        TSpawnShipsCommand* order = (*p->spawnShipsQueue)[0];
        EXPECT_EQ(order->amount, c.queued);
        EXPECT_EQ(order->sourcePlanetID, p->ID);
        EXPECT_EQ(order->targetPlanetID, 9);
        EXPECT_EQ(order->spawnInterval, 25.0f);
        EXPECT_EQ(order->createdTime, 777);
        EXPECT_EQ(order->IsStarted(), 0);
    }
}

// Launches after each tick of a planet whose order starts at game time 0.
struct StreamCase {
    int32_t ships;
    int32_t tickMs;
    std::vector<int32_t> launchedAfterTick;
};

// Example with 3 ships: the interval is 100 / 3 = 33. The Update at 0 only starts the order. At 17
// the ship due at 0 leaves, at 34 the one due at 33, and at 68 the one due at 66. That gives 0, 1,
// 2, 2, 3, 3.
TEST(PlanetOrders, ReleaseTheirShipsOneIntervalApart) {
    // The players' interval: the whole part of 100 / ships, in game ms.
    const StreamCase cases[] = {
        {3, 17, {0, 1, 2, 2, 3, 3}},          // interval 33: due at 0, 33, 66
        {7, 17, {0, 2, 3, 4, 5, 7}},          // interval 14: due at 0, 14, 28, ... 70, 84
        {150, 17, {0, 150}},                  // interval 0: all in the first tick after the start
        {5, 100, {0, 5}},                     // interval 20: one long tick launches them all
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.ships);
        FakeMatch local;
        TPlanet* target = local.AddPlanet(2, 5, 100, 0);
        // One inhabitant more than the ships, so that every ship of the order can leave.
        TPlanet* p = local.AddPlanet(1, c.ships + 1, 0, 0);
        ASSERT_EQ(p->SpawnShips(c.ships, target->ID, float(100 / c.ships)), 1);
        for (size_t i = 0; i < c.launchedAfterTick.size(); ++i) {
            if (i > 0) GameTime::gameMillisecs += c.tickMs;
            p->Update();
            EXPECT_EQ(local.CountOf("Planet.SpawnShip"), c.launchedAfterTick[i]) << "tick " << i;
        }
        EXPECT_EQ(Len(p->spawnShipsQueue), 0);  // the finished order is dropped
        EXPECT_EQ(target->GetIncomingShipCountByPlayer(1), c.ships);
        // Each launch counts at the target both in the owner's slot 1 and in the total slot 0.
        EXPECT_EQ(target->GetIncomingShipCountByPlayer(0), c.ships);
    }
}

TEST_F(PlanetTest, LaunchedShipAnnouncesItselfToTheTargetAndTheSpace) {
    TPlanet* target = match.AddPlanet(2, 5, 100, 0);
    TPlanet* p = match.AddPlanet(1, 5, 0, 0);
    p->SpawnShip(target->ID);
    TData* d = match.LastData("Planet.SpawnShip");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetInt("sourcePlanetID"), p->ID);
    EXPECT_EQ(d->GetInt("targetPlanetID"), target->ID);
    EXPECT_EQ(d->GetInt("ownerID"), 1);
    EXPECT_EQ(match.EventsOf("Planet.SpawnShip").back()->GetSender(), p);
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(1), 1);
    // SpawnShip launches at once, without touching the population.
    EXPECT_EQ(p->population, 5);  // taken when the order was queued

    p->SpawnShip(99);  // no such planet: still announced
    EXPECT_EQ(match.CountOf("Planet.SpawnShip"), 2);
}

TEST_F(PlanetTest, QueuedOrdersRunOneAfterTheOther) {
    TPlanet* a = match.AddPlanet(2, 5, 100, 0);
    TPlanet* b = match.AddPlanet(3, 5, 0, 100);
    TPlanet* p = match.AddPlanet(1, 9, 0, 0);
    p->SpawnShips(2, a->ID, 10.0f);
    p->SpawnShips(2, b->ID, 10.0f);
    GameTime::gameMillisecs = 0;
    // Only the head of the queue starts, and its first launch is due at 0.
    p->Update();  // the head starts at 0
    EXPECT_EQ((*p->spawnShipsQueue)[1]->IsStarted(), 0);
    GameTime::gameMillisecs = 50;
    // With interval 10 the ships due at 0 and 10 have both left by 50. The finished head is
    // dropped.
    p->Update();  // both ships of the head leave, the second order waits
    EXPECT_EQ(a->GetIncomingShipCountByPlayer(0), 2);
    EXPECT_EQ(b->GetIncomingShipCountByPlayer(0), 0);
    ASSERT_EQ(Len(p->spawnShipsQueue), 1);
    EXPECT_EQ((*p->spawnShipsQueue)[0]->IsStarted(), 0);
    GameTime::gameMillisecs = 60;
    p->Update();  // the new head starts at 60
    // A new head starts at the clock of the Update that reaches it, not at the time its
    // predecessor finished.
    EXPECT_EQ((*p->spawnShipsQueue)[0]->nextSpawnTime, 60);
    EXPECT_EQ(b->GetIncomingShipCountByPlayer(0), 0);
    GameTime::gameMillisecs = 100;
    p->Update();
    EXPECT_EQ(b->GetIncomingShipCountByPlayer(0), 2);
    EXPECT_EQ(Len(p->spawnShipsQueue), 0);
}

TEST_F(PlanetTest, MoreHarboursRunMoreOrdersAtOnceAndEmptySlotsAreDropped) {
    TPlanet* a = match.AddPlanet(2, 5, 100, 0);
    TPlanet* p = match.AddPlanet(1, 9, 0, 0);
    // Two harbours let the first two slots of the queue run at once. Here those slots are the
    // one-ship order and a null slot.
    p->shipHarborCount = 2;
    p->SpawnShips(1, a->ID, 10.0f);
    p->spawnShipsQueue->Add(nullptr);
    p->SpawnShips(3, a->ID, 10.0f);
    p->Update();
    GameTime::gameMillisecs = 5;
    p->Update();
    // Only the one-ship order launched. The null slot is gone, and the three-ship order is left
    // unstarted.
    EXPECT_EQ(match.CountOf("Planet.SpawnShip"), 1);  // the third order has not started
    ASSERT_EQ(Len(p->spawnShipsQueue), 1);
    EXPECT_EQ((*p->spawnShipsQueue)[0]->amount, 3);
}

// ---- owner changes ----

TEST_F(PlanetTest, ChangeOfOwnerDropsOrdersRestartsGrowthAndIsAnnounced) {
    TPlanet* p = match.AddPlanet(1, 9, 0, 0);
    p->SpawnShips(4, 2, 10.0f);
    p->nextPopulationGrowthTimer = 0.3;
    // Setting the same owner again is not a change: no event, and the queue is kept.
    p->SetOwner(1);
    EXPECT_EQ(match.CountOf("Planet.SetOwner"), 0);
    EXPECT_EQ(Len(p->spawnShipsQueue), 1);

    p->SetOwner(4);
    EXPECT_EQ(p->ownerID, 4);
    EXPECT_EQ(p->nextPopulationGrowthTimer, 1.0);
    EXPECT_EQ(Len(p->spawnShipsQueue), 0);
    // 9 inhabitants less the 4 queued ships gives 5. Dropping the order does not give them back.
    EXPECT_EQ(p->population, 5);  // the ships of the dropped order are lost
    TData* d = match.LastData("Planet.SetOwner");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetInt("planetID"), p->ID);
    EXPECT_EQ(d->GetInt("oldOwnerID"), 1);
    EXPECT_EQ(d->GetInt("ownerID"), 4);
    EXPECT_EQ(match.EventsOf("Planet.SetOwner").back()->GetSender(), p);
}

TEST(PlanetArrivals, ShipsReinforceOrConquer) {
    const struct {
        const char* name;
        int32_t owner, population, shipOwner;
        int32_t ownerAfter, populationAfter;
        int32_t ownerEvents;
    } cases[] = {
        {"own ship", 1, 5, 1, 1, 6, 0},
        {"foreign ship", 1, 5, 2, 1, 4, 0},
        {"foreign ship takes the last inhabitant", 1, 1, 2, 0, 0, 1},
        {"ship at an empty neutral planet takes it", 0, 0, 2, 2, 1, 1},
        {"ship at a populated neutral planet", 0, 3, 2, 0, 2, 0},
        {"any ship is foreign at a neutral planet", 0, 3, 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMatch local;
        TPlanet* p = local.AddPlanet(c.owner, c.population, 0, 0);
        p->OnShipArrives(c.shipOwner);
        EXPECT_EQ(p->ownerID, c.ownerAfter);
        EXPECT_EQ(p->population, c.populationAfter);
        EXPECT_EQ(local.CountOf("Planet.SetOwner"), c.ownerEvents);
    }
}

TEST(PlanetLimits, PopulationsAndCountersStopAtTheIntLimits) {
    // Each case sets one planet to an extreme population and applies one action. The second
    // planet, of owner 2, is there as a target for the launch case.
    const int32_t top = INT32_MAX, bottom = INT32_MIN;
    const struct {
        const char* name;
        int32_t owner, population;
        void (*act)(TPlanet*);
        int32_t ownerAfter, populationAfter;
    } cases[] = {
        {"growth at the top", 1, top, [](TPlanet* p) { p->nextPopulationGrowthTimer = 0; p->Update(); }, 1, top},
        {"own ship at the top", 1, top, [](TPlanet* p) { p->OnShipArrives(1); }, 1, top},
        {"foreign ship at the bottom", 1, bottom, [](TPlanet* p) { p->OnShipArrives(2); }, 2, top},
        {"ship at an unowned planet at the bottom", 0, bottom, [](TPlanet* p) { p->OnShipArrives(2); }, 2, top},
        {"foreign ship at the top", 1, top, [](TPlanet* p) { p->OnShipArrives(2); }, 1, top - 1},
        {"missile at the bottom", 1, bottom, [](TPlanet* p) { p->OnMissileArrives(1, 2, nullptr); }, 0, 0},
        {"launch at the top", 1, top, [](TPlanet* p) { p->SpawnShips(top, 2, 0); }, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMatch local;
        TPlanet* p = local.AddPlanet(c.owner, c.population, 0, 0);
        local.AddPlanet(2, 5, 50, 0);
        c.act(p);
        EXPECT_EQ(p->ownerID, c.ownerAfter);
        EXPECT_EQ(p->population, c.populationAfter);
    }

    FakeMatch local;
    TPlanet* p = local.AddPlanet(1, 5, 0, 0);
    (*p->incomingShips)[0] = top;
    (*p->incomingShips)[2] = top;
    (*p->incomingShips)[3] = top;
    // The counters already stand at INT32_MAX and stay there when one more ship is targeted.
    p->OnTargetedByShip(2, 1);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(2), top);
    // Sums over several slots also stop at INT32_MAX instead of wrapping.
    EXPECT_EQ(p->GetIncomingShipCount(TArray<int32_t>::Of({1})), top);  // players 2 and 3 together
    EXPECT_EQ(p->GetIncomingShipCount(TArray<int32_t>::Create(0)), top);

    // A centre far beyond the int range: the hit rectangle lies far off, not wrapped round.
    TPlanet* far = local.AddPlanet(1, 5, 0, 0);
    // The position is far outside the int range. The rectangle's corner must stay far out in the
    // same direction.
    far->position->SetXY(-1e30f, 1e30f);
    EXPECT_LT(far->GetArea()->GetX(), -2e9f);
    EXPECT_GT(far->GetArea()->GetY(), 2e9f);
}

// What a planet only counts up stops at the most a savegame takes, so that a match saved with it
// there and played on still loads.
TEST(PlanetLimits, CountsStopAtTheLimitsOfASavegame) {
    // Each case starts the planet at the cap, applies one action, and expects every value to be
    // unchanged.
    const int32_t people = TPlanet::POPULATION_MAX, count = TPlanet::COUNT_MAX;
    const struct {
        const char* name;
        void (*act)(TPlanet*);
        int32_t population;
        // incomingShips and incomingMissiles fill both the total slot and owner 2's slot.
        int32_t incomingShips, incomingMissiles;  // [0] and owner 2's slot alike
        float researchPoints;
    } cases[] = {
        {"growth", [](TPlanet* p) { p->nextPopulationGrowthTimer = 0; p->Update(); }, people, 0, 0, 0},
        {"own ship", [](TPlanet* p) { p->OnShipArrives(1); }, people, 0, 0, 0},
        {"ship on its way", [](TPlanet* p) { p->OnTargetedByShip(2, 2); }, 500, count, 0, 0},
        {"missile on its way", [](TPlanet* p) { p->OnTargetedByMissile(2, 2); }, 500, 0, count, 0},
        {"research", [](TPlanet* p) { p->EarnResearchPoints(); }, 500, 0, 0, float(count)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMatch local;
        TPlanet* p = local.AddPlanet(1, c.population, 0, 0);
        local.AddPlanet(2, 5, 50, 0);
        (*p->incomingShips)[0] = (*p->incomingShips)[2] = c.incomingShips;
        (*p->incomingMissiles)[0] = (*p->incomingMissiles)[2] = c.incomingMissiles;
        p->researchPoints = c.researchPoints;
        c.act(p);
        EXPECT_EQ(p->population, c.population);
        EXPECT_EQ(p->GetIncomingShipCountByPlayer(0), c.incomingShips);
        EXPECT_EQ(p->GetIncomingShipCountByPlayer(2), c.incomingShips);
        EXPECT_EQ(p->GetIncomingMissilesCount(0), c.incomingMissiles);
        EXPECT_EQ(p->GetIncomingMissilesCount(2), c.incomingMissiles);
        EXPECT_EQ(p->researchPoints, c.researchPoints);
    }
}

TEST_F(PlanetTest, PlanetFallsNeutralAndIsRetakenShipByShip) {
    TPlanet* p = match.AddPlanet(1, 1, 0, 0);
    // Owner 2's ship takes the last inhabitant and leaves the planet unowned. Owner 3's next ship
    // takes it with one inhabitant.
    p->OnShipArrives(2);
    EXPECT_EQ(p->ownerID, 0);
    EXPECT_EQ(p->population, 0);
    p->OnShipArrives(3);
    EXPECT_EQ(p->ownerID, 3);
    EXPECT_EQ(p->population, 1);
    p->OnShipArrives(3);
    EXPECT_EQ(p->population, 2);
    // Exactly two owner changes: 1 to 0, then 0 to 3.
    GcVector<TEventBase*> changes = match.EventsOf("Planet.SetOwner");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]->GetData()->GetInt("oldOwnerID"), 1);
    EXPECT_EQ(changes[0]->GetData()->GetInt("ownerID"), 0);
    EXPECT_EQ(changes[1]->GetData()->GetInt("oldOwnerID"), 0);
    EXPECT_EQ(changes[1]->GetData()->GetInt("ownerID"), 3);
}

TEST_F(PlanetTest, MissileHitsTakeInhabitantsUntilThePlanetFallsNeutral) {
    TPlanet* p = match.AddPlanet(1, 2, 0, 0);
    // Two missiles of owner 2 are counted as incoming before they hit.
    p->OnTargetedByMissile(2, 5);
    p->OnTargetedByMissile(2, 5);
    // Each hit removes one inhabitant and one incoming missile of owner 2.
    p->OnMissileArrives(1, 2, nullptr);
    EXPECT_EQ(p->population, 1);
    EXPECT_EQ(p->ownerID, 1);
    EXPECT_EQ(p->GetIncomingMissilesCount(2), 1);
    p->OnMissileArrives(2, 2, nullptr);
    // The hit on the last inhabitant leaves the planet unowned.
    EXPECT_EQ(p->population, 0);
    EXPECT_EQ(p->ownerID, 0);
    p->OnMissileArrives(3, 2, nullptr);  // never below 0
    EXPECT_EQ(p->population, 0);
    // A third arrival with the counters already at 0 leaves them at 0.
    EXPECT_EQ(p->GetIncomingMissilesCount(0), 0);
    EXPECT_EQ(p->GetIncomingMissilesCount(2), 0);
    EXPECT_EQ(match.CountOf("Planet.SetOwner"), 1);
}

// ---- incoming counters ----

TEST_F(PlanetTest, IncomingCountersByOwnerAndWithExclusions) {
    TPlanet* p = match.AddPlanet(1, 5, 0, 0);
    // Five ships come from owners 1, 2, 2, 3 and 6, so the total is 5 and owner 2's slot holds 2.
    for (int32_t owner : {1, 2, 2, 3, 6}) p->OnTargetedByShip(owner, 4);
    p->OnTargetedByMissile(4, 2);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(0), 5);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(2), 2);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(5), 0);
    EXPECT_EQ(p->GetIncomingShipCount(nullptr), 5);
    EXPECT_EQ(p->GetIncomingShipCount(TArray<int32_t>::Create(0)), 5);
    // The total minus the excluded owners: 5 - 1 for owner 1 gives 4, and 5 - 2 - 1 for owners 2
    // and 6 gives 2. Both null and an empty list exclude nothing.
    EXPECT_EQ(p->GetIncomingShipCount(TArray<int32_t>::Of({1})), 4);
    EXPECT_EQ(p->GetIncomingShipCount(TArray<int32_t>::Of({2, 6})), 2);
    EXPECT_EQ(p->GetIncomingMissilesCount(4), 1);
    // Excluding owner 4 leaves no missiles.
    EXPECT_EQ(p->GetIncomingMissilesCount(TArray<int32_t>::Of({4})), 0);

    // Owner 5 never had a ship counted. Its six arrivals bring the total from 5 down to 0, where
    // it stays, and leave owner 2's slot alone.
    p->OnShipArrives(5);  // a ship never counted (reinforcements) leaves the counters at 0 or above
    p->OnShipArrives(5);
    p->OnShipArrives(5);
    p->OnShipArrives(5);
    p->OnShipArrives(5);
    p->OnShipArrives(5);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(0), 0);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(2), 2);
}

TEST_F(PlanetTest, RebelsBeyondTheSixPlayersGetTheirOwnSlot) {
    TPlanet* p = match.AddPlanet(1, 5, 0, 0);
    // Owner 7 is beyond the six player slots but still gets a slot of its own.
    p->OnTargetedByShip(7, 3);
    p->OnTargetedByShip(7, 3);
    p->OnTargetedByShip(2, 3);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(7), 2);
    // Total 3: excluding owner 2 leaves 2, and excluding owner 7 leaves 1.
    EXPECT_EQ(p->GetIncomingShipCount(TArray<int32_t>::Of({2})), 2);
    EXPECT_EQ(p->GetIncomingShipCount(TArray<int32_t>::Of({7})), 1);
    p->OnTargetedByShip(-1, 3);  // an owner without a slot counts in the total only
    p->OnTargetedByShip(500, 3);
    // Owners -1 and 500 raise the total from 3 to 5, but their own slot reads 0.
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(0), 5);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(500), 0);
    // An arrival of owner 7 lowers owner 7's slot from 2 to 1.
    p->OnShipArrives(7);
    EXPECT_EQ(p->GetIncomingShipCountByPlayer(7), 1);
}

// ---- defence ----

TEST_F(PlanetTest, FiresOnceAtAnEnemyShipWhileItStaysTargeted) {
    TPlanet* p = match.AddPlanet(1, 5, 0, 0, 3, 3);
    TShip* ship = match.AddShip(2, 20, 0, p);
    // An enemy ship comes near, so one missile is spent and the ship is marked as targeted by this
    // planet and by player 1.
    p->OnShipApproaching(ship->ID, 2, ship);
    EXPECT_EQ(p->missiles, 2);
    EXPECT_EQ(ship->targetedByPlanetID, p->ID);
    EXPECT_EQ(ship->targetedByPlayerID, 1);
    TData* d = match.LastData("Planet.SpawnMissile");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetInt("sourcePlanetID"), p->ID);
    EXPECT_EQ(d->GetInt("targetPlanetID"), -1);
    EXPECT_EQ(d->GetInt("targetShipID"), ship->ID);
    EXPECT_EQ(d->GetInt("ownerID"), 1);
    // The ship is still marked, so neither a second approach nor a fly-by fires again.
    p->OnShipApproaching(ship->ID, 2, ship);
    p->OnShipFlyBy(ship->ID, 2, ship);
    EXPECT_EQ(p->missiles, 2);
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 1);
}

TEST_F(PlanetTest, DrawsNoFireFromOwnShipsMissilesOrAnEmptyStock) {
    TPlanet* p = match.AddPlanet(1, 5, 0, 0, 3, 3);
    TShip* own = match.AddShip(1, 20, 0, p);
    TShip* enemy = match.AddShip(2, 20, 0, p);
    auto* missile = new TMissile();
    missile->ownerID = 2;
    // No shot at an own ship, at a missile flying by, or at an ID with no ship and no object
    // given.
    p->OnShipApproaching(own->ID, 1, own);
    p->OnShipFlyBy(missile->ID, 2, missile);
    p->OnShipApproaching(12345, 2, nullptr);  // no such ship
    EXPECT_EQ(p->missiles, 3);
    // With a null object, the enemy ship is looked up by its ID and fired at.
    p->OnShipApproaching(enemy->ID, 2, nullptr);  // found by its ID
    EXPECT_EQ(p->missiles, 2);
    p->missiles = 0;
    TShip* other = match.AddShip(3, 20, 0, p);
    // With no missiles in stock, there is no shot and the ship is not marked.
    p->OnShipApproaching(other->ID, 3, other);
    EXPECT_EQ(other->targetedByPlanetID, -1);
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 1);
}

TEST_F(PlanetTest, MissileAtAPlanetOrAtNothingIsUsedUp) {
    TPlanet* p = match.AddPlanet(1, 5, 0, 0, 2, 2);
    TPlanet* target = match.AddPlanet(2, 5, 50, 0);
    // A missile aimed at a planet counts as incoming in that planet's slot for the firing owner,
    // 1.
    p->SpawnMissile(-1, target->ID);
    EXPECT_EQ(target->GetIncomingMissilesCount(1), 1);
    p->SpawnMissile(777, -1);  // the ship is gone: the missile is still spent and announced
    EXPECT_EQ(p->missiles, 0);
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 2);
    // With the stock at 0, nothing is fired and no event is sent.
    p->SpawnMissile(-1, target->ID);  // empty stock
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 2);
}

}  // namespace
