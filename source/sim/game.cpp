/*
 * Sets up and runs one match. TGame builds the players, their colours, AI brains and the space,
 * either from a campaign map or from random settings. Update then advances, once per step, the map
 * events, players, space, statistics, rebel arrival, time limit and win/lost checks. The global
 * game pointer is read by the planet-owner listener and by the SimWorld hooks installed at
 * startup; while it is null, those hooks give fallbacks. InitNewMapGame or InitNewGame must run
 * before Start, and Reset clears the per-match lists between matches.
 */
#include "source/sim/game.h"

#include <algorithm>
#include <cmath>

#include "framework/base/data.h"
#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/base/mathhelper.h"
#include "framework/base/seededrandom.h"
#include "framework/base/time.h"
#include "framework/platform/clock.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/ai.h"
#include "source/sim/campaign.h"
#include "source/sim/frontendlink.h"
#include "source/sim/gametime.h"
#include "source/sim/mapevents.h"
#include "source/sim/namegenerator.h"
#include "source/sim/planet.h"
#include "source/sim/saturating.h"
#include "source/sim/simworld.h"
#include "source/sim/space.h"
#include "source/sim/spacecraft.h"

// The match that the SimWorld hooks and onPlanetSetOwner act on; while it is null, the hooks
// return null, 0 or 50 and the listener returns 0.
TGame* game = nullptr;

namespace {

// Base palette entries of races 0 (nobody) to 7 (the rebels), and the race names of races 1 to 8.
constexpr int32_t RACE_PALETTE[] = {12, 2, 5, 14, 4, 7, 8, 12};
// Index 0 holds race 1's name; Reset copies these names into racesNames in this order.
const char* const RACE_NAMES[] = {"Credtopus", "Aquaxian", "Blyshyn", "Pinkz'ac",
                                  "Yobots",    "Orantex",  "Unknown", "Unknown"};

// The view's screen area left free by the HUD.
constexpr int32_t SCREEN_AREA[4] = {0, 7, 259, 185};

// A seed from the platform clock, kept to 31 bits so that it is never negative.
int32_t ClockSeed() { return int32_t(uint32_t(MilliSecs()) & 0x7FFFFFFFu); }

// Hands out Copy() of the palette entry. A missing collection, an index out of range or an empty
// slot falls back to TGameColor::CreateGrey(138).
TGameColor* BasePaletteColor(int32_t index) {
    TArray<TGameColor*>* palette = GameColorCollection ? GameColorCollection->basePalette : nullptr;
    if (index >= 0 && index < Len(palette) && (*palette)[index]) return (*palette)[index]->Copy();
    return TGameColor::CreateGrey(138);
}

// The difficulty a set-up entry stands for: 0, 1 and 2 are 50, 100 and 150.
int32_t SetupDifficulty(int32_t value) { return value >= 0 && value <= 2 ? 50 + 50 * value : value; }

void LogGame(const char* function, const String& message, int32_t bits = LOG_GAME | LOG_WARNING) {
    TLogger::Log(function, message, bits);
}

// A map size: the absolute one when above 0, else the percentage of the default; without
// either, the default itself.
int32_t MapSize(int32_t absolute, int32_t relative, int32_t byDefault, const TMapData* map, const char* what) {
    if (absolute >= 1) return absolute;
    // A relative size below 1 counts as missing: it is logged and taken as 100 percent, which
    // yields the default itself.
    if (relative < 1) {
        LogGame("TGame.InitNewMapGame", "Map \"" + map->guid + "\" gives no " + what + ", using the default " +
                                            String::FromInt(byDefault) + ".");
        relative = 100;
    }
    // With absolute 0, relative 200 and a default of 259, the size is 259 * 2.0 = 518.
    return DoubleToInt(double(byDefault) * (double(relative) * 0.01));
}

}  // namespace

