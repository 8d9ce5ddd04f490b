// The space model: campaign and random layouts (edges, clamping, the order of random draws,
// placement failure), the stores and their counts, the four listeners that make crafts and apply
// their arrivals, the tick order over copies of the stores, and one player action followed from
// the click to the change of owner.
#include "source/sim/space.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/base/seededrandom.h"
#include "source/sim/namegenerator.h"
#include "tests/collector_root_support.h"
#include "tests/sim/real_match.h"

namespace {

// Each test gets a RealMatch built with 3. The tests read event counts, the data of the last
// event, per-player statistics and the players from it.
class SpaceTest : public RootedFixture {
protected:
    RealMatch match{3};
};

// A ship of the owner at (x, y) flying to the planet, stored in the space.
TShip* ShipTo(int32_t owner, float x, float y, TPlanet* target) {
    // Builds a ship by hand, so no launch event fires and no launch statistic changes. The ship
    // goes straight into the store of the global space.
    auto* s = new TShip();
    s->ownerID = owner;
    s->position = new TVec2D(x, y);
    // The start is a separate copy, so moving the ship never moves its recorded start.
    s->sourcePosition = s->position->Copy();
    s->targetPlanetID = target->ID;
    // The ship shares the planet's own position object instead of holding a copy.
    s->targetPosition = target->position;
    space->AddShip(s);
    return s;
}

// Creates a simple event and triggers it at once. The tests check the stores right after Raise
// returns.
void Raise(const char* trigger, TData* data, Object* sender) { TEventSimple::Create(trigger, data, sender)->Trigger(); }

// The wanted values follow a 15-pixel margin. For example, "x from the right edge" gives 300 − 20
// = 280, and "y from the bottom edge" gives 185 − 30 = 155. A y of 500 is clamped to 185 − 15 =
// 170. An x of 5 rises to 15. An x2 of 400 gives −100, which is clamped up to 15.
TEST_F(SpaceTest, ConfiguredPositionsMeasureFromEdgesAndStayInsideTheMap) {
    const struct {
        const char* name;
        int32_t width, height;
        int32_t x, y, x2, y2;
        int32_t wantX, wantY;
    } cases[] = {
        {"x from the right edge", 300, 200, -1, 50, 20, -1, 280, 50},
        {"y from the bottom edge", 259, 185, 40, -1, -1, 30, 40, 155},
        {"clamped to the margin", 259, 185, 5, 500, -1, -1, 15, 170},
        {"a given x wins over x2", 300, 200, 100, 60, 20, -1, 100, 60},
        {"an edge distance beyond the map is clamped", 300, 200, -1, 50, 400, -1, 15, 50},
    };
    for (const auto& c : cases) {
        auto* config = new TData();
        // An x or y of -1 is still written into the configuration. The layout reads it as "not
        // given" and falls back to x2 or y2, which are only added when a case sets them.
        config->AddNumber("x", c.x)->AddNumber("y", c.y)->AddNumber("population", 4);
        if (c.x2 != -1) config->AddNumber("x2", c.x2);
        if (c.y2 != -1) config->AddNumber("y2", c.y2);
        // Each pass re-initialises the same global space, so planet 1 is always the planet of the
        // current case.
        space->Init(TArray<TData*>::Of({config}), 2, c.width, c.height);
        TPlanet* p = space->GetPlanet(1);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->position->x, float(c.wantX)) << c.name;
        EXPECT_EQ(p->position->y, float(c.wantY)) << c.name;
    }
}

