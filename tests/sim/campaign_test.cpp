// Campaign files: which files of the directory are read and in what order, the values of
// campaigns, maps, messages, events, players and planets with their defaults, element and value names,
// GUID look-ups, and files that cannot be read.
#include "source/sim/campaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "framework/base/logger.h"
#include "source/sim/gamecolor.h"
#include "tests/collector_root_support.h"
#include "tests/sim/test_game.h"

namespace {

// Directory of the campaign fixture files under the test data root.
const String kMaps = String(OSTRAVEL_TEST_DATA) + "/campaigns/maps";

std::vector<std::string> g_console;
// Every line the logger writes to its console, in order; the tests search them for expected
// messages and count them.
void CaptureConsole(const String& line) { g_console.push_back(line.ToUTF8()); }

// A fresh collection loaded from the fixture directory, with the log's console captured.
class Campaign : public RootedFixture {
protected:
    // The captured lines are cleared and the writer set before the load, because the broken
    // fixture file is logged during LoadCampaignsInDirectory itself.
    void SetUp() override {
        g_console.clear();
        TLogger::SetConsoleWriter(&CaptureConsole);
        collection = new TCampaignCollection();
        collection->LoadCampaignsInDirectory(kMaps);
    }
    // Unhooks the writer, so later tests don't add lines to g_console.
    void TearDown() override { TLogger::SetConsoleWriter(nullptr); }

    // The GUIDs in collection order, which is load order; this shows both which files were read
    // and how they were sorted.
    std::vector<std::string> Guids() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < Len(collection->campaigns); ++i) out.push_back((*collection->campaigns)[i]->guid.ToUTF8());
        return out;
    }
    // Null when either the campaign or the map is unknown.
    TMapData* Map(const char* campaign, const char* map) { return collection->GetCampaignMapByGUIDs(campaign, map); }

    TCampaignCollection* collection = nullptr;
};

std::string Text(TLocalizedString* s, const char* language) {
    // "<null>" marks a missing string, so a comparison fails with a readable value instead of
    // dereferencing null.
    return s ? s->Get(language, 0).ToUTF8() : std::string("<null>");
}

TEST_F(Campaign, ReadsXmlFilesDirectlyInTheDirectoryInPathOrder) {
    // a_story.xml holds two campaigns; b_broken.xml is not well-formed; c_loud.XML has an upper-case
    // ending; notes.txt and sub/hidden.xml are not read.
    EXPECT_EQ(Guids(), (std::vector<std::string>{"story", "campaign", "Loud"}));
}

TEST_F(Campaign, ABrokenFileIsLoggedAndSkipped) {
    bool logged = false;
    for (const std::string& line : g_console) {
        // Other lines may come before it, so every captured line is searched for one that names
        // the file and the failure.
        if (line.find("b_broken.xml") != std::string::npos && line.find("could not be read") != std::string::npos)
            logged = true;
    }
    EXPECT_TRUE(logged);
}

TEST_F(Campaign, AMissingFileOrDirectoryAddsNothingAndKeepsWhatWasLoaded) {
    // Tried on the loaded collection: neither load may remove or replace the three campaigns.
    collection->LoadCampaigns(kMaps + "/missing.xml");
    collection->LoadCampaignsInDirectory(kMaps + "/missing");
    EXPECT_EQ(Guids(), (std::vector<std::string>{"story", "campaign", "Loud"}));
    ASSERT_FALSE(g_console.empty());
    // The directory is tried after the file, so the last line still naming missing.xml shows the
    // missing directory logged nothing more.
    EXPECT_NE(g_console.back().find("missing.xml"), std::string::npos);

    // A fresh collection given only a missing directory stays empty, and its look-ups give null.
    auto* empty = new TCampaignCollection();
    empty->LoadCampaignsInDirectory(kMaps + "/missing");
    EXPECT_EQ(Len(empty->campaigns), 0);
    EXPECT_EQ(empty->GetCampaignByGUID("story"), nullptr);
}

