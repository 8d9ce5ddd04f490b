// Shared pieces of the application layer tests: fresh input managers and polled input on a fake
// clock with the loop timer at 30 updates per second, and a small real window (320 x 200 designed
// and real pixels) whose frame is read before the flip; a probe that fails writes the frame to a PNG.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/app/app.h"
#include "framework/app/screen.h"
#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/renderconfig.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/image.h"
#include "framework/platform/renderer.h"
#include "tests/collector_root_support.h"
#include "tests/media/input_support.h"

// Fresh mouse and keyboard managers, event manager, screen manager and application instance; the
// loop timer at 30 updates per second. Everything is put back afterwards.
class AppLayerTest : public RootedFixture {
protected:
    InputFixture input;

    void SetUp() override {
        _mouse = MOUSEMANAGER;
        _keys = KEYMANAGER;
        _events = EventManager;
        _screens = TScreenManager::_instance;
        _app = TApp::_instance;
        Fresh();
    }
    // New managers and no application, for one more case inside a test.
    void Fresh() {
        MOUSEMANAGER = new TMouseManager();
        KEYMANAGER = new TKeyManager();
        EventManager = new TEventManager();
        TScreenManager::_instance = nullptr;
        TApp::_instance = nullptr;
        GetDeltaTimer()->Init(30, 30, 60);
    }
    void TearDown() override {
        MOUSEMANAGER = _mouse;
        KEYMANAGER = _keys;
        EventManager = _events;
        TScreenManager::_instance = _screens;
        TApp::_instance = _app;
    }
    // One update step as the loop timer runs it: the clock moves on by one period first.
    void Step() {
        input.clock.Advance(33);
        TApp::__Update();
    }

private:
    TMouseManager* _mouse = nullptr;
    TKeyManager* _keys = nullptr;
    TEventManager* _events = nullptr;
    TScreenManager* _screens = nullptr;
    TApp* _app = nullptr;
};

// A screen that writes what happens to it into a shared trace as "<name>.<what>".
class TTraceScreen : public TScreen {
public:
    TTraceScreen(const char* screenName, std::vector<std::string>* trace) : _trace(trace) { Init(screenName); }
    void PrepareStart() override {
        Note("PrepareStart");
        TScreen::PrepareStart();
    }
    void Update() override { Note("Update"); }
    void Render() override { Note("Render"); }
    void Kill() override { Note("Kill"); }
    void RunAfterFadeIn() override { Note("RunAfterFadeIn"); }
    void ExtraRender() override { Note("ExtraRender"); }
    void DebugRender() override { Note("DebugRender"); }
    void RenderBackgroundLayers() override {
        Note("BackgroundLayers");
        TScreen::RenderBackgroundLayers();
    }
    void RenderForegroundLayers() override {
        Note("ForegroundLayers");
        TScreen::RenderForegroundLayers();
    }
    void Note(const char* what) { _trace->push_back(name.ToUTF8() + "." + what); }

private:
    std::vector<std::string>* _trace;
};

// A pixel expected within 2 of each channel.
struct PixelProbe {
    int32_t x, y;
    int r, g, b;
    const char* what;
};

// Writes the frame being drawn to <name>.png in the working directory.
inline void SaveFrame(const char* name) {
    int32_t w = GraphicsWidth(), h = GraphicsHeight();
    std::vector<uint8_t> rgba;
    if (!ReadFramePixels(0, 0, w, h, rgba)) return;
    TPixmap* frame = TPixmap::Create(w, h, PF_RGBA8888, 1);
    for (int32_t y = 0; y < h; ++y) std::copy_n(&rgba[size_t(y) * w * 4], size_t(w) * 4, frame->Row(y));
    frame->SavePNG(std::string(name) + ".png");
}

// The pixels of the rectangle in the frame being drawn whose red, green and blue all exceed 128.
inline int32_t LitPixels(int32_t x, int32_t y, int32_t w, int32_t h) {
    std::vector<uint8_t> rgba;
    if (!ReadFramePixels(x, y, w, h, rgba)) return -1;
    int32_t lit = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] > 128 && rgba[i + 1] > 128 && rgba[i + 2] > 128) ++lit;
    return lit;
}

// Checks the probes in the frame being drawn; when one fails the whole frame goes to <name>.png in
// the working directory.
inline void ExpectPixels(const char* name, std::initializer_list<PixelProbe> probes) {
    bool failed = false;
    for (const PixelProbe& p : probes) {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadFramePixels(p.x, p.y, 1, 1, rgba));
        int got[3] = {rgba[0], rgba[1], rgba[2]};
        int want[3] = {p.r, p.g, p.b};
        bool ok = true;
        for (int i = 0; i < 3; ++i) ok = ok && std::abs(got[i] - want[i]) <= 2;
        if (!ok) {
            failed = true;
            ADD_FAILURE() << name << ": " << p.what << " at (" << p.x << ", " << p.y << ") is " << got[0] << ","
                          << got[1] << "," << got[2] << ", expected " << want[0] << "," << want[1] << "," << want[2];
        }
    }
    if (failed) SaveFrame(name);
}

// The concrete graphics manager with a look at the frame just before each flip.
class TPeekingGraphicsManager : public TGraphicsManagerNG {
public:
    static inline std::function<void()> beforeFlip;
    // Above this width (0: none) no window opens, as with a driver that cannot give the size.
    static inline int32_t widestWindow = 0;
    int32_t _InitGraphicsDefault() override {
        if (widestWindow > 0 && realWidth > widestWindow) return 0;
        return TGraphicsManagerNG::_InitGraphicsDefault();
    }
    void Flip(int32_t limitFPS) override {
        if (beforeFlip) beforeFlip();
        TGraphicsManagerNG::Flip(limitFPS);
    }
};

// Opens a 320 x 200 window through the concrete graphics manager (skipped without a display) and
// closes it afterwards, putting the previous manager back.
class WindowTest : public AppLayerTest {
protected:
    TPeekingGraphicsManager* graphics = nullptr;

    void SetUp() override {
        AppLayerTest::SetUp();
        _manager = TGraphicsManager::_instance;
        _virtual = TVirtualGfx::instance;
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        GetDrawState() = TDrawState{};
        TGraphicsManager::_instance = graphics = new TPeekingGraphicsManager();
        graphics->SetDesignedResolution(320, 200);
        graphics->SetResolution(320, 200);
        graphics->SetHertz(0);
        graphics->SetVSync(0);
    }
    void OpenWindow() {
        graphics->InitGraphics();
        IgnoreDisplayInput();
        GetDrawState().SetBlend(TBlendMode::Alpha);
    }
    void TearDown() override {
        TPeekingGraphicsManager::beforeFlip = nullptr;
        CloseGraphics();
        TGraphicsManager::_g = nullptr;
        TGraphicsManager::_instance = _manager;
        TVirtualGfx::instance = _virtual;
        GetDrawState() = TDrawState{};
        AppLayerTest::TearDown();
    }
    // Clears the frame to the colour.
    static void ClearTo(int r, int g, int b) {
        GetDrawState().SetClsColor(r, g, b);
        GetGraphicsManager()->Cls();
        GetDrawState().SetColor(255, 255, 255);
        GetDrawState().SetAlpha(1);
    }

private:
    TGraphicsManager* _manager = nullptr;
    TVirtualGfx* _virtual = nullptr;
};
