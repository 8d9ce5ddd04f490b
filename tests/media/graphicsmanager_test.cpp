// The graphics manager: settings and their change results, designed and real sizes, renderer names
// and availability, viewports in designed coordinates, and opening windows through the OpenGL 2/SDL
// driver (skipped without a display), including the failure that ends the program and the letterbox
// that follows the window's size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "framework/media/graphicsmanager.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/image.h"
#include "framework/platform/input.h"
#include "framework/platform/renderer.h"
#include "tests/collector_root_support.h"

namespace {

// Each test works on its own manager, installed as the singleton, and puts the previous one back.
class GraphicsManager : public RootedFixture {
protected:
    // The singletons in place before the test; TearDown puts them back, so a test that installs
    // its own manager or creates a TVirtualGfx leaves nothing behind for the next test.
    TGraphicsManager* savedManager = nullptr;
    TVirtualGfx* savedVirtual = nullptr;
    void SetUp() override {
        savedManager = TGraphicsManager::_instance;
        savedVirtual = TVirtualGfx::instance;
        // Draw state is shared across tests; resetting it drops any blend mode, colour or viewport
        // a previous test left behind.
        GetDrawState() = TDrawState{};
        // A message box would never close under a headless display.
        SetMessageBoxHandler([](const String& title, const String& text, bool) {
            // ADD_FAILURE records the box as a failure but returns, so the code that raised it
            // keeps running instead of waiting on a box nobody can close.
            ADD_FAILURE() << "message box " << title.ToUTF8() << ": " << text.ToUTF8();
        });
    }
    void TearDown() override {
        // Runs before the singletons are restored, while the manager and window this test opened
        // are still the current ones.
        CloseGraphics();
        SetMessageBoxHandler(nullptr);
        // Cleared so every test starts with no open graphics; several tests below expect _g to be
        // null until InitGraphics succeeds.
        TGraphicsManager::_g = nullptr;
        TGraphicsManager::_instance = savedManager;
        TVirtualGfx::instance = savedVirtual;
        GetDrawState() = TDrawState{};
    }
    // Reads the viewport held by the draw state, which carries the letterbox offsets, unlike the
    // manager's GetViewport, which reports the viewport in designed coordinates.
    static void ExpectDrawingViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
        int32_t vx, vy, vw, vh;
        GetDrawState().GetViewport(vx, vy, vw, vh);
        EXPECT_EQ(vx, x);
        EXPECT_EQ(vy, y);
        EXPECT_EQ(vw, w);
        EXPECT_EQ(vh, h);
    }
};

// The manager present at startup is the NG kind. With the slot emptied, GetGraphicsManager creates
// a plain manager and keeps returning that one. GetGraphicsManagerNG then replaces it with an NG
// manager, which both getters return from then on.
TEST_F(GraphicsManager, TheConcreteManagerIsInstalledAtStartUp) {
    EXPECT_NE(Cast<TGraphicsManagerNG>(savedManager), nullptr);
    TGraphicsManager::_instance = nullptr;
    TGraphicsManager* plain = GetGraphicsManager();
    EXPECT_EQ(Cast<TGraphicsManagerNG>(plain), nullptr);
    EXPECT_EQ(GetGraphicsManager(), plain);
    TGraphicsManagerNG* ng = GetGraphicsManagerNG();
    EXPECT_EQ(GetGraphicsManager(), ng);
    EXPECT_EQ(GetGraphicsManagerNG(), ng);
}

// A fresh manager is 800 x 600 windowed at 16 bits, 60 Hz with vsync. With no designed size set,
// GetWidth equals the real width and there are no bars.
TEST_F(GraphicsManager, NewManagerHoldsTheDefaults) {
    TGraphicsManager m;
    EXPECT_EQ(m.GetFullscreen(), 0);
    EXPECT_EQ(m.GetColordepth(), 16);
    EXPECT_EQ(m.GetRealWidth(), 800);
    EXPECT_EQ(m.GetRealHeight(), 600);
    EXPECT_EQ(m.GetWidth(), 800);
    EXPECT_EQ(m.hertz, 60);
    EXPECT_EQ(m.vsync, 1);
    EXPECT_EQ(m.HasBlackBars(), 0);
}

