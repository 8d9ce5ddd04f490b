/*
 * Draws a space view clipped to its screen area. It draws background stars, then each planet with
 * its marker and population, then missiles, then ships, all shifted by the area's corner minus the
 * view offset. It also provides conversions between screen and local coordinates, and animated
 * corner markers in hover or selection colours. TViewportScope sets the viewport for the duration
 * of one render and restores it afterwards.
 */
#include "source/frontend/spaceview.h"

#include <algorithm>
#include <cmath>

#include "framework/base/time.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/clock.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/gamesprite.h"
#include "source/sim/game.h"
#include "source/sim/space.h"

namespace {

void Plot(float x, float y) { DrawRect(x, y, 1, 1); }

void White() { GetDrawState().SetColor(255, 255, 255); }

// The screen area's whole-number corner, (0, 0) without one.
void ScreenCorner(TSpace* space, int32_t& sx, int32_t& sy) {
    // A null space or missing screen area gives (0, 0).
    sx = space && space->screenArea ? space->screenArea->GetIntX() : 0;
    sy = space && space->screenArea ? space->screenArea->GetIntY() : 0;
}

// The player colour of the owner, or null when the match has none for it.
TGameColor* OwnerColor(int32_t ownerID) {
    // Returns null with no game or when ownerID is outside playerColors.
    if (!game || ownerID < 0 || ownerID >= Len(game->playerColors)) return nullptr;
    return (*game->playerColors)[ownerID];
}

}  // namespace

TViewportScope::TViewportScope(const TRectangle* area) {
    // With no area the viewport is left alone, and the destructor restores nothing.
    if (!area) return;
    TGraphicsManager* g = GetGraphicsManager();
    g->GetViewport(_x, _y, _w, _h);
    g->SetViewport(area->GetIntX(), area->GetIntY(), area->GetIntW(), area->GetIntH());
    _set = true;
}

TViewportScope::~TViewportScope() {
    if (_set) GetGraphicsManager()->SetViewport(_x, _y, _w, _h);
}

int32_t ScreenXToLocal(TSpace* space, float x) {
    int32_t sx, sy;
    ScreenCorner(space, sx, sy);
    // local = screen + view offset - corner. For example, corner 10, offset 100 and screen 15 give
    // 105. The space must not be null, since viewOffset is read directly.
    return int32_t(x + space->viewOffset->x - float(sx));
}

int32_t ScreenYToLocal(TSpace* space, float y) {
    int32_t sx, sy;
    ScreenCorner(space, sx, sy);
    return int32_t(y + space->viewOffset->y - float(sy));
}

TVec2D* ScreenPosToLocal(TSpace* space, const TVec2D* v) {
    int32_t sx, sy;
    ScreenCorner(space, sx, sy);
    return new TVec2D(v->x + space->viewOffset->x - float(sx), v->y + space->viewOffset->y - float(sy));
}

TVec2D* LocalPosToScreen(TSpace* space, const TVec2D* v) {
    int32_t sx, sy;
    ScreenCorner(space, sx, sy);
    // The inverse of ScreenPosToLocal: local 105 with corner 10 and offset 100 gives 15.
    return new TVec2D(v->x + float(sx) - space->viewOffset->x, v->y + float(sy) - space->viewOffset->y);
}

void DrawMarkerRectXYWH(float x, float y, float w, float h, int32_t selection) {
    TGameColor* c1 = selection ? TGame::selectionRectCol1 : TGame::hoverRectCol1;
    TGameColor* c2 = selection ? TGame::selectionRectCol2 : TGame::hoverRectCol2;
    // The phase steps through 0, 1 and 2 every 200 ms, moving the highlighted pixel along each
    // bracket.
    const int32_t phase = (MilliSecs() / 200) % 3;
    const float x2 = x + w, y2 = y + h;
    for (int32_t i = 0; i < 4; ++i) {
        // Pixel i takes colour 1 when i % 3 equals the phase, so at phase 0 both pixels 0 and 3
        // are highlighted.
        TGameColor* c = (i % 3 == phase) ? c1 : c2;
        if (c) {
            c->setRGB();
        } else {
            White();
        }
        const float fi = float(i);
        // Each pass draws pixel i of eight 4-pixel arms, making an L-shaped bracket at each
        // corner.
        Plot(x + fi, y);
        Plot(x2 - 3 + fi, y);
        Plot(x + 3 - fi, y2);
        Plot(x2 - fi, y2);
        Plot(x, y + 3 - fi);
        Plot(x2, y + fi);
        Plot(x, y2 - fi);
        Plot(x2, y2 - 3 + fi);
    }
    White();
}