// PlanetAt(50, 60, 2, 12) sets position, owner and population, which the checks below read back.
// The extra keys cover name, missiles, missile limit and research points.
TEST_F(SpaceTest, ConfigurationsGiveTheirValuesAndDefaults) {
    auto* full = RealMatch::PlanetAt(50, 60, 2, 12);
    full->AddString("name", "Vega")->AddNumber("missiles", 3)->AddNumber("missileLimit", 7);
    full->AddNumber("researchPoints", 1.5);
    // Seeding here lets the second half of the test replay the exact draws that Init made for the
    // planet without a configuration.
    SeedRand(77);
    // The null first entry is the missing configuration. Planet IDs follow array order from 1, so
    // the full configuration becomes planet 2.
    space->Init(TArray<TData*>::Of({nullptr, full}), 2, 259, 185);

    ASSERT_EQ(Len(space->planets), 2);
    ASSERT_EQ(Len(space->_shipsAlive), 3);  // players + 1
    TPlanet* a = space->GetPlanet(2);
    EXPECT_EQ(a->ID, 2);
    EXPECT_EQ(a->size, 11);
    EXPECT_EQ(a->name.ToUTF8(), "Vega");
    EXPECT_EQ(a->ownerID, 2);
    EXPECT_EQ(a->population, 12);
    EXPECT_EQ(a->missiles, 3);
    EXPECT_EQ(a->missilesLimit, 7);
    EXPECT_EQ(a->researchPoints, 1.5f);
    EXPECT_EQ(match.CountOf("Planet.SetOwner"), 0);  // owners are set without an event

    // The missing configuration: after the background stars a generated name, then a random
    // place (the first planet takes its first draw), then a drawn population.
    SeedRand(77);
    // The probe gets the same 259 x 185 size as the real layout, so its star draws match the ones
    // Init made.
    auto* stars = new TSpace();
    stars->width = 259;
    stars->height = 185;
    stars->InitBackgroundStars();
    String name = GeneratePlanetName();
    // The bounds match the margin: 15 to 244 across and 15 to 170 down. Because no other planet is
    // placed yet, the first try at a place is accepted.
    int32_t x = RandRange(15, 259 - 15);
    int32_t y = RandRange(15, 185 - 15);
    // Unowned planets without a configuration draw their population from 5 to 10.
    int32_t population = RandRange(5, 10);
    TPlanet* b = space->GetPlanet(1);
    EXPECT_EQ(b->ID, 1);
    EXPECT_EQ(b->size, 11);
    EXPECT_EQ(b->name.ToUTF8(), name.ToUTF8());
    EXPECT_EQ(b->position->x, float(x));
    EXPECT_EQ(b->position->y, float(y));
    EXPECT_EQ(b->population, population);
    EXPECT_EQ(b->ownerID, 0);
    EXPECT_EQ(b->missiles, 0);
    EXPECT_EQ(b->missilesLimit, 0);
    EXPECT_EQ(b->researchPoints, 0.0f);
}

// The lambda turns a whole layout into one string of names, positions, populations and owners.
// Equal strings mean the same layout.
TEST_F(SpaceTest, RandomLayoutIsTheSameForTheSameSeed) {
    auto layout = [](int32_t seed) {
        SeedRand(seed);
        space->InitRandom(3, 12, 259, 185);
        String text;
        for (TPlanet* p : *space->planets) {
            text = text + p->name + " " + p->position->ToString() + " " + String::FromInt(p->population) + " " +
                   String::FromInt(p->ownerID) + ";";
        }
        return text.ToUTF8();
    };
    std::string first = layout(4242);
    EXPECT_EQ(layout(4242), first);
    // A neighbouring seed must give a different layout, so the draws really depend on the seed.
    EXPECT_NE(layout(4243), first);

    SeedRand(4242);
    space->InitRandom(3, 12, 259, 185);
    ASSERT_EQ(Len(space->planets), 12);
    for (int32_t i = 0; i < 12; ++i) {
        TPlanet* p = (*space->planets)[i];
        EXPECT_EQ(p->ID, i + 1);
        EXPECT_GE(p->position->x, 15.0f);
        EXPECT_LE(p->position->x, 244.0f);
        EXPECT_GE(p->position->y, 15.0f);
        EXPECT_LE(p->position->y, 170.0f);
        // The first three planets are homes. Each goes to player i + 1 with 8 inhabitants.
        EXPECT_EQ(p->ownerID, i < 3 ? i + 1 : 0) << "home planets go to players 1..3 in array order";
        if (i < 3) EXPECT_EQ(p->population, 8);
        else EXPECT_TRUE(p->population >= 5 && p->population <= 10) << p->population;
        for (int32_t j = 0; j < i; ++j) {
            // No two planets are closer than 4, which is the spacing the random placement keeps.
            EXPECT_GE(p->position->DistanceTo((*space->planets)[j]->position), 4.0f);
        }
    }
}

// Unlike Init, the random layout gives the home planets away through Planet.SetOwner events. With
// 2 players there are exactly 2 events, and the last one moves planet 2 from neutral (0) to player
// 2.
TEST_F(SpaceTest, RandomLayoutRaisesTheOwnerChangesOfTheHomePlanets) {
    SeedRand(9);
    space->InitRandom(2, 5, 259, 185);
    ASSERT_EQ(match.CountOf("Planet.SetOwner"), 2);
    TData* last = match.LastData("Planet.SetOwner");
    EXPECT_EQ(last->GetInt("planetID"), 2);
    EXPECT_EQ(last->GetInt("oldOwnerID"), 0);
    EXPECT_EQ(last->GetInt("ownerID"), 2);
}

