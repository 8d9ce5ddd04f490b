// The map of the current match: its size, the planets (laid out from a campaign map's planet
// configurations or at random), the ships and missiles in flight with per-owner ship counts, and
// the listeners that turn planet events into crafts and craft arrivals into their effects. The
// view state of the map (screen area, scroll offset and limits, selection, background stars)
// lives in the same class; drawing it is the front end's. Depends on events, TData, the seeded
// generator, planets, spacecraft, background stars, the statistics, the match links
// (simworld.h) and the front-end link.
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "source/sim/backgroundstar.h"
#include "source/sim/planet.h"
#include "source/sim/spacecraft.h"

class TEventBase;

class TSpace : public Object {
public:
    TRectangle* screenArea = nullptr;      // view: where the map is shown on screen
    TVec2D* viewOffset = new TVec2D(0, 0);  // view: map position of the screen area's corner
    int32_t width = 400;                   // map size in pixels
    int32_t height = 300;
    int32_t minOffsetX = 0;                // view: scroll limits
    int32_t maxOffsetX = 80;
    int32_t minOffsetY = 0;
    int32_t maxOffsetY = 100;
    TArray<TPlanet*>* selectedPlanets = TArray<TPlanet*>::Create(0);  // view: in selection order
    TArray<int32_t>* _shipsAlive = TArray<int32_t>::Create(0);  // [0] ships in flight, [n] of owner n
    TArray<TPlanet*>* planets = TArray<TPlanet*>::Create(0);    // planet ID n at index n - 1
    TIntMap* missiles = new TIntMap();     // missiles in flight by ID
    TIntMap* ships = new TIntMap();        // ships in flight by ID
    TArray<TBackgroundStar*>* backgroundStars = TArray<TBackgroundStar*>::Create(0);  // view

    // The links of the four listeners; registered by the first space of the process.
    static inline TList* _eventListeners = nullptr;
    static inline bool _initDone = false;
    static inline TSpace* _instance = nullptr;

    // An empty map of 400 x 300; the first construction in the process registers the listeners.
    TSpace();

    // A space made on first use; the match does not use it.
    static TSpace* GetInstance();

    // Lays out a campaign map: one planet per configuration (null counts as empty) with "name",
    // "x"/"y" (or "x2"/"y2" from the right and bottom edges; placed at random when either is
    // unknown), "population" (-1: 5 to 10), "owner" (set without an event), "missiles",
    // "missileLimit" and "researchPoints". Throws when a random placement finds no room.
    virtual void Init(TArray<TData*>* planetConfigs, int32_t playerCount, int32_t width, int32_t height);
    // Lays out count planets at random with generated names and populations of 5 to 10, then
    // gives players 1..playerCount one planet each with 8 inhabitants (through SetOwner).
    // Throws "no place to position planet #" + index when a planet finds no room.
    virtual void InitRandom(int32_t playerCount, int32_t planetCount, int32_t width, int32_t height);
    // Every planet's population drawn from min to max, in array order.
    virtual void RandomizePlanetPopulation(int32_t min, int32_t max);
    // Players 1..playerCount in turn take up to perPlayer of the first unowned planets, each set
    // to the population.
    virtual void RandomizePlanetAssignments(int32_t playerCount, int32_t perPlayer, int32_t population);
    // Ships in flight of the owner; all ships for an owner below 0 or without a slot.
    virtual int32_t GetShipCount(int32_t ownerID);
    // The whole mean population of all planets (or only of the owned ones); 0 without planets.
    virtual int32_t GetAveragePlanetPopulation(int32_t onlyOwned);
    // The owner's planets (0: the unowned ones) in array order, as a new array.
    virtual TArray<TPlanet*>* GetPlanets(int32_t ownerID);
    // The planet with the ID, or null.
    virtual TPlanet* GetPlanet(int32_t id);
    // The owner's planet count; for -1 or an owner without a ship slot, all planets.
    virtual int32_t GetPlanetCount(int32_t ownerID);
    // Stores the ship under its ID and counts it for its owner and in all.
    virtual void AddShip(TShip* ship);
    // Forgets the ship and, when it was there, takes it off the counts.
    virtual void RemoveShip(int32_t id);
    // Counts the ships in flight again from the ships held, as AddShip counts them, keeping the
    // number of slots; without slots or ships nothing is counted.
    void RecountShips();
    virtual TShip* GetShip(int32_t id);
    // Stores, forgets and finds missiles (not counted).
    virtual void AddMissile(TMissile* missile);
    virtual void RemoveMissile(int32_t id);
    virtual TMissile* GetMissile(int32_t id);
    // The owner's share of all planets, 0..1 (not a number without planets).
    virtual float GetDomination(int32_t ownerID);
    // View: the screen rectangle the map is shown in; the scroll limits follow it.
    virtual void SetScreenArea(int32_t x, int32_t y, int32_t width, int32_t height);
    // View: offsets from 0 to the map size less the screen area (the map size without one);
    // the current offset is brought within them.
    virtual void UpdateScrollLimits();
    // View: 100 new stars scattered over the map (x, y and depth drawn in that order).
    virtual void InitBackgroundStars();
    // View: moves the offset by (dx, dy), within the limits.
    virtual void ScrollView(int32_t dx, int32_t dy);
    // View: puts the offset at (x, y), within the limits.
    virtual void ScrollViewTo(int32_t x, int32_t y);
    // View: centres the player's first planet (and selects it when select is set); nothing
    // when the player owns none.
    virtual void ScrollToPlayerPlanet(int32_t playerID, int32_t ignored, int32_t select);
    // View: the selection, in selection order.
    virtual int32_t GetSelectedPlanetIndex(int32_t id);
    virtual int32_t IsSelectedPlanet(int32_t id);
    virtual void AddSelectedPlanetByID(int32_t id);
    // Adds a planet not yet selected; with any planet given the HUD's slider opens.
    virtual void AddSelectedPlanet(TPlanet* planet);
    // Adds every planet of the owner (any owner when negative) whose centre lies in the rectangle; 1.
    virtual int32_t AddSelectedPlanets(TRectangle* area, int32_t ownerID);
    // Removes the planet from the selection (the slider closes when it becomes empty); 1, or 0
    // when it was not selected.
    virtual int32_t DeselectPlanet(int32_t id);
    // Empties the selection and closes the slider (nothing when it is empty already).
    virtual void DeselectPlanets();
    // One tick: background stars, then missiles, then ships, then planets; crafts are walked
    // over a list of their store taken before the pass, so those that vanish during the pass
    // are skipped; during the two flight passes crafts find nearby planets through a grid.
    virtual void Update();

