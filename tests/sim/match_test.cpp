// The running match: the time limit, the rebels, when a player has lost or won and which windows
// and toasts that opens, missile purchases, reinforcements, the owner listener's statistics and
// sounds, campaign progress, and whole matches of computer players played to their end.
#include "source/sim/game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/base/events.h"
#include "framework/base/seededrandom.h"
#include "source/sim/ai.h"
#include "source/sim/campaign.h"
#include "tests/collector_root_support.h"
#include "tests/sim/test_game.h"

namespace {

// Fixture for whole matches. The match member drives the clock through Tick and TickAt and records
// front-end calls, which the tests read back with frontEnd->Count.
class Match : public RootedFixture {
protected:
    // Nothing here clears frontEnd->calls between Play calls, so tests that play several matches
    // in turn reset it by hand before counting windows and toasts.
    TestGame match;

    // A started campaign match of the players on the planets.
    void Play(std::initializer_list<TData*> players, std::initializer_list<TData*> planets,
              void (*adjust)(TMapData*) = nullptr) {
        // adjust runs on the map data before InitNewMapGame reads it, so settings such as time,
        // the rebel options or guid must be set there and not after Play returns.
        TMapData* map = TestGame::Map(players, planets);
        if (adjust) adjust(map);
        // Reset comes first so that one test can call Play several times, each time on a fresh
        // match.
        game->Reset();
        // An ASSERT inside this void helper returns only from Play, not from the test, so a failed
        // set-up still lets the calling test run on.
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        game->Start();
        // Brains that never act, so that only the rules under test move the match.
        for (TPlayer* p : *game->players) {
            // Players whose AI does not cast to TAI keep their brain unchanged. Every computer
            // brain is pushed to INT64_MAX, so it never reaches its next tick.
            if (auto* ai = Cast<TAI>(p->AI)) ai->nextTickTime = INT64_MAX;
        }
    }
    // The ID is passed to GetPlayer as it stands, so -1 also reads the human here.
    int32_t State(int32_t id) { return game->GetPlayer(id)->state; }
};

// The "human" control string marks the seat as the human's; Computer leaves the control at
// TestGame's default.
TData* Human(int32_t race = 1) { return TestGame::Player(race, "human"); }
TData* Computer(int32_t race) { return TestGame::Player(race); }

// With time 600, the limit falls at 600000 ms. Ticking at exactly that clock, and at 600999, still
// leaves the human alive. Only the tick at 601000, the next whole second, ends the match for the
// human.
TEST_F(Match, TheTimeLimitIsPassedAtTheNextWholeSecondAndNeverUndoesAWin) {
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)},
         [](TMapData* m) { m->time = 600; });
    match.TickAt(600000);
    match.TickAt(600999);
    EXPECT_EQ(State(1), TPlayer::PLAYERSTATE_ALIVE);
    match.TickAt(601000);
    EXPECT_EQ(State(1), TPlayer::PLAYERSTATE_LOST);
    // The lost window is counted after one more tick, at 601033.
    match.TickAt(601033);
    EXPECT_EQ(match.frontEnd->Count("lost"), 1);
    EXPECT_EQ(space->GetPlanet(1)->ownerID, 1);  // the human keeps what it has

    // A human who won before the limit stays the winner.
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 0)},
         [](TMapData* m) { m->time = 600; });
    // Planet 2 is unowned, so the computer owns nothing and the human has won by the first second.
    match.TickAt(1000);
    ASSERT_EQ(State(1), TPlayer::PLAYERSTATE_WON);
    match.TickAt(700000);
    EXPECT_EQ(State(1), TPlayer::PLAYERSTATE_WON);
    // The one lost window counted here is the one from the first half, still in the recorded
    // calls. The later time limit added no second one.
    EXPECT_EQ(match.frontEnd->Count("lost"), 1);
    EXPECT_EQ(match.frontEnd->Count("won"), 1);
}