// On a 40 x 40 map the margin leaves x and y only 15 to 25, an 11 x 11 grid. With a spacing of at
// least 4 between planets, 60 planets cannot fit.
TEST_F(SpaceTest, ACrowdedMapStopsTheLayoutWithTheIndexOfThePlanetThatFoundNoRoom) {
    SeedRand(3);
    try {
        space->InitRandom(2, 60, 40, 40);
        FAIL() << "60 planets fit on a 40 x 40 map";
    } catch (Object* e) {
        std::string text = String::FromObject(e).ToUTF8();
        EXPECT_EQ(text, "no place to position planet #" + std::to_string(Len(space->planets)));
        EXPECT_GT(Len(space->planets), 1);
    }
}

// A probe space of the same 300 x 200 size makes the 100 star draws. After them, the next draw is
// the first planet's name.
TEST_F(SpaceTest, LayoutScattersTheStarsBeforeThePlanetsAreMade) {
    // The stars take their draws first: the first planet's name follows 100 stars' draws.
    SeedRand(77);
    auto* probe = new TSpace();
    probe->width = 300;
    probe->height = 200;
    probe->InitBackgroundStars();
    String expected = GeneratePlanetName();
    SeedRand(77);
    space->InitRandom(2, 4, 300, 200);
    EXPECT_EQ((*space->planets)[0]->name, expected);

    // The stars keep 10 pixels from each edge, and their depth z lies between −1 and −0.55.
    ASSERT_EQ(Len(space->backgroundStars), 100);
    for (TBackgroundStar* star : *space->backgroundStars) {
        EXPECT_GE(star->position->x, 10);
        EXPECT_LE(star->position->x, 290);
        EXPECT_GE(star->position->y, 10);
        EXPECT_LE(star->position->y, 190);
        EXPECT_GE(star->position->z, -1.0f);
        EXPECT_LE(star->position->z, -0.55f);
    }
    // Without a screen area the limits are the map's size; with one, the map less the area.
    EXPECT_EQ(space->maxOffsetX, 300);
    // Only the area's width and height enter the limits: 300 − 259 = 41 and 200 − 185 = 15.
    space->SetScreenArea(0, 7, 259, 185);
    EXPECT_EQ(space->maxOffsetX, 41);
    EXPECT_EQ(space->maxOffsetY, 15);

    // The stars move on with the space, also while the game is paused.
    GameTime::paused = 1;
    TBackgroundStar* first = (*space->backgroundStars)[0];
    float before = first->twinkleTimer;
    space->Update();
    EXPECT_LT(first->twinkleTimer, before);
    GameTime::paused = 0;
}

