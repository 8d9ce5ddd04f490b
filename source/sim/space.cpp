/*
 * Builds and runs the map of a match. A layout sets the size, ship slots and view, then adds
 * planets either from configurations or at random. Ships and missiles live in ID-keyed stores, and
 * ship additions and removals keep the per-owner counts in step. Four event listeners, registered
 * once per process by the first construction, act on the global space: they turn planet spawn
 * events into crafts and craft arrivals into planet or ship effects. Update ticks stars, then
 * crafts inside a flight pass, then planets. SpaceStartup registers the type and points SimWorld's
 * look-ups at the global space.
 */
#include "source/sim/space.h"

#include "framework/base/events.h"
#include "framework/base/mathhelper.h"
#include "framework/base/seededrandom.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/frontendlink.h"
#include "source/sim/gamestats.h"
#include "source/sim/namegenerator.h"
#include "source/sim/saturating.h"
#include "source/sim/simworld.h"

// The listeners and the SimWorld look-ups check this pointer on each call, so they do nothing or
// find nothing until a match sets it.
TSpace* space = nullptr;

namespace {

// A planet at rest for a new layout: the ID of its index, the map size of a planet.
TPlanet* NewPlanet(int32_t index) {
    auto* planet = new TPlanet();
    // IDs are index + 1, which is what GetPlanet relies on: index 0 becomes ID 1 and is read back
    // at planets[0].
    planet->ID = index + 1;
    planet->size = 11;
    return planet;
}

// A copy of the planet's position moved by up to half its size on each axis (x drawn first).
TVec2D* StartNear(TPlanet* planet) {
    // Integer halving: size 11 gives s = 5, so each axis moves by -5 to 5.
    int32_t s = planet->size / 2;
    int32_t dx = RandRange(-s, s);
    int32_t dy = RandRange(-s, s);
    return planet->position->Copy()->AddXY(float(dx), float(dy));
}

// Updates every craft of the store that is still there when its turn comes. The crafts are
// walked over a list taken before the first one moves (a kept buffer, not a copy of the store),
// so those that vanish during the pass are skipped and those that come are left for the next.
void UpdateCrafts(TIntMap* crafts) {
    // Static, so its storage is kept between ticks; it is cleared after the pass so it holds no
    // crafts between passes.
    static GcVector<std::pair<int32_t, Object*>> pass;
    pass.assign(crafts->begin(), crafts->end());
    for (auto& [id, craft] : pass) {
        // Compares the stored object, not just the key, so a craft that was removed and replaced
        // under the same ID during the pass is skipped as well.
        if (crafts->ValueForKey(id) == craft) Cast<TSpacecraft>(craft)->Update();
    }
    pass.clear();
}

// The flight pass of the crafts, closed however the pass ends.
class FlightPass {
public:
    // Ties BeginFlights to EndFlights through scope, so the flight pass is closed even when a
    // craft's Update throws.
    FlightPass() { TSpacecraft::BeginFlights(); }
    ~FlightPass() { TSpacecraft::EndFlights(); }
    FlightPass(const FlightPass&) = delete;
    FlightPass& operator=(const FlightPass&) = delete;
};

}  // namespace

TSpace::TSpace() {
    // Only the first construction registers the listeners; every later space shares them through
    // the statics.
    if (_initDone) return;
    if (_eventListeners) EventManager->unregisterListenersByLinkList(_eventListeners);
    _eventListeners = new TList();
    _eventListeners->AddLast(EventManager->registerListenerFunction("Planet.SpawnShip", &onPlanetSpawnsShip));
    _eventListeners->AddLast(EventManager->registerListenerFunction("Planet.SpawnMissile", &onPlanetSpawnsMissile));
    _eventListeners->AddLast(EventManager->registerListenerFunction("Ship.ArriveTarget", &onShipArrivesTarget));
    _eventListeners->AddLast(EventManager->registerListenerFunction("Missile.ArriveTarget", &onMissileArrivesTarget));
    _initDone = true;
}

TSpace* TSpace::GetInstance() {
    if (!_instance) _instance = new TSpace();
    return _instance;
}

