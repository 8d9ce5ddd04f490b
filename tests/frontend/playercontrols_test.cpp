// The human's mouse controls in the space view, fed through the real mouse and keyboard managers:
// clicks select, Ctrl-clicks add, clicks with an own selection send ships, right clicks clear the
// selection only inside the view, and dragged rectangles select the own planets inside them.
#include "source/frontend/playercontrols.h"

#include <gtest/gtest.h>

#include "tests/frontend/match_support.h"

namespace {

class PlayerControls : public MatchFixture<AppLayerTest> {
protected:
    // Planets 1 and 2 are the human's (race 3), 3 the enemy's (race 5), 4 nobody's; all with 10.
    void SetUp() override {
        MatchFixture<AppLayerTest>::SetUp();
        NewMatch();
    }
    // The same match again with fresh input managers, for the next case of a table.
    void NewMatch() {
        Fresh();
        frontEnd->sounds = TArray<String>::Create(0);
        Play({TestGame::Player(3, "human"), TestGame::Player(5)},
             {TestGame::Planet(40, 40, 1), TestGame::Planet(100, 40, 1), TestGame::Planet(40, 120, 2),
              TestGame::Planet(150, 120, 0)});
    }
    int32_t Population(int32_t id) { return space->GetPlanet(id)->population; }
    int32_t Sounds(const char* name) {
        int32_t n = 0;
        for (const String& s : *frontEnd->sounds) n += s == name;
        return n;
    }
};

TEST_F(PlayerControls, AClickActsByTheSelectionItFinds) {
    const struct {
        const char* before;  // planets clicked first, plainly, to make the selection
        int32_t target;
        bool ctrl, paused, observing;
        const char* selection;  // afterwards
        bool sends;             // ships leave the selected planets, with "ship_start"
    } cases[] = {
        {"", 3, false, false, false, "3", false},          // nothing selected: any planet alone
        {"1", 3, false, false, false, "1", true},          // own selection: ships to the enemy
        {"1", 2, false, false, false, "1", true},          // ... and to an own unselected planet
        {"1", 2, true, false, false, "1,2", false},        // Ctrl adds an own planet instead
        {"1", 3, true, false, false, "1", true},           // Ctrl on an enemy planet still sends
        {"3", 1, false, false, false, "1", false},         // an enemy selected: the own planet alone
        {"3", 1, true, false, false, "1", false},          // ... Ctrl too, the selection is not own
        {"1", 3, false, true, false, "3", false},          // paused: a click selects
        {"1", 3, false, false, true, "1", false},          // watching after a defeat: no ships
        {"1", 1, false, false, false, "", false},          // a selected planet is deselected
    };
    for (const auto& c : cases) {
        NewMatch();
        for (const char* id = c.before; *id; ++id) ClickPlanet(*id - '0');
        GameTime::paused = c.paused ? 1 : 0;
        game->GetPlayer(1)->isObserving = c.observing ? 1 : 0;
        ClickPlanet(c.target, c.ctrl);
        const std::string what = std::string("after '") + c.before + "' click " + std::to_string(c.target) +
                                 (c.ctrl ? " with Ctrl" : "") + (c.paused ? " paused" : "") +
                                 (c.observing ? " watching" : "");
        EXPECT_EQ(Selection(), c.selection) << what;
        EXPECT_EQ(Sounds("ship_start"), c.sends ? 1 : 0) << what;
        EXPECT_EQ(Population(1), c.sends ? 5 : 10) << what;
        EXPECT_EQ(Population(2), 10) << what;  // never selected when ships leave
    }
}

TEST_F(PlayerControls, ARightClickClearsTheSelectionOnlyInsideTheView) {
    ClickPlanet(1);
    ClickPlanet(2, true);
    ASSERT_EQ(Selection(), "1,2");
    InputFixture::MoveTo(300, 100);  // over the HUD
    InputFixture::PressButton(2, 300, 100);
    Controls();
    InputFixture::ReleaseButton(2, 300, 100);
    Controls();
    EXPECT_EQ(Selection(), "1,2");
    ClickAt(200, 60, false, 2);  // empty space in the view
    EXPECT_EQ(Selection(), "");
}

TEST_F(PlayerControls, ADraggedRectangleSelectsTheOwnPlanetsInsideInEitherDirection) {
    // From (20, 20) to (120, 130) on the map: planets 1, 2 (own) and 3 (enemy) lie inside.
    const struct {
        float fromX, fromY, toX, toY;
        bool ctrl;
        const char* selection;
    } cases[] = {
        {20, 20, 120, 130, false, "1,2"},
        {120, 130, 20, 20, false, "1,2"},
        {120, 20, 20, 130, false, "1,2"},
        {20, 20, 70, 60, false, "1"},     // the earlier selection is replaced
        {20, 20, 70, 60, true, "2,1"},    // ... or, with Ctrl, added to
        {200, 20, 210, 30, false, ""},   // nothing own inside
    };
    for (const auto& c : cases) {
        NewMatch();
        ClickPlanet(2);
        if (c.ctrl) {
            InputFixture::Press(162);
            Controls();
        }
        InputFixture::MoveTo(ScreenX(c.fromX), ScreenY(c.fromY));
        InputFixture::PressButton(1, ScreenX(c.fromX), ScreenY(c.fromY));
        Controls();  // hit: no planet there
        Controls();  // held: the rectangle starts here
        ASSERT_NE(game->groupSelectionArea, nullptr);
        InputFixture::MoveTo(ScreenX(c.toX), ScreenY(c.toY));
        Controls();
        InputFixture::ReleaseButton(1, ScreenX(c.toX), ScreenY(c.toY));
        Controls();
        EXPECT_EQ(game->groupSelectionArea, nullptr);
        EXPECT_EQ(Selection(), c.selection) << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;
        if (c.ctrl) InputFixture::Release(162);
        EXPECT_EQ(Sounds("ship_start"), 0);
    }
}

TEST_F(PlayerControls, ARectangleReleasedOverTheHudIsFinishedBackInTheView) {
    InputFixture::MoveTo(ScreenX(20), ScreenY(20));
    InputFixture::PressButton(1, ScreenX(20), ScreenY(20));
    Controls();
    Controls();
    InputFixture::MoveTo(300, 150);
    Controls();
    InputFixture::ReleaseButton(1, 300, 150);
    Controls();
    Controls();
    EXPECT_NE(game->groupSelectionArea, nullptr);
    EXPECT_EQ(Selection(), "");
    InputFixture::MoveTo(ScreenX(120), ScreenY(130));
    Controls();
    EXPECT_EQ(game->groupSelectionArea, nullptr);
    EXPECT_EQ(Selection(), "1,2");
}

// A press over the HUD that is held into the view starts the rectangle where the mouse comes in.
TEST_F(PlayerControls, ARectanglePressedOverTheHudStartsWhereTheMouseEntersTheView) {
    InputFixture::MoveTo(300, 150);
    InputFixture::PressButton(1, 300, 150);
    Controls();
    Controls();
    EXPECT_EQ(game->groupSelectionArea, nullptr) << "not while the mouse is over the HUD";
    InputFixture::MoveTo(ScreenX(20), ScreenY(20));
    Controls();
    ASSERT_NE(game->groupSelectionArea, nullptr);
    EXPECT_EQ(game->groupSelectionArea->GetX(), 20);
    EXPECT_EQ(game->groupSelectionArea->GetY(), 20);
    InputFixture::MoveTo(ScreenX(120), ScreenY(130));
    Controls();
    InputFixture::ReleaseButton(1, ScreenX(120), ScreenY(130));
    Controls();
    EXPECT_EQ(game->groupSelectionArea, nullptr);
    EXPECT_EQ(Selection(), "1,2");
}

TEST_F(PlayerControls, ClicksAndDragsMadeWithinOneUpdateCountWhereTheyWereMade) {
    // Everything of a case reaches the game before one update, as after a stall; then the game runs on.
    const auto at = [](TInputEvent::Kind kind, float x, float y) {
        return TInputEvent::Mouse(kind, 1, ScreenX(x), ScreenY(y));
    };
    const auto moveTo = [](float x, float y) { return TInputEvent::Mouse(TInputEvent::MouseMove, 0, ScreenX(x), ScreenY(y)); };
    using K = TInputEvent;
    const struct {
        const char* name;
        std::vector<TInputEvent> input;
        const char* selection;
        int32_t population1;  // 5 once ships left planet 1
    } cases[] = {
        {"a click on the enemy planet, the mouse moving on",
         {moveTo(40, 120), at(K::MouseDown, 40, 120), at(K::MouseUp, 40, 120), moveTo(200, 60)}, "1", 5},
        {"a drag over both own planets, the mouse moving on",
         {moveTo(20, 20), at(K::MouseDown, 20, 20), moveTo(70, 70), moveTo(120, 60), at(K::MouseUp, 120, 60),
          moveTo(200, 150)},
         "1,2", 10},
        {"a Ctrl-click on the other own planet",
         {K::Of(K::KeyDown, 162), moveTo(100, 40), at(K::MouseDown, 100, 40), at(K::MouseUp, 100, 40),
          K::Of(K::KeyUp, 162), moveTo(200, 60)},
         "1,2", 10},
    };
    for (const auto& c : cases) {
        NewMatch();
        ClickPlanet(1);
        for (const TInputEvent& e : c.input) ApplyInputEvent(e);
        for (int i = 0; i < 6; ++i) Controls();
        EXPECT_EQ(Selection(), c.selection) << c.name;
        EXPECT_EQ(Population(1), c.population1) << c.name;
        EXPECT_EQ(game->groupSelectionArea, nullptr) << c.name;
    }
}

TEST_F(PlayerControls, OnlyThePlanetUnderTheMouseIsHovered) {
    InputFixture::MoveTo(ScreenX(100), ScreenY(42));
    Controls();
    EXPECT_EQ(space->GetPlanet(2)->hovered, 1);
    for (int32_t id : {1, 3, 4}) EXPECT_EQ(space->GetPlanet(id)->hovered, 0) << id;
    InputFixture::MoveTo(ScreenX(200), ScreenY(60));
    Controls();
    EXPECT_EQ(space->GetPlanet(2)->hovered, 0);
}

}  // namespace