TEST_F(Campaign, CampaignsAndMapsCarryTheirTexts) {
    TCampaignData* story = collection->GetCampaignByGUID("story");
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(Text(story->title, "en"), "The Story");
    EXPECT_EQ(Text(story->title, "de"), "Die Geschichte");
    EXPECT_EQ(Text(story->description, "en"), "Two maps.");
    ASSERT_EQ(Len(story->maps), 2);

    TMapData* first = (*story->maps)[0];
    EXPECT_EQ(first->guid.ToUTF8(), "m1");
    EXPECT_EQ(first->campaignGUID.ToUTF8(), "story");
    EXPECT_EQ(Text(first->title, "de"), "Erstes Licht");
    EXPECT_EQ(Text(first->description, "en"), "Hold the line.");

    // The second map has no id: it is named after its position.
    TMapData* second = (*story->maps)[1];
    EXPECT_EQ(second->guid.ToUTF8(), "map_2");
    EXPECT_EQ(second->campaignGUID.ToUTF8(), "story");
    EXPECT_EQ(Text(second->title, "en"), "Second");
    ASSERT_NE(second->description, nullptr);
    // An absent description is still an object, with zero language keys.
    EXPECT_EQ(second->description->GetLanguageKeys()->Length(), 0);

    // A bare campaign element takes the default id and empty texts.
    TCampaignData* bare = (*collection->campaigns)[1];
    EXPECT_EQ(bare->guid.ToUTF8(), "campaign");
    ASSERT_NE(bare->title, nullptr);
    EXPECT_EQ(bare->title->GetLanguageKeys()->Length(), 0);
    // The bare campaign's map list reads as empty.
    EXPECT_EQ(Len(bare->maps), 0);
}

