/*
 * Pixel-level helpers for images and buffers. Most functions turn a picture into a buffer through
 * PictureBuffer or FirstFrameRgba, or convert it to RGBA8888, so that reads give packed 0xAARRGGBB
 * values. They then walk every pixel with ReadPixel and WritePixel, splitting channels with
 * Channel and rebuilding them with Pack, which clamps each channel to 0 to 255. Most results are
 * new buffers, or new buffers wrapped by TImage::FromPixmap; DrawImageOnImage, blurPixmap and
 * AdjustPixmapSaturation (for RGBA input) write into the buffer they are given. The
 * point-in-polygon tests come as an even-odd crossing form and a quadrant winding form, and both
 * ODD_ functions share the winding form.
 */
#include "framework/media/imageutils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/base/color.h"
#include "framework/base/logger.h"
#include "framework/base/rectangle.h"
#include "framework/base/startup.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

namespace {

// Shifting the unsigned value reads the top byte of a negative packed pixel without sign
// extension; 0xFF102030 with shift 24 gives 255.
int32_t Channel(int32_t argb, int shift) { return int32_t((uint32_t(argb) >> shift) & 255u); }
int32_t Alpha(int32_t argb) { return Channel(argb, 24); }
int32_t Red(int32_t argb) { return Channel(argb, 16); }
int32_t Green(int32_t argb) { return Channel(argb, 8); }
int32_t Blue(int32_t argb) { return Channel(argb, 0); }

int32_t Limit(int32_t v) { return std::clamp(v, 0, 255); }
int32_t LimitTrunc(float v) { return Limit(DoubleToInt(v)); }

// Channels limited to 0 to 255, so that no channel spills into its neighbour.
int32_t Pack(int32_t a, int32_t r, int32_t g, int32_t b) {
    // Pack(300, 10, -5, 1) clamps to 255, 10, 0, 1 and gives 0xFF0A0001.
    return int32_t((uint32_t(Limit(a)) << 24) | (uint32_t(Limit(r)) << 16) | (uint32_t(Limit(g)) << 8) |
                   uint32_t(Limit(b)));
}

// The buffer a picture stands for: an image's first frame (locked, for writing when asked) or the buffer.
TPixmap* PictureBuffer(Object* picture, bool write) {
    // Only frame 0 of an image is used; the write flag asks for a writable lock, so changes land
    // in the image's own frame.
    if (auto* image = Cast<TImage>(picture)) return image->Lock(0, true, write);
    return Cast<TPixmap>(picture);
}

// The buffer itself when it is RGBA, else an RGBA copy.
TPixmap* RgbaView(TPixmap* pixmap) {
    // An RGBA input comes back as the same buffer, so writes through the result change the
    // caller's buffer; any other layout gives a separate copy.
    return pixmap->Format() == PF_RGBA8888 ? pixmap : pixmap->Convert(PF_RGBA8888);
}

TPixmap* FirstFrameRgba(TImage* image) {
    // The lock is read-only; a null image or a failed lock gives null.
    TPixmap* buffer = image ? image->Lock(0, true, false) : nullptr;
    return buffer ? RgbaView(buffer) : nullptr;
}

// Moves pixel p toward neighbour q, channel by channel, as q*(1-blur)+p*blur. With blur 0.25, red
// p 200 and red q 100 give 100*0.75 + 200*0.25 = 125. When q has the mask colour, p keeps its
// colour and takes q's alpha byte; when p has it, p takes q's colour and keeps the mask's alpha.
int32_t BlurPixel(int32_t p, int32_t q, int32_t maskColor, float blur) {
    if (q == maskColor) return (p & 0xFFFFFF) | (q & int32_t(0xFF000000));
    if (p == maskColor) return (q & 0xFFFFFF) | (maskColor & int32_t(0xFF000000));
    auto mix = [&](int shift) {
        return LimitTrunc(float(Channel(q, shift)) * (1 - blur) + float(Channel(p, shift)) * blur);
    };
    return Pack(mix(24), mix(16), mix(8), mix(0));
}

void LogImageFailure(const char* function, const String& message) {
    // ImageUtilsStartup installs this as the image log sink, so image failures are logged as
    // loading warnings.
    TLogger::Log(function, message, LOG_LOADING | LOG_WARNING);
}

// Quadrant of a vertex relative to the point, 1 to 4 clockwise on screen from the top left.
int32_t Quadrant(float px, float py, float x, float y) {
    // A vertex lying on the vertical line x counts as right, and one on the horizontal line y
    // counts as lower, so each vertex falls in exactly one quadrant.
    if (py < y) return px < x ? 1 : 2;
    return px >= x ? 3 : 4;
}

template <class T> int32_t QuadrantWinding(float x, float y, const TArray<T>* polygon) {
    int32_t count = Len(polygon);
    // Fewer than three vertices, or a dangling coordinate, gives 0 before any vertex is read.
    if (count < 6 || count % 2 != 0) return 0;
    int32_t n = count / 2;
    auto vx = [&](int32_t i) { return float((*polygon)[2 * i]); };
    auto vy = [&](int32_t i) { return float((*polygon)[2 * i + 1]); };
    // Starting from the last vertex's quadrant makes the first step cover the closing edge from
    // vertex n-1 to vertex 0.
    int32_t prev = Quadrant(vx(n - 1), vy(n - 1), x, y);
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t p = i == 0 ? n - 1 : i - 1;
        int32_t q = Quadrant(vx(i), vy(i), x, y);
        // d counts quarter turns. Stepping 1→2→3→4 adds +1 each time, so one clockwise loop sums
        // to 4 and one counterclockwise loop to -4. The wraps 4→1 (d -3) and 1→4 (d 3) are mapped
        // to +1 and -1.
        int32_t d = q - prev;
        if (d == -3) {
            sum += 1;
        } else if (d == 3) {
            sum -= 1;
        } else if (d == 2 || d == -2) {
            // A jump to the opposite quadrant is ambiguous. xi is where the edge crosses the line
            // y, and the sign of the half turn follows the side of the point. Opposite quadrants
            // always lie on different sides of y, so yp - yc is never 0.
            float xc = vx(i), yc = vy(i), xp = vx(p), yp = vy(p);
            float xi = xc - (xp - xc) * (yc - y) / (yp - yc);
            if (x > xi) d = -d;
            sum += d;
        } else {
            sum += d;
        }
        prev = q;
    }
    // Only one net turn either way counts as inside; 0 or ±8 (two loops) give 0.
    return std::abs(sum) == 4 ? 1 : 0;
}

}  // namespace

