// The real space and players of a match in tests, standing in for the match controller: a fresh
// global space, players 1..n with race names and statistics archives reached through SimWorld's
// match links, the loop timer at 30 updates a second and a recorder of the planet and craft
// events. Ticks run the players, then the space, as the match does; the game clock advances by
// the tick's game milliseconds. The global space, the links and the game clock are put back when
// it goes out of scope. One at a time.
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/platform/list.h"
#include "source/sim/gamestats.h"
#include "source/sim/gametime.h"
#include "source/sim/player.h"
#include "source/sim/simworld.h"
#include "source/sim/space.h"

class RealMatch {
public:
    TArray<TPlayer*>* players = TArray<TPlayer*>::Create(0);
    TArray<TGameStatsArchive*>* archives = NewGameStatsArchives(6);
    TArray<String>* raceNames = TArray<String>::Of({"Credtopus", "Aquaxian", "Blyshyn", "Pinkz'ac", "Yobots",
                                                    "Orantex", "Unknown", "Unknown"});
    TList* events = new TList();  // every recorded event, in order

    explicit RealMatch(int32_t playerCount = 2) : savedWorld(SimWorld), savedSpace(space) {
        current = this;
        GameTime::Reset();
        GetDeltaTimer()->SetUpdateRate(30);
        SimWorld.getPlayer = [](int32_t id) -> TPlayer* {
            TArray<TPlayer*>* all = current->players;
            return id >= 1 && id <= Len(all) ? (*all)[id - 1] : nullptr;
        };
        SimWorld.gameStatsArchives = [] { return current->archives; };
        SimWorld.racesNames = [] { return current->raceNames; };
        for (int32_t id = 1; id <= playerCount; ++id) players->Add(new TPlayer(id));
        space = new TSpace();
        for (const char* trigger : {"Planet.SetOwner", "Planet.SpawnShip", "Planet.SpawnMissile", "Ship.ArriveTarget",
                                    "Missile.ArriveTarget"}) {
            links.push_back(EventManager->registerListenerFunction(trigger, &Record));
        }
    }

    ~RealMatch() {
        for (TLink* link : links) EventManager->unregisterListenerByLink(link);
        SimWorld = savedWorld;
        space = savedSpace;
        GameTime::Reset();
        current = nullptr;
    }

    RealMatch(const RealMatch&) = delete;
    RealMatch& operator=(const RealMatch&) = delete;

    TPlayer* Player(int32_t id) { return (*players)[id - 1]; }
    TGameStats* Stats(int32_t id) { return (*archives)[id - 1]->GetCurrent(); }

    // A planet configuration at (x, y) for Init.
    static TData* PlanetAt(int32_t x, int32_t y, int32_t owner = 0, int32_t population = 10) {
        auto* c = new TData();
        c->AddNumber("x", x)->AddNumber("y", y)->AddNumber("owner", owner)->AddNumber("population", population);
        return c;
    }

    // One match tick of 1/30 s of game time: the clock, every player, then the space.
    void Tick(int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) {
            GameTime::gameMillisecs += 33;
            for (TPlayer* p : *players) p->Update();
            space->Update();
        }
    }

    // Ticks until the condition holds, at most limit ticks; whether it came to hold.
    template <class F> bool TickUntil(F condition, int32_t limit = 3000) {
        for (int32_t i = 0; i < limit; ++i) {
            if (condition()) return true;
            Tick();
        }
        return condition();
    }

    int32_t CountOf(const char* trigger) const {
        int32_t n = 0;
        for (Object* o : *events) n += Cast<TEventBase>(o)->isTrigger(trigger) ? 1 : 0;
        return n;
    }
    // The payload of the last event of the trigger; null when none came.
    TData* LastData(const char* trigger) const {
        TData* last = nullptr;
        for (Object* o : *events) {
            auto* e = Cast<TEventBase>(o);
            if (e->isTrigger(trigger)) last = e->GetData();
        }
        return last;
    }

private:
    static inline RealMatch* current = nullptr;
    TSimWorld savedWorld;
    TSpace* savedSpace;
    GcVector<TLink*> links;

    static int32_t Record(TEventBase* e) {
        current->events->AddLast(e);
        return 1;
    }
};
