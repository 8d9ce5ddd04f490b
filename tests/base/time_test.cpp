// The 64-bit clock over the wrapping counter, time gone, stop watches and interval timers.
#include "framework/base/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>

#include "framework/platform/reflection.h"
#include "framework/platform/thread.h"
#include "tests/base/fake_clock.h"

namespace {

// The raw 32-bit counter before and after one step, and the gain expected on the 64-bit clock.
struct CounterStep {
    const char* name;
    int32_t from;
    int32_t to;
    int64_t gone;
};

TEST(Time, ClockGrowsAcrossCounterSteps) {
    // Across the wrap, 5 steps reach INT32_MAX, 1 more reaches INT32_MIN, and 4 more reach
    // INT32_MIN+4, which adds up to 10.
    const CounterStep cases[] = {
        {"plain step", 1000, 1010, 10},
        {"through zero", -3, 2, 5},
        {"wrap from the top", INT32_MAX - 5, INT32_MIN + 4, 10},
        {"wrap by one", INT32_MAX, INT32_MIN, 1},
    };
    for (const CounterStep& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(c.from);
        int64_t before = Time::MilliSecsLong();
        // Under each new FakeClock, time gone starts at 0.
        EXPECT_EQ(Time::GetTimeGone(), 0);
        clock.Set(c.to);
        EXPECT_EQ(Time::MilliSecsLong() - before, c.gone);
        EXPECT_EQ(Time::GetTimeGone(), c.gone);
        // Program time gone matches, since SetTimeGone is not called here.
        EXPECT_EQ(Time::GetAppTimeGone(), c.gone);
    }
}

TEST(Time, ClockKeepsGrowingOverRepeatedWraps) {
    FakeClock clock(0);
    // The first call sets the base that later readings count from.
    Time::GetTimeGone();
    // 2^30 is a quarter of the 32-bit range, so four steps make one full turn and 12 steps total
    // 12·2^30, more than 32 bits can hold.
    int64_t step = int64_t(1) << 30;
    for (int i = 1; i <= 12; ++i) {  // three full turns of the counter
        clock.Advance(step);
        EXPECT_EQ(Time::GetTimeGone(), i * step) << "after step " << i;
    }
}

TEST(Time, TimeGoneStartsAtZeroAndContinuesFromASetValue) {
    FakeClock clock;
    clock.Advance(700);
    // The 700 ms before the first call are not counted in time gone.
    EXPECT_EQ(Time::GetTimeGone(), 0);
    clock.Advance(40);
    EXPECT_EQ(Time::GetTimeGone(), 40);
    Time::SetTimeGone(5000);
    EXPECT_EQ(Time::GetTimeGone(), 5000);
    clock.Advance(25);
    EXPECT_EQ(Time::GetTimeGone(), 5025);
    // 765 is 700 + 40 + 25: program time also counts the 700 ms before the first call.
    EXPECT_EQ(Time::GetAppTimeGone(), 765);  // not moved by SetTimeGone
    Time::SetTimeGone(10);                   // back, as a loaded savegame does
    EXPECT_EQ(Time::GetTimeGone(), 10);
}

// Each call moves the counter a quarter of its range on, so readers meet a wrap every few calls.
std::atomic<uint32_t> g_steppingCounter{0};
// A quarter of the 2^32 counter range, so every fourth reading wraps.
constexpr int64_t kStep = int64_t(1) << 30;
// The add works on an unsigned value, where wrapping is defined, and the cast gives the signed
// counter value; being atomic, each reading on either thread takes its own step.
int32_t SteppingCounter() { return int32_t(g_steppingCounter.fetch_add(uint32_t(kStep))); }
constexpr int kReadsPerThread = 100000;

// Returns nullptr when every reading was above the one before, or a message object for the first
// reading that was not.
Object* ReadClockRepeatedly(Object*) {
    int64_t last = Time::MilliSecsLong();
    for (int i = 1; i < kReadsPerThread; ++i) {
        int64_t now = Time::MilliSecsLong();
        // Each reading moves the counter one step on, so any value not above the previous one
        // means a wrap was lost.
        if (now <= last) return String("clock went from " + std::to_string(last) + " to " + std::to_string(now)).AsObject();
        last = now;
    }
    return nullptr;
}

TEST(Time, ReadersOnTwoThreadsCountEveryWrapOnce) {
    // SteppingCounter serves as the counter source here.
    CounterSource source(&SteppingCounter);
    int64_t before = Time::MilliSecsLong();
    TThread* other = TThread::Create(&ReadClockRepeatedly, nullptr);
    Object* mine = ReadClockRepeatedly(nullptr);
    Object* theirs = other->Join();
    EXPECT_EQ(mine, nullptr) << String::FromObject(mine).ToUTF8();
    EXPECT_EQ(theirs, nullptr) << String::FromObject(theirs).ToUTF8();
    // Every reading moved the counter one step, and no wrap was lost or counted twice.
    EXPECT_EQ(Time::MilliSecsLong() - before, (2 * kReadsPerThread + 1) * kStep);
}

TEST(Time, SystemTimeIsTheLocalTimeFormatted) {
    EXPECT_EQ(Time::GetSystemTime("%Y").ToUTF8(), FormatLocalTime("%Y"));
    EXPECT_EQ(Time::GetSystemTime("at %%").ToUTF8(), "at %");
    // A pattern longer than 255 bytes gives an empty result.
    EXPECT_EQ(Time::GetSystemTime(String(std::string(300, 'x').c_str())).Length(), 0);  // over 255 bytes
    // The pattern goes in one byte per character and the result comes back one character per byte.
    const String month = Time::GetSystemTime(u"M\u00e4rz %%");
    // M, ä, r, z, space and one %, since "%%" prints as a single %.
    EXPECT_EQ(month.Length(), 6);
    EXPECT_TRUE(month == String(u"M\u00e4rz %")) << month.ToUTF8();
}

// ---------------------------------------------------------------------------------------------

enum class WatchAction { None, Start, Stop, Reset };

// Milliseconds to advance, the action to take afterwards, and the time the watch should then show.
struct WatchStep {
    int32_t advance;
    WatchAction action;
    int32_t shows;
};

TEST(StopWatch, PausesWhileStopped) {
    const WatchStep steps[] = {
        {0, WatchAction::None, 0},     // never started
        {20, WatchAction::Stop, 0},    // a stop before any start changes nothing
        {10, WatchAction::Start, 0},   // first start resets
        {100, WatchAction::Stop, 100},
        {50, WatchAction::None, 100},  // stopped time does not count
        {0, WatchAction::Start, 100},
        {30, WatchAction::None, 130},
        {10, WatchAction::Start, 140}, // already running: keeps running
        {5, WatchAction::Reset, 0},
        {15, WatchAction::None, 15},
    };
    FakeClock clock;
    TStopWatch* watch = new TStopWatch();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const WatchStep& s = steps[i];
        clock.Advance(s.advance);
        switch (s.action) {
            case WatchAction::None: break;
            case WatchAction::Start: watch->Start(); break;
            case WatchAction::Stop: watch->Stop(); break;
            case WatchAction::Reset: watch->Reset(); break;
        }
        EXPECT_EQ(watch->GetTime(), s.shows) << "step " << i;
    }
}

