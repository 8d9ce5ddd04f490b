// Match set-up: random, skirmish and campaign matches (players, races, brains, difficulties,
// start populations, sizes), what a new set-up clears, seeded repeatability, maps that cannot
// be played, the per-match copies of map events and the campaign progress.
#include "source/sim/game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/seededrandom.h"
#include "source/sim/ai.h"
#include "tests/collector_root_support.h"
#include "tests/sim/test_game.h"

namespace {

// Fixture for the set-up tests. The tests reach the game and its space through game and space,
// while match supplies the clock helpers (Tick, TickAt) and a frontEnd that records what the game
// sends so tests can count it by text.
class GameSetUp : public RootedFixture {
protected:
    TestGame match;
};

// Builds an array in the order given. InitNewGame takes its race and difficulty codes per slot
// this way, so slot positions line up between the two lists.
TArray<int32_t>* Ints(std::initializer_list<int32_t> values) {
    auto* a = TArray<int32_t>::Create(0);
    for (int32_t v : values) a->Add(v);
    return a;
}

// Race 0 marks an empty slot. The races {3, 0, 5, 0, 0, 1} leave three players, numbered 1 to 3 in
// slot order with races 3, 5 and 1. Each player keeps the difficulty code of its own slot: slots
// 0, 2 and 5 carry codes 2, 0 and 75. The code 2 of slot 0 is ignored, because player 1 is the
// human.
TEST_F(GameSetUp, SkirmishDropsEmptySlotsAndTranslatesDifficultyCodes) {
    game->InitNewGame(TGame::GAMETYPE_SKIRMISH, Ints({3, 0, 5, 0, 0, 1}), Ints({2, 0, 0, 0, 0, 75}), 8, 259, 185,
                      "", "");
    ASSERT_EQ(Len(game->players), 3);
    const int32_t races[] = {3, 5, 1};
    for (int32_t id = 1; id <= 3; ++id) EXPECT_EQ(game->GetPlayer(id)->raceID, races[id - 1]);
    EXPECT_EQ(game->playerID, 1);
    EXPECT_EQ(game->GetPlayer(1)->AI, nullptr);
    EXPECT_EQ(game->GetPlayer(1)->difficulty, 100);  // the human keeps the default
    EXPECT_EQ(game->GetPlayer(2)->difficulty, 50);   // code 0
    EXPECT_EQ(game->GetPlayer(3)->difficulty, 75);   // passed unchanged
    EXPECT_EQ(Cast<TAI>(game->GetPlayer(3)->AI)->difficulty, 75);
    EXPECT_EQ(game->GetPlayer(2)->name.ToUTF8(), "Yobots");
    // Four colours for three players. The array is read by player ID, as the raceless case further
    // down does with entry 2.
    EXPECT_EQ(Len(game->playerColors), 4);
    EXPECT_EQ(game->gameType, TGame::GAMETYPE_SKIRMISH);
    EXPECT_EQ(game->mapName.Left(16).ToUTF8(), "Skirmish game in");
    for (int32_t id = 1; id <= 3; ++id) EXPECT_EQ((*space->GetPlanets(id))[0]->population, 5) << id;

    // Codes 0, 1 and 2 stand for 50, 100 and 150. Any other value, such as 75 or 300, is taken as
    // the difficulty itself. Player 2 is the second slot, which has a brain.
    const struct {
        int32_t code, difficulty;
    } codes[] = {{0, 50}, {1, 100}, {2, 150}, {75, 75}, {300, 300}};
    for (const auto& c : codes) {
        // Reset comes before every set-up, so the players of the last case do not carry over into
        // the next.
        game->Reset();
        game->InitNewGame(TGame::GAMETYPE_SKIRMISH, Ints({1, 2}), Ints({0, c.code}), 4, 259, 185, "", "");
        EXPECT_EQ(game->GetPlayer(2)->difficulty, c.difficulty) << c.code;
    }
}

// Runs several seeds to show that the ranges hold for more than one draw. With six players, races
// 1 to 6 are each dealt exactly once.
TEST_F(GameSetUp, RandomMatchesDrawRacesDifficultiesAndSizes) {
    for (int32_t seed : {3, 17, 256, 9001}) {
        SeedRand(seed);
        game->Reset();
        // With -1 for the other three arguments, the sizes are drawn, within the ranges checked
        // below.
        game->InitNewRandomGame(6, -1, -1, -1);
        ASSERT_EQ(Len(game->players), 6);
        std::vector<int32_t> races;
        for (int32_t id = 1; id <= 6; ++id) {
            TPlayer* p = game->GetPlayer(id);
            races.push_back(p->raceID);
            // Player 1 is the human and has no brain to compare.
            if (id == 1) continue;
            EXPECT_TRUE(p->difficulty == 50 || p->difficulty == 100 || p->difficulty == 150 || p->difficulty == 200)
                << p->difficulty;
            EXPECT_EQ(Cast<TAI>(p->AI)->difficulty, p->difficulty);
        }
        std::sort(races.begin(), races.end());
        EXPECT_EQ(races, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_GE(space->width, 259);
        EXPECT_LE(space->width, 518);
        EXPECT_GE(space->height, 185);
        EXPECT_LE(space->height, 370);
        // Twelve planets per 259 by 185 area, computed in floats and truncated once at the end. At
        // 518 by 370 it is 12 * 518 / 259 = 24, then 370 * 24 / 185 = 48 planets.
        int32_t planets = int32_t(float(space->height) * (12.0f * float(space->width) / 259.0f) / 185.0f);
        EXPECT_EQ(Len(space->planets), planets);
        // Home planets: 8, less 3 for every difficulty of 9 or more.
        for (int32_t id = 1; id <= 6; ++id) EXPECT_EQ((*space->GetPlanets(id))[0]->population, 5) << id;
        // Giving the home planet through SetOwner counts as a planet won.
        EXPECT_EQ(game->GetPlayerGameStats(1)->planetsWon, 1);  // the home planet, given through SetOwner
        EXPECT_EQ(game->mapName.Left(14).ToUTF8(), "Random game in");
    }
}

TEST_F(GameSetUp, CampaignStartPopulationsFollowTheOwnersDifficulty) {
    // The owner's difficulty shifts the map's population. Difficulty 1 to 16 gives -5, 17 to 33
    // gives -4, 34 to 50 gives -3, 51 to 66 gives -2, 67 to 83 gives -1, 84 to 199 gives 0, 200 to
    // 299 gives +1 and 300 gives +2. For example, difficulty 50 on population 2 gives 2 - 3 = -1.
    const struct {
        int32_t difficulty, population, expected;
    } cases[] = {{1, 10, 5},    {16, 10, 5},  {17, 10, 6},   {33, 10, 6},   {34, 10, 7},   {50, 10, 7},
                 {51, 10, 8},   {66, 10, 8},  {67, 10, 9},   {83, 10, 9},   {84, 10, 10},  {100, 10, 10},
                 {199, 10, 10}, {200, 10, 11}, {299, 10, 11}, {300, 10, 12},
                 // Taken below no inhabitants: the next ship takes the planet.
                 {1, 5, 0},     {1, 6, 1},    {1, 3, -2},    {50, 2, -1}};
    for (const auto& c : cases) {
        game->Reset();
        TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2, "ai", c.difficulty)},
                                      {TestGame::Planet(50, 50, 1, 10), TestGame::Planet(150, 50, 2, c.population)});
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        EXPECT_EQ(space->GetPlanet(2)->population, c.expected) << c.difficulty << " " << c.population;
        // The human's planet is not shifted.
        EXPECT_EQ(space->GetPlanet(1)->population, 10);
    }
}

