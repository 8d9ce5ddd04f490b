// The scrollable panel: positions kept inside the limits (also for a limit of 0 or an inverted
// one), the limit tests and scroll fractions, the visible window and content offset, and sizes
// below the window refused, and drawing clipped to the window.
#include "framework/gui/scrollablepanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/media/graphicsmanager.h"
#include "framework/media/renderconfig.h"
#include "tests/gui/gui_support.h"

namespace {

// Make gives a panel whose rect is 100 x 300 at (10, 20), while minSize 100 x 80 acts as the
// visible window, so there is 220 pixels of height to scroll.
class ScrollablePanelTest : public GuiTest {
protected:
    TGUIScrollablePanel* Make() {
        TVec2D pos(10, 20), dim(100, 300);
        auto* p = (new TGUIScrollablePanel())->Create(&pos, &dim);
        p->minSize = new TVec2D(100, 80);
        return p;
    }
};

TEST_F(ScrollablePanelTest, PositionStaysInsideTheLimits) {
    // Each case sets the Y limit to limitY, runs act, then checks the clamped y, the fraction y /
    // limit, and the top and bottom flags; with a limit of 0 or above, both flags hold and y stays
    // 0.
    struct Case {
        const char* name;
        float limitY;
        void (*act)(TGUIScrollablePanel*);
        float y;
        float fraction;
        bool top, bottom;
    } cases[] = {
        {"at the limit", -120, [](TGUIScrollablePanel* p) { p->ScrollToY(-120); }, -120, 1, false, true},
        {"beyond the limit", -120, [](TGUIScrollablePanel* p) { p->ScrollToY(-500); }, -120, 1, false, true},
        {"above 0", -120, [](TGUIScrollablePanel* p) { p->ScrollToY(40); }, 0, 0, true, false},
        {"fraction 100", -120, [](TGUIScrollablePanel* p) { p->SetScrollPercentageY(100); }, -120, 1, false, true},
        {"half", -120, [](TGUIScrollablePanel* p) { p->SetScrollPercentageY(0.5f); }, -60, 0.5f, false, false},
        {"by steps", -120, [](TGUIScrollablePanel* p) {
             // The two steps would reach -200, but each step is clamped, so y ends at the limit of
             // -120.
             p->ScrollBy(0, -100);
             p->ScrollBy(0, -100);
         }, -120, 1, false, true},
        {"limit 0", 0, [](TGUIScrollablePanel* p) { p->ScrollToY(-30); }, 0, 0, true, true},
        {"inverted limit", 30, [](TGUIScrollablePanel* p) { p->ScrollToY(10); }, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        TGUIScrollablePanel* p = Make();
        p->SetLimits(0, c.limitY);
        c.act(p);
        EXPECT_EQ(p->scrollPosition->y, c.y) << c.name;
        EXPECT_FLOAT_EQ(p->GetScrollPercentageY(), c.fraction) << c.name;
        EXPECT_EQ(p->ReachedTopLimit() != 0, c.top) << c.name;
        EXPECT_EQ(p->ReachedBottomLimit() != 0, c.bottom) << c.name;
        // The X limit is 0 in every case, so the X fraction stays 0.
        EXPECT_EQ(p->GetScrollPercentageX(), 0) << c.name;
    }
    // A limit of 0 gives fraction 0 whatever the position.
    TGUIScrollablePanel* p = Make();
    // Writing the field skips clamping; the X limit of 0 still yields fraction 0 rather than a
    // division by zero.
    p->scrollPosition->x = -40;
    EXPECT_EQ(p->GetScrollPercentageX(), 0);
}

TEST_F(ScrollablePanelTest, WindowSizeAndContentOffset) {
    TGUIScrollablePanel* p = Make();
    EXPECT_EQ(p->GetScreenWidth(), 100);
    EXPECT_EQ(p->GetScreenHeight(), 80) << "the visible window";
    p->SetLimits(0, -220);
    p->ScrollToY(-50);
    // The content is drawn at the panel's y of 20 plus the scroll of -50, so at -30.
    EXPECT_EQ(p->GetContentScreenY(), 20 - 50);
    EXPECT_EQ(p->GetContentScreenX(), 10);
    const struct {
        float w, h, expectW, expectH;
    } cases[] = {{60, 300, 100, 300}, {120, 40, 120, 300}, {0, -1, 120, 300}, {100, 80, 100, 80}};
    for (const auto& c : cases) {
        p->Resize(c.w, c.h);
        EXPECT_EQ(p->rect->GetW(), c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(p->rect->GetH(), c.expectH) << c.w << "x" << c.h;
    }
    // Without a size, the window defaults to 50 x 50.
    auto* fresh = (new TGUIScrollablePanel())->Create(nullptr, nullptr);
    EXPECT_EQ(fresh->minSize->x, 50);
    EXPECT_EQ(fresh->minSize->y, 50);
}

// Drawing is clipped to the visible window; a window of no size still takes a render state, which
// the caller's reset pops.
TEST_F(ScrollablePanelTest, TheViewportIsRestrictedToTheVisibleWindow) {
    struct Case {
        const char* name;
        float windowW, windowH;
        int32_t viewport[4];  // as it is while restricted
    } cases[] = {
        {"a window", 100, 80, {10, 20, 100, 80}},
        {"no window", 0, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TGUIScrollablePanel* p = Make();
        TVec2D at(0, 0), size(300, 400);
        auto* parent = (new TGUIPanel())->Create(&at, &size);
        parent->AddChild(p);
        // The window is set after Make, so the restriction uses this size and not 100 x 80.
        p->minSize = new TVec2D(c.windowW, c.windowH);
        // A known viewport lets the checks below see both the restriction and its restoration.
        GetGraphicsManager()->SetViewport(1, 2, 3, 4);
        const int32_t depth = TRenderConfig::list->Count();
        // Even a window of no size returns 1 and pushes a render state, leaving the viewport at 1,
        // 2, 3, 4.
        ASSERT_EQ(p->RestrictViewport(), 1) << c.name;
        EXPECT_EQ(TRenderConfig::list->Count(), depth + 1) << c.name;
        int32_t x, y, w, h;
        GetGraphicsManager()->GetViewport(x, y, w, h);
        EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>(c.viewport, c.viewport + 4))) << c.name;
        // The pop must undo the push, bringing back both the list depth and the old viewport.
        p->ResetViewport();
        EXPECT_EQ(TRenderConfig::list->Count(), depth) << c.name;
        GetGraphicsManager()->GetViewport(x, y, w, h);
        EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{1, 2, 3, 4})) << c.name;
    }
}

}  // namespace
