// A whole match without a window, for benchmarks and tests only: the run's defaults, computer
// players in every seat, the platform clock driven virtually (33, 33, 34 ms a tick) and the
// match run tick by tick against the recording front end. A state digest writes out everything
// the match holds (every field of every object reachable from the match controller and the
// space, the game clock and the pending events), so two runs or a run and a loaded savegame can
// be compared field by field. Craft IDs count from 1 in every match. The globals, the clock,
// the front end and (never lower) the craft ID counters are put back when the match goes out of
// scope. One at a time. Depends on the simulation only.
#pragma once
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "framework/base/events.h"
#include "framework/base/seededrandom.h"
#include "framework/base/time.h"
#include "framework/platform/clock.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/numbers.h"
#include "framework/platform/reflection.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/space.h"
#include "source/sim/spacecraft.h"

struct HeadlessMatchSetup {
    int32_t players = 6;  // 1 to 6, races 1 to players
    int32_t width = 518;
    int32_t height = 370;
    int32_t planets = 15;
    int32_t seed = 1;
    int32_t difficulty = 100;
    int32_t speed = 1;  // game speed
};

// The recording front end with nobody at the controls.
class HeadlessFrontEnd : public TRecordingFrontEnd {
public:
    void UpdatePlayerControls() override {}
};

class HeadlessMatch {
public:
    // The human's seat is one no player takes, so every player is a computer player.
    static constexpr int32_t NO_HUMAN = 99;
    static constexpr int32_t STEPS[3] = {33, 33, 34};

    HeadlessFrontEnd* frontEnd = new HeadlessFrontEnd();
    int64_t ticks = 0;

    explicit HeadlessMatch(const HeadlessMatchSetup& setup)
        : _savedGame(game), _savedSpace(space), _savedIDs{TSpacecraft::lastID, TShip::lastID, TMissile::lastID} {
        // Crafts count from 1 in every run, so the same seed gives the same match.
        TSpacecraft::lastID = 0;
        TShip::lastID = 0;
        TMissile::lastID = 0;
        clock = 1000;
        SetMilliSecsSource(&ReadClock);
        Time::StartClock();
        SetGameDefaults();
        GameTime::Reset();
        SetMatchFrontEnd(frontEnd);
        game = new TGame();
        game->playerID = NO_HUMAN;
        SeedRand(setup.seed);
        auto* races = TArray<int32_t>::Create(0);
        auto* difficulties = TArray<int32_t>::Create(0);
        for (int32_t race = 1; race <= setup.players; ++race) {
            races->Add(race);
            difficulties->Add(setup.difficulty);
        }
        game->InitNewGame(TGame::GAMETYPE_SKIRMISH, races, difficulties, setup.planets, setup.width, setup.height,
                          String(), String());
        game->Start();
        game->SetGameSpeed(setup.speed);
    }

    ~HeadlessMatch() {
        SetMatchFrontEnd(nullptr);
        game = _savedGame;
        space = _savedSpace;
        GameTime::Reset();
        SetMilliSecsSource(nullptr);
        Time::StartClock();
        TSpacecraft::lastID = std::max(TSpacecraft::lastID, _savedIDs[0]);
        TShip::lastID = std::max(TShip::lastID, _savedIDs[1]);
        TMissile::lastID = std::max(TMissile::lastID, _savedIDs[2]);
    }

    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    // One tick: the platform clock moves on, the game clock follows, the match takes its step.
    void Tick() {
        clock = WrapInt(int64_t(clock) + STEPS[ticks % 3]);
        ++ticks;
        GameTime::Update();
        game->Update();
    }

    // The player who won, 0 while nobody has.
    static int32_t Winner() {
        for (int32_t id = 1; game && id <= Len(game->players); ++id) {
            TPlayer* player = game->GetPlayer(id);
            if (player && player->state == TPlayer::PLAYERSTATE_WON) return id;
        }
        return 0;
    }

    // Ticks until a player has won, at most limit ticks; whether one won.
    bool RunToWinner(int64_t limit) {
        while (!Winner() && ticks < limit) Tick();
        return Winner() != 0;
    }