// A planet that starts below none is taken by the next foreign ship with 1 - its population; an
// unowned one keeps what its map gives until then.
TEST_F(GameSetUp, APlanetThatStartsBelowNoneIsTakenByTheNextShip) {
    // The unowned planet gets its negative population straight from the map data, with no
    // difficulty shift.
    TData* unowned = TestGame::Planet(100, 150, 0);
    unowned->AddNumber("population", -4);
    // Player 2 at difficulty 1 takes 5 off its planet's 3, leaving -2.
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2, "ai", 1)},
                                  {TestGame::Planet(50, 50, 1, 10), TestGame::Planet(150, 50, 2, 3), unowned});
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    TPlanet* owed = space->GetPlanet(2);
    ASSERT_EQ(owed->population, -2);
    ASSERT_EQ(space->GetPlanet(3)->population, -4);
    // A ship of player 1 reaching planet 2 leaves 1 - (-2) = 3 and changes the owner. A ship of
    // player 2 reaching planet 3 leaves 1 - (-4) = 5.
    owed->OnShipArrives(1);
    EXPECT_EQ(owed->population, 3);
    EXPECT_EQ(owed->ownerID, 1);
    space->GetPlanet(3)->OnShipArrives(2);
    EXPECT_EQ(space->GetPlanet(3)->population, 5);
    EXPECT_EQ(space->GetPlanet(3)->ownerID, 2);
}

