/*
 * Implements the statistics window. Open lays out the text columns and rows from the window's
 * area. Update reads clicks on the player buttons and on the statistic labels, rebuilds the
 * curves, and closes the window on DONE or a right click. Render draws the labels, the chosen
 * player's values, the six player buttons and the chart. curveDataIDBefore acts as a cache key:
 * UpdateCurve rebuilds only when it differs from curveDataID, and RenderCurve draws only when the
 * two match. DrawRectLine is the pixel-by-pixel line drawer the chart uses.
 */
#include "source/frontend/gamestatswindow.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/screen.h"
#include "framework/base/time.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/helper.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/frontend/gamesprite.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/gamestats.h"

namespace {

constexpr int32_t PLAYER_BUTTONS = 6;
constexpr int32_t PLAYER_BUTTONS_PER_COLUMN = 3;
// Time each player stays shown while cycling automatically, in milliseconds.
constexpr int32_t CYCLE_MS = 5000;

// The statistics of the rows (TGameStats.GetAtIndex).
constexpr int32_t STAT_POPULATION = 0;
constexpr int32_t STAT_DOMINATION = 1;
constexpr int32_t STAT_PLANETS_OWNED = 2;
constexpr int32_t STAT_PLANETS_WON = 3;
constexpr int32_t STAT_PLANETS_LOST = 4;
constexpr int32_t STAT_SHIPS_STARTED = 5;
constexpr int32_t STAT_MISSILES_BOUGHT = 6;
constexpr int32_t STAT_MISSILES_STARTED = 7;
constexpr int32_t STAT_TECHTREE = 10;

// Uses the palette's base entry at index when it exists and is not null; otherwise a new colour is
// built from the fallback channels on every call.
const TColor* BaseColour(int32_t index, int32_t r, int32_t g, int32_t b) {
    if (GameColorCollection && index < Len(GameColorCollection->basePalette)) {
        if (TGameColor* entry = (*GameColorCollection->basePalette)[index]) return entry;
    }
    return TColor::Create(r, g, b);
}

const TColor* Highlight() { return BaseColour(7, 213, 223, 124); }

void White() { GetDrawState().SetColor(255, 255, 255); }

// The player slots of the match (the rebels count once they joined).
int32_t PlayerSlots() { return game ? Len(game->players) : 0; }

TColor* PlayerColour(int32_t playerID) {
    // playerID indexes playerColors directly, and any id outside the array gives null.
    if (!game || playerID < 0 || playerID >= Len(game->playerColors)) return nullptr;
    return (*game->playerColors)[playerID];
}

String Number(int32_t n) { return String::FromInt(n); }

}  // namespace

// Stepwise line drawing that tracks an error term along the longer axis. For (0,0) to (4,2): large
// 4, small 2, and the side step happens on steps 2 and 4, giving pixels (0,0), (1,0), (2,1), (3,1)
// and (4,2), which is large + 1 pixels.
void DrawRectLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int32_t sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    // Equal spans step along x; identical end points draw just the first pixel.
    const bool alongX = dx >= dy;
    const int32_t large = alongX ? dx : dy, small = alongX ? dy : dx;
    int32_t x = x1, y = y1, e = 0;
    DrawRect(float(x), float(y), 1, 1);
    for (int32_t step = 0; step < large; ++step) {
        // Steps sideways once the accumulated error would pass half of the long span.
        const bool sideStep = 2 * (e + small) > large;
        e = sideStep ? e + small - large : e + small;
        if (alongX) {
            x += sx;
            if (sideStep) y += sy;
        } else {
            y += sy;
            if (sideStep) x += sx;
        }
        DrawRect(float(x), float(y), 1, 1);
    }
}

TMessageWindow_GameStats::TMessageWindow_GameStats() {
    caption = "Game Progress - Statistics";
    buttonDone = (new TGameGUIButton())->Create(new TVec2D(85, 149), new TVec2D(80, 17), "DONE", "MessageWindowUpgrade");
    // Only the window updates and draws it.
    GUIManager->Remove(buttonDone);
}