// Keys without a slash are already GUIDs. A key with a slash is first matched against each map's
// GUID, then against the lower-cased "campaignGUID/guid"; the key itself is not lower-cased, so it
// only matches that form when it is written in lower case. With no match, everything after the
// first slash is returned, so "x/Map1" gives "Map1".
String CampaignMapGUIDOfOldKey(const String& key) {
    const int32_t slash = key.Find("/");
    if (slash < 0) return key;
    TArray<TCampaignData*>* campaigns = GetCampaignCollection()->campaigns;
    for (int32_t c = 0; c < Len(campaigns); ++c) {
        TCampaignData* campaign = (*campaigns)[c];
        for (int32_t m = 0; campaign && m < Len(campaign->maps); ++m) {
            TMapData* map = (*campaign->maps)[m];
            if (!map) continue;
            if (map->guid == key) return key;
            if (map->campaignGUID.ToLower() + "/" + map->guid.ToLower() == key) return map->guid;
        }
    }
    return key.Slice(slash + 1, key.Length());
}

// Always returns a new map; a null input gives an empty one. When two old keys translate to the
// same GUID, the key met first in iteration keeps its time.
TStringMap* CampaignMapsWonByGUID(TStringMap* won) {
    auto* byGUID = new TStringMap();
    if (!won) return byGUID;
    for (auto& [key, time] : *won) {
        String guid = CampaignMapGUIDOfOldKey(key);
        if (!byGUID->Contains(guid)) byGUID->Insert(guid, time);
    }
    return byGUID;
}

TGame::TGame() {
    Reset();
    // When _initDone is already set, the existing listener stays. Otherwise any listeners still
    // held in _eventListeners are unregistered before the new list is built, so the handler is not
    // registered twice.
    if (_initDone) return;
    if (_eventListeners) EventManager->unregisterListenersByLinkList(_eventListeners);
    _eventListeners = new TList();
    _eventListeners->AddLast(EventManager->registerListenerFunction("Planet.SetOwner", &onPlanetSetOwner));
    _initDone = true;
}

// The colour comes straight from racesColors, so every player of one race gets the same colour
// object. An out-of-range race falls back to race 0's colour, or to a fresh palette colour when
// the list is empty.
TGameColor* TGame::RaceColor(int32_t raceID) {
    if (raceID >= 0 && raceID < Len(racesColors)) return (*racesColors)[raceID];
    return Len(racesColors) > 0 ? (*racesColors)[0] : BasePaletteColor(RACE_PALETTE[0]);
}

// Builds fresh lists rather than clearing the old ones, and sets playerID back to 1, the default
// human. Space, galaxyName, mapName, state, gameType and the campaign wins are not touched here.
void TGame::Reset() {
    playerID = 1;
    players = TArray<TPlayer*>::Create(0);
    playerColors = TArray<TGameColor*>::Create(0);
    groupSelectionArea = nullptr;
    gameStatsArchive = NewGameStatsArchives(PLAYERS_MAX);
    racesColors = TArray<TGameColor*>::Create(0);
    // One colour per RACE_PALETTE entry, so racesColors has indices 0 to 7, matching the race IDs.
    for (int32_t entry : RACE_PALETTE) racesColors->Add(BasePaletteColor(entry));
    racesNames = TArray<String>::Create(0);
    for (const char* name : RACE_NAMES) racesNames->Add(String(name));
    missilesPerPlanetLimit = 50;
    rebelsActivated = 0;
    // A limit of -1 means none: Update only checks limits above 0.
    mapTimeLimit = -1;
    mapEvents = new TIntMap();
    rebelsTime = 0;
    rebelsUnusedPlanets = 0;
    rebelsAllowed = 1;
    campaignGUID = String();
    mapGUID = String();
    campaignName = String();
}

// A map that can no longer be found leaves everything untouched. Otherwise the HUD is reset and
// the match cleared before setup, and the game is paused. If setup fails, the function returns
// with the game reset and paused, and there is no Start and no fade.
void TGame::RestartGame() {
    TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs(campaignGUID, mapGUID);
    if (!map) return;
    TMatchFrontEnd* frontEnd = GetMatchFrontEnd();
    frontEnd->ResetHud();
    Reset();
    SetPaused(1);
    if (!InitNewMapGame(map)) return;
    Start();
    frontEnd->FadeToScreen("ingame", 0.2f);
}