// Each case calls its setter twice, first and again in that order, because the members of an
// aggregate initializer are evaluated left to right. Resolution, vsync, colour depth and renderer
// return 1 when the value changes. The designed resolution, hertz and flags setters return 0 even
// on a real change: hertz goes from 60 to 0, for example, and still returns 0.
TEST_F(GraphicsManager, SettersReportWhetherTheValueChanged) {
    TGraphicsManager m;
    struct Case {
        const char* what;
        int32_t first, again;
    };
    const Case cases[] = {
        {"resolution", m.SetResolution(1024, 768), m.SetResolution(1024, 768)},
        {"vsync", m.SetVSync(0), m.SetVSync(0)},
        {"colour depth", m.SetColordepth(32), m.SetColordepth(32)},
        {"renderer", m.SetRenderer(4), m.SetRenderer(4)},
        {"designed resolution", m.SetDesignedResolution(320, 200), m.SetDesignedResolution(320, 200)},
        {"hertz", m.SetHertz(0), m.SetHertz(0)},
        {"flags", m.SetFlags(4), m.SetFlags(4)},
    };
    const int32_t expectedFirst[] = {1, 1, 1, 1, 0, 0, 0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].first, expectedFirst[i]) << cases[i].what;
        EXPECT_EQ(cases[i].again, 0) << cases[i].what;
    }
    // The stored size is 1024 x 768, so only the height differs here, and that is enough to return
    // 1.
    EXPECT_EQ(m.SetResolution(1024, 600), 1);  // one of the two is enough
    EXPECT_EQ(m.GetRealHeight(), 600);
    EXPECT_EQ(m.GetColordepth(), 32);
    EXPECT_EQ(m.GetRenderer(), 4);
}

// Once a designed size is set, GetWidth and GetHeight return it instead of the real size.
// HasBlackBars is 1 while the two sizes differ and drops to 0 when they match, as with 320 x 200
// on both sides.
TEST_F(GraphicsManager, DesignedSizeStandsForTheRealOneOnceSet) {
    TGraphicsManager m;
    m.SetResolution(1280, 720);
    EXPECT_EQ(m.GetWidth(), 1280);
    EXPECT_EQ(m.GetHeight(), 720);
    m.SetDesignedResolution(320, 200);
    EXPECT_EQ(m.GetWidth(), 320);
    EXPECT_EQ(m.GetHeight(), 200);
    EXPECT_EQ(m.HasBlackBars(), 1);
    m.SetResolution(320, 200);
    EXPECT_EQ(m.HasBlackBars(), 0);
}

// With no window open, SetFullscreen only stores the value: 1 on a change, 0 when repeating it.
// SwitchFullscreen returns 0 and flips the stored 1 back to 0. A raw stored 2 reads back as 0.
TEST_F(GraphicsManager, FullScreenWithoutAWindowIsOnlyStored) {
    TGraphicsManager m;
    EXPECT_EQ(m.SetFullscreen(1, 1), 1);
    EXPECT_EQ(m.GetFullscreen(), 1);
    EXPECT_EQ(TGraphicsManager::_g, nullptr);
    EXPECT_EQ(m.SetFullscreen(1, 1), 0);
    EXPECT_EQ(m.SwitchFullscreen(), 0);
    EXPECT_EQ(m.GetFullscreen(), 0);
    m.fullscreen = 2;
    EXPECT_EQ(m.GetFullscreen(), 0);
}

// Identifiers 0 to 5 map to the six names in this order. 6, 7 and -2 give "UNKNOWN", while -1
// stands for the renderer currently set, here 4.
TEST_F(GraphicsManager, RendererNamesByIdentifier) {
    TGraphicsManager m;
    const char* names[] = {"OpenGL", "DirectX 7", "DirectX 9", "DirectX 11", "Buffered OpenGL", "GL2SDL"};
    for (int32_t id = 0; id < 6; ++id) EXPECT_EQ(m.GetRendererName(id).ToUTF8(), names[id]);
    for (int32_t id : {6, 7, -2}) EXPECT_EQ(m.GetRendererName(id).ToUTF8(), "UNKNOWN") << id;
    m.SetRenderer(4);
    EXPECT_EQ(m.GetRendererName(-1).ToUTF8(), "Buffered OpenGL");
}

