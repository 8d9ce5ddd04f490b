// How fast the simulation runs whole matches without a window: three seeded matches of computer
// players, tick by tick on the virtual clock, with tick times, crafts in flight, the collector's
// work and the cost of a quicksave, a load and a summary at the busiest moment, with the memory a
// quicksave and three quicksave and load cycles leave behind. Prints one table; nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/headless_match.h"
#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/platform/files.h"
#include "framework/platform/gc.h"
#include "source/sim/savegame.h"
#include "source/sim/spacecraft.h"
#include "source/sim/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

// Steady clock, so changes to the system time cannot skew a figure; the result keeps fractions of
// a millisecond.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One column of the table: a match setup, the most ticks it may run and whether it stops at the
// first winner instead of always running to the limit.
struct Fixture {
    const char* name;
    HeadlessMatchSetup setup;
    int64_t tickLimit;
    bool toWinner;
};

// Filled by Run from two plays of the same seeded match: the timed play gives the tick, craft,
// collector and heap figures; a replay to peakTick gives the save, load, summary and memory
// figures.
struct Figures {
    int64_t ticks = 0;
    double wallMs = 0;
    double meanMs = 0, p99Ms = 0, maxMs = 0;
    int32_t peakShips = 0, peakMissiles = 0, peakTick = 0;
    int32_t mostLaunchedInTick = 0;
    int64_t shipsLaunched = 0, missilesFired = 0, captures = 0;
    int64_t gameMs = 0;
    int32_t winner = 0;
    uint64_t collections = 0;
    double pauseMs = 0, longestPauseMs = 0;
    size_t heapPeak = 0;
    double garbagePerTick = 0, garbagePerShipTick = 0;
    int64_t saveBytes = 0;
    double saveMs = 0, loadMs = 0, summaryMs = 0;
    double heapKeptBySaveMB = 0;
    double rssBeforeCyclesMB = 0, rssAfterCyclesMB = 0;
};