// The owners are 1, 1, 2 and 0, with populations 9, 4, 6 and 1 (20 in all). Owner −1 and an owner
// without a slot (9) both count every planet. Owner 0 counts the neutral ones.
TEST_F(SpaceTest, QueriesCountPlanetsAndShipsByOwner) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(20, 20, 1, 9), RealMatch::PlanetAt(60, 20, 1, 4),
                                    RealMatch::PlanetAt(100, 20, 2, 6), RealMatch::PlanetAt(140, 20, 0, 1)}),
                3, 259, 185);
    EXPECT_EQ(space->GetPlanetCount(1), 2);
    EXPECT_EQ(space->GetPlanetCount(0), 1);
    EXPECT_EQ(space->GetPlanetCount(3), 0);
    EXPECT_EQ(space->GetPlanetCount(-1), 4);
    EXPECT_EQ(space->GetPlanetCount(9), 4);  // no slot: all planets
    EXPECT_EQ(Len(space->GetPlanets(1)), 2);
    EXPECT_EQ((*space->GetPlanets(1))[1]->ID, 2);
    EXPECT_EQ(space->GetPlanet(0), nullptr);
    EXPECT_EQ(space->GetPlanet(5), nullptr);
    // With 0 all four planets count, giving 20 / 4 = 5. With 1 the neutral planet is left out,
    // giving 19 / 3 = 6.33, which is cut to 6.
    EXPECT_EQ(space->GetAveragePlanetPopulation(0), 5);  // 20 / 4
    EXPECT_EQ(space->GetAveragePlanetPopulation(1), 6);  // 19 / 3
    // Player 1 holds 2 of the 4 planets, so its domination is 0.5.
    EXPECT_FLOAT_EQ(space->GetDomination(1), 0.5f);
    EXPECT_FLOAT_EQ(space->GetDomination(3), 0.0f);

    TShip* a = ShipTo(1, 0, 0, space->GetPlanet(3));
    ShipTo(1, 0, 0, space->GetPlanet(3));
    ShipTo(2, 0, 0, space->GetPlanet(1));
    ShipTo(7, 0, 0, space->GetPlanet(1));  // an owner without a slot counts in all only
    EXPECT_EQ(space->GetShipCount(1), 2);
    EXPECT_EQ(space->GetShipCount(2), 1);
    EXPECT_EQ(space->GetShipCount(3), 0);
    // The ship counters keep one slot per player plus slot 0 for the total. Owners 9, −1 and 0 all
    // read that total.
    EXPECT_EQ(space->GetShipCount(9), 4);
    EXPECT_EQ(space->GetShipCount(-1), 4);
    space->RemoveShip(a->ID);
    // The counters drop only for a ship still in the store, so a repeated or unknown ID leaves
    // them as they are. After one removal the total is 3 and owner 1 has 1.
    space->RemoveShip(a->ID);  // a second removal changes nothing
    space->RemoveShip(99999);
    EXPECT_EQ(space->GetShipCount(1), 1);
    EXPECT_EQ(space->GetShipCount(0), 3);
    EXPECT_EQ(space->GetShip(a->ID), nullptr);
}

TEST_F(SpaceTest, ShipCountsAndLaunchStatisticsStopAtTheIntLimit) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(20, 20, 1, 9), RealMatch::PlanetAt(60, 20, 2, 4)}), 3, 259,
                185);
    (*space->_shipsAlive)[0] = INT32_MAX;
    (*space->_shipsAlive)[1] = INT32_MAX;
    match.Stats(1)->shipsStarted = INT32_MAX;
    // The ship is still made and stored. Only the counts stop at INT32_MAX.
    space->GetPlanet(1)->SpawnShip(2);
    EXPECT_EQ(space->ships->Count(), 1);
    EXPECT_EQ(space->GetShipCount(1), INT32_MAX);
    EXPECT_EQ(space->GetShipCount(-1), INT32_MAX);
    EXPECT_EQ(match.Stats(1)->shipsStarted, INT32_MAX);
}

// The counters of the statistics stop at the most a savegame takes, so that a match saved with
// them there and played on still loads.
TEST_F(SpaceTest, StatisticsCountersStopAtTheirLimit) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(50, 50, 1, 10), RealMatch::PlanetAt(200, 100, 2, 5)}), 3,
                259, 185);
    // Every counter starts at the limit. One launch of each kind and one hit of each kind are then
    // run through the real listeners.
    TGameStats* stats = match.Stats(1);
    const int32_t top = TGameStats::COUNTER_MAX;
    stats->shipsStarted = stats->missilesStarted = stats->planetsHit = stats->shipsHit = top;
    TPlanet* home = space->GetPlanet(1);
    home->missiles = 5;
    home->SpawnShip(2);
    home->SpawnMissile(-1, 2);
    // The missile store is keyed by craft. Earlier arrivals remove their missiles, so begin() is
    // always the single missile just launched.
    Cast<TMissile>(space->missiles->begin()->second)->ArriveTarget();
    // An enemy ship bound for home becomes the second missile's target.
    home->SpawnMissile(ShipTo(2, 100, 60, home)->ID, -1);
    Cast<TMissile>(space->missiles->begin()->second)->ArriveTarget();
    EXPECT_EQ(space->missiles->Count(), 0);
    EXPECT_EQ(space->ships->Count(), 1);  // the one launched; the enemy's was hit
    for (int32_t counter : {stats->shipsStarted, stats->missilesStarted, stats->planetsHit, stats->shipsHit}) {
        EXPECT_EQ(counter, top);
    }
}

TEST_F(SpaceTest, WithoutPlanetsTheAveragesAreZeroAndTheDominationIsNotANumber) {
    EXPECT_EQ(space->GetAveragePlanetPopulation(0), 0);
    EXPECT_EQ(space->GetAveragePlanetPopulation(1), 0);
    // With no planets the domination divides 0 by 0 in floating point, which gives NaN, while the
    // averages give 0.
    EXPECT_TRUE(std::isnan(space->GetDomination(1)));
    EXPECT_EQ(space->GetShipCount(1), 0);
}