void DrawImageArea(TImage* image, float x, float y, float sourceX, float sourceY, float width, float height,
                   int32_t frame) {
    // The same width and height are passed for the drawn size and the source size, so the part is
    // drawn unscaled.
    DrawImagePart(image, frame, x, y, width, height, 0, 0, sourceX, sourceY, width, height);
}

void ClipImageToViewport(TImage* image, float x, float y, const TRectangle* viewport, float offsetX, float offsetY,
                         int32_t frame) {
    if (!image || !viewport) return;
    // Clipping uses the image's own size; the frame index plays no part in it.
    const TImageViewportCut cut =
        ImageViewportCut(float(image->Width()), float(image->Height()), x, y, viewport, offsetX, offsetY);
    if (!cut.visible) return;
    DrawImageArea(image, cut.drawX, cut.drawY, cut.sourceX, cut.sourceY, cut.width, cut.height, frame);
}

TImageViewportCut ImageViewportCut(float imageWidth, float imageHeight, float x, float y, const TRectangle* viewport,
                                   float offsetX, float offsetY) {
    TImageViewportCut cut;
    if (!viewport) return cut;
    // left, top, right and bottom measure how far the image sticks out past each viewport edge, or
    // 0. For an image 100 wide at x 50 and a viewport from 80 to 120, left is 30 and right is 30,
    // so width is 40, sourceX is 30 and drawX is 80 + offsetX.
    float left = std::max(0.0f, viewport->GetX() - x);
    float top = std::max(0.0f, viewport->GetY() - y);
    float right = std::max(0.0f, (x + imageWidth) - viewport->GetX2());
    float bottom = std::max(0.0f, (y + imageHeight) - viewport->GetY2());
    float width = imageWidth - left - right;
    float height = imageHeight - top - bottom;
    // When the image lies wholly outside the viewport, the default cut is returned with visible
    // false.
    if (width <= 0 || height <= 0) return cut;
    cut.visible = true;
    cut.sourceX = left;
    cut.sourceY = top;
    cut.width = width;
    cut.height = height;
    cut.drawX = x + left + offsetX;
    cut.drawY = y + top + offsetY;
    return cut;
}

