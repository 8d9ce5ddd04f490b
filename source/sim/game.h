// The match controller: sets up random, skirmish and campaign matches, starts and restarts them,
// runs one simulation step in a fixed order, decides who has lost and who has won, starts the
// rebels, sends reinforcements and sells missile slots, and keeps the campaign progress. It
// reaches the windows, toasts and sounds of the front end only through frontendlink.h.
// Depends on the players, the computer player, the space, the statistics, campaign data and map
// events, the game clock, the palette and the seeded generator.
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "source/sim/gamecolor.h"
#include "source/sim/gamestats.h"
#include "source/sim/player.h"

class TEventBase;
class TMapData;

class TGame : public Object {
public:
    static constexpr int32_t GAMESTATE_INTRO = 0;
    static constexpr int32_t GAMESTATE_RUNNING = 1;
    static constexpr int32_t GAMETYPE_RANDOM = 1;
    static constexpr int32_t GAMETYPE_SKIRMISH = 2;
    static constexpr int32_t GAMETYPE_CAMPAIGN = 3;
    // Most players a match is set up with (the rebels may join as one more).
    static constexpr int32_t PLAYERS_MAX = 6;
    // The rebels' race.
    static constexpr int32_t RACE_REBELS = 7;

    // Class-wide values set by SetGameDefaults: the default map size (the size of the space
    // view) and the seconds of one step of a planet's growth, research and missile refill.
    static inline int32_t defaultMapSizeX = 259;
    static inline int32_t defaultMapSizeY = 185;
    static inline double defaultPopulationGrowthTime = 1.0;
    static inline double defaultResearchTime = 1.0;
    static inline double defaultMissileRefillTime = 4.0;
    // The marker colours of hovered and selected planets.
    static inline TGameColor* hoverRectCol1 = nullptr;
    static inline TGameColor* hoverRectCol2 = nullptr;
    static inline TGameColor* selectionRectCol1 = nullptr;
    static inline TGameColor* selectionRectCol2 = nullptr;
    // The link of the "Planet.SetOwner" listener; registered by the first game of the process.
    static inline TList* _eventListeners = nullptr;
    static inline bool _initDone = false;

    int32_t playerID = 1;                                        // the human player
    TArray<TPlayer*>* players = TArray<TPlayer*>::Create(0);    // player n at index n - 1
    TArray<TGameColor*>* playerColors = TArray<TGameColor*>::Create(0);  // index n: player n, 0: nobody
    int32_t playerState = 0;
    TArray<TGameStatsArchive*>* gameStatsArchive = nullptr;      // player n at index n - 1
    float gameStatsArchiveTimer = 0;                             // seconds to the next snapshot
    TRectangle* groupSelectionArea = nullptr;                    // the selection rectangle being dragged
    TArray<TGameColor*>* racesColors = nullptr;                  // race r at index r, 0: nobody
    TArray<String>* racesNames = nullptr;                        // race r at index r - 1
    int32_t gameType = GAMETYPE_RANDOM;
    int32_t campaignMapsWonCount = 0;
    TStringMap* campaignMapsWon = new TStringMap();  // map GUID -> local time of the win
    String galaxyName;
    String mapName;
    String campaignName;
    String campaignGUID;                             // the campaign map being played
    String mapGUID;
    int32_t mapTimeLimit = -1;                       // seconds; <= 0: none
    TIntMap* mapEvents = new TIntMap();              // due time (game ms) -> this match's copy of the event
    int32_t missilesPerPlanetLimit = 50;
    int32_t state = GAMESTATE_INTRO;
    int32_t rebelsTime = 0;                          // seconds; <= 0: never by time
    int32_t rebelsUnusedPlanets = 0;                 // <= 0: never by count
    int32_t rebelsAllowed = 1;
    int32_t rebelsActivated = 0;

    // A reset game; the first one of the process registers the "Planet.SetOwner" listener.
    TGame();

