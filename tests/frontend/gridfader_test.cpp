// The grid transition's cell order and coverage, and the screenshot file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "source/frontend/gridfader.h"
#include "source/frontend/myapp.h"
#include "tests/frontend/hud_support.h"

// GetGridOrder(n) returns n cell indexes as a shuffled permutation and reuses the same array while
// later grids are no larger.
TEST(ScreenFaderRectGrid, OrderIsAShuffledPermutationKeptForLaterFades) {
    auto* fader = new TScreenFaderRectGrid();
    TArray<int32_t>* order = fader->GetGridOrder(1000);
    ASSERT_EQ(order->Length(), 1000);
    // 1000 distinct values from 0 to 999 prove the array is a permutation.
    std::set<int32_t> cells(order->begin(), order->end());
    EXPECT_EQ(cells.size(), 1000u);
    EXPECT_EQ(*cells.begin(), 0);
    EXPECT_EQ(*cells.rbegin(), 999);
    int32_t inPlace = 0;
    for (int32_t i = 0; i < 1000; ++i) inPlace += (*order)[i] == i;
    // A random permutation has about one fixed point on average, so under 20 tolerates chance but
    // rejects an unshuffled order.
    EXPECT_LT(inPlace, 20) << "shuffled";
    EXPECT_EQ(fader->GetGridOrder(1000), order) << "a second fade draws the same order";
    EXPECT_EQ(fader->GetGridOrder(500), order) << "a smaller grid keeps the order";
    EXPECT_EQ(fader->GetGridOrder(1200)->Length(), 1200) << "a larger grid needs a new order";
}

class GridFaderFrame : public GameWindowTest {};

// A fade-out covers the screen in 8 x 8 cells and is complete at 80 % of its time; a fade-in
// starts covered and uncovers linearly.
TEST_F(GridFaderFrame, CoverageFollowsTheFadesProgress) {
    // 320 x 200 in 8 x 8 cells gives 40 x 25 = 1000; a fade-out ends at 0.16 s (80 % of 0.2 s), so
    // at 0.08 s it has covered half, 500 cells.
    const struct {
        int32_t fadeOut;
        float timeGone;  // of 0.2 s
        int32_t cells;   // of the 40 x 25
    } cases[] = {{1, 0, 0}, {1, 0.08f, 500}, {1, 0.16f, 1000}, {1, 0.2f, 1000},
                 {0, 0, 1000}, {0, 0.1f, 500}, {0, 0.2f, 0}};
    for (const auto& c : cases) {
        auto* fader = new TScreenFaderRectGrid();
        fader->Start(0.2f, c.fadeOut, 1);
        // Progress is frozen by writing the elapsed time directly instead of running updates.
        fader->timeGone = c.timeGone;
        // White background so the black cells can be counted, and a distinct draw colour to check
        // Render restores it.
        GetDrawState().SetClsColor(255, 255, 255);
        GetGraphicsManager()->Cls();
        GetDrawState().SetColor(10, 20, 30);
        fader->Render();
        // Each covered cell is 64 black pixels.
        EXPECT_EQ(CountColour(0, 0, 320, 200, 0, 0, 0), c.cells * 64) << c.fadeOut << " at " << c.timeGone;
        int32_t r, g, b;
        GetDrawState().GetColor(r, g, b);
        EXPECT_EQ((r << 16) | (g << 8) | b, (10 << 16) | (20 << 8) | 30) << "the colour is put back";
    }
}

// NextScreenshotName searches the working directory for the lowest free number, padded to three
// digits and longer past 999.
TEST(Screenshot, NameIsTheFirstFreeNumberWithAtLeastThreeDigits) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        int32_t upTo;         // screenshots 1 .. upTo exist
        const char* expected;
    };
    const Case cases[] = {{"none", 0, "screenshot_001.png"},
                          {"001 and 002", 2, "screenshot_003.png"},
                          {"001 to 999", 999, "screenshot_1000.png"}};
    fs::path previous = fs::current_path();
    for (const Case& c : cases) {
        // Built from the saved directory, since the working directory changes within each case.
        fs::path dir = previous / "screenshot_names";
        // Files from a previous case or run would change the first free number.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int32_t n = 1; n <= c.upTo; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "screenshot_%03d.png", n);
            std::ofstream(dir / name) << "x";
        }
        // The name is looked up relative to the working directory, which is restored before the
        // next case.
        fs::current_path(dir);
        EXPECT_EQ(NextScreenshotName().ToUTF8(), c.expected) << c.what;
        fs::current_path(previous);
    }
}