// Rebels are checked here by time, by the number of unowned planets, and with rebels disabled, in
// that order within the same test.
TEST_F(Match, RebelsStartByTimeOrByUnownedPlanetsAndSeizeThem) {
    int32_t setOwner = 0;
    // A lambda passed as a function pointer cannot capture, so the count is reached through a
    // static pointer to the local setOwner.
    static int32_t* counter;
    counter = &setOwner;
    // Every Planet.SetOwner event is counted. The link is kept so the listener can be removed at
    // the end.
    TLink* link = EventManager->registerListenerFunction("Planet.SetOwner", [](TEventBase*) {
        ++*counter;
        return 1;
    });

    // Planets 3 and 4 start unowned, with populations 4 and 6. The rebels should seize both of
    // them.
    Play({Human(), Computer(2)},
         {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2), TestGame::Planet(100, 100, 0, 4),
          TestGame::Planet(60, 150, 0, 6)},
         [](TMapData* m) {
             m->rebelsAllowed = 1;
             m->rebelsTime = 120;
         });
    // rebelsTime 120 follows the same whole-second rule as the time limit: nothing happens at
    // 120999 ms, and the rebels start at 121000 ms.
    match.TickAt(120999);
    EXPECT_EQ(game->rebelsActivated, 0);
    match.TickAt(121000);
    ASSERT_EQ(game->rebelsActivated, 1);
    ASSERT_EQ(Len(game->players), 3);
    // The rebels join as the third player, so they take ID 3.
    TPlayer* rebels = game->GetPlayer(3);
    EXPECT_EQ(rebels->raceID, 7);
    EXPECT_EQ(rebels->name.ToUTF8(), "Unknown");
    ASSERT_NE(rebels->AI, nullptr);
    EXPECT_EQ(rebels->difficulty, 100);
    EXPECT_EQ(space->GetPlanet(3)->ownerID, 3);
    EXPECT_EQ(space->GetPlanet(4)->ownerID, 3);
    EXPECT_EQ(space->GetPlanet(3)->population, 4);
    // One event for each seized planet.
    EXPECT_EQ(setOwner, 2);
    EXPECT_EQ(game->GetPlayerGameStats(3)->planetsWon, 2);
    EXPECT_EQ(Len(game->playerColors), 4);
    EXPECT_EQ(Len(space->_shipsAlive), 4);  // the rebels have their own ship count
    EXPECT_EQ(game->StartRebels(), 0);      // once per match

    // A rebel ship in flight keeps the rebels alive once their planets are gone.
    auto* ship = new TShip();
    // Speed 0 keeps the ship in flight for good, so only RemoveShip ends it.
    ship->ownerID = 3;
    ship->position = new TVec2D(250, 180);
    ship->targetPlanetID = 1;
    ship->targetPosition = space->GetPlanet(1)->position;
    ship->speed = 0;
    space->AddShip(ship);
    // With both planets taken from them, the rebels hold nothing but the ship.
    space->GetPlanet(3)->SetOwner(1);
    space->GetPlanet(4)->SetOwner(1);
    match.TickAt(122000);
    EXPECT_EQ(State(3), TPlayer::PLAYERSTATE_ALIVE);
    EXPECT_EQ(space->GetShipCount(3), 1);
    space->RemoveShip(ship->ID);
    match.TickAt(123000);
    // Once the ship is gone, the next whole second marks the rebels lost.
    EXPECT_EQ(State(3), TPlayer::PLAYERSTATE_LOST);

    // By count: three unowned planets.
    setOwner = 0;
    // Only planets 3 and 4 start unowned, one short of the threshold of 3 set below.
    Play({Human(), Computer(2)},
         {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2), TestGame::Planet(100, 100, 0),
          TestGame::Planet(60, 150, 0), TestGame::Planet(150, 40, 2)},
         [](TMapData* m) {
             m->rebelsAllowed = 1;
             m->rebelsUnusedPlanets = 3;
         });
    match.Tick(3);
    EXPECT_EQ(game->rebelsActivated, 0);
    // A third unowned planet reaches the threshold, and the next tick starts the rebels.
    space->GetPlanet(5)->SetOwner(0);
    match.Tick();
    EXPECT_EQ(game->rebelsActivated, 1);
    EXPECT_EQ(space->GetPlanet(5)->ownerID, 3);
    // One event from the SetOwner(0) above, then three seizures: planets 3, 4 and 5.
    EXPECT_EQ(setOwner, 1 + 3);

    // Not allowed: never.
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)}, [](TMapData* m) {
        m->rebelsAllowed = 0;
        m->rebelsTime = 1;
        m->rebelsUnusedPlanets = 0;
    });
    match.TickAt(50000);
    EXPECT_EQ(game->rebelsActivated, 0);
    EventManager->unregisterListenerByLink(link);
}

