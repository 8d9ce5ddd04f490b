// The space view drawn into a real window and read back before the flip: planet images by race,
// crafts as single pixels in their owner's colour, the corner markers of hovered and selected planets
// and of the dragged rectangle, the drawing clipped to the view, and the stars' parallax and pulse.
#include "source/frontend/spaceview.h"

#include <gtest/gtest.h>

#include "source/frontend/backgroundstarview.h"
#include "source/frontend/playercontrols.h"
#include "tests/frontend/match_support.h"

namespace {

class SpaceView : public MatchFixture<WindowTest> {
protected:
    void SetUp() override {
        MatchFixture<WindowTest>::SetUp();
        if (IsSkipped()) return;
        OpenWindow();
        // Each marker's bright pixel is its first one (the marker phase is 0).
        input.clock.Set(1200);
    }
    static void Draw() {
        ClearTo(0, 0, 0);
        RenderGame(game);
    }
    static TShip* Ship(int32_t owner, float x, float y) {
        auto* ship = new TShip();
        ship->ownerID = owner;
        ship->position = new TVec2D(x, y);
        space->AddShip(ship);
        return ship;
    }
};

TEST_F(SpaceView, PlanetsShowTheirOwnersRaceAndRebelsTheNeutralImage) {
    Play({TestGame::Player(3, "human"), TestGame::Player(5)},
         {TestGame::Planet(40, 40, 1), TestGame::Planet(100, 40, 2), TestGame::Planet(160, 40, 0),
          TestGame::Planet(40, 120, 0)});
    ASSERT_EQ(game->StartRebels(), 1);  // they take the unowned planets 3 and 4
    TPlanet* unowned = space->GetPlanet(4);
    unowned->SetOwner(0);
    space->backgroundStars = TArray<TBackgroundStar*>::Create(0);
    Draw();
    const struct {
        int32_t planet, race;
    } cases[] = {{1, 3}, {2, 5}, {3, 0}, {4, 0}};
    for (const auto& c : cases) {
        TPlanet* p = space->GetPlanet(c.planet);
        // Centred on the position: the 11 pixels run from x - 5 to x + 5.
        for (int32_t dx : {-5, 0, 5}) {
            EXPECT_EQ(Hex(PixelAt(ScreenX(p->position->x) + dx, ScreenY(p->position->y) + 3)),
                      Hex(PlanetImageColor(c.race)))
                << "planet " << c.planet << " dx " << dx;
        }
        EXPECT_EQ(PixelAt(ScreenX(p->position->x) - 6, ScreenY(p->position->y) + 3), 0u) << c.planet;
    }
}

TEST_F(SpaceView, AnOwnerOfARaceOutsideTheRangeIsDrawnWithThatRacesImage) {
    // A race a set-up refuses can still come from a savegame; its image name is looked up as it is.
    TPixmap* pixels = TPixmap::Create(11, 11, PF_RGBA8888);
    pixels->ClearPixels(int32_t(0xFF0000FFu));
    GetRegistry()->Set("planet.-1", (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), "planet.-1", 0));
    Play({TestGame::Player(3, "human"), TestGame::Player(5)},
         {TestGame::Planet(40, 40, 1), TestGame::Planet(100, 40, 2)});
    game->GetPlayer(2)->raceID = -1;
    space->backgroundStars = TArray<TBackgroundStar*>::Create(0);
    Draw();
    TPlanet* p = space->GetPlanet(2);
    EXPECT_EQ(Hex(PixelAt(ScreenX(p->position->x), ScreenY(p->position->y) + 3)), Hex(Rgb(0, 0, 255)));
}

TEST_F(SpaceView, ShipsAndMissilesAreSinglePixelsInTheirOwnersColour) {
    Play({TestGame::Player(3, "human"), TestGame::Player(5)}, {TestGame::Planet(40, 40, 1), TestGame::Planet(200, 150, 2)},
         518, 370);
    space->backgroundStars = TArray<TBackgroundStar*>::Create(0);
    space->ScrollViewTo(30, 20);
    TShip* own = Ship(1, 120.6f, 90.2f);
    TShip* enemy = Ship(2, 140, 90);
    auto* missile = new TMissile();
    missile->ownerID = 2;
    missile->position = new TVec2D(160, 90);
    space->AddMissile(missile);
    // Even 150 ms steps of the running time: the owner's colour; odd ones: palette grey 15.
    input.clock.Set(1000 + 150 * 10);
    const int64_t step = Time::GetAppTimeGone() / 150;
    Draw();
    const uint32_t grey = Rgb((*GameColorCollection->basePalette)[15]);
    const uint32_t missileColour = step % 2 == 0 ? Rgb((*game->playerColors)[2]) : grey;
    EXPECT_EQ(Hex(PixelAt(120 - 30, 90 + 7 - 20)), Hex(Rgb((*game->playerColors)[1])));
    EXPECT_EQ(Hex(PixelAt(140 - 30, 90 + 7 - 20)), Hex(Rgb((*game->playerColors)[2])));
    EXPECT_EQ(Hex(PixelAt(160 - 30, 90 + 7 - 20)), Hex(missileColour));
    for (int32_t dx : {-1, 1}) EXPECT_EQ(PixelAt(120 - 30 + dx, 90 + 7 - 20), 0u);
    EXPECT_EQ(PixelAt(120 - 30, 90 + 7 - 20 + 1), 0u);
    EXPECT_EQ(own->lastPosition->x, 120.6f);  // the drawn position is remembered
    EXPECT_EQ(enemy->lastPosition->y, 90.0f);

    input.clock.Advance(150);
    Draw();
    EXPECT_EQ(Hex(PixelAt(160 - 30, 90 + 7 - 20)),
              Hex(missileColour == grey ? Rgb((*game->playerColors)[2]) : grey));  // it blinks
}

