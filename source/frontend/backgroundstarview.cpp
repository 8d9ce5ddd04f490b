/*
 * Draws single background stars and keeps a fixed field of them for menu screens.
 * RenderBackgroundStar shifts a star by a depth-dependent share of the offset, picks its colour
 * from the star's own ramp and adds a two-coloured cross while its twinkle timer runs.
 * TBackgroundStarsPanel creates 150 stars, ticks each one and draws each without offset. The
 * startup function registers the panel type once.
 */
#include "source/frontend/backgroundstarview.h"

#include <algorithm>
#include <cstdlib>

#include "framework/base/seededrandom.h"
#include "framework/media/graphicsmanager.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

namespace {

// A null colour draws white, so a missing palette entry still shows the star.
void SetColor(TGameColor* c) {
    if (c) {
        c->setRGB();
    } else {
        GetDrawState().SetColor(255, 255, 255);
    }
}

TGameColor* ExtendedColor(int32_t index) {
    // With no palette collection, or an index past the extended palette, the result is null, which
    // SetColor turns into white.
    if (!GameColorCollection || index >= Len(GameColorCollection->extendedPalette)) return nullptr;
    return (*GameColorCollection->extendedPalette)[index];
}

}  // namespace

void RenderBackgroundStar(TBackgroundStar* star, float ox, float oy) {
    if (!star || !star->position) return;
    const float z = star->position->z;
    if (z < 0) {
        // Only stars with negative depth get parallax. The result is truncated to whole pixels:
        // for z = -1 and ox = 10, 10 * 0.8 + 0.2 = 8.2 becomes 8.
        ox = float(int32_t(ox * 0.8f - 0.2f / z));
        oy = float(int32_t(oy * 0.8f - 0.2f / z));
    }
    if (!star->colors) star->InitColors();
    const int32_t n = Len(star->colors);
    if (n == 0) return;
    // The pulse runs up the ramp and mirrors back down. With n = 4, animPos 5 gives 2 * 4 - 1 - 5
    // = 2. From animPos 7 on, the index stays at 0.
    const int32_t index = star->animPos < n ? star->animPos : std::max(0, 2 * n - 1 - star->animPos);
    const float x = star->position->x + ox, y = star->position->y + oy;

    if (star->twinkleAnimTimer > 0) {
        // The timer splits into thirds. In the upper third k is 0 and no cross is drawn, in the
        // middle third k is 1, in the lowest k is 2. A full timer also gives k = 1. Palette
        // entries 11 and 12 swap between the two bars.
        const int32_t k = std::abs(2 - int32_t(star->twinkleAnimTimer / TBackgroundStar::twinkleAnimTime * 3));
        if (k == 1 || k == 2) {
            SetColor(ExtendedColor(k == 1 ? 11 : 12));
            DrawRect(x - 1, y, 3, 1);
            SetColor(ExtendedColor(k == 1 ? 12 : 11));
            DrawRect(x, y - 1, 1, 3);
        }
    }
    SetColor((*star->colors)[index]);
    DrawRect(x, y, 1, 1);
    // The colour is reset to white so later drawing is not tinted.
    GetDrawState().SetColor(255, 255, 255);
}

TBackgroundStarsPanel::TBackgroundStarsPanel() {
    TGraphicsManager* g = GetGraphicsManager();
    const int32_t w = g->GetWidth(), h = g->GetHeight();
    for (int32_t i = 0; i < 150; ++i) {
        // Drawn one after the other: x, y, then the depth.
        const int32_t x = RandRange(10, w - 10);
        const int32_t y = RandRange(10, h - 10);
        // For draws of 1 to 10, the depth runs from -0.55 to -1.0 in steps of 0.05.
        const float z = -0.5f - 0.05f * float(RandRange(1, 10));
        stars->Add(new TBackgroundStar(float(x), float(y), z));
    }
}

void TBackgroundStarsPanel::Update() {
    for (TBackgroundStar* star : *stars) star->Update();
}

void TBackgroundStarsPanel::Render() {
    for (TBackgroundStar* star : *stars) RenderBackgroundStar(star, 0, 0);
}

void BackgroundStarViewStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TBackgroundStarsPanel, Object>("TBackgroundStarsPanel"); });
}