// Returns 1 once the match is built. It returns 0, with no game field changed, when the map is
// null or GetMapProblem names a fault.
int32_t TGame::InitNewMapGame(TMapData* map) {
    if (!map) {
        LogGame("TGame.InitNewMapGame", "No map to set up.");
        return 0;
    }
    String problem = GetMapProblem(map);
    if (!problem.IsEmpty()) {
        LogGame("TGame.InitNewMapGame", "Map \"" + map->guid + "\" of campaign \"" + map->campaignGUID +
                                            "\" is not playable: " + problem);
        return 0;
    }

    // Every random draw during setup follows from a positive map seed, so a seeded map sets up the
    // same way each time; a seed of 0 or less uses the clock instead.
    SeedRand(map->randomSeed > 0 ? map->randomSeed : ClockSeed());
    galaxyName = map->galaxyName.IsEmpty() ? GenerateGalaxyName() : map->galaxyName;
    mapName = map->title ? map->title->Get() : String();
    TCampaignData* campaign = GetCampaignCollection()->GetCampaignByGUID(map->campaignGUID);
    campaignName = campaign && campaign->title ? campaign->title->Get() : String();
    // The campaign title plays no part in the fallback name, which is built from the galaxy name
    // alone.
    if (mapName.IsEmpty()) mapName = "Mission in " + galaxyName;

    mapTimeLimit = map->time;
    campaignGUID = map->campaignGUID;
    mapGUID = map->guid;
    gameType = GAMETYPE_CAMPAIGN;
    rebelsAllowed = map->rebelsAllowed;
    rebelsTime = map->rebelsTime;
    rebelsUnusedPlanets = map->rebelsUnusedPlanets;

    // The match plays copies of the map's events, so the campaign keeps them for the next match.
    auto* events = TArray<TMapEvent*>::Create(0);
    for (int32_t i = 0; i < Len(map->events); ++i) {
        if (TMapEvent* event = (*map->events)[i]) {
            TMapEvent* copy = event->Copy();
            // Each copy is Reset, so it starts fresh whatever state the stored event was left in.
            copy->Reset();
            events->Add(copy);
        }
    }
    mapEvents = new TIntMap();
    ScheduleMapEvents(mapEvents, events);

    // The human is the player the map names. Until that entry is met the human is player 1, so a
    // player 1 listed before it gets no brain either.
    int32_t playerCount = Len(map->playerConfigs);
    players = TArray<TPlayer*>::Create(0);
    playerColors = TArray<TGameColor*>::Create(0);
    // Entry 0 is the colour of race 0 (nobody), so playerColors can be indexed directly by player
    // ID.
    playerColors->Add(RaceColor(0));
    for (int32_t n = 1; n <= playerCount; ++n) {
        TData* config = (*map->playerConfigs)[n - 1];
        // A missing config entry counts as an empty one: race 0 and, unless it is the human, an AI
        // at difficulty 100.
        if (!config) config = new TData();
        int32_t race = config->GetInt("race", 0);
        playerColors->Add(RaceColor(race));
        auto* player = new TPlayer(n);
        player->SetRace(race);
        players->Add(player);
        // The comparison ignores case. If several entries say human, the last one becomes
        // playerID, and the earlier ones are left as players without a brain.
        if (config->GetString("control").ToLower() == "human") {
            playerID = n;
            continue;
        }
        if (n == playerID) continue;
        auto* brain = new TAI(n);
        player->AI = brain;
        brain->RandomizeCharacter();
        player->SetDifficulty(config->GetInt("difficulty", 100));
    }

    int32_t width = MapSize(map->width, map->width_relative, defaultMapSizeX, map, "width");
    int32_t height = MapSize(map->height, map->height_relative, defaultMapSizeY, map, "height");
    space = new TSpace();
    space->Init(map->planetConfigs, playerCount, width, height);
    space->SetScreenArea(SCREEN_AREA[0], SCREEN_AREA[1], SCREEN_AREA[2], SCREEN_AREA[3]);

    // Only planets whose owner exists are adjusted. Difficulty 100 leaves the population
    // unchanged, 200 adds 1 (1 - 2 is below 0, so nothing is subtracted), and 0 removes 6.
    for (TPlanet* planet : *space->planets) {
        TPlayer* owner = planet && planet->ownerID > 0 ? GetPlayer(planet->ownerID) : nullptr;
        if (!owner) continue;
        float d = float(owner->difficulty);
        planet->population -= std::max(0, DoubleToInt(double((1.0f - d * 0.01f) * 6.0f)));
        planet->population += std::min(3, std::max(0, DoubleToInt(double(d * 0.01f)) - 1));
    }

    // The clock reseed after setup makes play differ from run to run even on a seeded map.
    SeedRand(ClockSeed());
    return 1;
}