void TSpace::BeginLayout(int32_t playerCount, int32_t width_, int32_t height_) {
    width = width_;
    height = height_;
    // One slot more than the players: slot 0 is the total and slots 1..playerCount belong to the
    // owners, so 2 players give 3 slots.
    _shipsAlive = TArray<int32_t>::Create(playerCount + 1);
    planets = TArray<TPlanet*>::Create(0);
    // Runs after width and height are set, because both the stars and the scroll limits are
    // derived from the new size.
    InitBackgroundStars();
    UpdateScrollLimits();
}

void TSpace::PlaceAtRandom(TPlanet* planet, int32_t index) {
    // Spacing is relaxed from 50 to 4 pixels in steps of 2, which is 24 levels of 21 tries each,
    // so 504 random spots are tried before the throw.
    for (int32_t required = 50; required >= 4; required -= 2) {
        for (int32_t attempt = 0; attempt <= 20; ++attempt) {
            // Keeps a 15-pixel margin from every edge.
            int32_t x = RandRange(15, width - 15);
            int32_t y = RandRange(15, height - 15);
            auto* candidate = new TVec2D(float(x), float(y));
            bool free = true;
            for (int32_t i = 0; i < Len(planets) && free; ++i) {
                TPlanet* other = (*planets)[i];
                // Distances run between centres; planets without a position do not block a spot.
                if (other && other->position && candidate->DistanceTo(other->position) < float(required)) free = false;
            }
            if (free) {
                planet->SetPosition(x, y);
                return;
            }
        }
    }
    Throw("no place to position planet #" + String::FromInt(index));
}

void TSpace::Init(TArray<TData*>* planetConfigs, int32_t playerCount, int32_t width_, int32_t height_) {
    BeginLayout(playerCount, width_, height_);
    for (int32_t i = 0; i < Len(planetConfigs); ++i) {
        TData* config = (*planetConfigs)[i];
        // A null configuration is read as an empty one, so every default applies.
        if (!config) config = new TData();
        TPlanet* planet = NewPlanet(i);
        planet->name = config->GetString("name", String());
        if (planet->name.Length() == 0) planet->name = GeneratePlanetName();

        int32_t x = config->GetInt("x", -1);
        int32_t y = config->GetInt("y", -1);
        int32_t x2 = config->GetInt("x2", -1);
        int32_t y2 = config->GetInt("y2", -1);
        // x2 counts from the right edge: on a map 400 wide, x2 = 30 gives x = 370; x2 of 0 or
        // below is ignored.
        if (x == -1 && x2 > 0) x = width - x2;
        if (y == -1 && y2 > 0) y = height - y2;
        // Both coordinates must be known; with only one of them, the planet is placed at random on
        // both axes.
        if (x != -1 && y != -1) {
            // Given coordinates are pulled into the 15-pixel margin: x = 5 on a 400-wide map
            // becomes 15.
            float cx = MathHelper::Clamp(float(x), 15.0f, float(width - 15));
            float cy = MathHelper::Clamp(float(y), 15.0f, float(height - 15));
            planet->SetPosition(DoubleToInt(double(cx)), DoubleToInt(double(cy)));
        } else {
            PlaceAtRandom(planet, i);
        }

        int32_t population = config->GetInt("population", -1);
        // Only -1 asks for a random population of 5 to 10; 0 or any other value is kept as given.
        planet->population = population == -1 ? RandRange(5, 10) : population;
        // The owner is written directly rather than through SetOwner.
        planet->ownerID = config->GetInt("owner", 0);
        planet->missiles = config->GetInt("missiles", 0);
        planet->missilesLimit = config->GetInt("missileLimit", 0);
        planet->researchPoints = config->GetFloat("researchPoints", 0.0f);
        planets->Add(planet);
    }
}

void TSpace::InitRandom(int32_t playerCount, int32_t planetCount, int32_t width_, int32_t height_) {
    BeginLayout(playerCount, width_, height_);
    for (int32_t i = 0; i < planetCount; ++i) {
        TPlanet* planet = NewPlanet(i);
        planet->name = GeneratePlanetName();
        PlaceAtRandom(planet, i);
        planets->Add(planet);
    }
    // Every planet's population is drawn here, after placement; the owned planets are then
    // overwritten with 8.
    RandomizePlanetPopulation(5, 10);
    RandomizePlanetAssignments(playerCount, 1, 8);
}