    // The listeners; they work on the global space and do nothing without one.
    static int32_t onPlanetSpawnsShip(TEventBase* event);
    static int32_t onPlanetSpawnsMissile(TEventBase* event);
    static int32_t onShipArrivesTarget(TEventBase* event);
    static int32_t onMissileArrivesTarget(TEventBase* event);

    static void Describe(TTypeBuilder<TSpace>& t) {
        t.Field("screenArea", &TSpace::screenArea)
            .Field("viewOffset", &TSpace::viewOffset)
            .Field("width", &TSpace::width)
            .Field("height", &TSpace::height)
            .Field("minOffsetX", &TSpace::minOffsetX)
            .Field("maxOffsetX", &TSpace::maxOffsetX)
            .Field("minOffsetY", &TSpace::minOffsetY)
            .Field("maxOffsetY", &TSpace::maxOffsetY)
            .Field("selectedPlanets", &TSpace::selectedPlanets)
            .Field("_shipsAlive", &TSpace::_shipsAlive)
            .Field("planets", &TSpace::planets)
            .Field("missiles", &TSpace::missiles)
            .Field("ships", &TSpace::ships)
            .Field("backgroundStars", &TSpace::backgroundStars);
    }

private:
    // Sets the size, the ship slots and the view of a new layout; the planets start empty.
    void BeginLayout(int32_t playerCount, int32_t width, int32_t height);
    // Puts the planet (not yet in the planets) at a random place far enough from every planet
    // placed before it; throws when there is none.
    void PlaceAtRandom(TPlanet* planet, int32_t index);
    // Adds delta to slot 0 and to the owner's slot when it has one.
    void CountShip(int32_t ownerID, int32_t delta);
    // The owner's planets counted, without making an array of them.
    int32_t CountPlanetsOf(int32_t ownerID);
};

// The map of the current match; null until a match is set up. Main thread only.
extern TSpace* space;

// Points the planets' and crafts' look-ups (SimWorld.getPlanet, getPlanets, getShip) at the global space.
void LinkSpaceToSimWorld();

// Start-up of the space: registers TSpace and links it to SimWorld.
void SpaceStartup();