TEST_F(SpaceTest, ALaunchMakesAShipNearTheSourceAtTheOwnersSpeed) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(50, 50, 1, 10), RealMatch::PlanetAt(200, 100, 2, 5)}), 3,
                259, 185);
    TPlanet* source = space->GetPlanet(1);
    TPlanet* target = space->GetPlanet(2);
    // The speed level is raised first, so the check below reads the player's speed at launch time.
    match.Player(1)->GetTechTree()->SetShipSpeedLevel(4, 0);
    SeedRand(31);
    source->SpawnShip(target->ID);
    // The same seed replays the launch's first two draws. These are the x and then the y offset,
    // each from −5 to 5, around the source planet at (50, 50).
    SeedRand(31);
    int32_t dx = RandRange(-5, 5);
    int32_t dy = RandRange(-5, 5);

    ASSERT_EQ(space->ships->Count(), 1);
    auto* ship = Cast<TShip>(space->ships->begin()->second);
    EXPECT_EQ(ship->ownerID, 1);
    EXPECT_EQ(ship->sourcePlanetID, 1);
    EXPECT_EQ(ship->targetPlanetID, 2);
    EXPECT_EQ(ship->position->x, 50.0f + float(dx));
    EXPECT_EQ(ship->position->y, 50.0f + float(dy));
    EXPECT_NE(ship->sourcePosition, ship->position);
    // The start is a distinct object equal in place to the ship's position.
    EXPECT_TRUE(ship->sourcePosition->isSame(ship->position));
    EXPECT_EQ(ship->targetPosition, target->position);  // the planet's own position object
    // The ship's speed is the player's ship speed truncated to a whole number.
    EXPECT_EQ(ship->speed, float(int32_t(match.Player(1)->GetShipSpeed())));
    EXPECT_EQ(space->GetShipCount(1), 1);
    EXPECT_EQ(match.Stats(1)->shipsStarted, 1);
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(1), 1);
}

TEST_F(SpaceTest, LaunchEventsWithoutAPlanetSenderOrAnExistingTargetMakeNoCraft) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(50, 50, 1, 10)}), 3, 259, 185);
    TPlanet* source = space->GetPlanet(1);
    // Builds the data of a ship launch event aimed at the given planet ID.
    auto ship = [](int32_t target) { return (new TData())->AddNumber("targetPlanetID", target); };
    // Each event below breaks one precondition of the listeners. They are: the sender is not a
    // planet, the target planet doesn't exist, the target is missing, the target ship is unknown,
    // the target planet is unknown, or there is no target at all. None of them may make a craft or
    // count a launch.
    Raise("Planet.SpawnShip", ship(1), new TShip());  // not a planet
    Raise("Planet.SpawnShip", ship(5), source);       // no such target
    Raise("Planet.SpawnShip", new TData(), source);   // no target at all
    Raise("Planet.SpawnMissile", (new TData())->AddNumber("targetShipID", 4242), source);
    Raise("Planet.SpawnMissile", (new TData())->AddNumber("targetPlanetID", 9), source);
    Raise("Planet.SpawnMissile", new TData(), source);
    EXPECT_EQ(space->ships->Count(), 0);
    EXPECT_EQ(space->missiles->Count(), 0);
    EXPECT_EQ(match.Stats(1)->shipsStarted, 0);
    EXPECT_EQ(match.Stats(1)->missilesStarted, 0);
}