TEST_F(Campaign, MapConfigurationAndDefaults) {
    TMapData* full = Map("story", "m1");
    TMapData* bare = Map("story", "map_2");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(bare, nullptr);
    struct Case {
        const char* field;
        int32_t TMapData::*member;
        int32_t full, bare;
    };
    // Each case pairs a field name with a pointer to its TMapData member, so one loop checks m1's
    // value and map_2's default. The numeric fields default to -1, the two rebel fields to 0.
    const Case cases[] = {
        {"time", &TMapData::time, 600, -1},
        {"width", &TMapData::width, 300, -1},
        {"height", &TMapData::height, 200, -1},
        {"width_relative", &TMapData::width_relative, 80, -1},
        {"height_relative", &TMapData::height_relative, 90, -1},
        {"randomSeed", &TMapData::randomSeed, 1234, -1},
        {"rebelsTime", &TMapData::rebelsTime, 240, -1},
        {"rebelsAllowed", &TMapData::rebelsAllowed, 1, 0},
        {"rebelsUnusedPlanets", &TMapData::rebelsUnusedPlanets, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(full->*c.member, c.full) << c.field;
        EXPECT_EQ(bare->*c.member, c.bare) << c.field;
    }
    EXPECT_EQ(full->winCondition.ToUTF8(), "conquer");
    // An absent win condition reads "win" and an absent galaxy name reads empty.
    EXPECT_EQ(bare->winCondition.ToUTF8(), "win");
    EXPECT_EQ(full->galaxyName.ToUTF8(), "Vega");
    EXPECT_TRUE(bare->galaxyName.IsEmpty());
    EXPECT_EQ(Len(bare->events), 0);
    EXPECT_EQ(Len(bare->playerConfigs), 0);
    EXPECT_EQ(Len(bare->planetConfigs), 0);
    EXPECT_EQ(Len(bare->messageTitles), 0);
}

TEST_F(Campaign, MessagesKeepTheirTextsAndTimes) {
    TMapData* map = Map("story", "m1");
    // Titles, texts and times are three parallel lists; index i in each belongs to message i.
    ASSERT_EQ(Len(map->messageTitles), 2);
    ASSERT_EQ(Len(map->messageTexts), 2);
    ASSERT_EQ(Len(map->messageGameTime), 2);
    EXPECT_EQ(Text((*map->messageTitles)[0], "en"), "Hello");
    EXPECT_EQ(Text((*map->messageTexts)[0], "en"), "Welcome, commander.");
    EXPECT_EQ((*map->messageGameTime)[0], 5);
    EXPECT_EQ(Text((*map->messageTitles)[1], "en"), "Later");
    // The second message has no time and reads -1.
    EXPECT_EQ((*map->messageGameTime)[1], -1);
}

TEST_F(Campaign, EventsAreReadWithTimesInMilliseconds) {
    TMapData* map = Map("story", "m1");
    ASSERT_EQ(Len(map->events), 3);
    struct Case {
        const char* type;
        int32_t notifyEnabled, notifyDelay;
        int64_t gameTime, from, to;
        int32_t player, amount, amountRelative;
        const char* title;
    };
    // File times are in seconds and stored times in milliseconds: a game time of 90 s becomes
    // 90000 and a notify delay of -10 s becomes -10000. The absent window is -1 s scaled to -1000,
    // while an absent game time stays -1 unscaled.
    const Case cases[] = {
        // No window given: -1 s to -1 s.
        {"support", 0, 0, 90000, -1000, -1000, 3, 5, 2, ""},
        {"message", 1, -10000, 1500, -1000, -1000, -1, -1, 0, "Signal"},
        // Values written as child elements and in a "data" element; no fixed time.
        {"rebellion", 1, 0, -1, 30000, 60000, -1, -1, 0, ""},
    };
    for (int32_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        TMapEvent* e = (*map->events)[i];
        SCOPED_TRACE(c.type);
        EXPECT_EQ(e->eventType.ToUTF8(), c.type);
        EXPECT_EQ(e->notifyEnabled, c.notifyEnabled);
        EXPECT_EQ(e->notifyDelay, c.notifyDelay);
        EXPECT_EQ(e->gameTime, c.gameTime);
        EXPECT_EQ(e->gameTimeFrom, c.from);
        EXPECT_EQ(e->gameTimeTo, c.to);
        EXPECT_EQ(e->playerID, c.player);
        EXPECT_EQ(e->amount, c.amount);
        EXPECT_EQ(e->amountRelative, c.amountRelative);
        // Every event starts with its notice not yet done.
        EXPECT_EQ(e->notifyDone, 0);
        // Title and text exist even when the file gives none; such a title reads "".
        ASSERT_NE(e->title, nullptr);
        ASSERT_NE(e->text, nullptr);
        EXPECT_EQ(Text(e->title, "en"), c.title);
    }
    EXPECT_EQ(Text((*map->events)[1]->text, "en"), "A message arrives.");
}

TEST_F(Campaign, PlayersAndPlanetsBecomeDataWithTheirKeysAsTexts) {
    TMapData* map = Map("story", "m1");
    ASSERT_EQ(Len(map->playerConfigs), 2);
    TData* human = (*map->playerConfigs)[0];
    EXPECT_EQ(human->GetString("control").ToUTF8(), "human");
    // The keys are kept as texts: GetInt parses "1", GetString returns the text as written, and a
    // key not in the file is not there at all.
    EXPECT_EQ(human->GetInt("race"), 1);
    EXPECT_FALSE(human->Has("difficulty"));
    TData* computer = (*map->playerConfigs)[1];
    EXPECT_EQ(computer->GetString("id").ToUTF8(), "2");
    EXPECT_EQ(computer->GetString("difficulty").ToUTF8(), "150");

    ASSERT_EQ(Len(map->planetConfigs), 2);
    TData* home = (*map->planetConfigs)[0];
    EXPECT_EQ(home->GetString("missileLimit").ToUTF8(), "3");
    EXPECT_EQ(home->GetString("x").ToUTF8(), "40");
    EXPECT_EQ(home->GetString("y").ToUTF8(), "60");
    EXPECT_EQ(home->GetString("owner").ToUTF8(), "1");
    EXPECT_EQ(home->GetString("population").ToUTF8(), "8");
    EXPECT_FALSE(home->Has("researchPoints"));
    EXPECT_FALSE(home->Has("name"));
    // Written in a "data" element.
    TData* other = (*map->planetConfigs)[1];
    EXPECT_EQ(other->GetString("name").ToUTF8(), "Tor");
    EXPECT_EQ(other->GetString("x2").ToUTF8(), "5");
    EXPECT_EQ(other->GetString("missiles").ToUTF8(), "2");
}

TEST_F(Campaign, StructureElementsAreNamedExactlyAndEverythingElseInAnyCase) {
    // The campaign, map, player, planet, event and message elements spelt otherwise are ignored.
    EXPECT_EQ(collection->GetCampaignByGUID("capital"), nullptr);
    // The look-up ignores case: "loud" finds the campaign stored as "Loud".
    EXPECT_EQ(Len(collection->GetCampaignByGUID("loud")->maps), 1);
    TMapData* map = Map("LOUD", "big");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->guid.ToUTF8(), "Big");
    EXPECT_EQ(Text(collection->GetCampaignByGUID("loud")->title, "en"), "Loud");
    EXPECT_EQ(map->width, 321);
    EXPECT_EQ(map->randomSeed, 7);
    EXPECT_EQ(map->rebelsAllowed, 1);
    ASSERT_EQ(Len(map->playerConfigs), 1);
    // Values keep their spelling: "HUMAN" is not lowered.
    EXPECT_EQ((*map->playerConfigs)[0]->GetString("control").ToUTF8(), "HUMAN");
    EXPECT_EQ((*map->playerConfigs)[0]->GetString("race").ToUTF8(), "2");
    ASSERT_EQ(Len(map->planetConfigs), 1);
    // The key also keeps the file's spelling, "missilelimit", not "missileLimit".
    EXPECT_EQ((*map->planetConfigs)[0]->GetString("missilelimit").ToUTF8(), "4");
    ASSERT_EQ(Len(map->events), 1);
    EXPECT_EQ((*map->events)[0]->eventType.ToUTF8(), "MESSAGE");
    // The event's game time of 10 s is stored as 10000 ms.
    EXPECT_EQ((*map->events)[0]->gameTime, 10000);
    EXPECT_EQ((*map->events)[0]->playerID, 2);
    ASSERT_EQ(Len(map->messageTitles), 1);
    EXPECT_EQ(Text((*map->messageTitles)[0], "de"), "Laut");
    EXPECT_EQ((*map->messageGameTime)[0], 7);
}

