#include "source/sim/savegamecheck.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "framework/base/events.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "source/sim/ai.h"
#include "source/sim/backgroundstar.h"
#include "source/sim/campaign.h"
#include "source/sim/game.h"
#include "source/sim/gamestats.h"
#include "source/sim/mapevents.h"
#include "source/sim/planet.h"
#include "source/sim/player.h"
#include "source/sim/savegame.h"
#include "source/sim/space.h"
#include "source/sim/spacecraft.h"
#include "source/sim/spawncommand.h"
#include "source/sim/techtree.h"

namespace {

// What a match reaches, with a wide margin: a value beyond these ranges comes from a damaged
// file, and the rules are not made to play on with it. A saved value from which the rules make a
// checked one (an interval a timer starts again from, an amount of ships to launch) is held to
// what keeps that one in its range; what a map file also gives is held to the map reader's limits.
// What the rules only count up stops at the limit checked here. The ships in flight are counted
// from the ships when the file is read.
constexpr int64_t POPULATION_MAX = TPlanet::POPULATION_MAX;  // inhabitants of a planet
// A planet starts below none no further than a map gives and the easiest owner takes off (5), and
// no rule takes it lower.
constexpr int64_t POPULATION_MIN = TMapData::POPULATION_MIN - 5;
constexpr int64_t COUNT_MAX = TPlanet::COUNT_MAX;   // crafts on the way or in flight, research points of a planet
constexpr int64_t STATISTIC_MAX = TGameStats::COUNTER_MAX;  // a statistics counter over a whole match
constexpr int64_t COORDINATE_MAX = 1000000;    // any position, offset, size or rectangle, pixels
// A planet lies where a map reaches, so that what is made around it stays within the coordinates:
// its hit area and the crafts it launches (within half its size of its centre), and the ships of
// a support that come in beside it from the map's edge.
constexpr int64_t PLANET_PLACE_MAX = TMapData::SIZE_PIXELS_MAX;
static_assert(PLANET_PLACE_MAX + COORDINATE_MAX / 2 + 1 <= COORDINATE_MAX);
constexpr int64_t TIME_MAX = 1000000000000;    // ms, some thirty years
constexpr double TIMER_MAX = 1e9;              // seconds a timer runs, either way
constexpr double LAUNCH_INTERVAL_MAX = 1e9;    // ms between two ships of a launch order, some eleven days
constexpr double SPEED_MAX = 100;              // the game speed and the entity speed factors
constexpr double MODIFIER_MAX = 100;           // race modifiers and a computer player's weights
constexpr int64_t DIFFICULTY_MIN = 1;
constexpr int64_t DIFFICULTY_MAX = 300;
constexpr int64_t CHARACTER_MIN = 1;           // a computer player's riskyness and expansiveness
constexpr int64_t CHARACTER_MAX = 5;
constexpr int64_t TECH_LEVEL_MAX = 10;
// A star without colours makes the ramp of five when it is first drawn.
constexpr int32_t STAR_RAMP_COLORS = 5;
// A player's population statistic is the sum over the planets.
static_assert(int64_t(TMapData::PLANETS_MAX) * POPULATION_MAX <= STATISTIC_MAX);
constexpr int64_t POPULATION_STATISTIC_MIN = int64_t(TMapData::PLANETS_MAX) * POPULATION_MIN;
// A planet below none earns research points below none (a few thousand an earning at the fewest
// inhabitants) until its owner collects them.
constexpr double PLANET_RESEARCH_MIN = -double(COUNT_MAX);

// A number as short as it reads ("1e+30", "20").
String Short(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return String(buffer);
}

// Walks the loaded objects and keeps the first fault; every check returns whether it held.
// Places are named as "space.planets[3]" with the field after them.
class Checker {
public:
    String problem;

