// The game clock: speed and pause scaling of the clock and the per-tick step, a clock restored
// from a savegame, and interval timers that run on game time.
#include "source/sim/gametime.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/deltatimer.h"
#include "framework/platform/reflection.h"
#include "tests/base/fake_clock.h"
#include "tests/collector_root_support.h"

namespace {

// A fresh match on a hand-driven real clock; the real counter comes back afterwards.
class GameTimeTest : public RootedFixture {
protected:
    void SetUp() override { GameTime::Reset(); }
    void TearDown() override { GameTime::Reset(); }

    // One tick of the in-game screen after ms of real time.
    void Tick(int64_t ms) {
        clock.Advance(ms);
        GameTime::Update();
    }

    FakeClock clock{5000};
};

TEST_F(GameTimeTest, ResetStartsAFreshMatch) {
    GameTime::gameMillisecs = 123456;
    GameTime::lastGameMillisecsUpdate = 99;
    GameTime::speedFactor = 3.0f;
    GameTime::paused = 1;
    GameTime::Reset();
    EXPECT_EQ(GameTime::gameMillisecs, 0);
    EXPECT_EQ(GameTime::lastGameMillisecsUpdate, -1);
    EXPECT_EQ(GameTime::speedFactor, 1.0f);
    EXPECT_EQ(GameTime::paused, 0);
}

TEST_F(GameTimeTest, FirstUpdateAfterResetAddsNothing) {
    clock.Advance(60000);  // real time before the match starts does not count
    GameTime::Update();
    EXPECT_EQ(GameTime::GetTimeGone(), 0);
    EXPECT_EQ(GameTime::lastGameMillisecsUpdate, Time::MilliSecsLong());
    Tick(40);
    EXPECT_EQ(GameTime::GetTimeGone(), 40);
}

struct ScalingCase {
    const char* name;
    float speed;
    int32_t paused;
    std::vector<int64_t> ticks;  // real ms before each update
    int64_t gameMs;
};

TEST_F(GameTimeTest, UpdateAddsRealTimeTimesSpeedUnlessPaused) {
    const ScalingCase cases[] = {
        {"speed 1", 1.0f, 0, {33}, 33},
        {"speed 2", 2.0f, 0, {40}, 80},
        {"speed 3", 3.0f, 0, {40}, 120},
        {"speed 3, several ticks", 3.0f, 0, {40, 33, 1}, 222},
        {"paused at speed 1", 1.0f, 1, {40, 5000}, 0},
        {"paused at speed 3", 3.0f, 1, {40}, 0},
        {"no real time passed", 3.0f, 0, {0, 0}, 0},
        {"fraction truncated", 1.5f, 0, {33}, 49},
        {"each tick truncated on its own", 1.5f, 0, {1, 1, 1}, 3},
    };
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameTime::Reset();
        GameTime::Update();
        GameTime::speedFactor = c.speed;
        GameTime::paused = c.paused;
        for (int64_t ms : c.ticks) Tick(ms);
        EXPECT_EQ(GameTime::GetTimeGone(), c.gameMs);
    }
}

TEST_F(GameTimeTest, AHugeSpeedRunsTheClockToItsEndAndNoFurther) {
    GameTime::Update();
    GameTime::speedFactor = 1e30f;
    Tick(40);
    EXPECT_EQ(GameTime::GetTimeGone(), INT64_MAX);
    Tick(40);
    EXPECT_EQ(GameTime::GetTimeGone(), INT64_MAX);
    clock.Advance(10);
    EXPECT_EQ(GameTime::GetInterpolatedTimeGone(), INT64_MAX);
}

TEST_F(GameTimeTest, PauseLengthIsNeverAddedAfterResuming) {
    GameTime::Update();
    Tick(100);
    GameTime::paused = 1;
    Tick(40);
    Tick(10000);
    EXPECT_EQ(GameTime::GetTimeGone(), 100);
    GameTime::paused = 0;
    Tick(25);
    EXPECT_EQ(GameTime::GetTimeGone(), 125);
}