int32_t NextPowerOfTwo(int32_t n) {
    // For n above 2^30 the answer 2^31 would not fit in int32.
    if (n < 1 || n > (1 << 30)) return 0;
    // Subtracting 1 first keeps exact powers of two unchanged, and the or-shifts then set every
    // bit below the highest one. 20 becomes 19 (10011), then 11111, then 32; 16 becomes 15, then
    // 16.
    uint32_t m = uint32_t(n) - 1;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    return int32_t(m + 1);
}

int32_t DrawImageOnImage(Object* source, Object* target, int32_t x, int32_t y, const TColor* color) {
    TPixmap* src = PictureBuffer(source, false);
    TPixmap* dst = PictureBuffer(target, true);
    if (!src || !dst) return 0;
    // Without a colour, the alpha scale is 1 and channels pass through untinted.
    float f = color ? color->a : 1.0f;
    // Multiplies a 0-255 channel by a 0-255 colour channel and rescales: 200 with colour 128 gives
    // 100.39.
    auto tint = [&](int32_t channel, int32_t colorChannel) { return float(channel * colorChannel) / 255.0f; };
    for (int32_t sx = 0; sx < src->Width(); ++sx) {
        // Target coordinates are computed in 64 bits so that x plus a column cannot overflow;
        // source pixels landing outside the target are skipped.
        int64_t tx = int64_t(x) + sx;
        if (tx < 0 || tx >= dst->Width()) continue;
        for (int32_t sy = 0; sy < src->Height(); ++sy) {
            int64_t ty = int64_t(y) + sy;
            if (ty < 0 || ty >= dst->Height()) continue;
            int32_t s = src->ReadPixel(sx, sy);
            int32_t d = dst->ReadPixel(int32_t(tx), int32_t(ty));
            float sa = float(Alpha(s)) / 255.0f * f;
            float da = float(Alpha(d)) / 255.0f;
            int32_t out;
            // A fully transparent target pixel takes the source pixel as it is, or tinted with its
            // alpha scaled, with no blending.
            if (da == 0) {
                if (!color) {
                    out = s;
                } else {
                    out = Pack(DoubleToInt(sa * 255.0f), DoubleToInt(tint(Red(s), color->r)),
                               DoubleToInt(tint(Green(s), color->g)), DoubleToInt(tint(Blue(s), color->b)));
                }
            } else {
                // A fully transparent source pixel leaves a visible target pixel unchanged.
                if (sa == 0) continue;
                // Straight-alpha over: outA = sa + da(1-sa), and k and l weight source and target
                // so that they sum to 1. For sa 0.5 and da 1, outA is 1 and k and l are both 0.5.
                // Because da > 0 here, outA is never 0.
                float outA = 1 - (1 - sa) * (1 - da);
                float k = sa / outA;
                float l = da * (1 - sa) / outA;
                auto blend = [&](int shift, int32_t colorChannel) {
                    float cs = color ? tint(Channel(s, shift), colorChannel) : float(Channel(s, shift));
                    return LimitTrunc(k * cs + l * float(Channel(d, shift)));
                };
                // Without a colour, blend ignores its second argument and uses the raw source
                // channel.
                out = Pack(DoubleToInt(outA * 255.0f), blend(16, color ? color->r : 0), blend(8, color ? color->g : 0),
                           blend(0, color ? color->b : 0));
            }
            dst->WritePixel(int32_t(tx), int32_t(ty), out);
        }
    }
    return 1;
}

