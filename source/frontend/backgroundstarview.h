// The drawing of the twinkling background stars (the stars themselves, their seeded set-up and
// their ticks live with the simulation), and the fixed star field of the menu screens. Depends on
// the background stars, the palette and the graphics manager.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "source/sim/backgroundstar.h"

// The star at its position plus 80 % of the offset (parallax by its depth), in its ramp colour of
// the pulse step, with a small cross while it flashes; makes its colours on first use. White
// afterwards.
void RenderBackgroundStar(TBackgroundStar* star, float ox, float oy);

// A field of 150 stars over the whole screen.
class TBackgroundStarsPanel : public Object {
public:
    TArray<TBackgroundStar*>* stars = TArray<TBackgroundStar*>::Create(0);

    // 150 stars at random places 10 pixels inside the graphics manager's drawing area.
    TBackgroundStarsPanel();
    // Moves every star on by one tick.
    virtual void Update();
    // Draws every star without offset.
    virtual void Render();

    static void Describe(TTypeBuilder<TBackgroundStarsPanel>& t) { t.Field("stars", &TBackgroundStarsPanel::stars); }
};

// Registers the star field class.
void BackgroundStarViewStartup();
