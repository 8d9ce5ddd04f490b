// Drawing parts of images through the renderer: a frame's texture is made when the frame is first
// drawn and renewed whenever its pixels changed since. Main thread only. Depends on image.h and
// renderer.h.
#pragma once
#include <cstdint>

#include "framework/platform/image.h"

// Draws the part (sx, sy, sw, sh) of the image's frame as a quad of w x h whose point (hx, hy) lands on
// (x, y), in the current drawing state. Nothing without an open window, for a null image or for a frame
// outside the image.
void DrawImagePart(TImage* image, int32_t frame, float x, float y, float w, float h, float hx, float hy, float sx,
                   float sy, float sw, float sh);
