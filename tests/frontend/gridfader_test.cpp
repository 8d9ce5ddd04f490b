// The grid transition's cell order and the screenshot file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "source/frontend/gridfader.h"
#include "source/frontend/myapp.h"

TEST(ScreenFaderRectGrid, OrderIsAShuffledPermutationKeptForLaterFades) {
    auto* fader = new TScreenFaderRectGrid();
    TArray<int32_t>* order = fader->GetGridOrder(1000);
    ASSERT_EQ(order->Length(), 1000);
    std::set<int32_t> cells(order->begin(), order->end());
    EXPECT_EQ(cells.size(), 1000u);
    EXPECT_EQ(*cells.begin(), 0);
    EXPECT_EQ(*cells.rbegin(), 999);
    int32_t inPlace = 0;
    for (int32_t i = 0; i < 1000; ++i) inPlace += (*order)[i] == i;
    EXPECT_LT(inPlace, 20) << "shuffled";
    EXPECT_EQ(fader->GetGridOrder(1000), order) << "a second fade draws the same order";
    EXPECT_EQ(fader->GetGridOrder(500), order) << "a smaller grid keeps the order";
    EXPECT_EQ(fader->GetGridOrder(1200)->Length(), 1200) << "a larger grid needs a new order";
}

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
        fs::path dir = previous / "screenshot_names";
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int32_t n = 1; n <= c.upTo; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "screenshot_%03d.png", n);
            std::ofstream(dir / name) << "x";
        }
        fs::current_path(dir);
        EXPECT_EQ(NextScreenshotName().ToUTF8(), c.expected) << c.what;
        fs::current_path(previous);
    }
}
