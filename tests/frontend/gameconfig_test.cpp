// Configuration and player profiles: defaults without files, reading the settings with the current
// profile, the keys written back, profile file names and the directories made on saving, the won
// maps a profile keeps (also as earlier versions wrote them), and two games in one folder saving
// the same profile.
#include <gtest/gtest.h>

#include <regex>

#include "framework/base/logger.h"
#include "framework/platform/files.h"
#include "framework/platform/stream.h"
#include "source/frontend/campaignprogress.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/myapp.h"
#include "source/sim/game.h"
#include "tests/collector_root_support.h"

namespace {

const String kConfigData = String(OSTRAVEL_TEST_DATA) + "/config/";
const char* const kRandomNames[] = {"Santa",           "Weihnachtsmann", "Pere Noel",  "Joulupukki",
                                    "Father Christmas", "Ded Moroz",      "Sinterklaas"};

bool IsRandomName(const String& name) {
    for (const char* candidate : kRandomNames) {
        if (name == candidate) return true;
    }
    return false;
}

// The file's bytes (UTF-8).
std::string FileBytes(const String& file) {
    std::string bytes;
    LoadBytes(file, bytes);
    return bytes;
}

// "key=value" of every element with a value attribute in the file, in file order.
std::string SavedKeys(const String& file) {
    std::string text = FileBytes(file);
    std::string keys;
    std::regex element("<(\\w+) value=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
        keys += (keys.empty() ? "" : ",") + (*it)[1].str() + "=" + (*it)[2].str();
    }
    return keys;
}

// The won maps as "[guid]time" in key order.
std::string WonMaps(TStringMap* won) {
    std::string maps;
    for (auto& [guid, time] : *won) maps += "[" + guid.ToUTF8() + "]" + String::FromObject(time).ToUTF8() + " ";
    return maps;
}

// One copy of the game started in the working directory: its configuration with the profile and
// its match, each the program's global while the copy acts.
struct GameCopy {
    TGameConfig* config = nullptr;
    TGame* match = nullptr;