TEST(StopWatch, InitStartsAFreshMeasurement) {
    FakeClock clock;
    // Sets the base, so the 300 ms that follow count as time gone before Init.
    Time::GetTimeGone();
    clock.Advance(300);
    TStopWatch* watch = (new TStopWatch())->Init();
    clock.Advance(12);
    EXPECT_EQ(watch->GetTime(), 12);
    // Init leaves no paused time over.
    EXPECT_EQ(watch->pausedTime, 0);
}

// ---------------------------------------------------------------------------------------------

// An interval timer on a clock the test sets, the way game time replaces the real clock.
class TManualTimer : public TIntervalTimer {
public:
    // The test moves this value by hand; the timer reads its time through _GetTimeGone.
    int64_t now = 0;
    int64_t _GetTimeGone() override { return now; }
};

// Sets now before Init so the first cycle starts at startAt; the two zero bounds give no random
// extra.
TManualTimer* ManualTimer(int32_t interval, int32_t actionTime, int64_t startAt = 0) {
    auto* t = new TManualTimer();
    t->now = startAt;
    t->Init(interval, actionTime, 0, 0);
    return t;
}

struct WindowCase {
    int64_t at;
    int32_t doAction;
    int32_t expired;
    int32_t halftime;
};

TEST(IntervalTimer, CycleThenActionWindowThenExpired) {
    const WindowCase cases[] = {
        {0, 0, 0, 0},    {599, 0, 0, 0},  {600, 0, 0, 1},  {1000, 0, 0, 1}, {1001, 1, 0, 1},
        {1199, 1, 0, 1}, {1200, 0, 1, 1}, {5000, 0, 1, 1},
    };
    for (int64_t start : {int64_t(0), int64_t(3000)}) {  // a later cycle after a reset behaves the same
        TManualTimer* t = ManualTimer(1000, 200, start);
        for (const WindowCase& c : cases) {
            t->now = start + c.at;
            EXPECT_EQ(t->doAction(), c.doAction) << "cycle from " << start << ", at " << c.at;
            EXPECT_EQ(t->isExpired(), c.expired) << "cycle from " << start << ", at " << c.at;
            EXPECT_EQ(t->reachedHalftime(), c.halftime) << "cycle from " << start << ", at " << c.at;
        }
    }
}