void TGame::InitNewRandomGame(int32_t playerCount, int32_t planetCount, int32_t width, int32_t height) {
    TArray<int32_t>* races = RandRangeArray(1, 6, playerCount);
    auto* difficulties = TArray<int32_t>::Create(0);
    // RandRange includes its upper bound, so difficulties are 50, 100, 150 or 200. SetupDifficulty
    // later passes these through unchanged.
    for (int32_t i = 0; i < Len(races); ++i) difficulties->Add(RandRange(0, 3) * 50 + 50);
    // Draws below the default are clamped up to it: with a default width of 259, any draw from 209
    // to 258 gives 259.
    if (width == -1) {
        width = DoubleToInt(double(MathHelper::Clamp(float(RandRange(defaultMapSizeX - 50, 2 * defaultMapSizeX)),
                                                     float(defaultMapSizeX), float(2 * defaultMapSizeX))));
    }
    if (height == -1) {
        height = DoubleToInt(double(MathHelper::Clamp(float(RandRange(defaultMapSizeY - 50, 2 * defaultMapSizeY)),
                                                      float(defaultMapSizeY), float(2 * defaultMapSizeY))));
    }
    // The count scales with the area: 12 at the default size, 48 at twice the width and twice the
    // height.
    if (planetCount == -1) {
        float perWidth = 12.0f * float(width) / float(defaultMapSizeX);
        planetCount = DoubleToInt(double(float(height) * perWidth / float(defaultMapSizeY)));
    }
    InitNewGame(GAMETYPE_RANDOM, races, difficulties, planetCount, width, height, String(), String());
}

void TGame::InitNewGame(int32_t type, TArray<int32_t>* races, TArray<int32_t>* difficulties, int32_t planetCount,
                        int32_t width, int32_t height, const String& galaxy, const String& map) {
    GcVector<int32_t> raceOf;
    GcVector<int32_t> difficultyOf;
    // Races of 0 or less are skipped, so player IDs stay dense while each difficulty stays with
    // its race's slot: races {3, 0, 5} give players 1 and 2 with races 3 and 5. A missing
    // difficulty counts as 100.
    for (int32_t i = 0; i < Len(races); ++i) {
        if ((*races)[i] <= 0) continue;  // an empty slot
        raceOf.push_back((*races)[i]);
        difficultyOf.push_back(i < Len(difficulties) ? (*difficulties)[i] : 100);
    }

    galaxyName = galaxy.IsEmpty() ? GenerateGalaxyName() : galaxy;
    if (!map.IsEmpty()) {
        mapName = map;
    } else if (type == GAMETYPE_RANDOM) {
        mapName = "Random game in " + galaxyName;
    } else if (type == GAMETYPE_SKIRMISH) {
        mapName = "Skirmish game in " + galaxyName;
    } else if (type == GAMETYPE_CAMPAIGN) {
        mapName = "Mission in " + galaxyName;
    } else {
        mapName = String();
    }
    gameType = type;

    players = TArray<TPlayer*>::Create(0);
    playerColors = TArray<TGameColor*>::Create(0);
    playerColors->Add(RaceColor(0));
    int32_t playerCount = int32_t(raceOf.size());
    for (int32_t n = 1; n <= playerCount; ++n) {
        auto* player = new TPlayer(n);
        player->SetRace(raceOf[size_t(n - 1)]);
        playerColors->Add(RaceColor(raceOf[size_t(n - 1)]));
        players->Add(player);
        // Unlike InitNewMapGame, the human here is whoever playerID already names (1 after Reset),
        // and that player gets no brain.
        if (n == playerID) continue;
        auto* brain = new TAI(n);
        player->AI = brain;
        brain->RandomizeCharacter();
        player->SetDifficulty(SetupDifficulty(difficultyOf[size_t(n - 1)]));
    }

    space = new TSpace();
    space->InitRandom(playerCount, planetCount, width, height);
    space->SetScreenArea(SCREEN_AREA[0], SCREEN_AREA[1], SCREEN_AREA[2], SCREEN_AREA[3]);

    for (TPlanet* planet : *space->planets) {
        TPlayer* owner = planet && planet->ownerID > 0 ? GetPlayer(planet->ownerID) : nullptr;
        if (!owner) continue;
        int32_t d = owner->difficulty;
        // Difficulty 100 loses 3, because 4 - 100 is clamped to 0 and sqrt(100) = 10 is capped at
        // 3. Difficulty 0 gains 4.
        double changed = double(planet->population) + double(std::max(0, 4 - d)) -
                         std::min(3.0, std::sqrt(double(d)));
        planet->population = DoubleToInt(changed);
    }
}

