// A stand-in for the space and the players of a match in tests: holds planets (by ID), ships and
// missiles, answers the simulation's match links with per-owner rates, records the planet and
// craft events and, like the space model, removes a craft whose arrival event comes in. Ticks
// run missiles, ships and planets over copies, as the space does. The links, listeners, game
// clock and loop timer are put back when it goes out of scope. One at a time. It is a root of
// the collector of its own, so it may live anywhere, also where the collector does not look
// (fixtures made by the test framework with a sanitizer's allocator).
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/simworld.h"
#include "source/sim/spacecraft.h"
#include "tests/collector_root_support.h"

class FakeMatch {
    CollectorRoot root{this, this + 1};

public:
    static constexpr int32_t OWNERS = 40;

    struct Rates {
        float growth = 1.0f;
        float research = 1.0f;
        float refill = 1.0f;
        float shipSpeed = 7.0f;
    };

    Rates rates[OWNERS];
    int32_t missileCap = 50;
    TArray<TPlanet*>* planets = TArray<TPlanet*>::Create(0);
    TIntMap* ships = new TIntMap();
    TIntMap* missiles = new TIntMap();
    TList* events = new TList();  // every recorded event, in order

    FakeMatch() : savedWorld(SimWorld) {
        current = this;
        GameTime::Reset();
        GetDeltaTimer()->SetUpdateRate(60);
        SimWorld.getPlanet = [](int32_t id) -> TPlanet* {
            TArray<TPlanet*>* all = current->planets;
            return id >= 1 && id <= Len(all) ? (*all)[id - 1] : nullptr;
        };
        SimWorld.getPlanets = [] { return current->planets; };
        SimWorld.getShip = [](int32_t id) { return Cast<TShip>(current->ships->ValueForKey(id)); };
        SimWorld.populationGrowthRateMod = [](int32_t p) { return current->RatesOf(p).growth; };
        SimWorld.researchRateMod = [](int32_t p) { return current->RatesOf(p).research; };
        SimWorld.missileRefillRateMod = [](int32_t p) { return current->RatesOf(p).refill; };
        SimWorld.shipSpeed = [](int32_t p) { return current->RatesOf(p).shipSpeed; };
        SimWorld.missilesPerPlanetLimit = [] { return current->missileCap; };
        for (const char* trigger : {"Planet.SetOwner", "Planet.SpawnShip", "Planet.SpawnMissile",
                                    "Planet.EarnResearchPoints", "Ship.ArriveTarget", "Missile.ArriveTarget"}) {
            links.push_back(EventManager->registerListenerFunction(trigger, &Record));
        }
    }

    ~FakeMatch() {
        for (TLink* link : links) EventManager->unregisterListenerByLink(link);
        SimWorld = savedWorld;
        GameTime::Reset();
        current = nullptr;
    }

    FakeMatch(const FakeMatch&) = delete;
    FakeMatch& operator=(const FakeMatch&) = delete;

    // A planet of size 11 with the next ID.
    TPlanet* AddPlanet(int32_t owner, int32_t population, int32_t x, int32_t y, int32_t missileCount = 0,
                       int32_t limit = 0) {
        auto* p = new TPlanet();
        p->ID = Len(planets) + 1;
        p->size = 11;
        p->ownerID = owner;
        p->population = population;
        p->missiles = missileCount;
        p->missilesLimit = limit;
        p->SetPosition(x, y);
        planets->Add(p);
        return p;
    }

    // A ship in flight from (x, y) to the planet.
    TShip* AddShip(int32_t owner, float x, float y, TPlanet* target, float speed = 10.0f) {
        auto* s = new TShip();
        s->ownerID = owner;
        s->position = new TVec2D(x, y);
        s->sourcePosition = s->position->Copy();
        s->speed = speed;
        if (target) {
            s->targetPlanetID = target->ID;
            s->targetPosition = target->position;
        }
        ships->Insert(s->ID, s);
        return s;
    }

    // A missile in flight from (x, y) homing on the ship.
    TMissile* AddMissile(int32_t owner, float x, float y, TShip* target) {
        auto* m = new TMissile();
        m->ownerID = owner;
        m->position = new TVec2D(x, y);
        m->speed = 20.0f;
        m->targetShipID = target->ID;
        m->targetPosition = target->position;
        missiles->Insert(m->ID, m);
        return m;
    }

    // One simulation tick: missiles, then ships, then planets.
    void Tick(int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) {
            for (auto& [id, m] : *missiles->Copy()) Cast<TMissile>(m)->Update();
            for (auto& [id, s] : *ships->Copy()) Cast<TShip>(s)->Update();
            for (int32_t p = 0; p < Len(planets); ++p) (*planets)[p]->Update();
        }
    }

    // The recorded events of the trigger, in order.
    GcVector<TEventBase*> EventsOf(const char* trigger) const {
        GcVector<TEventBase*> found;
        for (Object* o : *events) {
            auto* e = Cast<TEventBase>(o);
            if (e->isTrigger(trigger)) found.push_back(e);
        }
        return found;
    }
    int32_t CountOf(const char* trigger) const { return int32_t(EventsOf(trigger).size()); }
    // The payload of the last event of the trigger; null when none came.
    TData* LastData(const char* trigger) const {
        GcVector<TEventBase*> found = EventsOf(trigger);
        return found.empty() ? nullptr : found.back()->GetData();
    }

private:
    static inline FakeMatch* current = nullptr;
    TSimWorld savedWorld;
    GcVector<TLink*> links;

    Rates& RatesOf(int32_t owner) {
        static Rates none{0, 0, 0, 0};
        return owner >= 0 && owner < OWNERS ? rates[owner] : none;
    }

    static int32_t Record(TEventBase* e) {
        current->events->AddLast(e);
        if (e->isTrigger("Ship.ArriveTarget")) {
            if (auto* s = Cast<TShip>(e->GetSender())) current->ships->Remove(s->ID);
        }
        if (e->isTrigger("Missile.ArriveTarget")) {
            if (auto* m = Cast<TMissile>(e->GetSender())) current->missiles->Remove(m->ID);
        }
        return 1;
    }
};