TPixmap* ColorizePixmapCopy(TPixmap* pixmap, const TColor* color, int32_t mode) {
    if (!pixmap || !color) return nullptr;
    // Working on the converted buffer leaves the given one unchanged; a mode outside 0 to 2
    // returns that copy unrecoloured.
    TPixmap* copy = pixmap->Convert(PF_RGBA8888);
    if (!copy || mode < 0 || mode > 2) return copy;
    // Channels outside 0 to 255 would carry into the neighbouring channel.
    const int32_t c[3] = {Limit(color->r), Limit(color->g), Limit(color->b)};
    for (int32_t x = 0; x < copy->Width(); ++x) {
        for (int32_t y = 0; y < copy->Height(); ++y) {
            int32_t p = copy->ReadPixel(x, y);
            int32_t alpha = Alpha(p);
            if (alpha == 0) continue;
            // Only pixels for which isMonochrome gives a level of 0 or more are recoloured; a
            // negative level leaves the pixel as it is.
            int32_t level = isMonochrome(p, true, false);
            if (level < 0) continue;
            // Level 0 pixels change only when opaque: in mode 1 they take the colour, in the other
            // modes they become (0, 0, 1).
            if (level == 0) {
                if (alpha != 255) continue;
                copy->WritePixel(x, y, mode == 1 ? Pack(255, c[0], c[1], c[2]) : Pack(255, 0, 0, 1));
                continue;
            }
            int32_t rgb[3];
            for (int i = 0; i < 3; ++i) {
                switch (mode) {
                    // With colour channel 200 and level 100, integer math gives: multiply
                    // 20000/255 = 78; screen 255 - 55*155/255 = 255 - 33 = 222; overlay, since the
                    // level is at most 127, 40000/255 = 156.
                    case 0: rgb[i] = level * c[i] / 255; break;
                    case 1: rgb[i] = 255 - (255 - c[i]) * (255 - level) / 255; break;
                    default:
                        // Above 127, overlay screens with twice the colour: level 200 and colour
                        // 200 give 255 - 110*55/255 = 255 - 23 = 232.
                        rgb[i] = level <= 127 ? 2 * level * c[i] / 255 : 255 - (510 - 2 * c[i]) * (255 - level) / 255;
                        break;
                }
            }
            // The pixel keeps its own alpha; only the colour channels change.
            copy->WritePixel(x, y, Pack(alpha, rgb[0], rgb[1], rgb[2]));
        }
    }
    return copy;
}

TImage* ColorizeImageCopy(Object* picture, const TColor* color, int32_t cellWidth, int32_t cellHeight,
                          int32_t firstCell, int32_t cellCount, int32_t flags, int32_t mode) {
    // The picture is only read; every change goes into the copy that ColorizePixmapCopy makes.
    TPixmap* buffer = PictureBuffer(picture, false);
    if (!buffer) return nullptr;
    TPixmap* copy = ColorizePixmapCopy(buffer, color, mode);
    if (!copy) return nullptr;
    // A cellWidth of at least 1 with at least one cell splits the copy into frames with the given
    // flags; otherwise the copy becomes a single frame.
    if (cellWidth >= 1 && cellCount >= 1)
        return TImage::FromPixmapCells(copy, cellWidth, cellHeight, firstCell, cellCount, flags);
    return TImage::FromPixmap(copy);
}