void DrawMarkerRect(const TRectangle* r, int32_t selection) {
    if (!r) return;
    // The corners are sorted, so a rectangle given with reversed corners still draws correctly.
    const float left = std::min(r->GetX(), r->GetX2()), right = std::max(r->GetX(), r->GetX2());
    const float top = std::min(r->GetY(), r->GetY2()), bottom = std::max(r->GetY(), r->GetY2());
    DrawMarkerRectXYWH(left, top, right - left, bottom - top, selection);
}

void RenderPlanet(TPlanet* planet, float ox, float oy) {
    if (!planet) return;
    int32_t race = 0;
    if (planet->ownerID > 0 && game) {
        if (TPlayer* owner = game->GetPlayer(planet->ownerID)) race = owner->raceID;
    }
    // Rebels use the same sprite as an unowned planet.
    if (race == TGame::RACE_REBELS) race = 0;
    TSprite* sprite = GetGameSpriteFromRegistry("planet." + String::FromInt(race));
    if (!sprite) return;
    sprite->Draw(float(int32_t(planet->position->x)) + ox, float(int32_t(planet->position->y)) + oy, -1,
                 ALIGN_CENTER_CENTER, 1.0f, 0);
}

void RenderPlanetOverlays(TPlanet* planet, float ox, float oy) {
    if (!planet) return;
    if (planet->hovered || planet->selected) {
        TRectangle* area = planet->GetArea();
        // A planet that is both hovered and selected gets the hover colours.
        DrawMarkerRectXYWH(area->GetX() + ox - 2, area->GetY() + oy - 2, area->GetW() + 4, area->GetH() + 4,
                           planet->hovered ? 0 : 1);
    }
    if (TBitmapFont* font = GetBitmapFont("small")) {
        font->drawBlock(String::FromInt(planet->population), planet->position->x + ox - 8,
                        planet->position->y + oy - 14, 20, 10, ALIGN_CENTER_CENTER);
    }
}

void RenderSpacecraft(TSpacecraft* craft, float ox, float oy) {
    if (!craft || !craft->position) return;
    if (TGameColor* c = OwnerColor(craft->ownerID)) c->setRGB();
    Plot(float(int32_t(craft->position->x)) + ox, float(int32_t(craft->position->y)) + oy);
    // lastPosition is updated at draw time, so it holds the position from the last frame drawn.
    craft->lastPosition = craft->position->Copy();
    White();
}

void RenderMissile(TMissile* missile, float ox, float oy) {
    if (!missile || !missile->position) return;
    // Alternates every 150 ms between the owner's colour and base palette colour 15.
    if ((Time::GetAppTimeGone() / 150) % 2 == 0) {
        if (TGameColor* c = OwnerColor(missile->ownerID)) c->setRGB();
    } else if (GameColorCollection && Len(GameColorCollection->basePalette) > 15) {
        (*GameColorCollection->basePalette)[15]->setRGB();
    }
    Plot(float(int32_t(missile->position->x)) + ox, float(int32_t(missile->position->y)) + oy);
    White();
}

void RenderSpace(TSpace* space) {
    if (!space) return;
    TViewportScope clip(space->screenArea);
    int32_t sx, sy;
    ScreenCorner(space, sx, sy);
    // The view offset is truncated to whole pixels. For example, corner 10 and offset 100.7 give
    // ox = -90.
    const float ox = float(sx - int32_t(space->viewOffset->x));
    const float oy = float(sy - int32_t(space->viewOffset->y));
    // Draw order sets the layering: stars, then planets, then missiles, then ships on top.
    for (TBackgroundStar* star : *space->backgroundStars) RenderBackgroundStar(star, ox, oy);
    for (TPlanet* planet : *space->planets) {
        RenderPlanet(planet, ox, oy);
        RenderPlanetOverlays(planet, ox, oy);
    }
    for (const auto& [id, craft] : *space->missiles) RenderMissile(Cast<TMissile>(craft), ox, oy);
    for (const auto& [id, craft] : *space->ships) RenderSpacecraft(Cast<TSpacecraft>(craft), ox, oy);
}