// The missile store's iteration order is relied on to match launch order, so the planet missile
// comes first.
TEST_F(SpaceTest, MissilesAimAtAPlanetOrAtAShipsLivePosition) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(50, 50, 1, 10), RealMatch::PlanetAt(200, 100, 2, 5)}), 3,
                259, 185);
    TPlanet* source = space->GetPlanet(1);
    source->missiles = 5;
    TShip* enemy = ShipTo(2, 120, 80, source);

    source->SpawnMissile(-1, 2);
    source->SpawnMissile(enemy->ID, -1);
    ASSERT_EQ(space->missiles->Count(), 2);
    auto it = space->missiles->begin();
    auto* atPlanet = Cast<TMissile>(it->second);
    auto* atShip = Cast<TMissile>((++it)->second);
    EXPECT_EQ(atPlanet->targetPlanetID, 2);
    EXPECT_EQ(atPlanet->targetShipID, -1);
    EXPECT_EQ(atPlanet->targetPosition, space->GetPlanet(2)->position);
    EXPECT_EQ(atShip->targetShipID, enemy->ID);
    EXPECT_EQ(atShip->targetPlanetID, -1);
    // A ship missile follows the ship's own position object, so it homes in on wherever the ship
    // has moved.
    EXPECT_EQ(atShip->targetPosition, enemy->position);
    for (TMissile* m : {atPlanet, atShip}) {
        EXPECT_EQ(m->ownerID, 1);
        EXPECT_EQ(m->sourcePlanetID, 1);
        // Missiles fly at a fixed 20 and start within 5 pixels of the source on each axis, like
        // ships.
        EXPECT_EQ(m->speed, 20.0f);
        EXPECT_LE(std::fabs(m->position->x - 50.0f), 5.0f);
        EXPECT_LE(std::fabs(m->position->y - 50.0f), 5.0f);
    }
    EXPECT_EQ(match.Stats(1)->missilesStarted, 2);
}

TEST_F(SpaceTest, ArrivalsApplyTheirEffectsAndRemoveTheCraft) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(50, 50, 1, 10), RealMatch::PlanetAt(200, 100, 2, 5)}), 3,
                259, 185);
    TPlanet* home = space->GetPlanet(1);
    TPlanet* enemyHome = space->GetPlanet(2);
    home->missiles = 5;

    // A ship lands: one inhabitant fewer there, the ship is gone.
    TShip* lander = ShipTo(1, 200, 100, enemyHome);
    lander->ArriveTarget();
    EXPECT_EQ(enemyHome->population, 4);
    EXPECT_EQ(space->GetShip(lander->ID), nullptr);
    EXPECT_EQ(space->GetShipCount(1), 0);

    // A missile hits a ship: the ship is destroyed and counted for the missile's owner.
    TShip* victim = ShipTo(2, 100, 60, home);
    home->SpawnMissile(victim->ID, -1);
    auto* m = Cast<TMissile>(space->missiles->begin()->second);
    m->ArriveTarget();
    EXPECT_EQ(space->GetShip(victim->ID), nullptr);
    EXPECT_EQ(space->GetShipCount(2), 0);
    EXPECT_EQ(match.Stats(1)->shipsHit, 1);
    EXPECT_EQ(space->missiles->Count(), 0);

    // A missile hits a planet.
    home->SpawnMissile(-1, enemyHome->ID);
    Cast<TMissile>(space->missiles->begin()->second)->ArriveTarget();
    EXPECT_EQ(enemyHome->population, 3);
    EXPECT_EQ(match.Stats(1)->planetsHit, 1);

    // A missile whose ship is gone vanishes without effect.
    TShip* gone = ShipTo(2, 100, 60, home);
    home->SpawnMissile(gone->ID, -1);
    // The target ship is removed before the missile arrives. The missile is then removed without
    // touching any planet or statistic, so both hit counts stay at 1.
    space->RemoveShip(gone->ID);
    Cast<TMissile>(space->missiles->begin()->second)->ArriveTarget();
    EXPECT_EQ(space->missiles->Count(), 0);
    EXPECT_EQ(match.Stats(1)->shipsHit, 1);
    EXPECT_EQ(match.Stats(1)->planetsHit, 1);
}

TEST_F(SpaceTest, ANeutralPlanetDefendsItselfWithoutStatistics) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(50, 50, 0, 10), RealMatch::PlanetAt(200, 100, 2, 5)}), 3,
                259, 185);
    TPlanet* neutral = space->GetPlanet(1);
    neutral->missiles = 1;
    TShip* raider = ShipTo(2, 100, 60, neutral);
    // The approach of an enemy ship makes the planet fire its single missile. Since the owner is
    // 0, no player's statistics change.
    neutral->OnShipApproaching(raider->ID, 2, raider);
    ASSERT_EQ(space->missiles->Count(), 1);
    Cast<TMissile>(space->missiles->begin()->second)->ArriveTarget();
    EXPECT_EQ(space->GetShip(raider->ID), nullptr);
    for (int32_t id = 1; id <= 3; ++id) {
        EXPECT_EQ(match.Stats(id)->missilesStarted, 0);
        EXPECT_EQ(match.Stats(id)->shipsHit, 0);
    }
}

