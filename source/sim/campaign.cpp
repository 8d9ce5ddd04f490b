/*
 * Reads campaign XML files into the TCampaignCollection singleton. LoadCampaignsInDirectory lists
 * the xml files, LoadCampaigns parses each one and appends one TCampaignData per campaign element,
 * LoadCampaignData builds its maps through LoadMapData, and LoadMapData fills in messages, events,
 * config values and per-player and per-planet TData. Numbers outside the TMapData limits are cut
 * to the limits and logged under the map's guid instead of being rejected, and a map that
 * GetMapProblem rejects is logged but still kept. Guid lookups compare lower-cased texts and
 * return the first match.
 */
#include "source/sim/campaign.h"

#include <algorithm>

#include "framework/base/directorytree.h"
#include "framework/base/logger.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/game.h"

// Null until the first GetInstance call, which creates the collection; every later call returns
// that same collection.
TCampaignCollection* TCampaignCollection::_instance = nullptr;

namespace {

// Releases a helper's document when the scope ends.
class HelperGuard {
public:
    explicit HelperGuard(TXmlHelper* helper) : _helper(helper) {}
    // Because the guard is built right after the helper is created, every return path of
    // LoadCampaigns, the unreadable-file branch included, frees the parsed document.
    ~HelperGuard() { _helper->Free(); }
    // Copying is deleted so that only one guard can free the document.
    HelperGuard(const HelperGuard&) = delete;
    HelperGuard& operator=(const HelperGuard&) = delete;

private:
    TXmlHelper* _helper;
};

// The direct child elements named exactly name, case included, in document order.
GcVector<TXmlNode*> ChildrenNamed(TXmlNode* node, const String& name) {
    GcVector<TXmlNode*> out;
    // A null node, for example a missing list element, gives an empty result, so callers can pass
    // FindChild's result straight in.
    if (!node) return out;
    for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        // Names match case-sensitively here, unlike the guid lookups, which lower-case both sides.
        if (child->Name() == name) out.push_back(child);
    }
    return out;
}

// The localized text of the first element of that name below the owner (depth first); an empty
// one when there is none.
TLocalizedString* LocalizedText(TXmlNode* owner, const String& name) {
    TLocalizedString* text = TXmlHelper::GetLocalizedStringFromNode(TXmlHelper::FindElementNode(owner, name));
    // Returns an empty string in place of null, so every title, description and message text of a
    // loaded campaign or map is non-null.
    return text ? text : new TLocalizedString();
}

// A time written in decimal seconds as whole milliseconds: the product in single precision,
// truncated toward zero.
int64_t MillisecondsValue(TXmlNode* node, const String& name, int32_t absentSeconds) {
    // For example, "1.5" becomes 1500 ms and 0.0015 becomes 1 ms; an absent value with
    // absentSeconds -1 gives -1000 ms.
    float ms = TXmlHelper::FindValueFloat(node, name, absentSeconds) * 1000.0f;
    return DoubleToLong(double(ms));
}

void LogValue(const String& mapGUID, const String& text) {
    TLogger::Log("TCampaignCollection.LoadMapData", "Map \"" + mapGUID + "\": " + text, LOG_LOADING | LOG_WARNING);
}

// A whole number as written (also beyond the int range), cut to lowest..highest; a value outside
// is logged. Absent or empty: the default as it is.
int32_t BoundedValue(TXmlNode* node, const String& name, int32_t absent, int64_t lowest, int64_t highest,
                     const String& mapGUID) {
    const String text = TXmlHelper::FindValue(node, name);
    // An empty or absent value returns the default without a range check, so the -1 "unset"
    // defaults pass through.
    if (text.IsEmpty()) return absent;
    int64_t value = text.ToLong();
    if (value >= lowest && value <= highest) return int32_t(value);
    // For example, a width of 600000 against a highest value of 499999 is stored as 499999 and
    // logged.
    int32_t bounded = int32_t(std::clamp(value, lowest, highest));
    LogValue(mapGUID, String(name) + " " + String::FromLong(value) + " is out of range, " + String::FromInt(bounded) +
                          " is used.");
    return bounded;
}

