// Savegames of whole headless matches: the file's head and summary, names and paths, refused and
// damaged files (unreadable ones, and readable ones whose match cannot be played) that leave the
// running match as it was, failed writes that keep the old slot, the temporary files interrupted
// saves leave, and a busy match saved and loaded back field by field.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/headless_match.h"
#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/platform/files.h"
#include "source/sim/campaign.h"
#include "source/sim/mapevents.h"
#include "source/sim/savegame.h"
#include "source/sim/spacecraft.h"
#include "tests/collector_root_support.h"
#include "tests/sim/savegame_edit.h"

namespace {

std::vector<std::string> g_log;
void Capture(const String& line) { g_log.push_back(line.ToUTF8()); }

int32_t LoggedCount(const std::string& text) {
    int32_t n = 0;
    for (const std::string& line : g_log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// A small match a few seconds in: the fixture of the tests that need any running match.
HeadlessMatchSetup SmallMatch() {
    HeadlessMatchSetup setup;
    setup.players = 3;
    setup.width = 259;
    setup.height = 185;
    setup.planets = 8;
    setup.seed = 77;
    return setup;
}

// Every test works in a directory of its own, with the log captured.
class SaveGameTest : public RootedFixture {
protected:
    void SetUp() override {
        g_log.clear();
        TLogger::SetConsoleWriter(&Capture);
        home = CurrentDir();
        dir = home + "/savegame_" + String(::testing::UnitTest::GetInstance()->current_test_info()->name());
        DeleteDir(dir, true);
        ASSERT_TRUE(CreateDir(dir, true));
        ASSERT_TRUE(ChangeDir(dir));
    }
    void TearDown() override {
        ChangeDir(home);
        DeleteDir(dir, true);
        TLogger::SetConsoleWriter(nullptr);
    }

    String home;
    String dir;
};

// What a failed load must not touch: the match's objects, their whole state and the counters.
struct RunningMatch {
    TGame* game_ = game;
    TSpace* space_ = space;
    std::string digest = HeadlessMatch::Digest();
    int32_t shipID = TShip::lastID;
    int32_t missileID = TMissile::lastID;
    int32_t craftID = TSpacecraft::lastID;
    int32_t entityID = GetMatchFrontEnd()->GetSaveValues().entityLastID;
    Object* hud = GetMatchFrontEnd()->GetHud();

    void ExpectUnchanged(const std::string& what) const {
        EXPECT_EQ(game, game_) << what;
        EXPECT_EQ(space, space_) << what;
        EXPECT_TRUE(HeadlessMatch::Digest() == digest) << what;
        EXPECT_EQ(TShip::lastID, shipID) << what;
        EXPECT_EQ(TMissile::lastID, missileID) << what;
        EXPECT_EQ(TSpacecraft::lastID, craftID) << what;
        EXPECT_EQ(GetMatchFrontEnd()->GetSaveValues().entityLastID, entityID) << what;
        EXPECT_EQ(GetMatchFrontEnd()->GetHud(), hud) << what;
    }
};

std::vector<std::string> g_saveEventLines;
int32_t RecordSaveEvent(TEventBase* e) {
    TData* data = e->GetData();
    g_saveEventLines.push_back(e->getTrigger().ToUTF8() + " " + data->GetString("saveName").ToUTF8() +
                               (data->Get("saveGame") ? " +saveGame" : ""));
    return 1;
}

}  // namespace

TEST_F(SaveGameTest, QuicksaveMakesItsDirectoryOnceAndStartsWithTheSummary) {
    HeadlessMatch match(SmallMatch());
    for (int32_t i = 0; i < 60; ++i) match.Tick();
    TFrontEndSaveValues values = match.frontEnd->GetSaveValues();
    values.entityLastID = 3000123;
    match.frontEnd->SetSaveValues(values);
    TSaveGame::versionString = "v1.0 Build \"test\"";

    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    // The match controller saves through the same writer.
    ASSERT_EQ(TGame::SaveGame("savegames/quicksave.xml"), 1);
    EXPECT_EQ(LoggedCount("Savegame path contains missing directories. Creating \"savegames\"."), 1);

    std::vector<std::string> lines = Lines(ReadBytes("savegames/quicksave.xml"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines[1].find("<bmo ver=\"8\">"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("name=\"_gameSummary\""), std::string::npos) << lines[3];

    testing::internal::CaptureStdout();
    TData* summary = TSaveGame::GetGameSummary("savegames/quicksave.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetString("game_version"), "v1.0 Build \"test\"");
    EXPECT_TRUE(summary->Has("player_name"));
    EXPECT_EQ(summary->GetString("map_name"), game->mapName);
    EXPECT_EQ(summary->GetInt("map_type"), TGame::GAMETYPE_SKIRMISH);
    EXPECT_EQ(summary->GetString("savegame_version"), "12");
    EXPECT_EQ(summary->GetInt("entitybase_lastID"), 3000123);
    EXPECT_EQ(summary->GetLong("game_timeGone"), GameTime::GetTimeGone());
    std::string when = summary->GetString("savegame_time").ToUTF8();
    EXPECT_TRUE(std::regex_match(when, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"))) << when;
    EXPECT_EQ(summary->GetString("fileURI"), "savegames/quicksave.xml");
    EXPECT_EQ(summary->GetString("fileName"), "quicksave");
    EXPECT_EQ(summary->GetLong("fileTime"), FileTime("savegames/quicksave.xml"));
    EXPECT_GT(summary->GetLong("fileTime"), 0);
    // The summary comes from the head alone: the running match is not replaced.
    EXPECT_EQ(summary->Get("_Game"), nullptr);
}

TEST(SaveGameNames, NamesAndPaths) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"savegames/slot2.xml", "slot2"}, {"savegames/quicksave.xml", "quicksave"}, {"quicksave", "quicksave"},
        {"other/dir/slot3.xml", "slot3"}, {"savegames\\slot1.xml", "slot1"},       {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TSaveGame::GetSavegameName(c.path), c.name) << c.path;
    EXPECT_EQ(TSaveGame::GetSavegameURI("quicksave"), "savegames/quicksave.xml");
    EXPECT_EQ(TSaveGame::GetSavegameURI("slot2"), "savegames/slot2.xml");
    EXPECT_EQ(TSaveGame::GetSavegamePath(), "savegames");
}

TEST_F(SaveGameTest, RefusedFilesLeaveTheMatchAlone) {
    HeadlessMatch match(SmallMatch());
    for (int32_t i = 0; i < 30; ++i) match.Tick();
    ASSERT_EQ(TSaveGame::Save("savegames/good.xml"), 1);
    std::string good = ReadBytes("savegames/good.xml");
    std::vector<std::string> lines = Lines(good);

    std::string old = good;
    old.replace(old.find("<bmo ver=\"8\">"), 13, "<bmo ver=\"7\">");
    WriteBytes("savegames/old.xml", old);
    std::string foreign;
    for (size_t i = 0; i < lines.size(); ++i) foreign += (i == 3 ? "<field name=\"_other\" type=\"TData\">" : lines[i]) + "\n";
    WriteBytes("savegames/foreign.xml", foreign);
    WriteBytes("savegames/empty.xml", "");

    struct Case {
        const char* path;
        const char* ending;
        const char* console;  // what the summary reader prints, or ""
    } cases[] = {
        {"savegames/missing.xml", " is missing.", ""},
        {"savegames/old.xml", " is corrupt or too old.", ""},
        {"savegames/foreign.xml", " is corrupt or too old.", "unknown savegamefile"},
        {"savegames/empty.xml", " is corrupt or too old.", "unknown savegamefile"},
    };
    for (const Case& c : cases) {
        g_log.clear();
        RunningMatch before;
        testing::internal::CaptureStdout();
        EXPECT_EQ(TSaveGame::Load(c.path), nullptr) << c.path;
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(LoggedCount("Savegame file \"" + std::string(c.path) + "\"" + c.ending), 1) << c.path;
        EXPECT_NE(printed.find(c.console), std::string::npos) << c.path << ": " << printed;
        before.ExpectUnchanged(c.path);
    }
}

// Savegames of earlier versions hold the won maps as "campaign/map": they load as map GUIDs,
// with their times and count; the empty GUID of a won random match stays as it is.
TEST_F(SaveGameTest, WonMapsOfEarlierSavegamesLoadAsMapGUIDs) {
    HeadlessMatch match(SmallMatch());
    match.Tick();
    game->campaignMapsWon = new TStringMap();
    game->campaignMapsWon->Insert("frontier/outpost", String("2026/12/01 20:00:00").AsObject());
    game->campaignMapsWon->Insert("rim/scatter", String("2026/12/02 20:00:00").AsObject());
    game->campaignMapsWon->Insert("", String("2026/12/03 20:00:00").AsObject());
    game->campaignMapsWonCount = 3;
    ASSERT_EQ(TSaveGame::Save("savegames/slot1.xml"), 1);
    ASSERT_NE(ReadBytes("savegames/slot1.xml").find("frontier/outpost"), std::string::npos);
    game = new TGame();

    ASSERT_NE(TSaveGame::Load("savegames/slot1.xml"), nullptr);
    std::string won;
    for (auto& [guid, time] : *game->campaignMapsWon)
        won += "[" + guid.ToUTF8() + "]" + String::FromObject(time).ToUTF8() + " ";
    EXPECT_EQ(won, "[]2026/12/03 20:00:00 [outpost]2026/12/01 20:00:00 [scatter]2026/12/02 20:00:00 ");
    EXPECT_EQ(game->GetCampaignMapsWon(), 3);
    EXPECT_EQ(game->IsCampaignMapWon("outpost"), 1);
}

// Loading from a screen: the windows close whether or not the file loads, and the screen changes
// only when the savegame was made on another one.
TEST_F(SaveGameTest, LoadGameClosesTheWindowsAndGoesToTheSavedScreen) {
    HeadlessMatch match(SmallMatch());
    match.frontEnd->screenName = "ingame";
    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    const struct {
        const char* path;
        const char* currentScreen;
        int32_t loaded;
        int32_t fades;
    } cases[] = {
        {"savegames/missing.xml", "mainmenu", 0, 0},
        {"savegames/quicksave.xml", "mainmenu", 1, 1},
        {"savegames/quicksave.xml", "ingame", 1, 0},
    };
    for (const auto& c : cases) {
        match.frontEnd->calls = TArray<String>::Create(0);
        match.frontEnd->screenName = c.currentScreen;
        EXPECT_EQ(TGame::LoadGame(c.path), c.loaded) << c.path << " on " << c.currentScreen;
        EXPECT_EQ(match.frontEnd->Count("windows reset"), 1) << c.path;
        EXPECT_EQ(match.frontEnd->Count("fade ingame|0.2"), c.fades) << c.path << " on " << c.currentScreen;
    }
}

TEST_F(SaveGameTest, TheEntityCounterIsTakenFromTheFileOnlyByAGoodLoad) {
    HeadlessMatch match(SmallMatch());
    match.Tick();
    auto setLastID = [&](int32_t id) {
        TFrontEndSaveValues values = match.frontEnd->GetSaveValues();
        values.entityLastID = id;
        match.frontEnd->SetSaveValues(values);
    };
    setLastID(3500000);
    ASSERT_EQ(TSaveGame::Save("savegames/slot1.xml"), 1);
    std::string saved = ReadBytes("savegames/slot1.xml");
    std::string without = saved;
    size_t key = without.find("entitybase_lastID");
    ASSERT_NE(key, std::string::npos);
    without.replace(key, 17, "entitybase_lastXX");
    WriteBytes("savegames/nolastid.xml", without);
    WriteBytes("savegames/cut.xml", saved.substr(0, saved.size() / 2));

    struct Case {
        const char* path;
        int32_t before;
        int32_t after;
    } cases[] = {
        {"savegames/slot1.xml", 100, 3500000},      // taken from the file
        {"savegames/slot1.xml", 4000000, 3500000},  // also when it was higher
        {"savegames/nolastid.xml", 5, 3000000},     // the default without the key
        {"savegames/cut.xml", 7, 7},                // a failed load leaves it
    };
    for (const Case& c : cases) {
        setLastID(c.before);
        TSaveGame::Load(c.path);
        EXPECT_EQ(match.frontEnd->GetSaveValues().entityLastID, c.after) << c.path << " from " << c.before;
    }
}

TEST_F(SaveGameTest, ABusyMatchComesBackFieldByFieldAndPlaysOn) {
    HeadlessMatchSetup setup;
    setup.seed = 4242;
    setup.planets = 40;
    HeadlessMatch match(setup);
    game->rebelsTime = 20;  // the rebels join after 20 game seconds
    auto* events = TArray<TMapEvent*>::Create(0);
    for (const char* type : {"message", "support"}) {
        auto* event = new TMapEvent();
        event->eventType = type;
        event->title = (new TLocalizedString())->Set("Later", "en");
        event->text = (new TLocalizedString())->Set("Something happens", "en");
        event->gameTime = 3600000;
        event->playerID = 2;
        event->amount = 5;
        events->Add(event);
    }
    ScheduleMapEvents(game->mapEvents, events);

    // Hundreds of ships in flight, missiles too, launch orders queued and the rebels on.
    auto busy = [] {
        int32_t queued = 0;
        for (TPlanet* planet : *space->planets) queued += Len(planet->spawnShipsQueue);
        return space->ships->Count() >= 200 && space->missiles->Count() >= 3 && queued > 0 && game->rebelsActivated;
    };
    while (!busy() && match.ticks < 20000 && !HeadlessMatch::Winner()) match.Tick();
    ASSERT_TRUE(busy()) << "ships " << space->ships->Count() << ", missiles " << space->missiles->Count();
    game->SetGameSpeed(2);
    // A pending event with its data, as the event manager keeps it between two passes.
    auto* payload = new TData();
    payload->AddString("what", "later")->AddNumber("count", 3);
    TEventBase* pending = TEventSimple::Create("Bench.Later", payload)->setStartTime(90000000)->Register();
    match.frontEnd->SetSaveValues({0.5f, 2.0f, 3000321});
    match.frontEnd->SetHud(new TRectangle(1, 7, 259, 185));

    std::vector<TLink*> links;
    for (const char* trigger : {"SaveGame.OnBeginSave", "SaveGame.OnSave", "SaveGame.OnBeginLoad", "SaveGame.OnLoad"}) {
        links.push_back(EventManager->registerListenerFunction(trigger, &RecordSaveEvent));
    }
    g_saveEventLines.clear();
    g_log.clear();
    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    EXPECT_EQ(LoggedCount("unregistered class"), 0);  // every object of the match is written
    std::string saved = HeadlessMatch::Digest();
    int64_t clock = GameTime::gameMillisecs;
    int32_t highestShip = space->ships->Count() ? (--space->ships->end())->first : 0;

    // The match moves on and the front end changes before the load brings the saved moment back.
    for (int32_t i = 0; i < 90; ++i) match.Tick();
    game->SetPaused(1);
    match.frontEnd->SetSaveValues({1.0f, 1.0f, 3000400});
    match.frontEnd->SetHud(nullptr);
    ASSERT_NE(HeadlessMatch::Digest(), saved);

    EventManager->_events->Clear();
    TSaveGame* loaded = TSaveGame::Load("savegames/quicksave.xml");
    for (TLink* link : links) EventManager->unregisterListenerByLink(link);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(EventManager->_events->Count(), 1);
    auto* event = Cast<TEventBase>(EventManager->_events->First());
    ASSERT_NE(event, nullptr);
    EXPECT_NE(event, pending);
    EXPECT_TRUE(event->isTrigger("Bench.Later"));
    EXPECT_EQ(event->getStartTime(), 90000000);
    EXPECT_EQ(event->GetData()->GetString("what"), "later");
    EXPECT_EQ(event->GetData()->GetInt("count"), 3);
    std::string restored = HeadlessMatch::Digest();
    if (restored != saved) {
        size_t at = 0;
        while (at < saved.size() && at < restored.size() && saved[at] == restored[at]) ++at;
        size_t from = at > 200 ? at - 200 : 0;
        ADD_FAILURE() << "differs at " << at << "\nsaved:  " << saved.substr(from, 400)
                      << "\nloaded: " << restored.substr(from, 400);
    }
    EXPECT_EQ(GameTime::gameMillisecs, clock);
    EXPECT_EQ(GameTime::speedFactor, 2.0f);
    EXPECT_EQ(GameTime::paused, 0);
    EXPECT_EQ(GameTime::lastGameMillisecsUpdate, -1);
    TFrontEndSaveValues values = match.frontEnd->GetSaveValues();
    EXPECT_EQ(values.worldSpeedFactor, 0.5f);
    EXPECT_EQ(values.worldSpeedFactorMod, 2.0f);
    EXPECT_EQ(values.entityLastID, 3000321);  // the saved counter, though it had gone on since
    auto* hud = Cast<TRectangle>(match.frontEnd->GetHud());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetW(), 259.0f);
    EXPECT_EQ(loaded->_CurrentScreenName, "ingame");
    EXPECT_GE(TShip::lastID, highestShip);
    EXPECT_EQ((std::vector<std::string>{"savegame.onbeginsave savegames/quicksave.xml",
                                        "savegame.onsave savegames/quicksave.xml +saveGame",
                                        "savegame.onbeginload savegames/quicksave.xml",
                                        "savegame.onload savegames/quicksave.xml +saveGame"}),
              g_saveEventLines);

    // New ships never take a loaded ship's ID, and the loaded match plays on to its end.
    std::vector<int32_t> loadedIDs;
    for (auto& [id, ship] : *space->ships) loadedIDs.push_back(id);
    int64_t limit = match.ticks + 30000;
    bool reused = false;
    while (!HeadlessMatch::Winner() && match.ticks < limit) {
        match.Tick();
        for (auto& [id, ship] : *space->ships) {
            bool wasLoaded = std::find(loadedIDs.begin(), loadedIDs.end(), id) != loadedIDs.end();
            if (!wasLoaded && id <= highestShip) reused = true;
        }
    }
    EXPECT_FALSE(reused);
    EXPECT_NE(HeadlessMatch::Winner(), 0) << "no winner after " << match.ticks << " ticks";
    EventManager->_events->Clear();
}

TEST_F(SaveGameTest, DamagedSavegamesAreCorruptAndChangeNothing) {
    HeadlessMatch match(SmallMatch());
    for (int32_t i = 0; i < 200; ++i) match.Tick();
    match.frontEnd->SetSaveValues({1.0f, 1.0f, 3000001});
    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    std::string good = ReadBytes("savegames/quicksave.xml");
    for (int32_t i = 0; i < 10; ++i) match.Tick();  // the running match is not the saved one

    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string text = good;
        size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos) text.replace(at, what.size(), with);
        return text;
    };
    auto replacedAll = [&](std::string text, const std::string& what, const std::string& with) {
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
        return text;
    };
    // The first planet written refers to an object that comes only later.
    size_t planet = good.find("<TPlanet id=\"");
    ASSERT_NE(planet, std::string::npos);
    std::string forward = good;
    forward.insert(forward.find('>', planet) + 1, "<field name=\"area\" type=\"TRectangle\" ref=\"ZZZZ\" />");
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"forward reference", forward},
        {"unknown type", replacedAll(replacedAll(good, "<TPlanet ", "<TPlanetoid "), "</TPlanet>", "</TPlanetoid>")},
        {"wrong type", replacedAll(replacedAll(good, "<TSpace ", "<TGame "), "</TSpace>", "</TGame>")},
        {"no savegame at the top", replaced("<TSaveGame ", "<TGameState ")},
    };
    for (const Case& c : cases) {
        g_log.clear();
        WriteBytes("savegames/damaged.xml", c.text);
        RunningMatch before;
        testing::internal::CaptureStdout();
        EXPECT_EQ(TSaveGame::Load("savegames/damaged.xml"), nullptr) << c.name;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(LoggedCount("Savegame file \"savegames/damaged.xml\" is corrupt."), 1) << c.name;
        before.ExpectUnchanged(c.name);
    }
}