// Each side is set on its own. A positive absolute value wins. Otherwise a positive relative value
// is a percentage of 259 or 185, truncated: 150 gives 388 (from 388.5) and 277 (from 277.5). If
// neither is set, the side takes the default and a line is logged. A width of 0 counts as not
// given.
TEST_F(GameSetUp, MapSizeAbsoluteRelativeOrDefault) {
    const struct {
        int32_t width, height, widthRelative, heightRelative;
        int32_t expectedWidth, expectedHeight;
        bool logged;
    } cases[] = {
        {300, 200, -1, -1, 300, 200, false},
        {-1, -1, 150, 150, 388, 277, false},
        {0, 190, 100, -1, 259, 190, false},
        {-1, -1, -1, -1, 259, 185, true},  // neither form: the default, with a log line
        {-1, 200, -1, -1, 259, 200, true},
    };
    for (const auto& c : cases) {
        // The log is cleared per case, so the "gives no" check sees only this set-up.
        TestGame::log.clear();
        TMapData* map = TestGame::Map({TestGame::Player(1, "human")}, {TestGame::Planet(20, 20, 1)});
        map->width = c.width;
        map->height = c.height;
        map->width_relative = c.widthRelative;
        map->height_relative = c.heightRelative;
        game->Reset();
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        EXPECT_EQ(space->width, c.expectedWidth);
        EXPECT_EQ(space->height, c.expectedHeight);
        EXPECT_EQ(TestGame::Logged("gives no"), c.logged) << c.width << " " << c.height;
    }
}

TEST_F(GameSetUp, TheHumanIsWhoeverTheMapNamesAndThePlayersAfterThePlayerIDGetABrain) {
    // Until the human's entry is met the human is player 1, so player 1 gets no brain either.
    TMapData* map = TestGame::Map({TestGame::Player(1, "ai", 50), TestGame::Player(2, "AI", 150),
                                   TestGame::Player(3, "Human", 250), TestGame::Player(4, "ai")},
                                  {TestGame::Planet(20, 20, 1), TestGame::Planet(60, 20, 3)});
    // The control text is matched without regard to case, so "AI" and "Human" count the same as
    // the lower-case forms.
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    EXPECT_EQ(game->playerID, 3);
    // -1 is asked for as the human's player.
    EXPECT_EQ(game->GetPlayer(-1), game->GetPlayer(3));
    for (int32_t id : {2, 4}) {
        ASSERT_NE(game->GetPlayer(id)->AI, nullptr) << id;
        EXPECT_EQ(Cast<TAI>(game->GetPlayer(id)->AI)->playerID, id);
    }
    for (int32_t id : {1, 3}) EXPECT_EQ(game->GetPlayer(id)->AI, nullptr) << id;
    // Only the players with a brain take the map's difficulty.
    EXPECT_EQ(game->GetPlayer(1)->difficulty, 100);
    EXPECT_EQ(game->GetPlayer(2)->difficulty, 150);
    EXPECT_EQ(game->GetPlayer(3)->difficulty, 100);
    EXPECT_EQ(game->GetPlayer(4)->difficulty, 100);
    EXPECT_EQ(game->mapName.ToUTF8(), "First Contact");
    EXPECT_EQ(game->gameType, TGame::GAMETYPE_CAMPAIGN);
}