void TSpace::RandomizePlanetPopulation(int32_t min, int32_t max) {
    for (TPlanet* planet : *planets) {
        if (planet) planet->population = RandRange(min, max);
    }
}

void TSpace::RandomizePlanetAssignments(int32_t playerCount, int32_t perPlayer, int32_t population) {
    for (int32_t player = 1; player <= playerCount; ++player) {
        int32_t given = 0;
        // Players take the first unowned planets in array order, so player 1 gets the lowest
        // indices; when planets run out, later players get fewer or none.
        for (int32_t i = 0; i < Len(planets) && given < perPlayer; ++i) {
            TPlanet* planet = (*planets)[i];
            if (!planet || planet->ownerID != 0) continue;
            planet->SetOwner(player);
            planet->population = population;
            ++given;
        }
    }
}

int32_t TSpace::GetShipCount(int32_t ownerID) {
    if (Len(_shipsAlive) == 0) return 0;
    // An owner outside the slots falls back to slot 0, the total of all ships.
    if (ownerID < 0 || ownerID >= Len(_shipsAlive)) ownerID = 0;
    return (*_shipsAlive)[ownerID];
}

int32_t TSpace::GetAveragePlanetPopulation(int32_t onlyOwned) {
    // The sum is kept in 64 bits; the mean truncates, so populations 5, 10 and 8 give 23 / 3 = 7.
    int64_t sum = 0;
    int32_t count = 0;
    for (TPlanet* planet : *planets) {
        if (!planet || (onlyOwned && planet->ownerID == 0)) continue;
        sum += planet->population;
        ++count;
    }
    return count == 0 ? 0 : WrapInt(sum / count);
}

TArray<TPlanet*>* TSpace::GetPlanets(int32_t ownerID) {
    auto* found = TArray<TPlanet*>::Create(0);
    for (TPlanet* planet : *planets) {
        if (planet && planet->ownerID == ownerID) found->Add(planet);
    }
    return found;
}

// ID 0, negative IDs and IDs beyond the planet count give null.
TPlanet* TSpace::GetPlanet(int32_t id) { return id >= 1 && id <= Len(planets) ? (*planets)[id - 1] : nullptr; }

int32_t TSpace::GetPlanetCount(int32_t ownerID) {
    // An owner outside the ship slots gets the count of all planets; owner 0 gets the unowned
    // ones, since slot 0 always exists after a layout.
    if (ownerID < 0 || ownerID >= Len(_shipsAlive)) return Len(planets);
    return CountPlanetsOf(ownerID);
}

int32_t TSpace::CountPlanetsOf(int32_t ownerID) {
    int32_t count = 0;
    for (TPlanet* planet : *planets) count += planet && planet->ownerID == ownerID ? 1 : 0;
    return count;
}

void TSpace::CountShip(int32_t ownerID, int32_t delta) {
    // Before any layout there are no slots, and counting is skipped.
    if (Len(_shipsAlive) == 0) return;
    (*_shipsAlive)[0] = SaturatedAdd((*_shipsAlive)[0], delta);
    // Slot 0 is the total: a ship of nobody, or of an owner without a slot, counts there only.
    if (ownerID >= 1 && ownerID < Len(_shipsAlive)) {
        (*_shipsAlive)[ownerID] = SaturatedAdd((*_shipsAlive)[ownerID], delta);
    }
}

void TSpace::RecountShips() {
    if (!_shipsAlive || !ships) return;
    // The slot count stays as the layout made it; only the values are reset before each ship is
    // counted again.
    for (int32_t i = 0; i < Len(_shipsAlive); ++i) (*_shipsAlive)[i] = 0;
    for (auto& [id, value] : *ships) {
        // Values that are not ships are skipped by the cast.
        if (auto* ship = Cast<TShip>(value)) CountShip(ship->ownerID, 1);
    }
}