    // Forgets the match and the previous campaign map's settings; keeps the campaign progress.
    virtual void Reset();
    // Sets up the current campaign map again and starts it; nothing when it cannot be found. The
    // set-up's throw (no room for a planet) reaches the caller, with the match torn down.
    virtual void RestartGame();
    // A campaign match from the map; 1 when set up, 0 (with a log line, nothing changed) for a
    // missing or unplayable map.
    virtual int32_t InitNewMapGame(TMapData* map);
    // A random match of playerCount players (random races and difficulties); -1 for the planet
    // count or a size draws them.
    virtual void InitNewRandomGame(int32_t playerCount, int32_t planetCount, int32_t width, int32_t height);
    // A random or skirmish match: one player per race above 0 with the difficulty of its entry
    // (0, 1, 2 stand for 50, 100, 150), planets laid out at random.
    virtual void InitNewGame(int32_t gameType, TArray<int32_t>* races, TArray<int32_t>* difficulties,
                             int32_t planetCount, int32_t width, int32_t height, const String& galaxyName,
                             const String& mapName);
    // Starts the prepared match: the clock from 0, the view on the human's first planet, the
    // level-start window.
    virtual void Start();
    // count ships of the player fly in from the nearest map edge to the planet (-1: one of the
    // player's planets, or of all planets when it has none).
    virtual void StartSolarSupport(int32_t count, int32_t playerID, int32_t planetID);
    // The rebels join and take every unowned planet; 1 when they start, 0 when they had started.
    virtual int32_t StartRebels();
    virtual int32_t IsPaused();
    virtual void SetPaused(int32_t flag);
    virtual void SetGameSpeed(int32_t speed);
    // Loads the savegame file (the running match is replaced only when it loads), closes every
    // open window whether or not it loaded and, when it loaded and was made on another screen
    // than the current one, fades to that screen. 1 when it loaded.
    static int32_t LoadGame(const String& path);
    // Saves the running match to the savegame file; 1, or 0 when it could not be written.
    static int32_t SaveGame(const String& path);
    // Campaign maps won so far.
    virtual int32_t GetCampaignMapsWon();
    virtual int32_t IsCampaignMapWon(const String& mapGUID);
    // Records the map as won (once) with the local time; a won random or skirmish match is the
    // map with the empty GUID.
    virtual void SetCampaignMapWon(const String& mapGUID);
    // The player with the ID (-1: the human); null for an unknown ID.
    virtual TPlayer* GetPlayer(int32_t id);
    // The player's current statistics and its archive; null (with a log line) without one.
    virtual TGameStats* GetPlayerGameStats(int32_t id);
    virtual TGameStatsArchive* GetPlayerGameStatsArchive(int32_t id);
    // One research point buys the planet one more missile slot; 1 on success.
    virtual int32_t BuyMissileForPlanet(int32_t playerID, int32_t planetID);
    // The human's controls, run by the front end.
    virtual void UpdatePlayerControls();
    // Players without planets and ships lose; the last one left wins.
    virtual void CheckPlayerStates();
    // Refreshes every player's population, domination, planets owned and tech progress.
    virtual void UpdateGameStats();
    // The outcome of a player that is still alive; nothing for any other.
    virtual void SetPlayerWon(int32_t playerID);
    virtual void SetPlayerLost(int32_t playerID);
    // One simulation step: map events, player controls, players, space, statistics snapshot,
    // rebels, time limit, player states, statistics.
    virtual void Update();

    // Counts the planet change in the statistics and plays the human's sound.
    static int32_t onPlanetSetOwner(TEventBase* event);

    static void Describe(TTypeBuilder<TGame>& t);

private:
    // The colour of race r; nobody's for a race without one.
    TGameColor* RaceColor(int32_t raceID);
};

// The map GUID of a won map as earlier versions kept it in savegames and profiles: the campaign's
// and the map's GUID, lower-cased, joined by "/" ("frontier/outpost" is "outpost"). A key without
// "/", or that is the GUID of a loaded campaign map, is a map GUID already; a key naming a loaded
// map gives that map's GUID as its file spells it.
String CampaignMapGUIDOfOldKey(const String& key);
// A new record of won maps with every key of the given one read by CampaignMapGUIDOfOldKey; of
// two keys that give one GUID the first in key order keeps its time.
TStringMap* CampaignMapsWonByGUID(TStringMap* won);

// The match of the program; null until the game (or a test) makes one. Main thread only.
extern TGame* game;

// The values every run starts from: the default map size 259 x 185, growth 1.0 s, research
// 1.0 s and missile refill 4.0 s, fly-by distance 15 and approach distance 30, the marker
// colours and the loop timer at 30 updates a second.
void SetGameDefaults();

// Start-up of the match: registers TGame, links the match to SimWorld and seeds the generator
// from the clock once; runs after the players and the computer player.
void GameStartup();
