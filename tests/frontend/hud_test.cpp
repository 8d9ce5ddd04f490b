// The HUD: the pause and speed controls, buying a missile slot, edge scrolling, the selection
// panel's totals and title, the research and domination bars and the clock, driven through the
// input managers and read back from a real frame.
#include "source/frontend/hud.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "framework/base/persistence/persist.h"
#include "framework/base/time.h"
#include "source/frontend/gamefrontend.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/player.h"
#include "source/sim/space.h"
#include "tests/frontend/hud_support.h"

namespace {

class HudTest : public GameWindowTest {
protected:
    TestGame* match = nullptr;
    THud* savedHud = nullptr;

    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped()) return;
        match = new TestGame();
        savedHud = hud;
        hud = new THud();
        hud->Reset();
    }
    void TearDown() override {
        if (match) {
            hud = savedHud;
            delete match;
        }
        GameWindowTest::TearDown();
    }
    // One HUD tick with the input since the last one.
    void Tick() {
        InputStep();
        hud->Update();
    }
    // A left click at (x, y): pressed in one tick, released in the next.
    void Click(int32_t x, int32_t y) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(1, x, y);
        Tick();
        InputFixture::ReleaseButton(1, x, y);
        Tick();
    }
    void Select(std::initializer_list<int32_t> ids) {
        space->DeselectPlanets();
        for (int32_t id : ids) space->AddSelectedPlanetByID(id);
        hud->OpenSlider(0);
    }
    // Frames until the panel is fully open (0.02 per frame).
    void OpenPanel() {
        for (int32_t i = 0; i < 60; ++i) {
            Clear();
            hud->Render();
        }
    }
    void Frame() {
        Clear();
        hud->Render();
    }
    TPlayer* Human() { return game->GetPlayer(-1); }
};

TEST_F(HudTest, SpaceTogglesThePauseMenuPauseOnlyPausesSpeedButtonsResume) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    InputFixture::MoveTo(300, 5);  // away from the view's edges and the buttons
    int32_t x[THud::MENU_BUTTON_COUNT], y[THud::MENU_BUTTON_COUNT];
    for (int32_t i = 0; i < THud::MENU_BUTTON_COUNT; ++i) {
        int32_t w, h;
        hud->GetMenuButtonRect(i, x[i], y[i], w, h);
        EXPECT_EQ(w, 10) << THud::MENU_BUTTONS[i];
        EXPECT_EQ(x[i], 262 + 12 * i) << THud::MENU_BUTTONS[i];
        x[i] += 5;
        y[i] += 5;
    }
    game->SetPaused(0);
    const struct {
        const char* action;
        int32_t pausedAfter;
        float speedAfter;
    } steps[] = {
        {"space", 1, 1}, {"space", 0, 1}, {"pause", 1, 1}, {"pause", 1, 1}, {"speed3", 0, 3},
        {"pause", 1, 3}, {"speed2", 0, 2}, {"space", 1, 2}, {"speed1", 0, 1}, {"speed1", 0, 1},
    };
    for (const auto& s : steps) {
        const std::string a = s.action;
        if (a == "space") {
            InputFixture::Press(32);
            Tick();
            InputFixture::Release(32);
            Tick();
        } else if (a == "pause") {
            Click(x[0], y[0]);
        } else {
            const int32_t n = a.back() - '0';
            Click(x[n], y[n]);
        }
        EXPECT_EQ(game->IsPaused(), s.pausedAfter) << "after " << a;
        EXPECT_EQ(GameTime::speedFactor, s.speedAfter) << "after " << a;
    }
    // Holding Space toggles once per press.
    InputFixture::Press(32);
    for (int32_t i = 0; i < 5; ++i) Tick();
    InputFixture::Release(32);
    Tick();
    EXPECT_EQ(game->IsPaused(), 1);
}