    // The field is "" where the place itself is meant.
    bool Fail(const String& at, const char* field, const String& what) {
        if (problem.IsEmpty()) problem = (*field ? at + "." + field : at) + " " + what;
        return false;
    }
    bool Present(const Object* o, const String& at, const char* field) { return o || Fail(at, field, "is missing"); }
    bool Whole(int64_t v, int64_t lo, int64_t hi, const String& at, const char* field) {
        if (v >= lo && v <= hi) return true;
        return Fail(at, field, "is " + String::FromLong(v) + ", not " + String::FromLong(lo) + " to " +
                                   String::FromLong(hi));
    }
    bool Real(double v, double lo, double hi, const String& at, const char* field) {
        if (v >= lo && v <= hi) return true;  // false for a value that is not a number
        return Fail(at, field, "is " + Short(v) + ", not " + Short(lo) + " to " + Short(hi));
    }
    bool Timer(double v, const String& at, const char* field) { return Real(v, -TIMER_MAX, TIMER_MAX, at, field); }
    bool Point(const TVec2D* v, const String& at, const char* field) {
        return Real(v->x, -COORDINATE_MAX, COORDINATE_MAX, at, field) &&
               Real(v->y, -COORDINATE_MAX, COORDINATE_MAX, at, field);
    }
    // A point that may be missing.
    bool OptionalPoint(const TVec2D* v, const String& at, const char* field) { return !v || Point(v, at, field); }
    bool Rectangle(const TRectangle* r, const String& at, const char* field) {
        if (!r) return true;
        for (float v : {r->GetX(), r->GetY(), r->GetW(), r->GetH()}) {
            if (!Real(v, -COORDINATE_MAX, COORDINATE_MAX, at, field)) return false;
        }
        return true;
    }
};

String Indexed(const String& at, const char* field, int64_t index) {
    return at + "." + field + "[" + String::FromLong(index) + "]";
}

// The whole match: what the savegame holds and how its parts refer to each other.
class MatchChecker : public Checker {
public:
    MatchChecker(TGame* game, TSpace* space) : _game(game), _space(space) {}

    bool Match() {
        return Players() && Game() && Space() && Planets() && Crafts(_space->missiles, "missiles") &&
               Crafts(_space->ships, "ships") && Stars();
    }

private:
    TGame* _game;
    TSpace* _space;
    int32_t _players = 0;
    int32_t _planets = 0;

    // An ID of a planet of the space; -1 (none) is taken where allowed.
    bool PlanetID(int32_t id, bool noneAllowed, const String& at, const char* field) {
        if (noneAllowed && id == -1) return true;
        return Whole(id, 1, _planets, at, field);
    }
    // A planet of the space itself (or null), as the lists of planets hold them.
    bool PlanetOfSpace(TPlanet* planet, const String& at, const char* field) {
        if (!planet) return true;
        if (planet->ID >= 1 && planet->ID <= _planets && (*_space->planets)[planet->ID - 1] == planet) return true;
        return Fail(at, field, "is no planet of the space");
    }

    bool Players() {
        const String at = "game";
        if (!Present(_game->players, at, "players")) return false;
        _players = Len(_game->players);
        if (!Whole(_players, 0, TGame::PLAYERS_MAX + 1, at, "players")) return false;
        for (int32_t i = 0; i < _players; ++i) {
            TPlayer* player = (*_game->players)[i];
            const String where = Indexed(at, "players", i);
            if (!Present(player, where, "") || !Player(player, i + 1, where)) return false;
        }
        return true;
    }

