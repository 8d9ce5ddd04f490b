// Savegames: the running match (the match controller, the space, the front end's HUD and the
// event manager's pending events) written as one persistence document with a short summary at its
// head, the clocks and the front end's entity values, and read back. The summary can be read alone,
// so the load window lists the slots without loading them. The front end is reached only through
// frontendlink.h. Depends on persistence, TData, events, the logger, time, the game clock, the
// match controller, the space and the spacecraft ID counters.
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/platform/list.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TGame;
class TSpace;

// The match's globals copied out of and back into the program.
class TGameState : public Object {
public:
    static constexpr int32_t MODE_LOAD = 0;
    static constexpr int32_t MODE_SAVE = 1;

    TData* _gameSummary = nullptr;
    TGame* _Game = nullptr;
    TSpace* _Space = nullptr;
    Object* _Hud = nullptr;                  // the front end's HUD; null without one
    TList* _EventManagerEvents = nullptr;    // the event manager's queue of pending events

    // Logs "Reinitialize all game objects" (debug); returns 0.
    virtual int32_t Initialize();
    // Puts the saved objects into the globals: game, space, the HUD, the event queue.
    virtual void RestoreGameData();
    // Takes the globals into the saved objects, in the same order.
    virtual void BackupGameData();
    // Whether a source object is copied (it is not null); logs the copy, or that it was null.
    virtual int32_t _Assign(Object* source, const String& name, int32_t mode);

    static void Describe(TTypeBuilder<TGameState>& t);
};

// One savegame: the summary, the match's objects, the clocks and the front end's values.
class TSaveGame : public TGameState {
public:
    static constexpr const char* SAVEGAME_VERSION = "12";
    // The summary's "game_version" and "game_builddate": the front end sets them at start-up.
    static inline String versionString;
    static inline String versionDate;

    int64_t _Time_timeGone = 0;
    float _Entity_globalWorldSpeedFactor = 0;
    float _Entity_globalWorldSpeedFactorMod = 0;
    String _CurrentScreenName;
    int32_t _CurrentGameSpeed = 0;          // never filled
    float _GameTimeSpeedFactor = 0;
    int32_t _GameTimePaused = 0;
    int64_t _GameTimeGameMillisecs = 0;

    // Does nothing; returns 0.
    int32_t Initialize() override;
    // Always 1.
    virtual int32_t CheckGameData();
    // The clocks and the entity factors back, then the objects.
    void RestoreGameData() override;
    // The summary, the objects, then the clocks, the entity factors and the screen name.
    void BackupGameData() override;
    // Copies silently; logs only a null source.
    int32_t _Assign(Object* source, const String& name, int32_t mode) override;

    // The summary at the head of the file with "fileURI", "fileName" and "fileTime" added, read
    // without reading the match; null (with a console line) for a missing, empty, foreign or too
    // old file, and for one whose summary is damaged.
    static TData* GetGameSummary(const String& path);
    // Do nothing.
    static void RepairData();
    static void CleanUpData();
    // Reads the savegame and makes it the running match; null (with a log line) when the file
    // is missing, too old or damaged, or holds no whole match the rules can play on (see
    // savegamecheck.h), and then nothing of the running match has changed.
    static TSaveGame* Load(const String& path);
    // Writes the running match to path, creating missing directories; the previous file stays
    // whole until the new one is written. 1 on success, 0 (with a log line) when it failed.
    static int32_t Save(const String& path);
    // Removes the temporary files that interrupted saves left in dir, named as the writer names
    // them: "<fileName>.tmp" and the number of a process that no longer runs (of any savegame
    // "<name>.xml" when fileName is empty); the file of a save in progress in another running game,
    // and every other file, stays. Each save does it for its own file, the start-up for the whole
    // savegame folder.
    static void RemoveStaleTempFiles(const String& dir, const String& fileName);
    // "savegames/slot2.xml" and "dir/slot2.xml" give "slot2".
    static String GetSavegameName(const String& path);
    // "savegames/" + the name + ".xml".
    static String GetSavegameURI(const String& name);
    // "savegames".
    static String GetSavegamePath();

    static void Describe(TTypeBuilder<TSaveGame>& t);
};

// Start-up of the savegames: registers TGameState and TSaveGame and removes what interrupted
// saves left in the savegame folder; runs after the match.
void SaveGameStartup();
