// 2D drawing into the open window: filled rectangles, lines and textured quads in the current drawing
// state (drawstate.h: colour, alpha, blend mode, rotation, scale, origin, handle, viewport), under an
// orthographic projection of the virtual resolution onto the window with separate horizontal and
// vertical scales. Items are collected into batches and sent to OpenGL 2.1 (GLSL 1.20) when the state
// they need changes, before a read-back and at the flip. Main thread only. Depends on drawstate.h,
// graphics.h; OpenGL through GLEW inside renderer.cpp.
#pragma once
#include <cstdint>

#include "framework/platform/drawstate.h"
#include "framework/platform/object.h"

// Blend modes as stored numbers: 1 mask, 2 solid, 3 alpha, 4 additive, 5 multiply.
int32_t BlendModeNumber(TBlendMode mode);
// The mode of a stored number; false (mode unchanged) for any other number.
bool BlendModeFromNumber(int32_t number, TBlendMode& mode);

// The size of the drawing area in virtual pixels, scaled to the whole window; the window's size when
// it opens. Non-positive sizes are ignored.
void SetVirtualResolution(float width, float height);
float VirtualResolutionWidth();
float VirtualResolutionHeight();
// A window pixel position in virtual pixels.
float WindowToVirtualX(float x);
float WindowToVirtualY(float y);
// The window pixel rectangle (left, top, right, bottom edges, rounded) that a rectangle in a virtual
// resolution of virtualWidth x virtualHeight covers in a window of windowWidth x windowHeight: the
// rounding that drawing clips with.
void ScaledToWindowRect(float x, float y, float w, float h, float virtualWidth, float virtualHeight,
                        int32_t windowWidth, int32_t windowHeight, int32_t& left, int32_t& top, int32_t& right,
                        int32_t& bottom);
// The same for the open window and the current virtual resolution.
void VirtualToWindowRect(float x, float y, float w, float h, int32_t& left, int32_t& top, int32_t& right,
                         int32_t& bottom);

// The rotation-scale matrix of the drawing state: a drawn offset (dx, dy) lands at
// (dx * ix + dy * iy, dx * jx + dy * jy) from the drawing position.
void GetTransformFactors(float& ix, float& iy, float& jx, float& jy);

// Fills the viewport with the clear colour.
void ClearScreen();
// A filled rectangle of w x h with its handle point at (x, y) (plus the origin), rotated and scaled.
void DrawRect(float x, float y, float w, float h);
// A line from (x1, y1) to (x2, y2), both moved by the origin and the handle and the second point
// transformed relative to the first.
void DrawLine(float x1, float y1, float x2, float y2);
// Switches line anti-aliasing on or off.
void SetLineSmoothing(bool on);
// Sends the batched items to OpenGL now (flips and read-backs do so themselves).
void FlushDrawing();

// A texture made from RGBA pixels for the open window. Images keep one per frame and renew it through
// UpdateTexture when the frame's pixels changed; a texture of a closed window is made anew on first use.
class TTexture final : public Object {
public:
    TTexture();
    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    // The change counter of the pixels it was made from.
    uint32_t Generation() const { return _generation; }

private:
    friend TTexture* UpdateTexture(TTexture*, const uint8_t*, int32_t, int32_t, int32_t, uint32_t, bool);
    friend void DrawTexture(TTexture*, float, float, float, float, float, float, float, float, float, float);
    friend struct TTextureReleases;
    uint32_t _name = 0;
    uint64_t _context = 0;
    TTexture* _releasedNext = nullptr;  // the hand-over of a collected texture to the main thread
    int32_t _width = 0, _height = 0;
    uint32_t _generation = 0;
};

// The texture for pixels of width x height (rows pitch bytes apart, RGBA bytes) at a change counter:
// the given texture when it is current (same window, size and generation), else it is filled anew (a new
// texture when null). Filtered textures are smoothed when drawn scaled. Null, with a log line, without a
// window or for a size below 1.
TTexture* UpdateTexture(TTexture* texture, const uint8_t* rgba, int32_t width, int32_t height, int32_t pitch,
                        uint32_t generation, bool filtered);
// OpenGL textures the open window holds for TTexture objects: made and not yet deleted. A collected
// texture's OpenGL object is deleted on the main thread at the next flush (every flip does one).
int32_t TextureCount();
// Draws the texture part (u, v, uw, vh in texture pixels) as a quad of w x h whose point (handleX, handleY)
// lands on (x, y), in the drawing state, tinted by the drawing colour and alpha. Nothing for null.
void DrawTexture(TTexture* texture, float x, float y, float w, float h, float handleX, float handleY, float u,
                 float v, float uw, float vh);

// Called by the window: makes the drawing resources for a new context of the size, and releases them
// while the context is still current.
bool RendererOpen(int32_t width, int32_t height, uint64_t context);
void RendererClose();
// Called by the window when its drawable size changed: what was batched is drawn first, then the
// virtual resolution spans the new size.
void RendererResize(int32_t width, int32_t height);
// Forgets the drawing resources without a call to OpenGL (the display went away with the context).
void RendererAbandon();
