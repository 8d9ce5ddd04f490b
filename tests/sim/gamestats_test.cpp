// Match statistics: reading counters by number for the charts, copies that do not follow the live
// counters, the archive stamped with the game clock, the 15-second snapshots of a match and the
// counting of planet owner changes.
#include "source/sim/gamestats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/deltatimer.h"
#include "framework/platform/reflection.h"
#include "source/sim/gametime.h"
#include "tests/base/fake_clock.h"
#include "tests/collector_root_support.h"

namespace {

// A statistics object with a different value in every field.
TGameStats* Filled() {
    auto* s = new TGameStats();
    s->population = 120;
    s->domination = 0.4567f;
    s->planetsOwned = 3;
    s->planetsWon = 4;
    s->planetsLost = 5;
    s->shipsStarted = 6;
    s->missilesBought = 7;
    s->missilesStarted = 8;
    s->planetsHit = 9;
    s->shipsHit = 10;
    s->techtreeProgress = 0.999f;
    return s;
}

std::vector<int32_t> AllIndices(TGameStats* s) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i <= 10; ++i) values.push_back(s->GetAtIndex(i));
    return values;
}

TEST(GameStats, GetAtIndexReadsTheCountersAndSharesAsWholePercent) {
    TGameStats* s = Filled();
    EXPECT_EQ(AllIndices(s), (std::vector<int32_t>{120, 45, 3, 4, 5, 6, 7, 8, 9, 10, 99}));
    for (int32_t index : {-1, 11, 1000}) EXPECT_EQ(s->GetAtIndex(index), 0) << index;

    EXPECT_EQ(AllIndices(new TGameStats()), std::vector<int32_t>(11, 0));

    struct ShareCase {
        float share;
        int32_t percent;
    };
    const ShareCase shares[] = {{0.256f, 25}, {1.0f, 100}, {0.0f, 0}, {0.0099f, 0}, {NAN, 0}};
    for (const ShareCase& c : shares) {
        s->domination = c.share;
        s->techtreeProgress = c.share;
        EXPECT_EQ(s->GetAtIndex(1), c.percent) << c.share;
        EXPECT_EQ(s->GetAtIndex(10), c.percent) << c.share;
    }
}

TEST(GameStats, CopyKeepsTheValuesAndDoesNotFollowTheOriginal) {
    TGameStats* original = Filled();
    TGameStats* copy = original->Copy();
    ASSERT_NE(copy, original);
    EXPECT_EQ(AllIndices(copy), AllIndices(original));
    EXPECT_EQ(copy->domination, 0.4567f);
    EXPECT_EQ(copy->techtreeProgress, 0.999f);
    original->shipsStarted = 60;
    EXPECT_EQ(copy->shipsStarted, 6);
}

class GameStatsArchiveTest : public RootedFixture {
protected:
    void SetUp() override {
        GameTime::Reset();
        period = GetDeltaTimer()->_updateRate;
        GetDeltaTimer()->SetUpdateRate(25);  // 40 ms per tick
    }
    void TearDown() override {
        GetDeltaTimer()->_updateRate = period;
        GameTime::Reset();
    }

    // One match tick: the game clock advances, then the snapshot timer runs as the match does it.
    void Tick(TGameStatsArchive* archive) {
        clock.Advance(40);
        GameTime::Update();
        if (AdvanceGameStatsSnapshotTimer(snapshotTimer, GetGameTimeDelta())) archive->ArchiveCurrent();
    }

    FakeClock clock{5000};
    float period = 0;
    float snapshotTimer = 0.0f;  // 0 before the process's first match
};

TEST_F(GameStatsArchiveTest, AddStatsStampsTheGameClockAndArchiveCurrentTakesACopy) {
    auto* archive = new TGameStatsArchive();
    ASSERT_NE(archive->GetCurrent(), nullptr);
    EXPECT_EQ(Len(archive->stats), 0);
    EXPECT_EQ(Len(archive->statsTime), 0);

    GameTime::gameMillisecs = 15000;
    TGameStats* given = Filled();
    archive->AddStats(given);
    archive->GetCurrent()->shipsStarted = 2;
    GameTime::gameMillisecs = 30000;
    archive->ArchiveCurrent();
    archive->GetCurrent()->shipsStarted = 3;

    ASSERT_EQ(Len(archive->stats), 2);
    ASSERT_EQ(Len(archive->statsTime), 2);
    EXPECT_EQ((*archive->stats)[0], given);
    EXPECT_EQ((*archive->statsTime)[0], 15000);
    EXPECT_NE((*archive->stats)[1], archive->GetCurrent());
    EXPECT_EQ((*archive->stats)[1]->shipsStarted, 2);
    EXPECT_EQ((*archive->statsTime)[1], 30000);
}

