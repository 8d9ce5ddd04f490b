/*
 * Keeps each player's match statistics. The match raises live counters through
 * CountPlanetOwnerChange and CountedEvent, and it overwrites the values refreshed each tick
 * through UpdateCurrentGameStats. When AdvanceGameStatsSnapshotTimer fires, ArchiveCurrent stores
 * a copy of the counters stamped with the game clock. Archives are addressed by player ID, at
 * index ID - 1, through GameStatsArchiveOf.
 */
#include "source/sim/gamestats.h"

#include "framework/base/logger.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/gametime.h"
#include "source/sim/saturating.h"

namespace {

// A share (0..1) as whole percent, truncated; a share that is not a number (no planets) gives 0.
int32_t Percent(float share) { return DoubleToInt(double(share * 100.0f)); }

}  // namespace

TGameStats* TGameStats::Copy() {
    auto* copy = new TGameStats();
    copy->population = population;
    copy->domination = domination;
    copy->planetsOwned = planetsOwned;
    copy->planetsWon = planetsWon;
    copy->planetsLost = planetsLost;
    copy->shipsStarted = shipsStarted;
    copy->missilesBought = missilesBought;
    copy->missilesStarted = missilesStarted;
    copy->planetsHit = planetsHit;
    copy->shipsHit = shipsHit;
    copy->techtreeProgress = techtreeProgress;
    return copy;
}

int32_t TGameStats::GetAtIndex(int32_t index) {
    switch (index) {
        case 0: return population;
        // For example, a domination of 0.456 reads as 45.
        case 1: return Percent(domination);
        case 2: return planetsOwned;
        case 3: return planetsWon;
        case 4: return planetsLost;
        case 5: return shipsStarted;
        case 6: return missilesBought;
        case 7: return missilesStarted;
        case 8: return planetsHit;
        case 9: return shipsHit;
        case 10: return Percent(techtreeProgress);
        default: return 0;
    }
}

TGameStats* TGameStatsArchive::GetCurrent() { return currentStats; }

// A copy is stored so that later counting does not change the archived entry.
void TGameStatsArchive::ArchiveCurrent() { AddStats(currentStats->Copy()); }

void TGameStatsArchive::AddStats(TGameStats* entry) {
    if (!stats) stats = new TArray<TGameStats*>();
    // Both arrays are made and appended together, which keeps them equally long.
    if (!statsTime) statsTime = new TArray<int64_t>();
    stats->Add(entry);
    statsTime->Add(GameTime::GetTimeGone());
}

TArray<TGameStatsArchive*>* NewGameStatsArchives(int32_t count) {
    auto* archives = new TArray<TGameStatsArchive*>();
    for (int32_t i = 0; i < count; ++i) archives->Add(new TGameStatsArchive());
    return archives;
}

TGameStatsArchive* GameStatsArchiveOf(TArray<TGameStatsArchive*>* archives, int32_t playerID) {
    // IDs below 1, IDs beyond the array and empty slots give null; for example, player 7 with six
    // archives logs a line and gets null.
    if (playerID < 1 || playerID > Len(archives) || !(*archives)[playerID - 1]) {
        TLogger::Log("GameStatsArchiveOf", "no statistics for player " + String::FromInt(playerID), LOG_ERROR);
        return nullptr;
    }
    return (*archives)[playerID - 1];
}

int32_t CountedEvent(int32_t counter) { return CountedUpTo(counter, TGameStats::COUNTER_MAX); }

void CountPlanetOwnerChange(TArray<TGameStatsArchive*>* archives, int32_t oldOwnerID, int32_t newOwnerID) {
    // For example, a planet passing from player 2 to player 3 raises planetsLost at index 1 and
    // planetsWon at index 2, and when both sides carry the same ID both counters rise.
    if (oldOwnerID >= 1) {
        if (TGameStatsArchive* archive = GameStatsArchiveOf(archives, oldOwnerID)) {
            TGameStats* current = archive->GetCurrent();
            current->planetsLost = CountedEvent(current->planetsLost);
        }
    }
    if (newOwnerID >= 1) {
        if (TGameStatsArchive* archive = GameStatsArchiveOf(archives, newOwnerID)) {
            TGameStats* current = archive->GetCurrent();
            current->planetsWon = CountedEvent(current->planetsWon);
        }
    }
}

void UpdateCurrentGameStats(TGameStats* stats, int32_t population, float domination, int32_t planetsOwned,
                            float techtreeProgress) {
    stats->population = population;
    stats->domination = domination;
    stats->planetsOwned = planetsOwned;
    stats->techtreeProgress = techtreeProgress;
}

int32_t AdvanceGameStatsSnapshotTimer(float& timer, float dt) {
    timer -= dt;
    // For example, a timer of 0.02 and a dt of 0.033 leave -0.013, so the timer restarts at 15 and
    // the result is 1, with the overshoot dropped; a timer that starts at 0 fires on the first
    // call.
    if (timer > 0.0f) return 0;
    timer = GAME_STATS_SNAPSHOT_INTERVAL;
    return 1;
}

void GameStatsStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TGameStats, Object>("TGameStats");
        RegisterType<TGameStatsArchive, Object>("TGameStatsArchive");
    });
}
