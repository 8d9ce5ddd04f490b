/*
 * Reads and writes the user's settings and the player profiles as TData through TDataXmlStorage.
 * Loading the config reads the settings keys, then builds a new, initialized profile and loads the
 * file that TPlayerProfile::GetURI derives from the stored profile name. Saving either object
 * first creates any missing directories on its path. KeepCampaignMapsWon and KeepProgressOf merge
 * won maps, level and score so that progress only grows. GameConfigStartup registers both types
 * and creates the global GameConfig once.
 */
#include "source/frontend/gameconfig.h"

#include <algorithm>

#include "framework/base/dataxmlstorage.h"
#include "framework/base/logger.h"
#include "framework/base/stringhelper.h"
#include "framework/platform/files.h"
#include "framework/platform/random.h"
#include "framework/platform/startup.h"
#include "source/sim/game.h"

// Null until GameConfigStartup runs.
TGameConfig* GameConfig = nullptr;

namespace {

// Creates every directory on the path to file that does not exist yet, logging message + the
// directory in quotes for each.
void CreateMissingDirectories(const String& file, const String& message, const String& function) {
    // A path without a directory part returns at once, so a bare file name creates nothing.
    String dir = ExtractDir(NormalizePath(file));
    if (dir.IsEmpty()) return;
    TArray<String>* parts = dir.Split("/");
    String prefix;
    for (int32_t i = 0; i < Len(parts); ++i) {
        // The prefix grows one part at a time: for "config/profiles/a.xml" it is "config/" and
        // then "config/profiles/", so parents are made before their children.
        prefix += (*parts)[i] + "/";
        // Existing directories are skipped without a log line; only missing ones are logged and
        // created.
        if (FileType(prefix) == FILETYPE_DIR) continue;
        // The trailing slash is dropped before logging and creating: "config/profiles/" becomes
        // "config/profiles".
        String path = prefix.Left(prefix.Length() - 1);
        TLogger::Log(function, message + "\"" + path + "\".", LOG_SAVELOAD);
        CreateDir(path);
    }
}

}  // namespace

// --- TPlayerProfile ----------------------------------------------------------------------------

TPlayerProfile* TPlayerProfile::Initialize() {
    // Leaves campaignMapsWon as it is.
    name = GetRandomName();
    currentLevelNumber = 0;
    score = 0;
    return this;
}

String TPlayerProfile::GetRandomName() {
    static const char* const names[] = {"Santa",      "Weihnachtsmann",   "Pere Noel",  "Joulupukki",
                                        "Father Christmas", "Ded Moroz", "Sinterklaas"};
    return names[Rand(0, 6)];
}

TData* TPlayerProfile::ToData() {
    TData* data = (new TData())
                      ->AddString("name", name)
                      ->AddNumber("currentLevelNumber", currentLevelNumber)
                      ->AddNumber("score", double(score));
    // Without won maps the block is left out; FromData reads its absence as no maps.
    if (campaignMapsWon->IsEmpty()) return data;
    auto* maps = new TData();
    int32_t n = 0;
    // Entries are numbered from 1 in the map's iteration order; the numbers only make the keys
    // distinct, because FromData reads each entry without using its name.
    for (auto& [key, time] : *campaignMapsWon) {
        maps->Add("map" + String::FromInt(++n),
                  (new TData())->AddString("guid", key)->AddString("time", String::FromObject(time)));
    }
    return data->Add("campaignMapsWon", maps);
}

TPlayerProfile* TPlayerProfile::FromData(TData* data) {
    // A missing file arrives as null and reads like empty data: a random name, level 0, score 0
    // and no won maps.
    if (!data) data = new TData();
    name = data->GetString("name");
    if (name.IsEmpty()) name = GetRandomName();
    currentLevelNumber = data->GetInt("currentLevelNumber");
    score = data->GetLong("score");
    // The won maps are replaced, not merged, so anything the profile held before is dropped.
    campaignMapsWon = new TStringMap();
    if (auto* maps = Cast<TData>(data->Get("campaignMapsWon"))) {
        for (auto& [n, entry] : *maps->data) {
            auto* map = Cast<TData>(entry);
            // Entries that are not data blocks are skipped.
            if (!map) continue;
            String time = map->GetString("time");
            // A guid entry is inserted as it stands; an old "key" entry is converted to its GUID
            // and inserted only when that GUID is not already present.
            if (map->Has("guid")) {
                campaignMapsWon->Insert(map->GetString("guid"), time.AsObject());
            } else if (String key = map->GetString("key"); !key.IsEmpty()) {
                String guid = CampaignMapGUIDOfOldKey(key);
                if (!campaignMapsWon->Contains(guid)) campaignMapsWon->Insert(guid, time.AsObject());
            }
        }
    }
    return this;
}

int32_t TPlayerProfile::KeepCampaignMapsWon(TStringMap* record) {
    // InsertMissing adds only the keys the profile lacks, so the win times of maps already held
    // are kept.
    const int32_t added = campaignMapsWon->InsertMissing(*record);
    // The level follows the number of won maps but never drops: level 5 with 3 maps stays 5, and
    // level 2 with 4 maps becomes 4.
    currentLevelNumber = std::max(currentLevelNumber, campaignMapsWon->Count());
    return added;
}