TEST_F(SpaceView, NothingIsDrawnOutsideTheView) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(40, 40, 1)}, 518, 370);
    space->backgroundStars = TArray<TBackgroundStar*>::Create(0);
    Ship(1, 100, 0);    // on the view's top row
    Ship(1, 100, 1);
    Ship(1, 300, 50);   // right of the view at offset 0
    Draw();
    EXPECT_NE(PixelAt(100, 7), 0u);
    EXPECT_EQ(PixelAt(100, 6), 0u);  // the map's row -1 would be here: the HUD's strip stays clear
    EXPECT_EQ(PixelAt(300, 57), 0u);
    int32_t x, y, w, h;
    GetGraphicsManager()->GetViewport(x, y, w, h);
    EXPECT_EQ(w, 320);  // given back
    EXPECT_EQ(h, 200);
}

TEST_F(SpaceView, HoverWinsOverSelectionInThePlanetMarker) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(50, 50, 1, 7)});
    space->backgroundStars = TArray<TBackgroundStar*>::Create(0);
    TPlanet* p = space->GetPlanet(1);
    const uint32_t hover1 = Rgb(TGame::hoverRectCol1), hover2 = Rgb(TGame::hoverRectCol2);
    const uint32_t select1 = Rgb(TGame::selectionRectCol1), select2 = Rgb(TGame::selectionRectCol2);
    const struct {
        int32_t hovered, selected;
        uint32_t bright, dim;
    } cases[] = {{1, 1, hover1, hover2}, {0, 1, select1, select2}, {1, 0, hover1, hover2}, {0, 0, 0, 0}};
    // The marker lies 2 pixels outside the hit rectangle. With the phase at 0 pixels 0 and 3 of each
    // bracket are bright (i mod 3 = 0), 1 and 2 dim.
    TRectangle* area = p->GetArea();
    const int32_t left = ScreenX(area->GetX() - 2), right = left + area->GetIntW() + 4;
    const int32_t bottom = ScreenY(area->GetY() - 2) + area->GetIntH() + 4;
    for (const auto& c : cases) {
        p->hovered = c.hovered;
        p->selected = c.selected;
        Draw();
        const std::string what = "hovered " + std::to_string(c.hovered) + " selected " + std::to_string(c.selected);
        EXPECT_EQ(Hex(PixelAt(left + 3, bottom)), Hex(c.bright)) << what;
        EXPECT_EQ(Hex(PixelAt(left, bottom)), Hex(c.bright)) << what;
        EXPECT_EQ(Hex(PixelAt(left + 1, bottom)), Hex(c.dim)) << what;
        EXPECT_EQ(Hex(PixelAt(right, bottom - 3)), Hex(c.bright)) << what;
        EXPECT_EQ(PixelAt(left + 4, bottom), 0u) << what;  // the brackets are 4 long
    }
}

TEST_F(SpaceView, TheDraggedRectangleIsMarkedWhicheverWayItWasDrawn) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(200, 150, 1)});
    space->backgroundStars = TArray<TBackgroundStar*>::Create(0);
    const uint32_t bright = Rgb(TGame::selectionRectCol1);
    for (TRectangle* r : {new TRectangle(60, 40, 40, 20), new TRectangle(100, 60, -40, -20)}) {
        game->groupSelectionArea = r;
        Draw();
        EXPECT_EQ(Hex(PixelAt(60, 50)), Hex(bright)) << r->GetW();
        EXPECT_EQ(Hex(PixelAt(100, 64)), Hex(bright)) << r->GetW();
        EXPECT_EQ(Hex(PixelAt(61, 47)), Hex(Rgb(TGame::selectionRectCol2))) << r->GetW();
        EXPECT_EQ(PixelAt(64, 47), 0u) << r->GetW();
    }
}

