// Spacecraft: separate ID counters of ships and missiles, straight flight at game-time speed,
// approach and arrival events, fly-by reports that draw planetary fire, steering round planets
// in the way, and missiles that home on ships or give up on vanished ones.
#include "source/sim/spacecraft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/base/seededrandom.h"
#include "framework/platform/numbers.h"
#include "tests/collector_root_support.h"
#include "tests/sim/fake_match.h"

namespace {

class SpacecraftTest : public RootedFixture {
protected:
    FakeMatch match;
};

TEST(SpacecraftIDs, ShipsAndMissilesCountSeparately) {
    int32_t crafts = TSpacecraft::lastID, ships = TShip::lastID, missiles = TMissile::lastID;
    auto* s1 = new TShip();
    auto* m1 = new TMissile();
    auto* s2 = new TShip();
    EXPECT_EQ(s1->ID, ships + 1);
    EXPECT_EQ(s2->ID, ships + 2);
    EXPECT_EQ(m1->ID, missiles + 1);
    EXPECT_EQ(TSpacecraft::lastID, crafts + 3);  // the base counter advances for every craft

    TShip::lastID = 100;
    TMissile::lastID = 100;
    EXPECT_EQ((new TShip())->ID, (new TMissile())->ID);  // a ship and a missile may share an ID

    auto* loaded = new TShip();
    loaded->ID = 500;
    TSpacecraft::KeepIDsAbove(loaded);
    EXPECT_EQ((new TShip())->ID, 501);
    EXPECT_EQ((new TMissile())->ID, 102);
}

TEST(SpacecraftIDs, NewCraftsStartAtRest) {
    auto* s = new TShip();
    EXPECT_EQ(s->ownerID, 0);
    EXPECT_EQ(s->sourcePlanetID, -1);
    EXPECT_EQ(s->targetPlanetID, -1);
    EXPECT_EQ(s->speed, 10.0f);
    EXPECT_EQ(s->position, nullptr);
    EXPECT_EQ(s->targetPosition, nullptr);
    EXPECT_EQ(s->targetedByPlanetID, -1);
    EXPECT_EQ(s->targetedByPlayerID, -1);
    auto* m = new TMissile();
    EXPECT_EQ(m->targetShipID, -1);
    EXPECT_EQ(m->_targetCheckTurns, 10);
    m->Update();  // without a target nothing moves
    EXPECT_EQ(m->position, nullptr);
}

TEST_F(SpacecraftTest, FliesStraightAtItsSpeedPerSecondOfGameTime) {
    const struct {
        const char* name;
        float speed;
        int32_t paused;
        float x;
    } cases[] = {
        {"speed 1", 1.0f, 0, 0x1.555556p-3f},  // 10 px/s over 1/60 s
        {"speed 2", 2.0f, 0, 0x1.555556p-2f},
        {"speed 3", 3.0f, 0, 0x1.000002p-1f},
        {"paused", 3.0f, 1, 0.0f},
    };
    TPlanet* target = match.AddPlanet(1, 5, 100, 0);
    match.AddPlanet(2, 5, 50, 200);  // far off the path
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameTime::speedFactor = c.speed;
        GameTime::paused = c.paused;
        TShip* s = match.AddShip(1, 0, 0, target);
        s->Update();
        EXPECT_EQ(s->position->x, c.x);
        EXPECT_EQ(s->position->y, 0.0f);
    }
}

TEST_F(SpacecraftTest, ShipArrivesWhenTheDistanceDropsBelowOne) {
    TPlanet* target = match.AddPlanet(1, 5, 5, 0);
    TShip* s = match.AddShip(1, 0.1f, 0, target);
    s->sourcePlanetID = 4;
    match.Tick(23);  // 1.07 px left
    EXPECT_EQ(match.CountOf("Ship.ArriveTarget"), 0);
    match.Tick();
    ASSERT_EQ(match.CountOf("Ship.ArriveTarget"), 1);
    TEventBase* e = match.EventsOf("Ship.ArriveTarget")[0];
    EXPECT_EQ(e->GetSender(), s);
    EXPECT_EQ(e->GetData()->GetInt("sourcePlanetID"), 4);
    EXPECT_EQ(e->GetData()->GetInt("targetPlanetID"), target->ID);
    EXPECT_EQ(e->GetData()->GetInt("ownerID"), 1);
    EXPECT_EQ(s->targetPosition, nullptr);
    EXPECT_FALSE(match.ships->Contains(s->ID));
    float x = s->position->x;
    s->Update();  // it no longer moves
    EXPECT_EQ(s->position->x, x);
    EXPECT_EQ(target->position->x, 5.0f);  // the shared target position is untouched
}