// RENDERER_AVAILABILITY is a static table shared by every manager, so it is copied first and
// written back at the end. Index -1 sets all six entries. Out-of-range indices 6 and 99 are
// ignored, which leaves entry 5 unchanged.
TEST_F(GraphicsManager, RendererAvailabilityByIdentifier) {
    auto* flags = TGraphicsManager::RENDERER_AVAILABILITY;
    std::vector<int32_t> saved(flags->Length());
    for (int32_t i = 0; i < flags->Length(); ++i) saved[size_t(i)] = (*flags)[i];
    EXPECT_EQ((*flags)[5], 1);  // the built-in driver
    EXPECT_EQ((*flags)[0], 0);
    TGraphicsManager::SetRendererAvailable(-1, 1);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ((*flags)[i], 1);
    TGraphicsManager::SetRendererAvailable(2, 0);
    EXPECT_EQ((*flags)[2], 0);
    TGraphicsManager::SetRendererAvailable(6, 0);
    TGraphicsManager::SetRendererAvailable(99, 0);
    EXPECT_EQ((*flags)[5], 1);
    for (int32_t i = 0; i < flags->Length(); ++i) (*flags)[i] = saved[size_t(i)];
}

TEST_F(GraphicsManager, ViewportsAreLimitedToTheDesignedArea) {
    (new TVirtualGfx())->Create(320, 200);
    // The TVirtualGfx created above fixes the designed area at 320 x 200, and SetViewport clamps
    // against it. A negative corner moves to 0 without shrinking the size (x -10, w 50 stays w
    // 50). A size that runs past the far edge is cut to that edge: x 300 with w 50 gives 320 - 300
    // = 20, and y 150 with h 80 gives 200 - 150 = 50. A width over 320 from x 0 becomes 320.
    TGraphicsManager* g = GetGraphicsManager();
    struct Case {
        int32_t x, y, w, h;
        int32_t ex, ey, ew, eh;
    };
    const Case cases[] = {
        {10, 20, 30, 40, 10, 20, 30, 40},     // in range: as given
        {-10, -10, 500, 500, 0, 0, 320, 200},
        {300, 190, 50, 50, 300, 190, 20, 10},
        {-10, 5, 50, 20, 0, 5, 50, 20},       // the corner moves in, the size stays
        {5, -30, 20, 20, 5, 0, 20, 20},
        {-10, 150, 400, 80, 0, 150, 320, 50},
        {10, 10, -5, -7, 10, 10, -5, -7},     // negative sizes pass unchanged
    };
    for (const Case& c : cases) {
        g->SetViewport(c.x, c.y, c.w, c.h);
        int32_t x, y, w, h;
        g->GetViewport(x, y, w, h);
        EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.ex, c.ey, c.ew, c.eh}))
            << "SetViewport(" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ")";
    }
}

// With bars of 18 and 3 designed pixels, the drawing layer's viewport is moved by those offsets.
// The manager still reports the viewport without them, at 0, 0.
TEST_F(GraphicsManager, ViewportsMoveByTheBarsForTheDrawingLayer) {
    auto* v = (new TVirtualGfx())->Create(320, 200);
    v->vxoff = 18;
    v->vyoff = 3;
    GetGraphicsManager()->SetViewport(0, 0, 320, 200);
    ExpectDrawingViewport(18, 3, 320, 200);
    int32_t x, y, w, h;
    GetGraphicsManager()->GetViewport(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// A plain TGraphicsManager has no render engine. InitGraphics throws an Object* carrying the
// message and leaves _g unset.
TEST_F(GraphicsManager, APlainManagerCannotOpenAWindowAndThrows) {
    TGraphicsManager::_instance = new TGraphicsManager();
    try {
        GetGraphicsManager()->InitGraphics();
        FAIL() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e).ToUTF8(), "Failed to initialize graphics! No render engine available.");
    }
    EXPECT_EQ(TGraphicsManager::_g, nullptr);
}

// A 0 x 0 window fails to open and InitGraphics throws. The renderer stays the driver's own,
// GL2SDL.
TEST_F(GraphicsManager, AWindowThatCannotOpenThrows) {
    auto* g = new TGraphicsManagerNG();
    TGraphicsManager::_instance = g;
    g->SetResolution(0, 0);
    EXPECT_THROW(g->InitGraphics(), Object*);
    EXPECT_EQ(g->GetRendererName(-1).ToUTF8(), "GL2SDL");
}

