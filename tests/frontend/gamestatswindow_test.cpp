// The statistics window: the player buttons and the cycling through the players, the statistic
// rows and their highlight, the values shown, the chart's scales and lines, closing, and the
// pixel lines of the chart, driven through the input managers and read back from a real frame.
#include "source/frontend/gamestatswindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/media/bitmapfont.h"
#include "source/sim/gamestats.h"
#include "tests/frontend/matchwindow_support.h"

namespace {

// Where the window of the in-game menu's factory puts things: area (21, 20, 217, 156).
constexpr int32_t COL1 = 33, COL2 = 83, COL3 = 141, COL4 = 195;
// Label rows lie 8 pixels apart, so the block from ROW1 - 2 to ROW4 + 10 holds all four rows of
// labels.
constexpr int32_t ROW1 = 110, ROW2 = 118, ROW3 = 126, ROW4 = 134;
// The chart: x + 10, y + 20, 135 x 65.
constexpr int32_t CHART_X = 31, CHART_Y = 40, CHART_W = 135, CHART_H = 65;

// Plain ints so channel differences can be taken with std::abs without unsigned wrap.
struct Colour {
    int r, g, b;
};

class GameStatsWindowTest : public MatchWindowTest {
protected:
    // Opens the window through the message window collection and returns the topmost window as the
    // statistics window; exitOnClose is passed on unchanged.
    TMessageWindow_GameStats* OpenStats(int32_t exitOnClose = 0) {
        MessageWindowCollection->OpenGameStatsWindow(exitOnClose);
        return Top<TMessageWindow_GameStats>();
    }
    // The player slot's button (1 to 6).
    static int32_t ButtonX(int32_t slot) { return 21 + 159 + (slot > 3 ? 24 : 0); }
    // Slots 1 to 3 form the column at x 180 and slots 4 to 6 the column at x 204, rows 15 pixels
    // apart: slot 5 is at (204, 55).
    static int32_t ButtonY(int32_t slot) { return 20 + 20 + 15 * ((slot - 1) % 3); }
    // Runs ten window steps first, then clicks at (10, 6) inside the slot's button.
    void ClickSlot(int32_t slot) {
        WindowSteps(10);
        Click(ButtonX(slot) + 10, ButtonY(slot) + 6);
    }
    // One snapshot per value into the player's archive, the value as every statistic.
    static void Snapshots(int32_t playerID, std::initializer_list<int32_t> values) {
        TGameStatsArchive* archive = game->GetPlayerGameStatsArchive(playerID);
        for (int32_t v : values) {
            auto* stats = new TGameStats();
            // Only these two fields are set, which are the statistics charted as 0 (population)
            // and 2 (planets owned) in the row test.
            stats->population = v;
            stats->planetsOwned = v;
            archive->AddStats(stats);
        }
    }
    static Colour PlayerColour(int32_t playerID) {
        // playerColors is indexed directly by player ID.
        TColor* c = (*game->playerColors)[playerID];
        return {c->r, c->g, c->b};
    }
    // The pixels of the colour in the rectangle of the frame, as (x, y) pairs.
    static std::vector<std::pair<int32_t, int32_t>> PixelsOf(Colour c, int32_t x, int32_t y, int32_t w, int32_t h) {
        std::vector<uint8_t> rgba;
        std::vector<std::pair<int32_t, int32_t>> found;
        // A failed frame read gives an empty list, which the callers count as no matching pixels.
        if (!ReadFramePixels(x, y, w, h, rgba)) return found;
        for (int32_t py = 0; py < h; ++py)
            for (int32_t px = 0; px < w; ++px) {
                // Row-major RGBA index: in an 8-pixel-wide read, (px 3, py 2) starts at (2 * 8 +
                // 3) * 4 = 76.
                const size_t i = (size_t(py) * w + px) * 4;
                // Each of R, G and B may differ by up to 2; alpha is not compared.
                if (std::abs(rgba[i] - c.r) <= 2 && std::abs(rgba[i + 1] - c.g) <= 2 && std::abs(rgba[i + 2] - c.b) <= 2)
                    found.emplace_back(x + px, y + py);
            }
        return found;
    }
    // Which pixels of the rectangle are lit (all channels above 128), row by row.
    static std::string LitMask(int32_t x, int32_t y, int32_t w, int32_t h) {
        std::vector<uint8_t> rgba;
        // One character per pixel in row-major order with no row breaks, so two masks only compare
        // sensibly for rectangles of the same size; an empty string means the read failed.
        if (!ReadFramePixels(x, y, w, h, rgba)) return "";
        std::string mask;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) mask += rgba[i] > 128 && rgba[i + 1] > 128 && rgba[i + 2] > 128 ? '#' : '.';
        return mask;
    }
    // Whether the window shows the text as a value in its box at (x, y): the right part of the
    // box looks as the text drawn there alone.
    bool ShowsValue(const char* text, int32_t x, int32_t y) {
        // The compared area is 22 x 9, starting 10 pixels right of and 2 above the value's
        // position, inside the 30 x 6 block where the text is drawn right-aligned.
        const int32_t rx = x + 10, ry = y - 2, rw = 22, rh = 9;
        Frame();
        const std::string shown = LitMask(rx, ry, rw, rh);
        Clear();
        GetBitmapFont("small")->drawBlock(text, float(x), float(y), 30, 6, ALIGN_RIGHT_CENTER);
        const std::string alone = LitMask(rx, ry, rw, rh);
        // The window's pixels must equal the lone text's pixels, and the text must light at least
        // one pixel so that two empty areas never count as a match.
        return shown == alone && alone.find('#') != std::string::npos;
    }
};