// Every campaign-only setting is filled in here: a time limit, rebels, an event and the GUIDs.
// Each must be gone from the random match that follows.
TEST_F(GameSetUp, ARandomMatchAfterACampaignMapKeepsNoneOfItsSettings) {
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                  {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2), TestGame::Planet(100, 100, 0)});
    map->time = 600;
    map->rebelsAllowed = 1;
    map->rebelsTime = 1;
    map->rebelsUnusedPlanets = 1;
    auto* event = new TMapEvent();
    event->eventType = "rebellion";
    event->gameTime = 5000;
    map->AddEvent(event);
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    // The map's event was taken into the match, so the zero count after Reset is a real clearing.
    ASSERT_EQ(game->mapEvents->Count(), 1);

    game->Reset();
    game->InitNewRandomGame(3, 12, 259, 185);
    game->Start();
    EXPECT_EQ(game->mapTimeLimit, -1);
    EXPECT_EQ(game->mapEvents->Count(), 0);
    EXPECT_TRUE(game->campaignGUID.IsEmpty());
    EXPECT_TRUE(game->mapGUID.IsEmpty());
    EXPECT_TRUE(game->campaignName.IsEmpty());
    // Ticks well past both the map's time and the event's time. No rebels rising and nobody losing
    // show that neither setting survived.
    match.TickAt(700000);
    EXPECT_EQ(game->rebelsActivated, 0);
    EXPECT_EQ(Len(game->players), 3);
    EXPECT_EQ(match.frontEnd->Count("lost"), 0);
}

// Everything a seeded map builds, as text.
std::string Fingerprint() {
    // Gathers everything a set-up may draw by chance: galaxy name, planets, event times,
    // background stars and AI personalities. Two builds are the same only when these strings
    // match.
    std::string out = game->galaxyName.ToUTF8() + "\n";
    for (TPlanet* p : *space->planets) {
        out += p->name.ToUTF8() + " " + std::to_string(p->position->GetIntX()) + "," +
               std::to_string(p->position->GetIntY()) + " " + std::to_string(p->population) + " " +
               std::to_string(p->ownerID) + "\n";
    }
    // The events are keyed by their game time, so a time drawn from a window shows up here.
    for (auto& [key, value] : *game->mapEvents) out += "event " + std::to_string(key) + "\n";
    for (TBackgroundStar* s : *space->backgroundStars) {
        out += std::to_string(s->position->x) + "," + std::to_string(s->position->y) + "," +
               std::to_string(s->position->z) + " " + std::to_string(s->variant) + " " +
               std::to_string(s->twinkleTimer) + "\n";
    }
    for (TPlayer* p : *game->players) {
        if (auto* ai = Cast<TAI>(p->AI)) {
            out += "ai " + std::to_string(ai->riskyness) + " " + std::to_string(ai->expansiveness) + " " +
                   std::to_string(ai->populationAttractionMod) + " " + std::to_string(ai->distanceAttractionMod) + "\n";
        }
    }
    return out;
}

