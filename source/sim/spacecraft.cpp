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

}  // namespace

TSpacecraft::TSpacecraft() : ID(NextID(TSpacecraft::lastID)) {}

void TSpacecraft::ArriveTarget() { targetPosition = nullptr; }

void TSpacecraft::Update() {
    if (!targetPosition || !position) return;
    int32_t d = WholeDistance(position, targetPosition);
    if (d > 0) {
        TVec2D* dir = targetPosition->Copy()->SubtractVec(position)->MultiplyFactor(1.0f / float(d));
        auto* avoid = new TVec2D(0, 0);
        int32_t n = 0;
        TArray<TPlanet*>* planets = SimWorld.getPlanets ? SimWorld.getPlanets() : nullptr;
        for (int32_t i = 0; i < Len(planets); ++i) {
            TPlanet* planet = (*planets)[i];
            // The target planet (and a planet without a position) is no obstacle.
            if (!planet || !planet->position || planet->position->isSame(targetPosition)) continue;
            float gap = position->DistanceTo(planet->position) - float(planet->size);
            if (gap < float(approachDistanceFlyBy) && planet->ownerID != ownerID) {
                planet->OnShipFlyBy(ID, ownerID, this);
            }
            if (gap < 3.0f) {
                n += 1;
                // The push grows sharply as the craft comes close, strongest within one diameter.
                float push = 0.00004f / std::max(gap, 0.0001f);
                avoid->AddVec(position->Copy()->SubtractVec(planet->position)->MultiplyFactor(push));
            }
        }
        // A push straight along the heading (the craft flies through a planet's centre) would
        // only hold it in front of the planet: it pushes to the heading's left instead.
        float cross = dir->x * avoid->y - dir->y * avoid->x;
        float pushLength = avoid->GetMagnitude();
        if (n > 0 && pushLength > 0 && std::fabs(cross) <= 0.001f * dir->GetMagnitude() * pushLength) {
            avoid = (new TVec2D(-dir->y, dir->x))->Normalize()->MultiplyFactor(pushLength);
        }
        dir->MultiplyFactor(float(std::max(1, 4 * n)))->AddVec(avoid)->Normalize();
        float step = GetGameTimeDelta() * speed;
        // A step never carries the craft past its target: within one step it is there.
        if (step > 0 && position->DistanceTo(targetPosition) <= step) {
            position->SetXY(targetPosition->x, targetPosition->y);
        } else {
            position->AddVec(dir->MultiplyFactor(step));
        }
    }
    // A listener of the fly-by reports may have ended the flight.
    if (!targetPosition) return;
    d = WholeDistance(position, targetPosition);
    if (d < approachDistanceTarget) ApproachTarget();
    if (d < 1) ArriveTarget();
}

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
