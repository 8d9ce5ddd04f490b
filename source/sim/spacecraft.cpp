#include "source/sim/spacecraft.h"

#include <algorithm>
#include <cmath>

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/simworld.h"

namespace {

int32_t NextID(int32_t& counter) {
    counter = WrapInt(int64_t(counter) + 1);
    return counter;
}

// The whole part of the distance between two points.
int32_t WholeDistance(const TVec2D* a, const TVec2D* b) { return DoubleToInt(double(a->DistanceTo(b))); }

// Length and normalising of a vector held in two floats, as the vector class does them.
float Magnitude(float x, float y) { return float(std::sqrt(double(x * x + y * y))); }

void Normalize(float& x, float& y) {
    float m = Magnitude(x, y);
    if (m != 0) {
        x /= m;
        y /= m;
    }
}

// The planets of a flight pass sorted into square cells by their centres, so that a craft
// visits only the planets that can be within reach of it: those whose centre lies within the
// largest planet size plus the larger of the fly-by gap and the avoidance gap (3), and a pixel
// more for rounding. Every planet farther away would neither be reported nor push, so the result
// is the same as visiting all planets in array order; the near ones are visited in that order.
class PlanetGrid {
public:
    static constexpr float CELL = 32.0f;
    static constexpr int32_t CELLS_MAX = 128;  // per axis

    void Build(TArray<TPlanet*>* planets) {
        _planets = planets;
        _count = Len(planets);
        _open = false;
        bool any = false;
        float maxSize = 0;
        for (int32_t i = 0; i < _count; ++i) {
            TPlanet* planet = (*planets)[i];
            if (!Placed(planet)) continue;
            float x = planet->position->x;
            float y = planet->position->y;
            if (!any) {
                _minX = _maxX = x;
                _minY = _maxY = y;
                any = true;
            }
            _minX = std::min(_minX, x);
            _maxX = std::max(_maxX, x);
            _minY = std::min(_minY, y);
            _maxY = std::max(_maxY, y);
            maxSize = std::max(maxSize, float(planet->size));
        }
        if (!any) return;
        _reach = maxSize + std::max(float(TSpacecraft::approachDistanceFlyBy), 3.0f) + 1.0f;
        _columns = CellOf(_maxX, _minX, CELLS_MAX) + 1;
        _rows = CellOf(_maxY, _minY, CELLS_MAX) + 1;
        _cellStart.assign(size_t(_columns * _rows + 1), 0);
        for (int32_t i = 0; i < _count; ++i) {
            TPlanet* planet = (*planets)[i];
            if (Placed(planet)) ++_cellStart[size_t(Cell(planet) + 1)];
        }
        for (size_t c = 1; c < _cellStart.size(); ++c) _cellStart[c] += _cellStart[c - 1];
        _cellPlanets.assign(size_t(_cellStart.back()), 0);
        _fill.assign(_cellStart.begin(), _cellStart.end() - 1);
        GcVector<int32_t>& fill = _fill;
        // In array order, so every cell lists its planets by ascending index.
        for (int32_t i = 0; i < _count; ++i) {
            TPlanet* planet = (*planets)[i];
            if (Placed(planet)) _cellPlanets[size_t(fill[size_t(Cell(planet))]++)] = i;
        }
        _open = true;
    }

    void Close() {
        _open = false;
        _planets = nullptr;
    }

    // The indices of the planets near (x, y) in ascending order; null when the grid is not
    // open for these planets (every planet must then be visited).
    const GcVector<int32_t>* Near(TArray<TPlanet*>* planets, float x, float y) {
        if (!_open || planets != _planets || Len(planets) != _count) return nullptr;
        _near.clear();
        // A craft far off (or at no finite place) is near no planet.
        if (!(x + _reach >= _minX && x - _reach <= _maxX && y + _reach >= _minY && y - _reach <= _maxY)) {
            return &_near;
        }
        int32_t c0 = CellOf(x - _reach, _minX, _columns - 1);
        int32_t c1 = CellOf(x + _reach, _minX, _columns - 1);
        int32_t r0 = CellOf(y - _reach, _minY, _rows - 1);
        int32_t r1 = CellOf(y + _reach, _minY, _rows - 1);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                size_t cell = size_t(r * _columns + c);
                for (int32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) _near.push_back(_cellPlanets[size_t(k)]);
            }
        }
        std::sort(_near.begin(), _near.end());
        return &_near;
    }

