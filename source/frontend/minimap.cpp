/*
 * Draws the minimap and moves the space view from it, using the space's current sizes. Update
 * recomputes all four scales before any input test, so Render, which relies on those scales,
 * places every planet at the area's corner until Update has run once. A left press or drag inside
 * the area then scrolls the space view. Both methods do nothing with the space while it is
 * missing.
 */
#include "source/frontend/minimap.h"

#include <algorithm>

#include "framework/media/mousemanager.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "source/sim/space.h"

namespace {

// a / b, or 0 for a map or view without size (nothing to scale by).
float Ratio(float a, float b) { return b != 0 ? a / b : 0.0f; }

// Returns null without a game or for an index outside the player colour list.
TGameColor* PlayerColor(int32_t index) {
    if (!game || index < 0 || index >= Len(game->playerColors)) return nullptr;
    return (*game->playerColors)[index];
}

}  // namespace

void TMinimap::Update() {
    if (!space) return;
    const float mapW = float(space->width), mapH = float(space->height);
    scaleX = Ratio(area->GetW(), mapW);
    scaleY = Ratio(area->GetH(), mapH);
    // Without a screen area the view counts as the whole map, which gives viewport scales of 1 and
    // so no outline.
    const float viewW = space->screenArea ? space->screenArea->GetW() : mapW;
    const float viewH = space->screenArea ? space->screenArea->GetH() : mapH;
    spaceViewportScaleX = Ratio(viewW, mapW);
    spaceViewportScaleY = Ratio(viewH, mapH);

    // The scales stay current even while a modal window blocks the input.
    if (GetMatchFrontEnd()->HasOpenModalWindow()) return;
    if (!MOUSEMANAGER->isHit(1) && !MOUSEMANAGER->isDown(1)) return;
    // The mouse and the area are taken as whole numbers.
    const int32_t mx = int32_t(MOUSEMANAGER->GetX()), my = int32_t(MOUSEMANAGER->GetY());
    const int32_t ax = area->GetIntX(), ay = area->GetIntY(), aw = area->GetIntW(), ah = area->GetIntH();
    if (!TRectangle(float(ax), float(ay), float(aw), float(ah)).ContainsXY(float(mx), float(my))) return;
    // Subtracting half the view's size on the minimap centres the outline on the mouse. Example:
    // area 44 wide at x 267, map 880 wide, view 440 wide: viewport scale 0.5, scale 0.05. Mouse x
    // 289 gives 289 - 11 - 267 = 11, which scrolls to 11 / 0.05 = 220.
    const int32_t vx = std::clamp(mx - int32_t(float(aw) * 0.5f * spaceViewportScaleX) - ax, 0, aw);
    const int32_t vy = std::clamp(my - int32_t(float(ah) * 0.5f * spaceViewportScaleY) - ay, 0, ah);
    space->ScrollViewTo(int32_t(Ratio(float(vx), scaleX)), int32_t(Ratio(float(vy), scaleY)));
}

void TMinimap::Render() {
    GetDrawState().SetColor(0, 0, 0);
    DrawRect(area->GetX(), area->GetY(), area->GetW(), area->GetH());
    if (space) {
        for (TPlanet* planet : *space->planets) {
            if (!planet) continue;
            // Unowned planets (owner 0 or below) take player colour 0; a missing colour draws
            // white.
            TGameColor* c = PlayerColor(planet->ownerID > 0 ? planet->ownerID : 0);
            if (c) {
                c->setRGB();
            } else {
                GetDrawState().SetColor(255, 255, 255);
            }
            DrawRect(area->GetX() + planet->position->x * scaleX, area->GetY() + planet->position->y * scaleY, 1, 1);
        }
    }
    // A view as large as the map in both directions has nothing to outline.
    if (spaceViewportScaleX < 1 || spaceViewportScaleY < 1) RenderViewportRect();
}

void TMinimap::RenderViewportRect() {
    if (!space) return;
    // The view offset is scaled into minimap pixels and cut to whole pixels. Four one-pixel bars
    // form the frame, so the inside stays clear.
    const float x = float(int32_t(space->viewOffset->x * scaleX + area->GetX()));
    const float y = float(int32_t(space->viewOffset->y * scaleY + area->GetY()));
    const float w = float(int32_t(area->GetW() * spaceViewportScaleX));
    const float h = float(int32_t(area->GetH() * spaceViewportScaleY));
    if (GameColorCollection && Len(GameColorCollection->basePalette) > 10) {
        (*GameColorCollection->basePalette)[10]->setRGB();
    } else {
        GetDrawState().SetColor(193, 129, 120);
    }
    DrawRect(x, y, 1, h);
    DrawRect(x, y, w, 1);
    DrawRect(x + w - 1, y, 1, h);
    DrawRect(x, y + h - 1, w, 1);
    GetDrawState().SetColor(255, 255, 255);
}

void MinimapStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TMinimap, Object>("TMinimap"); });
}
