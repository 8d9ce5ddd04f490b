// A whole match in tests: a fresh global game with the recording front end, the run's defaults,
// the game clock at 0 and the log's console captured; campaign maps built in code. Ticks advance
// the game clock as the front end does at 30 updates a second (33, 33, 34 ms) and run the
// match's step. The global game, space and front end are put back when it goes out of scope.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/localization.h"
#include "framework/base/logger.h"
#include "source/sim/campaign.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/space.h"

class TestGame {
public:
    TRecordingFrontEnd* frontEnd = new TRecordingFrontEnd();
    static inline std::vector<std::string> log;

    TestGame() : savedGame(game), savedSpace(space) {
        log.clear();
        TLogger::SetConsoleWriter(&Capture);
        SetGameDefaults();
        GameTime::Reset();
        SetMatchFrontEnd(frontEnd);
        game = new TGame();
    }
    ~TestGame() {
        TLogger::SetConsoleWriter(nullptr);
        SetMatchFrontEnd(nullptr);
        game = savedGame;
        space = savedSpace;
        GameTime::Reset();
    }
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // n steps of the match on the virtual clock.
    void Tick(int32_t n = 1) {
        static const int32_t steps[3] = {33, 33, 34};
        for (int32_t i = 0; i < n; ++i) {
            GameTime::gameMillisecs += steps[ticks++ % 3];
            game->Update();
        }
    }
    // One step at exactly this game clock.
    void TickAt(int64_t ms) {
        GameTime::gameMillisecs = ms;
        game->Update();
    }

    // Whether some log line holds the text.
    static bool Logged(const std::string& text) {
        for (const std::string& line : log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // A player entry of a campaign map; a race of 0 is left out.
    static TData* Player(int32_t race, const char* control = "ai", int32_t difficulty = -1) {
        auto* d = new TData();
        if (race != 0) d->AddNumber("race", race);
        d->AddString("control", control);
        if (difficulty >= 0) d->AddNumber("difficulty", difficulty);
        return d;
    }
    // A planet entry of a campaign map at (x, y); a population of -1 is left out (drawn).
    static TData* Planet(int32_t x, int32_t y, int32_t owner, int32_t population = 10) {
        auto* d = new TData();
        d->AddNumber("x", x)->AddNumber("y", y)->AddNumber("owner", owner);
        if (population >= 0) d->AddNumber("population", population);
        return d;
    }
    // A campaign map of the players and planets, 259 x 185, no time limit and no rebels.
    static TMapData* Map(std::initializer_list<TData*> players, std::initializer_list<TData*> planets,
                         int32_t seed = 1234) {
        auto* map = new TMapData();
        map->guid = "map_1";
        map->campaignGUID = "story";
        map->width = 259;
        map->height = 185;
        map->randomSeed = seed;
        map->title = (new TLocalizedString())->Set("First Contact", "en");
        map->playerConfigs = TArray<TData*>::Create(0);
        for (TData* p : players) map->playerConfigs->Add(p);
        map->planetConfigs = TArray<TData*>::Create(0);
        for (TData* p : planets) map->planetConfigs->Add(p);
        map->events = TArray<TMapEvent*>::Create(0);
        return map;
    }

private:
    TGame* savedGame;
    TSpace* savedSpace;
    int32_t ticks = 0;

    static void Capture(const String& line) { log.push_back(line.ToUTF8()); }
};