TEST_F(GameSetUp, ASeededMapOrSeedBuildsTheSameMatchEveryTime) {
    // An event with a time window instead of a fixed time, two planets given as blank TData, and a
    // blank galaxy name all leave choices to the set-up.
    auto* drawn = new TMapEvent();
    drawn->eventType = "message";
    drawn->gameTimeFrom = 30000;
    drawn->gameTimeTo = 60000;
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2), TestGame::Player(3)},
                                  {TestGame::Planet(20, 20, 1), new TData(), new TData(),
                                   TestGame::Planet(-1, 40, 2, -1), TestGame::Planet(200, 150, 3, -1)},
                                  4242);
    map->galaxyName = String();
    map->AddEvent(drawn);
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    std::string first = Fingerprint();
    // There is no reseeding before the second build, although the first build has moved the random
    // state on. An equal result therefore comes from the map itself.
    game->Reset();
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    EXPECT_EQ(Fingerprint(), first);
    auto it = game->mapEvents->begin();
    EXPECT_GE(it->first, 30000);
    EXPECT_LE(it->first, 60000);

    // For a random match, the same SeedRand value must give the same match.
    SeedRand(777);
    game->Reset();
    game->InitNewRandomGame(4, -1, -1, -1);
    std::string random = Fingerprint();
    SeedRand(777);
    game->Reset();
    game->InitNewRandomGame(4, -1, -1, -1);
    EXPECT_EQ(Fingerprint(), random);
}

TEST_F(GameSetUp, MapsThatCannotBePlayedAreRefusedWithALogLine) {
    // Makes n player configs with races 1 to 6 in turn; only the first is the human.
    auto players = [](int32_t n) {
        auto* list = TArray<TData*>::Create(0);
        for (int32_t i = 0; i < n; ++i) list->Add(TestGame::Player(1 + i % 6, i == 0 ? "human" : "ai"));
        return list;
    };
    // Each case breaks exactly one rule. Seven players is too many. Races 8 and -1 lie outside 0
    // to 7. Owner 3 names a player the map lacks, and owner -1 is negative. The reason text each
    // one must log is listed with it.
    const struct {
        const char* name;
        int32_t playerCount;
        int32_t race2;    // race of player 2
        int32_t owner;    // owner of the second planet
        const char* reason;
    } cases[] = {
        {"seven players", 7, 2, 2, "7 players"},
        {"race 8", 2, 8, 2, "player 2 has race 8"},
        {"race -1", 2, -1, 2, "player 2 has race -1"},
        {"owner above the players", 2, 2, 3, "planet 2 has owner 3 of 2 players"},
        {"negative owner", 2, 2, -1, "planet 2 has owner -1"},
    };
    for (const auto& c : cases) {
        TestGame::log.clear();
        TMapData* map = TestGame::Map({}, {TestGame::Planet(20, 20, 1), TestGame::Planet(100, 100, c.owner)});
        // Player 2's config is then replaced by one that carries only the case's race.
        map->playerConfigs = players(c.playerCount);
        (*map->playerConfigs)[1] = (new TData())->AddNumber("race", c.race2);
        EXPECT_FALSE(IsMapPlayable(map)) << c.name;
        // An unchanged space pointer shows that the refusal came before any new space was built.
        TSpace* before = space;
        EXPECT_EQ(game->InitNewMapGame(map), 0) << c.name;
        EXPECT_EQ(space, before) << c.name;  // nothing was set up
        EXPECT_TRUE(TestGame::Logged(c.reason)) << c.name;
        EXPECT_TRUE(TestGame::Logged("is not playable")) << c.name;
    }
    // A null map is refused too.
    EXPECT_EQ(game->InitNewMapGame(nullptr), 0);
    // Six players of races 1..7 with owners among them play.
    TMapData* six = TestGame::Map({}, {TestGame::Planet(20, 20, 6)});
    // The sixth player is given race 7, the highest race that still plays.
    six->playerConfigs = players(6);
    (*six->playerConfigs)[5] = TestGame::Player(7);
    EXPECT_TRUE(IsMapPlayable(six));
    EXPECT_EQ(game->InitNewMapGame(six), 1);
    // A player without a race plays race 0: no name, the colour of nobody, no race modifiers.
    TMapData* raceless = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(0)},
                                       {TestGame::Planet(20, 20, 1), TestGame::Planet(100, 100, 2)});
    EXPECT_TRUE(IsMapPlayable(raceless));
    ASSERT_EQ(game->InitNewMapGame(raceless), 1);
    EXPECT_EQ(game->GetPlayer(2)->raceID, 0);
    EXPECT_EQ(game->GetPlayer(2)->name.ToUTF8(), "");
    EXPECT_EQ((*game->playerColors)[2], (*game->racesColors)[0]);
    // A fresh TPlayer serves as the reference for the modifier of a player without race modifiers.
    EXPECT_EQ(game->GetPlayer(2)->raceShipSpeedMod, (new TPlayer(9))->raceShipSpeedMod);
}