TEST_F(GameStatsWindowTest, PlayerButtonsPickThePlayerAndEmptySlotsIgnoreClicks) {
    Play({1, 2, 3, 4});
    TMessageWindow_GameStats* window = OpenStats();
    ASSERT_NE(window, nullptr);
    WindowStep();
    // Moving the pointer to (5, 5) keeps it off every button, so no button shows its hover state.
    InputFixture::MoveTo(5, 5);
    WindowStep();
    Frame();
    // Player 1 is shown first, so slot 1 is active; slots 2 to 4 have players, while 5 and 6 have
    // none and are drawn disabled.
    EXPECT_GT(SpriteMatch("charts.button.active", ButtonX(1), ButtonY(1)), 0.99f);
    for (int32_t slot : {2, 3, 4}) EXPECT_GT(SpriteMatch("charts.button.normal", ButtonX(slot), ButtonY(slot)), 0.99f) << slot;
    for (int32_t slot : {5, 6}) {
        EXPECT_GT(SpriteMatch("charts.button.disabled", ButtonX(slot), ButtonY(slot)), 0.99f) << slot;
        EXPECT_LT(SpriteMatch("charts.button.normal", ButtonX(slot), ButtonY(slot)), 0.99f) << slot;
    }
    // A player's button is filled with the player's colour.
    const Colour c3 = PlayerColour(3);
    EXPECT_GT(CountColour(ButtonX(3) + 1, ButtonY(3) + 1, 19, 11, c3.r, c3.g, c3.b), 0);
    EXPECT_EQ(CountColour(ButtonX(5) + 1, ButtonY(5) + 1, 19, 11, c3.r, c3.g, c3.b), 0);
    if (HasFailure()) SaveFrame("stats_buttons");

    // Clicks on slots without a player leave player 1 shown and do not start cycling.
    for (int32_t slot : {5, 6}) {
        ClickSlot(slot);
        EXPECT_EQ(window->playerID, 1) << slot;
        EXPECT_EQ(window->playerIDAuto, 0) << slot;
    }
    ClickSlot(3);
    EXPECT_EQ(window->playerID, 3);
    EXPECT_EQ(window->playerIDAuto, 0);
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(GameStatsWindowTest, ClickingTheShownPlayerCyclesEveryFiveSecondsUntilAnyButton) {
    Play({1, 2, 3, 4});
    TMessageWindow_GameStats* window = OpenStats();
    // Clicking the already shown player turns on automatic cycling.
    ClickSlot(1);
    ASSERT_EQ(window->playerIDAuto, 1);
    // 21 s of updates: each player is shown for 5 s, in turn.
    std::vector<int32_t> shown;
    std::vector<int32_t> runs;
    // 21000 / 33 = 636 steps, taking one step as 33 ms in this test's reckoning.
    for (int32_t i = 0; i < 21000 / 33; ++i) {
        WindowStep();
        // Records each change of the shown player and counts how many steps it stayed shown.
        if (shown.empty() || shown.back() != window->playerID) {
            shown.push_back(window->playerID);
            runs.push_back(0);
        }
        ++runs.back();
    }
    ASSERT_GE(shown.size(), 4u);
    // The order wraps after the last player: 4 is followed by 1.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] % 4 + 1) << "change " << i;
    // The first and last runs are cut by the loop bounds, so only inner runs are checked against
    // 5000 / 33 = 151 steps.
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], 5000 / 33, 1) << "run " << i;
    EXPECT_EQ(std::set<int32_t>(shown.begin(), shown.end()).size(), 4u);

    // The shown player's button is lit like a hovered one while cycling.
    InputFixture::MoveTo(5, 5);
    WindowStep();
    Frame();
    const int32_t now = window->playerID;
    EXPECT_GT(SpriteMatch("charts.button.hover", ButtonX(now), ButtonY(now)), 0.99f);

    // Any button stops it on its player, the shown one included.
    const int32_t other = now % 4 + 1;
    ClickSlot(other);
    EXPECT_EQ(window->playerIDAuto, 0);
    EXPECT_EQ(window->playerID, other);
    // 200 steps are longer than one 151-step run, so a change here would show cycling had not
    // stopped.
    WindowSteps(200);
    EXPECT_EQ(window->playerID, other);
    // Clicking the shown player again restarts cycling; clicking it while cycling stops it again.
    ClickSlot(other);
    ASSERT_EQ(window->playerIDAuto, 1);
    ClickSlot(window->playerID);
    EXPECT_EQ(window->playerIDAuto, 0);
}

