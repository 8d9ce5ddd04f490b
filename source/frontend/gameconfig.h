// The user's settings (volumes, window size, renderer, full screen) with the current player
// profile, kept in "config/settings.xml", and the player profiles in "config/profiles/". Both are
// stored as TData XML files. Depends on TDataXmlStorage, StringHelper, the logger and the match's
// reading of won maps kept by earlier versions.
#pragma once
#include "framework/base/data.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

// A named player with a campaign level number and a score, and the campaign maps the player has
// won (the level number is at least their number).
class TPlayerProfile : public Object {
public:
    String file;  // kept, not used
    String name;
    int64_t score = 0;
    int32_t currentLevelNumber = 0;
    TStringMap* campaignMapsWon = new TStringMap();  // map GUID -> local time of the win

    // A random name, level 0 and score 0; returns the profile.
    virtual TPlayerProfile* Initialize();
    // One of the seven profile names, chosen uniformly.
    virtual String GetRandomName();
    // "name" as text, "currentLevelNumber" and "score" as numbers, and with won maps
    // "campaignMapsWon": a block "map1", "map2", ... each with the map's "guid" and "time".
    virtual TData* ToData();
    // Reads "name" (a random name when absent or empty), "currentLevelNumber" and "score" (0 when
    // absent) and the won maps (none when absent; an entry with a "key" instead of a "guid" is
    // one of earlier versions, CampaignMapGUIDOfOldKey); null reads as empty. Returns the profile.
    virtual TPlayerProfile* FromData(TData* data);
    // Adds the won maps of the record (map GUID -> time of the win) that the profile lacks; the
    // level number is raised to the number of maps won, never lowered. Returns how many were added.
    virtual int32_t KeepCampaignMapsWon(TStringMap* record);
    // Keeps the progress of another copy of the profile (as another game saved it): its won maps
    // that this one lacks, and its level number and score where they are higher. Returns the profile.
    virtual TPlayerProfile* KeepProgressOf(TPlayerProfile* other);
    // Creates the missing directories of the path (logging each), then saves ToData; 1 on
    // success, 0 with a log line when the file could not be written (the old one is kept).
    virtual int32_t SaveToFile(const String& file);
    // FromData of the stored file (null when it is missing); returns the profile.
    virtual TPlayerProfile* LoadFromFile(const String& file);
    // "config/profiles/" + the name without umlauts, reduced to ASCII letters and digits and
    // lower-cased ("default" when nothing is left) + ".xml".
    static String GetURI(const String& name);

    static void Describe(TTypeBuilder<TPlayerProfile>& t);
};

class TGameConfig : public Object {
public:
    TData* settings = new TData();           // kept, not used
    TPlayerProfile* playerProfile = nullptr;  // null until loaded
    int32_t screenWidth = 0;                  // 0 or less: the default window size
    int32_t screenHeight = 0;
    int32_t renderer = 0;
    int32_t fullscreen = 0;
    int32_t volumeSFX = 0;                    // percent
    int32_t volumeMusic = 0;                  // percent

    // Creates the missing directories of the path (logging each), then saves ToData; 1 on
    // success, 0 with a log line when the file could not be written (the old one is kept).
    virtual int32_t SaveToFile(const String& file);
    // FromData of the stored file (null when it is missing); returns the config.
    virtual TGameConfig* LoadFromFile(const String& file);
    // Reads the settings keys (absent ones as 0; null reads as empty) and loads the profile named
    // by "currentProfile" ("default" when absent) into a new, initialized profile. Returns the config.
    virtual TGameConfig* FromData(TData* data);
    // "currentProfile" (with a profile only), "volume_sfx", "volume_music", "screen_width",
    // "screen_height", "fullscreen" and "renderer" as decimal texts.
    virtual TData* ToData();
    // The profile's name, "unknown" without a profile.
    virtual String GetPlayerName();
    // The profile, initialized first when there is none.
    virtual TPlayerProfile* GetPlayerProfile();
    // Saves the profile to GetURI of its name: 1 on success; 0 with a log line without a profile
    // or when it could not be written.
    virtual int32_t SavePlayerProfile();

    static void Describe(TTypeBuilder<TGameConfig>& t);
};

// The program's configuration, created at module start-up.
extern TGameConfig* GameConfig;

// Registers the classes and creates GameConfig; runs once, after the foundation.
void GameConfigStartup();