// The largest percentage of the default size that the set-up turns into no more than
// TMapData::SIZE_PIXELS_MAX map pixels (the whole part of byDefault * percent / 100).
int64_t RelativeSizeMax(int32_t byDefault) {
    // For example, a default of 800 gives 49999999 / 800 = 62499, and 800 x 62499 / 100 = 499992
    // fits, while 62500 would make 500000. std::max keeps a zero or negative default from dividing
    // by zero.
    return (int64_t(TMapData::SIZE_PIXELS_MAX + 1) * 100 - 1) / std::max(1, byDefault);
}

TMapEvent* LoadMapEvent(TXmlNode* node, const String& mapGUID) {
    auto* event = new TMapEvent();
    event->eventType = TXmlHelper::FindValue(node, "type");
    event->title = LocalizedText(node, "title");
    event->text = LocalizedText(node, "text");
    event->notifyEnabled = int32_t(TXmlHelper::FindValueBool(node, "notify_enabled", 0));
    // Seconds become milliseconds, so 2.5 gives 2500; when the value is absent, HasValue makes the
    // delay 0.
    event->notifyDelay = TXmlHelper::HasValue(node, "notify_delay")
                             ? DoubleToInt(double(TXmlHelper::FindValueFloat(node, "notify_delay", 0) * 1000.0f))
                             : 0;
    // Without a time of its own (absent or empty) the event has none (-1) and draws one from its
    // window, which is -1 s to -1 s where the file gives none.
    event->gameTime = TXmlHelper::FindValue(node, "game_time").IsEmpty() ? -1 : MillisecondsValue(node, "game_time", 0);
    // The window bounds fall back to -1 s, which is stored as -1000 ms; only gameTime uses the
    // bare -1 marker.
    event->gameTimeFrom = MillisecondsValue(node, "game_time_from", -1);
    event->gameTimeTo = MillisecondsValue(node, "game_time_to", -1);
    event->playerID = TXmlHelper::FindValueInt(node, "player", -1);
    // Only the upper end is limited, to the most ships a support event may launch; when the value
    // is absent, amount stays -1.
    event->amount = BoundedValue(node, "amount", -1, INT32_MIN, TMapData::SUPPORT_AMOUNT_MAX, mapGUID);
    event->amountRelative = TXmlHelper::FindValueInt(node, "amount_relative", 0);
    return event;
}

// One TData per element of that name in the first list element (at most limit of them), holding
// the named values as texts.
TArray<TData*>* LoadConfigs(TXmlNode* mapNode, const String& listName, const String& itemName,
                            TArray<String>* keys, int32_t limit, const String& mapGUID) {
    auto* out = new TArray<TData*>();
    TXmlNode* list = TXmlHelper::FindChild(mapNode, listName);
    GcVector<TXmlNode*> items = ChildrenNamed(list, itemName);
    // Only the first list element of that name is read. Trimming keeps document order, so the
    // extra elements at the end are the ones dropped.
    if (int64_t(items.size()) > limit) {
        LogValue(mapGUID, String::FromLong(int64_t(items.size())) + " " + itemName + " elements, the first " +
                              String::FromInt(limit) + " are used.");
        // The resize happens only above the limit, so a limit of INT32_MAX never trims anything.
        items.resize(size_t(limit));
    }
    // Each item gets a new TData that holds only the listed keys, all as texts.
    for (TXmlNode* item : items) out->Add(TXmlHelper::LoadValuesToData(item, new TData(), keys));
    return out;
}

// A planet's value of the key within lowest..highest.
void BoundPlanetValue(TData* planet, const String& key, int64_t lowest, int64_t highest, int32_t number,
                      const String& mapGUID) {
    // An absent key stays absent, so whatever reads the planet later applies its own default.
    if (!planet->Has(key)) return;
    int64_t value = planet->GetString(key).ToLong();
    if (value >= lowest && value <= highest) return;
    int64_t bounded = std::clamp<int64_t>(value, lowest, highest);
    LogValue(mapGUID, key + " " + String::FromLong(value) + " of planet " + String::FromInt(number) +
                          " is out of range, " + String::FromLong(bounded) + " is used.");
    // The limited value replaces the written text, so later readers of the TData see only the
    // in-range number.
    planet->AddString(key, String::FromLong(bounded));
}