TEST_F(SaveGameTest, MutatedSavegamesNeverCrashAndFailWithoutATrace) {
    HeadlessMatchSetup setup = SmallMatch();
    setup.players = 2;
    setup.planets = 5;
    HeadlessMatch match(setup);
    for (int32_t i = 0; i < 150; ++i) match.Tick();
    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    std::string good = ReadBytes("savegames/quicksave.xml");
    ASSERT_NE(TSaveGame::Load("savegames/quicksave.xml"), nullptr);

    std::mt19937 random(20261215);
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    const char noise[] = "<>\"=/ &;#x0Z9-.\n";
    int32_t refused = 0;
    for (int32_t round = 0; round < 150; ++round) {
        std::string text = good;
        for (int32_t edits = 1 + int32_t(pick(3)); edits > 0; --edits) {
            size_t at = pick(text.size());
            switch (pick(5)) {
                case 0: text.resize(at); break;                                       // cut short
                case 1: text[at] = noise[pick(sizeof noise - 1)]; break;              // one character
                case 2: text.erase(at, pick(40)); break;                              // a piece gone
                case 3: text.insert(at, text.substr(pick(text.size()), pick(60))); break;  // a piece twice
                default: text.insert(at, std::string(1, noise[pick(sizeof noise - 1)])); break;
            }
        }
        WriteBytes("savegames/mutated.xml", text);
        RunningMatch before;
        testing::internal::CaptureStdout();
        TSaveGame* loaded = TSaveGame::Load("savegames/mutated.xml");
        testing::internal::GetCapturedStdout();
        if (loaded) {
            // Some edits leave a readable savegame: the good one is brought back for the next round.
            ASSERT_NE(TSaveGame::Load("savegames/quicksave.xml"), nullptr);
            continue;
        }
        ++refused;
        before.ExpectUnchanged("round " + std::to_string(round));
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(refused, 0);
}

// One real savegame of a busy match, damaged a field or two at a time: a file whose match the rules
// cannot play on (a missing object, a reference to a player or planet that is not there, a number
// no match reaches, or one from which playing on makes such a number) is refused like an
// unreadable one; any other plays on, and what it is saved as after playing on loads again.
TEST_F(SaveGameTest, ADamagedMatchIsRefusedWholeOrPlaysOn) {
    HeadlessMatchSetup setup;
    setup.seed = 4242;
    HeadlessMatch match(setup);
    // Past the first snapshot of the statistics, with ships in flight and a missile after one
    // that has landed since.
    for (int32_t i = 0; i < 480; ++i) match.Tick();
    ASSERT_GE(space->ships->Count(), 10);
    ASSERT_GT(Len(game->GetPlayerGameStatsArchive(1)->stats), 0);
    auto* ship = Cast<TShip>(space->ships->begin()->second);
    TPlanet* defender = space->GetPlanet(ship->targetPlanetID);
    ASSERT_NE(defender->ownerID, ship->ownerID);
    defender->missiles = 1;
    defender->SpawnMissile(ship->ID, -1);
    space->RemoveShip(ship->ID);
    ASSERT_EQ(space->missiles->Count(), 1);
    // The rebels have joined, a support event is pending and a launch order is running.
    ASSERT_EQ(game->StartRebels(), 1);
    TPlayer* supported = nullptr;
    for (int32_t id = 1; id <= Len(game->players) && !supported; ++id) {
        if (game->GetPlayer(id)->IsAlive()) supported = game->GetPlayer(id);
    }
    ASSERT_NE(supported, nullptr);
    auto* support = new TMapEvent();
    support->eventType = "support";
    support->playerID = supported->playerID;
    support->amount = 5;
    support->gameTime = GameTime::GetTimeGone() + 1000;
    support->Reset();
    ScheduleMapEvents(game->mapEvents, TArray<TMapEvent*>::Of({support}));
    TPlanet* launcher = (*space->GetPlanets(supported->playerID))[0];
    launcher->population = std::max(launcher->population, 10);
    ASSERT_EQ(launcher->SpawnShips(5, launcher->ID % Len(space->planets) + 1, 50.0f), 1);
    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    const std::string good = ReadBytes("savegames/quicksave.xml");

    const struct {
        const char* what;
        const char* type;
        const char* field;
        const char* value;  // null: emptied
        bool refused;
        // A second field of the first object of its type, changed as well.
        const char* alsoType = nullptr;
        const char* alsoField = nullptr;
        const char* alsoValue = nullptr;
    } cases[] = {
        {"the first planet without its position", "TPlanet", "position", nullptr, true},
        {"no missiles in flight at all", "TSpace", "missiles", nullptr, true},
        {"no ships in flight at all", "TSpace", "ships", nullptr, true},
        {"ships in flight counted for one owner only", "TSpace", "_shipsAlive", "3", true},
        {"a player without a tech tree", "TPlayer", "techTree", nullptr, true},
        {"a player numbered as another one", "TPlayer", "playerID", "0", true},
        {"statistics without their current counters", "TGameStatsArchive", "currentStats", nullptr, true},
        {"a star's pulse before its first step", "TBackgroundStar", "animPos", "-1", true},
        {"a star's pulse far beyond its colours", "TBackgroundStar", "animPos", "2147483647", true},
        {"research points no player collects", "TPlayer", "researchPoints", "1e30", true},
        {"a planet of 2^31 inhabitants", "TPlanet", "population", "2147483647", true},
        {"a planet of -2^31 inhabitants", "TPlanet", "population", "-2147483648", true},
        {"a planet of 1,006 below none, fewer than any match starts one with", "TPlanet", "population", "-1006", true},
        {"a planet of 1,005 below none, as a map's fewest with the easiest owner", "TPlanet", "population", "-1005",
         false},
        {"a planet's research points at -10^7", "TPlanet", "researchPoints", "-1e7", true},
        {"a planet's research points at -10^5, as one below none earns", "TPlanet", "researchPoints", "-100000",
         false, "TPlanet", "lastResearchPoints", "-100000"},
        {"a planet of a player that is not there", "TPlanet", "ownerID", "9", true},
        {"a ship bound for a planet that is not there", "TShip", "targetPlanetID", "999", true},
        {"a missile aimed at a planet that is not there", "TMissile", "targetPlanetID", "999", true},
        {"a ship of infinite speed", "TShip", "speed", "1e39", true},
        {"a computer player that risks nothing", "TAI", "riskyness", "0", true},
        {"a counter of the statistics at 2^31", "TGameStats", "shipsStarted", "2147483647", true},
        {"the clock running 10^30 times too fast", "TSaveGame", "_GameTimeSpeedFactor", "1e30", true},
        {"a planet's hit area made again", "TPlanet", "area", nullptr, false},
        {"a ship that stands still", "TShip", "speed", "0", false},
        {"a missile after another ship that has gone", "TMissile", "targetShipID", "999999", false},
        {"a player without a name", "TPlayer", "name", nullptr, false},
        {"a star at its first step", "TBackgroundStar", "animPos", "0", false},
        {"a star that flashes every 2^31 - 1 seconds", "TBackgroundStar", "twinkleInterval", "2147483647", true,
         "TBackgroundStar", "twinkleTimer", "0.5"},
        {"a star that flashes every -2^31 seconds", "TBackgroundStar", "twinkleInterval", "-2147483648", true,
         "TBackgroundStar", "twinkleTimer", "0.5"},
        {"a star that flashes every second", "TBackgroundStar", "twinkleInterval", "1", false},
        {"a support of more ships than a map sends", "TMapEvent", "amount", "1000001", true},
        {"a support of 5,000 ships, as a map may send", "TMapEvent", "amount", "5000", false},
        {"a support of fewer than none, as a map may give", "TMapEvent", "amount", "-5", false},
        {"a launch order of 1,000,000 ships at once", "TSpawnShipsCommand", "amount", "1000000", true,
         "TSpawnShipsCommand", "spawnInterval", "0"},
        {"a launch order of 2,500 ships at once, as a planet of 5,000 sends", "TSpawnShipsCommand", "amount", "2500",
         false, "TSpawnShipsCommand", "spawnInterval", "0"},
        {"a launch order of a ship every 10^12 ms", "TSpawnShipsCommand", "spawnInterval", "1e12", true,
         "TSpawnShipsCommand", "amount", "100"},
        {"rebels that join a second time", "TGame", "rebelsActivated", "0", true, "TGame", "rebelsTime", "1"},
        // What the rules only count up stays at the limit the check takes.
        {"ships started as often as the statistics count", "TGameStats", "shipsStarted", "1000000000", false},
        {"planets won as often as the statistics count", "TGameStats", "planetsWon", "1000000000", false,
         "TSaveGame", "_GameTimeSpeedFactor", "100"},
        {"planets lost as often as the statistics count", "TGameStats", "planetsLost", "1000000000", false,
         "TSaveGame", "_GameTimeSpeedFactor", "100"},
        {"a planet of 1,000,000 inhabitants that sends none of them", "TPlanet", "population", "1000000", false,
         "TAI", "nextTickTime", "1000000000000"},
        // A planet lies where a map reaches, so that the ships it launches and its hit area stay
        // within the coordinates the check takes.
        {"a planet at x 1,000,000", "TVec2D", "x", "1000000", true},
        {"a planet at y -1,000,000", "TVec2D", "y", "-1000000", true},
        {"a planet at x 499,999, as far as a map reaches", "TVec2D", "x", "499999", false},
        // The ships in flight are counted from the ships the file holds.
        {"ships in flight counted as none, at 100 times the game speed", "TSpace", "_shipsAlive", "0 0 0 0 0 0 0 0",
         false, "TSaveGame", "_GameTimeSpeedFactor", "100"},
        {"ships in flight counted as 1,000,000 of each owner", "TSpace", "_shipsAlive",
         "1000000 1000000 1000000 1000000 1000000 1000000 1000000 1000000", false},
    };
    for (const auto& c : cases) {
        std::string damaged = SavegameWithField(good, c.type, c.field, c.value);
        if (c.alsoType) damaged = SavegameWithField(damaged, c.alsoType, c.alsoField, c.alsoValue);
        WriteBytes("savegames/damaged.xml", damaged);
        g_log.clear();
        RunningMatch before;
        testing::internal::CaptureStdout();
        TSaveGame* loaded = TSaveGame::Load("savegames/damaged.xml");
        testing::internal::GetCapturedStdout();
        if (c.refused) {
            EXPECT_EQ(loaded, nullptr) << c.what;
            EXPECT_EQ(LoggedCount("Savegame file \"savegames/damaged.xml\" is corrupt."), 1) << c.what;
            before.ExpectUnchanged(c.what);
            continue;
        }
        ASSERT_NE(loaded, nullptr) << c.what;
        for (int32_t i = 0; i < 300; ++i) match.Tick();
        ASSERT_EQ(TSaveGame::Save("savegames/played.xml"), 1) << c.what;
        g_log.clear();
        testing::internal::CaptureStdout();
        loaded = TSaveGame::Load("savegames/played.xml");
        testing::internal::GetCapturedStdout();
        std::string problems;
        for (const std::string& line : g_log) problems += "\n" + line;
        EXPECT_NE(loaded, nullptr) << c.what << ", played on and saved:" << problems;
    }
}

// A space of more planets than a map holds is refused: a player's population statistic is the sum
// over its planets, and 1001 planets of as many inhabitants as the check takes would make it pass
// what the check takes after the first step, so that no later save of the match would load.
// The map reader keeps what a map gives within what a savegame holds: a match of a map at those
// limits (the hardest owner adding 2 to the start population) is saved and loaded back whole.
TEST_F(SaveGameTest, AMatchOfAMapAtItsLimitsLoadsBack) {
    HeadlessMatch match(SmallMatch());
    WriteBytes("limits.xml",
               "<campaigns><campaign id=\"c\"><map id=\"limits\"><events>"
               "<event type=\"support\" game_time=\"100\" player=\"2\" amount=\"1000000\" /></events>"
               "<config width=\"499999\" height=\"185\" random_seed=\"5\" />"
               "<players><player race=\"1\" control=\"human\" /><player race=\"2\" difficulty=\"300\" /></players>"
               "<planets><planet x=\"40\" y=\"90\" owner=\"1\" />"
               "<planet x=\"499000\" y=\"95\" owner=\"2\" population=\"999998\" missiles=\"1000000\" "
               "missileLimit=\"1000000\" /></planets></map></campaign></campaigns>");
    auto* campaigns = new TCampaignCollection();
    campaigns->LoadCampaigns("limits.xml");
    TMapData* map = campaigns->GetCampaignMapByGUIDs("c", "limits");
    ASSERT_TRUE(map);
    game->Reset();
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    game->Start();
    ASSERT_EQ(space->GetPlanet(2)->population, 1000000);
    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    TSpace* saved = space;
    testing::internal::CaptureStdout();
    TSaveGame* loaded = TSaveGame::Load("savegames/quicksave.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(loaded, nullptr) << (g_log.size() > 1 ? g_log[g_log.size() - 2] : std::string());  // the reason
    ASSERT_NE(space, saved);
    EXPECT_EQ(space->width, 499999);
    EXPECT_EQ(space->GetPlanet(2)->population, 1000000);
    EXPECT_EQ(space->GetPlanet(2)->missiles, 1000000);
    EXPECT_EQ(space->GetPlanet(2)->missilesLimit, 1000000);
    ASSERT_EQ(game->mapEvents->Count(), 1);
    EXPECT_EQ(Cast<TMapEvent>(game->mapEvents->ValueForKey(100000))->amount, 1000000);
}

// A planet may start below none: the fewest inhabitants a map gives, less the 5 the easiest owner
// takes off, and an unowned planet as its map gives it. The owned one earns research points below
// none while it grows; the match saves and loads back whole, also after playing on.
TEST_F(SaveGameTest, AMatchOfPlanetsBelowNoneLoadsBack) {
    HeadlessMatch match(SmallMatch());
    WriteBytes("below.xml",
               "<campaigns><campaign id=\"c\"><map id=\"below\"><config width=\"259\" height=\"185\" random_seed=\"5\" />"
               "<players><player race=\"1\" control=\"human\" /><player race=\"2\" difficulty=\"1\" /></players>"
               "<planets><planet x=\"40\" y=\"90\" owner=\"1\" population=\"10\" />"
               "<planet x=\"200\" y=\"95\" owner=\"2\" population=\"-1000\" />"
               "<planet x=\"130\" y=\"40\" population=\"-4\" /></planets></map></campaign></campaigns>");
    auto* campaigns = new TCampaignCollection();
    campaigns->LoadCampaigns("below.xml");
    TMapData* map = campaigns->GetCampaignMapByGUIDs("c", "below");
    ASSERT_TRUE(map);
    game->Reset();
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    game->Start();
    game->SetPaused(0);
    ASSERT_EQ(space->GetPlanet(2)->population, -1005);
    ASSERT_EQ(space->GetPlanet(3)->population, -4);
    for (int32_t ticks = 0; ticks < 2; ++ticks) {
        ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
        const int32_t owed = space->GetPlanet(2)->population;
        const float research = space->GetPlanet(2)->researchPoints;
        testing::internal::CaptureStdout();
        TSaveGame* loaded = TSaveGame::Load("savegames/quicksave.xml");
        testing::internal::GetCapturedStdout();
        ASSERT_NE(loaded, nullptr) << (g_log.size() > 1 ? g_log[g_log.size() - 2] : std::string());  // the reason
        EXPECT_EQ(space->GetPlanet(2)->population, owed);
        EXPECT_EQ(space->GetPlanet(2)->researchPoints, research);
        EXPECT_EQ(space->GetPlanet(3)->population, -4);
        // On for 4 s: the owned planet grows and earns below none, collected once.
        for (int32_t i = 0; i < 120; ++i) match.Tick();
        EXPECT_GT(space->GetPlanet(2)->population, owed);
        EXPECT_LT(space->GetPlanet(2)->researchPoints + space->GetPlanet(2)->lastResearchPoints, -1000.0f);
    }
}

TEST_F(SaveGameTest, ASpaceOfMorePlanetsThanAMapHoldsIsRefused) {
    HeadlessMatchSetup setup = SmallMatch();
    setup.width = 9999;
    setup.height = 9999;
    setup.planets = TMapData::PLANETS_MAX + 2;
    HeadlessMatch match(setup);
    for (TPlanet* planet : *space->planets) {
        planet->ownerID = 1;
        planet->population = 1000000;
    }
    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    RunningMatch before;
    testing::internal::CaptureStdout();
    EXPECT_EQ(TSaveGame::Load("savegames/quicksave.xml"), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(LoggedCount("space.planets length is 1002, not 0 to 1000."), 1);
    before.ExpectUnchanged("1002 planets");
}

// A summary that does not read whole is none: the load window lists the slot as unused, and the
// file is refused as one without a summary.
TEST_F(SaveGameTest, ADamagedSummaryIsNoSummary) {
    HeadlessMatch match(SmallMatch());
    match.Tick();
    ASSERT_EQ(TSaveGame::Save("savegames/slot1.xml"), 1);
    const std::string good = ReadBytes("savegames/slot1.xml");
    std::string unresolved = good;
    unresolved.replace(unresolved.find("<v />"), 5, "<v><TDoubleData ref=\"ZZZZ\" /></v>");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"its table emptied", SavegameWithField(good, "TData", "data", nullptr)},
        {"a value that refers to nothing read", unresolved},
    };
    for (const auto& c : cases) {
        WriteBytes("savegames/slot1.xml", c.text);
        g_log.clear();
        RunningMatch before;
        testing::internal::CaptureStdout();
        EXPECT_EQ(TSaveGame::GetGameSummary("savegames/slot1.xml"), nullptr) << c.what;
        EXPECT_EQ(TSaveGame::Load("savegames/slot1.xml"), nullptr) << c.what;
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("unknown savegamefile"), std::string::npos) << c.what << ": " << printed;
        EXPECT_EQ(LoggedCount("Savegame file \"savegames/slot1.xml\" is corrupt or too old."), 1) << c.what;
        before.ExpectUnchanged(c.what);
    }
}