// The resident set of the process.
double ResidentMB() {
    // The second field of /proc/self/statm is resident pages, turned into MB with the page size;
    // an unreadable or unparsable file gives 0.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The collector's pauses, timed from its start and end events.
Clock::time_point g_collectionStart;
double g_pauseMs = 0;
double g_longestPauseMs = 0;
// Installed once in main for every run; any collector event other than start and end is ignored,
// and the totals run on until Run zeroes them.
void OnCollection(GC_EventType event) {
    if (event == GC_EVENT_START) g_collectionStart = Clock::now();
    if (event == GC_EVENT_END) {
        double ms = MillisecondsSince(g_collectionStart);
        g_pauseMs += ms;
        g_longestPauseMs = std::max(g_longestPauseMs, ms);
    }
}

int64_t g_captures = 0;
// Counts a Planet.SetOwner event only when its data holds an ownerID above 0; events without data
// or with ownerID 0 are not counted.
int32_t CountCapture(TEventBase* event) {
    if (event->GetData() && event->GetData()->GetInt("ownerID", 0) > 0) ++g_captures;
    return 1;
}

Figures Run(const Fixture& fixture) {
    Figures f;
    std::vector<double> tickMs;
    tickMs.reserve(size_t(fixture.tickLimit));
    {
        HeadlessMatch match(fixture.setup);
        // The match's set-up garbage is collected before the counters are read, so that collection
        // neither counts as garbage nor as a pause, since g_pauseMs is zeroed only afterwards.
        CollectFully();
        g_captures = 0;
        TLink* link = EventManager->registerListenerFunction("Planet.SetOwner", &CountCapture);
        g_pauseMs = 0;
        g_longestPauseMs = 0;
        GC_word collectionsBefore = GC_get_gc_no();
        size_t bytesBefore = GC_get_total_bytes();
        // The constructor set the ID counters to 0, so these hold what the match's own start
        // created; the loop's crafts are the rise from here.
        int32_t shipsBefore = TShip::lastID;
        int32_t missilesBefore = TMissile::lastID;
        int64_t shipTicks = 0;

        Clock::time_point started = Clock::now();
        // A winner ends the loop only for fixtures with toWinner; otherwise it runs to tickLimit.
        while (match.ticks < fixture.tickLimit && !(fixture.toWinner && HeadlessMatch::Winner())) {
            int32_t ships = TShip::lastID;
            Clock::time_point t0 = Clock::now();
            match.Tick();
            tickMs.push_back(MillisecondsSince(t0));
            // The rise of TShip::lastID across one tick is taken as the ships launched in it.
            f.mostLaunchedInTick = std::max(f.mostLaunchedInTick, TShip::lastID - ships);
            int32_t inFlight = space->ships->Count();
            shipTicks += inFlight;
            if (inFlight > f.peakShips) {
                f.peakShips = inFlight;
                // Tick has already counted itself, so this is the number of ticks run when the
                // peak was seen; the replay runs exactly that many. The strict comparison keeps
                // the earliest of equal peaks.
                f.peakTick = int32_t(match.ticks);
            }
            f.peakMissiles = std::max(f.peakMissiles, space->missiles->Count());
            f.heapPeak = std::max(f.heapPeak, size_t(GC_get_heap_size()));
        }
        f.wallMs = MillisecondsSince(started);
        // Removed while the match still exists, before its destructor puts the globals back.
        EventManager->unregisterListenerByLink(link);

        f.ticks = match.ticks;
        f.gameMs = GameTime::gameMillisecs;
        f.winner = HeadlessMatch::Winner();
        f.shipsLaunched = TShip::lastID - shipsBefore;
        f.missilesFired = TMissile::lastID - missilesBefore;
        f.captures = g_captures;
        f.collections = GC_get_gc_no() - collectionsBefore;
        f.pauseMs = g_pauseMs;
        f.longestPauseMs = g_longestPauseMs;
        // The collector's total counts every byte ever allocated, so the difference is what the
        // loop allocated. Per ship and tick it is divided by ships in flight summed over ticks,
        // e.g. 600 ticks at 200 ships gives 120,000.
        double garbage = double(GC_get_total_bytes() - bytesBefore);
        f.garbagePerTick = f.ticks ? garbage / double(f.ticks) : 0;
        f.garbagePerShipTick = shipTicks ? garbage / double(shipTicks) : 0;
    }

    std::vector<double> sorted = tickMs;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        double sum = 0;
        for (double ms : sorted) sum += ms;
        f.meanMs = sum / double(sorted.size());
        // The index is the smaller of n - 1 and 0.99 n rounded down: 18,000 ticks give index
        // 17,820, while 50 ticks give 49, the maximum.
        f.p99Ms = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
        f.maxMs = sorted.back();
    }

    // The same seeded match once more, up to its busiest tick, to save and load it there.
    {
        // A fresh match on the same setup starts its craft IDs from 1 again, so it is meant to
        // reach the busiest moment of the timed play.
        HeadlessMatch match(fixture.setup);
        while (match.ticks < f.peakTick) match.Tick();
        String path = TSaveGame::GetSavegameURI("quicksave");
        CollectFully();
        f.rssBeforeCyclesMB = ResidentMB();
        // Read after a full collection, as is the figure after the save, so the difference is the
        // heap the save leaves behind rather than its garbage.
        size_t heapBefore = CollectorHeapSize();
        // A save ends with flushing its file to the disk, which also waits for what other programs
        // left unwritten (a build just before): that is flushed first, so the figure is the save's.
        sync();
        Clock::time_point t0 = Clock::now();
        TSaveGame::Save(path);
        f.saveMs = MillisecondsSince(t0);
        f.saveBytes = FileSize(path);
        CollectFully();
        f.heapKeptBySaveMB = (double(CollectorHeapSize()) - double(heapBefore)) / 1048576.0;
        // The best of five, as the load window reads a summary while nothing else runs.
        f.summaryMs = 1e9;
        for (int32_t i = 0; i < 5; ++i) {
            t0 = Clock::now();
            TSaveGame::GetGameSummary(path);
            f.summaryMs = std::min(f.summaryMs, MillisecondsSince(t0));
        }
        t0 = Clock::now();
        // The load reads the file the save just wrote; it is timed once, after the summaries.
        TSaveGame::Load(path);
        f.loadMs = MillisecondsSince(t0);

        // Two more quicksaves and loads, as a player would make them, and what stays behind.
        for (int32_t i = 0; i < 2; ++i) {
            TSaveGame::Save(path);
            TSaveGame::Load(path);
        }
        CollectFully();
        f.rssAfterCyclesMB = ResidentMB();
    }
    return f;
}

// The label is padded to 58 columns and each fixture's text right-aligned in 16; the capture-free
// lambdas in main convert to the cell function pointer.
void Row(const char* label, const std::vector<Figures>& all, std::string (*cell)(const Figures&)) {
    std::printf("%-58s", label);
    for (const Figures& f : all) std::printf("%16s", cell(f).c_str());
    std::printf("\n");
}

// Takes a double, so the int figures passed in convert to it and print with "%.0f".
std::string Fmt(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

}  // namespace