void TSpace::AddShip(TShip* ship) {
    if (!ship) return;
    CountShip(ship->ownerID, 1);
    ships->Insert(ship->ID, ship);
}

void TSpace::RemoveShip(int32_t id) {
    // Counts are lowered only for a ship that is found, so removing an unknown ID leaves them
    // untouched.
    if (TShip* ship = GetShip(id)) CountShip(ship->ownerID, -1);
    ships->Remove(id);
}

TShip* TSpace::GetShip(int32_t id) { return Cast<TShip>(ships->ValueForKey(id)); }

void TSpace::AddMissile(TMissile* missile) {
    if (missile) missiles->Insert(missile->ID, missile);
}

void TSpace::RemoveMissile(int32_t id) { missiles->Remove(id); }

TMissile* TSpace::GetMissile(int32_t id) { return Cast<TMissile>(missiles->ValueForKey(id)); }

float TSpace::GetDomination(int32_t ownerID) {
    return float(CountPlanetsOf(ownerID)) / float(Len(planets));
}

void TSpace::SetScreenArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    // A new rectangle replaces the old one, and the limits are recomputed from it at once.
    screenArea = new TRectangle(float(x), float(y), float(w), float(h));
    UpdateScrollLimits();
}

void TSpace::UpdateScrollLimits() {
    minOffsetX = 0;
    minOffsetY = 0;
    if (screenArea) {
        // A 400-wide map shown in a 300-wide area can scroll from 0 to 100.
        maxOffsetX = width - DoubleToInt(double(screenArea->GetW()));
        maxOffsetY = height - DoubleToInt(double(screenArea->GetH()));
    } else {
        maxOffsetX = width;
        maxOffsetY = height;
    }
    // A zero move re-clamps the current offset into the new limits.
    ScrollView(0, 0);
}

void TSpace::InitBackgroundStars() {
    backgroundStars = TArray<TBackgroundStar*>::Create(0);
    for (int32_t i = 0; i < 100; ++i) {
        int32_t x = RandRange(10, width - 10);
        int32_t y = RandRange(10, height - 10);
        // Depth lies between -0.55 and -1.0 in steps of 0.05.
        float z = -0.5f - 0.05f * float(RandRange(1, 10));
        backgroundStars->Add(new TBackgroundStar(float(x), float(y), z));
    }
}

void TSpace::ScrollView(int32_t dx, int32_t dy) {
    // The current offset is truncated to whole pixels before the move is added.
    ScrollViewTo(DoubleToInt(double(viewOffset->x)) + dx, DoubleToInt(double(viewOffset->y)) + dy);
}

void TSpace::ScrollViewTo(int32_t x, int32_t y) {
    viewOffset->x = MathHelper::Clamp(float(x), float(minOffsetX), float(maxOffsetX));
    viewOffset->y = MathHelper::Clamp(float(y), float(minOffsetY), float(maxOffsetY));
}

void TSpace::ScrollToPlayerPlanet(int32_t playerID, int32_t /*ignored*/, int32_t select) {
    TArray<TPlanet*>* own = GetPlanets(playerID);
    if (Len(own) == 0) return;
    TPlanet* planet = (*own)[0];
    // Subtracting half the screen puts the planet in the middle; without a screen area, the planet
    // lands at the view's corner.
    int32_t halfW = screenArea ? DoubleToInt(double(screenArea->GetW() * 0.5f)) : 0;
    int32_t halfH = screenArea ? DoubleToInt(double(screenArea->GetH() * 0.5f)) : 0;
    ScrollViewTo(planet->position->GetIntX() - halfW, planet->position->GetIntY() - halfH);
    if (select) AddSelectedPlanetByID(planet->ID);
}

int32_t TSpace::GetSelectedPlanetIndex(int32_t id) {
    for (int32_t i = 0; i < Len(selectedPlanets); ++i) {
        if ((*selectedPlanets)[i] && (*selectedPlanets)[i]->ID == id) return i;
    }
    return -1;
}

int32_t TSpace::IsSelectedPlanet(int32_t id) { return GetSelectedPlanetIndex(id) >= 0 ? 1 : 0; }