TEST_F(GameTimeTest, SpeedChangeCountsFromTheNextUpdate) {
    GameTime::Update();
    Tick(100);
    GameTime::speedFactor = 3.0f;
    Tick(100);
    GameTime::speedFactor = 2.0f;
    Tick(100);
    EXPECT_EQ(GameTime::GetTimeGone(), 100 + 300 + 200);
}

TEST_F(GameTimeTest, RealClockSteppingBackNeverRunsTheGameClockBackwards) {
    GameTime::Update();
    Tick(1000);
    // The real clock restarts below the last update's reference.
    clock.Set(0);
    Time::StartClock();
    ASSERT_LT(Time::MilliSecsLong(), GameTime::lastGameMillisecsUpdate);
    GameTime::Update();
    EXPECT_EQ(GameTime::GetTimeGone(), 1000);
    Tick(40);
    EXPECT_EQ(GameTime::GetTimeGone(), 1040);
}

TEST_F(GameTimeTest, GameClockIsApartFromTheRealTimeGone) {
    GameTime::Update();
    GameTime::speedFactor = 2.0f;
    Tick(500);
    Time::SetTimeGone(777777);
    EXPECT_EQ(GameTime::GetTimeGone(), 1000);
    EXPECT_EQ(Time::GetTimeGone(), 777777);
}

struct LoadCase {
    const char* name;
    int64_t savedMs;
    float savedSpeed;
    int32_t savedPaused;
    int64_t afterTick;  // game clock after 40 more real ms
};

// A load sets the three saved values and keeps the reference time of the running match, so the
// next tick adds only the real time since the last update, from the saved clock on.
TEST_F(GameTimeTest, ClockContinuesFromALoadedSavegame) {
    const LoadCase cases[] = {
        {"set back", 1000, 1.0f, 0, 1040},
        {"set forward", 3600000, 3.0f, 0, 3600120},
        {"loaded paused", 250000, 2.0f, 1, 250000},
        {"back to the start", 0, 1.0f, 0, 40},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameTime::Reset();
        GameTime::Update();
        GameTime::speedFactor = 2.0f;
        Tick(90000);
        ASSERT_EQ(GameTime::GetTimeGone(), 180000);
        int64_t reference = GameTime::lastGameMillisecsUpdate;

        GameTime::gameMillisecs = c.savedMs;
        GameTime::speedFactor = c.savedSpeed;
        GameTime::paused = c.savedPaused;
        EXPECT_EQ(GameTime::GetTimeGone(), c.savedMs);
        EXPECT_EQ(GameTime::lastGameMillisecsUpdate, reference);
        Tick(40);
        EXPECT_EQ(GameTime::GetTimeGone(), c.afterTick);
    }
}

struct DeltaCase {
    float speed;
    int32_t paused;
    float delta;
};

TEST_F(GameTimeTest, DeltaIsTheUpdatePeriodTimesSpeedAndZeroWhilePaused) {
    TDeltaTimer* timer = GetDeltaTimer();
    float period = timer->_updateRate;
    timer->SetUpdateRate(30);
    const DeltaCase cases[] = {
        {1.0f, 0, 1.0f / 30.0f}, {2.0f, 0, 2.0f / 30.0f}, {3.0f, 0, 3.0f / 30.0f},
        {1.0f, 1, 0.0f},         {2.0f, 1, 0.0f},         {3.0f, 1, 0.0f},
    };
    for (const DeltaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " paused " << c.paused);
        GameTime::speedFactor = c.speed;
        GameTime::paused = c.paused;
        EXPECT_FLOAT_EQ(GetGameTimeDelta(), c.delta);
    }
    timer->_updateRate = period;
}