void TGame::Start() {
    // The game clock starts again here, so rebel times and the map time limit count from the start
    // of the match.
    GameTime::Reset();
    state = GAMESTATE_RUNNING;
    if (space) space->ScrollToPlayerPlanet(playerID, -1, 1);
    GetMatchFrontEnd()->OpenLevelStartWindow();
}

// Sends count ships from just outside the map edge nearest the target planet. A supportedID of -1
// means the human, since GetPlayer maps -1 to playerID. A planetID of -1 picks a random planet of
// that player, or any planet when it owns none.
void TGame::StartSolarSupport(int32_t count, int32_t supportedID, int32_t planetID) {
    TPlayer* player = GetPlayer(supportedID);
    if (!player || !space) {
        LogGame("TGame.StartSolarSupport", "No player " + String::FromInt(supportedID) + " to support.");
        return;
    }
    int32_t owner = player->playerID;
    TPlanet* target = nullptr;
    if (planetID == -1) {
        TArray<TPlanet*>* candidates = space->GetPlanets(owner);
        if (Len(candidates) == 0) candidates = space->planets;
        if (Len(candidates) == 0) return;
        target = (*candidates)[RandRange(0, Len(candidates) - 1)];
    } else {
        target = space->GetPlanet(planetID);
    }
    if (!target || !target->position) return;

    int64_t x = target->position->GetIntX();
    int64_t y = target->position->GetIntY();
    int64_t left = x;
    int64_t right = space->width - x;
    int64_t top = y;
    int64_t bottom = space->height - y;
    // The edge that is strictly the nearest; a tie falls through to the bottom.
    float entryX = float(x);
    float entryY = float(y);
    // A target at (10, 10) ties left and top, so the ships enter beyond the bottom edge.
    if (left < right && left < top && left < bottom) {
        entryX = -20;
    } else if (right < left && right < top && right < bottom) {
        entryX = float(int64_t(space->width) + 20);
    } else if (top < left && top < right && top < bottom) {
        entryY = -20;
    } else {
        entryY = float(int64_t(space->height) + 20);
    }
    // An unowned target has no ship speed of its own: the supported player's is taken.
    int32_t speed = target->ownerID > 0 ? target->GetShipSpeed() : DoubleToInt(double(player->GetShipSpeed()));
    for (int32_t i = 0; i < count; ++i) {
        auto* ship = new TShip();
        ship->ownerID = owner;
        ship->sourcePlanetID = -1;
        ship->targetPlanetID = target->ID;
        // Each ship starts within ±10 of the entry point on both axes and flies at twice the
        // chosen ship speed.
        int32_t dx = RandRange(-10, 10);
        int32_t dy = RandRange(-10, 10);
        ship->position = new TVec2D(entryX + float(dx), entryY + float(dy));
        ship->speed = float(2 * speed);
        ship->sourcePosition = ship->position->Copy();
        // The target position is the planet's own position object, while sourcePosition is a
        // Copy() of the ship's start.
        ship->targetPosition = target->position;
        space->AddShip(ship);
    }
}

int32_t TGame::StartRebels() {
    // A second call changes nothing and returns 0; Update relies on this when both rebel triggers
    // fire in the same step.
    if (rebelsActivated) return 0;
    gameStatsArchive->Add(new TGameStatsArchive());
    if (space) space->_shipsAlive->Add(0);
    // The rebels take the next player ID, one past the last player. Their stats archive, ship
    // counter slot and colour are appended together with the player.
    int32_t rebelID = Len(players) + 1;
    playerColors->Add(RaceColor(RACE_REBELS));
    auto* rebels = new TPlayer(rebelID);
    players->Add(rebels);
    rebels->SetRace(RACE_REBELS);
    auto* brain = new TAI(rebelID);
    rebels->AI = brain;
    brain->RandomizeCharacter();
    rebels->SetDifficulty(100);
    if (space) {
        // GetPlanets(0) gives the unowned planets, and every one of them passes to the rebels.
        for (TPlanet* planet : *space->GetPlanets(0)) planet->SetOwner(rebelID);
    }
    rebelsActivated = 1;
    return 1;
}