// Player 2 loses its only planet, but a ship with speed 0 is still in flight toward planet 1.
TEST_F(Match, APlayerWithAShipInFlightIsNotOutYet) {
    Play({Human(), Computer(2), Computer(5)},
         {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2), TestGame::Planet(100, 100, 3)});
    auto* ship = new TShip();
    ship->ownerID = 2;
    ship->position = new TVec2D(250, 180);
    ship->targetPlanetID = 1;
    ship->targetPosition = space->GetPlanet(1)->position;
    ship->speed = 0;
    space->AddShip(ship);
    space->GetPlanet(2)->SetOwner(0);
    match.Tick(5);
    // Five ticks later, the ship in flight still keeps player 2 alive.
    EXPECT_EQ(State(2), TPlayer::PLAYERSTATE_ALIVE);
    space->RemoveShip(ship->ID);
    match.Tick();
    EXPECT_EQ(State(2), TPlayer::PLAYERSTATE_LOST);
    // A computer player's loss gives only this toast. The human is still playing, so neither
    // window opens.
    EXPECT_EQ(match.frontEnd->Count("notice Gone...|Aquaxian was removed from the system.|2.5|1"), 1);
    EXPECT_EQ(match.frontEnd->Count("lost"), 0);
    EXPECT_EQ(match.frontEnd->Count("won"), 0);
}

TEST_F(Match, TheWonWindowOpensOnceAndAlsoForAWatchingLoser) {
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
    // Taking the computer's only planet leaves the human as the sole owner, which gives a win.
    space->GetPlanet(2)->SetOwner(0);
    match.Tick(10);
    EXPECT_EQ(State(1), TPlayer::PLAYERSTATE_WON);
    EXPECT_EQ(State(2), TPlayer::PLAYERSTATE_LOST);
    EXPECT_EQ(match.frontEnd->Count("won"), 1);
    EXPECT_EQ(match.frontEnd->Count("lost"), 0);

    // The human loses first and watches on; the last computer player's win shows the won window.
    Play({Human(), Computer(2), Computer(3)},
         {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2), TestGame::Planet(100, 100, 3)});
    // Clears the windows recorded in the first half so that the counts below start at 0.
    match.frontEnd->calls = TArray<String>::Create(0);
    space->GetPlanet(1)->SetOwner(0);
    match.Tick();
    ASSERT_EQ(State(1), TPlayer::PLAYERSTATE_LOST);
    EXPECT_EQ(match.frontEnd->Count("lost"), 1);
    // The human has lost but watches on. The won window below is opened for this watching loser.
    game->GetPlayer(1)->isObserving = 1;
    // Computer 3 loses its planet, which leaves computer 2 as the last player.
    space->GetPlanet(3)->SetOwner(0);
    match.Tick(3);
    EXPECT_EQ(State(2), TPlayer::PLAYERSTATE_WON);
    EXPECT_EQ(match.frontEnd->Count("won"), 1);
    EXPECT_EQ(match.frontEnd->Count("lost"), 1);
    // A lost player never turns into a winner.
    game->SetPlayerWon(1);
    EXPECT_EQ(State(1), TPlayer::PLAYERSTATE_LOST);
}

// The human named by its ID or by -1 (as GetPlayer reads it) gets the human's outcome: the lost
// window and no toast, or the won window with the map recorded; a computer player gets the toast.
TEST_F(Match, AnOutcomeForTheHumanByEitherNameGivesTheHumansWindow) {
    // id is passed to SetPlayerLost; player is the seat whose state is read; the last two fields
    // are the expected numbers of lost windows and Gone toasts.
    struct Case {
        int32_t id;
        int32_t player;
        int32_t lostWindows;
        int32_t toasts;
    };
    // Both 1 and -1 name the human and give one window and no toast. Player 2 gives a toast and no
    // window.
    const Case lostCases[] = {{1, 1, 1, 0}, {-1, 1, 1, 0}, {2, 2, 0, 1}};
    for (const Case& c : lostCases) {
        Play({Human(), Computer(2), Computer(3)},
             {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2), TestGame::Planet(100, 100, 3)});
        match.frontEnd->calls = TArray<String>::Create(0);
        game->SetPlayerLost(c.id);
        EXPECT_EQ(State(c.player), TPlayer::PLAYERSTATE_LOST) << c.id;
        EXPECT_EQ(match.frontEnd->Count("lost"), c.lostWindows) << c.id;
        EXPECT_EQ(match.frontEnd->Count("notice Gone...|", 1), c.toasts) << c.id;
    }
    for (int32_t id : {1, -1}) {
        Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
        match.frontEnd->calls = TArray<String>::Create(0);
        // Campaign progress is not cleared by Play, so a fresh map lets each id show its own
        // recording of map_1.
        game->campaignMapsWon = new TStringMap();  // progress of the earlier case
        game->SetPlayerWon(id);
        EXPECT_EQ(State(1), TPlayer::PLAYERSTATE_WON) << id;
        EXPECT_EQ(match.frontEnd->Count("won"), 1) << id;
        // Maps built by TestGame::Map carry the GUID map_1, so a human win records it.
        EXPECT_EQ(game->IsCampaignMapWon("map_1"), 1) << id;
    }
}