TEST_F(GameTimeTest, InterpolatedClockRunsAtGameSpeedBetweenUpdates) {
    // The first read after a reset takes the reference time.
    clock.Advance(5000);
    EXPECT_EQ(GameTime::GetInterpolatedTimeGone(), 0);
    EXPECT_EQ(GameTime::lastGameMillisecsUpdate, Time::MilliSecsLong());

    GameTime::speedFactor = 3.0f;
    clock.Advance(10);
    EXPECT_EQ(GameTime::GetInterpolatedTimeGone(), 30);
    EXPECT_EQ(GameTime::GetTimeGone(), 0);
    clock.Advance(30);
    EXPECT_EQ(GameTime::GetInterpolatedTimeGone(), 120);
    // An update takes over what the interpolation showed: no jump either way.
    GameTime::Update();
    EXPECT_EQ(GameTime::GetTimeGone(), 120);
    EXPECT_EQ(GameTime::GetInterpolatedTimeGone(), 120);

    GameTime::paused = 1;
    clock.Advance(500);
    EXPECT_EQ(GameTime::GetInterpolatedTimeGone(), 120);
    GameTime::Update();
    GameTime::paused = 0;
    clock.Advance(5);
    EXPECT_EQ(GameTime::GetInterpolatedTimeGone(), 135);
}

// A timer of interval 1000 and action window 200 on the game clock, ticking every 50 real ms.
class GameTimeIntervalTimerTest : public GameTimeTest {
protected:
    void SetUp() override {
        GameTimeTest::SetUp();
        GameTime::Update();
        Tick(50);
        timer = (new TGameTimeIntervalTimer())->Init(1000, 200, 0, 0);
    }
    void TickFor(int64_t ms) {
        for (int64_t gone = 0; gone < ms; gone += 50) Tick(50);
    }
    TGameTimeIntervalTimer* timer = nullptr;
};

TEST_F(GameTimeIntervalTimerTest, InitSetsTheValuesAndStartsOnGameTime) {
    EXPECT_EQ(timer->interval, 1000);
    EXPECT_EQ(timer->GetInterval(), 1000);
    EXPECT_EQ(timer->actionTime, 200);
    EXPECT_EQ(timer->timer, 50);
    EXPECT_EQ(timer->_GetTimeGone(), GameTime::GetTimeGone());
}

TEST_F(GameTimeIntervalTimerTest, CycleRunsAtGameSpeed) {
    // Game ms since the timer started at speed 2.
    GameTime::speedFactor = 2.0f;
    TickFor(250);  // 500
    EXPECT_EQ(timer->reachedHalftime(), 0);
    TickFor(50);   // 600
    EXPECT_EQ(timer->reachedHalftime(), 1);
    EXPECT_EQ(timer->doAction(), 0);
    TickFor(250);  // 1100: inside the action window
    EXPECT_EQ(timer->doAction(), 1);
    EXPECT_EQ(timer->isExpired(), 0);
    TickFor(50);   // 1200
    EXPECT_EQ(timer->doAction(), 0);
    EXPECT_EQ(timer->isExpired(), 1);
    EXPECT_FLOAT_EQ(timer->getTimeGoneInPercents(), 1.0f);
}

TEST_F(GameTimeIntervalTimerTest, CycleStandsStillDuringAPause) {
    TickFor(400);
    double untilExpire = timer->getTimeUntilExpire();
    GameTime::paused = 1;
    TickFor(60000);
    EXPECT_EQ(timer->getTimeUntilExpire(), untilExpire);
    EXPECT_EQ(timer->isExpired(), 0);
    GameTime::paused = 0;
    TickFor(800);
    EXPECT_EQ(timer->isExpired(), 1);
}

TEST_F(GameTimeIntervalTimerTest, ResetRestartsTheCycleOnGameTime) {
    TickFor(2000);
    ASSERT_EQ(timer->isExpired(), 1);
    timer->reset();
    EXPECT_EQ(timer->timer, GameTime::GetTimeGone());
    EXPECT_EQ(timer->isExpired(), 0);
}

// A savegame recreates its timers by class name; they must come back on game time.
TEST_F(GameTimeIntervalTimerTest, RegisteredTimerIsAnIntervalTimerOnGameTime) {
    TTypeId* type = TTypeId::ForName("TGameTimeIntervalTimer");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->Extends(TTypeId::ForName("TIntervalTimer")));
    auto* loaded = Cast<TGameTimeIntervalTimer>(type->NewObject());
    ASSERT_NE(loaded, nullptr);
    GameTime::gameMillisecs = 424242;
    EXPECT_EQ(loaded->_GetTimeGone(), 424242);
}

}  // namespace
