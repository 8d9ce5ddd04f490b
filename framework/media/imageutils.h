// Free functions on images and pixel buffers: compositing with an optional tint, recolouring grey
// artwork (every recolouring of sprites and images goes through ColorizeImageCopy/ColorizePixmapCopy),
// single-colour and outline versions, blur, saturation, trimming, cutting out by mask or polygon,
// point-in-polygon tests, deep copies, and the viewport cut of an image. Pixel by pixel: meant for
// loading time, not for every frame. Depends on the colours and rectangles of the foundation and the
// run-time layer's images.
//
// A "picture" argument takes an image (standing for its first frame, locked for writing when the
// function changes it) or a pixel buffer; anything else, null included, is missing. Pixels are packed
// 0xAARRGGBB; floating-point work is single precision and truncates toward zero.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/image.h"
#include "framework/platform/object.h"

class TColor;
class TRectangle;

// The part of an image that ClipImageToViewport draws: the source rectangle of the frame and where
// its top left corner goes; nothing is drawn unless visible.
struct TImageViewportCut {
    bool visible = false;
    float sourceX = 0, sourceY = 0, width = 0, height = 0;
    float drawX = 0, drawY = 0;
};
// Cuts an image of imageWidth x imageHeight at (x, y) to the viewport; the offset moves the drawing
// position only, not the clipping.
TImageViewportCut ImageViewportCut(float imageWidth, float imageHeight, float x, float y, const TRectangle* viewport,
                                   float offsetX, float offsetY);

// Draws the part (sourceX, sourceY, width, height) of the image's frame with its top left corner at
// (x, y), at its own size, whatever the image's own handle.
void DrawImageArea(TImage* image, float x, float y, float sourceX, float sourceY, float width, float height,
                   int32_t frame = 0);
// Draws the part of the frame of the image at (x, y) that lies inside the viewport (ImageViewportCut),
// moved by the offset; nothing when no part lies inside.
void ClipImageToViewport(TImage* image, float x, float y, const TRectangle* viewport, float offsetX = 0,
                         float offsetY = 0, int32_t frame = 0);

// The smallest power of two not below n; 0 for n below 1 and for n above 2^30 (no such Int).
int32_t NextPowerOfTwo(int32_t n);

// Draws source over target with its top left at (x, y) (straight alpha); a colour tints the source's
// channels and scales its alpha. 1 when done, 0 when either picture is missing.
int32_t DrawImageOnImage(Object* source, Object* target, int32_t x, int32_t y, const TColor* color = nullptr);

// An RGBA copy of the buffer with its grey pixels recoloured by the colour: mode 0 multiply, 1 screen,
// 2 overlay (other modes copy only). Opaque black becomes (0, 0, 1) in modes 0 and 2. The given buffer
// never changes. Null when the buffer or the colour is missing.
TPixmap* ColorizePixmapCopy(TPixmap* pixmap, const TColor* color, int32_t mode);
// A recoloured image of the picture: of count cells of cellWidth x cellHeight from firstCell on with
// the flags when cellWidth and cellCount are at least 1, else a single frame with the default flags.
// Null when the picture or the colour is missing.
TImage* ColorizeImageCopy(Object* picture, const TColor* color, int32_t cellWidth, int32_t cellHeight,
                          int32_t firstCell, int32_t cellCount, int32_t flags, int32_t mode);

// A single-frame image with every pixel in the colour rgb (its alpha byte ignored) and the alpha of the
// image's first frame; fill is overwritten everywhere. Null when the image is missing.
TImage* ConvertToSingleColor(TImage* image, int32_t rgb, int32_t fill);
// A single-frame image, padding pixels larger on each side, of the colour painted around every
// non-solid pixel and every border pixel that has a solid neighbour (solid: alpha above
// alphaThreshold x 255), with a plus-shaped brush reaching lineWidth / 2 pixels (lineWidth -1 to 1:
// one pixel; below -1: nothing). Null when the image is missing or the result would have no pixels.
TImage* ConvertToOutLine(TImage* image, int32_t lineWidth, int32_t color, int32_t padding, float alphaThreshold);

// Blurs the buffer in place in four directional passes, each pixel blended with its neighbour
// (blur 1 keeps the pixel, 0 takes the neighbour); pixels of the mask colour take part only through
// their alpha. Returns the buffer (null for null).
TPixmap* blurPixmap(TPixmap* pixmap, int32_t maskColor, float blur);
// Scales the saturation of every visible, not exactly grey pixel by the factor (1 keeps, 0 greys).
// An RGBA buffer changes in place; another layout is replaced by a changed RGBA copy. Returns the
// changed buffer (null for null).
TPixmap* AdjustPixmapSaturation(TPixmap* pixmap, float factor);
// An RGBA buffer of the mask's size holding the source's pixels from (x, y) with their alpha scaled by
// the mask's alpha; positions count from the start clipped to the source. Null when either is missing.
TPixmap* ExtractPixmapFromPixmap(TPixmap* source, TPixmap* mask, int32_t x, int32_t y);
// A buffer of the polygon's bounding box (in the source's layout) holding the source pixels inside the
// polygon (IntPointInIntPoly), the rest transparent. Null when the source is missing or the polygon
// has fewer than 6 values.
TPixmap* ExtractPixmapFromPixmapByPolyShape(TPixmap* source, TArray<int32_t>* polygon);

// A deep copy of the image (TImage::Copy); null for null.
TImage* CopyImage(TImage* image);
// A single-frame image of the picture without its border rows and columns of the trim colour on the
// sides asked for (1 = trim), then padded by padding transparent pixels each way. Without a trim colour
// the pixel at (0, 0) decides; a negative channel of the trim colour matches anything, and the alpha
// matches within 4 of the trim alpha x 255. margins (when given) receives the rows and columns removed
// as top, left, bottom, right. The image's flags are kept (0 for a pixel buffer). Null when the picture
// is missing or empty.
TImage* TrimImage(Object* picture, TRectangle* margins, const TColor* trimColor, int32_t padding, int32_t trimLeft,
                  int32_t trimRight, int32_t trimTop, int32_t trimBottom);

// Even-odd crossing tests on flat x, y vertex arrays (a trailing odd value is ignored; the polygon
// closes by itself): left and top edges of an axis-aligned rectangle count as inside, right and
// bottom as outside. 1 inside, 0 outside or with fewer than 2 values.
int32_t IntPointInIntPoly(int32_t x, int32_t y, TArray<int32_t>* polygon);
int32_t PointInPoly(float x, float y, TArray<float>* polygon);
// Quadrant winding tests: 1 when the polygon winds once round the point; 0 otherwise, and always 0
// for fewer than 6 values or an odd count.
int32_t ODD_PointInPoly(float x, float y, TArray<float>* polygon);
int32_t ODD_IntPointInIntPoly(int32_t x, int32_t y, TArray<int32_t>* polygon);

// Start-up: the modules used, and the image facility's failure lines routed into the program's log.
void ImageUtilsStartup();