TEST_F(SpaceView, StarsDriftAtEightyPercentOfTheScrollingAndPulseUpAndDown) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(480, 340, 1)}, 518, 370);
    auto* star = new TBackgroundStar(200, 100, -1.0f);
    star->twinkleAnimTimer = 0;
    star->colors = TArray<TGameColor*>::Create(0);
    for (int32_t i = 0; i < 5; ++i) star->colors->Add(TGameColor::Create(60 + 40 * i, 20, 200 - 40 * i));
    space->backgroundStars = TArray<TBackgroundStar*>::Of({star});

    // At offset x 50 the star's offset is the whole part of (-50 x 0.8 + 0.2): -39; at 150, -119.
    space->ScrollViewTo(50, 0);
    Draw();
    EXPECT_EQ(Hex(PixelAt(161, 105)), Hex(Rgb((*star->colors)[0])));
    space->ScrollView(100, 0);
    Draw();
    EXPECT_EQ(Hex(PixelAt(81, 105)), Hex(Rgb((*star->colors)[0])));
    EXPECT_EQ(PixelAt(161, 105), 0u);

    const int32_t ramp[] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0};
    for (int32_t step = 0; step <= 10; ++step) {
        star->animPos = step;
        Draw();
        EXPECT_EQ(Hex(PixelAt(81, 105)), Hex(Rgb((*star->colors)[ramp[step]]))) << "step " << step;
    }
}

TEST_F(SpaceView, AFlashingStarShowsACrossOfTwoPaletteColoursThatSwapHalfway) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(200, 150, 1)});
    auto* star = new TBackgroundStar(100, 60, -1.0f);
    space->backgroundStars = TArray<TBackgroundStar*>::Of({star});
    const uint32_t e11 = Rgb((*GameColorCollection->extendedPalette)[11]);
    const uint32_t e12 = Rgb((*GameColorCollection->extendedPalette)[12]);
    // At offset 0 the star's offsets are the whole parts of 0.2 and 7 x 0.8 + 0.2: (0, 5).
    const int32_t x = 100, y = 65;
    const struct {
        float timer;
        uint32_t horizontal, vertical;  // 0: no cross
    } cases[] = {{0.75f, 0, 0}, {0.5f, e11, e12}, {0.3f, e11, e12}, {0.2f, e12, e11}, {0.01f, e12, e11}, {0, 0, 0}};
    for (const auto& c : cases) {
        star->twinkleAnimTimer = c.timer;
        Draw();
        EXPECT_EQ(Hex(PixelAt(x - 1, y)), Hex(c.horizontal)) << c.timer;
        EXPECT_EQ(Hex(PixelAt(x + 1, y)), Hex(c.horizontal)) << c.timer;
        EXPECT_EQ(Hex(PixelAt(x, y - 1)), Hex(c.vertical)) << c.timer;
        EXPECT_EQ(Hex(PixelAt(x, y + 1)), Hex(c.vertical)) << c.timer;
        EXPECT_EQ(Hex(PixelAt(x, y)), Hex(Rgb((*star->colors)[0]))) << c.timer;  // the star's own pixel on top
    }
}

TEST_F(SpaceView, StarsTwinkleOnWhileTheMatchIsPaused) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(200, 150, 1)});
    TBackgroundStar* star = (*space->backgroundStars)[0];
    Draw();  // the first drawing makes the colours
    star->animDuration = 0.05f;
    GameTime::paused = 1;
    match.Tick(3);
    EXPECT_GT(star->animPos, 0);
}

TEST_F(SpaceView, TheMenuStarFieldFillsTheScreenInsideATenPixelMargin) {
    auto* panel = new TBackgroundStarsPanel();
    ASSERT_EQ(Len(panel->stars), 150);
    for (TBackgroundStar* s : *panel->stars) {
        EXPECT_GE(s->position->x, 10);
        EXPECT_LE(s->position->x, 310);
        EXPECT_GE(s->position->y, 10);
        EXPECT_LE(s->position->y, 190);
        EXPECT_LE(s->position->z, -0.55f);
        EXPECT_GE(s->position->z, -1.0f);
    }
    TBackgroundStar* first = (*panel->stars)[0];
    first->twinkleAnimTimer = 0;
    ClearTo(0, 0, 0);
    panel->Render();
    // Drawn without offset: parallax of (0, 0) is the whole part of -0.2 / z, which is 0.
    EXPECT_EQ(Hex(PixelAt(int32_t(first->position->x), int32_t(first->position->y))),
              Hex(Rgb((*first->colors)[0])));
}

}  // namespace
