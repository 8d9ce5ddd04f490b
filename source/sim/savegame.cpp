#include "source/sim/savegame.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/base/persistence/persist.h"
#include "framework/base/time.h"
#include "framework/platform/files.h"
#include "framework/platform/startup.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/savegamecheck.h"
#include "source/sim/space.h"
#include "source/sim/spacecraft.h"

namespace {

constexpr int32_t LOG_SAVE_ERROR = LOG_SAVELOAD | LOG_ERROR;
constexpr int32_t LOG_SAVE_DEBUG = LOG_SAVELOAD | LOG_DEBUG;
// Lines of a savegame's head that the summary reader looks at, at most.
constexpr int32_t SUMMARY_LINES_MAX = 1500;

void PrintConsole(const String& line) {
    std::string bytes = line.ToUTF8() + "\n";
    std::fputs(bytes.c_str(), stdout);
    std::fflush(stdout);
}

String Quoted(const String& text) { return "\"" + text + "\""; }

void Trigger(const char* name, const String& saveName, TSaveGame* saveGame) {
    auto* data = new TData();
    data->AddString("saveName", saveName);
    if (saveGame) data->Add("saveGame", saveGame);
    TEventSimple::Create(name, data)->Trigger();
}

// The craft ID counters. Reading a savegame makes crafts, and every new craft takes the next ID:
// a failed read puts the counters back, a good one raises them past the IDs it loaded.
struct CraftIDCounters {
    int32_t craft = TSpacecraft::lastID;
    int32_t ship = TShip::lastID;
    int32_t missile = TMissile::lastID;