TImage* ConvertToSingleColor(TImage* image, int32_t rgb, int32_t fill) {
    TPixmap* buffer = FirstFrameRgba(image);
    if (!buffer) return nullptr;
    // The output has the size and format of the RGBA view of frame 0.
    TPixmap* out = TPixmap::Create(buffer->Width(), buffer->Height(), buffer->Format());
    if (!out) return nullptr;
    out->ClearPixels(fill);
    // Each output pixel is rgb with its top byte masked off and the source alpha put in its place:
    // rgb 0x12FF0000 over alpha 0x80 gives 0x80FF0000.
    for (int32_t x = 0; x < buffer->Width(); ++x)
        for (int32_t y = 0; y < buffer->Height(); ++y)
            out->WritePixel(x, y, (rgb & 0xFFFFFF) | int32_t(uint32_t(Alpha(buffer->ReadPixel(x, y))) << 24));
    return TImage::FromPixmap(out);
}

TImage* ConvertToOutLine(TImage* image, int32_t lineWidth, int32_t color, int32_t padding, float alphaThreshold) {
    TPixmap* buffer = FirstFrameRgba(image);
    if (!buffer) return nullptr;
    int32_t w = buffer->Width(), h = buffer->Height();
    // Sizes are computed in 64 bits so that padding cannot overflow. A negative padding shrinks
    // the canvas, and a size under 1 pixel gives null.
    int64_t outW = int64_t(w) + 2 * int64_t(padding), outH = int64_t(h) + 2 * int64_t(padding);
    if (outW < 1 || outH < 1 || outW > INT32_MAX || outH > INT32_MAX) return nullptr;
    TPixmap* out = TPixmap::Create(int32_t(outW), int32_t(outH), PF_RGBA8888);
    if (!out) return nullptr;
    // alphaThreshold is a fraction: 0.5 gives a limit of 127.5, so alpha 128 or more counts as
    // solid.
    float limit = alphaThreshold * 255.0f;
    auto solid = [&](int32_t x, int32_t y) { return float(Alpha(buffer->ReadPixel(x, y))) > limit; };
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            // Solid interior pixels are skipped. A non-solid pixel, or any border pixel, becomes
            // outline when at least one of its four neighbours is solid.
            bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (!border && solid(x, y)) continue;
            int32_t count = (x > 0 && solid(x - 1, y)) + (x < w - 1 && solid(x + 1, y)) + (y > 0 && solid(x, y - 1)) +
                            (y < h - 1 && solid(x, y + 1));
            if (count < 1) continue;
            // Positions move by the padding into the output canvas; paint drops points outside it,
            // so a wide brush near an edge is clipped.
            int64_t cx = int64_t(x) + padding, cy = int64_t(y) + padding;
            auto paint = [&](int64_t px, int64_t py) {
                if (px >= 0 && px < outW && py >= 0 && py < outH) out->WritePixel(int32_t(px), int32_t(py), color);
            };
            if (lineWidth >= -1 && lineWidth <= 1) {
                paint(cx, cy);
            } else if (lineWidth >= 2) {
                // lineWidth 5 gives i from 0 to 2, a plus shape whose arms reach 2 pixels from the
                // centre.
                for (int32_t i = 0; i <= lineWidth / 2; ++i) {
                    paint(cx - i, cy);
                    paint(cx + i, cy);
                    paint(cx, cy - i);
                    paint(cx, cy + i);
                }
            }
        }
    }
    return TImage::FromPixmap(out);
}

