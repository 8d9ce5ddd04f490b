// Background stars: their seeded draws, the colour pulse that waits for the colours, the flash
// every twenty to forty seconds, and the link of the match to the front end.
#include "source/sim/backgroundstar.h"

#include <gtest/gtest.h>

#include "framework/base/deltatimer.h"
#include "framework/base/seededrandom.h"
#include "framework/platform/clock.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "tests/collector_root_support.h"
#include "tests/sim/test_game.h"

namespace {

class StarTest : public RootedFixture {
protected:
    // Fixes the delta timer at 30 updates a second; the tick counts below (a pulse step every
    // second tick, about 24 ticks of flash) rest on this step of one thirtieth of a second.
    void SetUp() override { GetDeltaTimer()->SetUpdateRate(30); }
};

// Replays the constructor's draws by hand from the same seed and in the same order: duration in
// hundredths of 40 to 60, a variant biased toward low values, the twinkle interval, then a first
// delay. Adding, dropping or reordering a draw in the constructor breaks every comparison.
TEST_F(StarTest, DrawsItsCharacterInOrderFromTheSeededGenerator) {
    for (int32_t seed : {5, 66, 1234}) {
        SeedRand(seed);
        float duration = float(RandRange(40, 60)) * 0.01f;
        int32_t variant = BiasedRandRange(0, 3, 0.2f);
        int32_t interval = RandRange(20, 40);
        int32_t first = RandRange(0, 40);
        SeedRand(seed);
        TBackgroundStar star(12, 34, -0.75f);
        EXPECT_EQ(star.animDuration, duration);
        EXPECT_EQ(star.variant, variant);
        EXPECT_EQ(star.twinkleInterval, interval);
        // The first flash waits the extra delay on top of one full interval; for example, a first
        // delay of 7 and an interval of 25 start the timer at 32.
        EXPECT_EQ(star.twinkleTimer, float(first + interval));
        EXPECT_EQ(star.position->z, -0.75f);
        EXPECT_EQ(star.animPos, 0);
    }
    // A star made for a savegame to fill in draws nothing.
    SeedRand(9);
    // The first draw straight after seeding; it comes back after default construction only if that
    // constructor drew nothing.
    uint32_t next = Rand32();
    SeedRand(9);
    TBackgroundStar empty;
    EXPECT_EQ(Rand32(), next);
}

TEST_F(StarTest, ThePulseWaitsForTheColoursThenRunsUpAndDown) {
    TBackgroundStar star(10, 10, -1);
    star.animDuration = 0.05f;  // a step every second tick
    // Twenty updates are more than enough to advance the pulse if it ran, so a position still at 0
    // shows it waits.
    for (int32_t i = 0; i < 20; ++i) star.Update();
    EXPECT_EQ(star.animPos, 0);  // no colours yet

    star.InitColors();
    ASSERT_EQ(Len(star.colors), 5);
    int32_t highest = 0;
    bool wrapped = false;
    int32_t last = 0;
    // Forty updates at a step every second tick give about twenty steps: enough to climb to the
    // top of 10 and start back down.
    for (int32_t i = 0; i < 40; ++i) {
        star.Update();
        highest = std::max(highest, star.animPos);
        // Any fall in animPos marks the turn at the top; a pulse that stuck at 10 would leave this
        // false.
        if (star.animPos < last) wrapped = true;
        last = star.animPos;
    }
    EXPECT_EQ(highest, 10);
    EXPECT_TRUE(wrapped);
}

TEST_F(StarTest, FlashesForEightTenthsOfASecondAtItsInterval) {
    TBackgroundStar star(10, 10, -1);
    star.twinkleInterval = 25;
    // At 1/30 s an update, the first update leaves about 0.017 s and the second runs the timer
    // below 0.
    star.twinkleTimer = 0.05f;
    star.Update();
    EXPECT_LE(star.twinkleAnimTimer, 0.0f);  // no flash yet
    star.Update();  // the timer runs out: the flash starts
    // The twinkle timer is reset to the interval itself, without the extra first delay.
    EXPECT_EQ(star.twinkleTimer, 25.0f);
    EXPECT_EQ(star.twinkleAnimTimer, 0.8f);
    int32_t ticks = 0;
    // The cap of 100 ticks ends the loop if the flash never runs out.
    while (star.twinkleAnimTimer >= 0 && ticks < 100) {
        star.Update();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 24, 1);  // 0.8 s at 30 ticks a second, until below 0
}

TEST(FrontEndLink, TheDefaultDoesNothingAndNullPutsItBack) {
    TMatchFrontEnd* byDefault = GetMatchFrontEnd();
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->HasOpenModalWindow(), 0);
    EXPECT_TRUE(byDefault->CurrentScreenName().IsEmpty());
    // The default front end takes a notice without effect.
    byDefault->ShowNotice("a", "b", 1, 0);
    auto* recording = new TRecordingFrontEnd();
    SetMatchFrontEnd(recording);
    EXPECT_EQ(GetMatchFrontEnd(), recording);
    EXPECT_EQ(recording->CurrentScreenName().ToUTF8(), "ingame");
    // Null does not keep the recording front end; a default one that reports no modal window takes
    // its place.
    SetMatchFrontEnd(nullptr);
    EXPECT_NE(GetMatchFrontEnd(), recording);
    EXPECT_EQ(GetMatchFrontEnd()->HasOpenModalWindow(), 0);
}

int32_t g_clock = 0;
// Stands in for the milliseconds clock, so each value of g_clock becomes the time that a match
// without a seed is seeded from.
int32_t Clock() { return g_clock; }

TEST(ClockSeed, AnyClockValueSeedsAMapWithoutASeed) {
    TestGame match;
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                  {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)}, 0);
    for (int32_t value : {INT32_MIN, -5, 0, 77, INT32_MAX}) {
        g_clock = value;
        SetMilliSecsSource(&Clock);
        // Reset before each start, so every InitNewMapGame starts a fresh match from the same map.
        game->Reset();
        EXPECT_EQ(game->InitNewMapGame(map), 1) << value;
        // Even INT32_MIN and the negative values must give a seed of 0 or more.
        EXPECT_GE(MersenneSeed(), 0) << value;
        // Puts the real clock back, so later tests don't read g_clock.
        SetMilliSecsSource(nullptr);
    }
}

}  // namespace