// An interrupted save leaves its temporary file beside the slot, a whole savegame: the next save
// of that slot removes those of its own, the start-up those of every slot. Only names the game's
// writer makes go (a savegame's name, ".tmp" and a process number as the writer writes it): the
// file of a save in progress in another running game, and every other file, stays.
TEST_F(SaveGameTest, TemporaryFilesOfInterruptedSavesAreRemoved) {
    HeadlessMatch match(SmallMatch());
    match.Tick();
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string gone = std::to_string(ended);
    const std::string running = std::to_string(getppid());
    const struct {
        std::string name;
        bool keptBySave;
        bool keptByStartup;
    } cases[] = {
        {"quicksave.xml.tmp" + gone, false, false},
        {"quicksave.xml.tmp4294967296", true, true},  // beyond the process numbers the writer writes
        {"quicksave.xml.tmp0" + gone, true, true},
        {"slot1.xml.tmp" + gone, true, false},
        {"quicksave.xml.tmp" + running, true, true},
        {"quicksave.xml.tmp", true, true},
        {"quicksave.xml.tmp12a", true, true},
        {"quicksave.xml.bak", true, true},
        {".tmp" + gone, true, true},
        {"notes.txt", true, true},
        {"notes.tmp4000000000", true, true},
        {"notes.tmp" + gone, true, true},
        {"notes.txt.tmp" + gone, true, true},
    };
    ASSERT_TRUE(CreateDir("savegames"));
    for (const auto& c : cases) WriteBytes("savegames/" + c.name, "<bmo />");
    auto kept = [](const std::string& name) {
        std::string path = "savegames/" + name;
        return FileType(String::FromUTF8(path.data(), path.size())) == FILETYPE_FILE;
    };

    ASSERT_EQ(TSaveGame::Save("savegames/quicksave.xml"), 1);
    for (const auto& c : cases) {
        EXPECT_EQ(kept(c.name), c.keptBySave) << c.name << " after the save";
    }
    TSaveGame::RemoveStaleTempFiles(TSaveGame::GetSavegamePath(), String());
    for (const auto& c : cases) {
        EXPECT_EQ(kept(c.name), c.keptByStartup) << c.name << " after the start-up";
    }
    EXPECT_EQ(FileType("savegames/quicksave.xml"), FILETYPE_FILE);
}

