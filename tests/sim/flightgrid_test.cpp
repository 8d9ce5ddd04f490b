// Crafts in an open flight pass find nearby planets through a grid instead of testing every
// planet: the flights, the fly-by reports and the planets' defence must come out exactly as with
// every planet tested, also for crafts at the edge of a planet's reach, on cell borders, far
// outside the map and for planets of different sizes outside the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "source/sim/spacecraft.h"
#include "tests/sim/fake_match.h"

namespace {

struct PlanetSpec {
    float x, y;
    int32_t size;
};

const PlanetSpec kPlanets[] = {
    {-40, -40, 11}, {0, 0, 5}, {31.999f, 32, 11}, {64, 64, 30}, {96.5f, 10, 11}, {500, 10, 9}, {1000.5f, 300, 11},
};

// The state of the planets and ships after a few ticks, exactly (floats in hexadecimal).
std::string Fly(bool throughGrid) {
    FakeMatch match;
    for (const PlanetSpec& p : kPlanets) {
        TPlanet* planet = match.AddPlanet(1, 10, 0, 0, 500, 500);
        planet->position->SetXY(p.x, p.y);
        planet->size = p.size;
    }
    TPlanet* target = (*match.planets)[5];
    // Ships of another owner all round each planet, just inside and outside its reach.
    const float offsets[] = {-1.5f, -0.5f, -0.01f, 0, 0.01f, 0.5f, 1.5f};
    for (const PlanetSpec& p : kPlanets) {
        for (float offset : offsets) {
            float r = float(p.size) + float(TSpacecraft::approachDistanceFlyBy) + offset;
            for (int32_t k = 0; k < 12; ++k) {
                double a = double(k) * 3.14159265358979 / 6.0;
                match.AddShip(2, p.x + r * float(std::cos(a)), p.y + r * float(std::sin(a)), target, 40.0f);
            }
        }
    }
    // On and beside cell borders, and far away.
    for (float v : {-32.001f, -0.001f, 0.0f, 31.999f, 32.0f, 32.001f, 63.999f, 64.001f, 95.999f}) {
        match.AddShip(2, v, 20, target, 40.0f);
        match.AddShip(2, 20, v, target, 40.0f);
    }
    match.AddShip(2, -5000, -5000, target, 40.0f);
    match.AddShip(2, 1e7f, 3, target, 40.0f);

    for (int32_t tick = 0; tick < 4; ++tick) {
        if (throughGrid) TSpacecraft::BeginFlights();
        for (auto& [id, ship] : *match.ships->Copy()) {
            if (match.ships->ValueForKey(id) == ship) Cast<TShip>(ship)->Update();
        }
        if (throughGrid) TSpacecraft::EndFlights();
    }

    std::string out;
    char line[160];
    for (TPlanet* p : *match.planets) {
        std::snprintf(line, sizeof line, "planet %d missiles %d incoming %d\n", p->ID, p->missiles,
                      p->GetIncomingMissilesCount(0));
        out += line;
    }
    int32_t first = -1;
    for (auto& [id, o] : *match.ships) {
        auto* s = Cast<TShip>(o);
        if (first < 0) first = id;
        std::snprintf(line, sizeof line, "ship %d at %a %a fired on by %d\n", id - first, double(s->position->x),
                      double(s->position->y), s->targetedByPlanetID);
        out += line;
    }
    std::snprintf(line, sizeof line, "missiles fired %d\n", match.CountOf("Planet.SpawnMissile"));
    out += line;
    return out;
}

}  // namespace

TEST(FlightGrid, FlightsThroughTheGridAreTheFlightsPastEveryPlanet) {
    std::string everyPlanet = Fly(false);
    std::string grid = Fly(true);
    EXPECT_EQ(grid, everyPlanet);
    // The fixture is one where planets do fire at passing ships.
    EXPECT_EQ(everyPlanet.find("missiles fired 0\n"), std::string::npos);
}