TEST(IntervalTimer, NeverRestartsItselfButResetStartsANewCycle) {
    TManualTimer* t = ManualTimer(1000, 200);
    t->now = 1300;
    EXPECT_EQ(t->isExpired(), 1);
    // reset starts the new cycle at now, 1300, so the window opens after 2300 and the timer
    // expires at 2500.
    t->reset();
    EXPECT_EQ(t->isExpired(), 0);
    t->now = 2300;
    EXPECT_EQ(t->doAction(), 0);
    t->now = 2301;
    EXPECT_EQ(t->doAction(), 1);
    t->now = 2500;
    EXPECT_EQ(t->isExpired(), 1);
}

struct FractionCase {
    int32_t actionTime;
    int64_t at;
    float gone;         // getTimeGoneInPercents
    float untilAction;  // getTimeUntilActionInPercents
};

TEST(IntervalTimer, FractionsOfTheCycle) {
    const FractionCase cases[] = {
        {0, 0, 0.0f, 0.0f},       {0, 250, 0.25f, 0.25f},    {0, 1000, 1.0f, 1.0f},
        {0, 1500, 1.0f, 1.0f},    {200, 0, -0.2f, 0.0f},     {200, 600, 0.4f, 0.6f},
        {200, 1100, 0.9f, 1.0f},  {200, 1200, 1.0f, 1.0f},   {200, 1999, 1.0f, 1.0f},
    };
    for (const FractionCase& c : cases) {
        TManualTimer* t = ManualTimer(1000, c.actionTime);
        t->now = c.at;
        EXPECT_FLOAT_EQ(t->getTimeGoneInPercents(), c.gone) << "action " << c.actionTime << ", at " << c.at;
        EXPECT_FLOAT_EQ(t->getTimeUntilActionInPercents(), c.untilAction) << "action " << c.actionTime << ", at " << c.at;
        EXPECT_DOUBLE_EQ(t->getTimeUntilAction(), double(1000 - c.at));
        EXPECT_DOUBLE_EQ(t->getTimeUntilExpire(), double(1000 + c.actionTime - c.at));
    }
}

TEST(IntervalTimer, ZeroIntervalGivesDefinedFractions) {
    TManualTimer* t = ManualTimer(0, 0, 50);
    // With a zero interval the timer is expired at once, and both fractions read 1 instead of
    // coming from a division by zero.
    EXPECT_EQ(t->isExpired(), 1);
    EXPECT_FLOAT_EQ(t->getTimeGoneInPercents(), 1.0f);
    EXPECT_FLOAT_EQ(t->getTimeUntilActionInPercents(), 1.0f);
}

TEST(IntervalTimer, ExpireEndsTheCycleAtOnce) {
    TManualTimer* t = ManualTimer(1000, 200);
    t->now = 150;
    t->expire();
    EXPECT_EQ(t->isExpired(), 0);  // the window ends at actionTime on the clock
    EXPECT_EQ(t->doAction(), 1);
    t->now = 200;
    EXPECT_EQ(t->isExpired(), 1);
    EXPECT_FLOAT_EQ(t->getTimeGoneInPercents(), 1.0f);
}

