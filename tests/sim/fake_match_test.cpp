// The test stand-in for a match keeps what it holds alive wherever it lives: the test framework
// makes fixtures with the global allocator, which under a sanitizer is not the collector's and
// is never scanned.
#include "tests/sim/fake_match.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "framework/platform/gc.h"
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
    void* place = std::malloc(sizeof(FakeMatch));  // plain heap memory: never scanned
    ASSERT_NE(place, nullptr);
    auto* match = new (place) FakeMatch();
    Watches watches;
    Populate(*match, watches);
    CollectFully();
    EXPECT_EQ(watches.Alive(), watches.Count());
    if (watches.Alive() == watches.Count()) {
        match->Tick(10);
        EXPECT_EQ(match->ships->Count(), 1);
        EXPECT_EQ(Len(match->planets), 1);
    }
    match->~FakeMatch();
    std::free(place);
}

}  // namespace