    // Everything the running match holds, as text: the game clock, its speed and pause, the
    // number of pending events and every field of every object reachable from the match
    // controller and the space (an object met again is written as "@" + the number of its first
    // visit; floats in hexadecimal, so that no bit goes unseen).
    static std::string Digest() {
        DigestWriter writer;
        char head[128];
        std::snprintf(head, sizeof head, "clock=%" PRId64 " speed=%a paused=%d events=%d\n", GameTime::gameMillisecs,
                      double(GameTime::speedFactor), int(GameTime::paused),
                      EventManager && EventManager->_events ? EventManager->_events->Count() : -1);
        writer.out += head;
        writer.out += "game=";
        writer.Write(game);
        writer.out += "\nspace=";
        writer.Write(space);
        writer.out += "\n";
        return writer.out;
    }

    // A 64-bit FNV-1a hash of the text.
    static uint64_t Hash(const std::string& text) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : text) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

private:
    static inline int32_t clock = 1000;
    static int32_t ReadClock() { return clock; }

    TGame* _savedGame;
    TSpace* _savedSpace;
    int32_t _savedIDs[3];

    struct DigestWriter {
        std::string out;
        std::unordered_map<Object*, int32_t> seen;

        void Number(const char* format, double v) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, format, v);
            out += buffer;
        }

        void Write(Object* o) {
            if (!o) {
                out += "null";
                return;
            }
            // Arrays take no number: a savegame keeps no difference between a null and an empty one.
            if (auto* array = Cast<TArrayBase>(o)) {
                bool objects = array->ElementType() && array->ElementType()->GetKind() == TTypeId::Kind::Object;
                out += "[";
                for (int32_t i = 0; i < array->Length(); ++i) {
                    if (i) out += ",";
                    if (objects) Write(array->GetAsObject(i));
                    else out += array->GetAsString(i).ToUTF8();
                }
                out += "]";
                return;
            }
            auto known = seen.find(o);
            if (known != seen.end()) {
                out += "@" + std::to_string(known->second);
                return;
            }
            int32_t number = int32_t(seen.size());
            seen.emplace(o, number);
            if (Cast<TStringObject>(o)) {
                out += "\"" + String::FromObject(o).ToUTF8() + "\"";
                return;
            }
            if (auto* map = Cast<TIntMap>(o)) {
                out += "{";
                for (auto& [key, value] : *map) {
                    out += std::to_string(key) + ":";
                    Write(value);
                    out += ";";
                }
                out += "}";
                return;
            }
            if (auto* map = Cast<TStringMap>(o)) {
                out += "{";
                for (auto& [key, value] : *map) {
                    out += key.ToUTF8() + ":";
                    Write(value);
                    out += ";";
                }
                out += "}";
                return;
            }
            if (auto* map = Cast<TMap>(o)) {
                out += "{";
                for (auto& [key, value] : *map) {
                    Write(key);
                    out += ":";
                    Write(value);
                    out += ";";
                }
                out += "}";
                return;
            }
            if (auto* list = Cast<TList>(o)) {
                out += "(";
                for (Object* item : *list) {
                    Write(item);
                    out += ";";
                }
                out += ")";
                return;
            }
            TTypeId* type = TTypeId::ForObject(o);
            if (!type) {
                out += "<unregistered>";
                return;
            }
            out += type->Name().ToUTF8() + "{";
            for (TField* field : type->EnumFields()) {
                if (!field->IsReflected() || !field->TypeId()) continue;
                out += field->Name().ToUTF8() + "=";
                switch (field->TypeId()->GetKind()) {
                    case TTypeId::Kind::Float: Number("%a", double(field->GetFloat(o))); break;
                    case TTypeId::Kind::Double: Number("%a", field->GetDouble(o)); break;
                    case TTypeId::Kind::Long: out += std::to_string(field->GetLong(o)); break;
                    case TTypeId::Kind::Byte:
                    case TTypeId::Kind::Short:
                    case TTypeId::Kind::Int: out += std::to_string(field->GetInt(o)); break;
                    case TTypeId::Kind::String: out += "\"" + field->GetString(o).ToUTF8() + "\""; break;
                    case TTypeId::Kind::Array: {
                        Object* array = field->Get(o);
                        if (array) Write(array);
                        else out += "[]";
                        break;
                    }
                    default: Write(field->Get(o)); break;
                }
                out += ",";
            }
            out += "}";
        }
    };
};
