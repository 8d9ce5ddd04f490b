// The loop timer on a hand-driven clock: fixed steps from the accumulators, the 250 ms cap,
// renders and the sleep of a limited render rate, statistics per second and clocks that jump.
#include "framework/base/deltatimer.h"

#include <gtest/gtest.h>

#include "framework/base/time.h"
#include "tests/base/fake_clock.h"
#include "tests/collector_root_support.h"

namespace {

// The timer takes plain function pointers without context, so the callbacks and everything they
// touch are static. SetUp resets these values before each case.
class DeltaTimerTest : public RootedFixture {
protected:
    // Points at the fixture's clock while a case runs, so the static callbacks can spend time on
    // it; TearDown clears it.
    static inline FakeClock* clock = nullptr;
    static inline int updates = 0, systemUpdates = 0, renders = 0, sleeps = 0;
    static inline int32_t updateCost = 0, renderCost = 0;  // ms a callback takes on the fake clock

    // Advancing the clock inside the callback makes the step take time that the timer measures, as
    // it would for real work.
    static int32_t OnUpdate() {
        ++updates;
        clock->Advance(updateCost);
        return 0;
    }
    static int32_t OnSystemUpdate() {
        ++systemUpdates;
        return 0;
    }
    static int32_t OnRender() {
        ++renders;
        clock->Advance(renderCost);
        return 0;
    }
    // A limited render rate is expected to sleep in 1 ms pieces; any other length fails the case.
    static void OnSleep(int32_t ms) {
        EXPECT_EQ(ms, 1);
        ++sleeps;
    }

    void SetUp() override {
        // The counters and costs are static and would otherwise carry over from the previous case.
        clock = &_clock;
        updates = systemUpdates = renders = sleeps = 0;
        updateCost = renderCost = 0;
        Time::GetTimeGone();
        timer = new TDeltaTimer();
        timer->_funcUpdate = &OnUpdate;
        timer->_funcSystemUpdate = &OnSystemUpdate;
        timer->_funcRender = &OnRender;
        timer->_funcSleep = &OnSleep;
    }
    void TearDown() override { clock = nullptr; }

    // One pass of the main loop that began ms after the previous one.
    void Pass(int64_t ms) {
        _clock.Advance(ms);
        timer->Loop();
    }

    FakeClock _clock;
    TDeltaTimer* timer = nullptr;
};

// A render rate of -1 means no limit, so HasLimitedFPS is 0. GetDeltaTimer hands out the single
// shared instance, the same one on every call.
TEST_F(DeltaTimerTest, NewTimerRunsSixtyUpdatesAndRendersEveryPass) {
    EXPECT_FLOAT_EQ(timer->GetDelta(), 1.0f / 60);
    EXPECT_FLOAT_EQ(timer->_systemUpdateRate, 1.0f / 60);
    EXPECT_FLOAT_EQ(timer->_renderRate, -1.0f);
    EXPECT_EQ(timer->HasLimitedFPS(), 0);
    EXPECT_EQ(timer->GetLoopTimeAverage(), 0.0f);
    EXPECT_EQ(GetDeltaTimer(), TDeltaTimer::GetInstance());
    EXPECT_EQ(GetDeltaTimer(), GetDeltaTimer());
}

TEST_F(DeltaTimerTest, ShortPassesAccumulateIntoFixedUpdates) {
    // Init takes updates per second, renders per second and system updates per second, in that
    // order.
    timer->Init(30, -1, 60);
    // 30 updates per second is a 33.3 ms period. After three passes the accumulator holds 30 ms,
    // and the fourth pass brings it to 40 ms, which runs the first update.
    const int expectedUpdates[] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        Pass(10);
        EXPECT_EQ(updates, expectedUpdates[i]) << "after pass " << i + 1;
    }
    for (int i = 4; i < 100; ++i) {
        Pass(10);
        EXPECT_GE(timer->GetTween(), 0.0f);
        EXPECT_LT(timer->GetTween(), 1.0f);
    }
    // 100 passes of 10 ms make one second, which gives about 30 updates, about 60 system updates
    // and one render per pass.
    EXPECT_NEAR(updates, 30, 1);
    EXPECT_NEAR(systemUpdates, 60, 1);
    EXPECT_EQ(renders, 100);
    EXPECT_EQ(sleeps, 0);  // an unlimited render rate never sleeps
}