private:
    // A planet with a finite centre; any other is never near a craft.
    static bool Placed(TPlanet* planet) {
        return planet && planet->position && std::isfinite(planet->position->x) && std::isfinite(planet->position->y);
    }
    // The cell of a coordinate, limited to 0..last (so that a wider range stays a superset).
    static int32_t CellOf(float v, float origin, int32_t last) {
        double cell = std::floor((double(v) - double(origin)) / double(CELL));
        if (!(cell > 0)) return 0;
        return cell >= double(last) ? last : int32_t(cell);
    }
    int32_t Cell(TPlanet* planet) const {
        return CellOf(planet->position->y, _minY, _rows - 1) * _columns + CellOf(planet->position->x, _minX, _columns - 1);
    }

    bool _open = false;
    TArray<TPlanet*>* _planets = nullptr;
    int32_t _count = 0;
    float _minX = 0, _maxX = 0, _minY = 0, _maxY = 0;
    float _reach = 0;
    int32_t _columns = 0, _rows = 0;
    GcVector<int32_t> _cellStart;    // cell c holds _cellPlanets[_cellStart[c] .. _cellStart[c + 1])
    GcVector<int32_t> _cellPlanets;  // planet indices
    GcVector<int32_t> _fill;         // the next free place of each cell while building
    GcVector<int32_t> _near;         // the answer of the last query, reused
};

// The grid of the open flight pass (made on first use).
PlanetGrid& Grid() {
    static PlanetGrid grid;
    return grid;
}

const GcVector<int32_t>* NearbyPlanets(TArray<TPlanet*>* planets, float x, float y) { return Grid().Near(planets, x, y); }

}  // namespace

TSpacecraft::TSpacecraft() : ID(NextID(TSpacecraft::lastID)) {}

void TSpacecraft::ArriveTarget() { targetPosition = nullptr; }

void TSpacecraft::Update() {
    if (!targetPosition || !position) return;
    int32_t d = WholeDistance(position, targetPosition);
    if (d > 0) {
        // The heading and the push away from planets, worked out in place: the same single
        // precision steps as with vector objects, in the same order, without making any.
        float inverse = 1.0f / float(d);
        float dirX = (targetPosition->x - position->x) * inverse;
        float dirY = (targetPosition->y - position->y) * inverse;
        float avoidX = 0;
        float avoidY = 0;
        int32_t n = 0;
        TArray<TPlanet*>* planets = SimWorld.getPlanets ? SimWorld.getPlanets() : nullptr;
        auto visit = [&](TPlanet* planet) {
            // A listener of the fly-by reports may have ended the flight: no planet matters then.
            if (!targetPosition) return;
            // The target planet (and a planet without a position) is no obstacle.
            if (!planet || !planet->position || planet->position->isSame(targetPosition)) return;
            float gap = position->DistanceTo(planet->position) - float(planet->size);
            if (gap < float(approachDistanceFlyBy) && planet->ownerID != ownerID) {
                planet->OnShipFlyBy(ID, ownerID, this);
            }
            if (gap < 3.0f) {
                n += 1;
                // The push grows sharply as the craft comes close, strongest within one diameter.
                float push = 0.00004f / std::max(gap, 0.0001f);
                avoidX += (position->x - planet->position->x) * push;
                avoidY += (position->y - planet->position->y) * push;
            }
        };
        const GcVector<int32_t>* near = NearbyPlanets(planets, position->x, position->y);
        if (near) {
            for (int32_t index : *near) visit((*planets)[index]);
        } else {
            for (int32_t i = 0; i < Len(planets); ++i) visit((*planets)[i]);
        }
        if (!targetPosition) return;
        // A push straight against the heading (the craft flies through a planet's centre) would
        // only hold it in front of the planet: it pushes to the heading's left instead. A push
        // from behind along the heading only speeds the craft on its way and is left as it is.
        float cross = dirX * avoidY - dirY * avoidX;
        float along = dirX * avoidX + dirY * avoidY;
        float pushLength = Magnitude(avoidX, avoidY);
        if (n > 0 && pushLength > 0 && along < 0 &&
            std::fabs(cross) <= 0.001f * Magnitude(dirX, dirY) * pushLength) {
            float leftX = -dirY;
            float leftY = dirX;
            Normalize(leftX, leftY);
            avoidX = leftX * pushLength;
            avoidY = leftY * pushLength;
        }
        float weight = float(std::max(1, 4 * n));
        dirX = dirX * weight + avoidX;
        dirY = dirY * weight + avoidY;
        Normalize(dirX, dirY);
        float step = GetGameTimeDelta() * speed;
        // A step never carries the craft past its target: within one step it is there.
        if (step > 0 && position->DistanceTo(targetPosition) <= step) {
            position->SetXY(targetPosition->x, targetPosition->y);
        } else {
            position->AddXY(dirX * step, dirY * step);
        }
    }
    d = WholeDistance(position, targetPosition);
    if (d < approachDistanceTarget) ApproachTarget();
    if (d < 1) ArriveTarget();
}

