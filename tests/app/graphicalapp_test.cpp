// The graphical application: Escape and the screens that consume it, faders that hold the screen,
// the order of one frame, the start-up fade, the software-paced flip under a display without
// vertical sync, and the overlay drawn over a covering fade.
#include "framework/app/graphicalapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/app/entity.h"
#include "framework/app/imagefont.h"
#include "framework/app/layer.h"
#include "framework/base/logger.h"
#include "framework/media/bitmapfont.h"
#include "tests/app/app_support.h"
#include "tests/pacing_clock_support.h"

namespace {

// The shared record of clears, flips, fader and layer drawing and, in one test, a screen's own
// steps. The fixture empties it in SetUp, and each test empties it before the frame it checks.
std::vector<std::string> g_frame;

// Records the clear and the flip instead of drawing.
class TRecordingGraphicsManager : public TGraphicsManager {
public:
    void Cls() override { g_frame.push_back("Cls"); }
    // limitFPS is recorded so a test can tell a render-limited flip ("Flip 1") from an unlimited
    // one ("Flip 0").
    void Flip(int32_t limitFPS) override { g_frame.push_back("Flip " + std::to_string(limitFPS)); }
};

// Stands in for a screen's fade-in so the fade's place in the frame shows in g_frame.
class TRecordingFader : public TScreenFader {
public:
    void Render() override { g_frame.push_back("fader.Render"); }
};

class TLayerEntity : public TEntity {
public:
    explicit TLayerEntity(const char* label) { name = label; }
    // Records which layer's entity was drawn and does no real drawing.
    int32_t Render(float, float, TVec2D*) override {
        g_frame.push_back("drawn " + name.ToUTF8());
        return 0;
    }
};

// Records the three application hooks so their order after the screen's work can be checked.
class TRecordingApp : public TGraphicalApp {
public:
    void RenderContent() override { g_frame.push_back("RenderContent"); }
    void RenderDebug() override { g_frame.push_back("RenderDebug"); }
    void RenderHUD() override { g_frame.push_back("RenderHUD"); }
};

// What a screen does with Escape in its update.
enum class Escape { Ignore, Block, Reset };

class TEscapeScreen : public TTraceScreen {
public:
    // Block and Reset both use up the Escape key inside the screen's update; Ignore leaves it for
    // the application.
    TEscapeScreen(Escape mode, std::vector<std::string>* trace) : TTraceScreen("escape", trace), _mode(mode) {}
    void Update() override {
        TTraceScreen::Update();
        if (_mode == Escape::Block) KEYMANAGER->blockKey(27, 100);
        if (_mode == Escape::Reset) KEYMANAGER->resetKey(27);
    }

private:
    Escape _mode;
};

class GraphicalApp : public AppLayerTest {
protected:
    std::vector<std::string> trace;
    // The recording manager replaces the real one so no window is needed. TearDown puts the old
    // one back before the base fixture restores the rest.
    void SetUp() override {
        AppLayerTest::SetUp();
        g_frame.clear();
        _graphics = TGraphicsManager::_instance;
        TGraphicsManager::_instance = new TRecordingGraphicsManager();
    }
    void TearDown() override {
        TGraphicsManager::_instance = _graphics;
        AppLayerTest::TearDown();
    }

private:
    TGraphicsManager* _graphics = nullptr;
};

TEST_F(GraphicalApp, EscapeEndsTheAppUnlessTheScreenConsumesIt) {
    struct Case {
        const char* what;
        bool screen;
        Escape mode;
        int32_t allowScreenUpdate;  // -1: no fade
        int32_t exitApp;
        int32_t screenUpdates;
    } cases[] = {
        {"no screen", false, Escape::Ignore, -1, 1, 0},
        {"a screen that ignores it", true, Escape::Ignore, -1, 1, 1},
        {"a screen that blocks it", true, Escape::Block, -1, 0, 1},
        {"a screen that resets it", true, Escape::Reset, -1, 0, 1},
        {"a fade that holds the resetting screen", true, Escape::Reset, 0, 1, 0},
        {"a fade that lets the screen reset it", true, Escape::Reset, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case gets new managers and no application, so the previous case's screen and app do
        // not carry over.
        Fresh();
        auto* app = new TGraphicalApp();
        TEscapeScreen* screen = nullptr;
        if (c.screen) {
            screen = new TEscapeScreen(c.mode, &trace);
            screen->PrepareStart();
            // allowScreenUpdate 0 lets the fade hold the screen. Its update then never runs, the
            // key is never consumed, and Escape ends the app.
            if (c.allowScreenUpdate >= 0) {
                screen->fadeInEffect->allowScreenUpdate = c.allowScreenUpdate;
                screen->FadeIn(1.0f);
            }
        }
        // Emptied after PrepareStart so only the updates of the checked step are counted.
        trace.clear();
        InputFixture::Press(27);
        // Step moves the clock on 33 ms and runs one update.
        Step();
        EXPECT_EQ(app->exitApp, c.exitApp) << c.what;
        EXPECT_EQ(int32_t(trace.size()), c.screenUpdates) << c.what;
        if (screen && c.allowScreenUpdate >= 0) {
            // 1/30 s is one update period: the fade goes on even while it holds the screen.
            EXPECT_FLOAT_EQ(screen->fadeInEffect->timeGone, 1.0f / 30) << c.what << ": the fade goes on";
        }
        // Escape is let go so the next case starts with it up.
        InputFixture::Release(27);
    }
}

TEST_F(GraphicalApp, EscapeEndsTheLoopAfterThePass) {
    struct TNoWindowApp : TGraphicalApp {
        // An empty Prepare opens no window.
        void Prepare() override {}
        void ShutDown() override { g_frame.push_back("ShutDown"); }
    };
    auto* app = new TNoWindowApp();
    int32_t (*savedTerminate)() = TApp::terminateRequested;
    // Static, because the lambdas below must turn into plain function pointers and so cannot
    // capture anything.
    static FakeClock* clock;
    static int32_t passes;
    clock = &input.clock;
    passes = 0;
    // Each pass takes 40 ms; Escape is pressed during the second.
    TApp::terminateRequested = [] {
        if (++passes == 1) InputFixture::Press(27);
        clock->Advance(40);
        return 0;
    };
    GetDeltaTimer()->_funcSleep = [](int32_t) {};
    app->Run();
    TApp::terminateRequested = savedTerminate;
    GetDeltaTimer()->_funcSleep = &Delay;
    EXPECT_EQ(app->exitApp, 1);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(g_frame.back(), "ShutDown");
    // The first pass has no time gone, so it renders nothing. The one limited flip comes from the
    // second pass, the one that quits.
    EXPECT_EQ(std::count(g_frame.begin(), g_frame.end(), "Flip 1"), 1) << "the pass that quits still renders";
}

TEST_F(GraphicalApp, AFrameDrawsTheScreenItsLayersAndFadeThenTheOverlay) {
    auto* app = new TRecordingApp();
    // At debug level 1 RenderDebug is called; level 0 leaves it out.
    app->debugLevel = 1;
    auto* screen = new TTraceScreen("s", &g_frame);
    // The layer with a negative z is drawn with the background layers before the screen's Render;
    // the positive one with the foreground layers after it.
    for (int32_t z : {-1, 1}) {
        auto* layer = new TLayer();
        layer->zIndex = z;
        layer->AddEntity(new TLayerEntity(z < 0 ? "back" : "front"));
        screen->layers->AddLast(layer);
    }
    // The recording fader must be in place before PrepareStart and FadeIn so that the running fade
    // is the recorded one.
    screen->fadeInEffect = new TRecordingFader();
    screen->PrepareStart();
    screen->FadeIn(0.5f);
    g_frame.clear();
    app->Render();
    EXPECT_EQ(g_frame, (std::vector<std::string>{"Cls", "s.BackgroundLayers", "drawn back", "s.Render",
                                                 "s.ForegroundLayers", "drawn front", "s.ExtraRender",
                                                 "fader.Render", "s.DebugRender", "RenderContent", "RenderDebug",
                                                 "RenderHUD", "Flip 1"}));

    g_frame.clear();
    screen->fadeInEffect->Stop();
    app->autoCls = 0;
    app->debugLevel = 0;
    // A render rate of -1 turns off render limiting, so the flip gets 0.
    GetDeltaTimer()->Init(30, -1, 60);
    app->Render();
    EXPECT_EQ(g_frame, (std::vector<std::string>{"s.BackgroundLayers", "drawn back", "s.Render", "s.ForegroundLayers",
                                                 "drawn front", "s.ExtraRender", "s.DebugRender", "RenderContent",
                                                 "RenderHUD", "Flip 0"}))
        << "no clear, no fade, no debug output; renders every pass are not limited";

    g_frame.clear();
    // With no screen manager only the application's own hooks and the flip are left.
    TScreenManager::_instance = nullptr;
    app->debugLevel = 1;
    app->Render();
    EXPECT_EQ(g_frame, (std::vector<std::string>{"RenderContent", "RenderDebug", "RenderHUD", "Flip 0"}))
        << "no screen";
}

TEST_F(GraphicalApp, StartFadesTheCurrentScreenIn) {
    auto* app = new TGraphicalApp();
    app->Start();  // no screen: nothing happens
    auto* screen = new TTraceScreen("first", &trace);
    GetScreenManager()->SetCurrent(screen);
    trace.clear();
    app->Start();
    EXPECT_EQ(trace, (std::vector<std::string>{"first.PrepareStart"}));
    ASSERT_TRUE(screen->IsFading());
    // Start fades in over 0.5 s.
    EXPECT_FLOAT_EQ(screen->fadeInEffect->duration, 0.5f);
    int32_t ended = 0;
    for (int32_t n = 1; n <= 30 && !ended; ++n) {
        app->Update();
        if (!screen->IsFading()) ended = n;
    }
    // 15 periods of 1/30 s make up 0.5 s, but IsFading turns false only after the 16th update.
    EXPECT_EQ(ended, 16);
}

TEST_F(GraphicalApp, AScreenWhoseFadeOutEndedIsNotUpdatedAgainInThatStep) {
    // A menu that fades to "other" when Enter is hit, as the game's menus do on their buttons.
    struct TMenuScreen : TTraceScreen {
        using TTraceScreen::TTraceScreen;
        void Update() override {
            TTraceScreen::Update();
            if (KEYMANAGER->isHit(13)) FadeToScreen(GetScreenManager()->Get("other"), 0.2f, 1);
        }
    };
    new TGraphicalApp();
    auto* menu = new TMenuScreen("menu", &trace);
    auto* next = new TTraceScreen("next", &trace);
    auto* other = new TTraceScreen("other", &trace);
    GetScreenManager()->Set(other, "");
    menu->PrepareStart();
    // A 0.2 s fade from the menu to "next".
    menu->FadeToScreen(next, 0.2f, 1);
    // Six steps of 1/30 s make up 0.2 s, and the menu is still fading afterwards; the fade ends in
    // the seventh step.
    for (int32_t i = 0; i < 6; ++i) Step();
    ASSERT_TRUE(menu->IsFading());
    trace.clear();
    InputFixture::Press(13);  // a second click in the step the fade ends
    Step();
    InputFixture::Release(13);
    // The menu is killed and not updated in the step its fade ends, so the Enter hit there starts
    // no fade to "other".
    EXPECT_EQ(trace, (std::vector<std::string>{"menu.Kill", "next.PrepareStart"}));
    EXPECT_EQ(GetScreenManager()->GetCurrent(), next);
    EXPECT_EQ(GetScreenManager()->GetNext(), next) << "no second screen switch";
    EXPECT_FALSE(menu->IsFading()) << "the menu that is gone starts no fade of its own";
}

class GraphicalAppWindow : public WindowTest {};

TEST_F(GraphicalAppWindow, VSyncThatTheDisplayRefusesFallsBackToPacedFlips) {
    auto* app = new TGraphicalApp();
    app->resolutionX = 320;
    app->resolutionY = 200;
    int32_t errors = AppErrorLog->Strings->Count();
    app->Prepare();
    ASSERT_NE(CurrentGraphics(), nullptr);
    // Prepare opens the window asking for vertical sync and leaves the refresh rate unset.
    EXPECT_EQ(graphics->vsync, 1);
    EXPECT_EQ(graphics->hertz, 0);
    FakePacingClock clock;
    clock.Start(0);
    for (int32_t i = 0; i < 30; ++i) app->Render();
    EXPECT_FALSE(VSyncAvailable());
    const int32_t hertz = CurrentGraphics()->Hertz();
    // At 60 Hz a period is 1000000000 / 60 = 16666666 ns, so 30 paced flips take 29 × 16666666 ns
    // on the fake clock.
    EXPECT_EQ(clock.Elapsed(), 29 * (1000000000LL / hertz)) << "30 flips, one a period after the first";
    EXPECT_EQ(AppErrorLog->Strings->Count(), errors) << "no error";
}

TEST_F(GraphicalAppWindow, TheOverlayShowsOverACoveringFade) {
    OpenWindow();
    struct TWhiteScreen : TScreen {
        void Render() override {
            GetDrawState().SetColor(255, 255, 255);
            DrawRect(0, 0, 320, 200);
        }
        void Update() override {}
    };
    struct TOverlayApp : TGraphicalApp {
        void RenderHUD() override {
            GetDrawState().SetColor(255, 0, 0);
            GetDrawState().SetAlpha(1);
            DrawRect(100, 50, 40, 30);
        }
    };
    auto* app = new TOverlayApp();
    auto* screen = new TWhiteScreen();
    screen->PrepareStart();
    screen->fadeInEffect->Start(0, 1, 1);  // no duration: fully covered at once
    bool peeked = false;
    // The check runs just before the flip, while the frame is still readable. The red HUD
    // rectangle covers 100..140 × 50..80, and the corners show the white screen covered by the
    // fade.
    TPeekingGraphicsManager::beforeFlip = [&] {
        peeked = true;
        ExpectPixels("overlay", {{120, 60, 255, 0, 0, "overlay"}, {20, 20, 0, 0, 0, "covered screen"},
                                 {300, 180, 0, 0, 0, "covered screen"}});
    };
    app->Render();
    // Makes sure the pixel check ran at all.
    EXPECT_TRUE(peeked);
}

TEST_F(GraphicalAppWindow, TheDebugLevelShowsTheFramesPerSecondTopLeft) {
    OpenWindow();
    auto* app = new TGraphicalApp();
    // Without an automatic clear, the black frame from ClearTo stays under the text.
    app->autoCls = 0;
    GetDeltaTimer()->currentFPS = 58;
    TBitmapFont* font = GetImageFont();
    ASSERT_NE(font, nullptr);
    int32_t textW = int32_t(std::ceil(font->GetWidth("FPS: 58")));
    int32_t textH = int32_t(std::ceil(font->GetHeight("FPS: 58")));
    // The text must be wider than the 8-pixel column used to find its first glyph.
    ASSERT_GT(textW, 16);
    for (int32_t level : {0, 1}) {
        app->debugLevel = level;
        ClearTo(0, 0, 0);
        TPeekingGraphicsManager::beforeFlip = [&] {
            int32_t inText = LitPixels(0, 0, textW, textH);
            int32_t firstGlyph = LitPixels(0, 0, 8, textH);
            // Both strips leave a one-pixel gap next to the text box: everything right of the
            // text, and everything under it in the text's columns.
            int32_t beside = LitPixels(textW + 1, 0, 320 - textW - 1, 200) + LitPixels(0, textH + 1, textW, 200 - textH - 1);
            if (level == 0) {
                EXPECT_EQ(inText, 0) << "level 0 draws no debug text";
            } else {
                EXPECT_GT(inText, 20) << "the text";
                EXPECT_GT(firstGlyph, 0) << "it starts at the left edge";
            }
            EXPECT_EQ(beside, 0) << "nothing outside the text";
            // The frame is saved only when a check in this lambda or earlier in the test has
            // failed.
            if (HasFailure()) SaveFrame("debug_text");
        };
        app->Render();
    }
}

}  // namespace
