/*
 * Covers or uncovers the screen with black 8 x 8 cells. Render turns the fade progress into a cell
 * count and draws that many cells, taken from the front of the order GetGridOrder gives. The order
 * is a shuffle kept in gridOrder and rebuilt only when the grid needs more cells than it holds.
 * The draw colour is saved before drawing and restored afterwards.
 */
#include "source/frontend/gridfader.h"

#include <algorithm>
#include <utility>

#include "framework/platform/drawstate.h"
#include "framework/platform/random.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

TArray<int32_t>* TScreenFaderRectGrid::GetGridOrder(int32_t n) {
    // A kept order that is long enough is reused unchanged, so later fades reveal the cells in the
    // same sequence.
    if (gridOrder && gridOrder->Length() >= n) return gridOrder;
    auto* order = TArray<int32_t>::Create(0);
    for (int32_t i = 0; i < n; ++i) order->Add(i);
    // Every position swaps with one drawn from the whole array, not only from the part below it.
    for (int32_t i = n - 1; i >= 0; --i) std::swap((*order)[i], (*order)[Rand(0, n - 1)]);
    gridOrder = order;
    return gridOrder;
}

void TScreenFaderRectGrid::Render() {
    if (!active) return;
    float p = GetProgress();
    // Fade-out scales progress by 1.25 and clamps it, so the screen is fully covered at p = 0.8
    // and p = 0.4 gives q = 0.5. Fade-in uncovers as 1 - p.
    float q = fadeOut ? std::min(1.0f, std::max(0.0f, p * 1.25f)) : 1.0f - p;

    TDrawState& state = GetDrawState();
    int32_t r, g, b;
    state.GetColor(r, g, b);
    state.SetColor(0, 0, 0);

    TRectangle* area = GetArea();
    // Column and row counts are rounded. Example: an area of 320 x 200 gives 40 columns and 25
    // rows.
    int32_t columns = int32_t(area->GetW() * 0.125f + 0.5f);
    int32_t rows = int32_t(area->GetH() * 0.125f + 0.5f);
    // Example: 25 rows x 40 columns x q 0.5, plus 0.5, truncates to 500 cells.
    int32_t count = int32_t(float(rows) * (float(columns) * q) + 0.5f);
    TArray<int32_t>* order = GetGridOrder(rows * columns);
    count = std::min(count, order->Length());
    for (int32_t i = 0; i < count; ++i) {
        int32_t cell = (*order)[i];
        // A cell number maps to column cell % columns and row cell / columns. Example: cell 41
        // with 40 columns is drawn at (8, 8), measured from (0, 0) and not from the area's corner.
        DrawRect(float((cell % columns) * 8), float((cell / columns) * 8), 8, 8);
    }
    state.SetColor(r, g, b);
}

void GridFaderStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TScreenFaderRectGrid, TScreenFader>("TScreenFaderRectGrid"); });
}