TEST_F(DeltaTimerTest, AccumulatorOfExactlyOnePeriodRunsNoUpdate) {
    // Each rate divides 1000 exactly: 250, 100, 50 and 20 ms.
    for (int32_t perSecond : {4, 10, 20, 50}) {
        SCOPED_TRACE(perSecond);
        updates = systemUpdates = 0;
        timer = (new TDeltaTimer())->Init(perSecond, -1, perSecond);
        timer->_funcUpdate = &OnUpdate;
        timer->_funcSystemUpdate = &OnSystemUpdate;
        // One full period fed in: for 4 per second, 250 ms gives an accumulator of 0.25, equal to
        // the delta. No step runs until it is exceeded, so the 1 ms pass after it runs one of
        // each.
        Pass(1000 / perSecond);
        ASSERT_EQ(timer->_updateAccumulator, timer->GetDelta());  // the case under test
        EXPECT_EQ(updates, 0);
        EXPECT_EQ(systemUpdates, 0);
        Pass(1);
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(systemUpdates, 1);
    }
}

struct LongPassCase {
    int64_t before;  // a pass that leaves its time in the accumulator
    int expectedUpdates;
    float remainderMs;
};

TEST_F(DeltaTimerTest, LongPassFeedsAtMostAQuarterSecond) {
    // The 2000 ms pass is cut to 250 ms. With nothing before it, 250 ms gives 7 updates (233.3 ms)
    // and leaves 16.667 ms. After 30 ms it becomes 280 ms, which gives 8 updates (266.7 ms) and
    // leaves 13.333 ms.
    const LongPassCase cases[] = {{0, 7, 16.667f}, {30, 8, 13.333f}};
    for (const LongPassCase& c : cases) {
        SCOPED_TRACE(c.before);
        timer = (new TDeltaTimer())->Init(30, -1, 60);
        timer->_funcUpdate = &OnUpdate;
        if (c.before) Pass(c.before);
        updates = 0;
        Pass(2000);
        EXPECT_EQ(updates, c.expectedUpdates);
        EXPECT_EQ(timer->timesUpdated, c.expectedUpdates);
        EXPECT_NEAR(timer->_updateAccumulator * 1000, c.remainderMs, 0.01);
        // The recorded loop time is the capped value, not the 2000 ms the clock moved.
        EXPECT_EQ(timer->_lastLoopTime, 250);
        EXPECT_EQ(timer->_secondGone, 0);  // the uncapped 2000 ms closed a statistics second
    }
}

TEST_F(DeltaTimerTest, UnsetCallbacksAreSkippedButCounted) {
    // Only Init is called, so no callback is set. The capped 250 ms still counts 7 updates (33.3
    // ms each), 12 system updates (20 ms each) and one render.
    timer = (new TDeltaTimer())->Init(30, -1, 50);
    Pass(2000);
    EXPECT_EQ(timer->timesUpdated, 7);
    EXPECT_EQ(timer->timesSystemUpdated, 12);
    EXPECT_EQ(timer->timesRendered, 1);
}

TEST_F(DeltaTimerTest, StatisticsCountTheLastFullSecond) {
    timer->Init(30, -1, 60);
    // 990 ms: no statistics second has closed yet.
    for (int i = 0; i < 99; ++i) Pass(10);
    EXPECT_EQ(timer->currentUPS, 0);
    Pass(10);  // 1000 ms counted: the second closes before this pass's steps run
    // The closed second holds the 99 earlier passes, 990 ms: 29 updates (990 / 33.3 = 29.7), 59
    // system updates and 99 renders. This pass's own render starts the new count at 1.
    EXPECT_EQ(timer->currentUPS, 29);
    EXPECT_EQ(timer->currentSUPS, 59);
    EXPECT_EQ(timer->currentFPS, 99);
    EXPECT_EQ(timer->timesRendered, 1);
    EXPECT_EQ(timer->_secondGone, 0);
    // A second made of 100 whole passes then counts 100 renders.
    for (int i = 0; i < 100; ++i) Pass(10);
    EXPECT_EQ(timer->currentFPS, 100);
    EXPECT_NEAR(timer->currentUPS, 30, 1);
    EXPECT_NEAR(timer->currentSUPS, 60, 1);
}

TEST_F(DeltaTimerTest, CallbackTimeIsKeptPerSecond) {
    timer->Init(30, -1, 60);
    // Each update takes 2 ms and each render 3 ms. The per-second sums must then be the cost times
    // the count, and the system update, which takes no time, sums to 0.
    updateCost = 2;
    renderCost = 3;
    for (int i = 0; i < 150; ++i) Pass(10);
    ASSERT_GT(timer->currentUPS, 0);
    EXPECT_EQ(timer->_currentUpdateTimePerSecond, 2 * timer->currentUPS);
    EXPECT_EQ(timer->_currentRenderTimePerSecond, 3 * timer->currentFPS);
    EXPECT_EQ(timer->_currentSystemUpdateTimePerSecond, 0);
    EXPECT_EQ(timer->_renderTime, 3 * timer->timesRendered);
}