void TMessageWindow_GameStats::Open() {
    TMessageWindow::Open();
    curveDataID = STAT_POPULATION;
    // Opening charts the population, and -1 forces the curves to be rebuilt on the next Update.
    curveDataIDBefore = -1;
    // Everything is laid out from the window's corner; an area at (40, 30) puts col1 at 52 and
    // row1 at 120.
    const int32_t x = area->GetIntX(), y = area->GetIntY();
    startY = y + 10;
    col1 = x + 12;
    col2 = x + 62;
    col3 = x + 120;
    col4 = x + 174;
    row1 = y + 90;
    row2 = y + 98;
    row3 = y + 106;
    row4 = y + 114;
}

void TMessageWindow_GameStats::Close() {
    TMessageWindow::Close();
    if (!exitOnclose) return;
    TScreenManager* screens = GetScreenManager();
    // The fade runs only if a screen is current.
    if (TScreen* current = screens->GetCurrent()) current->FadeToScreen(screens->Get("mainmenu"), 0.2f, 1);
}

TRectangle* TMessageWindow_GameStats::PlayerButtonRect(int32_t slot) {
    // Slots run down three rows and then move to the next column; slot 5 gives column 1, row 1,
    // which is a 21 x 13 box at x + 183, y + 35.
    const int32_t column = (slot - 1) / PLAYER_BUTTONS_PER_COLUMN, row = (slot - 1) % PLAYER_BUTTONS_PER_COLUMN;
    return new TRectangle(float(area->GetIntX() + 159 + 24 * column), float(area->GetIntY() + 20 + 15 * row), 21, 13);
}

int32_t TMessageWindow_GameStats::Update() {
    const int32_t slots = PlayerSlots();
    // With 3 slots at 12000 ms gone: 12000 / 5000 = 2, 2 % 3 = 2, so player 3 is shown.
    if (playerIDAuto && slots > 0) playerID = int32_t((Time::GetTimeGone() / CYCLE_MS) % slots) + 1;

    if (MOUSEMANAGER->isHit(1)) {
        for (int32_t i = 1; i <= std::min(slots, PLAYER_BUTTONS); ++i) {
            if (!THelper::MouseInRect(PlayerButtonRect(i))) continue;
            // Clicking the player already picked by hand switches back to cycling; any other
            // button picks that player by hand.
            if (i == playerID && !playerIDAuto) {
                playerIDAuto = 1;
            } else {
                playerID = i;
                playerIDAuto = 0;
            }
            // Consuming the click keeps the row check below from handling the same press.
            MOUSEMANAGER->ResetKey(1);
            break;
        }
    }

    if (MOUSEMANAGER->isHit(1)) {
        struct Row {
            int32_t x, y, w, statistic;
        };
        // Each row box is 90 px wide (50 + 40) and 8 px high; the won and lost halves of row 2 get
        // 30 px each.
        const int32_t w = col2 - col1 + 40;
        const Row rows[] = {{col1, row1, w, STAT_POPULATION},          {col1, row2, w, STAT_DOMINATION},
                            {col1, row3, w, STAT_TECHTREE},            {col1, row4, w, STAT_SHIPS_STARTED},
                            {col3, row1, w, STAT_PLANETS_OWNED},       {col3, row2, 30, STAT_PLANETS_WON},
                            {col3 + 30, row2, 30, STAT_PLANETS_LOST},  {col3, row3, w, STAT_MISSILES_BOUGHT},
                            {col3, row4, w, STAT_MISSILES_STARTED}};
        const int32_t h = row2 - row1;
        for (const Row& row : rows) {
            TRectangle box(float(row.x), float(row.y), float(row.w), float(h));
            if (!THelper::MouseInRect(&box)) continue;
            curveDataID = row.statistic;
            break;
        }
    }

    // Called every step, but it does nothing unless the charted statistic changed.
    UpdateCurve();

    buttonDone->Update();
    if (buttonDone->isClicked() || MOUSEMANAGER->isHit(2)) {
        // The click state and both keys are cleared so the closing press does not reach whatever
        // lies under the window.
        buttonDone->mouseIsClicked = nullptr;
        MOUSEMANAGER->ResetKey(1);
        MOUSEMANAGER->ResetKey(2);
        Close();
        Destroy();
        // Returning here skips the base Update of a window that is already destroyed.
        return 1;
    }
    return TMessageWindow::Update();
}