    bool Player(TPlayer* p, int32_t id, const String& at) {
        if (!Whole(p->playerID, id, id, at, "playerID") ||
            !Whole(p->difficulty, DIFFICULTY_MIN, DIFFICULTY_MAX, at, "difficulty") ||
            !Real(p->raceResearchRateMod, 0, MODIFIER_MAX, at, "raceResearchRateMod") ||
            !Real(p->raceCollectResearchPointsRateMod, 0, MODIFIER_MAX, at, "raceCollectResearchPointsRateMod") ||
            !Real(p->raceShipSpeedMod, 0, MODIFIER_MAX, at, "raceShipSpeedMod") ||
            !Real(p->racePopulationGrowthRateMod, 0, MODIFIER_MAX, at, "racePopulationGrowthRateMod") ||
            !Real(p->raceMissileRefillRateMod, 0, MODIFIER_MAX, at, "raceMissileRefillRateMod") ||
            !Whole(p->state, TPlayer::PLAYERSTATE_ALIVE, TPlayer::PLAYERSTATE_WON, at, "state") ||
            // Buying a missile slot may take the last point below 0; collecting never goes above the limit.
            !Real(p->researchPoints, -1, TPlayer::RESEARCH_POINTS_MAX, at, "researchPoints") ||
            !Timer(p->nextCollectResearchPointsTimer, at, "nextCollectResearchPointsTimer") ||
            !Present(p->techTree, at, "techTree")) {
            return false;
        }
        TTechTree* tree = p->techTree;
        if (!Whole(tree->shipSpeedLevel, 0, TECH_LEVEL_MAX, at, "techTree.shipSpeedLevel") ||
            !Whole(tree->populationGrowthLevel, 0, TECH_LEVEL_MAX, at, "techTree.populationGrowthLevel") ||
            !Whole(tree->collectResearchPointsRateLevel, 0, TECH_LEVEL_MAX, at,
                   "techTree.collectResearchPointsRateLevel") ||
            !Whole(tree->missileRefillRateLevel, 0, TECH_LEVEL_MAX, at, "techTree.missileRefillRateLevel")) {
            return false;
        }
        if (!p->AI) return true;
        auto* brain = Cast<TAI>(p->AI);
        if (!brain) return Fail(at, "AI", "is no computer player");
        return Whole(brain->playerID, id, id, at, "AI.playerID") &&
               Whole(brain->difficulty, DIFFICULTY_MIN, DIFFICULTY_MAX, at, "AI.difficulty") &&
               Whole(brain->riskyness, CHARACTER_MIN, CHARACTER_MAX, at, "AI.riskyness") &&
               Whole(brain->expansiveness, CHARACTER_MIN, CHARACTER_MAX, at, "AI.expansiveness") &&
               Real(brain->distanceAttractionMod, 0, MODIFIER_MAX, at, "AI.distanceAttractionMod") &&
               Real(brain->populationAttractionMod, 0, MODIFIER_MAX, at, "AI.populationAttractionMod") &&
               Whole(brain->_averagePlanetPopulation, POPULATION_MIN, POPULATION_MAX, at, "AI._averagePlanetPopulation");
    }

    // The computer players' references into the space, once its planets are known.
    bool Brains() {
        for (int32_t i = 0; i < _players; ++i) {
            auto* brain = Cast<TAI>((*_game->players)[i]->AI);
            if (!brain) continue;
            const String at = Indexed("game", "players", i) + ".AI";
            if (!PlanetID(brain->homePlanetID, true, at, "homePlanetID")) return false;
            for (int32_t k = 0; k < Len(brain->_planets); ++k) {
                if (!PlanetOfSpace((*brain->_planets)[k], at, "_planets")) return false;
            }
        }
        return true;
    }

    bool Game() {
        const String at = "game";
        TGame* g = _game;
        // Rebels that have not joined yet may still join as one more player.
        if (!g->rebelsActivated && (!Whole(_players, 0, TGame::PLAYERS_MAX, at, "players before the rebels") ||
                                    !Whole(Len(g->gameStatsArchive), 0, TGame::PLAYERS_MAX, at,
                                           "gameStatsArchive length before the rebels"))) {
            return false;
        }
        if (!Present(g->playerColors, at, "playerColors") ||
            !Whole(Len(g->playerColors), _players + 1, _players + 1, at, "playerColors length") ||
            !Present(g->gameStatsArchive, at, "gameStatsArchive") ||
            !Whole(Len(g->gameStatsArchive), _players, TGame::PLAYERS_MAX + 1, at, "gameStatsArchive length") ||
            !Timer(g->gameStatsArchiveTimer, at, "gameStatsArchiveTimer") ||
            !Rectangle(g->groupSelectionArea, at, "groupSelectionArea") ||
            !Present(g->campaignMapsWon, at, "campaignMapsWon") || !Present(g->mapEvents, at, "mapEvents") ||
            // Missile slots are bought up to it.
            !Whole(g->missilesPerPlanetLimit, 0, TMapData::MISSILES_MAX, at, "missilesPerPlanetLimit")) {
            return false;
        }
        for (int32_t i = 0; i < Len(g->playerColors); ++i) {
            if (!Present((*g->playerColors)[i], Indexed(at, "playerColors", i), "")) return false;
        }
        for (int32_t i = 0; i < Len(g->racesColors); ++i) {
            if (!Present((*g->racesColors)[i], Indexed(at, "racesColors", i), "")) return false;
        }
        for (int32_t i = 0; i < Len(g->gameStatsArchive); ++i) {
            TGameStatsArchive* archive = (*g->gameStatsArchive)[i];
            const String where = Indexed(at, "gameStatsArchive", i);
            if (!Present(archive, where, "") || !Archive(archive, where)) return false;
        }
        for (auto& [key, value] : *g->mapEvents) {
            auto* event = Cast<TMapEvent>(value);
            const String where = Indexed(at, "mapEvents", key);
            if (!event) return Fail(where, "", "is no map event");
            if (!Whole(event->amount, INT32_MIN, TMapData::SUPPORT_AMOUNT_MAX, where, "amount") ||
                !Real(event->notifyLifetime, -TIMER_MAX, TIMER_MAX, where, "notifyLifetime")) {
                return false;
            }
        }
        return true;
    }