TEST_F(DeltaTimerTest, LoopTimeAverageRestartsFromTheLastSecond) {
    timer->Init(30, -1, 60);
    // Only the render takes time, so each loop measures 4 ms; the 10 ms between passes is not loop
    // time.
    renderCost = 4;
    for (int i = 0; i < 5; ++i) Pass(10);
    EXPECT_FLOAT_EQ(timer->GetLoopTimeAverage(), 4.0f);
    EXPECT_FLOAT_EQ(timer->GetCurrentLoopTime(), 4.0f);
    // Runs until the statistics second closes, with at most 100 passes.
    for (int i = 0; i < 100 && timer->_secondGone != 0; ++i) Pass(10);
    EXPECT_EQ(timer->_secondGone, 0);
    EXPECT_EQ(timer->_loopTimeCount, 2);  // the last second's average plus this pass
    EXPECT_FLOAT_EQ(timer->GetLoopTimeAverage(), 4.0f);
}

struct RenderRateCase {
    int32_t rendersPerSecond;
    int expectedRenders;  // in 8 passes of 10 ms
    int expectedSleeps;
};

TEST_F(DeltaTimerTest, LimitedRenderRateRendersLessAndSleeps) {
    // A 30 per second limit gives 33.3 ms frames, so 80 ms allows 2 renders. Every limited pass
    // that ends early sleeps once, 8 sleeps in 8 passes, and the unlimited rate never sleeps.
    const RenderRateCase cases[] = {{-1, 8, 0}, {30, 2, 8}, {100, 4, 8}};
    for (const RenderRateCase& c : cases) {
        SCOPED_TRACE(c.rendersPerSecond);
        renders = sleeps = 0;
        timer = (new TDeltaTimer())->Init(30, c.rendersPerSecond, 60);
        timer->_funcRender = &OnRender;
        timer->_funcSleep = &OnSleep;
        EXPECT_EQ(timer->HasLimitedFPS(), c.rendersPerSecond > 0 ? 1 : 0);
        for (int i = 0; i < 8; ++i) Pass(10);
        EXPECT_EQ(renders, c.expectedRenders);
        EXPECT_EQ(sleeps, c.expectedSleeps);
    }
}

TEST_F(DeltaTimerTest, NoSleepWhenThePassAlreadyTookTheFramePeriods) {
    timer->Init(30, 30, 60);  // 33.3 + 16.7 = 50 ms
    // A single update costs 60 ms, more than the 50 ms, so there is no time left to sleep.
    updateCost = 60;
    Pass(100);
    EXPECT_GT(updates, 0);
    EXPECT_EQ(sleeps, 0);
}

struct JumpCase {
    const char* name;
    int64_t jump;  // how far the clock is set before the pass
    int expectedUpdates;
    int32_t secondGone;  // ms of the statistics second after the pass
};

TEST_F(DeltaTimerTest, ClockSetBackOrFarForward) {
    // After 41 passes the second stands at 410 ms. Going back leaves it and the accumulator as
    // they were. Going forward is capped at 250 ms: 10 + 250 = 260 ms gives 7 updates and closes
    // the second.
    const JumpCase cases[] = {
        {"back by 100 s (a savegame load)", -100000, 0, 410},  // the backward pass counts as 0
        {"forward by 2 s", 2000, 7, 0},
        {"forward beyond the Int range", int64_t(3) << 30, 7, 0},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        updates = renders = 0;
        timer = (new TDeltaTimer())->Init(30, -1, 60);
        timer->_funcUpdate = &OnUpdate;
        timer->_funcRender = &OnRender;
        for (int i = 0; i < 41; ++i) Pass(10);  // leaves 10 ms in the update accumulator
        int updatesBefore = updates;
        float accumulatorBefore = timer->_updateAccumulator;
        // The clock is set directly instead of advanced, and Loop is called without a Pass.
        Time::SetTimeGone(Time::GetTimeGone() + c.jump);
        timer->Loop();
        EXPECT_EQ(updates - updatesBefore, c.expectedUpdates);
        EXPECT_EQ(timer->_secondGone, c.secondGone);
        if (c.jump < 0) {
            EXPECT_EQ(timer->_updateAccumulator, accumulatorBefore);
        }
        // Ordinary passes go on from the new clock and close their statistics second.
        int passes = (999 - c.secondGone) / 10;
        for (int i = 0; i < passes; ++i) Pass(10);
        EXPECT_EQ(timer->_secondGone, c.secondGone + 10 * passes);
        Pass(10);
        EXPECT_EQ(timer->_secondGone, 0);
        // Both totals are 100 renders. Back: 41 earlier passes, the jump pass and 58 more.
        // Forward: the jump pass's render after its second closed, plus 99 more.
        EXPECT_EQ(timer->currentFPS, c.jump < 0 ? 42 + passes : 1 + passes);
        EXPECT_GE(timer->GetTween(), 0.0f);
        EXPECT_LT(timer->GetTween(), 1.0f);
    }
}