TEST_F(GameStatsArchiveTest, AMatchArchivesEveryFifteenGameSecondsFromItsFirstTick) {
    auto* archive = new TGameStatsArchive();
    // The match's first tick is the first clock update after the reset: it adds no time. The
    // timer restarts at 15 s after the tick that ran it out, so each snapshot comes up to a tick
    // late: the fifth is taken a few ticks after 60 s.
    while (GameTime::GetTimeGone() < 60500) Tick(archive);
    ASSERT_EQ(Len(archive->stats), 5);
    const int64_t expected[] = {0, 15000, 30000, 45000, 60000};
    for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(double((*archive->statsTime)[i]), double(expected[i]), 200.0) << i;

    // Ten seconds after the last snapshot the match ends; the next one starts its clock at 0 but
    // keeps the timer, so its first snapshot comes after the remaining five seconds.
    int64_t last = (*archive->statsTime)[4];
    while (GameTime::GetTimeGone() < last + 10000) Tick(archive);
    EXPECT_EQ(Len(archive->stats), 5);
    GameTime::Reset();
    auto* next = new TGameStatsArchive();
    while (GameTime::GetTimeGone() < 6000) Tick(next);
    ASSERT_EQ(Len(next->stats), 1);
    EXPECT_NEAR(double((*next->statsTime)[0]), 5000.0, 200.0);
}

TEST(GameStatsArchives, OnePerPlayerSlotFoundByPlayerID) {
    TArray<TGameStatsArchive*>* archives = NewGameStatsArchives(6);
    ASSERT_EQ(Len(archives), 6);
    for (int32_t id = 1; id <= 6; ++id) {
        TGameStatsArchive* archive = GameStatsArchiveOf(archives, id);
        ASSERT_EQ(archive, (*archives)[id - 1]) << id;
        EXPECT_NE(archive->GetCurrent(), nullptr);
        for (int32_t other = 1; other < id; ++other) EXPECT_NE(archive, (*archives)[other - 1]);
    }
    for (int32_t id : {0, -1, 7}) EXPECT_EQ(GameStatsArchiveOf(archives, id), nullptr) << id;
    EXPECT_EQ(GameStatsArchiveOf(nullptr, 1), nullptr);
    EXPECT_EQ(Len(NewGameStatsArchives(0)), 0);
}

TEST(GameStatsArchives, PlanetOwnerChangesCountAsLostAndWon) {
    struct OwnerCase {
        int32_t oldOwner, newOwner;
        int32_t lost1, won1, lost2, won2;
    };
    const OwnerCase cases[] = {
        {0, 1, 0, 1, 0, 0},   // a neutral planet taken
        {-1, 1, 0, 1, 0, 0},  // the default old owner counts nothing
        {1, 2, 1, 0, 0, 1},   // conquered
        {2, 0, 0, 0, 1, 0},   // fell neutral: lost, won by nobody
        {1, -1, 1, 0, 0, 0},
        {9, 1, 0, 1, 0, 0},   // an owner without statistics is skipped
        {1, 1, 1, 1, 0, 0},
    };
    for (const OwnerCase& c : cases) {
        TArray<TGameStatsArchive*>* archives = NewGameStatsArchives(6);
        CountPlanetOwnerChange(archives, c.oldOwner, c.newOwner);
        TGameStats* one = GameStatsArchiveOf(archives, 1)->GetCurrent();
        TGameStats* two = GameStatsArchiveOf(archives, 2)->GetCurrent();
        EXPECT_EQ(one->planetsLost, c.lost1) << c.oldOwner << " -> " << c.newOwner;
        EXPECT_EQ(one->planetsWon, c.won1) << c.oldOwner << " -> " << c.newOwner;
        EXPECT_EQ(two->planetsLost, c.lost2) << c.oldOwner << " -> " << c.newOwner;
        EXPECT_EQ(two->planetsWon, c.won2) << c.oldOwner << " -> " << c.newOwner;
    }
}

TEST(GameStatsArchives, OwnerChangeCountsStopAtTheIntLimit) {
    TArray<TGameStatsArchive*>* archives = NewGameStatsArchives(6);
    TGameStats* one = GameStatsArchiveOf(archives, 1)->GetCurrent();
    TGameStats* two = GameStatsArchiveOf(archives, 2)->GetCurrent();
    one->planetsLost = INT32_MAX;
    two->planetsWon = INT32_MAX;
    CountPlanetOwnerChange(archives, 1, 2);
    EXPECT_EQ(one->planetsLost, INT32_MAX);
    EXPECT_EQ(two->planetsWon, INT32_MAX);
}

TEST(GameStatsArchives, TheTickRefreshLeavesTheEventCounters) {
    TGameStats* s = Filled();
    UpdateCurrentGameStats(s, 33, 0.25f, 2, 0.5f);
    EXPECT_EQ(AllIndices(s), (std::vector<int32_t>{33, 25, 2, 4, 5, 6, 7, 8, 9, 10, 50}));
}

TEST(GameStatsArchives, SavegamesCanCreateBothClassesByName) {
    for (const char* name : {"TGameStats", "TGameStatsArchive"}) {
        TTypeId* type = TTypeId::ForName(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_NE(type->NewObject(), nullptr) << name;
    }
}

}  // namespace
