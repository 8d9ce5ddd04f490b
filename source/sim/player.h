// One participant of a match, the human or a computer player: its race and the rate modifiers
// the race gives, its difficulty and state, the research points it collects from its planets,
// its tech tree and, for a computer player, its brain. It sends ships from its planets and gives
// the planets their owner's rates. The player's planets are those of the global space.
// Depends on the tech tree, planets, the space, the game clock and the match links (simworld.h).
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "source/sim/techtree.h"

class TPlanet;

// What a player needs of a computer player's brain; the computer player's class extends it.
class TPlayerBrain : public Object {
public:
    // Takes the player's new difficulty (1..300).
    virtual int32_t SetDifficulty(int32_t difficulty) = 0;
    // The brain's turn in the tick; it paces itself on the game clock.
    virtual int32_t Update() = 0;
};

class TPlayer : public Object {
public:
    static constexpr int32_t COLLECT_RESEARCH_POINTS_TIME = 5;  // seconds between two collections
    static constexpr int32_t RESEARCH_POINTS_MAX = 20;
    static constexpr int32_t TECH_POINTS_MAX = 20;
    static constexpr int32_t PLAYERSTATE_ALIVE = 0;
    static constexpr int32_t PLAYERSTATE_LOST = 1;
    static constexpr int32_t PLAYERSTATE_WON = 2;

    int32_t playerID = 0;
    int32_t difficulty = 100;  // 1..300 after SetDifficulty
    int32_t raceID = 0;        // 1..8, 7: the rebels
    float raceResearchRateMod = 1.0f;
    float raceCollectResearchPointsRateMod = 1.0f;
    float raceShipSpeedMod = 1.0f;
    float racePopulationGrowthRateMod = 1.0f;
    float raceMissileRefillRateMod = 1.0f;
    int32_t state = PLAYERSTATE_ALIVE;
    int32_t isObserving = 0;   // 1: the beaten human watches on
    String name;               // the race's name
    TPlayerBrain* AI = nullptr;  // null for the human
    TTechTree* techTree = new TTechTree();
    float researchPoints = 0;  // collected, 0..20
    double nextCollectResearchPointsTimer = 5.0;  // scaled seconds to the next collection

    TPlayer() = default;
    explicit TPlayer(int32_t id) : playerID(id) {}

    // 1 while the player is alive.
    virtual int32_t IsAlive();
    // Stores the race, takes its name from the match's race names (empty without one) and its
    // modifiers; races 5 and up keep the modifiers they had.
    virtual void SetRace(int32_t raceID);
    // Stores the value limited to 1..300 and passes it to the brain; returns 0.
    virtual int32_t SetDifficulty(int32_t value);
    // Pixels per second: the tech tree's ship speed modifier x 7 x the race's.
    virtual float GetShipSpeed();
    // The race's research modifier.
    virtual float GetResearchRateMod();
    // The tech tree's modifier of the track times the race's.
    virtual float GetMissileRefillRateMod();
    virtual float GetCollectResearchPointsRateMod();
    virtual float GetPopulationGrowthRateMod();
    // The planets' research production added, limited to 0..20, whole part.
    virtual int32_t GetResearchPointsProductionRate();
    // Takes every planet's points (limited to 20 in all); returns the whole part of what was taken.
    virtual int32_t CollectResearchPoints();
    // Sends ships from every planet of the array (null elements skipped); the sum of the
    // results, -1 for an empty array.
    virtual int32_t SpawnShipsFromPlanets(TArray<TPlanet*>* planets, int32_t targetPlanetID);
    // Sends half the planet's population towards the target, one ship every 100 / count game
    // ms; the count, or -1 (nothing sent) for a planet that is not the player's.
    virtual int32_t SpawnShipsFromPlanet(TPlanet* planet, int32_t targetPlanetID);
    virtual TTechTree* GetTechTree();
    // The share of all planets the player owns, 0..1.
    virtual float GetSpaceDominationPercentage();
    // The population of the player's planets, at most the largest int.
    virtual int32_t GetTotalPopulation();
    // researchPoints truncated.
    virtual int32_t GetResearchPoints();
    // GetResearchPoints() / 20.
    virtual float GetResearchPointsPercentage();
    // The collection timer runs at game speed times the collection modifier (collecting when it
    // runs out), then the brain takes its turn; 1 when there is a brain, else 0.
    virtual int32_t Update();

    static void Describe(TTypeBuilder<TPlayer>& t) {
        t.Field("playerID", &TPlayer::playerID)
            .Field("difficulty", &TPlayer::difficulty)
            .Field("raceID", &TPlayer::raceID)
            .Field("raceResearchRateMod", &TPlayer::raceResearchRateMod)
            .Field("raceCollectResearchPointsRateMod", &TPlayer::raceCollectResearchPointsRateMod)
            .Field("raceShipSpeedMod", &TPlayer::raceShipSpeedMod)
            .Field("racePopulationGrowthRateMod", &TPlayer::racePopulationGrowthRateMod)
            .Field("raceMissileRefillRateMod", &TPlayer::raceMissileRefillRateMod)
            .Field("state", &TPlayer::state)
            .Field("isObserving", &TPlayer::isObserving)
            .Field("name", &TPlayer::name)
            .Field("AI", &TPlayer::AI)
            .Field("techTree", &TPlayer::techTree)
            .Field("researchPoints", &TPlayer::researchPoints)
            .Field("nextCollectResearchPointsTimer", &TPlayer::nextCollectResearchPointsTimer);
    }

private:
    // The player's planets in map order (none without a space).
    TArray<TPlanet*>* OwnPlanets();
};

// Points the planets' rate look-ups (SimWorld.populationGrowthRateMod, researchRateMod,
// missileRefillRateMod, shipSpeed) at the players found through SimWorld.getPlayer; a missing
// player has rates 0.
void LinkPlayersToSimWorld();

// Start-up of the players: registers the classes and links the rates to SimWorld; runs after
// the tech tree, the planets and the space.
void PlayerStartup();