void TSpace::AddSelectedPlanetByID(int32_t id) { AddSelectedPlanet(GetPlanet(id)); }

void TSpace::AddSelectedPlanet(TPlanet* planet) {
    if (!planet) return;
    if (!IsSelectedPlanet(planet->ID)) {
        selectedPlanets->Add(planet);
        planet->SetSelected(1);
    }
    // The slider opens even when the planet was already selected.
    GetMatchFrontEnd()->OpenSlider();
}

int32_t TSpace::AddSelectedPlanets(TRectangle* area, int32_t ownerID) {
    for (TPlanet* planet : *planets) {
        // A null area selects nothing; the result is 1 in every case.
        if (!planet || !area || (ownerID >= 0 && planet->ownerID != ownerID)) continue;
        if (area->ContainsXY(planet->position->x, planet->position->y) && !IsSelectedPlanet(planet->ID)) {
            AddSelectedPlanetByID(planet->ID);
        }
    }
    return 1;
}

int32_t TSpace::DeselectPlanet(int32_t id) {
    int32_t index = GetSelectedPlanetIndex(id);
    if (index < 0) return 0;
    (*selectedPlanets)[index]->SetSelected(0);
    // Builds a new array without the entry, which keeps the selection order of the rest.
    auto* rest = TArray<TPlanet*>::Create(0);
    for (int32_t i = 0; i < Len(selectedPlanets); ++i) {
        if (i != index) rest->Add((*selectedPlanets)[i]);
    }
    selectedPlanets = rest;
    if (Len(selectedPlanets) == 0) GetMatchFrontEnd()->CloseSlider();
    return 1;
}

void TSpace::DeselectPlanets() {
    // With nothing selected, the slider is left alone.
    if (Len(selectedPlanets) == 0) return;
    for (TPlanet* planet : *selectedPlanets) {
        if (planet) planet->SetSelected(0);
    }
    selectedPlanets = TArray<TPlanet*>::Create(0);
    GetMatchFrontEnd()->CloseSlider();
}

void TSpace::Update() {
    for (TBackgroundStar* star : *backgroundStars) {
        if (star) star->Update();
    }
    {
        // The block ends the flight pass before the planets update, so planets run outside it.
        FlightPass pass;
        // Missiles go first: a ship destroyed by a missile this tick is removed from the store
        // before the ship pass takes its list, so that ship does not move.
        UpdateCrafts(missiles);
        UpdateCrafts(ships);
    }
    for (int32_t i = 0; i < Len(planets); ++i) {
        if (TPlanet* planet = (*planets)[i]) planet->Update();
    }
}

int32_t TSpace::onPlanetSpawnsShip(TEventBase* event) {
    auto* source = Cast<TPlanet>(event->GetSender());
    if (!space || !source || !source->position || !event->GetData()) return 0;
    // The target comes from the event's data; a missing or unknown ID means no ship is made.
    TPlanet* target = space->GetPlanet(event->GetData()->GetInt("targetPlanetID", -1));
    if (!target) return 0;
    auto* ship = new TShip();
    ship->ownerID = source->ownerID;
    ship->sourcePlanetID = source->ID;
    ship->targetPlanetID = target->ID;
    ship->position = StartNear(source);
    ship->speed = float(source->GetShipSpeed());
    // The start is kept as a separate copy, so it stays put while the ship's position moves.
    ship->sourcePosition = ship->position->Copy();
    // The ship takes the planet's own position object, not a copy.
    ship->targetPosition = target->position;
    if (TGameStats* stats = SimCurrentGameStats(ship->ownerID)) {
        stats->shipsStarted = CountedEvent(stats->shipsStarted);
    }
    space->AddShip(ship);
    return 1;
}