void TSpacecraft::BeginFlights() { Grid().Build(SimWorld.getPlanets ? SimWorld.getPlanets() : nullptr); }

void TSpacecraft::EndFlights() { Grid().Close(); }

void TSpacecraft::KeepIDsAbove(TSpacecraft* craft) {
    if (!craft) return;
    TSpacecraft::lastID = std::max(TSpacecraft::lastID, craft->ID);
    if (Cast<TShip>(craft)) TShip::lastID = std::max(TShip::lastID, craft->ID);
    if (Cast<TMissile>(craft)) TMissile::lastID = std::max(TMissile::lastID, craft->ID);
}

TShip::TShip() { ID = NextID(TShip::lastID); }

void TShip::ApproachTarget() {
    if (targetPlanetID == 0) return;
    if (TPlanet* target = SimFindPlanet(targetPlanetID)) target->OnShipApproaching(ID, ownerID, this);
}

void TShip::ArriveTarget() {
    auto* data = new TData();
    data->AddNumber("sourcePlanetID", sourcePlanetID)
        ->AddNumber("targetPlanetID", targetPlanetID)
        ->AddNumber("ownerID", ownerID);
    TEventSimple::Create("Ship.ArriveTarget", data, this)->Trigger();
    TSpacecraft::ArriveTarget();
}

int32_t TShip::OnTargetedByMissile(int32_t owner, int32_t planetID) {
    targetedByPlayerID = owner;
    targetedByPlanetID = planetID;
    return 1;
}

void TShip::OnMissileApproaching(int32_t /*missileID*/, int32_t /*ownerID*/, TSpacecraft* /*missile*/) {}

void TShip::OnMissileArrives(int32_t /*missileID*/, int32_t /*ownerID*/, TSpacecraft* /*missile*/) {}

TMissile::TMissile() { ID = NextID(TMissile::lastID); }

void TMissile::ApproachTarget() {
    if (TPlanet* planet = SimFindPlanet(targetPlanetID)) {
        planet->OnMissileApproaching(ID, ownerID, this);
    } else if (TShip* ship = targetShipID >= 0 ? SimFindShip(targetShipID) : nullptr) {
        ship->OnMissileApproaching(ID, ownerID, this);
    }
}

void TMissile::ArriveTarget() {
    auto* data = new TData();
    data->AddNumber("sourcePlanetID", sourcePlanetID)
        ->AddNumber("targetPlanetID", targetPlanetID)
        ->AddNumber("targetShipID", targetShipID)
        ->AddNumber("ownerID", ownerID);
    TEventSimple::Create("Missile.ArriveTarget", data, this)->Trigger();
    TSpacecraft::ArriveTarget();
}

void TMissile::Update() {
    _targetCheckTurns -= 1;
    if (_targetCheckTurns <= 0) {
        // A missile whose ship has landed or been destroyed ends its flight here.
        if (targetShipID >= 0 && !SimFindShip(targetShipID)) ArriveTarget();
        _targetCheckTurns = TARGET_CHECK_TURNS;
    }
    TSpacecraft::Update();
}

void SpacecraftStartup() {
    static bool done = false;
    RunOnce(done, [] {
        TSpacecraft::approachDistanceFlyBy = 15;
        TSpacecraft::approachDistanceTarget = 30;
        RegisterType<TSpacecraft, Object>("TSpacecraft");
        RegisterType<TShip, TSpacecraft>("TShip");
        RegisterType<TMissile, TSpacecraft>("TMissile");
    });
}