TEST_F(HudTest, MenuButtonsShowTheirState) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    InputFixture::MoveTo(300, 5);
    InputStep();
    const struct {
        int32_t paused;
        int32_t speed;
        const char* shown[THud::MENU_BUTTON_COUNT];
    } cases[] = {
        {0, 1, {"menu.pause.normal", "menu.speed1.active", "menu.speed2.normal", "menu.speed3.normal", "menu.esc.active"}},
        {0, 3, {"menu.pause.normal", "menu.speed1.normal", "menu.speed2.normal", "menu.speed3.active", "menu.esc.active"}},
        {1, 2, {"menu.pause.active", "menu.speed1.normal", "menu.speed2.normal", "menu.speed3.normal", "menu.esc.active"}},
    };
    for (const auto& c : cases) {
        game->SetPaused(c.paused);
        game->SetGameSpeed(c.speed);
        Frame();
        for (int32_t i = 0; i < THud::MENU_BUTTON_COUNT; ++i) {
            int32_t x, y, w, h;
            hud->GetMenuButtonRect(i, x, y, w, h);
            EXPECT_GT(SpriteMatch(c.shown[i], x, y), 0.95f)
                << c.shown[i] << " paused " << c.paused << " speed " << c.speed;
        }
    }
    // The mouse over a button shows its hover image whatever the state.
    game->SetPaused(1);
    InputFixture::MoveTo(267, 186);
    InputStep();
    Frame();
    EXPECT_GT(SpriteMatch("menu.pause.hover", 262, 181), 0.95f);
}

TEST_F(HudTest, MissileButtonBuysOnlyForOneOwnPlanetWithAPointBelowTheLimit) {
    const struct {
        const char* what;
        std::initializer_list<int32_t> selection;
        float researchPoints;
        int32_t limit;
        bool buys;
        const char* shown;  // the button's image, null when it is not drawn
    } cases[] = {
        {"one own planet", {1}, 3.0f, 10, true, "button.missileup.hover"},
        {"two own planets", {1, 2}, 3.0f, 10, false, nullptr},
        {"an enemy planet", {3}, 3.0f, 10, false, nullptr},
        {"an unowned planet", {4}, 3.0f, 10, false, nullptr},
        {"under one point", {1}, 0.99f, 10, false, "button.missileup.disabled"},
        {"at the limit", {1}, 3.0f, 50, false, "button.missileup.max"},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(StartMatch());
        Select(c.selection);
        Human()->researchPoints = c.researchPoints;
        for (TPlanet* p : *space->planets) p->missilesLimit = c.limit;
        InputFixture::MoveTo(308, 132);
        InputStep();
        OpenPanel();
        if (c.shown) {
            EXPECT_GT(SpriteMatch(c.shown, 301, 126), 0.95f) << c.what;
        } else {
            EXPECT_LT(SpriteMatch("button.missileup.normal", 301, 126), 0.5f) << c.what;
            EXPECT_LT(SpriteMatch("button.missileup.hover", 301, 126), 0.5f) << c.what;
        }
        Click(308, 132);
        int32_t limits = 0;
        for (TPlanet* p : *space->planets) limits += p->missilesLimit;
        EXPECT_EQ(limits, 4 * c.limit + (c.buys ? 1 : 0)) << c.what;
        EXPECT_FLOAT_EQ(Human()->researchPoints, c.researchPoints - (c.buys ? 1 : 0)) << c.what;
    }
    // The normal image while the mouse is elsewhere.
    InputFixture::MoveTo(300, 5);
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    Select({1});
    Human()->researchPoints = 2;
    InputStep();
    OpenPanel();
    EXPECT_GT(SpriteMatch("button.missileup.normal", 301, 126), 0.95f);
}