void TMessageWindow_GameStats::UpdateCurve() {
    if (curveDataID == curveDataIDBefore) return;
    curvePointsYMax = 0;
    const int32_t slots = PlayerSlots();
    // The rebels may have joined since the curves were first built: every player gets a cell.
    while (Len(curvePoints) < slots) curvePoints->Add(nullptr);
    for (int32_t p = 0; p < slots; ++p) {
        // Every rebuild makes fresh curves; a player without an archive gets an empty one.
        auto* curve = new TChartsCurvePoints();
        TGameStatsArchive* archive = game->GetPlayerGameStatsArchive(p + 1);
        for (int32_t i = 0; archive && i < Len(archive->stats); ++i) {
            const int32_t value = (*archive->stats)[i]->GetAtIndex(curveDataID);
            curve->x->Add(i);
            curve->y->Add(value);
            // The maximum starts at 0, so it never drops below zero.
            curvePointsYMax = std::max(curvePointsYMax, value);
        }
        (*curvePoints)[p] = curve;
    }
    curveDataIDBefore = curveDataID;
}

void TMessageWindow_GameStats::RenderCurve(float x, float y, float w, float h) {
    // Nothing is drawn until UpdateCurve has built the curves for the current statistic.
    if (curveDataID != curveDataIDBefore) return;
    // The horizontal scale follows the longest curve: a player beaten early has the shortest, and
    // the first player may be one of those.
    int32_t longest = 0;
    for (TChartsCurvePoints* curve : *curvePoints) {
        if (curve) longest = std::max(longest, Len(curve->y));
    }
    // With h 65 and a maximum of 124, the scale is 62 / 124 = 0.5 px per unit; a maximum of 0
    // keeps every point on the bottom line.
    const float yScale = curvePointsYMax >= 1 ? (h - 3) / float(curvePointsYMax) : 0.0f;

    if (TSprite* bg = GetGameSpriteFromRegistry("charts.bg")) {
        bg->TileDraw(x + 2, y + 1, int32_t(w - 3), int32_t(h - 3), 1);
    }
    if (longest >= 1) {
        // The 135 px chart with a longest curve of 33 snapshots gives 132 / 33 = 4 px per
        // snapshot.
        const float xStep = (w - 3) / float(longest);
        auto pointsOf = [&](TChartsCurvePoints* curve, GcVector<int32_t>& px, GcVector<int32_t>& py) {
            float at = x + 3;
            for (int32_t i = 0; i < Len(curve->y); ++i) {
                px.push_back(int32_t(at));
                // Values are measured up from the bottom edge at y + h - 3.
                py.push_back(int32_t(y - 3 + h) - int32_t(float((*curve->y)[i]) * yScale));
                at += xStep;
            }
        };
        // All curves are first drawn in black, shifted 1 px right and down, as a shadow; the
        // coloured pass after them then lies on top.
        GetDrawState().SetColor(0, 0, 0);
        for (TChartsCurvePoints* curve : *curvePoints) {
            if (!curve) continue;
            GcVector<int32_t> px, py;
            pointsOf(curve, px, py);
            for (size_t i = 1; i < px.size(); ++i) DrawRectLine(px[i - 1] + 1, py[i - 1] + 1, px[i], py[i]);
        }
        for (int32_t p = 0; p < Len(curvePoints); ++p) {
            TChartsCurvePoints* curve = (*curvePoints)[p];
            if (!curve) continue;
            // Curve p belongs to player p + 1; a player without a colour is drawn in white.
            if (TColor* colour = PlayerColour(p + 1)) {
                GetDrawState().SetColor(colour->r, colour->g, colour->b);
            } else {
                White();
            }
            GcVector<int32_t> px, py;
            pointsOf(curve, px, py);
            for (size_t i = 1; i < px.size(); ++i) DrawRectLine(px[i - 1], py[i - 1], px[i], py[i]);
        }
    }
    // The overlay is drawn in white so the curve colour does not tint it.
    White();
    if (TSprite* overlay = GetGameSpriteFromRegistry("charts.overlay")) overlay->DrawArea(x, y, w, h, -1, 0, nullptr, 0);
}

