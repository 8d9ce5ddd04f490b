/*
 * Draws a rectangle of one image frame: the frame's RGBA pixels and change counter go to
 * UpdateTexture, the texture it returns is stored back in the frame's slot, then drawn with the
 * caller's geometry.
 */
#include "framework/platform/imagedraw.h"

#include "framework/platform/graphics.h"
#include "framework/platform/renderer.h"

void DrawImagePart(TImage* image, int32_t frame, float x, float y, float w, float h, float hx, float hy, float sx,
                   float sy, float sw, float sh) {
    if (!image || !CurrentGraphics()) return;
    TImageFrame* f = image->Frame(frame);
    if (!f || !f->Pixmap()) return;
    // The renderer takes RGBA rows; other layouts are converted once per change of the frame.
    TPixmap* pixels = f->RgbaPixmap();
    if (!pixels) return;
    auto* texture = Cast<TTexture>(f->Texture());
    texture = UpdateTexture(texture, pixels->Row(0), pixels->Width(), pixels->Height(), pixels->Pitch(),
                            f->Generation(), (image->Flags() & FILTEREDIMAGE) != 0);
    if (!texture) return;
    // Recording the current generation makes TextureIsCurrent true until the frame's next
    // MarkChanged.
    f->SetTexture(texture, f->Generation());
    DrawTexture(texture, x, y, w, h, hx, hy, sx, sy, sw, sh);
}
