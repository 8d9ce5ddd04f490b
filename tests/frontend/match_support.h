// Shared pieces of the match view tests: a match on a campaign map built in code with the game's
// front end plugged in (its sounds recorded), plain-coloured planet images in the registry, a
// scratch working folder, mouse and keyboard input one update at a time, and reading pixels of the
// frame being drawn.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "framework/base/registry.h"
#include "framework/media/inputsnapshot.h"
#include "framework/media/sprite.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/image.h"
#include "source/frontend/gamefrontend.h"
#include "source/frontend/messagewindow.h"
#include "tests/app/app_support.h"
#include "tests/scratch_folder_support.h"
#include "tests/sim/test_game.h"

// The game's front end with its sound effects written down instead of played.
class TSoundNotingFrontEnd : public TGameFrontEnd {
public:
    TArray<String>* sounds = TArray<String>::Create(0);
    void PlaySound(const String& name) override { sounds->Add(name); }
};

// An opaque colour as 0xRRGGBB.
inline uint32_t Rgb(int32_t r, int32_t g, int32_t b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }
inline uint32_t Rgb(const TColor* c) { return Rgb(c->r, c->g, c->b); }

// The colour of planet image "planet.<race>" in these tests.
inline uint32_t PlanetImageColor(int32_t race) { return Rgb(40 + 30 * race, 250 - 30 * race, 90); }

// A match of the players and planets on a map of that size, with the game's front end; the planet
// images are single colours. What the match writes (the player profile when a campaign map is won)
// goes to a scratch folder. Base is the input-only or the window fixture of the application tests.
template <class Base>
class MatchFixture : public Base {
protected:
    TestGame match;
    TSoundNotingFrontEnd* frontEnd = nullptr;
    ScratchFolder scratch;

    void SetUp() override {
        Base::SetUp();
        scratch.Enter("match");
        GetRegistry()->Init();
        for (int32_t race = 0; race <= 7; ++race) {
            TPixmap* pixels = TPixmap::Create(11, 11, PF_RGBA8888);
            const uint32_t c = PlanetImageColor(race);
            for (int32_t y = 0; y < 11; ++y)
                for (int32_t x = 0; x < 11; ++x) pixels->WritePixel(x, y, int32_t(0xFF000000u | c));
            const String name = "planet." + String::FromInt(race);
            GetRegistry()->Set(name, (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), name, 0));
        }
        frontEnd = new TSoundNotingFrontEnd();
        SetMatchFrontEnd(frontEnd);
        // No window of an earlier test holds the match's input.
        MessageWindowCollection->Reset();
    }
    void TearDown() override {
        scratch.Leave();
        GetRegistry()->Init();
        Base::TearDown();
    }

    // Sets up the map; players are (race, control), planets (x, y, owner, population).
    void Play(std::initializer_list<TData*> players, std::initializer_list<TData*> planets, int32_t width = 259,
              int32_t height = 185) {
        TMapData* map = TestGame::Map(players, planets);
        map->width = width;
        map->height = height;
        game->Reset();
        ASSERT_EQ(game->InitNewMapGame(map), 1);
        GameTime::paused = 0;
    }

    // One update of the controls: the clock, the input snapshot, then the match's controls hook.
    void Controls() {
        this->input.clock.Advance(33);
        TakeInputSnapshot();
        game->UpdatePlayerControls();
    }
    // Where a map point is on the screen.
    static int32_t ScreenX(float x) { return int32_t(x) + space->screenArea->GetIntX() - int32_t(space->viewOffset->x); }
    static int32_t ScreenY(float y) { return int32_t(y) + space->screenArea->GetIntY() - int32_t(space->viewOffset->y); }
    // A left click on the map point, lasting one update; with ctrl, Ctrl is held from the update before.
    void ClickAt(float x, float y, bool ctrl = false, int32_t button = 1) {
        InputFixture::MoveTo(ScreenX(x), ScreenY(y));
        if (ctrl) {
            InputFixture::Press(162);
            Controls();
        }
        InputFixture::PressButton(button, ScreenX(x), ScreenY(y));
        Controls();
        InputFixture::ReleaseButton(button, ScreenX(x), ScreenY(y));
        Controls();
        if (ctrl) InputFixture::Release(162);
        Controls();
    }
    void ClickPlanet(int32_t id, bool ctrl = false) {
        TPlanet* p = space->GetPlanet(id);
        ClickAt(p->position->x, p->position->y, ctrl);
    }
    // The IDs of the selected planets in selection order, as "1,3".
    static std::string Selection() {
        std::string s;
        for (TPlanet* p : *space->selectedPlanets) s += (s.empty() ? "" : ",") + std::to_string(p->ID);
        return s;
    }
};

// The colour of a pixel of the frame being drawn, as 0xRRGGBB (read through the virtual resolution).
inline uint32_t PixelAt(int32_t x, int32_t y) {
    TPixmap* p = VirtualGrabPixmap(x, y, 1, 1);
    if (!p) return 0xFFFFFFFFu;
    return uint32_t(p->ReadPixel(0, 0)) & 0xFFFFFFu;
}

inline std::string Hex(uint32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", c);
    return buffer;
}
