// Tooltips on a hand-driven clock: dwell times (shared and skipped), lifetime, fading and its alpha,
// zero-length steps, staying on screen, flipping off the parent area, and rendering once per frame.
#include "framework/gui/tooltip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/gui/button.h"
#include "tests/gui/widget_support.h"

namespace {

// The last background drawing seen by any tooltip: its rectangle, the draw-state alpha at that
// moment and how many drawings there were; alpha -1 means nothing has been drawn yet.
struct Drawn {
    int32_t x = 0, y = 0, w = 0, h = 0;
    float alpha = -1;
    int32_t calls = 0;
};
// One record for every tooltip in the file; SetUp resets it, so call counts start at zero in each
// test.
Drawn drawn;

// Installed as each tooltip's background drawer by Make. It reads the draw state's alpha while the
// tooltip is rendering, so a fade's scaled alpha is caught before Render restores it. It returns
// 1, the value the tests expect back from Render when a tooltip was drawn.
int32_t RecordBackground(TTooltipBase*, int32_t x, int32_t y, int32_t w, int32_t h) {
    drawn.x = x;
    drawn.y = y;
    drawn.w = w;
    drawn.h = h;
    drawn.alpha = GetDrawState().GetAlpha();
    ++drawn.calls;
    return 1;
}
// Foreground drawer that draws nothing, so only the background call is recorded.
int32_t DrawNothing(TTooltipBase*, int32_t, int32_t, int32_t, int32_t) { return 0; }

class TooltipTest : public WidgetTest {
protected:
    // The graphics manager found before the test, put back in TearDown.
    TGraphicsManager* savedGraphics = nullptr;
    void SetUp() override {
        WidgetTest::SetUp();
        drawn = Drawn{};
        // -1 clears the shared time of the last shown tooltip, so the first tooltip of each test
        // gets the long dwell and not the short one left over from an earlier test.
        TTooltipBase::_lastTooltipActiveTime = -1;
        savedGraphics = TGraphicsManager::_instance;
        TGraphicsManager::_instance = new TGraphicsManager();
        // 320 x 200 is the screen that the edge test keeps tooltips inside.
        TGraphicsManager::_instance->SetDesignedResolution(320, 200);
        // Full alpha, so a recorded alpha is the fade factor alone unless a test sets another.
        GetDrawState().SetAlpha(1);
    }
    void TearDown() override {
        TGraphicsManager::_instance = savedGraphics;
        WidgetTest::TearDown();
    }
    // A tooltip of fixed size whose hover the test sets; its drawing is recorded.
    TTooltipBase* Make(float x = 100, float y = 100) {
        // The tooltip itself is 30 x 12; the parent area is 40 x 20 at (x, y).
        auto* t = new TTooltipBase();
        t->Initialize("", "", new TRectangle(0, 0, 30, 12));
        t->parentArea = new TRectangle(x, y, 40, 20);
        // With manual hover checking, Step decides the hover instead of the mouse.
        t->SetOption(TTooltipBase::OPTION_MANUAL_HOVER_CHECK, 1);
        t->_customDrawBackground = &RecordBackground;
        t->_customDrawForeground = &DrawNothing;
        return t;
    }
    // The clock advances before hover is set and Update runs, so Update sees the new time and
    // hover state together.
    void Step(TTooltipBase* t, int32_t ms, bool hovered) {
        input.clock.Advance(ms);
        t->SetOption(TTooltipBase::OPTION_MANUALLY_HOVERED, hovered);
        t->Update();
    }
};

// Trace: hovered at 0 ms, still dwelling at 1200, active at 1251, so the long dwell is 1250 ms.
// Unhovered, it is fading 33 ms later and inactive after 134 ms.
TEST_F(TooltipTest, DwellTimeIsLongUnlessAnotherTooltipWasShownJustBefore) {
    TTooltipBase* first = Make();
    Step(first, 0, true);
    EXPECT_TRUE(first->IsStep(TTooltipBase::STEP_DWELLING));
    Step(first, 1200, true);
    EXPECT_TRUE(first->IsStep(TTooltipBase::STEP_DWELLING)) << "hidden at 1200 ms";
    Step(first, 51, true);
    EXPECT_TRUE(first->IsStep(TTooltipBase::STEP_ACTIVE)) << "shown after 1250 ms";
    EXPECT_EQ(first->Render(), 1);

    Step(first, 33, false);
    EXPECT_TRUE(first->IsFadingOut());
    Step(first, 101, false);
    EXPECT_TRUE(first->IsStep(TTooltipBase::STEP_INACTIVE));
    EXPECT_EQ(first->Render(), 0);

    TTooltipBase* second = Make(200, 100);
    // The second tooltip starts dwelling 300 ms after the first faded. It still dwells at 200 ms
    // and is active at 251 ms, so the short dwell is 250 ms.
    Step(second, 300, true);
    Step(second, 200, true);
    EXPECT_TRUE(second->IsStep(TTooltipBase::STEP_DWELLING));
    Step(second, 51, true);
    EXPECT_TRUE(second->IsStep(TTooltipBase::STEP_ACTIVE)) << "within a second of the first: 250 ms";

    TTooltipBase* late = Make(10, 100);
    // 1500 ms pass while late is unhovered, before its dwell begins.
    Step(late, 1500, false);
    second->SetOption(TTooltipBase::OPTION_MANUALLY_HOVERED, 0);
    Step(late, 0, true);
    Step(late, 300, true);
    EXPECT_TRUE(late->IsStep(TTooltipBase::STEP_DWELLING)) << "over a second later: the long dwell again";
}

// A lifetime of 2000 ms counts from activation at 1251 ms. The tooltip is still active at exactly
// 2000 ms and fading 1 ms later, even while hovered.
TEST_F(TooltipTest, LifetimeEndsTheTooltipWhileHovered) {
    TTooltipBase* t = Make();
    t->SetActiveTime(2000);
    EXPECT_TRUE(t->HasOption(TTooltipBase::OPTION_HAS_LIFETIME));
    Step(t, 0, true);
    Step(t, 1251, true);
    ASSERT_TRUE(t->IsStep(TTooltipBase::STEP_ACTIVE));
    Step(t, 2000, true);
    EXPECT_TRUE(t->IsStep(TTooltipBase::STEP_ACTIVE));
    Step(t, 1, true);
    EXPECT_TRUE(t->IsFadingOut());

    TTooltipBase* forever = Make();
    Step(forever, 0, true);
    Step(forever, 1251, true);
    Step(forever, 10000, true);
    EXPECT_TRUE(forever->IsStep(TTooltipBase::STEP_ACTIVE)) << "without a lifetime it stays while hovered";
    // -1 turns the lifetime off again, which clears the option.
    forever->SetActiveTime(-1);
    EXPECT_FALSE(forever->HasOption(TTooltipBase::OPTION_HAS_LIFETIME));
}

// After 50 ms of the default fade the progress is 0.5. The recorded alpha is 0.25 times the draw
// state's 0.8, not 0.5 times.
TEST_F(TooltipTest, FadingScalesTheAlphaAndAZeroFadeEndsAtTheNextUpdate) {
    TTooltipBase* t = Make();
    t->SetStep(TTooltipBase::STEP_ACTIVE);
    t->StartFadeOut();
    input.clock.Advance(50);
    GetDrawState().SetAlpha(0.8f);
    EXPECT_EQ(t->Render(), 1);
    EXPECT_FLOAT_EQ(t->GetStepProgress(), 0.5f);
    EXPECT_FLOAT_EQ(drawn.alpha, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(GetDrawState().GetAlpha(), 0.8f) << "restored after rendering";

    TTooltipBase* quick = Make();
    // With a fade time of 0, progress is 1 straight away and the alpha is 0. The next Update ends
    // the fade.
    quick->fadeTime = 0;
    quick->SetStep(TTooltipBase::STEP_ACTIVE);
    quick->StartFadeOut();
    EXPECT_EQ(quick->GetStepProgress(), 1.0f) << "no division by a zero step time";
    EXPECT_EQ(quick->Render(), 1);
    EXPECT_EQ(drawn.alpha, 0.0f);
    Step(quick, 33, false);
    EXPECT_TRUE(quick->IsStep(TTooltipBase::STEP_INACTIVE));
}

// Without a parent area the tooltip's own 40 x 20 area places it. At x -12 it is drawn at 0. At
// (300, 190) it would overflow the 320 x 200 screen, so it is drawn at (320 - 40, 200 - 20) =
// (280, 180).
TEST_F(TooltipTest, ATooltipPastTheLeftEdgeIsDrawnFurtherRight) {
    auto* t = Make();
    t->parentArea = nullptr;
    t->area->SetXYWH(-12, 50, 40, 20);
    t->alignment = ALIGN_LEFT_TOP;
    t->SetStep(TTooltipBase::STEP_ACTIVE);
    t->Render();
    EXPECT_EQ(drawn.x, 0);
    EXPECT_EQ(drawn.y, 50);
    t->area->SetXYWH(300, 190, 40, 20);
    t->Render();
    EXPECT_EQ(drawn.x, 280);
    EXPECT_EQ(drawn.y, 180);
}

// Worked: 10.5 - 15 = -4.5 gives -4 and 5.5 - 12 = -6.5 gives -6, so the whole part is taken
// toward zero. 100 - 15 = 85 and 50 - 12 = 38.
TEST_F(TooltipTest, TheScreenPositionIsTheWholePartOfAnchorPlusShift) {
    // Centred above the anchor: the 30 x 12 tooltip is shifted by (-15, -12) from it.
    struct Case {
        const char* what;
        bool parent;
        float x, y;  // the parent area's position (size 0), else the tooltip's own
        int32_t screenX, screenY;
    } cases[] = {
        {"parent area", true, 10.5f, 5.5f, -4, -6},
        {"own area", false, 10.5f, 5.5f, -4, -6},
        {"parent area, whole", true, 100, 50, 85, 38},
    };
    for (const Case& c : cases) {
        auto* t = new TTooltipBase();
        // With a parent area the tooltip's own rectangle sits at the origin, so only the parent's
        // position can move it.
        t->Initialize("", "", new TRectangle(c.parent ? 0 : c.x, c.parent ? 0 : c.y, 30, 12));
        if (c.parent) t->parentArea = new TRectangle(c.x, c.y, 0, 0);
        EXPECT_EQ(t->GetScreenX(), c.screenX) << c.what;
        EXPECT_EQ(t->GetScreenY(), c.screenY) << c.what;
    }
}

// Names are added as "B" and "a", and Get("b") still finds b, so lookup ignores case. Rendering
// the group draws both active tooltips once each.
TEST_F(TooltipTest, GroupUpdatesAndRendersEveryTooltip) {
    auto* group = new TTooltipBaseGroup();
    TTooltipBase* a = Make();
    TTooltipBase* b = Make(200, 100);
    group->Add("B", b);
    group->Add("a", a);
    EXPECT_EQ(group->Get("b"), b);
    a->SetStep(TTooltipBase::STEP_ACTIVE);
    b->SetStep(TTooltipBase::STEP_ACTIVE);
    group->Render();
    EXPECT_EQ(drawn.calls, 2);
}

TEST_F(TooltipTest, AWidgetsTooltipTakesItsHoverFromTheWidgetWithOrWithoutItsRectangle) {
    // useRect decides only whether the widget's rectangle becomes the parent area. Manual hover
    // checking is set either way.
    for (int32_t useRect : {0, 1}) {
        ResetManager();
        auto* w = (new TTestWidget())->Create(50, 50, 40, 20);
        auto* t = new TTooltipBase();
        t->Initialize("", "", new TRectangle(0, 0, 30, 12));
        w->SetTooltip(t, useRect, 1);
        EXPECT_TRUE(t->HasOption(TTooltipBase::OPTION_MANUAL_HOVER_CHECK)) << "useRect " << useRect;
        EXPECT_EQ(t->parentArea, useRect ? w->rect : nullptr) << "useRect " << useRect;
        // (60, 60) lies inside the widget at 50..90 by 50..70, so the next Tick hovers it and
        // starts the tooltip's dwell.
        InputFixture::MoveTo(60, 60);
        Tick();
        ASSERT_TRUE(w->IsHovered());
        EXPECT_TRUE(t->IsStep(TTooltipBase::STEP_DWELLING)) << "useRect " << useRect << ": the hover starts the dwell";
    }
}

// Notes each rendering in the trace, under the name of its widget.
class TTraceTooltip : public TTooltipBase {
public:
    std::vector<std::string>* trace = nullptr;
    std::string name;
    // Logs instead of drawing, so the trace shows when and how often each tooltip is rendered.
    int32_t Render(int32_t, int32_t) override {
        trace->push_back("tip " + name);
        return 1;
    }
};

class TTraceDrawWidget : public TTestWidget {
public:
    std::vector<std::string>* trace = nullptr;
    std::string name;
    // Logs the widget's name each time its content is drawn.
    void DrawContent() override { trace->push_back(name); }
};

// Custom drawing that draws only the children, so that widget's own name is missing from the trace
// ("root" in the second case, "custom" in the third).
int32_t DrawChildrenOnly(TGUIobject* w) {
    w->DrawChildren();
    return 0;
}

TEST_F(TooltipTest, EveryWidgetsTooltipIsRenderedOnceAfterEachDrawingOfItsTree) {
    std::vector<std::string> trace;
    struct Case {
        const char* what;
        std::function<void(std::function<TTraceDrawWidget*(const char*, TTraceDrawWidget*, bool)>)> build;
        std::vector<std::string> expected;
        // types and toZ go to the manager's Draw. Here types 2 leaves out the dragged widget's
        // second drawing, and toZ 1 leaves out a dragged widget with z index 5.
        int32_t types = 3;
        int32_t toZ = -1000;
    } cases[] = {
        {"nested two deep, a sibling after it",
         [](auto make) {
             // The nested tooltip is rendered after the whole tree, after the sibling as well, not
             // right after its widget.
             auto* root = make("root", nullptr, false);
             auto* middle = make("middle", root, false);
             make("nested", middle, true);
             make("sibling", root, false);
         },
         {"root", "middle", "nested", "sibling", "tip nested"}},
        {"under a root with its own drawing",
         [](auto make) {
             auto* root = make("root", nullptr, false);
             root->_customDraw = &DrawChildrenOnly;
             make("child", root, true);
         },
         {"child", "tip child"}},
        {"under a child with its own drawing",
         [](auto make) {
             auto* root = make("root", nullptr, false);
             auto* custom = make("custom", root, false);
             custom->_customDraw = &DrawChildrenOnly;
             make("child", custom, true);
             make("sibling", root, false);
         },
         {"root", "child", "sibling", "tip child"}},
        // Each drawing of a dragged widget, as its ghost and dragged, ends with its tree's tooltips.
        {"under a dragged child, drawn as its ghost and dragged",
         [](auto make) {
             auto* root = make("root", nullptr, false);
             auto* dragged = make("dragged", root, false);
             make("child", dragged, true);
             GUIManager->AddDragged(dragged);
         },
         {"root", "dragged", "child", "tip child", "dragged", "child", "tip child"}},
        {"under a dragged child, drawn as its ghost only",
         [](auto make) {
             auto* root = make("root", nullptr, false);
             auto* dragged = make("dragged", root, false);
             make("child", dragged, true);
             GUIManager->AddDragged(dragged);
         },
         {"root", "dragged", "child", "tip child"},
         2},
        {"under a dragged child above the drawn z range",
         [](auto make) {
             auto* root = make("root", nullptr, false);
             auto* dragged = make("dragged", root, false);
             dragged->SetZIndex(5);
             make("child", dragged, true);
             GUIManager->AddDragged(dragged);
         },
         {"root", "dragged", "child", "tip child"},
         3,
         1},
        {"a managed widget's own, by the manager",
         [](auto make) {
             // Two top-level widgets: the manager renders top's tooltip after both have drawn.
             make("top", nullptr, true);
             make("other", nullptr, false);
         },
         {"top", "other", "tip top"}},
    };
    for (const Case& c : cases) {
        ResetManager();
        // Every widget is 50 x 50 at the origin. A tooltip uses the widget's rectangle as its
        // parent area.
        c.build([&](const char* name, TTraceDrawWidget* parent, bool tip) {
            auto* w = new TTraceDrawWidget();
            w->Create(0, 0, 50, 50);
            w->trace = &trace;
            w->name = name;
            if (parent) parent->AddChild(w);
            if (tip) {
                auto* t = new TTraceTooltip();
                t->trace = &trace;
                t->name = name;
                w->SetTooltip(t, 1, 1);
            }
            return w;
        });
        // Building the widgets may log nothing that counts; only Draw's output is compared.
        trace.clear();
        GUIManager->Draw("", -1000, c.toZ, c.types);
        EXPECT_EQ(trace, c.expected) << c.what;
    }
}

class TooltipFrameTest : public FrameTest {};

TEST_F(TooltipFrameTest, ATopTooltipAtTheTopEdgeFlipsBelowWithTheArrowUp) {
    // The background is a nine-patch with borders of 3; the 4-pixel arrows are plain sprites.
    RegisterSprite("gfx_gui_tooltip.bg", kGreen, 8, 3, 2);
    RegisterSprite("gfx_gui_tooltip.arrow.up", kYellow, 4, 0);
    RegisterSprite("gfx_gui_tooltip.arrow.down", kCyan, 4, 0);
    auto* t = new TGUITooltipBase();
    t->Initialize("", "", new TRectangle(0, 0, 30, 16));
    // A 16-high tooltip above an area at y 2 would leave the screen, so it flips below.
    t->parentArea = new TRectangle(100, 2, 40, 20);
    t->SetOrientationPreset("TOP", 0);
    t->SetStep(TTooltipBase::STEP_ACTIVE);
    DrawFrame(kBlack, [&] { t->Render(); });
    EXPECT_TRUE(t->HasOption(TTooltipBase::OPTION_MIRRORED_RENDER_POSITION));
    // Below the parent area (bottom 22) by the default offset of 5: 27 to 43, x 105 to 135.
    EXPECT_TRUE(BoxIs(106, 28, 28, 14, kGreen));
    EXPECT_TRUE(PixelIs(120, 25, kYellow)) << "the arrow above the tooltip points up at the area";
    // Inside the parent area nothing is drawn, so the cleared black remains.
    EXPECT_TRUE(PixelIs(120, 20, kBlack));

    // Above the area now: 100 - 5 - 16 = 79, so the body spans 79 to 95 and the downward arrow
    // starts at 96.
    t->parentArea->SetXY(100, 100);
    DrawFrame(kBlack, [&] { t->Render(); });
    EXPECT_FALSE(t->HasOption(TTooltipBase::OPTION_MIRRORED_RENDER_POSITION));
    EXPECT_TRUE(PixelIs(120, 80, kGreen)) << "above the area: 79 to 95";
    EXPECT_TRUE(PixelIs(120, 96, kCyan)) << "arrow down below it";
}

TEST_F(TooltipFrameTest, ANestedWidgetsTooltipIsRenderedOncePerFrame) {
    auto tooltipFor = [](TGUIobject* w) {
        auto* t = new TTooltipBase();
        t->Initialize("", "", new TRectangle(0, 0, 30, 12));
        w->SetTooltip(t, 1, 1);
        t->SetStep(TTooltipBase::STEP_ACTIVE);
        return t;
    };
    auto* top = (new TTestWidget())->Create(40, 100, 40, 20);
    auto* parent = (new TTestWidget())->Create(0, 0, 320, 200);
    auto* middle = (new TTestWidget())->Create(0, 0, 320, 200);
    auto* nested = (new TTestWidget())->Create(200, 100, 40, 20);
    parent->AddChild(middle);
    middle->AddChild(nested);
    // top's tooltip: 60 - 15 = 45 by 100 - 12 = 88. nested's: 220 - 15 = 205 by 88.
    tooltipFor(top);
    tooltipFor(nested);
    // A grey of 100 lets a shadow show as a red channel below 90.
    DrawFrame(Rgb{100, 100, 100});
    // Both tooltips: 30 x 12, centred above their widget; the shadow pixel just past the bottom
    // right corner gets both shadow layers.
    Rgb topShadow = Pixel(45 + 30, 88 + 12);
    EXPECT_LT(topShadow.r, 90) << "a shadow is drawn";
    // A second rendering would darken the shadow further, so an equal pixel means an equal number
    // of renderings.
    EXPECT_TRUE(PixelIs(205 + 30, 88 + 12, topShadow)) << "the nested tooltip is drawn as often as the top one";
    // A point inside each tooltip's body, at 50 and 210.
    EXPECT_TRUE(PixelIs(50, 95, kWhite));
    EXPECT_TRUE(PixelIs(210, 95, kWhite));
}

}  // namespace