// Lower-casing both sides makes the guid lookups ignore case.
String Lower(const String& s) { return s.ToLower(); }

}  // namespace

int32_t TMapData::AddEvent(TMapEvent* event) {
    // The list is created on demand, so AddEvent also works on a TMapData that LoadMapData did not
    // fill.
    if (!events) events = new TArray<TMapEvent*>();
    events->Add(event);
    return 1;
}

void TMapData::Describe(TTypeBuilder<TMapData>& t) {
    t.Field("guid", &TMapData::guid)
        .Field("campaignGUID", &TMapData::campaignGUID)
        .Field("title", &TMapData::title)
        .Field("description", &TMapData::description)
        .Field("messageTitles", &TMapData::messageTitles)
        .Field("messageTexts", &TMapData::messageTexts)
        .Field("messageGameTime", &TMapData::messageGameTime)
        .Field("winCondition", &TMapData::winCondition)
        .Field("time", &TMapData::time)
        .Field("width", &TMapData::width)
        .Field("height", &TMapData::height)
        .Field("width_relative", &TMapData::width_relative)
        .Field("height_relative", &TMapData::height_relative)
        .Field("randomSeed", &TMapData::randomSeed)
        .Field("galaxyName", &TMapData::galaxyName)
        .Field("playerConfigs", &TMapData::playerConfigs)
        .Field("planetConfigs", &TMapData::planetConfigs)
        .Field("rebelsAllowed", &TMapData::rebelsAllowed)
        .Field("rebelsUnusedPlanets", &TMapData::rebelsUnusedPlanets)
        .Field("rebelsTime", &TMapData::rebelsTime)
        .Field("events", &TMapData::events);
}

TMapData* TCampaignData::GetMapByGUID(const String& wanted) {
    String key = Lower(wanted);
    for (int32_t i = 0; i < Len(maps); ++i) {
        TMapData* map = (*maps)[i];
        // Null entries are skipped; when two maps share a guid, the earlier one wins.
        if (map && Lower(map->guid) == key) return map;
    }
    return nullptr;
}

void TCampaignData::Describe(TTypeBuilder<TCampaignData>& t) {
    t.Field("guid", &TCampaignData::guid)
        .Field("maps", &TCampaignData::maps)
        .Field("title", &TCampaignData::title)
        .Field("description", &TCampaignData::description);
}

TCampaignCollection* TCampaignCollection::GetInstance() {
    if (!_instance) _instance = new TCampaignCollection();
    return _instance;
}

TCampaignData* TCampaignCollection::GetCampaignByGUID(const String& wanted) {
    String key = Lower(wanted);
    for (int32_t i = 0; i < Len(campaigns); ++i) {
        TCampaignData* campaign = (*campaigns)[i];
        if (campaign && Lower(campaign->guid) == key) return campaign;
    }
    return nullptr;
}

TMapData* TCampaignCollection::GetCampaignMapByGUIDs(const String& campaignGUID, const String& mapGUID) {
    TCampaignData* campaign = GetCampaignByGUID(campaignGUID);
    return campaign ? campaign->GetMapByGUID(mapGUID) : nullptr;
}

void TCampaignCollection::LoadCampaignsInDirectory(const String& directory) {
    auto* tree = new TDirectoryTree();
    tree->relativePaths = 0;
    tree->Init(directory, nullptr, nullptr, nullptr, nullptr);
    tree->AddIncludeFileEndings(TArray<String>::Of({"xml"}));
    tree->AddIncludeFileNames(TArray<String>::Of({"*"}));
    tree->ScanDir("", 1);
    TArray<String>* files = tree->GetFiles();
    // Every file appends to campaigns, so loading the same directory twice adds duplicates, and
    // the lookups then find the first copy.
    for (int32_t i = 0; i < Len(files); ++i) LoadCampaigns((*files)[i]);
}