TEST_F(GameSetUp, AnUnplayableMapInACampaignFileIsLoggedWhenLoaded) {
    const std::string dir = "bad_maps";
    // create_directories returns false when the directory already exists, so this test needs a
    // working directory without bad_maps.
    ASSERT_TRUE(std::filesystem::create_directories(dir));
    FILE* f = std::fopen((dir + "/bad.xml").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("<campaigns><campaign id=\"c\"><map id=\"m\"><players><player race=\"9\" control=\"human\"/>"
               "</players><planets><planet x=\"10\" y=\"10\" owner=\"1\"/></planets></map></campaign></campaigns>",
               f);
    std::fclose(f);
    auto* collection = new TCampaignCollection();
    collection->LoadCampaignsInDirectory(String(dir));
    // A map that is not playable is still kept in the collection. Only the log line marks it, and
    // InitNewMapGame then refuses it.
    TMapData* map = collection->GetCampaignMapByGUIDs("c", "m");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(TestGame::Logged("Map \"m\" of campaign \"c\" is not playable: player 1 has race 9"));
    EXPECT_EQ(game->InitNewMapGame(map), 0);
}

// The message event has a fixed time and a notice with a delay. If a match ran the map's own
// event, the second round would find it already done and would not show it again.
TEST_F(GameSetUp, EveryMatchPlaysItsOwnCopyOfTheMapEvents) {
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                  {TestGame::Planet(20, 20, 1, 30), TestGame::Planet(200, 150, 2, 30)});
    auto* message = new TMapEvent();
    message->eventType = "message";
    message->gameTime = 1000;
    message->notifyEnabled = 1;
    message->notifyDelay = -500;
    message->title = (new TLocalizedString())->Set("News", "en");
    message->text = (new TLocalizedString())->Set("Something moves.", "en");
    map->AddEvent(message);

    // The counts grow by one per round, so the second match shows the message and its notice anew.
    for (int32_t round = 1; round <= 2; ++round) {
        game->Reset();
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        game->Start();
        match.Tick(40);
        EXPECT_EQ(match.frontEnd->Count("message News|Something moves."), round);
        EXPECT_EQ(match.frontEnd->Count("notice News|Something moves.|5|0"), round);
    }
    // The campaign's event itself never ran.
    EXPECT_EQ(message->notifyDone, 0);
    EXPECT_EQ(message->calculatedGameTime, 0);
    EXPECT_EQ(Len(map->events), 1);
}

TEST_F(GameSetUp, StartRunsTheClockFromZeroOnTheHumansFirstPlanet) {
    TMapData* map = TestGame::Map({TestGame::Player(1), TestGame::Player(2, "human")},
                                  {TestGame::Planet(20, 20, 1), TestGame::Planet(240, 170, 2)});
    map->width = 518;
    map->height = 370;
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    // The clock is moved on and paused first, so that Start has something to reset.
    GameTime::gameMillisecs = 5000;
    GameTime::paused = 1;
    game->Start();
    EXPECT_EQ(GameTime::GetTimeGone(), 0);
    EXPECT_EQ(game->IsPaused(), 0);
    EXPECT_EQ(game->state, TGame::GAMESTATE_RUNNING);
    // The human is player 2 here. The view is centred on its planet at (240, 170) by taking off
    // half the 259 by 185 screen, truncated: 129 and 92. The 518 by 370 map leaves room to scroll
    // that far.
    EXPECT_EQ(int32_t(space->viewOffset->x), 240 - 129);
    EXPECT_EQ(int32_t(space->viewOffset->y), 170 - 92);
    EXPECT_EQ(space->IsSelectedPlanet(2), 1);
    EXPECT_EQ(match.frontEnd->Count("levelstart"), 1);
    EXPECT_EQ(match.frontEnd->Count("slider open"), 1);
}