TEST_F(GameStatsWindowTest, ARowClickChartsItsStatisticAndHighlightsItsLabel) {
    struct Case {
        int32_t x, y;
        int32_t statistic;
        const char* what;
    };
    const Case cases[] = {
        {COL1 + 2, ROW1 + 3, 0, "population"},       {COL1 + 85, ROW2 + 3, 1, "domination, far right"},
        {COL1 + 2, ROW3 + 3, 10, "tech tree"},       {COL1 + 2, ROW4 + 3, 5, "ships sent"},
        {COL3 + 2, ROW1 + 3, 2, "planets owned"},    {COL3 + 5, ROW2 + 3, 3, "won: left half"},
        {COL3 + 35, ROW2 + 3, 4, "lost: right half"}, {COL3 + 2, ROW3 + 3, 6, "missile slots"},
        {COL3 + 2, ROW4 + 3, 7, "missiles fired"},
    };
    Play({1, 2});
    Snapshots(1, {1, 2, 3});
    TMessageWindow_GameStats* window = OpenStats();
    // Entry 7 of the base palette is the highlight colour looked for below.
    const TColor* yellow = (*GameColorCollection->basePalette)[7];
    std::vector<double> wonLostCentre;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSteps(10);
        Click(c.x, c.y);
        // After a click both the chosen statistic and the one the curves were built for hold the
        // row's value.
        EXPECT_EQ(window->curveDataID, c.statistic);
        EXPECT_EQ(window->curveDataIDBefore, c.statistic) << "the curves follow";
        EXPECT_EQ(WindowCount(), 1);
        Frame();
        // The highlight lies in the clicked row's label and nowhere else among the labels.
        const int32_t labelX = c.x < COL3 ? COL1 : COL3, labelW = c.x < COL3 ? COL2 - COL1 : COL4 - COL3;
        // Snaps y to the top of its row: y = ROW2 + 3 = 121 gives (121 - 110) / 8 * 8 + 110 = 118.
        const int32_t rowY = (c.y - ROW1) / 8 * 8 + ROW1;
        const int32_t inRow = CountColour(labelX, rowY - 1, labelW, 9, yellow->r, yellow->g, yellow->b);
        EXPECT_GT(inRow, 0);
        // The count over the whole label block equals the row's count, so no other label is
        // highlighted.
        EXPECT_EQ(CountColour(COL1, ROW1 - 2, COL4 - COL1, ROW4 + 10 - ROW1, yellow->r, yellow->g, yellow->b), inRow);
        // Won and lost share row 2 of the right column; the mean x of each one's highlight is kept
        // to compare their positions.
        if (c.statistic == 3 || c.statistic == 4) {
            auto pixels = PixelsOf({yellow->r, yellow->g, yellow->b}, COL3, ROW2 - 1, COL4 - COL3, 9);
            double sum = 0;
            for (auto& p : pixels) sum += p.first;
            wonLostCentre.push_back(pixels.empty() ? 0 : sum / double(pixels.size()));
        }
        if (HasFailure()) SaveFrame("stats_rows");
    }
    ASSERT_EQ(wonLostCentre.size(), 2u);
    EXPECT_LT(wonLostCentre[0] + 8, wonLostCentre[1]) << "\"won\" stands left of \"lost\"";
}

