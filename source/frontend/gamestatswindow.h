// The statistics window: eight current values of one player (picked with six player buttons, or
// cycling through the players by itself) and a line chart of one chosen statistic over the whole
// match for every player in the player's colour. Depends on the message windows, the game
// buttons, the match statistics and the palette.
#pragma once
#include <cstdint>

#include "source/frontend/gamegui.h"
#include "source/frontend/messagewindow.h"

// One player's curve: the snapshot numbers and the values, equally long.
class TChartsCurvePoints : public Object {
public:
    TArray<int32_t>* x = TArray<int32_t>::Create(0);
    TArray<int32_t>* y = TArray<int32_t>::Create(0);

    static void Describe(TTypeBuilder<TChartsCurvePoints>& t) {
        t.Field("x", &TChartsCurvePoints::x).Field("y", &TChartsCurvePoints::y);
    }
};

class TMessageWindow_GameStats : public TMessageWindow {
public:
    int32_t playerID = 1;                // the player whose values are shown
    int32_t playerIDAuto = 0;            // 1: the shown player changes every 5 s
    TGameGUIButton* buttonDone = nullptr;
    TArray<TChartsCurvePoints*>* curvePoints = TArray<TChartsCurvePoints*>::Create(0);  // player id - 1
    int32_t curvePointsYMax = 0;         // largest value of all curves
    int32_t curveDataID = 0;             // the charted statistic (a TGameStats.GetAtIndex index)
    int32_t curveDataIDBefore = -1;      // the statistic the curves were built for
    int32_t exitOnclose = 0;             // closing it leaves the match for the main menu
    int32_t startY = 0;
    int32_t col1 = 0, col2 = 0, col3 = 0, col4 = 0;  // x of the text columns
    int32_t row1 = 0, row2 = 0, row3 = 0, row4 = 0;  // y of the text rows

    // Caption "Game Progress - Statistics" and the DONE button.
    TMessageWindow_GameStats();

    // Charts the population again and lays out the text columns and rows.
    void Open() override;
    // With exitOnclose, fades to the main menu.
    void Close() override;
    // Player buttons, the statistic rows, the curves and DONE (or a right click, or Escape).
    int32_t Update() override;
    void Render(float xOffset, float yOffset) override;
    // Builds every player's curve of the charted statistic when it changed.
    virtual void UpdateCurve();
    // Draws the chart into (x, y, w, h) when the curves are up to date.
    virtual void RenderCurve(float x, float y, float w, float h);

    static void Describe(TTypeBuilder<TMessageWindow_GameStats>& t) {
        t.Field("playerID", &TMessageWindow_GameStats::playerID)
            .Field("playerIDAuto", &TMessageWindow_GameStats::playerIDAuto)
            .Field("buttonDone", &TMessageWindow_GameStats::buttonDone)
            .Field("curvePoints", &TMessageWindow_GameStats::curvePoints)
            .Field("curvePointsYMax", &TMessageWindow_GameStats::curvePointsYMax)
            .Field("curveDataID", &TMessageWindow_GameStats::curveDataID)
            .Field("curveDataIDBefore", &TMessageWindow_GameStats::curveDataIDBefore)
            .Field("exitOnclose", &TMessageWindow_GameStats::exitOnclose)
            .Field("startY", &TMessageWindow_GameStats::startY)
            .Field("col1", &TMessageWindow_GameStats::col1)
            .Field("col2", &TMessageWindow_GameStats::col2)
            .Field("col3", &TMessageWindow_GameStats::col3)
            .Field("col4", &TMessageWindow_GameStats::col4)
            .Field("row1", &TMessageWindow_GameStats::row1)
            .Field("row2", &TMessageWindow_GameStats::row2)
            .Field("row3", &TMessageWindow_GameStats::row3)
            .Field("row4", &TMessageWindow_GameStats::row4);
    }

private:
    // The rectangle of player slot i's button (1 to 6).
    TRectangle* PlayerButtonRect(int32_t slot);
};

// A line of single pixels in the current colour from (x1, y1) to (x2, y2), both ends included.
void DrawRectLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Registers the classes.
void GameStatsWindowStartup();