int main() {
    SimStartup();
    TLogger::setLogMode(LOG_ERROR);
    TLogger::setPrintMode(LOG_ERROR);
    // Must be installed before any match so every collection of every run passes through
    // OnCollection.
    GC_set_on_collection_event(&OnCollection);

    HeadlessMatchSetup a;
    a.players = 6;
    a.width = 518;
    a.height = 370;
    a.planets = 15;
    a.seed = 20261215;
    // B is A on a wider map with more planets and difficulty 200; C is B at game speed 3. Each
    // keeps A's seed.
    HeadlessMatchSetup b = a;
    b.width = 777;
    b.planets = 99;
    b.difficulty = 200;
    HeadlessMatchSetup c = b;
    c.speed = 3;
    // A's limit of 1,000,000 ticks is meant to let it run to a winner; 18,000 ticks of 33, 33 and
    // 34 ms are 600,000 ms of platform clock.
    std::vector<Fixture> fixtures = {
        {"A", a, 1000000, true},
        {"B", b, 18000, true},
        {"C", c, 18000, true},
    };

    std::vector<Figures> all;
    for (const Fixture& fixture : fixtures) all.push_back(Run(fixture));

    // This heading is fixed text; it does not follow the fixtures above and must be changed with
    // them.
    std::printf("Headless matches of 6 computer players (A: 518 x 370, 15 planets, to the winner; B: 777 x 370,\n"
                "99 planets, difficulty 200, at most 18,000 ticks; C: B at game speed 3). One core, virtual clock.\n\n");
    std::printf("%-58s%16s%16s%16s\n", "", "A", "B", "C");
    Row("ticks per second (wall)", all, [](const Figures& f) { return Fmt("%.0f", f.ticks / (f.wallMs / 1000.0)); });
    // 30 ticks a second is the virtual clock's pace of 100 ms per three ticks; e.g. 6,000 ticks in
    // 2,000 ms of wall time give 3,000 a second, 100.0x.
    Row("  headroom over 30 per second", all,
        [](const Figures& f) { return Fmt("%.1fx", f.ticks / (f.wallMs / 1000.0) / 30.0); });
    Row("tick time mean (ms)", all, [](const Figures& f) { return Fmt("%.3f", f.meanMs); });
    Row("tick time 99th percentile (ms)", all, [](const Figures& f) { return Fmt("%.3f", f.p99Ms); });
    Row("tick time max (ms)", all, [](const Figures& f) { return Fmt("%.3f", f.maxMs); });
    Row("peak ships in flight", all, [](const Figures& f) { return Fmt("%.0f", f.peakShips); });
    Row("peak missiles in flight", all, [](const Figures& f) { return Fmt("%.0f", f.peakMissiles); });
    Row("most ships launched in one tick", all, [](const Figures& f) { return Fmt("%.0f", f.mostLaunchedInTick); });
    Row("ships launched", all, [](const Figures& f) { return Fmt("%.0f", double(f.shipsLaunched)); });
    Row("missiles fired", all, [](const Figures& f) { return Fmt("%.0f", double(f.missilesFired)); });
    Row("captures", all, [](const Figures& f) { return Fmt("%.0f", double(f.captures)); });
    Row("match length (ticks)", all, [](const Figures& f) { return Fmt("%.0f", double(f.ticks)); });
    Row("match length (game seconds)", all, [](const Figures& f) { return Fmt("%.1f", f.gameMs / 1000.0); });
    Row("winner (0: none yet)", all, [](const Figures& f) { return Fmt("%.0f", f.winner); });
    Row("collections", all, [](const Figures& f) { return Fmt("%.0f", double(f.collections)); });
    Row("collection pause total (ms)", all, [](const Figures& f) { return Fmt("%.1f", f.pauseMs); });
    Row("collection pause longest (ms)", all, [](const Figures& f) { return Fmt("%.2f", f.longestPauseMs); });
    Row("heap peak (MB)", all, [](const Figures& f) { return Fmt("%.1f", f.heapPeak / 1048576.0); });
    Row("garbage per tick (bytes)", all, [](const Figures& f) { return Fmt("%.0f", f.garbagePerTick); });
    Row("garbage per ship and tick (bytes)", all, [](const Figures& f) { return Fmt("%.1f", f.garbagePerShipTick); });
    Row("busiest tick (ships in flight peak)", all, [](const Figures& f) { return Fmt("%.0f", f.peakTick); });
    Row("  quicksave size (KB)", all, [](const Figures& f) { return Fmt("%.0f", f.saveBytes / 1024.0); });
    Row("  quicksave time (ms)", all, [](const Figures& f) { return Fmt("%.1f", f.saveMs); });
    Row("  load time (ms)", all, [](const Figures& f) { return Fmt("%.1f", f.loadMs); });
    Row("  summary time, best of 5 (ms)", all, [](const Figures& f) { return Fmt("%.2f", f.summaryMs); });
    Row("  heap kept after a quicksave (MB)", all, [](const Figures& f) { return Fmt("%.1f", f.heapKeptBySaveMB); });
    Row("  RSS after 3 save and load cycles (MB, before -> after)", all, [](const Figures& f) {
        return Fmt("%.0f", f.rssBeforeCyclesMB) + " -> " + Fmt("%.0f", f.rssAfterCyclesMB);
    });
    return 0;
}