// Works in place, so within a pass each pixel reads a neighbour already changed earlier in that
// pass, and values smear along the direction of travel.
TPixmap* blurPixmap(TPixmap* pixmap, int32_t maskColor, float blur) {
    if (!pixmap) return nullptr;
    int32_t w = pixmap->Width(), h = pixmap->Height();
    auto step = [&](int32_t x, int32_t y, int32_t nx, int32_t ny) {
        pixmap->WritePixel(x, y, BlurPixel(pixmap->ReadPixel(x, y), pixmap->ReadPixel(nx, ny), maskColor, blur));
    };
    // Passes run left to right against the left neighbour, right to left against the right one,
    // then top to bottom and bottom to top in the same way.
    if (w >= 2) {
        for (int32_t x = 1; x < w; ++x)
            for (int32_t y = 0; y < h; ++y) step(x, y, x - 1, y);
    }
    for (int32_t x = w - 3; x >= 0; --x)
        for (int32_t y = 0; y < h; ++y) step(x, y, x + 1, y);
    if (h >= 2) {
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 1; y < h; ++y) step(x, y, x, y - 1);
    }
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = h - 3; y >= 0; --y) step(x, y, x, y + 1);
    return pixmap;
}

TPixmap* AdjustPixmapSaturation(TPixmap* pixmap, float factor) {
    if (!pixmap) return nullptr;
    // For RGBA input, work is the caller's buffer and changes in place.
    TPixmap* work = RgbaView(pixmap);
    if (!work) return nullptr;
    TColor c;
    for (int32_t x = 0; x < work->Width(); ++x) {
        for (int32_t y = 0; y < work->Height(); ++y) {
            c.FromInt(work->ReadPixel(x, y));
            // Fully transparent pixels are never rewritten.
            if (c.a == 0) continue;
            // The change passed is factor - 1, so factor 1 passes 0 and factor 0 passes -1.
            if (c.isMonochrome(false, false) < 0) c.AdjustSaturationRGB(factor - 1);
            work->WritePixel(x, y, c.ToInt());
        }
    }
    return work;
}

TPixmap* ExtractPixmapFromPixmap(TPixmap* source, TPixmap* mask, int32_t x, int32_t y) {
    if (!source || !mask) return nullptr;
    // The result starts as an RGBA copy of the mask, so pixels outside the overlap, or with mask
    // alpha 0, keep the mask's own values.
    TPixmap* result = mask->Convert(PF_RGBA8888);
    if (!result) return nullptr;
    // The mask's placement is clipped to the source in 64 bits: with a source 100 wide, x -10 and
    // a mask 30 wide, x0 is 0 and x1 is 20. Mask columns count from x0.
    int64_t x0 = std::max(0, x), y0 = std::max(0, y);
    int64_t x1 = std::min<int64_t>(source->Width(), int64_t(x) + mask->Width());
    int64_t y1 = std::min<int64_t>(source->Height(), int64_t(y) + mask->Height());
    if (x0 >= x1 || y0 >= y1) return result;
    TColor c;
    for (int64_t px = x0; px < x1; ++px) {
        for (int64_t j = 0; j < y1 - y0; ++j) {
            int32_t mx = int32_t(px - x0), my = int32_t(j);
            float ma = float(Alpha(result->ReadPixel(mx, my))) / 255.0f;
            if (ma == 0) continue;
            c.FromInt(source->ReadPixel(int32_t(px), int32_t(y0 + j)));
            // The colour's alpha is a fraction, so a mask alpha near 0.5 roughly halves the source
            // pixel's alpha.
            c.a *= ma;
            result->WritePixel(mx, my, c.ToInt());
        }
    }
    return result;
}

TPixmap* ExtractPixmapFromPixmapByPolyShape(TPixmap* source, TArray<int32_t>* polygon) {
    // Six values make three vertices; a trailing odd value is dropped by the halving in n.
    if (!source || Len(polygon) < 6) return nullptr;
    int32_t n = Len(polygon) / 2;
    int32_t minX = (*polygon)[0], maxX = minX, minY = (*polygon)[1], maxY = minY;
    for (int32_t i = 1; i < n; ++i) {
        minX = std::min(minX, (*polygon)[2 * i]);
        maxX = std::max(maxX, (*polygon)[2 * i]);
        minY = std::min(minY, (*polygon)[2 * i + 1]);
        maxY = std::max(maxY, (*polygon)[2 * i + 1]);
    }
    // The box size is maxX - minX and maxY - minY: x values 10 and 40 give a width of 30.
    int64_t width = int64_t(maxX) - minX, height = int64_t(maxY) - minY;
    if (width > INT32_MAX || height > INT32_MAX) return nullptr;
    TPixmap* result = TPixmap::Create(int32_t(width), int32_t(height), source->Format());
    if (!result) return nullptr;
    // Scanning is limited to where the box overlaps the source.
    int32_t x0 = std::max(0, minX), x1 = std::min(source->Width(), maxX);
    int32_t y0 = std::max(0, minY), y1 = std::min(source->Height(), maxY);
    for (int32_t x = x0; x < x1; ++x)
        for (int32_t y = y0; y < y1; ++y)
            if (IntPointInIntPoly(x, y, polygon)) result->WritePixel(x - x0, y - y0, source->ReadPixel(x, y));
    return result;
}

