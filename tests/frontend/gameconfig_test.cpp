// Configuration and player profiles: defaults without files, reading the settings with the current
// profile, the keys written back, profile file names and the directories made on saving.
#include <gtest/gtest.h>

#include <regex>

#include "framework/base/logger.h"
#include "framework/platform/files.h"
#include "framework/platform/stream.h"
#include "source/frontend/gameconfig.h"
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

TEST(GameConfigModule, TheGlobalConfigExistsAfterStartUp) {
    ASSERT_NE(GameConfig, nullptr);
    EXPECT_EQ(GameConfig->playerProfile, nullptr);
}