TEST_F(HudTest, ButtonsAndSpaceRestWhileAWindowIsOpen) {
    ASSERT_NO_FATAL_FAILURE(StartMatch(518, 370));
    MessageWindowCollection->AddMessageWindow(new TMessageWindow());
    game->SetPaused(0);
    const float x = space->viewOffset->x, y = space->viewOffset->y;
    InputFixture::Press(32);
    Tick();
    Click(267, 186);
    InputFixture::MoveTo(3, 10);
    for (int32_t i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(game->IsPaused(), 0);
    EXPECT_EQ(space->viewOffset->x, x);
    EXPECT_EQ(space->viewOffset->y, y);
}

TEST_F(HudTest, EdgeScrollingMovesTwoPixelsPerTickUntilTheLimits) {
    ASSERT_NO_FATAL_FAILURE(StartMatch(518, 370));
    const struct {
        int32_t mx, my;
        int32_t dx, dy;
    } cases[] = {
        {10, 17, -2, -2},    // top-left corner: diagonal
        {11, 18, 0, 0},      // one pixel further in: nothing
        {249, 100, 2, 0},    // right edge (view 0..258)
        {100, 182, 0, 2},    // bottom edge (view 7..191)
        {0, 100, -2, 0},     // the view's own left column
        {260, 100, 0, 0},    // over the HUD, outside the view
        {100, 5, 0, 0},      // above the view
    };
    for (const auto& c : cases) {
        space->ScrollViewTo(100, 100);
        InputFixture::MoveTo(c.mx, c.my);
        Tick();
        EXPECT_EQ(space->viewOffset->x, 100 + c.dx) << c.mx << "," << c.my;
        EXPECT_EQ(space->viewOffset->y, 100 + c.dy) << c.mx << "," << c.my;
    }
    // Held in the top-left corner, the view runs into its limits and stays there.
    space->ScrollViewTo(7, 3);
    InputFixture::MoveTo(4, 12);
    std::string trace;
    for (int32_t i = 0; i < 5; ++i) {
        Tick();
        trace += std::to_string(int(space->viewOffset->x)) + "," + std::to_string(int(space->viewOffset->y)) + " ";
    }
    EXPECT_EQ(trace, "5,1 3,0 1,0 0,0 0,0 ");
}

TEST_F(HudTest, ResearchBarShowsWholePointsAndAFullBarBlinks) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    InputFixture::MoveTo(300, 5);
    InputStep();
    auto segmentAt = [](int32_t i, int32_t& x, int32_t& y) {
        x = i <= 10 ? 103 + 4 * (i - 1) + (i > 5) : 63 + 4 * (i - 1) + (i > 15);
        y = i <= 10 ? 193 : 197;
    };
    auto shown = [&](const char* sprite) {
        std::string s;
        for (int32_t i = 1; i <= 20; ++i) {
            int32_t x, y;
            segmentAt(i, x, y);
            s += SpriteMatch(sprite, x, y) > 0.95f ? '#' : '.';
        }
        return s;
    };
    const struct {
        float points;
        const char* segments;
    } cases[] = {
        {0.0f, "...................."},
        {10.5f, "##########.........."},
        {19.9f, "###################."},
    };
    for (const auto& c : cases) {
        Human()->researchPoints = c.points;
        Frame();
        EXPECT_EQ(shown("bar.researchSmall"), c.segments) << c.points;
    }
    // A full bar: the last segment shows the warning image in the even half-seconds only.
    Human()->researchPoints = 20;
    input.clock.Advance(500 - Time::GetAppTimeGone() % 1000);  // an odd half-second
    Frame();
    EXPECT_EQ(shown("bar.researchWarnSmall"), "....................");
    EXPECT_EQ(shown("bar.researchSmall"), "####################");
    input.clock.Advance(500);
    Frame();
    EXPECT_EQ(shown("bar.researchWarnSmall"), "...................#");
}

TEST_F(HudTest, DominationBarShowsTenthsOfThePlanets) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    InputFixture::MoveTo(300, 5);
    InputStep();
    // Two of four planets are the human's: half the bar.
    Frame();
    std::string s;
    for (int32_t i = 1; i <= 10; ++i) s += SpriteMatch("bar.domination", 199 + 4 * (i - 1) + (i > 5), 193) > 0.95f ? '#' : '.';
    EXPECT_EQ(s, "#####.....");
}

