// Runs the real game in the test process: the start function in a scratch folder that holds links to
// the shipped assets and resource file, a real window through a graphics manager that shows each
// finished frame to the test just before the flip, a hand-driven clock that moves on 34 ms per loop
// pass (one update per pass, now and then two), and input given as the platform's input records.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/screen.h"
#include "framework/app/toastmessage.h"
#include "framework/base/seededrandom.h"
#include "framework/gui/guiobject.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/application.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/input.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/myapp.h"
#include "source/sim/game.h"
#include "source/sim/space.h"
#include "tests/app/app_support.h"
#include "tests/collector_root_support.h"
#include "tests/gui/widgetstate_support.h"

namespace fs = std::filesystem;

// The repository root, which holds assets/ and config/.
inline fs::path RepositoryRoot() { return fs::path(OSTRAVEL_TEST_DATA).parent_path().parent_path(); }

// Makes dir a folder the game can run in: a link to assets/ and one to config/assets.xml, no settings.
inline void MakeRunFolder(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directory_symlink(RepositoryRoot() / "assets", dir / "assets");
    fs::create_symlink(RepositoryRoot() / "config" / "assets.xml", dir / "config" / "assets.xml");
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A settings file with the keys given as (key, value) pairs.
inline std::string SettingsXml(std::initializer_list<std::pair<const char*, const char*>> keys) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n";
    for (auto& [key, value] : keys) xml += std::string("\t<") + key + " value=\"" + value + "\" />\n";
    return xml + "</data>\n";
}

// The RGB of a window pixel of the frame being drawn.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool Near(int rr, int gg, int bb) const { return std::abs(r - rr) <= 2 && std::abs(g - gg) <= 2 && std::abs(b - bb) <= 2; }
};
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

inline Rgb FramePixel(int32_t x, int32_t y) {
    std::vector<uint8_t> rgba;
    Rgb c;
    if (ReadFramePixels(x, y, 1, 1, rgba)) c = {rgba[0], rgba[1], rgba[2]};
    return c;
}

class GameRunTest : public RootedFixture {
protected:
    fs::path dir;             // the scratch run folder
    std::string output;       // what the run wrote to standard output
    int32_t result = -1;      // the start function's result
    int32_t frames = 0;       // frames drawn

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("run_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::current_path() / name;
        MakeRunFolder(dir);
    }

    // No widget, focus or font of an earlier run (whose window is closed) in the widget manager.
    static void ClearWidgets() {
        ClearWidgetState();
        GUIManager->_defaultfont = nullptr;
    }
    static void Press(int32_t key) { ApplyInputEvent(TInputEvent::Of(TInputEvent::KeyDown, key)); }
    static void Release(int32_t key) { ApplyInputEvent(TInputEvent::Of(TInputEvent::KeyUp, key)); }
    static void MoveMouse(int32_t x, int32_t y) {
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseMove, 0, x, y));
    }

    // Runs the game with the arguments (after the program name). onFrame(n) sees frame n (from 0)
    // just before it is flipped and may give input for the next pass. Escape is pressed at frame
    // escapeAt; a run still going at frame escapeAt + 100 is ended as a failure.
    void Run(std::vector<std::string> arguments, int32_t escapeAt, const std::function<void(int32_t)>& onFrame = {}) {
        fs::path previous = fs::current_path();
        fs::current_path(dir);

        std::vector<std::string> storage = {"ostravel"};
        storage.insert(storage.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& s : storage) argv.push_back(s.data());
        SetAppArguments(int(argv.size()), argv.data());

        // Everything a run makes afresh; the configuration and the window stack are put back after it.
        TGameConfig* config = GameConfig;
        TMessageWindowCollection* windows = MessageWindowCollection;
        TScreenManager::_instance = nullptr;
        TAssets::_instance = nullptr;
        TToastMessageCollection::_instance = nullptr;
        GameConfig = new TGameConfig();
        MessageWindowCollection = new TMessageWindowCollection();
        ClearWidgets();
        SeedRand(5489);  // the repeatable generator as a new process has it: the same random matches
        // The match registers its listeners with this run's event manager, not with one a test
        // put in place earlier.
        TGame::_initDone = false;
        TSpace::_initDone = false;
        MOUSEMANAGER = new TMouseManager();
        KEYMANAGER = new TKeyManager();
        ResetInput();
        TKeyManager::processedAppSuspend = 0;
        TMouseManager::processedAppSuspend = 0;
        GetDrawState() = TDrawState{};
        TGraphicsManager* manager = TGraphicsManager::_instance;
        TVirtualGfx* virtualGfx = TVirtualGfx::instance;
        TGraphicsManager::_instance = new TPeekingGraphicsManager();

        FakeClock clock;
        frames = 0;
        TPeekingGraphicsManager::beforeFlip = [&] {
            int32_t n = frames++;
            // The tests alone give input: focus changes and pointer moves caused by other windows on
            // the same display would clear the keys the test holds.
            if (n == 0) IgnoreDisplayInput();
            if (onFrame) onFrame(n);
            if (n == escapeAt) {
                ApplyInputEvent(TInputEvent::Of(TInputEvent::FocusGained));
                Press(27);
            }
            if (n == escapeAt + 3) Release(27);  // held over a few passes, so that an update sees it
            if (n == escapeAt + 100) {
                endedByTest = true;
                app->exitApp = 1;
            }
            clock.Advance(34);
        };

        ::testing::internal::CaptureStdout();
        result = OstravelMain();
        output = ::testing::internal::GetCapturedStdout();
        // Reported outside the capture, which would swallow the message.
        if (endedByTest) ADD_FAILURE() << "the game did not end after Escape; it printed:\n" << output;
        endedByTest = false;

        TPeekingGraphicsManager::beforeFlip = nullptr;
        ClearWidgets();
        CloseGraphics();
        TGraphicsManager::_g = nullptr;
        TGraphicsManager::_instance = manager;
        TVirtualGfx::instance = virtualGfx;
        GameConfig = config;
        MessageWindowCollection = windows;
        GetDrawState() = TDrawState{};
        ResetInput();
        SetAppArguments(0, nullptr);
        fs::current_path(previous);
    }

    bool endedByTest = false;
    bool Printed(const std::string& text) const { return output.find(text) != std::string::npos; }
};