class GraphicsManagerWindow : public GraphicsManager {
protected:
    TGraphicsManagerNG* g = nullptr;
    // Skipped when the DISPLAY variable is unset. A 320 x 200 designed area in an 800 x 600 window
    // gives a scale of min(800/320, 600/200) = 2.5 and a drawn height of 500, which leaves 100
    // spare pixels. That is 50 on each side, or 20 in designed pixels.
    void SetUp() override {
        GraphicsManager::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        TGraphicsManager::_instance = g = new TGraphicsManagerNG();
        g->SetDesignedResolution(320, 200);
        g->SetResolution(800, 600);
        g->SetHertz(0);
    }
    // Reads one pixel of the frame being drawn and compares its first three bytes with the given
    // red, green and blue values.
    static bool PixelIs(int32_t x, int32_t y, int r, int gr, int b) {
        std::vector<uint8_t> p;
        ReadFramePixels(x, y, 1, 1, p);
        return p[0] == r && p[1] == gr && p[2] == b;
    }
};

TEST_F(GraphicsManagerWindow, OpeningSetsUpTheLetterboxAndAlphaBlending) {
    GetDrawState().SetBlend(TBlendMode::Solid);
    SetMaskColor(255, 0, 255);
    EXPECT_EQ(g->InitGraphics(), 0);
    // The mask colour set before opening is replaced by 0.
    EXPECT_EQ(GetMaskColor(), 0);  // images made from now on mask black
    ASSERT_NE(TGraphicsManager::_g, nullptr);
    EXPECT_EQ(g->GetRendererName(-1).ToUTF8(), "GL2SDL");
    // Opening switches a Solid blend mode to Alpha.
    EXPECT_EQ(GetDrawState().GetBlend(), TBlendMode::Alpha);
    EXPECT_EQ(GraphicsWidth(), 800);
    EXPECT_EQ(VirtualWidth(), 320);
    EXPECT_EQ(TVirtualGfx::getInstance()->vyoff, 20);
    ExpectDrawingViewport(0, 20, 320, 200);

    // A second opening keeps the blend mode in use and takes the new size.
    GetDrawState().SetBlend(TBlendMode::Additive);
    g->SetResolution(640, 400);
    EXPECT_EQ(g->InitGraphics(), 0);
    EXPECT_EQ(GetDrawState().GetBlend(), TBlendMode::Additive);
    EXPECT_EQ(GraphicsWidth(), 640);
    EXPECT_EQ(TVirtualGfx::getInstance()->vyoff, 0);
    // At 640 x 400 both ratios are 2, so the scale is exactly 2 and no bars are left.
    EXPECT_FLOAT_EQ(TVirtualGfx::getInstance()->vscale, 2.0f);
}

// The test display has no window manager, so nothing resizes a full-screen window there: the game
// draws into the window as it is, at the size asked for, rather than at the screen's size.
TEST_F(GraphicsManagerWindow, FullScreenThatTheDisplayDoesNotGiveStaysAWindowOfTheSizeAsked) {
    // The same size ratio gives a scale of 2 with no offsets, because the window keeps 640 x 400.
    g->SetResolution(640, 400);
    g->SetFullscreen(1, 0);
    EXPECT_EQ(g->InitGraphics(), 0);
    EXPECT_EQ(GraphicsWidth(), 640);
    EXPECT_EQ(GraphicsHeight(), 400);
    EXPECT_FLOAT_EQ(TVirtualGfx::getInstance()->vscale, 2.0f);
    EXPECT_EQ(TVirtualGfx::getInstance()->vxoff, 0);
    EXPECT_EQ(TVirtualGfx::getInstance()->vyoff, 0);
}