TEST_F(Campaign, LookUpsGiveNullWhenMissing) {
    EXPECT_EQ(collection->GetCampaignByGUID("nope"), nullptr);
    EXPECT_EQ(Map("nope", "m1"), nullptr);
    EXPECT_EQ(Map("story", "nope"), nullptr);
    // Both look-up levels ignore case: "Story"/"M1" finds the same map as "story"/"m1".
    EXPECT_EQ(Map("Story", "M1"), collection->GetCampaignByGUID("story")->GetMapByGUID("m1"));
}

TEST(CampaignCollection, OneInstanceCreatedOnFirstUse) {
    // Every GetInstance call, and GetCampaignCollection, returns the same pointer.
    TCampaignCollection* first = TCampaignCollection::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetCampaignCollection(), first);
    EXPECT_EQ(TCampaignCollection::GetInstance(), first);
}

TEST(MapData, AddEventAppendsInOrder) {
    auto* map = new TMapData();
    auto* a = new TMapEvent();
    auto* b = new TMapEvent();
    // AddEvent reports 1 and appends, so events keep the order they were added in.
    EXPECT_EQ(map->AddEvent(a), 1);
    EXPECT_EQ(map->AddEvent(b), 1);
    ASSERT_EQ(Len(map->events), 2);
    EXPECT_EQ((*map->events)[0], a);
    EXPECT_EQ((*map->events)[1], b);
}

// Writes the text to the file and reads it as a campaign file, with the log's console captured.
TCampaignCollection* ReadCampaignFile(const std::string& file, const std::string& xml) {
    // Binary mode writes the bytes exactly as given; a file that can't be opened gives null, which
    // callers fold into their own null checks.
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return nullptr;
    std::fwrite(xml.data(), 1, xml.size(), out);
    std::fclose(out);
    // The writer is hooked only around this one load and g_console is not cleared here; a caller
    // that counts lines clears it first.
    TLogger::SetConsoleWriter(&CaptureConsole);
    auto* read = new TCampaignCollection();
    read->LoadCampaigns(String(file.c_str()));
    TLogger::SetConsoleWriter(nullptr);
    // The file is removed after reading, so it doesn't stay in the working folder for later tests.
    std::remove(file.c_str());
    return read;
}