TEST_F(SpacecraftTest, TargetPlanetFiresOnceWhenAnEnemyShipComesWithinThirty) {
    TPlanet* target = match.AddPlanet(1, 5, 40, 0, 3, 3);
    TShip* s = match.AddShip(2, 0.25f, 0, target);
    match.Tick(58);  // 30.08 px left
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 0);
    match.Tick();
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 1);
    EXPECT_EQ(s->targetedByPlanetID, target->ID);
    match.Tick(100);  // still approaching, still targeted
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 1);
    EXPECT_EQ(target->missiles, 2);
}

TEST_F(SpacecraftTest, OnlyEnemyPlanetsWithMissilesReactToAShipFlyingBy) {
    TPlanet* target = match.AddPlanet(1, 5, 200, 0);
    TPlanet* enemy = match.AddPlanet(2, 5, 60, 20, 2, 2);     // gap 9 at the closest
    TPlanet* own = match.AddPlanet(1, 5, 120, 20, 2, 2);
    TPlanet* emptyStock = match.AddPlanet(3, 5, 160, 20, 0, 0);
    TPlanet* distant = match.AddPlanet(4, 5, 100, 40, 2, 2);  // gap 29
    TShip* s = match.AddShip(1, 0, 0, target);
    for (FakeMatch::Rates& r : match.rates) r.refill = 0;  // no stock refills during the flight
    match.Tick(1300);
    EXPECT_EQ(match.CountOf("Ship.ArriveTarget"), 1);
    ASSERT_EQ(match.CountOf("Planet.SpawnMissile"), 1);
    EXPECT_EQ(match.LastData("Planet.SpawnMissile")->GetInt("sourcePlanetID"), enemy->ID);
    EXPECT_EQ(match.LastData("Planet.SpawnMissile")->GetInt("targetShipID"), s->ID);
    EXPECT_EQ(enemy->missiles, 1);
    EXPECT_EQ(own->missiles, 2);
    EXPECT_EQ(emptyStock->missiles, 0);
    EXPECT_EQ(distant->missiles, 2);
    EXPECT_EQ(s->position->y, 0.0f);  // none of them was in the way
}

// A listener of the planets' fire that ends the ship's flight ends the ship's step there: the
// planets after it hear nothing and the ship does not move.
TShip* flightToEnd = nullptr;
int32_t EndTheFlight(TEventBase* /*event*/) {
    flightToEnd->TSpacecraft::ArriveTarget();
    return 1;
}

TEST_F(SpacecraftTest, AFlightEndedByAFlyByListenerStopsWhereItIs) {
    TPlanet* target = match.AddPlanet(1, 5, 200, 0);
    match.AddPlanet(2, 5, 50, 5, 3, 3);
    match.AddPlanet(2, 5, 60, -5, 3, 3);
    flightToEnd = match.AddShip(1, 40, 0, target);
    TLink* link = EventManager->registerListenerFunction("Planet.SpawnMissile", &EndTheFlight);
    flightToEnd->Update();
    EventManager->unregisterListenerByLink(link);
    EXPECT_EQ(flightToEnd->targetPosition, nullptr);
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 1);
    EXPECT_EQ(flightToEnd->position->x, 40.0f);
    EXPECT_EQ(flightToEnd->position->y, 0.0f);
}

TEST_F(SpacecraftTest, TwoEnemyPlanetsInReachFireAlternatelyUntilEmpty) {
    TPlanet* target = match.AddPlanet(1, 5, 300, 0);
    TPlanet* a = match.AddPlanet(2, 5, 50, 20, 3, 3);
    TPlanet* b = match.AddPlanet(3, 5, 50, -20, 3, 3);
    match.AddShip(1, 50, 0, target);
    match.Tick();
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 2);
    match.Tick(5);
    GcVector<TEventBase*> shots = match.EventsOf("Planet.SpawnMissile");
    ASSERT_EQ(shots.size(), 6u);
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(shots[i]->GetSender(), i % 2 ? b : a) << i;
    EXPECT_EQ(a->missiles, 0);
    EXPECT_EQ(b->missiles, 0);
}

