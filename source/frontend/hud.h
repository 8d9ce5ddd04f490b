// The head-up display around the space view: the frame images, the minimap, a sliding panel with
// the totals of the selected planets and their name, the human's research and domination bars, the
// game clock or the time left, the pause, speed and menu buttons, the upgrade button and the button
// that buys a missile slot. It scrolls the view when the mouse nears the view's edges and toggles
// the pause with the Space key. Positions are pixels of the 320 x 200 screen.
// Depends on the match, the space, the players, the game clock, the mouse and keyboard managers,
// the game sprites, the bitmap fonts, the palette, the minimap and the message windows.
#pragma once
#include <cstdint>

#include "framework/media/bitmapfont.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "source/frontend/minimap.h"

class THud : public Object {
public:
    // The five menu buttons from left to right.
    static constexpr int32_t MENU_BUTTON_COUNT = 5;
    static const char* const MENU_BUTTONS[MENU_BUTTON_COUNT];

    TMinimap* minimap = new TMinimap(); // the minimap in the top-right corner
    float sliderOpenPercentage = 0;     // 0 closed .. 1 open
    int32_t sliderDirection = 0;        // 1 opening, -1 closing, 0 still
    int32_t popCount = 0;               // totals of the selected planets
    float rpCount = 0;
    int32_t missileCount = 0;
    int32_t missileLimit = 0;
    String selectionTitle;              // the name on the panel
    TBitmapFont* font = nullptr;        // "small", fetched at the first render

    // Ready for a match: a new minimap, the panel closed and still, totals 0, no title, and every
    // message window closed.
    virtual void Reset();
    // 1 while a message window is open.
    virtual int32_t HasOpenModalWindow();
    // One tick: the minimap, then (no window open) edge scrolling, the Space key and the buttons.
    virtual void Update();
    // The panel starts opening (restart: from fully closed) or closing (restart: from fully open).
    virtual void OpenSlider(int32_t restart);
    virtual void CloseSlider(int32_t restart);
    // Draws the whole HUD; moves the panel by one frame's step first.
    virtual void Render();

    // The on-screen rectangle of a menu button (0..4), each as large as its ".normal" sprite, in a
    // row from (262, 181) 2 pixels apart.
    void GetMenuButtonRect(int32_t index, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
    // The clock's text for the game clock and the match's time limit: minutes and seconds of the
    // time gone, or of the time left with a limit (negative once the limit has passed).
    static String ClockText(int64_t gameMillisecs, int32_t timeLimitSeconds);

    static void Describe(TTypeBuilder<THud>& t) {
        t.Field("minimap", &THud::minimap)
            .Field("sliderOpenPercentage", &THud::sliderOpenPercentage)
            .Field("sliderDirection", &THud::sliderDirection)
            .Field("popCount", &THud::popCount)
            .Field("rpCount", &THud::rpCount)
            .Field("missileCount", &THud::missileCount)
            .Field("missileLimit", &THud::missileLimit)
            .Field("selectionTitle", &THud::selectionTitle)
            .Field("font", &THud::font, "nosave");  // fetched at the first render, never read from a file
    }

private:
    // Exactly one planet selected and it is the human's: that planet, else null.
    class TPlanet* SingleOwnPlanet();
};

// The HUD of the program; null until the game world is prepared. Main thread only.
extern THud* hud;

// Registers the class; after the media start-up.
void HudStartup();