// Large values are stored as read. Only a value whose match could not be saved and loaded back, or
// that launches more ships than the rules count, is cut, with a log line: the savegame reader
// takes no planet with more inhabitants or missiles, no map wider or higher, and no more ships in
// flight than these limits (the start population leaves room for the 2 that the hardest owner adds,
// and for the 5 the easiest takes off). A planet may start below none; far below, its research
// earnings would pass what a float holds.
TEST(CampaignLimits, ValuesAreStoredAsReadUnlessTheirMatchCouldNotBeSavedWithALogLine) {
    // Cleared once before both loads, so the count at the end covers the lines of the fixture file
    // and of the inline file together.
    g_console.clear();
    TLogger::SetConsoleWriter(&CaptureConsole);
    auto* extreme = new TCampaignCollection();
    extreme->LoadCampaigns(String(OSTRAVEL_TEST_DATA) + "/campaigns/extreme/huge.xml");
    TLogger::SetConsoleWriter(nullptr);
    // Tests each limit at its value and one past it: support 1000000 and 1000001, width and height
    // 499999 and 500000, population 999998 and 999999, -1000 and -1001; the second map swaps which
    // relative size sits at its limit.
    TCampaignCollection* large = ReadCampaignFile(
        "large_values.xml",
        "<campaigns><campaign id=\"c\"><map id=\"large\"><events>"
        "<event type=\"support\" game_time=\"1\" player=\"1\" amount=\"5000\" />"
        "<event type=\"support\" game_time=\"2\" player=\"1\" amount=\"1000000\" />"
        "<event type=\"support\" game_time=\"3\" player=\"1\" amount=\"1000001\" />"
        "</events><config width=\"499999\" height=\"500000\" width_relative=\"193050\" height_relative=\"270271\" />"
        "<planets><planet population=\"20000\" /><planet population=\"999998\" /><planet population=\"999999\" />"
        "<planet population=\"-1000\" /><planet population=\"-1001\" /></planets></map><map id=\"relative\"><config width_relative=\"193051\" height_relative=\"270270\" />"
        "</map></campaign></campaigns>");
    TMapData* huge = extreme->GetCampaignMapByGUIDs("extreme", "huge");
    TMapData* fair = extreme->GetCampaignMapByGUIDs("extreme", "fair");
    TMapData* big = large ? large->GetCampaignMapByGUIDs("c", "large") : nullptr;
    TMapData* relative = large ? large->GetCampaignMapByGUIDs("c", "relative") : nullptr;
    // All four maps must exist before the table reads their values.
    ASSERT_TRUE(huge && fair && big && relative);
    ASSERT_EQ(Len(huge->events), 3);
    ASSERT_EQ(Len(huge->planetConfigs), 6);
    ASSERT_EQ(Len(fair->planetConfigs), 2);
    ASSERT_EQ(Len(big->events), 3);
    ASSERT_EQ(Len(big->planetConfigs), 5);
    const struct {
        const char* what;
        int64_t read;
        int64_t expected;
        // The expected line is built as Map "<map>": <logged>, for example Map "large": amount
        // 1000001 is out of range, 1000000; it gives the read value, then the one stored.
        const char* logged;  // null: stored as read, nothing logged
        // The map named in the log line; "huge" unless a case gives another.
        const char* map = "huge";
    } cases[] = {
        {"support of 2^31 - 1", (*huge->events)[0]->amount, 1000000, "amount 2147483647 is out of range, 1000000"},
        {"support beyond the int range", (*huge->events)[1]->amount, 1000000, "amount 99999999999 is out of range"},
        {"support of 1000", (*huge->events)[2]->amount, 1000, nullptr},
        {"support of 5000", (*big->events)[0]->amount, 5000, nullptr, "large"},
        {"support at the limit", (*big->events)[1]->amount, 1000000, nullptr, "large"},
        {"support beyond the limit", (*big->events)[2]->amount, 1000000, "amount 1000001 is out of range, 1000000",
         "large"},
        {"support below 0 (sends none)", (*fair->events)[0]->amount, -5, nullptr},
        {"width_relative 2^31 - 1", huge->width_relative, 193050, "width_relative 2147483647 is out of range, 193050"},
        {"height_relative 4000", huge->height_relative, 4000, nullptr},
        {"width_relative 1000", fair->width_relative, 1000, nullptr},
        {"height_relative -2^31 (the default size)", fair->height_relative, INT32_MIN, nullptr},
        {"width_relative at the limit", big->width_relative, 193050, nullptr, "large"},
        {"height_relative beyond the limit", big->height_relative, 270270,
         "height_relative 270271 is out of range, 270270", "large"},
        {"width_relative beyond the limit", relative->width_relative, 193050,
         "width_relative 193051 is out of range, 193050", "relative"},
        {"height_relative at the limit", relative->height_relative, 270270, nullptr, "relative"},
        {"width 100001", fair->width, 100001, nullptr, "fair"},
        {"height 100000", fair->height, 100000, nullptr, "fair"},
        {"width at the limit", big->width, 499999, nullptr, "large"},
        {"height beyond the limit", big->height, 499999, "height 500000 is out of range, 499999", "large"},
        {"missiles 2^31 - 1", (*fair->planetConfigs)[0]->GetInt("missiles"), 1000000,
         "missiles 2147483647 of planet 1 is out of range, 1000000", "fair"},
        {"missileLimit -3", (*fair->planetConfigs)[0]->GetInt("missileLimit"), 0,
         "missileLimit -3 of planet 1 is out of range, 0", "fair"},
        {"missiles at the limit", (*fair->planetConfigs)[1]->GetInt("missiles"), 1000000, nullptr, "fair"},
        {"a missile limit in range", (*fair->planetConfigs)[1]->GetInt("missileLimit"), 50, nullptr, "fair"},
        {"population 2^31 - 1", (*huge->planetConfigs)[0]->GetInt("population"), 999998,
         "population 2147483647 of planet 1 is out of range, 999998"},
        {"population -2^31", (*huge->planetConfigs)[1]->GetInt("population"), -1000,
         "population -2147483648 of planet 2 is out of range, -1000"},
        {"population 10001", (*huge->planetConfigs)[2]->GetInt("population"), 10001, nullptr},
        {"population 10000", (*huge->planetConfigs)[3]->GetInt("population"), 10000, nullptr},
        {"population drawn", (*huge->planetConfigs)[4]->GetInt("population"), -1, nullptr},
        {"population -2 (taken by the next ship)", (*huge->planetConfigs)[5]->GetInt("population"), -2, nullptr},
        {"population 20000", (*big->planetConfigs)[0]->GetInt("population"), 20000, nullptr, "large"},
        {"population at the limit", (*big->planetConfigs)[1]->GetInt("population"), 999998, nullptr, "large"},
        {"population beyond the limit", (*big->planetConfigs)[2]->GetInt("population"), 999998,
         "population 999999 of planet 3 is out of range, 999998", "large"},
        {"population at the lower limit", (*big->planetConfigs)[3]->GetInt("population"), -1000, nullptr, "large"},
        {"population below the lower limit", (*big->planetConfigs)[4]->GetInt("population"), -1000,
         "population -1001 of planet 5 is out of range, -1000", "large"},
    };
    // True when any captured line holds the text anywhere.
    auto logged = [](const std::string& text) {
        return std::any_of(g_console.begin(), g_console.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // Counts the cases that expect a line, for the check that nothing else was logged.
    size_t cut = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(c.read, c.expected) << c.what;
        if (c.logged) {
            ++cut;
            EXPECT_TRUE(logged(std::string("Map \"") + c.map + "\": " + c.logged)) << c.what;
        }
    }
    EXPECT_EQ(g_console.size(), cut);  // one line per value cut, none for the others
}

// An empty value reads as an absent one: the default, not 0. An event whose time is empty draws
// its time from its window, as one without a time does.
TEST(CampaignLimits, AnEmptyValueTakesTheDefault) {
    // Pairs each empty value with the same value written as 0, so an empty value can't pass by
    // reading 0.
    TCampaignCollection* read = ReadCampaignFile(
        "empty_values.xml",
        "<campaigns><campaign id=\"c\"><map id=\"m\"><events>"
        "<event type=\"support\" game_time=\"1\" player=\"1\" amount=\"\" />"
        "<event type=\"rebellion\" game_time=\"\" game_time_from=\"30\" game_time_to=\"60\" />"
        "<event type=\"support\" game_time=\"0\" player=\"1\" amount=\"0\" />"
        "</events><config width=\"\" height=\"\" width_relative=\"\" height_relative=\"\" /></map>"
        "<map id=\"zero\"><config width=\"0\" height=\"0\" width_relative=\"0\" height_relative=\"0\" /></map>"
        "</campaign></campaigns>");
    TMapData* map = read ? read->GetCampaignMapByGUIDs("c", "m") : nullptr;
    TMapData* zero = read ? read->GetCampaignMapByGUIDs("c", "zero") : nullptr;
    ASSERT_TRUE(map && zero);
    ASSERT_EQ(Len(map->events), 3);
    const struct {
        const char* what;
        int64_t read, expected;
    } cases[] = {
        {"amount \"\"", (*map->events)[0]->amount, -1},
        {"amount 0", (*map->events)[2]->amount, 0},
        {"game_time \"\"", (*map->events)[1]->gameTime, -1},
        {"game_time_from 30", (*map->events)[1]->gameTimeFrom, 30000},
        {"game_time_to 60", (*map->events)[1]->gameTimeTo, 60000},
        {"game_time 0", (*map->events)[2]->gameTime, 0},
        {"width \"\"", map->width, -1},
        {"height \"\"", map->height, -1},
        {"width_relative \"\"", map->width_relative, -1},
        {"height_relative \"\"", map->height_relative, -1},
        {"width 0", zero->width, 0},
        {"height 0", zero->height, 0},
        {"width_relative 0", zero->width_relative, 0},
        {"height_relative 0", zero->height_relative, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read, c.expected) << c.what;
}

// A player's population statistic is the sum over its planets, and the savegame reader takes none
// above 10^9: 1000 planets of the most inhabitants a planet holds (10^6) reach it.
TEST(CampaignLimits, AMapReadsAtMostTheThousandPlanetsASavegameHolds) {
    // Two planet elements more than the cut, so both the dropping and the log line can be seen.
    std::string xml = "<campaigns><campaign id=\"c\"><map id=\"many\"><planets>";
    for (int32_t i = 0; i < 1002; ++i) xml += "<planet x=\"20\" y=\"20\" />";
    xml += "</planets></map></campaign></campaigns>";
    g_console.clear();
    TCampaignCollection* many = ReadCampaignFile("many_planets.xml", xml);
    TMapData* map = many ? many->GetCampaignMapByGUIDs("c", "many") : nullptr;
    ASSERT_TRUE(map);
    EXPECT_EQ(Len(map->planetConfigs), 1000);
    // One line for the whole cut, not one per dropped planet.
    ASSERT_EQ(g_console.size(), 1u);
    EXPECT_NE(g_console[0].find("1002 planet elements, the first 1000 are used"), std::string::npos) << g_console[0];
}

// The campaign files the game ships, as it reads them.
TCampaignCollection* ShippedCampaigns() {
    auto* shipped = new TCampaignCollection();
    // The shipped map files, found relative to the test data root.
    shipped->LoadCampaignsInDirectory(String(OSTRAVEL_TEST_DATA) + "/../../assets/maps");
    return shipped;
}

// Every text of the map the player reads (description, story messages, event notices), with
// where it stands.
std::vector<std::pair<std::string, std::string>> PlayerTexts(TMapData* map) {
    std::vector<std::pair<std::string, std::string>> texts;
    // Each label names campaign and map, then the text, with 1-based numbers such as "story/m1
    // message 1".
    const std::string at = map->campaignGUID.ToUTF8() + "/" + map->guid.ToUTF8();
    texts.push_back({at + " description", Text(map->description, "en")});
    for (int32_t i = 0; i < Len(map->messageTexts); ++i) {
        texts.push_back({at + " message " + std::to_string(i + 1), Text((*map->messageTexts)[i], "en")});
    }
    for (int32_t i = 0; i < Len(map->events); ++i) {
        texts.push_back({at + " event " + std::to_string(i + 1), Text((*map->events)[i]->text, "en")});
    }
    return texts;
}

TEST(ShippedCampaigns, AColourWordIsHighlightedInThePaletteColourItNames) {
    using Test = std::function<bool(const TGameColor*)>;
    // Grey means three equal channels strictly between black and white.
    const Test grey = [](const TGameColor* c) { return c->r == c->g && c->g == c->b && c->r > 0 && c->r < 255; };
    const struct {
        const char* word;
        Test names;
    } words[] = {
        {"grey", grey},
        {"gray", grey},
        {"yellow", [](const TGameColor* c) { return c->r > 150 && c->g > 150 && c->b + 50 < c->g; }},
        {"white", [](const TGameColor* c) { return c->r == 255 && c->g == 255 && c->b == 255; }},
    };
    ASSERT_TRUE(GameColorCollection);
    // Matches |color=N|word|/color| and captures the palette entry N and the word, which can't
    // hold a "|".
    const std::regex highlight(R"(\|color=(\d+)\|([^|]*)\|/color\|)");
    TCampaignCollection* shipped = ShippedCampaigns();
    ASSERT_GT(Len(shipped->campaigns), 0);
    int32_t highlighted = 0;
    for (TCampaignData* campaign : *shipped->campaigns) {
        for (TMapData* map : *campaign->maps) {
            for (const auto& [at, text] : PlayerTexts(map)) {
                for (std::sregex_iterator m(text.begin(), text.end(), highlight), end; m != end; ++m) {
                    const int32_t entry = std::stoi((*m)[1]);
                    const std::string word = (*m)[2];
                    // The entry must index the base palette before the colour is looked up; every
                    // highlight gets this check, whatever its word.
                    ASSERT_TRUE(entry >= 0 && entry < Len(GameColorCollection->basePalette)) << at << ": " << entry;
                    for (const auto& w : words) {
                        // Only the listed colour words are checked against their colour; other
                        // highlighted words pass.
                        if (word != w.word) continue;
                        ++highlighted;
                        EXPECT_TRUE(w.names((*GameColorCollection->basePalette)[entry]))
                            << at << ": \"" << word << "\" in palette entry " << entry;
                    }
                }
            }
        }
    }
    EXPECT_GT(highlighted, 0);  // the check saw a colour word
}

TEST(ShippedCampaigns, ATimeLimitIsTheTimeToWinWithinAsTheDescriptionSays) {
    const char* const numbers[] = {"zero", "one", "two",   "three", "four", "five",
                                   "six",  "seven", "eight", "nine", "ten"};
    TCampaignCollection* shipped = ShippedCampaigns();
    int32_t checked = 0;
    for (TCampaignData* campaign : *shipped->campaigns) {
        for (TMapData* map : *campaign->maps) {
            const std::string description = Text(map->description, "en");
            // Only maps with a time limit whose description speaks of minutes are checked.
            if (map->time <= 0 || description.find("minute") == std::string::npos) continue;
            ++checked;
            // The human loses when the time runs out: the text gives it as a deadline to win by.
            const int32_t minutes = map->time / 60;
            // Whole minutes from 1 to 10 only, which also keeps the index into numbers in range;
            // for example, 300 s gives "within five minute", which "minutes" matches too.
            ASSERT_TRUE(map->time % 60 == 0 && minutes >= 1 && minutes <= 10) << map->guid.ToUTF8();
            EXPECT_NE(description.find(std::string("within ") + numbers[minutes] + " minute"), std::string::npos)
                << map->guid.ToUTF8() << " has a limit of " << map->time << " s: " << description;
        }
    }
    // At least one shipped map must have been checked, or the test proved nothing.
    EXPECT_GT(checked, 0);
}

TEST(ShippedCampaigns, ARaceNamedAsAFoeIsOneTheHumanFaces) {
    // The match supplies game->racesNames.
    TestGame match;
    TCampaignCollection* shipped = ShippedCampaigns();
    for (TCampaignData* campaign : *shipped->campaigns) {
        // The races the human meets as computer players anywhere in the campaign.
        std::vector<std::string> foes;
        for (TMapData* map : *campaign->maps) {
            for (TData* player : *map->playerConfigs) {
                // Control is compared in lower case, so "HUMAN" also counts as the human.
                if (player->GetString("control").ToLower() == "human") continue;
                // Race ids start at 1 and default to 1, so race n names entry n - 1.
                foes.push_back((*game->racesNames)[player->GetInt("race", 1) - 1].ToUTF8());
            }
        }
        const std::string description = Text(campaign->description, "en");
        for (int32_t race = 0; race < Len(game->racesNames); ++race) {
            const std::string name = (*game->racesNames)[race].ToUTF8();
            // A race counts as named when its name appears anywhere in the description.
            if (description.find(name) == std::string::npos) continue;
            EXPECT_NE(std::find(foes.begin(), foes.end(), name), foes.end())
                << campaign->guid.ToUTF8() << " names " << name << ", whom the human never faces: " << description;
        }
    }
}

}  // namespace