TImage* CopyImage(TImage* image) { return image ? image->Copy() : nullptr; }

TImage* TrimImage(Object* picture, TRectangle* margins, const TColor* trimColor, int32_t padding, int32_t trimLeft,
                  int32_t trimRight, int32_t trimTop, int32_t trimBottom) {
    TPixmap* buffer = PictureBuffer(picture, false);
    auto* image = Cast<TImage>(picture);
    // Flags come from the image so that the result keeps them; a plain buffer gives 0.
    int32_t flags = image ? image->Flags() : 0;
    if (!buffer || buffer->Width() == 0 || buffer->Height() == 0) return nullptr;
    TPixmap* work = buffer->Convert(PF_RGBA8888);
    if (!work) return nullptr;
    int32_t w = work->Width(), h = work->Height();
    // Without a trim colour, the colour of the top-left pixel is the one trimmed.
    TColor* trim = trimColor ? trimColor->Copy() : TColor().FromInt(work->ReadPixel(0, 0))->Copy();
    // A negative trim alpha turns off the alpha test; otherwise the alpha is rounded to 0 to 255,
    // so 0.5 gives floor(128.0) = 128.
    int32_t trimAlpha = trim->a < 0 ? -1 : DoubleToInt(std::floor(trim->a * 255.0f + 0.5f));

    auto differs = [&](int32_t pixel) {
        // Alpha within 4 of the trim alpha counts as a match; each colour channel must match
        // exactly unless the trim channel is negative.
        if (trimAlpha >= 0 && std::abs(Alpha(pixel) - trimAlpha) > 4) return true;
        return (trim->r >= 0 && trim->r != Red(pixel)) || (trim->g >= 0 && trim->g != Green(pixel)) ||
               (trim->b >= 0 && trim->b != Blue(pixel));
    };
    auto columnDiffers = [&](int32_t x) {
        for (int32_t y = 0; y < h; ++y)
            if (differs(work->ReadPixel(x, y))) return true;
        return false;
    };
    auto rowDiffers = [&](int32_t y, int32_t* foundX) {
        for (int32_t x = 0; x < w; ++x)
            if (differs(work->ReadPixel(x, y))) {
                if (foundX) *foundX = x;
                return true;
            }
        return false;
    };

    // Sides not trimmed keep the full extent; rightEnd and bottomEnd are exclusive ends.
    int32_t left = 0, rightEnd = w, top = 0, bottomEnd = h;
    // When no column differs, left keeps its default, so an image made wholly of the trim colour
    // is not trimmed at all.
    if (trimLeft)
        for (int32_t x = 0; x < w; ++x)
            if (columnDiffers(x)) {
                left = x;
                break;
            }
    if (trimRight)
        for (int32_t x = w - 1; x >= 0; --x)
            if (columnDiffers(x)) {
                rightEnd = x + 1;
                break;
            }
    if (trimTop)
        for (int32_t y = 0; y < h; ++y)
            if (rowDiffers(y, nullptr)) {
                top = y;
                break;
            }
    if (trimBottom)
        for (int32_t y = h - 1; y >= 0; --y) {
            // The first differing column found in the row is used only for the line printed to
            // standard output.
            int32_t x = 0;
            if (!rowDiffers(y, &x)) continue;
            bottomEnd = y + 1;
            int32_t pixel = work->ReadPixel(x, y);
            String line = "found at " + String::FromInt(x) + "," + String::FromInt(y) + "   pixel=" +
                          String::FromInt(pixel) + "  (" + TColor().FromInt(pixel)->ToString() + ")   trimColor=" +
                          String::FromInt(trim->ToInt()) + " (" + trim->ToString() + ")" + "   " +
                          String::FromInt(Alpha(pixel));
            std::printf("%s\n", line.ToUTF8().c_str());
            std::fflush(stdout);
            break;
        }

    // With w 10, left 2 and rightEnd 8, the window is 6 pixels wide.
    TPixmap* window = work->Window(left, top, rightEnd - left, bottomEnd - top);
    if (!window) return nullptr;
    TPixmap* result = window;
    // Below 1, padding returns the window itself; otherwise the window is pasted into a larger
    // buffer at (padding, padding).
    if (padding >= 1) {
        int64_t pw = int64_t(window->Width()) + 2 * int64_t(padding);
        int64_t ph = int64_t(window->Height()) + 2 * int64_t(padding);
        result = pw <= INT32_MAX && ph <= INT32_MAX ? TPixmap::Create(int32_t(pw), int32_t(ph), window->Format()) : nullptr;
        if (!result) return nullptr;
        result->Paste(window, padding, padding);
    }
    // Margins hold what was cut from each side: the bottom margin is h - bottomEnd and the right
    // one is w - rightEnd.
    if (margins) margins->setTLBR(float(top), float(left), float(h - bottomEnd), float(w - rightEnd));
    return TImage::FromPixmap(result, flags);
}

