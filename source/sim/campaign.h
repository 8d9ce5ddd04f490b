// Campaigns and their maps, read once from the XML campaign files directly in a directory: per map
// its size, seed, galaxy name, time limit, rebel settings, player and planet configurations as
// TData, story messages and scripted events. Names in the files compare without regard to case.
// Depends on xmlhelper.h, directorytree.h, localization.h, data.h, mapevents.h and planet.h.
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/base/localization.h"
#include "framework/base/xmlhelper.h"
#include "framework/platform/array.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "source/sim/mapevents.h"
#include "source/sim/planet.h"

class TMapData : public Object {
public:
    // Limits of the values a map file gives: a value beyond them is logged and cut to them when
    // the map is read; every other value is stored as read. Beyond them a match could not be saved
    // and loaded back, since the savegame reader takes no more (savegamecheck.cpp), or a support
    // would launch more ships than the rules count in flight (2^31 of them would not fit in memory).
    static constexpr int32_t SUPPORT_AMOUNT_MAX = TPlanet::COUNT_MAX;  // ships of one support event
    // Inhabitants of a planet at the start: the hardest owner (difficulty 300) adds 2 at the set-up.
    static constexpr int32_t POPULATION_MAX = TPlanet::POPULATION_MAX - 2;
    // The fewest: a planet below none is taken by the next ship, and an owned one earns negative
    // research points, ten times more for every 230 inhabitants it lacks. From 1000 below none (and
    // the 5 the easiest owner takes off at the set-up) one earning is some -2,300 points; some
    // 9,000 below none it would pass what a float holds, and the match would no longer load.
    static constexpr int32_t POPULATION_MIN = -1000;
    static constexpr int32_t MISSILES_MAX = 1000000;     // missiles or missile slots of a planet
    // Map width or height in map pixels: a planet at the edge, what is made around it and the
    // ships of a support coming in from beyond the edge stay within the positions a savegame holds.
    static constexpr int32_t SIZE_PIXELS_MAX = 499999;
    // Planets of a map: a player's population statistic, the sum over its planets, stays within
    // the statistics' range when every planet holds the most inhabitants a planet grows to.
    static constexpr int32_t PLANETS_MAX = 1000;

    String guid;                                          // the map's id within its campaign
    String campaignGUID;                                  // the id of the campaign that holds it
    TLocalizedString* title = nullptr;
    TLocalizedString* description = nullptr;
    TArray<TLocalizedString*>* messageTitles = nullptr;   // story messages, kept with the map
    TArray<TLocalizedString*>* messageTexts = nullptr;
    TArray<int64_t>* messageGameTime = nullptr;           // the messages' times as written
    String winCondition = "win";
    int32_t time = -1;                                    // time limit in game seconds; <= 0: none
    int32_t width = -1;                                   // map size in map pixels; used when > 0
    int32_t height = -1;
    int32_t width_relative = -1;                          // percent of the default map size
    int32_t height_relative = -1;
    int32_t randomSeed = 0;                               // <= 0: a seed from the clock
    String galaxyName;                                    // empty: a generated name
    TArray<TData*>* playerConfigs = nullptr;              // one per player element
    TArray<TData*>* planetConfigs = nullptr;              // one per planet element
    int32_t rebelsAllowed = 0;
    int32_t rebelsUnusedPlanets = 0;                      // rebels start at this many unowned planets (0: not)
    int32_t rebelsTime = 0;                               // rebels start after these game seconds (<= 0: not)
    TArray<TMapEvent*>* events = nullptr;                 // scripted events in file order

    // Appends the event to events; returns 1.
    virtual int32_t AddEvent(TMapEvent* event);

    static void Describe(TTypeBuilder<TMapData>& t);
};

class TCampaignData : public Object {
public:
    String guid;
    TArray<TMapData*>* maps = nullptr;  // in file order
    TLocalizedString* title = nullptr;
    TLocalizedString* description = nullptr;

    // The first map whose guid equals guid, both lower-cased; null when none.
    virtual TMapData* GetMapByGUID(const String& guid);

    static void Describe(TTypeBuilder<TCampaignData>& t);
};

class TCampaignCollection : public Object {
public:
    TArray<TCampaignData*>* campaigns = nullptr;  // in loading order

    static TCampaignCollection* _instance;

    // The collection, created on first use.
    static TCampaignCollection* GetInstance();
    // The first campaign whose guid equals guid, both lower-cased; null when none.
    virtual TCampaignData* GetCampaignByGUID(const String& guid);
    // The map of the campaign; null when either is missing.
    virtual TMapData* GetCampaignMapByGUIDs(const String& campaignGUID, const String& mapGUID);
    // Reads every file directly in the directory whose ending is "xml" (any case), in ascending
    // path order; sub-directories are not entered, a missing directory gives nothing.
    virtual void LoadCampaignsInDirectory(const String& directory);
    // Reads one file and appends its campaigns; a file that cannot be read is logged and adds none.
    virtual void LoadCampaigns(const String& file);
    // A campaign from a campaign element with its maps.
    virtual TCampaignData* LoadCampaignData(TXmlNode* node, TXmlHelper* xmlHelper);
    // A map from a map element; number is its position in the campaign, from 1.
    virtual TMapData* LoadMapData(TXmlNode* node, TXmlHelper* xmlHelper, int32_t number);

    static void Describe(TTypeBuilder<TCampaignCollection>& t);
};

// Why the map cannot be played, or empty when it can: more than six players, a player with a race
// outside 0..7 (one without a race plays race 0), or a planet whose owner is not one of the players
// (or nobody).
String GetMapProblem(TMapData* map);
// 1 when GetMapProblem finds nothing.
int32_t IsMapPlayable(TMapData* map);

// TCampaignCollection::GetInstance().
TCampaignCollection* GetCampaignCollection();

// Start-up of the campaign data: registers the classes; runs after the map events.
void CampaignStartup();