TPlayerProfile* TPlayerProfile::KeepProgressOf(TPlayerProfile* other) {
    if (!other) return this;
    KeepCampaignMapsWon(other->campaignMapsWon);
    currentLevelNumber = std::max(currentLevelNumber, other->currentLevelNumber);
    // The score is the larger of the two, not their sum, so merging the same copy twice changes
    // nothing.
    score = std::max(score, other->score);
    return this;
}

int32_t TPlayerProfile::SaveToFile(const String& path) {
    CreateMissingDirectories(path, "profile path contains missing directories. Creating ", "TPlayerProfile.SaveToFile()");
    return (new TDataXmlStorage())->Save(path, ToData());
}

TPlayerProfile* TPlayerProfile::LoadFromFile(const String& path) {
    return FromData((new TDataXmlStorage())->Load(path));
}

String TPlayerProfile::GetURI(const String& name) {
    // For example, "Pere Noel" loses its space and becomes "perenoel", giving
    // "config/profiles/perenoel.xml".
    String cleaned = StringHelper::RemoveNonAlphaNum(StringHelper::RemoveUmlauts(name)).ToLower();
    // A name made only of symbols would otherwise give an empty file name. "default" is the same
    // name the config asks for when none is stored.
    if (cleaned.IsEmpty()) cleaned = "default";
    return "config/profiles/" + cleaned + ".xml";
}

void TPlayerProfile::Describe(TTypeBuilder<TPlayerProfile>& t) {
    t.Field("file", &TPlayerProfile::file)
        .Field("name", &TPlayerProfile::name)
        .Field("score", &TPlayerProfile::score)
        .Field("currentLevelNumber", &TPlayerProfile::currentLevelNumber)
        .Field("campaignMapsWon", &TPlayerProfile::campaignMapsWon);
}

// --- TGameConfig -------------------------------------------------------------------------------

int32_t TGameConfig::SaveToFile(const String& file) {
    CreateMissingDirectories(file, "config path contains missing directories. Creating ", "TGameConfig.SaveToFile()");
    return (new TDataXmlStorage())->Save(file, ToData());
}

TGameConfig* TGameConfig::LoadFromFile(const String& file) { return FromData((new TDataXmlStorage())->Load(file)); }

TGameConfig* TGameConfig::FromData(TData* data) {
    if (!data) data = new TData();
    volumeSFX = data->GetInt("volume_sfx");
    volumeMusic = data->GetInt("volume_music");
    screenWidth = data->GetInt("screen_width");
    screenHeight = data->GetInt("screen_height");
    fullscreen = data->GetInt("fullscreen");
    renderer = data->GetInt("renderer");
    String profileName = data->GetString("currentProfile", "default");
    // Each load replaces the previous profile object. Initialize runs first, so a missing profile
    // file still leaves a usable profile with a random name.
    playerProfile = (new TPlayerProfile())->Initialize();
    // Later saves use GetURI of the name read from the file, not of profileName.
    playerProfile->LoadFromFile(TPlayerProfile::GetURI(profileName));
    return this;
}

TData* TGameConfig::ToData() {
    auto* data = new TData();
    // Written only when there is a profile; without it, FromData falls back to "default".
    if (playerProfile) data->AddString("currentProfile", playerProfile->name);
    // Numbers are written as decimal text; FromData reads them back with GetInt.
    return data->AddString("volume_sfx", String::FromInt(volumeSFX))
        ->AddString("volume_music", String::FromInt(volumeMusic))
        ->AddString("screen_width", String::FromInt(screenWidth))
        ->AddString("screen_height", String::FromInt(screenHeight))
        ->AddString("fullscreen", String::FromInt(fullscreen))
        ->AddString("renderer", String::FromInt(renderer));
}

String TGameConfig::GetPlayerName() { return playerProfile ? playerProfile->name : String("unknown"); }

TPlayerProfile* TGameConfig::GetPlayerProfile() {
    // The new profile has a random name and is not written until SavePlayerProfile.
    if (!playerProfile) playerProfile = (new TPlayerProfile())->Initialize();
    return playerProfile;
}

int32_t TGameConfig::SavePlayerProfile() {
    if (!playerProfile) {
        TLogger::Log("TGameConfig.SavePlayerProfile()", "No player profile to save.", LOG_SAVELOAD);
        return 0;
    }
    // The file name comes from the current name, so a renamed profile is saved to a new file.
    return playerProfile->SaveToFile(TPlayerProfile::GetURI(playerProfile->name));
}

void TGameConfig::Describe(TTypeBuilder<TGameConfig>& t) {
    t.Field("settings", &TGameConfig::settings)
        .Field("playerProfile", &TGameConfig::playerProfile)
        .Field("screenWidth", &TGameConfig::screenWidth)
        .Field("screenHeight", &TGameConfig::screenHeight)
        .Field("renderer", &TGameConfig::renderer)
        .Field("fullscreen", &TGameConfig::fullscreen)
        .Field("volumeSFX", &TGameConfig::volumeSFX)
        .Field("volumeMusic", &TGameConfig::volumeMusic);
}

void GameConfigStartup() {
    static bool done = false;
    // The static flag makes repeated start-up calls neither register the types twice nor replace
    // GameConfig.
    RunOnce(done, [] {
        RegisterType<TPlayerProfile, Object>("TPlayerProfile");
        RegisterType<TGameConfig, Object>("TGameConfig");
        GameConfig = new TGameConfig();
    });
}
