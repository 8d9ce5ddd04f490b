// The render-state stack: pushes and pops restore the drawing state exactly, nest, and tolerate an
// empty stack; stacked viewports intersect; scopes restore on every way out.
#include <gtest/gtest.h>

#include "framework/media/graphicsmanager.h"
#include "framework/media/renderconfig.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/drawstate.h"
#include "tests/collector_root_support.h"

namespace {

// A 320 x 200 design with side bars of 18 virtual pixels, no window needed.
class RenderStack : public RootedFixture {
protected:
    // Holds the virtual-graphics instance found at SetUp. TearDown assigns it back, so the 320 x
    // 200 instance made for one test does not leak into the next.
    TVirtualGfx* savedVirtual = nullptr;
    void SetUp() override {
        savedVirtual = TVirtualGfx::instance;
        auto* v = (new TVirtualGfx())->Create(320, 200);
        // With an 18-pixel side bar, a designed x of 10 lands at 28 in the drawing layer, as the
        // viewport test below checks.
        v->vxoff = 18;
        // The draw state is reset before SetViewport. SetViewport writes the offset viewport into
        // that state, so resetting afterwards would wipe it.
        GetDrawState() = TDrawState{};
        GetGraphicsManager()->SetViewport(0, 0, 320, 200);
        TRenderConfig::list->Clear();
    }
    void TearDown() override {
        // Some tests leave entries on the stack, such as the stacked-viewport test and the
        // RemoveConfig test. Clearing here keeps them from reaching the next fixture.
        TRenderConfig::list->Clear();
        GetDrawState() = TDrawState{};
        TVirtualGfx::instance = savedVirtual;
    }
    // Derives every part of the state from one number, so two levels differ in every field. For v
    // = 11: colour 11,12,13; alpha 0.11; clear colour 14,15,16; Additive, because 11 is odd; scale
    // 11,22; origin 11.5,12.5; rotation 33; viewport 11,12,13,14. The handle is left out on
    // purpose, because Pop does not restore it.
    static void SetEverything(int32_t v) {
        TDrawState& s = GetDrawState();
        s.SetColor(v, v + 1, v + 2);
        s.SetAlpha(float(v) / 100.0f);
        s.SetClsColor(v + 3, v + 4, v + 5);
        s.SetBlend(v % 2 ? TBlendMode::Additive : TBlendMode::Multiply);
        s.SetScale(float(v), float(v) * 2);
        s.SetOrigin(float(v) + 0.5f, float(v) + 1.5f);
        s.SetRotation(float(v) * 3);
        GetGraphicsManager()->SetViewport(v, v + 1, v + 2, v + 3);
    }
    // Checks the same formulas as SetEverything. Floats go through EXPECT_FLOAT_EQ because v / 100
    // is inexact.
    static void ExpectEverything(int32_t v) {
        const TDrawState& s = GetDrawState();
        int32_t r, g, b;
        s.GetColor(r, g, b);
        EXPECT_EQ(r, v);
        EXPECT_EQ(g, v + 1);
        EXPECT_EQ(b, v + 2);
        EXPECT_FLOAT_EQ(s.GetAlpha(), float(v) / 100.0f);
        s.GetClsColor(r, g, b);
        EXPECT_EQ(r, v + 3);
        EXPECT_EQ(g, v + 4);
        EXPECT_EQ(b, v + 5);
        EXPECT_EQ(s.GetBlend(), v % 2 ? TBlendMode::Additive : TBlendMode::Multiply);
        float x, y;
        s.GetScale(x, y);
        EXPECT_FLOAT_EQ(x, float(v));
        EXPECT_FLOAT_EQ(y, float(v) * 2);
        s.GetOrigin(x, y);
        EXPECT_FLOAT_EQ(x, float(v) + 0.5f);
        EXPECT_FLOAT_EQ(y, float(v) + 1.5f);
        EXPECT_FLOAT_EQ(s.GetRotation(), float(v) * 3);
        int32_t vx, vy, vw, vh;
        GetGraphicsManager()->GetViewport(vx, vy, vw, vh);
        EXPECT_EQ(vx, v);
        EXPECT_EQ(vy, v + 1);
        EXPECT_EQ(vw, v + 2);
        EXPECT_EQ(vh, v + 3);
    }
    // A failing ASSERT_NE returns only from this helper. The calling test goes on, with the
    // failure recorded.
    static void ExpectRect(const TRectangle* r, float x, float y, float w, float h) {
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->GetX(), x);
        EXPECT_FLOAT_EQ(r->GetY(), y);
        EXPECT_FLOAT_EQ(r->GetW(), w);
        EXPECT_FLOAT_EQ(r->GetH(), h);
    }
};

TEST_F(RenderStack, PopRestoresEveryPartOfTheStateButTheHandle) {
    SetEverything(11);
    GetDrawState().SetHandle(1, 2);
    TRenderConfig* pushed = TRenderConfig::Push();
    SetEverything(40);
    GetDrawState().SetHandle(7, 8);
    // Pop hands back the very config that Push returned, and one pop empties a one-entry stack.
    EXPECT_EQ(TRenderConfig::Pop(), pushed);
    ExpectEverything(11);
    float hx, hy;
    GetDrawState().GetHandle(hx, hy);
    // The handle keeps 7, the value set after the push: it is not part of the saved state.
    EXPECT_FLOAT_EQ(hx, 7);
    EXPECT_TRUE(TRenderConfig::list->IsEmpty());
}