void TCampaignCollection::LoadCampaigns(const String& file) {
    TXmlHelper* helper = TXmlHelper::Create(file, String(), 1);
    HelperGuard guard(helper);
    TXmlNode* root = helper->GetRootNode();
    if (!root) {
        TLogger::Log("TCampaignCollection.LoadCampaigns", "Campaign file \"" + file + "\" could not be read.",
                     LOG_LOADING | LOG_WARNING);
        return;
    }
    // The list is created only once a file has been read, so while no file can be read, campaigns
    // stays null.
    if (!campaigns) campaigns = new TArray<TCampaignData*>();
    for (TXmlNode* node : ChildrenNamed(root, "campaign")) campaigns->Add(LoadCampaignData(node, helper));
}

TCampaignData* TCampaignCollection::LoadCampaignData(TXmlNode* node, TXmlHelper* xmlHelper) {
    auto* campaign = new TCampaignData();
    // Every campaign without an id gets the same guid "campaign", so GetCampaignByGUID reaches
    // only the first of them.
    campaign->guid = TXmlHelper::FindValue(node, "id", "campaign");
    campaign->title = LocalizedText(node, "title");
    campaign->description = LocalizedText(node, "description");
    campaign->maps = new TArray<TMapData*>();
    for (TXmlNode* mapNode : ChildrenNamed(node, "map")) {
        // The number is the 1-based position taken before the append, which gives default ids
        // "map_1", "map_2" and so on.
        TMapData* map = LoadMapData(mapNode, xmlHelper, campaign->maps->Length() + 1);
        campaign->maps->Add(map);
        // This is set after LoadMapData, which does not know its campaign; the guid was already
        // read above.
        map->campaignGUID = campaign->guid;
        // An unplayable map is logged but stays in maps; callers filter with IsMapPlayable.
        String problem = GetMapProblem(map);
        if (!problem.IsEmpty()) {
            TLogger::Log("TCampaignCollection.LoadCampaignData",
                         "Map \"" + map->guid + "\" of campaign \"" + campaign->guid + "\" is not playable: " + problem,
                         LOG_LOADING | LOG_WARNING);
        }
    }
    return campaign;
}

