// The minimap drawn into a real window: the outline of the view's part of a larger map, clicks that
// scroll the view within its limits, and maps without an outline or without a size.
#include "source/frontend/minimap.h"

#include <gtest/gtest.h>

#include "framework/platform/drawstate.h"
#include "source/sim/gamecolor.h"
#include "tests/frontend/match_support.h"

namespace {

// Clicks, through the input managers without a window (an open window's pointer would stand in).
class MinimapClicks : public MatchFixture<AppLayerTest> {
protected:
    TMinimap* minimap = new TMinimap();
    // A press after a pause, so that presses in a row do not make a double click.
    void PressAt(int32_t x, int32_t y) {
        input.clock.Advance(500);
        TakeInputSnapshot();
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(1, x, y);
        input.clock.Advance(33);
        TakeInputSnapshot();
        minimap->Update();
        InputFixture::ReleaseButton(1, x, y);
        input.clock.Advance(33);
        TakeInputSnapshot();
    }
};

class Minimap : public MatchFixture<WindowTest> {
protected:
    TMinimap* minimap = new TMinimap();
    void SetUp() override {
        MatchFixture<WindowTest>::SetUp();
        if (IsSkipped()) return;
        OpenWindow();
    }
    void Draw() {
        ClearTo(0, 0, 0);
        minimap->Update();
        minimap->Render();
    }
};

TEST_F(Minimap, ALargerMapShowsTheViewsOutlineAndClicksScrollToTheLimits) {
    const uint32_t outline = Rgb(193, 129, 120);
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(400, 300, 1)}, 518, 370);
    Draw();
    // 22 x 14 from (267, 16): corners lit, the pixel beyond each edge black.
    EXPECT_EQ(Hex(PixelAt(267, 16)), Hex(outline));
    EXPECT_EQ(Hex(PixelAt(288, 16)), Hex(outline));
    EXPECT_EQ(Hex(PixelAt(267, 29)), Hex(outline));
    EXPECT_EQ(Hex(PixelAt(288, 29)), Hex(outline));
    EXPECT_EQ(PixelAt(289, 16), 0u);
    EXPECT_EQ(PixelAt(267, 30), 0u);
    EXPECT_EQ(PixelAt(270, 20), 0u);  // inside the outline: the black area

    space->ScrollViewTo(259, 185);
    Draw();
    EXPECT_EQ(Hex(PixelAt(267 + 22, 16 + 14)), Hex(outline));  // the outline follows the view
    EXPECT_EQ(Hex(PixelAt(267 + 43, 16 + 27)), Hex(outline));
}

TEST_F(MinimapClicks, AClickCentresTheOutlineWithinTheViewsLimits) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(400, 300, 1)}, 518, 370);
    PressAt(310, 43);  // the minimap's bottom-right pixel
    EXPECT_EQ(space->viewOffset->x, 259);
    EXPECT_EQ(space->viewOffset->y, 185);
    PressAt(289, 30);  // the outline's centre on the mouse: (289 - 11 - 267) / 0.085, (30 - 7 - 16) / 0.0757
    EXPECT_EQ(space->viewOffset->x, int32_t(11 / (44.0f / 518)));
    EXPECT_EQ(space->viewOffset->y, int32_t(7 / (28.0f / 370)));
    PressAt(267, 16);
    EXPECT_EQ(space->viewOffset->x, 0);
    EXPECT_EQ(space->viewOffset->y, 0);
}

TEST_F(Minimap, PlanetsArePixelsInTheirOwnersColour) {
    Play({TestGame::Player(3, "human"), TestGame::Player(5)},
         {TestGame::Planet(100, 100, 1), TestGame::Planet(200, 50, 2), TestGame::Planet(300, 200, 0)}, 440, 280);
    Draw();  // one map pixel is a tenth of a minimap pixel
    EXPECT_EQ(Hex(PixelAt(277, 26)), Hex(Rgb((*game->playerColors)[1])));
    EXPECT_EQ(Hex(PixelAt(287, 21)), Hex(Rgb((*game->playerColors)[2])));
    EXPECT_EQ(Hex(PixelAt(297, 36)), Hex(Rgb((*game->playerColors)[0])));
}