TEST_F(GameSetUp, RestartSetsUpTheSameCampaignMapAgain) {
    // RestartGame finds the map again through the campaign collection. The collection's campaign
    // list is therefore swapped for one that holds this campaign, and put back at the end.
    auto* campaign = new TCampaignData();
    campaign->guid = "story";
    campaign->title = (new TLocalizedString())->Set("The Story", "en");
    campaign->maps = TArray<TMapData*>::Create(0);
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                  {TestGame::Planet(20, 20, 1), TestGame::Planet(200, 150, 2)});
    campaign->maps->Add(map);
    TCampaignCollection* collection = GetCampaignCollection();
    TArray<TCampaignData*>* saved = collection->campaigns;
    collection->campaigns = TArray<TCampaignData*>::Create(0);
    collection->campaigns->Add(campaign);

    ASSERT_EQ(game->InitNewMapGame(map), 1);
    EXPECT_EQ(game->campaignName.ToUTF8(), "The Story");
    game->Start();
    match.Tick(10);
    // The population is changed, so the restart must rebuild the planet from the map, back to its
    // start value of 10.
    space->GetPlanet(2)->population = 1;
    game->RestartGame();
    EXPECT_EQ(space->GetPlanet(2)->population, 10);
    EXPECT_EQ(GameTime::GetTimeGone(), 0);
    EXPECT_EQ(match.frontEnd->Count("hud reset"), 1);
    EXPECT_EQ(match.frontEnd->Count("fade ingame|0.2"), 1);
    EXPECT_EQ(match.frontEnd->Count("levelstart"), 2);

    // A GUID that names no loaded map leaves the match as it is: no second "hud reset".
    game->mapGUID = "gone";
    game->RestartGame();  // no such map: nothing happens
    EXPECT_EQ(match.frontEnd->Count("hud reset"), 1);
    collection->campaigns = saved;
}

// Earlier versions kept a won map as "campaign/map", both lower-cased: the map GUID is read back
// as the loaded campaign files spell it, or as the text after the first "/" for a map that is
// not loaded.
TEST_F(GameSetUp, WonMapKeysOfEarlierVersionsAreReadAsMapGUIDs) {
    // One loaded map has a mixed-case GUID and one has a "/" inside it. These test reading keys
    // both with a loaded campaign and without one.
    auto* campaign = new TCampaignData();
    campaign->guid = "Frontier";
    campaign->maps = TArray<TMapData*>::Create(0);
    for (const char* guid : {"OutPost", "a/b"}) {
        auto* map = new TMapData();
        map->guid = guid;
        map->campaignGUID = campaign->guid;
        campaign->maps->Add(map);
    }
    TCampaignCollection* collection = GetCampaignCollection();
    TArray<TCampaignData*>* saved = collection->campaigns;
    collection->campaigns = TArray<TCampaignData*>::Create(0);
    collection->campaigns->Add(campaign);

    struct Case {
        const char* key;
        const char* guid;
    };
    // "frontier/a/b" and "a/b" both match the loaded map "a/b" in full, so it is not cut at its
    // first "/". "x/y/z" names no loaded map and keeps everything after the first "/". A key with
    // no "/", such as "outpost", is returned as it is and is not matched to "OutPost".
    for (const Case& c : {Case{"frontier/outpost", "OutPost"}, Case{"frontier/a/b", "a/b"}, Case{"a/b", "a/b"},
                          Case{"rim/scatter", "scatter"}, Case{"x/y/z", "y/z"}, Case{"outpost", "outpost"},
                          Case{"", ""}}) {
        EXPECT_EQ(CampaignMapGUIDOfOldKey(c.key).ToUTF8(), c.guid) << c.key;
    }

    // "frontier/outpost" and "OutPost" both turn into the GUID "OutPost". In byte order 'O' comes
    // before 'f', so the time under "OutPost" is the one kept. The empty key stays as a separate
    // entry.
    auto* won = new TStringMap();
    won->Insert("frontier/outpost", String("2026/01/02 10:00:00").AsObject());
    won->Insert("OutPost", String("2026/01/01 10:00:00").AsObject());
    won->Insert("", String("2026/01/03 10:00:00").AsObject());
    TStringMap* byGUID = CampaignMapsWonByGUID(won);
    ASSERT_EQ(byGUID->Count(), 2);
    EXPECT_EQ(String::FromObject(byGUID->ValueForKey("")).ToUTF8(), "2026/01/03 10:00:00");
    EXPECT_EQ(String::FromObject(byGUID->ValueForKey("OutPost")).ToUTF8(), "2026/01/01 10:00:00")
        << "the first key in key order keeps its time";
    collection->campaigns = saved;
}

}  // namespace