// Casts a ray to the right: each edge crossing line y to the right of x toggles inside.
int32_t IntPointInIntPoly(int32_t x, int32_t y, TArray<int32_t>* polygon) {
    int32_t n = Len(polygon) / 2;
    if (n < 1) return 0;
    int32_t inside = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
        // Coordinates are widened to 64 bits so that products of differences cannot overflow; the
        // crossing position is truncated by integer division.
        int64_t xi = (*polygon)[2 * i], yi = (*polygon)[2 * i + 1];
        int64_t xj = (*polygon)[2 * j], yj = (*polygon)[2 * j + 1];
        // The half-open test (yi > y) counts a vertex on line y for only one of its edges and
        // rules out horizontal edges, so yj - yi is never 0 here.
        if ((yi > y) != (yj > y) && xi + (y - yi) * (xj - xi) / (yj - yi) > x) inside = 1 - inside;
    }
    return inside;
}

// The same crossing test as IntPointInIntPoly, done in floats without truncation.
int32_t PointInPoly(float x, float y, TArray<float>* polygon) {
    int32_t n = Len(polygon) / 2;
    if (n < 1) return 0;
    int32_t inside = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = (*polygon)[2 * i], yi = (*polygon)[2 * i + 1];
        float xj = (*polygon)[2 * j], yj = (*polygon)[2 * j + 1];
        if ((yi > y) != (yj > y) && xi + (y - yi) * (xj - xi) / (yj - yi) > x) inside = 1 - inside;
    }
    return inside;
}

// Uses the same QuadrantWinding as ODD_IntPointInIntPoly.
int32_t ODD_PointInPoly(float x, float y, TArray<float>* polygon) { return QuadrantWinding(x, y, polygon); }

int32_t ODD_IntPointInIntPoly(int32_t x, int32_t y, TArray<int32_t>* polygon) {
    return QuadrantWinding(float(x), float(y), polygon);
}

void ImageUtilsStartup() {
    static bool done = false;
    // BaseStartup runs before LogImageFailure is installed as the image log sink.
    RunOnce(done, [] {
        BaseStartup();
        SetImageLogSink(LogImageFailure);
    });
}