TEST(HudClock, MinutesAndSecondsOfTheTimeGoneOrLeft) {
    const struct {
        int64_t ms;
        int32_t limit;
        const char* text;
    } cases[] = {
        {0, -1, "00:00"},          {307999, -1, "05:07"},      {3600000, 0, "60:00"},
        {6000000, -1, "100:00"},   {0, 300, "05:00"},          {999, 300, "05:00"},
        {1000, 300, "04:59"},      {300000, 300, "00:00"},
        // Past the limit (a human who lost by it plays on) the time left runs below zero.
        {301000, 300, "00:-1"},    {361000, 300, "-1:-1"},     {900000, 300, "-10:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(THud::ClockText(c.ms, c.limit).ToUTF8(), c.text) << c.ms << " ms, limit " << c.limit;
}

// The HUD's font is fetched at its first render: a font in a savegame's HUD is not read.
TEST(HudSaved, FontInTheFileIsNotRead) {
    TPersist* writer = (new TXMLPersistenceBuilder())->Build();
    std::string text = writer->SerializeToString(new THud()).ToUTF8();
    writer->Free();
    const size_t at = text.find("<THud id=\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.insert(text.find('>', at) + 1,
                "<field name=\"font\" type=\"TBitmapFont\"><TBitmapFont id=\"ZZZZ\"></TBitmapFont></field>");
    TPersist* reader = (new TXMLPersistenceBuilder())->Build();
    auto* loaded = Cast<THud>(reader->DeSerializeObject(String(text.c_str()), nullptr));
    reader->Free();
    ASSERT_NE(loaded, nullptr) << text;
    EXPECT_EQ(loaded->font, nullptr);
    EXPECT_NE(loaded->minimap, nullptr);
}

// A saved HUD whose panel the drawing can place loads as it is, also outside its usual range (the
// panel then settles at open or closed); an opening whose door travel is no whole number the
// drawing takes, or research points that are no number, make the savegame refused.
TEST(HudSaved, APanelTheDrawingCanPlaceLoadsAndOneItCannotIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float opening;
        int32_t direction;
        float rp;
        bool refused;
    } cases[] = {
        {0.5f, 1, 2.5f, false},  {1.5f, 0, 0, false},    {-0.25f, -1, 0, false}, {0, 7, 0, false},
        {0, -2147483647, 0, false}, {1e8f, 0, 0, false}, {1e30f, 0, 0, true},   {-1e30f, 0, 0, true},
        {nan, 0, 0, true},       {0.5f, 0, inf, true},   {0.5f, 0, nan, true},
    };
    for (const auto& c : cases) {
        auto* saved = new THud();
        saved->sliderOpenPercentage = c.opening;
        saved->sliderDirection = c.direction;
        saved->rpCount = c.rp;
        // Recorded on the screen that is current, whichever an earlier case left: only the panel is judged.
        auto* frontEnd = new TGameFrontEnd();
        const std::string problem = frontEnd->GetSavedFrontEndProblem(saved, frontEnd->CurrentScreenName()).ToUTF8();
        EXPECT_EQ(!problem.empty(), c.refused)
            << "opening " << c.opening << ", direction " << c.direction << ", research " << c.rp << ": " << problem;
    }
}

TEST_F(HudTest, ClockBlinksYellowThenRedInTheLastTwoMinutes) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    InputFixture::MoveTo(300, 5);
    InputStep();
    game->mapTimeLimit = 300;
    const struct {
        int64_t gameMs;
        bool red, yellow;  // in the blink-on half-second
    } cases[] = {
        {0, false, false},        {180000, false, false},  {181000, false, true},
        {240000, false, true},    {241000, true, false},   {299999, true, false},
        {400000, true, false},
    };
    for (const auto& c : cases) {
        GameTime::gameMillisecs = c.gameMs;
        input.clock.Advance(1000 - Time::GetAppTimeGone() % 1000);  // an even half-second
        Frame();
        const int32_t white = CountColour(273, 0, 34, 8, 255, 255, 255);
        EXPECT_EQ(CountColour(273, 0, 34, 8, 193, 129, 120) > 0, c.red) << c.gameMs;
        EXPECT_EQ(CountColour(273, 0, 34, 8, 213, 223, 124) > 0, c.yellow) << c.gameMs;
        EXPECT_EQ(white > 0, !c.red && !c.yellow) << c.gameMs;
        // The other half-second is white.
        input.clock.Advance(500);
        Frame();
        EXPECT_GT(CountColour(273, 0, 34, 8, 255, 255, 255), 0) << c.gameMs;
        EXPECT_EQ(CountColour(273, 0, 34, 8, 193, 129, 120), 0) << c.gameMs;
    }
}