TEST_F(GameStatsWindowTest, ValuesAreThoseOfTheShownPlayer) {
    Play({1, 2});
    TGameStats* stats = game->GetPlayerGameStats(2);
    stats->population = 42;
    stats->domination = 0.256f;
    stats->techtreeProgress = 0.129f;
    stats->shipsStarted = 17;
    stats->planetsOwned = 3;
    stats->planetsWon = 7;
    stats->planetsLost = 2;
    stats->missilesBought = 5;
    stats->missilesStarted = 11;
    TMessageWindow_GameStats* window = OpenStats();
    // Set directly, without a click, to pick which player's values are drawn.
    window->playerID = 2;
    struct Case {
        const char* text;
        int32_t x, y;
    };
    // 0.256 shows as "25 %" and 0.129 as "12 %", so the fraction is cut to whole percent, not
    // rounded; won and lost share one box as "7/2".
    const Case cases[] = {{"42", COL2, ROW1}, {"25 %", COL2, ROW2}, {"12 %", COL2, ROW3}, {"17", COL2, ROW4},
                          {"3", COL4, ROW1},  {"7/2", COL4, ROW2},  {"5", COL4, ROW3},    {"11", COL4, ROW4}};
    for (const Case& c : cases) EXPECT_TRUE(ShowsValue(c.text, c.x, c.y)) << c.text;
    EXPECT_FALSE(ShowsValue("26 %", COL2, ROW2)) << "the comparison tells values apart";
    window->playerID = 1;
    EXPECT_FALSE(ShowsValue("42", COL2, ROW1)) << "player 1's population";
}

