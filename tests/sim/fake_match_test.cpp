// The test stand-in for a match keeps what it holds alive wherever it lives: the test framework
// makes fixtures with the global allocator, which under a sanitizer is not the collector's and
// is never scanned.
#include "tests/sim/fake_match.h"

#include <gtest/gtest.h>

#include "framework/platform/gc.h"
#include "tests/collector_root_support.h"
#include "tests/watches_support.h"

namespace {

// Fills the match with a planet, a ship and a missile flying at it and one tick of events; only
// the watches know them afterwards.
[[gnu::noinline]] void Populate(FakeMatch& match, Watches& watches) {
    TPlanet* planet = match.AddPlanet(1, 5, 100, 0);
    TShip* ship = match.AddShip(1, 0, 0, planet);
    TMissile* missile = match.AddMissile(2, 50, 0, ship);
    match.Tick();
    for (const void* o : {static_cast<const void*>(match.planets), static_cast<const void*>(match.ships),
                          static_cast<const void*>(match.missiles), static_cast<const void*>(match.events),
                          static_cast<const void*>(planet), static_cast<const void*>(ship),
                          static_cast<const void*>(missile)}) {
        watches.Watch(o);
    }
}

TEST(FakeMatch, HoldsItsPlanetsCraftsAndEventsThroughACollectionOutsideCollectedMemory) {
    OutsideCollectedMemory<FakeMatch> match;
    Watches watches;
    Populate(*match, watches);
    CollectWithoutStaleStack();
    EXPECT_EQ(watches.Alive(), watches.Count());
    if (watches.Alive() == watches.Count()) {
        match->Tick(10);
        EXPECT_EQ(match->ships->Count(), 1);
        EXPECT_EQ(Len(match->planets), 1);
    }
}

}  // namespace