    void PutBack() const {
        TSpacecraft::lastID = craft;
        TShip::lastID = ship;
        TMissile::lastID = missile;
    }
};

// The number of the process whose interrupted save left the file, for the names the writer makes
// beside a savegame: the savegame's file name (file; any "<name>.xml" when file is empty), ".tmp"
// and the process number as the writer writes it, a positive 32-bit number without leading
// zeros. -1 for any other name.
int64_t TempFileProcess(const std::string& name, const std::string& file) {
    size_t at = name.rfind(".tmp");
    if (at == std::string::npos) return -1;
    const std::string target = name.substr(0, at);
    const std::string ending = ".xml";
    bool savegame = file.empty() ? target.size() > ending.size() && target.ends_with(ending) : target == file;
    std::string digits = name.substr(at + 4);
    if (!savegame || digits.empty() || digits.size() > 10 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    int64_t pid = std::stoll(digits);
    return pid <= INT32_MAX ? pid : -1;
}

// Whether another process of that number runs, which may be writing its file now. This process
// is not saving while it looks for what earlier saves left.
bool OtherProcessRuns(int64_t pid) {
    if (pid == int64_t(getpid())) return false;
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void KeepCraftIDsAbove(TIntMap* crafts) {
    if (!crafts) return;
    for (auto& [id, craft] : *crafts) TSpacecraft::KeepIDsAbove(Cast<TSpacecraft>(craft));
}

}  // namespace

// --- TGameState ----------------------------------------------------------------------------------

int32_t TGameState::Initialize() {
    TLogger::Log("TGameState.Initialize()", "Reinitialize all game objects", LOG_DEBUG);
    return 0;
}

void TGameState::RestoreGameData() {
    if (_Assign(_Game, "Game", MODE_LOAD)) game = _Game;
    if (_Assign(_Space, "Space", MODE_LOAD)) space = _Space;
    if (_Assign(_Hud, "Hud", MODE_LOAD)) GetMatchFrontEnd()->SetHud(_Hud);
    if (_Assign(_EventManagerEvents, "Events", MODE_LOAD)) EventManager->_events = _EventManagerEvents;
}

void TGameState::BackupGameData() {
    if (_Assign(game, "Game", MODE_SAVE)) _Game = game;
    if (_Assign(space, "Space", MODE_SAVE)) _Space = space;
    Object* hud = GetMatchFrontEnd()->GetHud();
    if (_Assign(hud, "Hud", MODE_SAVE)) _Hud = hud;
    if (_Assign(EventManager->_events, "Events", MODE_SAVE)) _EventManagerEvents = EventManager->_events;
}

int32_t TGameState::_Assign(Object* source, const String& name, int32_t mode) {
    const char* function = mode == MODE_LOAD ? "TGameState.RestoreGameData()" : "TGameState.BackupGameData()";
    if (!source) {
        TLogger::Log(function, "object " + name + " was NULL - ignored", LOG_DEBUG);
        return 0;
    }
    TLogger::Log(function, (mode == MODE_LOAD ? "Restore object " : "Backup object ") + name, LOG_DEBUG);
    return 1;
}

void TGameState::Describe(TTypeBuilder<TGameState>& t) {
    t.Field("_gameSummary", &TGameState::_gameSummary)
        .Field("_Game", &TGameState::_Game)
        .Field("_Space", &TGameState::_Space)
        .Field("_Hud", &TGameState::_Hud)
        .Field("_EventManagerEvents", &TGameState::_EventManagerEvents);
}

// --- TSaveGame -----------------------------------------------------------------------------------

int32_t TSaveGame::Initialize() { return 0; }

int32_t TSaveGame::CheckGameData() { return 1; }

int32_t TSaveGame::_Assign(Object* source, const String& name, int32_t /*mode*/) {
    if (source) return 1;
    TLogger::Log("TSaveGame", "object " + name + " was NULL - ignored", LOG_SAVE_DEBUG);
    return 0;
}

void TSaveGame::BackupGameData() {
    TMatchFrontEnd* frontEnd = GetMatchFrontEnd();
    TFrontEndSaveValues values = frontEnd->GetSaveValues();
    TPlayer* human = game ? game->GetPlayer(-1) : nullptr;
    _gameSummary = new TData();
    _gameSummary->AddString("game_version", versionString)
        ->AddString("game_builddate", versionDate)
        ->AddNumber("game_timeGone", double(GameTime::GetTimeGone()))
        ->AddString("player_name", human ? human->name : String())
        ->AddString("map_galaxy_name", game ? game->galaxyName : String())
        ->AddString("map_name", game ? game->mapName : String())
        ->AddString("campaign_name", game ? game->campaignName : String())
        ->AddNumber("map_type", game ? game->gameType : 0)
        ->AddString("savegame_time", Time::GetSystemTime("%Y/%m/%d %H:%M:%S"))
        ->AddString("savegame_version", SAVEGAME_VERSION)
        ->AddNumber("entitybase_lastID", values.entityLastID);

    TGameState::BackupGameData();

    _Time_timeGone = Time::GetTimeGone();
    _Entity_globalWorldSpeedFactor = values.worldSpeedFactor;
    _Entity_globalWorldSpeedFactorMod = values.worldSpeedFactorMod;
    _CurrentScreenName = frontEnd->CurrentScreenName();
    _GameTimeSpeedFactor = GameTime::speedFactor;
    _GameTimePaused = GameTime::paused;
    _GameTimeGameMillisecs = GameTime::gameMillisecs;
}

void TSaveGame::RestoreGameData() {
    Time::SetTimeGone(_Time_timeGone);
    EventManager->_ticks = int32_t(uint32_t(uint64_t(_Time_timeGone)));
    TMatchFrontEnd* frontEnd = GetMatchFrontEnd();
    TFrontEndSaveValues values = frontEnd->GetSaveValues();
    values.worldSpeedFactor = _Entity_globalWorldSpeedFactor;
    values.worldSpeedFactorMod = _Entity_globalWorldSpeedFactorMod;
    frontEnd->SetSaveValues(values);
    TGameState::RestoreGameData();
}

TData* TSaveGame::GetGameSummary(const String& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) {
        PrintConsole("file not found: " + path);
        return nullptr;
    }
    if (in.peek() == std::ifstream::traits_type::eof()) {
        PrintConsole("unknown savegamefile");
        return nullptr;
    }

    auto* lines = TArray<String>::Create(0);
    bool hasSummary = false;
    std::string bytes;
    for (int32_t index = 0; std::getline(in, bytes); ++index) {
        if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
        String line = String::FromUTF8(bytes.data(), bytes.size());
        if (line.Contains("<bmo ver=\"")) {
            int32_t end = line.Find("\">", 10);
            String version = end >= 10 ? line.Slice(10, end) : String();
            if (version.ToInt() < 8) return nullptr;
        }
        if (Len(lines) > SUMMARY_LINES_MAX || line.Find("name=\"_Game\" type=\"TGame\">") > 0) break;
        lines->Add(line);
        if (index == 3 && (line.Find("name=\"_gameSummary\" type=\"TData\">") > 0 ||
                           line.Find("name=\"___gameSummary\" type=\"TData\">") > 0)) {
            hasSummary = true;
        }
    }
    in.close();
    if (!hasSummary) {
        PrintConsole("unknown savegamefile");
        return nullptr;
    }

    // What is left is a document whose root holds the summary alone.
    (*lines)[2] = String();
    (*lines)[3] = String();
    (*lines)[Len(lines) - 1] = "</bmo>";
    TPersist* persist = (new TXMLPersistenceBuilder())->Build();
    Object* read = nullptr;
    bool damaged = false;
    try {
        read = persist->DeSerializeObject(String("\n").Join(lines), nullptr);
    } catch (Object*) {
        damaged = true;
    }
    persist->Free();
    // A summary that does not read whole (an unknown reference, no table) is none.
    TData* summary = Cast<TData>(read);
    if (damaged || (summary && !summary->data)) {
        PrintConsole("unknown savegamefile");
        return nullptr;
    }
    if (!summary) summary = new TData();
    summary->AddString("fileURI", path)
        ->AddString("fileName", GetSavegameName(path))
        ->AddNumber("fileTime", double(FileTime(path)));
    return summary;
}

void TSaveGame::RepairData() {}

void TSaveGame::CleanUpData() {}

TSaveGame* TSaveGame::Load(const String& path) {
    const char* function = "Savegame.Load()";
    String file = "Savegame file " + Quoted(path);
    if (FileType(path) != FILETYPE_FILE) {
        TLogger::Log(function, file + " is missing.", LOG_SAVE_ERROR);
        return nullptr;
    }
    TPersist::maxDepth = 16384;
    TData* summary = GetGameSummary(path);
    if (!summary) {
        TLogger::Log(function, file + " is corrupt or too old.", LOG_SAVE_ERROR);
        return nullptr;
    }
    int32_t savedLastID = summary->GetInt("entitybase_lastID", 3000000);

    // The whole file is read and checked before anything of the running match is replaced.
    int64_t started = Time::MilliSecsLong();
    CraftIDCounters counters;
    TSaveGame* loaded = nullptr;
    TPersist* persist = (new TXMLPersistenceBuilder())->Build();
    try {
        loaded = Cast<TSaveGame>(persist->DeSerializeFromFile(path));
    } catch (Object* thrown) {
        TLogger::Log(function, file + ": " + (thrown ? thrown->ToString() : String()), LOG_SAVE_DEBUG);
        loaded = nullptr;
    }
    persist->Free();
    counters.PutBack();
    // The ships in flight are counted from the ships the file holds, not taken from it, so that
    // every landing takes off one that was counted.
    if (loaded && loaded->_Space) loaded->_Space->RecountShips();
    // A file that reads but holds no whole, playable match is as corrupt as one that does not read.
    String problem;
    if (loaded) problem = GetSaveGameProblem(loaded);
    if (loaded && problem.IsEmpty()) {
        problem = GetMatchFrontEnd()->GetSavedFrontEndProblem(loaded->_Hud, loaded->_CurrentScreenName);
    }
    if (!problem.IsEmpty()) {
        TLogger::Log(function, file + ": " + problem + ".", LOG_SAVE_DEBUG);
        loaded = nullptr;
    }
    if (!loaded) {
        TLogger::Log(function, file + " is corrupt.", LOG_SAVE_ERROR);
        return nullptr;
    }
    TLogger::Log(function, file + " loaded in " + String::FromLong(Time::MilliSecsLong() - started) + "ms.",
                 LOG_SAVE_DEBUG);
    if (!loaded->CheckGameData()) {
        TLogger::Log(function, file + " is in bad state.", LOG_SAVE_ERROR);
        return nullptr;
    }

    // Earlier versions kept the won maps under campaign and map GUID.
    if (loaded->_Game) loaded->_Game->campaignMapsWon = CampaignMapsWonByGUID(loaded->_Game->campaignMapsWon);
    (new TGameState())->Initialize();
    Trigger("SaveGame.OnBeginLoad", path, nullptr);
    loaded->RestoreGameData();
    GameTime::speedFactor = loaded->_GameTimeSpeedFactor;
    GameTime::paused = loaded->_GameTimePaused;
    GameTime::gameMillisecs = loaded->_GameTimeGameMillisecs;
    // The real time between saving and loading is no game time: the next update starts afresh.
    GameTime::lastGameMillisecsUpdate = -1;
    if (loaded->_Space) {
        KeepCraftIDsAbove(loaded->_Space->ships);
        KeepCraftIDsAbove(loaded->_Space->missiles);
    }
    // The next new entity ID continues from the saved one.
    TMatchFrontEnd* frontEnd = GetMatchFrontEnd();
    TFrontEndSaveValues values = frontEnd->GetSaveValues();
    values.entityLastID = savedLastID;
    frontEnd->SetSaveValues(values);
    TLogger::Log(function, "Restored TEntityBase.lastID=" + String::FromInt(values.entityLastID) + ".",
                 LOG_SAVE_DEBUG);
    Trigger("SaveGame.OnLoad", path, loaded);
    return loaded;
}

int32_t TSaveGame::Save(const String& path) {
    const char* function = "Savegame.Save()";
    String target = path.Replace("\\", "/");
    String dir = ExtractDir(target);
    if (!dir.IsEmpty()) {
        String built;
        TArray<String>* parts = dir.Split("/");
        for (int32_t i = 0; i < Len(parts); ++i) {
            built = built + (*parts)[i] + "/";
            String prefix = built.Left(built.Length() - 1);
            if (prefix.IsEmpty() || FileType(prefix) == FILETYPE_DIR) continue;
            TLogger::Log(function, "Savegame path contains missing directories. Creating " + Quoted(prefix) + ".",
                         LOG_SAVELOAD);
            CreateDir(prefix);
        }
        if (FileType(dir) != FILETYPE_DIR) {
            TLogger::Log(function, "Failed to create directories for " + Quoted(path) + ".", LOG_SAVELOAD);
        }
    }

    String written = TPersist::compressed ? path + ".zip" : path;
    RemoveStaleTempFiles(ExtractDir(written), StripDir(written));

    auto* saveGame = new TSaveGame();
    Trigger("SaveGame.OnBeginSave", path, nullptr);
    // What is saved is the listed objects and clocks; the seeded generator's state is not among
    // them, so a loaded match draws other numbers from here on than the saved one would have.
    saveGame->BackupGameData();

    TPersist::format = 1;
    TPersist::maxDepth = 4096;
    TPersist* persist = (new TXMLPersistenceBuilder())->Build();
    // The writer puts the document beside the target and renames it over the slot, so a failed
    // write leaves the previous savegame whole.
    bool done = persist->SerializeToFile(saveGame, written);
    persist->Free();
    if (!done) {
        TLogger::Log(function, "Savegame file " + Quoted(path) + " could not be written.", LOG_SAVE_ERROR);
        return 0;
    }
    Trigger("SaveGame.OnSave", path, saveGame);
    return 1;
}

void TSaveGame::RemoveStaleTempFiles(const String& dir, const String& fileName) {
    TArray<String>* names = ReadDir(dir.IsEmpty() ? String(".") : dir);
    const std::string file = fileName.ToUTF8();
    for (int32_t i = 0; i < Len(names); ++i) {
        const String& name = (*names)[i];
        String path = dir.IsEmpty() ? name : dir + "/" + name;
        int64_t pid = TempFileProcess(name.ToUTF8(), file);
        if (pid < 0 || OtherProcessRuns(pid) || FileType(path) != FILETYPE_FILE) continue;
        if (DeleteFile(path)) {
            TLogger::Log("Savegame.RemoveStaleTempFiles()", "Removed " + Quoted(path) + " of an interrupted save.",
                         LOG_SAVE_DEBUG);
        }
    }
}

String TSaveGame::GetSavegameName(const String& path) {
    String name;
    if (path.StartsWith(GetSavegamePath())) {
        name = StripExt(path.Slice(GetSavegamePath().Length(), path.Length()));
    } else {
        name = StripAll(path);
    }
    if (name.StartsWith("/") || name.StartsWith("\\")) name = name.Slice(1, name.Length());
    return name;
}

String TSaveGame::GetSavegameURI(const String& name) { return GetSavegamePath() + "/" + GetSavegameName(name) + ".xml"; }

String TSaveGame::GetSavegamePath() { return "savegames"; }

void TSaveGame::Describe(TTypeBuilder<TSaveGame>& t) {
    t.Field("_Time_timeGone", &TSaveGame::_Time_timeGone)
        .Field("_Entity_globalWorldSpeedFactor", &TSaveGame::_Entity_globalWorldSpeedFactor)
        .Field("_Entity_globalWorldSpeedFactorMod", &TSaveGame::_Entity_globalWorldSpeedFactorMod)
        .Field("_CurrentScreenName", &TSaveGame::_CurrentScreenName)
        .Field("_CurrentGameSpeed", &TSaveGame::_CurrentGameSpeed)
        .Field("_GameTimeSpeedFactor", &TSaveGame::_GameTimeSpeedFactor)
        .Field("_GameTimePaused", &TSaveGame::_GameTimePaused)
        .Field("_GameTimeGameMillisecs", &TSaveGame::_GameTimeGameMillisecs);
}

int32_t TGame::LoadGame(const String& path) {
    TSaveGame* loaded = TSaveGame::Load(path);
    // Every open window closes, whether or not the savegame loaded.
    TMatchFrontEnd* frontEnd = GetMatchFrontEnd();
    frontEnd->ResetWindows();
    if (!loaded) return 0;
    if (loaded->_CurrentScreenName != frontEnd->CurrentScreenName()) frontEnd->FadeToScreen(loaded->_CurrentScreenName, 0.2f);
    return 1;
}

void SaveGameStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TGameState, Object>("TGameState");
        RegisterType<TSaveGame, TGameState>("TSaveGame");
        TSaveGame::RemoveStaleTempFiles(TSaveGame::GetSavegamePath(), String());
    });
}

int32_t TGame::SaveGame(const String& path) { return TSaveGame::Save(path); }