TEST_F(SaveGameTest, AFailedWriteReturnsZeroAndKeepsTheOldSlot) {
    HeadlessMatch match(SmallMatch());
    match.Tick();
    ASSERT_EQ(TSaveGame::Save("savegames/slot1.xml"), 1);
    std::string old = ReadBytes("savegames/slot1.xml");
    match.Tick();

    // The new file is written beside the slot first: where that cannot be made, the slot stays.
    std::string temp = "savegames/slot1.xml.tmp" + std::to_string(getpid());
    ASSERT_TRUE(CreateDir(String::FromUTF8(temp.data(), temp.size())));
    g_log.clear();
    EXPECT_EQ(TSaveGame::Save("savegames/slot1.xml"), 0);
    EXPECT_EQ(LoggedCount("Savegame file \"savegames/slot1.xml\" could not be written."), 1);
    EXPECT_EQ(ReadBytes("savegames/slot1.xml"), old);

    // A directory that cannot be made because a file stands in its place.
    WriteBytes("afile", "not a directory");
    g_log.clear();
    EXPECT_EQ(TSaveGame::Save("afile/savegames/quicksave.xml"), 0);
    EXPECT_EQ(LoggedCount("Failed to create directories for \"afile/savegames/quicksave.xml\"."), 1);
    EXPECT_EQ(LoggedCount("could not be written."), 1);
    EXPECT_EQ(ReadBytes("afile"), "not a directory");
}