void TMessageWindow_GameStats::Render(float xOffset, float yOffset) {
    TMessageWindow::Render(xOffset, yOffset);

    if (TBitmapFont* font = GetBitmapFont("small")) {
        const TColor* highlight = Highlight();
        const TColor* plain = BaseColour(1, 255, 255, 255);
        auto label = [&](const char* text, int32_t column, int32_t row, int32_t statistic) {
            font->draw(text, float(column), float(row), curveDataID == statistic ? highlight : plain);
        };
        auto value = [&](const String& text, int32_t column, int32_t row) {
            // Values are right-aligned in a 30 x 6 block that starts at the column x.
            font->drawBlock(text, float(column), float(row), 30, 6, ALIGN_RIGHT_CENTER, nullptr, 0, 1, 1.0f, 1, 0, -1);
        };
        label("Population:", col1, row1, STAT_POPULATION);
        label("Domination:", col1, row2, STAT_DOMINATION);
        label("TechTree:", col1, row3, STAT_TECHTREE);
        label("Ships sent:", col1, row4, STAT_SHIPS_STARTED);
        label("Planets owned:", col3, row1, STAT_PLANETS_OWNED);
        label("Missile slots:", col3, row3, STAT_MISSILES_BOUGHT);
        label("Missiles fired:", col3, row4, STAT_MISSILES_STARTED);
        // Two blanks, a ditto mark for "Planets" of the line above, two blanks, then won and lost
        // with the charted one in the highlight colour.
        const String colour = "|color=" + Number(highlight->r) + "," + Number(highlight->g) + "," +
                              Number(highlight->b) + "|";
        String wonLost = "  \"  ";
        if (curveDataID == STAT_PLANETS_WON) {
            wonLost = wonLost + colour + "won|/color|/lost:";
        } else if (curveDataID == STAT_PLANETS_LOST) {
            wonLost = wonLost + "won/" + colour + "lost|/color|:";
        } else {
            wonLost = wonLost + "won|/color|/lost:";
        }
        font->draw(wonLost, float(col3), float(row2));

        // Without a match or a chosen player, only the labels are drawn.
        if (TGameStats* stats = game && playerID >= 1 ? game->GetPlayerGameStats(playerID) : nullptr) {
            value(Number(stats->population), col2, row1);
            value(Number(stats->GetAtIndex(STAT_DOMINATION)) + " %", col2, row2);
            value(Number(stats->GetAtIndex(STAT_TECHTREE)) + " %", col2, row3);
            value(Number(stats->shipsStarted), col2, row4);
            value(Number(stats->planetsOwned), col4, row1);
            value(Number(stats->planetsWon) + "/" + Number(stats->planetsLost), col4, row2);
            value(Number(stats->missilesBought), col4, row3);
            value(Number(stats->missilesStarted), col4, row4);
        }
    }

    const int32_t slots = PlayerSlots();
    // All six buttons are always drawn; those past the player count show as disabled.
    for (int32_t i = 1; i <= PLAYER_BUTTONS; ++i) {
        TRectangle* rect = PlayerButtonRect(i);
        if (i <= slots) {
            if (TColor* colour = PlayerColour(i)) {
                GetDrawState().SetColor(colour->r, colour->g, colour->b);
                // The player colour fills the 19 x 11 inside of the 21 x 13 button, drawn before
                // the button sprite.
                DrawRect(rect->GetX() + 1, rect->GetY() + 1, 19, 11);
                White();
            }
        }
        const bool shown = i == playerID;
        const char* sprite = "charts.button.normal";
        // Order of looks: picked by hand is active, past the players is disabled, under the mouse
        // or the currently cycled player is hover, and anything else is normal.
        if (shown && !playerIDAuto) {
            sprite = "charts.button.active";
        } else if (i > slots) {
            sprite = "charts.button.disabled";
        } else if (THelper::MouseInRect(rect) || shown) {
            sprite = "charts.button.hover";
        }
        if (TSprite* s = GetGameSpriteFromRegistry(sprite)) s->Draw(rect->GetX(), rect->GetY(), -1, nullptr, 1, 0);
    }

    White();
    // The chart area sits 10 px right and 20 px down inside the window.
    RenderCurve(area->GetX() + 10, area->GetY() + 20, 135, 65);
    buttonDone->Draw();
}

void GameStatsWindowStartup() {
    static bool done = false;
    // Registers the classes only once, however often it is called.
    RunOnce(done, [] {
        RegisterType<TChartsCurvePoints, Object>("TChartsCurvePoints");
        RegisterType<TMessageWindow_GameStats, TMessageWindow>("TMessageWindow_GameStats");
    });
}