    GameCopy() {
        config = (new TGameConfig())->LoadFromFile("config/settings.xml");
        match = new TGame();
        Act([] { TakeCampaignProgressFromProfile(); });
    }
    template <class F> void Act(F&& f) {
        TGameConfig* otherConfig = GameConfig;
        TGame* otherGame = game;
        GameConfig = config;
        game = match;
        f();
        GameConfig = otherConfig;
        game = otherGame;
    }
    // The human wins the map, which saves the profile.
    void Win(const char* guid) {
        Act([&] {
            game->SetCampaignMapWon(guid);
            SaveCampaignProgressToProfile();
        });
    }
    // The application's shutdown.
    void Quit() {
        Act([] { (new TMyApp())->ShutDown(); });
    }
};

// Each test runs in a fresh directory of its own below the working directory (ctest runs the
// tests of this suite side by side), so "config/..." starts out missing.
class GameConfigTest : public RootedFixture {
protected:
    void SetUp() override {
        home = CurrentDir();
        scratch = String("scratch_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        DeleteDir(scratch, true);
        ASSERT_TRUE(CreateDir(scratch));
        ASSERT_TRUE(ChangeDir(scratch));
    }
    void TearDown() override {
        ChangeDir(home);
        DeleteDir(scratch, true);
    }

    String home;
    String scratch;

    // The log lines written by call.
    template <class F> static std::string LogOf(F&& call) {
        int32_t before = AppLog->Strings->Count();
        call();
        std::string lines;
        for (int32_t i = before; i < AppLog->Strings->Count(); ++i)
            lines += String::FromObject(AppLog->Strings->ValueAtIndex(i)).ToUTF8() + "\n";
        return lines;
    }
};

}  // namespace

TEST_F(GameConfigTest, WithoutFilesEverySettingIsZeroAndTheProfileIsNamedByChance) {
    auto* config = (new TGameConfig())->LoadFromFile("config/settings.xml");
    EXPECT_EQ(config->volumeSFX, 0);
    EXPECT_EQ(config->volumeMusic, 0);
    EXPECT_EQ(config->screenWidth, 0);
    EXPECT_EQ(config->screenHeight, 0);
    EXPECT_EQ(config->fullscreen, 0);
    EXPECT_EQ(config->renderer, 0);
    ASSERT_NE(config->playerProfile, nullptr);
    EXPECT_TRUE(IsRandomName(config->GetPlayerName())) << config->GetPlayerName().ToUTF8();
    EXPECT_EQ(config->playerProfile->currentLevelNumber, 0);
    EXPECT_EQ(config->playerProfile->score, 0);
    EXPECT_EQ(FileType("config"), FILETYPE_NONE);  // reading creates nothing
}

TEST_F(GameConfigTest, SettingsAreReadWithTheirCurrentProfile) {
    ASSERT_TRUE(CreateDir("config/profiles", true));
    ASSERT_TRUE(SaveTextAtomically("config/profiles/gruenoel7.xml",
                                   String(FileBytes(kConfigData + "profiles/gruenoel7.xml"))));

    auto* config = (new TGameConfig())->LoadFromFile(kConfigData + "settings.xml");
    EXPECT_EQ(config->fullscreen, 1);
    EXPECT_EQ(config->volumeSFX, 80);
    EXPECT_EQ(config->volumeMusic, 0);
    EXPECT_EQ(config->screenWidth, 640);
    EXPECT_EQ(config->screenHeight, 400);
    EXPECT_EQ(config->renderer, 4);
    EXPECT_EQ(config->GetPlayerName().ToUTF8(), "Grün Öl 7");
    EXPECT_EQ(config->playerProfile->currentLevelNumber, 3);
    EXPECT_EQ(config->playerProfile->score, 5000000000LL);
}

TEST_F(GameConfigTest, SavingWritesTheKeysInOrderAndCreatesTheDirectory) {
    auto* config = new TGameConfig();
    config->volumeSFX = 75;
    config->volumeMusic = 50;
    config->screenWidth = 960;
    config->screenHeight = 600;
    config->fullscreen = 1;
    config->renderer = 4;

    std::string log = LogOf([&] { EXPECT_EQ(config->SaveToFile("config/settings.xml"), 1); });
    EXPECT_NE(log.find("SAVE     | TGAMECONFIG.SAVETOFILE(): config path contains missing directories. "
                       "Creating \"config\"."),
              std::string::npos)
        << log;
    EXPECT_EQ(SavedKeys("config/settings.xml"),
              "fullscreen=1,renderer=4,screen_height=600,screen_width=960,volume_music=50,volume_sfx=75");

    config->GetPlayerProfile()->name = "Ded Moroz";
    EXPECT_EQ(LogOf([&] { EXPECT_EQ(config->SaveToFile("config/settings.xml"), 1); }), "");
    EXPECT_EQ(SavedKeys("config/settings.xml"),
              "currentProfile=Ded Moroz,fullscreen=1,renderer=4,screen_height=600,screen_width=960,"
              "volume_music=50,volume_sfx=75");

    auto* read = (new TGameConfig())->LoadFromFile("config/settings.xml");
    EXPECT_EQ(read->volumeSFX, 75);
    EXPECT_EQ(read->screenWidth, 960);
}

TEST_F(GameConfigTest, ASaveThatCannotCreateTheDirectoryFailsAndLeavesThePathAlone) {
    ASSERT_TRUE(SaveTextAtomically("config", "in the way"));
    std::string log = LogOf([] { EXPECT_EQ((new TGameConfig())->SaveToFile("config/settings.xml"), 0); });
    EXPECT_NE(log.find("Cannot write \"config/settings.xml\""), std::string::npos) << log;
    EXPECT_EQ(FileBytes("config"), "in the way");
}

TEST(PlayerProfile, FileNamesKeepOnlyLettersAndDigitsInLowerCase) {
    struct Case {
        const char* name;
        const char* uri;
    };
    for (const Case& c : {Case{"Grün Öl 7", "config/profiles/gruenoel7.xml"},
                          Case{"Straße", "config/profiles/strasse.xml"},
                          Case{"Max_Mustermann-2", "config/profiles/maxmustermann2.xml"},
                          Case{"!?. -", "config/profiles/default.xml"}, Case{"", "config/profiles/default.xml"}}) {
        EXPECT_EQ(TPlayerProfile::GetURI(c.name).ToUTF8(), c.uri) << c.name;
    }
}

TEST(PlayerProfile, ReadingFillsInANameByChanceAndZeroNumbers) {
    auto* profile = (new TPlayerProfile())->FromData(nullptr);
    EXPECT_TRUE(IsRandomName(profile->name)) << profile->name.ToUTF8();
    EXPECT_EQ(profile->currentLevelNumber, 0);
    EXPECT_EQ(profile->score, 0);

    profile->FromData((new TData())->AddString("NAME", "Ana")->AddString("score", "12"));
    EXPECT_EQ(profile->name.ToUTF8(), "Ana");
    EXPECT_EQ(profile->score, 12);
    EXPECT_EQ(profile->currentLevelNumber, 0);
}

TEST_F(GameConfigTest, TheProfileIsSavedUnderItsCleanedName) {
    auto* config = new TGameConfig();
    EXPECT_EQ(config->GetPlayerName().ToUTF8(), "unknown");
    std::string log = LogOf([&] { EXPECT_EQ(config->SavePlayerProfile(), 0); });
    EXPECT_NE(log.find("SAVE     | TGAMECONFIG.SAVEPLAYERPROFILE(): No player profile to save."), std::string::npos)
        << log;

    TPlayerProfile* profile = config->GetPlayerProfile();
    EXPECT_EQ(config->GetPlayerProfile(), profile);
    profile->name = "Grün Öl 7";
    profile->currentLevelNumber = 2;
    profile->score = 5000000000LL;
    log = LogOf([&] { EXPECT_EQ(config->SavePlayerProfile(), 1); });
    EXPECT_NE(log.find("profile path contains missing directories. Creating \"config\"."), std::string::npos) << log;
    EXPECT_NE(log.find("profile path contains missing directories. Creating \"config/profiles\"."), std::string::npos)
        << log;
    EXPECT_EQ(SavedKeys("config/profiles/gruenoel7.xml"), "currentLevelNumber=2,name=Grün Öl 7,score=5000000000");

    auto* read = (new TPlayerProfile())->LoadFromFile("config/profiles/gruenoel7.xml");
    EXPECT_EQ(read->name.ToUTF8(), "Grün Öl 7");
    EXPECT_EQ(read->currentLevelNumber, 2);
    EXPECT_EQ(read->score, 5000000000LL);
}

// Won maps are kept by map GUID, the empty GUID of a won random match among them; a profile that
// earlier versions wrote, with "campaign/map" keys, keeps its won maps.
TEST_F(GameConfigTest, TheProfileKeepsItsWonMapsByGUIDAlsoFromEarlierVersions) {
    auto* earlier = (new TPlayerProfile())->LoadFromFile(kConfigData + "profiles/earlier.xml");
    EXPECT_EQ(WonMaps(earlier->campaignMapsWon), "[outpost]2026/12/01 20:00:00 [scatter]2026/12/02 20:00:00 ");
    EXPECT_EQ(earlier->currentLevelNumber, 2);

    earlier->campaignMapsWon->Insert("", String("2026/12/03 20:00:00").AsObject());
    ASSERT_EQ(earlier->SaveToFile("config/profiles/earlier.xml"), 1);
    auto* read = (new TPlayerProfile())->LoadFromFile("config/profiles/earlier.xml");
    EXPECT_EQ(WonMaps(read->campaignMapsWon),
              "[]2026/12/03 20:00:00 [outpost]2026/12/01 20:00:00 [scatter]2026/12/02 20:00:00 ");
}

// Two games started in one folder save the same profile: each keeps what the other saved, and
// the next start has every map won by either.
TEST_F(GameConfigTest, TwoGamesInOneFolderKeepEachOthersWonMaps) {
    ASSERT_TRUE(CreateDir("config/profiles", true));
    ASSERT_TRUE(SaveTextAtomically("config/settings.xml",
                                   "<data><currentProfile value=\"Ana\" /><volume_sfx value=\"40\" /></data>"));
    ASSERT_TRUE(SaveTextAtomically("config/profiles/ana.xml", "<data><name value=\"Ana\" /></data>"));

    GameCopy b;
    GameCopy a;
    a.Win("outpost");
    b.Win("scatter");
    a.Quit();
    b.config->volumeSFX = 70;
    b.Quit();

    GameCopy next;
    EXPECT_EQ(next.config->GetPlayerName().ToUTF8(), "Ana");
    EXPECT_EQ(next.config->volumeSFX, 70) << "the settings of the copy that quit last";
    EXPECT_EQ(next.match->IsCampaignMapWon("outpost"), 1);
    EXPECT_EQ(next.match->IsCampaignMapWon("scatter"), 1);
    EXPECT_EQ(next.match->GetCampaignMapsWon(), 2);
    EXPECT_EQ(next.config->playerProfile->currentLevelNumber, 2);
}

// Quitting writes the settings but leaves the profile as it is stored: none is made in a fresh
// folder, and one that another game saved meanwhile keeps its bytes.
TEST_F(GameConfigTest, QuittingLeavesTheStoredProfileAsItIs) {
    struct Case {
        const char* own;     // the profile file when the game started; null: none
        const char* stored;  // the profile file when the game quits (another game wrote it); null: none
    };
    const char* const ana3 = "<data><name value=\"Ana\" /><currentLevelNumber value=\"3\" /><score value=\"1200\" /></data>";
    const char* const ana5 = "<data><name value=\"Ana\" /><currentLevelNumber value=\"5\" /><score value=\"900\" /></data>";
    for (const Case& c : {Case{nullptr, nullptr}, Case{ana3, ana3}, Case{ana3, ana5}}) {
        DeleteDir("config", true);
        ASSERT_TRUE(CreateDir("config/profiles", true));
        ASSERT_TRUE(SaveTextAtomically("config/settings.xml", "<data><currentProfile value=\"Ana\" /></data>"));
        if (c.own) {
            ASSERT_TRUE(SaveTextAtomically("config/profiles/ana.xml", c.own));
        }
        GameCopy copy;
        if (c.stored) {
            ASSERT_TRUE(SaveTextAtomically("config/profiles/ana.xml", c.stored));
        }
        copy.Quit();
        const std::string label = std::string(c.own ? c.own : "none") + " then " + (c.stored ? c.stored : "none");
        const String file = TPlayerProfile::GetURI(copy.config->GetPlayerName());
        EXPECT_EQ(FileType(file), c.stored ? FILETYPE_FILE : FILETYPE_NONE) << label << ": " << file.ToUTF8();
        if (c.stored) {
            EXPECT_EQ(FileBytes(file), c.stored) << label;
        }
        EXPECT_NE(SavedKeys("config/settings.xml").find("currentProfile="), std::string::npos) << label;
    }
}

// The save at a win never lowers the stored level number or score: neither this game's own (a
// profile with a level but fewer won maps) nor those another game saved meanwhile.
TEST_F(GameConfigTest, SavingTheProfileAtAWinNeverLowersItsLevelOrScore) {
    ASSERT_TRUE(CreateDir("config/profiles", true));
    ASSERT_TRUE(SaveTextAtomically("config/settings.xml", "<data><currentProfile value=\"Ana\" /></data>"));
    struct Case {
        int32_t ownLevel, ownScore;    // what this game read at its start
        int32_t storedLevel, storedScore;  // what the file holds when it wins
        int32_t level, score;
    };
    for (const Case& c : {Case{3, 1200, 3, 1200, 3, 1200}, Case{3, 1200, 5, 900, 5, 1200},
                          Case{4, 100, 1, 2000, 4, 2000}}) {
        auto profile = [](int32_t level, int32_t score) {
            return "<data><name value=\"Ana\" /><currentLevelNumber value=\"" + std::to_string(level) +
                   "\" /><score value=\"" + std::to_string(score) + "\" /></data>";
        };
        ASSERT_TRUE(SaveTextAtomically("config/profiles/ana.xml", String(profile(c.ownLevel, c.ownScore))));
        GameCopy copy;
        ASSERT_TRUE(SaveTextAtomically("config/profiles/ana.xml", String(profile(c.storedLevel, c.storedScore))));
        copy.Win("outpost");
        auto* saved = (new TPlayerProfile())->LoadFromFile("config/profiles/ana.xml");
        const std::string label = std::to_string(c.ownLevel) + "/" + std::to_string(c.ownScore) + " against " +
                                  std::to_string(c.storedLevel) + "/" + std::to_string(c.storedScore);
        EXPECT_EQ(saved->currentLevelNumber, c.level) << label;
        EXPECT_EQ(saved->score, c.score) << label;
        EXPECT_EQ(WonMaps(saved->campaignMapsWon).find("[outpost]"), 0u) << label;
    }
}

TEST(GameConfigModule, TheGlobalConfigExistsAfterStartUp) {
    ASSERT_NE(GameConfig, nullptr);
    EXPECT_EQ(GameConfig->playerProfile, nullptr);
}