// A human win records the map by its GUID once, whichever campaign holds it; a won random or
// skirmish match is the map with the empty GUID.
TEST_F(Match, EveryHumanWinCountsAsCampaignProgressOncePerMapGUID) {
    // The computer's planet is unowned, so the human wins at the first tick.
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 0)});
    match.Tick();
    EXPECT_EQ(game->GetCampaignMapsWon(), 1);
    EXPECT_EQ(game->IsCampaignMapWon("map_1"), 1);
    // The GUID is matched as written. A campaign-qualified name does not match it.
    EXPECT_EQ(game->IsCampaignMapWon("story/map_1"), 0);
    game->SetCampaignMapWon("map_1");
    EXPECT_EQ(game->GetCampaignMapsWon(), 1);  // once

    for (int32_t type : {TGame::GAMETYPE_SKIRMISH, TGame::GAMETYPE_RANDOM}) {
        game->Reset();
        game->InitNewGame(type, TArray<int32_t>::Of({1, 2}), TArray<int32_t>::Of({0, 0}), 4, 259, 185, "", "");
        game->Start();
        // Emptying player 2's planets gives the human the win in the next tick.
        for (TPlanet* p : *space->GetPlanets(2)) p->SetOwner(0);
        match.Tick();
        ASSERT_EQ(State(1), TPlayer::PLAYERSTATE_WON) << type;
        EXPECT_EQ(game->IsCampaignMapWon(""), 1) << type;
        // The skirmish iteration records the empty GUID. The random iteration finds it already
        // recorded, so the count stays at 2.
        EXPECT_EQ(game->GetCampaignMapsWon(), 2) << type << ": the empty GUID once";
    }

    // A computer player's win records nothing.
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 0), TestGame::Planet(200, 150, 2)},
         [](TMapData* m) { m->guid = "map_2"; });
    match.Tick();
    ASSERT_EQ(State(2), TPlayer::PLAYERSTATE_WON);
    EXPECT_EQ(game->IsCampaignMapWon("map_2"), 0);
    EXPECT_EQ(game->GetCampaignMapsWon(), 2);
}

// The statistics stop at the most a savegame takes, so that a match saved there still loads.
TEST_F(Match, MissileSlotsBoughtAreCountedUpToTheStatisticsLimit) {
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
    game->GetPlayer(1)->researchPoints = 5;
    game->GetPlayerGameStats(1)->missilesBought = TGameStats::COUNTER_MAX;
    // The purchase itself still succeeds and raises the planet's limit. Only the statistic stays
    // at COUNTER_MAX.
    EXPECT_EQ(game->BuyMissileForPlanet(1, 1), 1);
    EXPECT_EQ(space->GetPlanet(1)->missilesLimit, 1);
    EXPECT_EQ(game->GetPlayerGameStats(1)->missilesBought, TGameStats::COUNTER_MAX);
}

TEST_F(Match, MissileSlotsCostOneResearchPointEach) {
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
    TPlayer* human = game->GetPlayer(1);
    TPlanet* planet = space->GetPlanet(1);
    human->researchPoints = 0.5f;
    // -1 names the human. Half a point is enough to buy a slot, and the balance may go below zero.
    EXPECT_EQ(game->BuyMissileForPlanet(-1, 1), 1);
    EXPECT_FLOAT_EQ(human->researchPoints, -0.5f);
    EXPECT_EQ(planet->missilesLimit, 1);
    EXPECT_EQ(planet->missiles, 0);  // it refills later
    EXPECT_EQ(game->GetPlayerGameStats(1)->missilesBought, 1);
    // At -0.5 points the purchase is refused.
    EXPECT_EQ(game->BuyMissileForPlanet(1, 1), 0);  // no points left

    human->researchPoints = 5;
    planet->missilesLimit = 50;
    // Refused at the missile limit of 50. The next two calls are refused for a planet that does
    // not exist and for a player that does not exist.
    EXPECT_EQ(game->BuyMissileForPlanet(1, 1), 0);
    EXPECT_EQ(game->BuyMissileForPlanet(1, 9), 0);
    EXPECT_EQ(game->BuyMissileForPlanet(7, 1), 0);
    // Refused purchases leave the points untouched.
    EXPECT_FLOAT_EQ(human->researchPoints, 5);
}