TEST_F(HudTest, PanelSumsTheSelectionAndKeepsItWhileClosing) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    InputFixture::MoveTo(300, 5);
    InputStep();
    TPlanet* a = space->GetPlanet(1);
    TPlanet* b = space->GetPlanet(2);
    a->population = 12;
    b->population = 7;
    a->researchPoints = 1.25f;
    b->researchPoints = 2.5f;
    a->missiles = 3;
    b->missiles = 4;
    a->missilesLimit = 10;
    b->missilesLimit = 20;
    Frame();
    const int32_t closedTitleGrey = CountColour(263, 62, 52, 11, 179, 179, 179);

    Select({1});
    OpenPanel();
    EXPECT_EQ(hud->sliderOpenPercentage, 1.0f);
    EXPECT_EQ(hud->sliderDirection, 0);
    EXPECT_EQ(hud->popCount, 12);
    EXPECT_EQ(hud->selectionTitle, a->name);

    Select({1, 2});
    Frame();
    EXPECT_EQ(hud->popCount, 19);
    EXPECT_FLOAT_EQ(hud->rpCount, 3.75f);
    EXPECT_EQ(hud->missileCount, 7);
    EXPECT_EQ(hud->missileLimit, 30);
    EXPECT_EQ(hud->selectionTitle.ToUTF8(), "MULTIPLE");
    // The numbers stand on the panel in light grey.
    EXPECT_GT(CountColour(269, 89, 20, 10, 179, 179, 179), 0);
    EXPECT_GT(CountColour(263, 62, 52, 11, 179, 179, 179), closedTitleGrey);

    // Deselected: the panel closes with the last totals and title.
    space->DeselectPlanets();
    hud->CloseSlider(0);
    Frame();
    EXPECT_EQ(hud->popCount, 19);
    EXPECT_EQ(hud->selectionTitle.ToUTF8(), "MULTIPLE");
    EXPECT_EQ(hud->sliderDirection, -1);
    for (int32_t i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(hud->sliderOpenPercentage, 0.0f);
    EXPECT_EQ(hud->sliderDirection, 0);
    // Closed, the doors cover the title plate again.
    EXPECT_EQ(CountColour(263, 62, 52, 11, 179, 179, 179), closedTitleGrey);

    // Restarting: fully closed then opening, or fully open then closing; Reset forgets it all.
    hud->OpenSlider(1);
    EXPECT_EQ(hud->sliderOpenPercentage, 0.0f);
    hud->CloseSlider(1);
    EXPECT_EQ(hud->sliderOpenPercentage, 1.0f);
    hud->Reset();
    EXPECT_EQ(hud->sliderOpenPercentage, 0.0f);
    EXPECT_EQ(hud->sliderDirection, 0);
    EXPECT_EQ(hud->popCount, 0);
    EXPECT_EQ(hud->missileLimit, 0);
    EXPECT_TRUE(hud->selectionTitle.IsEmpty());
}

}  // namespace