TEST_F(RenderStack, PushesNestLastInFirstOut) {
    SetEverything(11);
    TRenderConfig::Push();
    SetEverything(20);
    TRenderConfig::Push();
    SetEverything(31);
    TRenderConfig::Pop();
    ExpectEverything(20);
    TRenderConfig::Pop();
    ExpectEverything(11);
}

TEST_F(RenderStack, PopOnAnEmptyStackChangesNothing) {
    SetEverything(11);
    // With nothing to pop, Pop returns null and the state set before stays in place.
    EXPECT_EQ(TRenderConfig::Pop(), nullptr);
    ExpectEverything(11);
}

TEST_F(RenderStack, PushStoresTheViewportInDesignedCoordinates) {
    GetGraphicsManager()->SetViewport(10, 20, 30, 40);
    int32_t x, y, w, h;
    GetDrawState().GetViewport(x, y, w, h);
    EXPECT_EQ(x, 28);  // the side bar is added for the drawing layer
    // The stored rectangle holds the designed 10,20,30,40, not the drawing layer's 28.
    ExpectRect(TRenderConfig::Push()->viewPort, 10, 20, 30, 40);
}

TEST_F(RenderStack, FractionalViewportsAreRestoredTruncated) {
    // The fractional rectangle is written straight into the pushed config. Restoring truncates it:
    // 10.7 to 10, 5.2 to 5, 30.9 to 30 and 20.5 to 20.
    TRenderConfig::Push()->viewPort->Init(10.7f, 5.2f, 30.9f, 20.5f);
    TRenderConfig::Pop();
    int32_t x, y, w, h;
    GetGraphicsManager()->GetViewport(x, y, w, h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
}

TEST_F(RenderStack, StackedViewportIsTheIntersectionOfAllPushed) {
    EXPECT_EQ(TRenderConfig::GetStackedViewPort(), nullptr);

    GetGraphicsManager()->SetViewport(0, 0, 100, 100);
    TRenderConfig* first = TRenderConfig::Push();
    TRectangle* alone = TRenderConfig::GetStackedViewPort();
    ExpectRect(alone, 0, 0, 100, 100);
    EXPECT_NE(alone, first->viewPort);  // a copy, not the stored rectangle

    GetGraphicsManager()->SetViewport(50, 50, 100, 100);
    TRenderConfig::Push();
    // 0,0,100,100 intersected with 50,50,100,100 gives x and y from 50 to 100, that is
    // 50,50,50,50.
    ExpectRect(TRenderConfig::GetStackedViewPort(), 50, 50, 50, 50);
    ExpectRect(first->viewPort, 0, 0, 100, 100);

    GetGraphicsManager()->SetViewport(150, 120, 10, 10);
    TRenderConfig::Push();
    // Against 150,120,10,10, x runs from max(50,150) = 150 to min(100,160) = 100 and y from 120 to
    // 100. Width and height therefore come out as -50 and -20.
    TRectangle* disjoint = TRenderConfig::GetStackedViewPort();
    ASSERT_NE(disjoint, nullptr);
    EXPECT_TRUE(disjoint->GetW() < 0 || disjoint->GetH() < 0) << disjoint->ToString().ToUTF8();

    // RemoveLast drops the disjoint entry without restoring anything. SetStackedViewPort then
    // applies the intersection of the remaining two, 50,50,50,50.
    TRenderConfig::list->RemoveLast();
    TRenderConfig::SetStackedViewPort();
    int32_t x, y, w, h;
    GetGraphicsManager()->GetViewport(x, y, w, h);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(w, 50);
}

TEST_F(RenderStack, StackedViewportOfAnEmptyStackIsTheDesignedArea) {
    GetGraphicsManager()->SetViewport(5, 5, 5, 5);
    // On an empty stack it returns null and still sets the whole designed area. It ignores the
    // 5,5,5,5 set before.
    EXPECT_EQ(TRenderConfig::SetStackedViewPort(), nullptr);
    int32_t x, y, w, h;
    GetGraphicsManager()->GetViewport(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
}

TEST_F(RenderStack, RemoveConfigTakesAStateOutWithoutRestoring) {
    SetEverything(11);
    TRenderConfig* a = TRenderConfig::Push();
    TRenderConfig* b = TRenderConfig::Push();
    SetEverything(20);
    // The config is removed without its state being applied, so level 20 stays and only b remains.
    EXPECT_EQ(TRenderConfig::RemoveConfig(a), 0);
    ExpectEverything(20);
    EXPECT_EQ(TRenderConfig::list->Count(), 1);
    EXPECT_EQ(TRenderConfig::list->Last(), b);
}

TEST_F(RenderStack, ScopesRestoreOnLeavingEvenOverPushesLeftBehind) {
    SetEverything(11);
    {
        // The four-argument scope also sets the viewport on entry, here 40,30,20,10.
        TRenderStateScope scope(40, 30, 20, 10);
        int32_t x, y, w, h;
        GetGraphicsManager()->GetViewport(x, y, w, h);
        EXPECT_EQ(x, 40);
        EXPECT_EQ(h, 10);
        SetEverything(20);
        TRenderConfig::Push();  // never popped
        SetEverything(31);
    }
    ExpectEverything(11);
    // Leaving the scope unwinds the push made inside it as well.
    EXPECT_TRUE(TRenderConfig::list->IsEmpty());

    auto leaveEarly = [](bool early) {
        // Without arguments the scope leaves the viewport as it is. The early return shows that
        // restoring happens on any exit from the block.
        TRenderStateScope scope;
        SetEverything(50);
        if (early) return;
        SetEverything(61);
    };
    leaveEarly(true);
    ExpectEverything(11);
}

}  // namespace