TEST_F(GameStatsWindowTest, ChartScalesStayInsideTheChart) {
    struct Case {
        const char* what;
        std::vector<int32_t> player1, player2;
    };
    std::vector<int32_t> rising;
    for (int32_t i = 0; i < 20; ++i) rising.push_back(5 * i);
    const Case cases[] = {
        {"all values 0", {0, 0, 0, 0, 0}, {0, 0, 0}},
        {"player 1 beaten early", {10, 20}, rising},
        {"equally long", {95, 50, 30, 0}, {0, 20, 40, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no open windows and a new two-player game, so snapshots of an
        // earlier case cannot leak in.
        MessageWindowCollection->Reset();
        Play({1, 2});
        for (int32_t v : c.player1) Snapshots(1, {v});
        for (int32_t v : c.player2) Snapshots(2, {v});
        OpenStats();
        WindowStep();
        Frame();
        for (int32_t id : {1, 2}) {
            SCOPED_TRACE(id);
            const Colour colour = PlayerColour(id);
            auto all = PixelsOf(colour, 0, 0, 320, 200);
            auto inside = PixelsOf(colour, CHART_X, CHART_Y, CHART_W, CHART_H);
            // The player buttons carry the colour too: only the chart's part of the frame counts.
            auto buttons = PixelsOf(colour, ButtonX(1), ButtonY(1), 48, 45);
            // Every pixel of a player's colour in the 320 x 200 frame must be either in the chart
            // or on the buttons.
            EXPECT_EQ(all.size(), inside.size() + buttons.size()) << "no curve pixel outside the chart";
            ASSERT_FALSE(inside.empty());
            const auto& values = id == 1 ? c.player1 : c.player2;
            const int32_t maxValue = *std::max_element(values.begin(), values.end());
            // top is the smallest y and right the largest x of the curve's pixels in the chart.
            int32_t top = 200, right = 0;
            for (auto& p : inside) {
                top = std::min(top, p.second);
                right = std::max(right, p.first);
            }
            if (maxValue == 0) {
                // With every value 0 the whole curve lies on y = 40 + 65 - 3 = 102.
                EXPECT_EQ(top, CHART_Y + CHART_H - 3) << "on the bottom line";
                for (auto& p : inside) EXPECT_EQ(p.second, CHART_Y + CHART_H - 3);
            } else if (maxValue == 95) {
                // The chart's frame covers its outermost pixels.
                EXPECT_LE(top, CHART_Y + 3) << "the largest value at the top";
            }
            // The longest curve's points spread over the chart's width; a shorter one ends short
            // of where the longest ends. Near the right edge the frame covers the last pixels.
            const size_t longest = std::max(c.player1.size(), c.player2.size());
            // The x step uses the longest series: with 20 points it is 132 / 20 = 6.6, so player
            // 1's two points end at 31 + 3 + 6.6 = 40.6, while the rising series would end at
            // 159.4, beyond covered = 31 + 135 - 12 = 154, and is only checked to reach 154; four
            // equal points end at 34 + 33 * 3 = 133.
            const float step = (CHART_W - 3) / float(longest);
            const float end = CHART_X + 3 + step * float(values.size() - 1);
            const int32_t covered = CHART_X + CHART_W - 12;
            if (end < covered) {
                EXPECT_NEAR(right, end, 1);
            } else {
                EXPECT_GE(right, covered);
            }
        }
        if (HasFailure()) SaveFrame("stats_chart");
    }
}

TEST_F(GameStatsWindowTest, ChartWithoutPointsDrawsNoCurve) {
    Play({1, 2});
    OpenStats();
    WindowStep();
    Frame();
    for (int32_t id : {1, 2}) {
        const Colour colour = PlayerColour(id);
        EXPECT_TRUE(PixelsOf(colour, CHART_X, CHART_Y, CHART_W, CHART_H).empty()) << id;
    }
    // Without snapshots the background sprite still shows where the curves would be.
    EXPECT_GT(SpriteMatch("charts.bg", CHART_X + 10, CHART_Y + 9), 0.9f) << "the empty chart";
}

TEST_F(GameStatsWindowTest, RebelsJoiningWhileOpenGetTheirCurve) {
    Play({1, 2});
    Snapshots(1, {1, 2});
    TMessageWindow_GameStats* window = OpenStats();
    WindowStep();
    // Before the rebels join there is one curve per player.
    ASSERT_EQ(Len(window->curvePoints), 2);
    ASSERT_EQ(game->StartRebels(), 1);
    Snapshots(3, {4, 5, 6});
    WindowSteps(10);
    // Choosing a row rebuilds the curves, which then take in the rebels as player 3 with their
    // three snapshots; the largest value over all curves, 6, comes from them.
    Click(COL3 + 2, ROW1 + 3);  // planets owned
    ASSERT_EQ(window->curveDataIDBefore, 2);
    ASSERT_EQ(Len(window->curvePoints), 3);
    EXPECT_EQ(Len((*window->curvePoints)[2]->y), 3);
    EXPECT_EQ(window->curvePointsYMax, 6);
    Frame();
}

TEST_F(GameStatsWindowTest, DoneRightClickOrEscapeCloseAndMayLeaveForTheMainMenu) {
    enum How { DONE, RIGHT_CLICK, ESCAPE };
    for (int32_t exitOnClose : {0, 1}) {
        for (How how : {DONE, RIGHT_CLICK, ESCAPE}) {
            // Every close method is tried with and without exitOnClose, starting each time from
            // new traced screens.
            SCOPED_TRACE(std::to_string(exitOnClose) + ", " + std::to_string(how));
            PlayOnTracedScreens();
            TMessageWindow_GameStats* window = OpenStats(exitOnClose);
            WindowStep();
            if (how == DONE) ClickOn(window->buttonDone);
            // A right click (button 2) anywhere in the window closes it.
            if (how == RIGHT_CLICK) Click(100, 60, 2);
            if (how == ESCAPE) Escape();
            EXPECT_EQ(WindowCount(), 0);
            // Only with exitOnClose set does closing start a fade to the main menu.
            EXPECT_EQ(FadingTo(), exitOnClose ? "mainmenu" : "");
        }
    }
}

TEST_F(GameStatsWindowTest, RectLinesStepAlongTheLongerAxis) {
    struct Case {
        int32_t x1, y1, x2, y2;
        std::set<std::pair<int32_t, int32_t>> pixels;
    };
    // Each case lists the pixels expected relative to (100, 100): the 5 x 2 line has one pixel per
    // column, the same set in either direction; the 1 x 4 line has one per row; a zero-length line
    // is one pixel.
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
        {3, 3, 3, 3, {{3, 3}}},
        {0, 5, 3, 2, {{0, 5}, {1, 4}, {2, 3}, {3, 2}}},
        {1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                     std::to_string(c.y2));
        Clear();
        DrawRectLine(100 + c.x1, 100 + c.y1, 100 + c.x2, 100 + c.y2);
        std::set<std::pair<int32_t, int32_t>> drawn;
        // The line is searched as white pixels in an 8 x 8 area and shifted back to offsets from
        // (100, 100).
        for (auto& p : PixelsOf({255, 255, 255}, 100, 100, 8, 8)) drawn.emplace(p.first - 100, p.second - 100);
        EXPECT_EQ(drawn, c.pixels);
    }
}

}  // namespace