TEST_F(SpacecraftTest, PlanetInTheWayPushesTheShipAsideMoreStronglyCloserIn) {
    TPlanet* target = match.AddPlanet(1, 5, 200, 0);
    match.AddPlanet(1, 5, 50, 3);  // 3 px off the ship's line
    // The sideways shift in one tick of a ship heading along +x that starts at the gap (distance
    // minus diameter) before the planet.
    auto shift = [&](float gap) {
        float dist = 11.0f + gap;
        TShip* s = match.AddShip(1, 50.0f - std::sqrt(dist * dist - 9.0f), 0, target);
        s->Update();
        return s->position->y;
    };
    EXPECT_EQ(shift(3.5f), 0.0f);  // not yet within 3 px
    float shallow = shift(2.5f);
    float closer = shift(1.0f);
    float touching = shift(0.01f);
    float inside = shift(-0.5f);
    EXPECT_LT(shallow, 0.0f);  // away from the planet
    EXPECT_LT(closer, shallow);
    EXPECT_LT(touching, closer);
    EXPECT_LT(inside, touching);
}

TEST_F(SpacecraftTest, APlanetBehindTheShipOnItsLinePushesItOnWithoutBendingThePath) {
    GetDeltaTimer()->SetUpdateRate(30);
    TPlanet* target = match.AddPlanet(1, 5, 350, 150);
    match.AddPlanet(1, 5, 200, 210);  // beside the path, out of reach
    match.AddPlanet(2, 5, 70, 150);   // just left behind, on the line
    TShip* s = match.AddShip(1, 80, 150, target, 30.0f);
    float widest = 0;
    for (int32_t tick = 0; tick < 600 && match.CountOf("Ship.ArriveTarget") == 0; ++tick) {
        match.Tick();
        widest = std::max(widest, std::fabs(s->position->y - 150.0f));
    }
    EXPECT_EQ(match.CountOf("Ship.ArriveTarget"), 1);
    EXPECT_EQ(widest, 0.0f);
}

TEST_F(SpacecraftTest, ShipGoesRoundAPlanetOnItsPathAndStillArrives) {
    TPlanet* target = match.AddPlanet(1, 5, 100, 0);
    TPlanet* obstacle = match.AddPlanet(1, 5, 50, 3);
    TShip* s = match.AddShip(1, 0, 0, target);
    float closest = 1000.0f;
    for (int32_t tick = 0; tick < 2000 && match.CountOf("Ship.ArriveTarget") == 0; ++tick) {
        match.Tick();
        closest = std::min(closest, s->position->DistanceTo(obstacle->position));
    }
    EXPECT_EQ(match.CountOf("Ship.ArriveTarget"), 1);
    EXPECT_GT(closest, 10.0f);  // never deep inside the planet's diameter circle
}

TEST_F(SpacecraftTest, MissileHomesOnAMovingShipAndArrivesAtIt) {
    TPlanet* shipTarget = match.AddPlanet(2, 5, 30, 300);
    TShip* s = match.AddShip(2, 30, 0, shipTarget);
    TMissile* m = match.AddMissile(1, 0, 0, s);
    m->sourcePlanetID = 7;
    for (int32_t tick = 0; tick < 600 && match.CountOf("Missile.ArriveTarget") == 0; ++tick) match.Tick();
    ASSERT_EQ(match.CountOf("Missile.ArriveTarget"), 1);
    EXPECT_GT(s->position->y, 10.0f);  // the ship had moved on
    EXPECT_LT(m->position->DistanceTo(s->position), 1.0f + 0.17f);  // the ship moved after the hit
    TEventBase* e = match.EventsOf("Missile.ArriveTarget")[0];
    EXPECT_EQ(e->GetSender(), m);
    EXPECT_EQ(e->GetData()->GetInt("sourcePlanetID"), 7);
    EXPECT_EQ(e->GetData()->GetInt("targetPlanetID"), -1);
    EXPECT_EQ(e->GetData()->GetInt("targetShipID"), s->ID);
    EXPECT_EQ(e->GetData()->GetInt("ownerID"), 1);
    EXPECT_FALSE(match.missiles->Contains(m->ID));
    EXPECT_EQ(match.CountOf("Planet.SpawnMissile"), 0);  // a passing missile draws no fire
}

