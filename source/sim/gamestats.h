// Match statistics of one player: the live counters that the simulation raises as things happen,
// and an archive of copies taken every 15 seconds of game time for the statistics charts.
// Depends on the game clock (gametime.h) and the run-time layer's arrays and type registry.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"

// One player's counters; all 0 at construction. GetAtIndex reads them by number (0 to 10, in
// declaration order), the two shares as whole percent.
class TGameStats : public Object {
public:
    // The most a counter raised by events reaches: it stops there, some thirty years of a busy match.
    static constexpr int32_t COUNTER_MAX = 1000000000;

    int32_t population = 0;       // total population of the player's planets
    float domination = 0.0f;      // share of all planets owned, 0..1
    int32_t planetsOwned = 0;
    int32_t planetsWon = 0;       // planets that became the player's
    int32_t planetsLost = 0;      // planets that stopped being the player's
    int32_t shipsStarted = 0;
    int32_t missilesBought = 0;   // missile slots bought
    int32_t missilesStarted = 0;
    int32_t planetsHit = 0;       // the player's missiles that hit a planet
    int32_t shipsHit = 0;         // the player's missiles that destroyed a ship
    float techtreeProgress = 0.0f;  // tech tree progress, 0..1

    // A new statistics object with the same eleven values.
    virtual TGameStats* Copy();
    // The value numbered index as an integer (1 and 10: the share x 100, truncated); 0 for any
    // other index.
    virtual int32_t GetAtIndex(int32_t index);

    static void Describe(TTypeBuilder<TGameStats>& t) {
        t.Field("population", &TGameStats::population)
            .Field("domination", &TGameStats::domination)
            .Field("planetsOwned", &TGameStats::planetsOwned)
            .Field("planetsWon", &TGameStats::planetsWon)
            .Field("planetsLost", &TGameStats::planetsLost)
            .Field("shipsStarted", &TGameStats::shipsStarted)
            .Field("missilesBought", &TGameStats::missilesBought)
            .Field("missilesStarted", &TGameStats::missilesStarted)
            .Field("planetsHit", &TGameStats::planetsHit)
            .Field("shipsHit", &TGameStats::shipsHit)
            .Field("techtreeProgress", &TGameStats::techtreeProgress);
    }
};

// One player's live counters and their history: stats[i] was taken at game clock statsTime[i]
// (ms), oldest first; both arrays are null until the first copy and always equally long.
class TGameStatsArchive : public Object {
public:
    TGameStats* currentStats = new TGameStats();
    TArray<TGameStats*>* stats = nullptr;
    TArray<int64_t>* statsTime = nullptr;

    // currentStats.
    virtual TGameStats* GetCurrent();
    // Appends a copy of the current counters, stamped with the game clock.
    virtual void ArchiveCurrent();
    // Appends the given statistics and the game clock (GameTime.GetTimeGone).
    virtual void AddStats(TGameStats* stats);

    static void Describe(TTypeBuilder<TGameStatsArchive>& t) {
        t.Field("currentStats", &TGameStatsArchive::currentStats)
            .Field("stats", &TGameStatsArchive::stats)
            .Field("statsTime", &TGameStatsArchive::statsTime);
    }
};

// The match's side of the statistics, on its array of archives (player n at index n - 1) and
// with the values it gathers from players and planets passed in.

// Game seconds between two snapshots of the archives.
constexpr float GAME_STATS_SNAPSHOT_INTERVAL = 15.0f;

// count new archives (none for count <= 0): one per player slot of a new match.
TArray<TGameStatsArchive*>* NewGameStatsArchives(int32_t count);
// The archive of player id (index id - 1); null, with a log line, for an id without one.
TGameStatsArchive* GameStatsArchiveOf(TArray<TGameStatsArchive*>* archives, int32_t playerID);
// Counts a change of a planet's owner: planetsLost of a real old owner (1 and up) and
// planetsWon of a real new owner; nobody (0) and the default -1 count nothing.
void CountPlanetOwnerChange(TArray<TGameStatsArchive*>* archives, int32_t oldOwnerID, int32_t newOwnerID);
// Sets the values refreshed every tick: the player's total population, its domination
// (space share), the planets it owns and its tech tree's total progress.
void UpdateCurrentGameStats(TGameStats* stats, int32_t population, float domination, int32_t planetsOwned,
                            float techtreeProgress);
// Runs the snapshot timer (seconds to the next snapshot) down by dt game seconds; when it reaches
// 0 it starts again at GAME_STATS_SNAPSHOT_INTERVAL and the result is 1 (take a snapshot now).
int32_t AdvanceGameStatsSnapshotTimer(float& timer, float dt);

// counter + 1, stopping at TGameStats::COUNTER_MAX.
int32_t CountedEvent(int32_t counter);

// Start-up of the statistics: registers TGameStats and TGameStatsArchive.
void GameStatsStartup();
