// Shared pieces of the HUD and in-game screen tests: one real 320 x 200 window for the whole suite
// with the game's sprite sheets and fonts loaded from the shipped registry file (without its sounds),
// fresh input managers on a hand-driven clock, a match of two players, and checks of drawn sprites
// and colours read from the frame before the flip.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/base/registry.h"
#include "framework/base/registryloader.h"
#include "framework/gui/guiobject.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "framework/platform/input.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/hud.h"
#include "source/frontend/messagewindow.h"
#include "source/sim/gamecolor.h"
#include "tests/app/app_support.h"
#include "tests/gui/widgetstate_support.h"
#include "tests/sim/test_game.h"

class GameWindowTest : public AppLayerTest {
protected:
    static inline TPeekingGraphicsManager* graphics = nullptr;
    static inline TGraphicsManager* savedManager = nullptr;
    static inline bool loaded = false;

    static std::filesystem::path AssetRoot() {
        return std::filesystem::path(OSTRAVEL_TEST_DATA).parent_path().parent_path();
    }

    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        savedManager = TGraphicsManager::_instance;
        GetDrawState() = TDrawState{};
        TGraphicsManager::_instance = graphics = new TPeekingGraphicsManager();
        graphics->SetDesignedResolution(320, 200);
        graphics->SetResolution(320, 200);
        graphics->SetHertz(0);
        graphics->SetVSync(0);
        graphics->InitGraphics();
        // Fonts made by other tests may hold sprites of an earlier registry or window: the fonts
        // are those of the registry file alone.
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        LoadGameSprites();
        IgnoreDisplayInput();
        loaded = true;
    }
    static void TearDownTestSuite() {
        if (!graphics) return;
        TPeekingGraphicsManager::beforeFlip = nullptr;
        CloseGraphics();
        TGraphicsManager::_g = nullptr;
        TGraphicsManager::_instance = savedManager;
        GetDrawState() = TDrawState{};
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        graphics = nullptr;
    }
    // The registry file up to its sounds, read from the repository root; the working directory is
    // put back afterwards.
    static void LoadGameSprites() {
        std::ifstream in(AssetRoot() / "config" / "assets.xml");
        std::stringstream kept;
        for (std::string line; std::getline(in, line);) {
            if (line.find("<sfx") != std::string::npos || line.find("<music") != std::string::npos) continue;
            kept << line << '\n';
        }
        const std::filesystem::path here = std::filesystem::current_path();
        // One file per process: suites of the same executable may run side by side.
        const std::filesystem::path file = here / ("hud_assets_" + std::to_string(getpid()) + ".xml");
        std::ofstream(file) << kept.str();
        std::filesystem::current_path(AssetRoot());
        (new TRegistryLoader)->LoadFromXML(String(file.string()), 1);
        std::filesystem::current_path(here);
        std::filesystem::remove(file);
    }

    void SetUp() override {
        AppLayerTest::SetUp();
        if (!loaded) GTEST_SKIP() << "no display";
        PollInput();
        ResetInput();
        GetDrawState().SetBlend(TBlendMode::Alpha);
        TGameColorCollection::alternatePalettes = 0;
        if (MessageWindowCollection) MessageWindowCollection->Reset();
        // No widget or focus of an earlier test takes this test's input.
        ClearWidgetState();
    }

    static void Clear() {
        GetDrawState().SetClsColor(0, 0, 0);
        GetGraphicsManager()->Cls();
        GetDrawState().SetColor(255, 255, 255);
        GetDrawState().SetAlpha(1);
    }

    // The pixel's packed RGB in the frame being drawn.
    static int32_t Pixel(int32_t x, int32_t y) {
        std::vector<uint8_t> rgba;
        if (!ReadFramePixels(x, y, 1, 1, rgba)) return -1;
        return (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
    }
    // Pixels of the rectangle in the frame whose colour is within 2 of (r, g, b) in each channel.
    static int32_t CountColour(int32_t x, int32_t y, int32_t w, int32_t h, int r, int g, int b) {
        std::vector<uint8_t> rgba;
        if (!ReadFramePixels(x, y, w, h, rgba)) return -1;
        int32_t n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(rgba[i] - r) <= 2 && std::abs(rgba[i + 1] - g) <= 2 && std::abs(rgba[i + 2] - b) <= 2) ++n;
        return n;
    }
    // The share (0..1) of the sprite's opaque pixels that the frame shows in the sprite's colour
    // with the sprite's top-left corner at (x, y).
    static float SpriteMatch(const char* name, int32_t x, int32_t y) {
        TSprite* sprite = GetGameSpriteFromRegistry(name);
        if (!sprite) return 0;
        TPixmap* pixels = sprite->GetPixmap(-1);
        std::vector<uint8_t> rgba;
        if (!ReadFramePixels(x, y, pixels->Width(), pixels->Height(), rgba)) return 0;
        int32_t opaque = 0, same = 0;
        for (int32_t py = 0; py < pixels->Height(); ++py) {
            for (int32_t px = 0; px < pixels->Width(); ++px) {
                const uint32_t argb = uint32_t(pixels->ReadPixel(px, py));
                if ((argb >> 24) < 128) continue;
                ++opaque;
                const size_t i = (size_t(py) * pixels->Width() + px) * 4;
                const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
                if (std::abs(rgba[i] - r) <= 2 && std::abs(rgba[i + 1] - g) <= 2 && std::abs(rgba[i + 2] - b) <= 2)
                    ++same;
            }
        }
        return opaque ? float(same) / float(opaque) : 0;
    }

    // One update step's input: the clock moves on by one period, then both managers take the
    // input that happened since the previous step.
    void InputStep() {
        input.clock.Advance(33);
        MOUSEMANAGER->Update();
        KEYMANAGER->Update();
    }

    // A match of the human (player 1) and a computer player on a map of the size: planets 1 and 2
    // are the human's, 3 the computer's, 4 nobody's. Started, so the view is set up.
    static void StartMatch(int32_t width = 259, int32_t height = 185) {
        TMapData* map = TestGame::Map({TestGame::Player(1, "human"), TestGame::Player(2)},
                                      {TestGame::Planet(60, 60, 1), TestGame::Planet(120, 60, 1),
                                       TestGame::Planet(180, 120, 2), TestGame::Planet(60, 150, 0)});
        map->width = width;
        map->height = height;
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        game->Start();
    }
};
