// The small overview of the whole map in the HUD's top-right corner: one pixel per planet in its
// owner's colour and, on a map larger than the view, the outline of the part the space view shows.
// A click or drag on it moves the view there. Depends on the space, the match, the mouse manager,
// the palette and the front-end link (the modal-window question).
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"

class TMinimap : public Object {
public:
    TRectangle* area = new TRectangle(267, 16, 44, 28);  // place on the virtual screen
    float scaleX = 0;  // minimap pixels per map pixel
    float scaleY = 0;
    float spaceViewportScaleX = 0;  // share of the map that the view shows
    float spaceViewportScaleY = 0;

    // The scales from the space; with no modal window open, a left press in the area centres the
    // view's outline on the mouse (within the view's limits).
    virtual void Update();
    // The black area, the planets, and the view's outline when the view shows less than the map.
    virtual void Render();
    // The outline of the shown part in base palette colour 10. White afterwards.
    virtual void RenderViewportRect();

    static void Describe(TTypeBuilder<TMinimap>& t) {
        t.Field("area", &TMinimap::area)
            .Field("scaleX", &TMinimap::scaleX)
            .Field("scaleY", &TMinimap::scaleY)
            .Field("spaceViewportScaleX", &TMinimap::spaceViewportScaleX)
            .Field("spaceViewportScaleY", &TMinimap::spaceViewportScaleY);
    }
};

// Registers the class.
void MinimapStartup();