namespace {

// The view offset is held between 0 and the map size less the 259 by 185 screen. So 518 by 370
// stops at (259, 185), 259 by 185 cannot scroll, and a width of 300 allows 41.
TEST_F(GameSetUp, TheViewScrollsWithinTheMapAndTheSelectionDrivesTheSlider) {
    const struct {
        int32_t width, height;
        int32_t maxX, maxY;
    } sizes[] = {{518, 370, 259, 185}, {259, 185, 0, 0}, {300, 185, 41, 0}};
    for (const auto& c : sizes) {
        TMapData* map = TestGame::Map({TestGame::Player(1, "human")}, {TestGame::Planet(20, 20, 1)});
        map->width = c.width;
        map->height = c.height;
        game->Reset();
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        space->ScrollViewTo(-50, -50);
        EXPECT_EQ(space->viewOffset->x, 0);
        EXPECT_EQ(space->viewOffset->y, 0);
        space->ScrollView(1000, 1000);
        EXPECT_EQ(int32_t(space->viewOffset->x), c.maxX) << c.width;
        EXPECT_EQ(int32_t(space->viewOffset->y), c.maxY) << c.height;
    }

    // Planets 1 and 2 belong to player 1 and planet 3 to player 2. All three lie inside the
    // rectangle used below.
    TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                  {TestGame::Planet(20, 20, 1), TestGame::Planet(60, 20, 1), TestGame::Planet(100, 20, 2)});
    game->Reset();
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    TRecordingFrontEnd* fe = match.frontEnd;
    space->AddSelectedPlanetByID(1);
    // Adding a planet already selected does not add it twice, but it does open the slider again.
    space->AddSelectedPlanetByID(1);
    EXPECT_EQ(Len(space->selectedPlanets), 1);
    EXPECT_EQ(fe->Count("slider open"), 2);  // opened each time
    EXPECT_EQ(space->DeselectPlanet(3), 0);  // not selected: nothing changes
    EXPECT_EQ(fe->Count("slider close"), 0);
    // A rectangle adds the owner's planets whose centre lies inside, in map order.
    EXPECT_EQ(space->AddSelectedPlanets(new TRectangle(0, 0, 120, 40), 1), 1);
    ASSERT_EQ(Len(space->selectedPlanets), 2);
    EXPECT_EQ((*space->selectedPlanets)[1]->ID, 2);
    EXPECT_EQ(space->GetPlanet(2)->selected, 1);
    EXPECT_EQ(space->DeselectPlanet(1), 1);
    EXPECT_EQ(space->GetPlanet(1)->selected, 0);
    EXPECT_EQ(fe->Count("slider close"), 0);
    EXPECT_EQ(space->DeselectPlanet(2), 1);  // the last one: the slider closes
    EXPECT_EQ(fe->Count("slider close"), 1);
    space->DeselectPlanets();  // empty already
    EXPECT_EQ(fe->Count("slider close"), 1);
    // An owner of -1 takes every planet inside the rectangle, whoever owns it.
    space->AddSelectedPlanets(new TRectangle(0, 0, 120, 40), -1);
    EXPECT_EQ(Len(space->selectedPlanets), 3);
    space->DeselectPlanets();
    EXPECT_EQ(Len(space->selectedPlanets), 0);
    EXPECT_EQ(fe->Count("slider close"), 2);
}

}  // namespace