// The entry points lie 20 units outside the edges: -20 and 279 across, -20 and 205 down. That
// implies edges at 0 and 259, and at 0 and 185. A tie case: (20,20) is 20 from the left and 20
// from the top, and lands at the bottom.
TEST_F(Match, ReinforcementsEnterAtTheNearestEdge) {
    const struct {
        int32_t x, y;
        float entryX, entryY;
    } cases[] = {
        {40, 100, -20, 100},   // left
        {230, 100, 279, 100},  // right
        {130, 30, 130, -20},   // top
        {130, 160, 130, 205},  // bottom
        // A tie of the nearest edges falls through to the bottom.
        {20, 20, 20, 205},     // left and top
        {239, 165, 239, 205},  // right and bottom
        {20, 165, 20, 205},    // left and bottom
    };
    for (const auto& c : cases) {
        Play({Human(), Computer(2)}, {TestGame::Planet(c.x, c.y, 1), TestGame::Planet(130, 92, 2)});
        // Six ships for player 1, with -1 as the third argument. Each case expects them near the
        // entry point, within 10 units on each axis.
        game->StartSolarSupport(6, 1, -1);
        ASSERT_EQ(space->ships->Count(), 6);
        // Every reinforcement has -1 as its source planet and flies at planet 1, which is owned by
        // player 1.
        for (auto& [id, o] : *space->ships) {
            auto* ship = Cast<TShip>(o);
            EXPECT_EQ(ship->sourcePlanetID, -1);
            EXPECT_EQ(ship->targetPlanetID, 1);
            EXPECT_EQ(ship->ownerID, 1);
            EXPECT_EQ(ship->speed, 14.0f);
            EXPECT_LE(std::abs(ship->position->x - c.entryX), 10.0f) << c.x << "," << c.y;
            EXPECT_LE(std::abs(ship->position->y - c.entryY), 10.0f) << c.x << "," << c.y;
        }
        EXPECT_EQ(space->GetShipCount(1), 6);
        // Reinforcements are left out of the target's incoming counters. Planet arrivals of
        // uncounted ships are floored at 0 for this reason.
        EXPECT_EQ(space->GetPlanet(1)->GetIncomingShipCountByPlayer(1), 0);  // not counted as incoming
    }

    // The only planets are unowned: the ships fly at twice the supported player's own speed.
    Play({Human(), Computer(4)}, {TestGame::Planet(40, 100, 0), TestGame::Planet(130, 92, 1)});
    // Both planets are now unowned, so the supported player 2 holds no planet.
    space->GetPlanet(2)->SetOwner(0);
    game->StartSolarSupport(2, 2, -1);
    ASSERT_EQ(space->ships->Count(), 2);
    for (auto& [id, o] : *space->ships) EXPECT_EQ(Cast<TShip>(o)->speed, 2.0f * 6.0f);  // race 4: 6.65 -> 6
    // An unknown player ID adds no ships.
    game->StartSolarSupport(2, 9, -1);  // no such player
    EXPECT_EQ(space->ships->Count(), 2);

    // Player -1 is the human: the ships are the human's, on the human's planet.
    Play({Computer(2), Human(3)}, {TestGame::Planet(40, 100, 1), TestGame::Planet(200, 92, 2)});
    game->StartSolarSupport(3, -1, -1);
    ASSERT_EQ(space->ships->Count(), 3);
    for (auto& [id, o] : *space->ships) {
        EXPECT_EQ(Cast<TShip>(o)->ownerID, 2);
        EXPECT_EQ(Cast<TShip>(o)->targetPlanetID, 2);
    }
    EXPECT_EQ(space->GetShipCount(2), 3);
}