TEST(IntervalTimer, RandomExtraStaysWithinItsBoundsAndReachesBoth) {
    // The bounds may come in either order and both ends can be drawn; each reset draws a new
    // extra.
    for (auto [lo, hi] : {std::pair{10, 20}, std::pair{20, 10}, std::pair{-5, 5}}) {
        TManualTimer* t = new TManualTimer();
        t->Init(1000, 0, lo, hi);
        int32_t seenMin = INT32_MAX, seenMax = INT32_MIN;
        for (int i = 0; i < 2000; ++i) {
            t->reset();
            seenMin = std::min(seenMin, t->GetInterval());
            seenMax = std::max(seenMax, t->GetInterval());
        }
        EXPECT_EQ(seenMin, 1000 + std::min(lo, hi)) << lo << ".." << hi;
        EXPECT_EQ(seenMax, 1000 + std::max(lo, hi)) << lo << ".." << hi;
        // The interval field keeps the base value, while GetInterval includes the extra.
        EXPECT_EQ(t->interval, 1000);
    }
}

TEST(IntervalTimer, ExtraOnAHugeIntervalSaturatesInsteadOfTurningNegative) {
    TManualTimer* t = new TManualTimer();
    // INT32_MAX − 1 plus an extra of 5 does not fit an int32_t, so GetInterval stops at INT32_MAX
    // and the timer does not count as expired at time 0.
    t->Init(INT32_MAX - 1, 0, 5, 5);
    EXPECT_EQ(t->GetInterval(), INT32_MAX);
    EXPECT_EQ(t->isExpired(), 0);
}

TEST(IntervalTimer, NewIntervalOrActionTimeWaitsForAReset) {
    TManualTimer* t = ManualTimer(1000, 200);
    t->now = 100;
    t->SetInterval(500, 0);
    t->SetActionTime(50, 0);
    EXPECT_EQ(t->GetInterval(), 1000);  // the running cycle keeps its length
    t->now = 1101;
    // With action time 50 the window closed at 1050, so 1101 is already past it.
    EXPECT_EQ(t->doAction(), 0);        // but the window is already the new one
    // A second argument of 1 restarts the cycle at now, 1101.
    t->SetInterval(500, 1);
    EXPECT_EQ(t->GetInterval(), 500);
    EXPECT_EQ(t->timer, 1101);
    t->SetActionTime(80, 1);
    // The new window runs after 1101 + 500 = 1601 and before 1681, so 1671 falls inside it.
    t->now = 1101 + 570;
    EXPECT_EQ(t->doAction(), 1);
}

TEST(IntervalTimer, RunsOnTheProgramClockByDefault) {
    FakeClock clock;
    Time::GetTimeGone();
    clock.Advance(5000);
    TIntervalTimer* t = TIntervalTimer::Create(100, 50, 0, 0);
    // The timer starts at the program's time gone, which is 5000 after the base was set.
    EXPECT_EQ(t->timer, 5000);
    clock.Advance(101);
    EXPECT_EQ(t->doAction(), 1);
    clock.Advance(49);
    // 101 + 49 = 150, which equals interval plus action time, so the timer has expired.
    EXPECT_EQ(t->isExpired(), 1);
}

TEST(IntervalTimer, TimersAreRegisteredForSavegames) {
    // Each timer type can be found by name, created empty and traced back to its type, the way
    // loading a savegame needs.
    for (const char* name : {"TStopWatch", "TIntervalTimer"}) {
        TTypeId* type = TTypeId::ForName(name);
        ASSERT_NE(type, nullptr) << name;
        Object* o = type->NewObject();
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(TTypeId::ForObject(o), type);
    }
    auto* watch = Cast<TStopWatch>(TTypeId::ForName("TStopWatch")->NewObject());
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->GetTime(), 0);  // created as never started
    // The timer's start field is registered under the name "timer".
    EXPECT_NE(TTypeId::ForName("TIntervalTimer")->FindField("timer"), nullptr);
}

}  // namespace