TEST_F(SpacecraftTest, MissileGivesUpWithinTenTicksWhenItsShipIsGone) {
    TPlanet* far = match.AddPlanet(2, 5, 500, 0);
    TShip* s = match.AddShip(2, 400, 0, far);
    TMissile* m = match.AddMissile(1, 0, 0, s);
    match.ships->Remove(s->ID);  // landed or destroyed
    match.Tick(9);
    EXPECT_EQ(match.CountOf("Missile.ArriveTarget"), 0);
    EXPECT_GT(m->position->x, 0.0f);  // flies on towards the last position
    match.Tick();
    ASSERT_EQ(match.CountOf("Missile.ArriveTarget"), 1);
    EXPECT_EQ(match.LastData("Missile.ArriveTarget")->GetInt("targetShipID"), s->ID);
    EXPECT_EQ(m->targetPosition, nullptr);
    EXPECT_EQ(m->_targetCheckTurns, 10);
}

TEST_F(SpacecraftTest, MissileAtALiveShipOrAPlanetIsNotEndedByTheCheck) {
    TPlanet* far = match.AddPlanet(2, 5, 500, 0);
    TShip* s = match.AddShip(2, 400, 0, far);
    match.AddMissile(1, 0, 0, s);
    auto* atPlanet = new TMissile();
    atPlanet->position = new TVec2D(0, 0);
    atPlanet->targetPlanetID = far->ID;
    atPlanet->targetPosition = far->position;
    match.missiles->Insert(atPlanet->ID, atPlanet);
    match.Tick(30);
    EXPECT_EQ(match.CountOf("Missile.ArriveTarget"), 0);
}

}  // namespace

namespace {

// Crafts of every speed from every direction land within a bounded number of ticks: fast crafts
// do not circle their target, and a planet exactly on the line (or just off it) is passed.
TEST_F(SpacecraftTest, EveryApproachLandsWithinBoundedTicks) {
    GetDeltaTimer()->SetUpdateRate(30);
    SeedRand(2718);
    const float speeds[] = {0.8f, 1.2f, 1.7f, 2.4f, 2.8f, 3.0f};  // pixels per tick
    const float offsets[] = {-1.0f, 0.0f, 0.02f, 0.1f, 0.3f, 0.5f, 2.0f, 4.0f, 8.0f};  // beside the line; -1: none
    TPlanet* target = match.AddPlanet(2, 10, 200, 150);
    const int32_t bound = 600;
    int32_t worst = 0;
    for (float pxPerTick : speeds) {
        for (float offset : offsets) {
            for (int32_t i = 0; i < 20; ++i) {
                float angle = float(RandRange(0, 359)) * 3.14159265f / 180.0f;
                float ux = std::cos(angle), uy = std::sin(angle);
                float startX = 200.0f + 90.0f * ux, startY = 150.0f + 90.0f * uy;
                match.planets = TArray<TPlanet*>::Create(0);
                match.planets->Add(target);
                if (offset >= 0) {
                    // Half-way, moved beside the line by the offset, on whole pixels.
                    TPlanet* obstacle = match.AddPlanet(1, 5, DoubleToInt(200.0 + 45.0 * ux - offset * uy + 0.5),
                                                        DoubleToInt(150.0 + 45.0 * uy + offset * ux + 0.5));
                    if (offset == 0) {
                        // Exactly on the line: the start lies beyond the obstacle's own centre.
                        startX = 200.0f + 2.0f * (obstacle->position->x - 200.0f);
                        startY = 150.0f + 2.0f * (obstacle->position->y - 150.0f);
                    }
                }
                TShip* ship = match.AddShip(1, startX, startY, target, pxPerTick * 30.0f);
                int32_t ticks = 0;
                while (match.ships->ValueForKey(ship->ID) && ticks < bound) {
                    match.Tick();
                    ++ticks;
                }
                EXPECT_LT(ticks, bound) << "speed " << pxPerTick << " offset " << offset << " angle " << angle;
                worst = std::max(worst, ticks);
                match.ships->Remove(ship->ID);
            }
        }
    }
    EXPECT_LE(worst, bound);
}

}  // namespace
