// The drawing side of the match's map: the space view draws the background stars, the planets with
// their markers and population numbers, the missiles and the ships inside the view's screen area,
// and converts between screen and map coordinates. The simulation keeps the view's state (screen
// area, scroll offset, selection, stars) in TSpace; here it is drawn. Depends on the space model,
// the graphics manager, the game sprites, the bitmap fonts and the palette.
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/base/vector.h"

class TSpace;
class TPlanet;
class TSpacecraft;
class TMissile;

// Saves the graphics manager's viewport and sets it to the rectangle (nothing for null); the saved
// viewport comes back when the scope ends.
class TViewportScope {
public:
    explicit TViewportScope(const TRectangle* area);
    ~TViewportScope();
    TViewportScope(const TViewportScope&) = delete;
    TViewportScope& operator=(const TViewportScope&) = delete;

private:
    bool _set = false;
    int32_t _x = 0, _y = 0, _w = 0, _h = 0;
};

// Screen to map coordinates: whole part of (x + offset x - screen x); likewise for y.
int32_t ScreenXToLocal(TSpace* space, float x);
int32_t ScreenYToLocal(TSpace* space, float y);
// A copy of the vector moved from screen to map coordinates, or back (screen position whole).
TVec2D* ScreenPosToLocal(TSpace* space, const TVec2D* v);
TVec2D* LocalPosToScreen(TSpace* space, const TVec2D* v);

// The animated corner marker: four brackets four pixels long whose bright pixel runs along them
// every 200 ms; selection colours when selection is set, else the hover colours. White afterwards.
void DrawMarkerRectXYWH(float x, float y, float w, float h, int32_t selection);
// The same for a rectangle whose corners may be in any order.
void DrawMarkerRect(const TRectangle* r, int32_t selection);

// A planet's image "planet." + race (0 for nobody and for the rebels), centred on its position.
void RenderPlanet(TPlanet* planet, float ox, float oy);
// Its marker (hover before selection) and its population above it in the font "small".
void RenderPlanetOverlays(TPlanet* planet, float ox, float oy);
// A ship: one pixel in its owner's colour; remembers the drawn position. White afterwards.
void RenderSpacecraft(TSpacecraft* craft, float ox, float oy);
// A missile: one pixel blinking every 150 ms between its owner's colour and base palette 15.
void RenderMissile(TMissile* missile, float ox, float oy);
// The whole view, clipped to the screen area: stars, planets with overlays, missiles, ships.
void RenderSpace(TSpace* space);