    bool Archive(TGameStatsArchive* archive, const String& at) {
        if (!Present(archive->currentStats, at, "currentStats") || !Stats(archive->currentStats, at + ".currentStats") ||
            !Whole(Len(archive->statsTime), Len(archive->stats), Len(archive->stats), at, "statsTime length")) {
            return false;
        }
        for (int32_t i = 0; i < Len(archive->stats); ++i) {
            TGameStats* stats = (*archive->stats)[i];
            if (!Present(stats, Indexed(at, "stats", i), "") || !Stats(stats, Indexed(at, "stats", i)) ||
                !Whole((*archive->statsTime)[i], 0, TIME_MAX, Indexed(at, "statsTime", i), "")) {
                return false;
            }
        }
        return true;
    }

    bool Stats(TGameStats* s, const String& at) {
        // The share of a map without planets is not a number.
        if (!std::isnan(s->domination) && !Real(s->domination, 0, 1, at, "domination")) return false;
        return Whole(s->population, POPULATION_STATISTIC_MIN, STATISTIC_MAX, at, "population") &&
               Whole(s->planetsOwned, 0, STATISTIC_MAX, at, "planetsOwned") &&
               Whole(s->planetsWon, 0, STATISTIC_MAX, at, "planetsWon") &&
               Whole(s->planetsLost, 0, STATISTIC_MAX, at, "planetsLost") &&
               Whole(s->shipsStarted, 0, STATISTIC_MAX, at, "shipsStarted") &&
               Whole(s->missilesBought, 0, STATISTIC_MAX, at, "missilesBought") &&
               Whole(s->missilesStarted, 0, STATISTIC_MAX, at, "missilesStarted") &&
               Whole(s->planetsHit, 0, STATISTIC_MAX, at, "planetsHit") &&
               Whole(s->shipsHit, 0, STATISTIC_MAX, at, "shipsHit") &&
               Real(s->techtreeProgress, 0, 1, at, "techtreeProgress");
    }

    bool Space() {
        const String at = "space";
        TSpace* s = _space;
        if (!Present(s->viewOffset, at, "viewOffset") || !Point(s->viewOffset, at, "viewOffset") ||
            !Rectangle(s->screenArea, at, "screenArea") ||
            !Whole(s->width, 1, TMapData::SIZE_PIXELS_MAX, at, "width") ||
            !Whole(s->height, 1, TMapData::SIZE_PIXELS_MAX, at, "height") ||
            !Whole(s->minOffsetX, -COORDINATE_MAX, COORDINATE_MAX, at, "minOffsetX") ||
            !Whole(s->maxOffsetX, -COORDINATE_MAX, COORDINATE_MAX, at, "maxOffsetX") ||
            !Whole(s->minOffsetY, -COORDINATE_MAX, COORDINATE_MAX, at, "minOffsetY") ||
            !Whole(s->maxOffsetY, -COORDINATE_MAX, COORDINATE_MAX, at, "maxOffsetY") ||
            !Present(s->planets, at, "planets") ||
            !Whole(Len(s->planets), 0, TMapData::PLANETS_MAX, at, "planets length") ||
            !Present(s->selectedPlanets, at, "selectedPlanets") || !Present(s->_shipsAlive, at, "_shipsAlive") ||
            !Whole(Len(s->_shipsAlive), _players + 1, _players + 1, at, "_shipsAlive length") ||
            !Present(s->missiles, at, "missiles") || !Present(s->ships, at, "ships") ||
            !Present(s->backgroundStars, at, "backgroundStars")) {
            return false;
        }
        _planets = Len(s->planets);
        for (int32_t i = 0; i < Len(s->_shipsAlive); ++i) {
            if (!Whole((*s->_shipsAlive)[i], 0, COUNT_MAX, Indexed(at, "_shipsAlive", i), "")) return false;
        }
        return true;
    }