int32_t TGame::IsPaused() { return GameTime::paused; }

void TGame::SetPaused(int32_t flag) { GameTime::paused = flag; }

// The whole-number speed becomes the game clock's speed factor.
void TGame::SetGameSpeed(int32_t speed) { GameTime::speedFactor = float(speed); }

int32_t TGame::GetCampaignMapsWon() { return campaignMapsWonCount; }

int32_t TGame::IsCampaignMapWon(const String& guid) { return campaignMapsWon->Contains(guid) ? 1 : 0; }

// Only the first win of a map is recorded; a repeat win changes neither the stored time nor
// campaignMapsWonCount.
void TGame::SetCampaignMapWon(const String& guid) {
    if (campaignMapsWon->Contains(guid)) return;
    campaignMapsWon->Insert(guid, Time::GetSystemTime("%Y/%m/%d %H:%M:%S").AsObject());
    campaignMapsWonCount += 1;
}

TPlayer* TGame::GetPlayer(int32_t id) {
    // -1 means the human. IDs start at 1, so player n is players[n - 1]; any other ID gives null.
    if (id == -1) id = playerID;
    return id >= 1 && id <= Len(players) ? (*players)[id - 1] : nullptr;
}

TGameStats* TGame::GetPlayerGameStats(int32_t id) {
    TGameStatsArchive* archive = GetPlayerGameStatsArchive(id);
    return archive ? archive->GetCurrent() : nullptr;
}

TGameStatsArchive* TGame::GetPlayerGameStatsArchive(int32_t id) { return GameStatsArchiveOf(gameStatsArchive, id); }

int32_t TGame::BuyMissileForPlanet(int32_t buyerID, int32_t planetID) {
    TPlayer* player = GetPlayer(buyerID);
    TPlanet* planet = space ? space->GetPlanet(planetID) : nullptr;
    // Refused with 0 when the buyer or the planet is missing, the planet's missiles are at their
    // maximum, or the buyer has no research points left. Otherwise one point buys one more missile
    // slot and is counted in the stats.
    if (!player || !planet || planet->IsMissileMaxReached() || player->researchPoints <= 0) return 0;
    player->researchPoints -= 1;
    planet->missilesLimit += 1;
    if (TGameStats* stats = GetPlayerGameStats(player->playerID)) {
        stats->missilesBought = CountedEvent(stats->missilesBought);
    }
    return 1;
}

void TGame::UpdatePlayerControls() { GetMatchFrontEnd()->UpdatePlayerControls(); }

void TGame::CheckPlayerStates() {
    int32_t count = Len(players);
    for (int32_t id = 1; id <= count; ++id) {
        TPlayer* player = GetPlayer(id);
        // A living player with no planets and no ships left loses in this step.
        if (player && player->IsAlive() && space && space->GetPlanetCount(id) == 0 && space->GetShipCount(id) < 1) {
            SetPlayerLost(id);
        }
    }
    int32_t lost = 0;
    int32_t candidate = 0;
    for (int32_t id = 1; id <= count; ++id) {
        TPlayer* player = GetPlayer(id);
        if (player && player->state == TPlayer::PLAYERSTATE_LOST) {
            ++lost;
        } else {
            candidate = id;
        }
    }
    // candidate is the highest ID that has not lost, so with three players where 1 and 3 have
    // lost, player 2 wins. With a single player, lost is 0, which equals count - 1, so that player
    // is passed to SetPlayerWon at once.
    if (lost == count - 1 && candidate > 0) SetPlayerWon(candidate);
}

void TGame::UpdateGameStats() {
    for (int32_t id = 1; id <= Len(players); ++id) {
        TPlayer* player = GetPlayer(id);
        TGameStats* stats = player ? GetPlayerGameStats(id) : nullptr;
        if (!stats) continue;
        // Without a space, domination and the planet count are recorded as 0.
        UpdateCurrentGameStats(stats, player->GetTotalPopulation(), space ? space->GetDomination(id) : 0.0f,
                               space ? space->GetPlanetCount(id) : 0, player->GetTechTree()->GetTotalProgress());
    }
}