TEST_F(Match, AMapOfLargeValuesPlaysThemAsWritten) {
    const std::string file = "large_values.xml";
    const std::string xml =
        "<campaigns><campaign id=\"c\"><map id=\"large\"><events>"
        "<event type=\"support\" game_time=\"1\" player=\"1\" amount=\"5000\" />"
        "<event type=\"support\" game_time=\"2\" player=\"2\" amount=\"3000\" />"
        "</events><config height_relative=\"4000\" random_seed=\"7\" />"
        "<players><player race=\"1\" control=\"human\" /><player race=\"2\" control=\"cpu\" /></players>"
        "<planets><planet x=\"40\" y=\"90\" owner=\"1\" population=\"20000\" />"
        "<planet x=\"220\" y=\"95\" owner=\"2\" population=\"10\" /><planet x=\"130\" y=\"40\" population=\"10001\" />"
        "</planets></map></campaign></campaigns>";
    // The XML is written to a file because LoadCampaigns reads from a path. The file is removed
    // once it has been loaded.
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(xml.data(), 1, xml.size(), out);
    std::fclose(out);
    auto* campaigns = new TCampaignCollection();
    campaigns->LoadCampaigns(String(file.c_str()));
    std::remove(file.c_str());
    TMapData* map = campaigns->GetCampaignMapByGUIDs("c", "large");
    ASSERT_TRUE(map);
    game->Reset();
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    game->Start();
    EXPECT_EQ(space->height, 7400);
    EXPECT_EQ(space->GetPlanet(1)->population, 20000);  // the human's difficulty (100) leaves it
    EXPECT_EQ(space->GetPlanet(3)->population, 10001);
    // Counts the ships with source -1, which are the reinforcements, for one owner.
    auto reinforcements = [](int32_t owner) {
        int32_t n = 0;
        for (auto& [id, o] : *space->ships) {
            auto* ship = Cast<TShip>(o);
            n += ship->sourcePlanetID == -1 && ship->ownerID == owner ? 1 : 0;
        }
        return n;
    };
    const struct {
        int64_t clock;
        int32_t human;
        int32_t computer;
    } steps[] = {{999, 0, 0}, {1000, 5000, 0}, {2000, 5000, 3000}};
    for (const auto& step : steps) {
        match.TickAt(step.clock);
        EXPECT_EQ(reinforcements(1), step.human) << "at " << step.clock << " ms";
        EXPECT_EQ(reinforcements(2), step.computer) << "at " << step.clock << " ms";
    }
    match.Tick(300);
    // Once fired, the map events are removed, so none are left after 300 more ticks.
    EXPECT_EQ(game->mapEvents->Count(), 0);
}

TEST_F(Match, OwnerChangesCountInTheStatisticsAndSoundForTheHuman) {
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
    // Human gains planet 2 (won 1 for the human, lost 1 for the computer). The human then loses
    // planet 1 to neutral. Neutral hands it to the computer (won 1 for the computer).
    space->GetPlanet(2)->SetOwner(1);
    space->GetPlanet(1)->SetOwner(0);
    space->GetPlanet(1)->SetOwner(2);
    EXPECT_EQ(game->GetPlayerGameStats(1)->planetsWon, 1);
    EXPECT_EQ(game->GetPlayerGameStats(1)->planetsLost, 1);
    EXPECT_EQ(game->GetPlayerGameStats(2)->planetsWon, 1);
    EXPECT_EQ(game->GetPlayerGameStats(2)->planetsLost, 1);
    // Only the two changes that involve the human play a sound. Neutral to computer plays none.
    EXPECT_EQ(match.frontEnd->Count("sound planet_won"), 1);
    EXPECT_EQ(match.frontEnd->Count("sound planet_lost"), 1);
}

TEST_F(Match, AShipShotDownStaysCountedAsIncomingAtItsTarget) {
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1, 20), TestGame::Planet(200, 150, 2)});
    TPlanet* source = space->GetPlanet(1);
    TPlanet* target = space->GetPlanet(2);
    // SpawnShip launches one ship at once toward planet 2.
    source->SpawnShip(2);
    ASSERT_EQ(space->ships->Count(), 1);
    ASSERT_EQ(target->GetIncomingShipCountByPlayer(1), 1);
    auto* ship = Cast<TShip>(space->ships->begin()->second);
    target->missiles = 1;
    // -1 as the target planet, so the missile goes after the ship.
    target->SpawnMissile(ship->ID, -1);
    ASSERT_EQ(space->missiles->Count(), 1);
    Cast<TMissile>(space->missiles->begin()->second)->ArriveTarget();
    EXPECT_EQ(space->ships->Count(), 0);
    // Only a landing takes a ship off the count.
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(1), 1);
    EXPECT_EQ(target->GetIncomingShipCountByPlayer(0), 1);
    // The hit counts for the defending owner, player 2.
    EXPECT_EQ(game->GetPlayerGameStats(2)->shipsHit, 1);
}

