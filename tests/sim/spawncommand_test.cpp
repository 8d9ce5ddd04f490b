// Launch orders: start, the strictly-earlier launch test on the game clock, several ships in a
// long tick, single-precision launch times, a missing source planet and aborting.
#include "source/sim/spawncommand.h"

#include <gtest/gtest.h>

#include "tests/collector_root_support.h"
#include "tests/sim/fake_match.h"

namespace {

// Each test starts from a fresh match with a target planet of player 2 at (100, 0) and a source
// planet of player 1 at the origin. Launches are counted by the "Planet.SpawnShip" events that the
// order raises.
class SpawnCommandTest : public RootedFixture {
protected:
    void SetUp() override {
        target = match.AddPlanet(2, 5, 100, 0);
        source = match.AddPlanet(1, 1, 0, 0);
    }

    int32_t Launched() const { return match.CountOf("Planet.SpawnShip"); }

    FakeMatch match;
    TPlanet* target = nullptr;
    TPlanet* source = nullptr;
};

TEST_F(SpawnCommandTest, InitStartsOnlyWhenAsked) {
    GameTime::gameMillisecs = 1234;
    // A last Init argument of 0 leaves the order waiting. It only records the creation clock,
    // keeps the next launch time at -1 and makes Update return 0. Start later takes the clock of
    // that moment as the first due time.
    auto* waiting = (new TSpawnShipsCommand())->Init(3, source->ID, target->ID, 20.0f, 0);
    EXPECT_EQ(waiting->createdTime, 1234);
    EXPECT_EQ(waiting->nextSpawnTime, -1);
    EXPECT_EQ(waiting->IsStarted(), 0);
    EXPECT_EQ(waiting->Update(), 0);
    GameTime::gameMillisecs = 2000;
    EXPECT_EQ(waiting->Start(), 0);
    EXPECT_EQ(waiting->nextSpawnTime, 2000);
    GameTime::gameMillisecs = 3000;
    EXPECT_EQ(waiting->Start(), 1);  // a second start changes nothing
    EXPECT_EQ(waiting->nextSpawnTime, 2000);

    // An order started inside Init is due at once, at 3000 here. An order with an amount of 0
    // counts as finished from the start.
    auto* running = (new TSpawnShipsCommand())->Init(3, source->ID, target->ID, 20.0f, 1);
    EXPECT_EQ(running->nextSpawnTime, 3000);
    EXPECT_EQ(running->IsFinished(), 0);
    EXPECT_EQ((new TSpawnShipsCommand())->Init(0, 1, 2, 1.0f, 0)->IsFinished(), 1);
}

TEST_F(SpawnCommandTest, ShipsLeaveOnceTheirTimeIsStrictlyPast) {
    GameTime::gameMillisecs = 1000;
    auto* order = (new TSpawnShipsCommand())->Init(5, source->ID, target->ID, 20.0f, 0);
    order->Start();
    const struct {
        int64_t clock;
        int32_t launched;
        int64_t next;
    } ticks[] = {{1000, 0, 1000}, {1033, 2, 1040}, {1066, 4, 1080}, {1100, 5, 1100}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.clock);
        GameTime::gameMillisecs = t.clock;
        EXPECT_EQ(order->Update(), 1);
        EXPECT_EQ(Launched(), t.launched);
        EXPECT_EQ(order->nextSpawnTime, t.next);
    }
    EXPECT_EQ(order->IsFinished(), 1);
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(1), 5);
    EXPECT_EQ(match.LastData("Planet.SpawnShip")->GetInt("targetPlanetID"), target->ID);
}

TEST_F(SpawnCommandTest, OneLongTickLaunchesEveryShipDueInIt) {
    GameTime::gameMillisecs = 1000;
    auto* order = (new TSpawnShipsCommand())->Init(5, source->ID, target->ID, 20.0f, 1);
    // By 1100 all five due times from 1000 to 1080 lie in the past, so this single Update launches
    // every ship and brings the amount to 0.
    GameTime::gameMillisecs = 1100;
    order->Update();
    EXPECT_EQ(Launched(), 5);
    EXPECT_EQ(order->amount, 0);
}

TEST_F(SpawnCommandTest, NoShipLeavesWhileTheClockStandsStill) {
    GameTime::Update();
    GameTime::gameMillisecs = 500;
    // While the game is paused, the test expects GameTime::Update to keep the clock at 500. That
    // equals the first due time, so no launch is ever strictly past it.
    GameTime::paused = 1;
    auto* order = (new TSpawnShipsCommand())->Init(3, source->ID, target->ID, 10.0f, 1);
    for (int32_t i = 0; i < 10; ++i) {
        GameTime::Update();
        order->Update();
    }
    EXPECT_EQ(Launched(), 0);
    EXPECT_EQ(order->amount, 3);
}

TEST_F(SpawnCommandTest, NextLaunchTimeIsFormedInSinglePrecision) {
    // 20000001 is not a float: the sum is 20000000 + 14.
    auto* order = (new TSpawnShipsCommand())->Init(2, source->ID, target->ID, 14.0f, 1);
    // Above 2^24, floats are two apart, which is why 20000001 becomes 20000000 before the interval
    // is added.
    order->nextSpawnTime = 20000001;
    order->SpawnShip();
    EXPECT_EQ(order->nextSpawnTime, 20000014);
    // A fractional interval is cut at each step.
    order->nextSpawnTime = 1000;
    // 1000 + 0.5 is cut back to 1000, so the due time stays where it was.
    order->spawnInterval = 0.5f;
    order->SpawnShip();
    EXPECT_EQ(order->nextSpawnTime, 1000);
}

TEST_F(SpawnCommandTest, OrderWithoutItsPlanetCountsDownWithoutLaunching) {
    GameTime::gameMillisecs = 0;
    // No planet has ID 77. By clock 1000 the due times 0, 10, 20 and 30 have all passed, so the
    // amount runs out with no event and no incoming ship noted at the target.
    auto* order = (new TSpawnShipsCommand())->Init(4, 77, target->ID, 10.0f, 1);
    GameTime::gameMillisecs = 1000;
    order->Update();
    EXPECT_EQ(order->IsFinished(), 1);
    EXPECT_EQ(Launched(), 0);
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(0), 0);
}

TEST_F(SpawnCommandTest, AbortPutsTheShipsBackOnce) {
    source->population = 6;
    // SpawnShips takes the four ships from the population at once, 6 down to 2, and queues the
    // order on the source planet.
    ASSERT_EQ(source->SpawnShips(4, target->ID, 25.0f), 1);
    TSpawnShipsCommand* order = (*source->spawnShipsQueue)[0];
    EXPECT_EQ(source->population, 2);
    order->Abort();
    EXPECT_EQ(source->population, 6);
    EXPECT_EQ(order->IsFinished(), 1);
    // The first abort gave the four back and left the order finished, so this one has nothing left
    // to return.
    order->Abort();
    EXPECT_EQ(source->population, 6);
    EXPECT_EQ(Launched(), 0);

    // Without its planet there is nothing to put back, and the order keeps its ships to count down.
    auto* orphan = (new TSpawnShipsCommand())->Init(3, 77, target->ID, 10.0f, 0);
    orphan->Abort();
    EXPECT_EQ(orphan->amount, 3);
    EXPECT_EQ(orphan->IsFinished(), 0);
}

}  // namespace