TEST_F(SpaceTest, AShipDestroyedByAMissileInATickIsNotMovedInIt) {
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(20, 20, 1, 10), RealMatch::PlanetAt(240, 20, 2, 5)}), 3,
                259, 185);
    // The victim sits half a pixel from the missile, so the missile reaches it in its first move.
    TShip* victim = ShipTo(2, 120.0f, 100.0f, space->GetPlanet(1));
    auto* m = new TMissile();
    m->ownerID = 1;
    m->position = new TVec2D(120.0f, 100.5f);  // arrives in its first move
    m->targetShipID = victim->ID;
    m->targetPosition = victim->position;
    space->AddMissile(m);
    TShip* bystander = ShipTo(2, 120.0f, 150.0f, space->GetPlanet(1));

    // Within one update missiles move before ships. A ship destroyed during the missiles' pass
    // keeps its old position, while the other ships still move.
    space->Update();
    EXPECT_EQ(space->GetShip(victim->ID), nullptr);
    EXPECT_EQ(victim->position->x, 120.0f);
    EXPECT_EQ(victim->position->y, 100.0f);
    EXPECT_NE(bystander->position->y, 150.0f);  // the others fly on
    EXPECT_EQ(space->GetShipCount(2), 1);
}

TEST_F(SpaceTest, OnePlayerActionFromTheClickToTheChangeOfOwner) {
    // Player 1 at the left with 14 inhabitants, player 2 at the right with 3.
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(40, 90, 1, 14), RealMatch::PlanetAt(200, 90, 2, 3)}), 2,
                259, 185);
    TPlanet* home = space->GetPlanet(1);
    TPlanet* target = space->GetPlanet(2);
    home->nextPopulationGrowthTimer = 1e9;  // keep the numbers still
    target->nextPopulationGrowthTimer = 1e9;
    TPlayer* player = match.Player(1);

    // Half the population leaves at once into a launch order, one ship every 100 / 7 ms.
    EXPECT_EQ(player->SpawnShipsFromPlanets(TArray<TPlanet*>::Of({home}), target->ID), 7);
    EXPECT_EQ(home->population, 7);
    ASSERT_EQ(Len(home->spawnShipsQueue), 1);
    EXPECT_EQ((*home->spawnShipsQueue)[0]->spawnInterval, 14.0f);

    // The order starts in the first tick and launches in the ticks after it every ship that
    // fell due (strictly) before the clock: 3, 2 and 2 in 33 ms ticks.
    SeedRand(5);
    match.Tick();
    EXPECT_EQ(match.CountOf("Planet.SpawnShip"), 0);
    match.Tick();
    EXPECT_EQ(match.CountOf("Planet.SpawnShip"), 3);
    EXPECT_EQ(space->GetShipCount(1), 3);
    match.Tick(2);
    EXPECT_EQ(match.CountOf("Planet.SpawnShip"), 7);
    EXPECT_EQ(space->GetShipCount(1), 7);
    EXPECT_EQ(match.Stats(1)->shipsStarted, 7);
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(1), 7);
    EXPECT_EQ(Len(home->spawnShipsQueue), 0);

    // The ships fly at the owner's 7 pixels a second; the first three bring the planet to 0,
    // the third leaves it neutral and the fourth takes it with one inhabitant.
    ASSERT_TRUE(match.TickUntil([&] { return match.CountOf("Ship.ArriveTarget") >= 3; }));
    EXPECT_EQ(target->population, 0);
    EXPECT_EQ(target->ownerID, 0);
    TData* fall = match.LastData("Planet.SetOwner");
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->GetInt("oldOwnerID"), 2);
    EXPECT_EQ(fall->GetInt("ownerID"), 0);

    // A landing on an empty neutral planet changes its owner to the ship's owner and leaves one
    // inhabitant.
    ASSERT_TRUE(match.TickUntil([&] { return match.CountOf("Ship.ArriveTarget") >= 4; }));
    EXPECT_EQ(target->ownerID, 1);
    EXPECT_EQ(target->population, 1);
    TData* taken = match.LastData("Planet.SetOwner");
    EXPECT_EQ(taken->GetInt("planetID"), 2);
    EXPECT_EQ(taken->GetInt("oldOwnerID"), 0);
    EXPECT_EQ(taken->GetInt("ownerID"), 1);
    EXPECT_EQ(match.CountOf("Planet.SetOwner"), 2);

    // The rest land as reinforcements.
    ASSERT_TRUE(match.TickUntil([&] { return space->GetShipCount(1) == 0; }));
    EXPECT_EQ(target->population, 4);
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(1), 0);
    EXPECT_EQ(space->ships->Count(), 0);
}