    bool Planets() {
        for (int32_t i = 0; i < _planets; ++i) {
            TPlanet* planet = (*_space->planets)[i];
            const String at = Indexed("space", "planets", i);
            if (!Present(planet, at, "") || !Planet(planet, i + 1, at)) return false;
        }
        for (int32_t i = 0; i < Len(_space->selectedPlanets); ++i) {
            if (!PlanetOfSpace((*_space->selectedPlanets)[i], "space", "selectedPlanets")) return false;
        }
        return Brains();
    }

    bool Planet(TPlanet* p, int32_t id, const String& at) {
        if (!Whole(p->ID, id, id, at, "ID") || !Whole(p->ownerID, 0, _players, at, "ownerID") ||
            !Present(p->position, at, "position") ||
            !Real(p->position->x, -PLANET_PLACE_MAX, PLANET_PLACE_MAX, at, "position") ||
            !Real(p->position->y, -PLANET_PLACE_MAX, PLANET_PLACE_MAX, at, "position") ||
            !Rectangle(p->area, at, "area") || !Whole(p->size, 0, COORDINATE_MAX, at, "size") ||
            !Real(p->researchPoints, PLANET_RESEARCH_MIN, COUNT_MAX, at, "researchPoints") ||
            !Real(p->lastResearchPoints, PLANET_RESEARCH_MIN, COUNT_MAX, at, "lastResearchPoints") ||
            !Timer(p->nextResearchTimer, at, "nextResearchTimer") ||
            !Timer(p->nextMissileRefillTimer, at, "nextMissileRefillTimer") ||
            !Timer(p->nextPopulationGrowthTimer, at, "nextPopulationGrowthTimer") ||
            !Whole(p->missiles, 0, TMapData::MISSILES_MAX, at, "missiles") ||
            !Whole(p->missilesLimit, 0, TMapData::MISSILES_MAX, at, "missilesLimit") ||
            !Whole(p->population, POPULATION_MIN, POPULATION_MAX, at, "population") ||
            !Real(p->populationGrowthRate, -MODIFIER_MAX, MODIFIER_MAX, at, "populationGrowthRate") ||
            !Counters(p->incomingShips, at, "incomingShips") || !Counters(p->incomingMissiles, at, "incomingMissiles")) {
            return false;
        }
        for (int32_t i = 0; i < Len(p->spawnShipsQueue); ++i) {
            TSpawnShipsCommand* order = (*p->spawnShipsQueue)[i];
            if (order && !LaunchOrder(order, Indexed(at, "spawnShipsQueue", i))) return false;
        }
        return true;
    }

    bool Counters(TArray<int32_t>* counters, const String& at, const char* field) {
        if (!Whole(Len(counters), 0, TPlanet::INCOMING_OWNER_MAX + 1, at, field)) return false;
        for (int32_t i = 0; i < Len(counters); ++i) {
            if (!Whole((*counters)[i], 0, COUNT_MAX, at, field)) return false;
        }
        return true;
    }

    bool LaunchOrder(TSpawnShipsCommand* order, const String& at) {
        return Whole(order->amount, 0, POPULATION_MAX - 1, at, "amount") &&
               Whole(order->createdTime, 0, TIME_MAX, at, "createdTime") &&
               Whole(order->nextSpawnTime, -1, TIME_MAX, at, "nextSpawnTime") &&
               Real(order->spawnInterval, 0, LAUNCH_INTERVAL_MAX, at, "spawnInterval") &&
               PlanetID(order->sourcePlanetID, false, at, "sourcePlanetID") &&
               PlanetID(order->targetPlanetID, false, at, "targetPlanetID");
    }

    bool Crafts(TIntMap* crafts, const char* field) {
        const bool ships = crafts == _space->ships;
        for (auto& [id, value] : *crafts) {
            // Matches hold thousands of crafts: the place is named only for one that fails.
            if (Craft(id, value, ships, String())) continue;
            problem = String();
            return Craft(id, value, ships, Indexed("space", field, id));
        }
        return true;
    }