// A window manager may resize the window after it was shown (a full-screen window among them); the
// test display resizes it when asked to. Once the events are pumped, the letterbox, the drawing and
// the mouse follow the new size.
TEST_F(GraphicsManagerWindow, TheLetterboxFollowsTheWindowWhenItsSizeChanges) {
    // The offsets are in designed pixels. At 1000 x 500 the scale is min(3.125, 2.5) = 2.5 and the
    // drawn width is 800, which leaves 200 spare window pixels: 100 on each side, or 40 designed
    // pixels. The mouse at 600, 250 maps to 600 / 2.5 - 40 = 200 and 250 / 2.5 = 100. At 640 x 800
    // the scale is 2 and the 400 spare rows give 100 designed pixels above and below.
    struct Case {
        int32_t width, height;
        float scale;
        int32_t xoff, yoff;
        int32_t mouseX, mouseY;    // window pixels
        float designedX, designedY;
        int32_t barX, barY;        // a bar's pixel, or the window's edge without bars
        int32_t insideX, insideY;  // a pixel of the designed area
    };
    const Case cases[] = {
        {1000, 500, 2.5f, 40, 0, 600, 250, 200.0f, 100.0f, 50, 250, 500, 250},
        {640, 400, 2.0f, 0, 0, 300, 100, 150.0f, 50.0f, -1, -1, 630, 390},
        {640, 800, 2.0f, 0, 100, 320, 400, 160.0f, 100.0f, 320, 100, 320, 400},
    };
    ASSERT_EQ(g->InitGraphics(), 0);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SDL_SetWindowSize(window, c.width, c.height);
        // The resize arrives as window events, so input is pumped for up to two seconds until
        // GraphicsWidth and GraphicsHeight report the new size.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        do {
            PollInput();
            if (GraphicsWidth() == c.width && GraphicsHeight() == c.height) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        EXPECT_EQ(GraphicsWidth(), c.width);
        EXPECT_EQ(GraphicsHeight(), c.height);
        TVirtualGfx* v = TVirtualGfx::getInstance();
        EXPECT_FLOAT_EQ(v->vscale, c.scale);
        EXPECT_EQ(v->vxoff, c.xoff);
        EXPECT_EQ(v->vyoff, c.yoff);
        ExpectDrawingViewport(c.xoff, c.yoff, 320, 200);

        // The mouse position is given in window pixels and read back in designed coordinates, with
        // the scale and offsets of this case applied.
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseMove, 0, c.mouseX, c.mouseY));
        EXPECT_FLOAT_EQ(VMouseX(), c.designedX);
        EXPECT_FLOAT_EQ(VMouseY(), c.designedY);

        // A red clear followed by a solid blue rectangle over the whole designed area leaves the
        // bars red and the inside blue. The 640 x 400 case has no bars, so its barX of -1 skips
        // the bar check.
        GetDrawState().SetClsColor(255, 0, 0);
        g->Cls();
        GetDrawState().SetBlend(TBlendMode::Solid);
        GetDrawState().SetColor(0, 0, 255);
        DrawRect(0, 0, 320, 200);
        if (c.barX >= 0) {
            EXPECT_TRUE(PixelIs(c.barX, c.barY, 255, 0, 0));
        }
        EXPECT_TRUE(PixelIs(c.insideX, c.insideY, 0, 0, 255));
        g->Flip(0);
    }
}

// At 800 x 600 the top bar covers window rows 0 to 49, so row 10 lies in it. Cls fills those
// pixels too, then the drawing viewport is back at the designed area.
TEST_F(GraphicsManagerWindow, ClsClearsTheBarsTooAndViewportsClipInDesignedPixels) {
    g->InitGraphics();
    GetDrawState().SetClsColor(255, 0, 0);
    g->Cls();
    EXPECT_TRUE(PixelIs(400, 10, 255, 0, 0));    // top bar
    EXPECT_TRUE(PixelIs(400, 300, 255, 0, 0));
    ExpectDrawingViewport(0, 20, 320, 200);      // restored after clearing

    GetDrawState().SetBlend(TBlendMode::Solid);
    GetDrawState().SetColor(0, 0, 255);
    // At a scale of 2.5, designed x 10 to 30 becomes window x 25 to 75, and designed y 10 to 30
    // plus the 20-pixel bar becomes window y 75 to 125. Pixels at x 20, x 80 and y 130 fall
    // outside it and keep the red clear colour.
    g->SetViewport(10, 10, 20, 20);              // window pixels 25-74 across, about 75-125 down
    DrawRect(0, 0, 320, 200);
    EXPECT_TRUE(PixelIs(50, 100, 0, 0, 255));
    EXPECT_TRUE(PixelIs(20, 100, 255, 0, 0));
    EXPECT_TRUE(PixelIs(80, 100, 255, 0, 0));
    EXPECT_TRUE(PixelIs(50, 130, 255, 0, 0));
    g->Flip(1);
}

// Smooth lines report 1 on the open GL2SDL renderer, and 0 once the renderer is set to DirectX 9
// or on a fresh plain manager.
TEST_F(GraphicsManagerWindow, SmoothLinesOnlyForTheOpenGLRenderers) {
    g->InitGraphics();
    EXPECT_EQ(g->EnableSmoothLines(), 1);
    g->SetRenderer(TGraphicsManager::RENDERER_DIRECTX9);
    EXPECT_EQ(g->EnableSmoothLines(), 0);
    EXPECT_EQ(TGraphicsManager().EnableSmoothLines(), 0);
}

}  // namespace