void TGame::SetPlayerWon(int32_t winnerID) {
    TPlayer* player = GetPlayer(winnerID);
    if (!player || !player->IsAlive()) return;
    player->state = TPlayer::PLAYERSTATE_WON;
    // The player found (-1 finds the human) decides whether the human has won.
    if (player->playerID == playerID) SetCampaignMapWon(mapGUID);
    TPlayer* human = GetPlayer(playerID);
    // A beaten human who is observing also gets the won window when another player wins.
    if (human && (human->state == TPlayer::PLAYERSTATE_WON || human->isObserving)) {
        GetMatchFrontEnd()->OpenGameWonWindow();
    }
}

void TGame::SetPlayerLost(int32_t loserID) {
    TPlayer* player = GetPlayer(loserID);
    if (!player || !player->IsAlive()) return;
    player->state = TPlayer::PLAYERSTATE_LOST;
    // The human gets the lost window. Anyone else's defeat shows a 2.5-second toast that is
    // refused while the same toast is still shown.
    if (player->playerID == playerID) {
        GetMatchFrontEnd()->OpenGameLostWindow();
    } else {
        GetMatchFrontEnd()->ShowNotice("Gone...", player->name + " was removed from the system.", 2.5f, 1);
    }
}

void TGame::Update() {
    // One step runs in this order: map events, the human's controls (skipped while a modal window
    // is open), each player's turn, space, a stats snapshot when its timer fires, the rebel and
    // time-limit checks, then the win/lost checks and the current stats.
    UpdateMapEvents(mapEvents);
    if (!GetMatchFrontEnd()->HasOpenModalWindow()) UpdatePlayerControls();
    // The rebels may join during the pass; they take their first turn in the next step.
    int32_t count = Len(players);
    for (int32_t i = 0; i < count && i < Len(players); ++i) {
        if (TPlayer* player = (*players)[i]) player->Update();
    }
    if (space) space->Update();

    // Snapshots are archived only for players that are still alive.
    if (AdvanceGameStatsSnapshotTimer(gameStatsArchiveTimer, GetGameTimeDelta())) {
        for (int32_t id = 1; id <= Len(players); ++id) {
            TPlayer* player = GetPlayer(id);
            if (!player || !player->IsAlive()) continue;
            if (TGameStatsArchive* archive = GetPlayerGameStatsArchive(id)) archive->ArchiveCurrent();
        }
    }

    // Whole seconds, rounded down: a rebelsTime of 120 starts the rebels from 121 seconds on.
    int64_t seconds = GameTime::GetTimeGone() / 1000;
    if (rebelsAllowed && !rebelsActivated) {
        if (rebelsTime > 0 && rebelsTime < seconds) StartRebels();
        if (rebelsUnusedPlanets > 0 && space && space->GetPlanetCount(0) >= rebelsUnusedPlanets) StartRebels();
    }
    // The time limit makes the human lose; SetPlayerLost ignores a player that is no longer alive,
    // so later steps change nothing.
    if (mapTimeLimit > 0 && mapTimeLimit < seconds) SetPlayerLost(playerID);
    CheckPlayerStates();
    UpdateGameStats();
}

// Listener for "Planet.SetOwner". It counts the change in the stats, then plays "planet_lost" when
// the human was the old owner, otherwise "planet_won" when the human is the new one. A missing ID
// reads as -1; the listener returns 0 only without a game or event data.
int32_t TGame::onPlanetSetOwner(TEventBase* event) {
    TData* data = event ? event->GetData() : nullptr;
    if (!game || !data) return 0;
    int32_t oldOwner = data->GetInt("oldOwnerID", -1);
    int32_t newOwner = data->GetInt("ownerID", -1);
    CountPlanetOwnerChange(game->gameStatsArchive, oldOwner, newOwner);
    if (oldOwner == game->playerID) {
        GetMatchFrontEnd()->PlaySound("planet_lost");
    } else if (newOwner == game->playerID) {
        GetMatchFrontEnd()->PlaySound("planet_won");
    }
    return 1;
}