    bool Craft(int32_t id, Object* value, bool ships, const String& at) {
        auto* craft = ships ? static_cast<TSpacecraft*>(Cast<TShip>(value)) : Cast<TMissile>(value);
        if (!craft) return Fail(at, "", ships ? "is no ship" : "is no missile");
        if (!Whole(craft->ID, id, id, at, "ID") || !Whole(craft->ownerID, 0, _players, at, "ownerID") ||
            !PlanetID(craft->sourcePlanetID, true, at, "sourcePlanetID") ||
            !Present(craft->position, at, "position") || !Point(craft->position, at, "position") ||
            !OptionalPoint(craft->lastPosition, at, "lastPosition") ||
            !OptionalPoint(craft->sourcePosition, at, "sourcePosition") ||
            !OptionalPoint(craft->targetPosition, at, "targetPosition") ||
            !Real(craft->speed, 0, COORDINATE_MAX, at, "speed")) {
            return false;
        }
        if (ships) return PlanetID(craft->targetPlanetID, false, at, "targetPlanetID");
        auto* missile = static_cast<TMissile*>(craft);
        return PlanetID(missile->targetPlanetID, true, at, "targetPlanetID") &&
               Whole(missile->targetShipID, -1, INT32_MAX, at, "targetShipID") &&
               Whole(missile->_targetCheckTurns, 0, TMissile::TARGET_CHECK_TURNS, at, "_targetCheckTurns");
    }

    bool Stars() {
        for (int32_t i = 0; i < Len(_space->backgroundStars); ++i) {
            TBackgroundStar* star = (*_space->backgroundStars)[i];
            if (!star) continue;
            const String at = Indexed("space", "backgroundStars", i);
            if (star->position && !(Real(star->position->x, -COORDINATE_MAX, COORDINATE_MAX, at, "position") &&
                                    Real(star->position->y, -COORDINATE_MAX, COORDINATE_MAX, at, "position") &&
                                    Real(star->position->z, -COORDINATE_MAX, COORDINATE_MAX, at, "position"))) {
                return false;
            }
            for (int32_t k = 0; k < Len(star->colors); ++k) {
                if (!Present((*star->colors)[k], at, "colors")) return false;
            }
            // The pulse runs up the ramp and back down: steps 0 to twice the colours. The flash
            // timer starts again from the interval.
            const int32_t colors = star->colors ? Len(star->colors) : STAR_RAMP_COLORS;
            if (!Whole(star->animPos, 0, 2 * colors, at, "animPos") || !Timer(star->animTime, at, "animTime") ||
                !Timer(star->animDuration, at, "animDuration") || !Timer(star->twinkleTimer, at, "twinkleTimer") ||
                !Whole(star->twinkleInterval, int64_t(-TIMER_MAX), int64_t(TIMER_MAX), at, "twinkleInterval") ||
                !Real(star->twinkleAnimTimer, -TIMER_MAX, TBackgroundStar::twinkleAnimTime, at, "twinkleAnimTimer")) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

String GetSaveGameProblem(TSaveGame* loaded) {
    Checker top;
    const String at = "savegame";
    if (!top.Whole(loaded->_Time_timeGone, 0, TIME_MAX, at, "_Time_timeGone") ||
        !top.Whole(loaded->_GameTimeGameMillisecs, 0, TIME_MAX, at, "_GameTimeGameMillisecs") ||
        !top.Real(loaded->_GameTimeSpeedFactor, 0, SPEED_MAX, at, "_GameTimeSpeedFactor") ||
        !top.Real(loaded->_Entity_globalWorldSpeedFactor, 0, SPEED_MAX, at, "_Entity_globalWorldSpeedFactor") ||
        !top.Real(loaded->_Entity_globalWorldSpeedFactorMod, 0, SPEED_MAX, at, "_Entity_globalWorldSpeedFactorMod") ||
        !top.Present(loaded->_Game, at, "_Game") || !top.Present(loaded->_Space, at, "_Space") ||
        !top.Present(loaded->_EventManagerEvents, at, "_EventManagerEvents")) {
        return top.problem;
    }
    for (Object* item : *loaded->_EventManagerEvents) {
        if (!Cast<TEventBase>(item)) return at + "._EventManagerEvents holds something that is no event";
    }
    MatchChecker match(loaded->_Game, loaded->_Space);
    match.Match();
    return match.problem;
}