int32_t TSpace::onPlanetSpawnsMissile(TEventBase* event) {
    auto* source = Cast<TPlanet>(event->GetSender());
    TData* data = event->GetData();
    if (!space || !source || !source->position || !data) return 0;
    int32_t targetPlanetID = data->GetInt("targetPlanetID", -1);
    int32_t targetShipID = data->GetInt("targetShipID", -1);
    TPlanet* targetPlanet = nullptr;
    TShip* targetShip = nullptr;
    // A planet target wins when both IDs are given; targetPlanetID 0 fails the planet look-up and
    // spawns nothing, even when a ship ID is present.
    if (targetPlanetID >= 0) {
        targetPlanet = space->GetPlanet(targetPlanetID);
        if (!targetPlanet) return 0;
    } else if (targetShipID >= 0) {
        targetShip = space->GetShip(targetShipID);
        if (!targetShip) return 0;
    } else {
        return 0;
    }
    auto* missile = new TMissile();
    missile->ownerID = source->ownerID;
    // Missiles fly at a fixed 20, unlike ships, which take their planet's speed.
    missile->speed = 20.0f;
    missile->position = StartNear(source);
    missile->sourcePosition = missile->position->Copy();
    missile->sourcePlanetID = source->ID;
    if (targetPlanet) {
        missile->targetPlanetID = targetPlanet->ID;
        missile->targetPosition = targetPlanet->position;
    } else {
        missile->targetShipID = targetShip->ID;
        missile->targetPosition = targetShip->position;
    }
    if (TGameStats* stats = SimCurrentGameStats(missile->ownerID)) {
        stats->missilesStarted = CountedEvent(stats->missilesStarted);
    }
    space->AddMissile(missile);
    return 1;
}

int32_t TSpace::onShipArrivesTarget(TEventBase* event) {
    auto* ship = Cast<TShip>(event->GetSender());
    if (!space || !ship || !event->GetData()) return 0;
    TPlanet* target = space->GetPlanet(event->GetData()->GetInt("targetPlanetID", -1));
    if (!target) return 0;
    // The planet handles the arrival first; only then is the ship dropped from the store and the
    // counts.
    target->OnShipArrives(ship->ownerID);
    space->RemoveShip(ship->ID);
    return 1;
}

int32_t TSpace::onMissileArrivesTarget(TEventBase* event) {
    auto* missile = Cast<TMissile>(event->GetSender());
    TData* data = event->GetData();
    if (!space || !missile) return 0;
    // Without data both IDs are -1, so the missile is only removed.
    int32_t targetPlanetID = data ? data->GetInt("targetPlanetID", -1) : -1;
    int32_t targetShipID = data ? data->GetInt("targetShipID", -1) : -1;
    // Here IDs must be 1 or more, and a found planet takes precedence over the ship.
    TPlanet* planet = targetPlanetID >= 1 ? space->GetPlanet(targetPlanetID) : nullptr;
    TShip* ship = !planet && targetShipID >= 1 ? space->GetShip(targetShipID) : nullptr;
    if (planet) {
        planet->OnMissileArrives(missile->ID, missile->ownerID, missile);
        if (TGameStats* stats = SimCurrentGameStats(missile->ownerID)) {
            stats->planetsHit = CountedEvent(stats->planetsHit);
        }
    } else if (ship) {
        ship->OnMissileArrives(missile->ID, missile->ownerID, missile);
        // A ship that is hit leaves the store and is taken off its owner's count.
        space->RemoveShip(ship->ID);
        if (TGameStats* stats = SimCurrentGameStats(missile->ownerID)) {
            stats->shipsHit = CountedEvent(stats->shipsHit);
        }
    }
    // The missile is removed whether or not it hit anything.
    space->RemoveMissile(missile->ID);
    return 1;
}

void LinkSpaceToSimWorld() {
    // The lambdas read the global space on each call, so a space set up later is picked up without
    // relinking.
    SimWorld.getPlanet = [](int32_t id) { return space ? space->GetPlanet(id) : nullptr; };
    SimWorld.getPlanets = []() { return space ? space->planets : nullptr; };
    SimWorld.getShip = [](int32_t id) { return space ? space->GetShip(id) : nullptr; };
}

void SpaceStartup() {
    static bool done = false;
    // The flag makes repeated start-ups register the type and the links only once.
    RunOnce(done, [] {
        RegisterType<TSpace, Object>("TSpace");
        LinkSpaceToSimWorld();
    });
}