TEST_F(Match, TheStepRunsItsPartsInOrder) {
    Play({Human(), Computer(2)}, {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
    match.Tick();
    // The controls are refreshed once in this tick. The next tick, under a modal window, adds
    // none.
    EXPECT_EQ(match.frontEnd->Count("controls"), 1);
    match.frontEnd->modalWindowOpen = 1;
    match.Tick();
    EXPECT_EQ(match.frontEnd->Count("controls"), 1);  // resting under a modal window
    // Statistics: the first snapshot in the first step, then every 15 s of game time.
    EXPECT_EQ(Len(game->GetPlayerGameStatsArchive(1)->stats), 1);
    // 15 s at 30 ticks a second gives the second snapshot.
    match.Tick(15 * 30);
    EXPECT_EQ(Len(game->GetPlayerGameStatsArchive(1)->stats), 2);
    EXPECT_EQ(game->GetPlayerGameStats(1)->planetsOwned, 1);
    EXPECT_EQ(game->GetPlayerGameStats(1)->population, space->GetPlanet(1)->population);
    EXPECT_FLOAT_EQ(game->GetPlayerGameStats(2)->domination, 0.5f);
}

// Computer players only (the human's seat given a brain), from seeded random set-ups, played
// headless to the end.
TEST_F(Match, ComputerPlayersPlayAWholeMatchToOneWinner) {
    // The three seeds give three different random set-ups. Each one must reach exactly one winner.
    for (int32_t seed : {1, 2, 3}) {
        SeedRand(seed);
        game->Reset();
        game->InitNewRandomGame(3, 8, 259, 185);
        game->Start();
        // The human's seat gets its own brain, so every seat is played by the computer.
        auto* brain = new TAI(1);
        game->GetPlayer(1)->AI = brain;
        brain->RandomizeCharacter();
        game->GetPlayer(1)->SetDifficulty(200);
        // Clears calls left from the earlier seed's match, so the windows and toasts counted below
        // belong to this match alone.
        match.frontEnd->calls = TArray<String>::Create(0);

        int32_t winners = 0;
        int32_t ticks = 0;
        const int32_t limit = 30 * 60 * 20;  // twenty minutes of game time
        // Stops at the first tick with a winner. ticks is reported if no winner comes within the
        // limit.
        for (; ticks < limit && winners == 0; ++ticks) {
            match.Tick();
            winners = 0;
            for (TPlayer* p : *game->players) winners += p->state == TPlayer::PLAYERSTATE_WON ? 1 : 0;
        }
        ASSERT_EQ(winners, 1) << "seed " << seed << " after " << ticks << " ticks";
        // 30 more ticks before the checks below.
        match.Tick(30);
        int32_t owned = 0;
        for (TPlayer* p : *game->players) {
            TGameStats* stats = game->GetPlayerGameStats(p->playerID);
            EXPECT_EQ(stats->planetsOwned, space->GetPlanetCount(p->playerID));
            EXPECT_EQ(stats->population, p->GetTotalPopulation());
            // For every player, planets won minus planets lost equals planets owned.
            EXPECT_EQ(stats->planetsWon - stats->planetsLost, stats->planetsOwned) << "player " << p->playerID;
            if (p->state == TPlayer::PLAYERSTATE_LOST) {
                EXPECT_EQ(space->GetPlanetCount(p->playerID), 0);
            }
            owned += stats->planetsOwned;
        }
        // Every planet is either owned by a player or unowned.
        EXPECT_EQ(owned + space->GetPlanetCount(0), Len(space->planets));
        int32_t gone = match.frontEnd->Count("notice Gone...|", 1);
        // One toast for each loser other than the winner, leaving out the human seat when it lost.
        EXPECT_EQ(gone, Len(game->players) - 1 - (game->GetPlayer(1)->state == TPlayer::PLAYERSTATE_LOST ? 1 : 0));
        // Exactly one of the two windows opens in the whole match.
        EXPECT_EQ(match.frontEnd->Count("won") + match.frontEnd->Count("lost"), 1);
    }
}

}  // namespace