// Used as the update callback, it moves the clock back to 10 ms while the update runs.
int32_t LoadSavegame() {
    Time::SetTimeGone(10);  // a loaded savegame restores an earlier clock
    return 0;
}

TEST_F(DeltaTimerTest, SavegameLoadedInsideAnUpdateKeepsTheStatisticsSound) {
    timer->Init(30, -1, 60);
    // Reset makes the timer measure from the 100 s just set.
    Time::SetTimeGone(100000);
    timer->Reset();
    timer->_funcUpdate = &LoadSavegame;
    // 40 ms is more than one 33.3 ms period, so one update runs, and that update moves the clock
    // back.
    Pass(40);
    EXPECT_EQ(timer->timesUpdated, 1);
    // Time that runs backwards inside a callback counts as zero instead of a negative amount.
    EXPECT_EQ(timer->_updateTime, 0);     // not the 100 s the clock went back
    EXPECT_EQ(timer->_loopTimeSum, 0.0f);
    EXPECT_EQ(timer->timesRendered, 1);
    timer->_funcUpdate = &OnUpdate;
    Pass(10);                             // measured from before the load: runs backwards
    EXPECT_EQ(timer->_secondGone, 40);
    EXPECT_EQ(updates, 0);
    // The update accumulator kept 6.7 ms; three passes bring it to 36.7 ms, which is one update.
    for (int i = 0; i < 3; ++i) Pass(10);
    EXPECT_EQ(updates, 1);
}

TEST_F(DeltaTimerTest, PassesGoOnNormallyBeyondThirtyTwoBitTimes) {
    timer->Init(30, -1, 60);
    // 5 << 30 ms is past the 32-bit range.
    Time::SetTimeGone(int64_t(5) << 30);
    timer->Reset();
    for (int i = 0; i < 3; ++i) Pass(10);
    EXPECT_EQ(updates, 0);
    EXPECT_NEAR(timer->_updateAccumulator, 0.03f, 1e-6);
    Pass(10);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(timer->_lastLoopTime, 10);
}

struct TweenCase {
    float current, old;
    int32_t avoidShaking;
    float tween;
    float expected;
};

TEST_F(DeltaTimerTest, TweenResultMixesTheTwoValues) {
    // The tween is the share of a period left in the accumulator. The mix is old + (current - old)
    // * tween, so 8 + 2 * 0.97 = 9.94. With avoidShaking set, a result within 0.1 of current snaps
    // to current, but 9.0 at tween 0.5 is too far away to snap.
    const TweenCase cases[] = {
        {10, 8, 1, 0.97f, 10.0f},  // within 0.1 of the current value: no shaking
        {10, 8, 0, 0.97f, 9.94f},
        {10, 8, 1, 0.5f, 9.0f},
        {10, 8, 0, 0.0f, 8.0f},
    };
    timer->Init(30, -1, 60);
    for (const TweenCase& c : cases) {
        // Setting the accumulator directly makes GetTween return exactly the case's share.
        timer->_updateAccumulator = c.tween * timer->GetDelta();
        EXPECT_NEAR(timer->GetTween(), c.tween, 1e-6);
        EXPECT_NEAR(timer->GetTweenResult(c.current, c.old, c.avoidShaking), c.expected, 1e-5)
            << "tween " << c.tween << ", avoid shaking " << c.avoidShaking;
    }
}

TEST_F(DeltaTimerTest, RateOfZeroNeverRunsThatStep) {
    // Zero updates per second: updates never run and the tween stays 0, while system updates at 50
    // per second still run 12 times in the capped 250 ms.
    timer->Init(0, -1, 50);
    Pass(2000);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(timer->GetTween(), 0.0f);
    EXPECT_EQ(systemUpdates, 12);
}

}  // namespace