TEST_F(Minimap, OnlyTheOutlineLeavesTheDrawingColourWhite) {
    // The last planet is unowned, drawn in (11, 11, 11); the outline, when there is one, comes after it.
    struct Case {
        int32_t width, height;
        int32_t r, g, b;
    };
    for (const Case& c : {Case{259, 185, 11, 11, 11}, Case{518, 370, 255, 255, 255}}) {
        Play({TestGame::Player(3, "human")}, {TestGame::Planet(100, 100, 1), TestGame::Planet(200, 150, 0)}, c.width,
             c.height);
        (*game->playerColors)[0] = TGameColor::Create(11, 11, 11);
        Draw();
        int32_t r = -1, g = -1, b = -1;
        GetDrawState().GetColor(r, g, b);
        EXPECT_EQ(r, c.r) << c.width;
        EXPECT_EQ(g, c.g) << c.width;
        EXPECT_EQ(b, c.b) << c.width;
    }
}

TEST_F(Minimap, AViewSizedMapHasNoOutline) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(200, 150, 1)});
    Draw();
    EXPECT_EQ(PixelAt(267, 16), 0u);
    EXPECT_EQ(PixelAt(288, 16), 0u);
    EXPECT_EQ(PixelAt(267, 29), 0u);
}

TEST_F(MinimapClicks, AViewSizedMapStaysPut) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(200, 150, 1)});
    for (auto [x, y] : {std::pair{310, 43}, std::pair{290, 30}, std::pair{267, 16}}) {
        PressAt(x, y);
        EXPECT_EQ(space->viewOffset->x, 0) << x;
        EXPECT_EQ(space->viewOffset->y, 0) << y;
    }
}

TEST_F(MinimapClicks, AClickIsIgnoredWhileAModalWindowIsOpen) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(400, 300, 1)}, 518, 370);
    auto* windows = new TRecordingFrontEnd();
    windows->modalWindowOpen = 1;
    SetMatchFrontEnd(windows);
    PressAt(310, 43);
    EXPECT_EQ(space->viewOffset->x, 0);
    EXPECT_EQ(space->viewOffset->y, 0);
}

TEST_F(MinimapClicks, AMapWithoutSizeDoesNotDivideByZero) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(200, 150, 1)});
    space->width = 0;
    space->height = 0;
    PressAt(300, 30);
    EXPECT_EQ(minimap->scaleX, 0.0f);
    EXPECT_EQ(minimap->spaceViewportScaleY, 0.0f);
    EXPECT_EQ(space->viewOffset->x, 0);  // the scroll target is 0 and the old limits still hold
    EXPECT_EQ(space->viewOffset->y, 0);
}

// An area at fractional values (from a savegame, say) is hit-tested at its whole-number place and size.
TEST_F(MinimapClicks, AFractionalAreaIsHitAtItsWholeNumberPlace) {
    Play({TestGame::Player(3, "human")}, {TestGame::Planet(400, 300, 1)}, 518, 370);
    minimap->area = new TRectangle(266.6f, 15.6f, 44.6f, 28.6f);  // taken as (266, 15, 44, 28)
    const float scaleX = 44.6f / 518, scaleY = 28.6f / 370;
    const struct {
        int32_t x, y;
        int32_t viewX, viewY;  // the view starts at (100, 100)
    } cases[] = {
        {266, 15, 0, 0},      // the whole-number top-left pixel: the outline's centre is clamped to the corner
        {310, 43, 100, 100},  // beyond the whole-number area: not a click on the minimap
        {309, 42, 259, 185},  // the last pixel inside: scrolled as far as the view goes
        {297, 32, int32_t(20 / scaleX), int32_t(10 / scaleY)},  // (297 - 11 - 266), (32 - 7 - 15)
    };
    for (const auto& c : cases) {
        space->ScrollViewTo(100, 100);
        PressAt(c.x, c.y);
        EXPECT_EQ(space->viewOffset->x, c.viewX) << c.x << "," << c.y;
        EXPECT_EQ(space->viewOffset->y, c.viewY) << c.x << "," << c.y;
    }
}

}  // namespace
