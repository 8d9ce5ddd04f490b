#include "framework/platform/imagedraw.h"

#include "framework/platform/graphics.h"
#include "framework/platform/renderer.h"

void DrawImagePart(TImage* image, int32_t frame, float x, float y, float w, float h, float hx, float hy, float sx,
                   float sy, float sw, float sh) {
    if (!image || !CurrentGraphics()) return;
    TImageFrame* f = image->Frame(frame);
    if (!f || !f->Pixmap()) return;
    TPixmap* pixels = f->Pixmap();
    // The renderer takes RGBA rows; other layouts are converted on the way.
    if (pixels->Format() != PF_RGBA8888) pixels = pixels->Convert(PF_RGBA8888);
    if (!pixels) return;
    auto* texture = Cast<TTexture>(f->Texture());
    texture = UpdateTexture(texture, pixels->Row(0), pixels->Width(), pixels->Height(), pixels->Pitch(),
                            f->Generation(), (image->Flags() & FILTEREDIMAGE) != 0);
    if (!texture) return;
    f->SetTexture(texture, f->Generation());
    DrawTexture(texture, x, y, w, h, hx, hy, sx, sy, sw, sh);
}