void TGame::Describe(TTypeBuilder<TGame>& t) {
    // These are the fields the reflection layer sees; space is not among them.
    t.Field("playerID", &TGame::playerID)
        .Field("players", &TGame::players)
        .Field("playerColors", &TGame::playerColors)
        .Field("playerState", &TGame::playerState)
        .Field("gameStatsArchive", &TGame::gameStatsArchive)
        .Field("gameStatsArchiveTimer", &TGame::gameStatsArchiveTimer)
        .Field("groupSelectionArea", &TGame::groupSelectionArea)
        .Field("racesColors", &TGame::racesColors)
        .Field("racesNames", &TGame::racesNames)
        .Field("gameType", &TGame::gameType)
        .Field("campaignMapsWonCount", &TGame::campaignMapsWonCount)
        .Field("campaignMapsWon", &TGame::campaignMapsWon)
        .Field("galaxyName", &TGame::galaxyName)
        .Field("mapName", &TGame::mapName)
        .Field("campaignName", &TGame::campaignName)
        .Field("campaignGUID", &TGame::campaignGUID)
        .Field("mapGUID", &TGame::mapGUID)
        .Field("mapTimeLimit", &TGame::mapTimeLimit)
        .Field("mapEvents", &TGame::mapEvents)
        .Field("missilesPerPlanetLimit", &TGame::missilesPerPlanetLimit)
        .Field("state", &TGame::state)
        .Field("rebelsTime", &TGame::rebelsTime)
        .Field("rebelsUnusedPlanets", &TGame::rebelsUnusedPlanets)
        .Field("rebelsAllowed", &TGame::rebelsAllowed)
        .Field("rebelsActivated", &TGame::rebelsActivated);
}

void SetGameDefaults() {
    // The default map size of 259 x 185 equals the right and bottom bounds of SCREEN_AREA.
    TGame::defaultMapSizeX = 259;
    TGame::defaultMapSizeY = 185;
    TGame::defaultPopulationGrowthTime = 1.0;
    TGame::defaultResearchTime = 1.0;
    TGame::defaultMissileRefillTime = 4.0;
    TSpacecraft::approachDistanceFlyBy = 15;
    TSpacecraft::approachDistanceTarget = 30;
    // The four rectangle colours are only looked up when a colour collection exists; otherwise
    // they keep their earlier values.
    if (GameColorCollection) {
        TGame::hoverRectCol1 = GameColorCollection->FindSimilarRGB(255, 0, 0);
        TGame::hoverRectCol2 = GameColorCollection->FindSimilarRGB(150, 0, 0);
        TGame::selectionRectCol1 = GameColorCollection->FindSimilarRGB(255, 255, 255);
        TGame::selectionRectCol2 = GameColorCollection->FindSimilarRGB(150, 150, 150);
    }
    // The simulation steps 30 times per second.
    GetDeltaTimer()->SetUpdateRate(30);
}

namespace {

void LinkGameToSimWorld() {
    // Each hook reads the global game when it is called, so it follows whichever match is current.
    // missilesPerPlanetLimit falls back to 50, the same value Reset sets.
    SimWorld.getPlayer = [](int32_t id) { return game ? game->GetPlayer(id) : nullptr; };
    SimWorld.gameStatsArchives = []() { return game ? game->gameStatsArchive : nullptr; };
    SimWorld.racesNames = []() { return game ? game->racesNames : nullptr; };
    SimWorld.missilesPerPlanetLimit = []() { return game ? game->missilesPerPlanetLimit : 50; };
    SimWorld.startRebels = []() {
        if (game) game->StartRebels();
    };
    SimWorld.isPlayerAlive = [](int32_t id) {
        TPlayer* player = game ? game->GetPlayer(id) : nullptr;
        return player ? player->IsAlive() : 0;
    };
    SimWorld.startSolarSupport = [](int32_t count, int32_t id, int32_t planetID) {
        if (game) game->StartSolarSupport(count, id, planetID);
    };
}

}  // namespace

void GameStartup() {
    static bool done = false;
    // The static flag passed to RunOnce makes registration, hook installation and the clock seed
    // happen only on the first call.
    RunOnce(done, [] {
        RegisterType<TGame, Object>("TGame");
        LinkGameToSimWorld();
        // Once per process: random matches differ from run to run; seeded maps reseed themselves.
        SeedRand(ClockSeed());
    });
}