TEST_F(SpaceTest, ADefendedPlanetShootsDownTheEnemyShipsThatComeNear) {
    // Player 2's ships fly past player 3's planet on the way to player 1's home.
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(20, 90, 1, 20), RealMatch::PlanetAt(230, 90, 2, 10),
                                    RealMatch::PlanetAt(125, 96, 3, 10)}),
                3, 259, 185);
    TPlanet* home = space->GetPlanet(1);
    TPlanet* fort = space->GetPlanet(3);
    // A full store with refills stopped makes the used missiles exactly 5 minus the remaining
    // stock.
    fort->missiles = 5;
    fort->missilesLimit = 5;
    fort->nextMissileRefillTimer = 1e9;
    for (TPlanet* p : *space->planets) p->nextPopulationGrowthTimer = 1e9;
    // Half of planet 2's 10 inhabitants leave, which makes 5 ships.
    ASSERT_EQ(match.Player(2)->SpawnShipsFromPlanet(space->GetPlanet(2), home->ID), 5);

    ASSERT_TRUE(match.TickUntil([&] { return match.CountOf("Planet.SpawnMissile") >= 1; }));
    TData* shot = match.LastData("Planet.SpawnMissile");
    EXPECT_EQ(shot->GetInt("sourcePlanetID"), 3);
    EXPECT_EQ(shot->GetInt("ownerID"), 3);
    EXPECT_GE(shot->GetInt("targetShipID"), 1);

    ASSERT_TRUE(match.TickUntil([&] { return space->GetShipCount(2) == 0 && space->missiles->Count() == 0; }));
    int32_t fired = match.CountOf("Planet.SpawnMissile");
    int32_t landed = match.CountOf("Ship.ArriveTarget");
    EXPECT_EQ(match.Stats(3)->missilesStarted, fired);
    EXPECT_GE(match.Stats(3)->shipsHit, 1);
    // Each of the 5 ships either landed on home, costing one inhabitant, or was destroyed by the
    // fort.
    EXPECT_EQ(match.Stats(3)->shipsHit + landed, 5);  // every ship was shot down or landed
    EXPECT_EQ(home->population, 20 - landed);
    EXPECT_EQ(fort->missiles, 5 - fired);
}

TEST(SpaceLinks, PlanetsAndCraftsFindThemThroughTheGlobalSpace) {
    // Planets and crafts are found only through the global space. The test swaps it out and
    // restores it at the end so later tests see the fixture's space.
    TSpace* saved = space;
    space = nullptr;
    EXPECT_EQ(SimFindPlanet(1), nullptr);
    space = new TSpace();
    space->Init(TArray<TData*>::Of({RealMatch::PlanetAt(30, 30)}), 1, 259, 185);
    auto* s = new TShip();
    space->AddShip(s);
    EXPECT_EQ(SimFindPlanet(1), space->GetPlanet(1));
    EXPECT_EQ(SimFindShip(s->ID), s);
    // The world's planet list is the global space's own array object.
    EXPECT_EQ(SimWorld.getPlanets(), space->planets);
    space = saved;
}

TEST(SpaceListeners, AreRegisteredOnceAndWorkOnTheGlobalSpace) {
    TSpace* saved = space;
    auto* first = new TSpace();
    // The listener list is static. Building a second space keeps the same list, so each listener
    // stays registered once.
    TList* links = TSpace::_eventListeners;
    auto* second = new TSpace();
    EXPECT_EQ(TSpace::_eventListeners, links);
    EXPECT_EQ(TSpace::GetInstance(), TSpace::GetInstance());

    first->Init(TArray<TData*>::Of({RealMatch::PlanetAt(30, 30, 1, 5), RealMatch::PlanetAt(90, 30)}), 1, 259, 185);
    second->Init(TArray<TData*>::Of({RealMatch::PlanetAt(30, 30, 1, 5), RealMatch::PlanetAt(90, 30)}), 1, 259, 185);
    space = second;
    // The launch uses the planet of the first space, but the target ID and the new ship are
    // resolved in the global space, which is the second one.
    first->GetPlanet(1)->SpawnShip(2);
    EXPECT_EQ(first->ships->Count(), 0);
    EXPECT_EQ(second->ships->Count(), 1);  // any planet may send; the target and the store are the global space's
    space = saved;
}

}  // namespace