TMapData* TCampaignCollection::LoadMapData(TXmlNode* node, TXmlHelper*, int32_t number) {
    auto* map = new TMapData();
    map->guid = TXmlHelper::FindValue(node, "id", "map_" + String::FromInt(number));
    map->title = LocalizedText(node, "title");
    map->description = LocalizedText(node, "description");

    map->messageTitles = new TArray<TLocalizedString*>();
    map->messageTexts = new TArray<TLocalizedString*>();
    map->messageGameTime = new TArray<int64_t>();
    for (TXmlNode* message : ChildrenNamed(TXmlHelper::FindChild(node, "messages"), "message")) {
        map->messageTitles->Add(LocalizedText(message, "title"));
        map->messageTexts->Add(LocalizedText(message, "text"));
        // Message times are kept as whole numbers as written, not converted to milliseconds like
        // event times; -1 when absent.
        map->messageGameTime->Add(TXmlHelper::FindValueInt(message, "game_time", -1));
    }

    map->events = new TArray<TMapEvent*>();
    for (TXmlNode* event : ChildrenNamed(TXmlHelper::FindChild(node, "events"), "event")) {
        // The map guid is read before the events, so event warnings can name the map.
        map->AddEvent(LoadMapEvent(event, map->guid));
    }

    TXmlNode* config = TXmlHelper::FindChild(node, "config");
    map->winCondition = TXmlHelper::FindValue(config, "win_condition", "win");
    map->time = TXmlHelper::FindValueInt(config, "time", -1);
    // The lower bound is only the int range, so -1 and other values <= 0, which leave the size
    // unused, stay as written.
    map->width = BoundedValue(config, "width", -1, INT32_MIN, TMapData::SIZE_PIXELS_MAX, map->guid);
    map->height = BoundedValue(config, "height", -1, INT32_MIN, TMapData::SIZE_PIXELS_MAX, map->guid);
    map->width_relative = BoundedValue(config, "width_relative", -1, INT32_MIN,
                                       RelativeSizeMax(TGame::defaultMapSizeX), map->guid);
    map->height_relative = BoundedValue(config, "height_relative", -1, INT32_MIN,
                                        RelativeSizeMax(TGame::defaultMapSizeY), map->guid);
    map->galaxyName = TXmlHelper::FindValue(config, "galaxy_name");
    map->randomSeed = TXmlHelper::FindValueInt(config, "random_seed", -1);
    map->rebelsTime = TXmlHelper::FindValueInt(config, "rebels_time", -1);
    map->rebelsAllowed = int32_t(TXmlHelper::FindValueBool(config, "rebels_allowed", 0));
    map->rebelsUnusedPlanets = TXmlHelper::FindValueInt(config, "rebels_unused_planets", 0);

    map->playerConfigs = LoadConfigs(node, "players", "player",
                                     TArray<String>::Of({"id", "race", "control", "difficulty"}), INT32_MAX, map->guid);
    map->planetConfigs = LoadConfigs(
        node, "planets", "planet",
        TArray<String>::Of({"id", "x", "y", "x2", "y2", "owner", "population", "missiles", "missileLimit", "name"}),
        TMapData::PLANETS_MAX, map->guid);
    for (int32_t i = 0; i < Len(map->planetConfigs); ++i) {
        TData* planet = (*map->planetConfigs)[i];
        // A population of -1 is drawn at the start; any other stays as written.
        BoundPlanetValue(planet, "population", TMapData::POPULATION_MIN, TMapData::POPULATION_MAX, i + 1, map->guid);
        BoundPlanetValue(planet, "missiles", 0, TMapData::MISSILES_MAX, i + 1, map->guid);
        BoundPlanetValue(planet, "missileLimit", 0, TMapData::MISSILES_MAX, i + 1, map->guid);
    }
    return map;
}

void TCampaignCollection::Describe(TTypeBuilder<TCampaignCollection>& t) {
    t.Field("campaigns", &TCampaignCollection::campaigns);
}

String GetMapProblem(TMapData* map) {
    if (!map) return "no map";
    int32_t players = Len(map->playerConfigs);
    // For example, seven player elements give "7 players, at most 6 can play".
    if (players > 6) return String::FromInt(players) + " players, at most 6 can play";
    for (int32_t n = 1; n <= players; ++n) {
        TData* config = (*map->playerConfigs)[n - 1];
        // A player without a race plays race 0; a race written outside 0..7 has no colour.
        int32_t race = config ? config->GetInt("race", 0) : 0;
        if (race < 0 || race > 7) return "player " + String::FromInt(n) + " has race " + String::FromInt(race) + ", not 0..7";
    }
    for (int32_t i = 0; i < Len(map->planetConfigs); ++i) {
        TData* config = (*map->planetConfigs)[i];
        int32_t owner = config ? config->GetInt("owner", 0) : 0;
        // Owner 0, also used when the owner is absent, means nobody; with 3 players an owner of 4,
        // or of -1, makes the map unplayable.
        if (owner < 0 || owner > players) {
            return "planet " + String::FromInt(i + 1) + " has owner " + String::FromInt(owner) + " of " +
                   String::FromInt(players) + " players";
        }
    }
    // The empty string means the map is playable, which is what IsMapPlayable tests.
    return String();
}

int32_t IsMapPlayable(TMapData* map) { return GetMapProblem(map).IsEmpty() ? 1 : 0; }

TCampaignCollection* GetCampaignCollection() { return TCampaignCollection::GetInstance(); }

void CampaignStartup() {
    static bool done = false;
    // The static flag lets RunOnce register the three types only once, however often start-up is
    // called.
    RunOnce(done, [] {
        RegisterType<TMapData, Object>("TMapData");
        RegisterType<TCampaignData, Object>("TCampaignData");
        RegisterType<TCampaignCollection, Object>("TCampaignCollection");
    });
}
