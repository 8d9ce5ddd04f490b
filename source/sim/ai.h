// The brain of a computer player: at its own interval on the game clock, shorter the higher its
// difficulty, it spends research points (the tech tree and missile slots by turns), then picks
// the planet with the highest attraction, weighed by a randomly drawn character, and sends ships
// from its planets when it can send more than the target holds.
// Depends on the players (player.h), the space, the game clock, the seeded generator and the match.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/reflection.h"
#include "source/sim/player.h"

class TPlanet;

class TAI : public TPlayerBrain {
public:
    int32_t playerID = 0;
    int32_t difficulty = 0;             // 1..300 once set
    int32_t homePlanetID = -1;          // the first own planet seen; keeps more inhabitants
    int32_t riskyness = 0;              // 1..5: higher keeps fewer at home, attacks with less margin
    int32_t expansiveness = 0;          // 1..5, drawn and kept
    float distanceAttractionMod = 2.0f;    // weight of nearness
    float populationAttractionMod = 1.2f;  // weight of weak targets
    int32_t nemesisPlayerID = -1;       // kept and saved
    TArray<int32_t>* inWarWithPlayerIDs = TArray<int32_t>::Create(0);
    int32_t lastResearchPointUsageType = 0;  // 0: the tech tree next, 1: missiles next
    int64_t nextTickTime = 0;           // game ms of the next tick
    TArray<TPlanet*>* _planets = TArray<TPlanet*>::Create(0);  // the player's planets at the last tick
    int32_t _averagePlanetPopulation = 0;  // mean population of all planets at the last tick

    TAI() = default;
    explicit TAI(int32_t id) : playerID(id) {}

    // Draws riskyness, expansiveness, the population and the distance weights, in this order.
    virtual void RandomizeCharacter();
    // difficulty = the value limited to 1..300; returns 0.
    int32_t SetDifficulty(int32_t value) override;
    // Game ms between two ticks: 600 x 0.92 ^ (3 x difficulty / 100), whole part.
    virtual int32_t GetTickInterval();
    // The population the planet keeps at home (1.5 times more on the home planet), at least 1.
    virtual int32_t GetPlanetPopulationMinimum(int32_t planetID);
    // 1.5 for a player it is at war with, else 1.0.
    virtual float GetEnemyMod(int32_t playerID);
    virtual int32_t IsInWarWithPlayer(int32_t playerID);
    // Picks the most attractive planet and sends ships when they outnumber its defenders; 0 when
    // it has no player, no planets or nothing to spare, else 1.
    virtual int32_t SendShipsToAPlanet();
    // Buys at most one level per track (growth, speed, collection, refill); 1 when it bought
    // one or the tree is complete, 0 otherwise.
    virtual int32_t HandleTechtree();
    // Spends its budget on missile slots of random own planets; returns 1.
    virtual int32_t HandlePlanetaryUpgrades();
    // At its interval: refreshes its view, spends research points, then sends ships. Returns 0.
    int32_t Update() override;

    static void Describe(TTypeBuilder<TAI>& t) {
        t.Field("playerID", &TAI::playerID)
            .Field("difficulty", &TAI::difficulty)
            .Field("homePlanetID", &TAI::homePlanetID)
            .Field("riskyness", &TAI::riskyness)
            .Field("expansiveness", &TAI::expansiveness)
            .Field("distanceAttractionMod", &TAI::distanceAttractionMod)
            .Field("populationAttractionMod", &TAI::populationAttractionMod)
            .Field("nemesisPlayerID", &TAI::nemesisPlayerID)
            .Field("inWarWithPlayerIDs", &TAI::inWarWithPlayerIDs)
            .Field("lastResearchPointUsageType", &TAI::lastResearchPointUsageType)
            .Field("nextTickTime", &TAI::nextTickTime)
            .Field("_planets", &TAI::_planets)
            .Field("_averagePlanetPopulation", &TAI::_averagePlanetPopulation);
    }
};

// Start-up of the computer player: registers TAI; runs after the players.
void AIStartup();
