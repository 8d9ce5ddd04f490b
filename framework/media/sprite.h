// Sprites and sprite packs: a pack holds one image (an atlas or a single picture) and the sprites cut
// from it; a sprite is a named area of that image with optional animation frames, an offset margin
// outside its logical box, a padding, the rotation it is stored with, a tile mode and nine-patch data.
// Sprites measure themselves, give out their pixels, recolour themselves in the pack image and draw
// whole, per frame, resized, nine-patched or tiled. What is drawn is worked out as pieces (ninepatch.h);
// the pieces go to the renderer or to a sink set for tests. Depends on the foundation (data, logger,
// vectors, rectangles, colours), the image utilities, the graphics manager and the run-time layer's images.
#pragma once
#include <cstdint>

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/image.h"
#include "framework/platform/reflection.h"

class TSprite;
struct TSpritePiece;

// Alignments: the point of a drawn rectangle, as fractions of its width and height, that is placed on
// the drawing position. A null alignment means (0, 0). Created by SpriteStartup.
extern TVec2D* ALIGN_LEFT_TOP;
extern TVec2D* ALIGN_CENTER_TOP;
extern TVec2D* ALIGN_RIGHT_TOP;
extern TVec2D* ALIGN_LEFT_CENTER;
extern TVec2D* ALIGN_CENTER_CENTER;
extern TVec2D* ALIGN_RIGHT_CENTER;
extern TVec2D* ALIGN_LEFT_BOTTOM;
extern TVec2D* ALIGN_CENTER_BOTTOM;
extern TVec2D* ALIGN_RIGHT_BOTTOM;

class TSpritePack : public Object {
public:
    TImage* image = nullptr;             // not written into savegames
    String name;
    TArray<TSprite*>* sprites = nullptr;  // in the order they were added

    // Sets image and name; returns the pack.
    virtual TSpritePack* Init(TImage* image, const String& name);
    virtual TImage* GetImage();
    // The first sprite of that name (case ignored), else the first sprite; null for an empty pack.
    virtual TSprite* GetSprite(const String& name);
    // The sprite at the position when it exists, else the first sprite; null for an empty pack.
    virtual TSprite* GetSpriteByPosition(int32_t position);
    // The first sprite with that id, else the first sprite; null for an empty pack.
    virtual TSprite* GetSpriteByID(int32_t id);
    // 1 when a sprite of the pack has the sprite's name (case ignored), else 0.
    virtual int32_t HasSprite(TSprite* sprite);
    // Appends the sprite and makes this pack its parent, unless the pack has a sprite of that name
    // already (then nothing changes). Returns 1.
    virtual int32_t AddSprite(TSprite* sprite);
    // Draws the whole pack image at (x, y); returns 0.
    virtual int32_t Render(float x, float y);

    static void Describe(TTypeBuilder<TSpritePack>& t);
};

class TSprite : public Object {
public:
    // Rectangles in the inset view (top, left, bottom, right) are marked "inset".
    TRectangle* offset = new TRectangle();   // inset: margins of the area outside the logical box
    TRectangle* padding = new TRectangle();  // inset: inner padding
    TRectangle* area = new TRectangle();     // the sprite's rectangle in the pack image
    int32_t id = 0;
    String name;
    int32_t frameW = 0, frameH = 0;  // size of one animation frame
    int32_t frames = 0;              // 0: not animated
    int32_t rotated = 0;             // degrees by which the sprite is stored rotated in the pack image
    TSpritePack* parent = nullptr;
    TPixmap* _pix = nullptr;  // cached pixels of the area
    int32_t tileMode = 0;
    int32_t ninePatchEnabled = 0;
    TVec2D* ninePatch_centerDimension = nullptr;       // size of the stretchable centre
    TRectangle* ninePatch_borderDimension = nullptr;   // inset: fixed border widths
    TRectangle* ninePatch_contentBorder = nullptr;     // inset: content insets
    float ninePatch_borderDimensionScale = 1.0f;

    static constexpr int32_t NINEPATCH_MARKER_WIDTH = 1;
    static constexpr int32_t BORDER_NONE = 0;
    static constexpr int32_t BORDER_LEFT = 1;
    static constexpr int32_t BORDER_RIGHT = 2;
    static constexpr int32_t BORDER_TOP = 4;
    static constexpr int32_t BORDER_BOTTOM = 8;
    static constexpr int32_t BORDER_ALL = 15;
    static constexpr int32_t TILEMODE_UNDEFINED = 0;
    static constexpr int32_t TILEMODE_STRETCHED = 1;
    static constexpr int32_t TILEMODE_TILED = 2;

    // Sets name, a copy of the area, id, parent, a copy of the offset (when given) and frames; frames lie
    // side by side unless a frame size with both parts non-zero is given. Returns the sprite.
    virtual TSprite* Init(TSpritePack* pack, const String& name, const TRectangle* area, const TRectangle* offset,
                          int32_t frames, const TVec2D* frameSize, int32_t id);
    // Covers the whole image, in a new pack named name + "_pack". Logs and throws for a null image.
    virtual TSprite* InitFromImage(TImage* image, const String& name, int32_t frames);
    // Builds the sprite from a configuration (sprite.cpp lists the keys); null for null data. Logs and
    // throws when the image it has to load does not load.
    virtual TSprite* InitFromConfig(TData* data);
    // Replaces the area's pixels by the image, recoloured when a colour is given.
    virtual void SetImageContent(TImage* image, const TColor* color);
    virtual String GetName();
    // Stores the padding (inset view); returns 0.
    virtual int32_t SetPadding(TRectangle* padding);
    virtual int32_t IsNinePatchEnabled();
    // Reads the nine-patch markers; 1 and nine-patch drawing when any marker is set, else 0.
    virtual int32_t EnableNinePatch();
    // The stored rectangles (inset view); an empty one is created when none is stored.
    virtual TRectangle* GetNinePatchBorderDimension();
    virtual TRectangle* GetNinePatchContentBorder();
    // The marker lines of kind 0 (top row, left column: border sizes) or 1 (bottom row, right column:
    // content insets) as a new inset rectangle; all 0 for pixels without width or height.
    virtual TRectangle* ReadNinePatchMarker(int32_t kind);
    // A frame (frame >= 0) or the area as a new image; without wholeArea the nine-patch borders are cut off.
    virtual TImage* GetImage(int32_t frame, int32_t wholeArea);
    // A new image of the frame's column of the area (frame 0 for a sprite without frames).
    virtual TImage* GetFrameImage(int32_t frame);
    // A view sharing the pack image's pixels: the area, or the frame's column of it. Throws when the
    // pack has no image.
    virtual TPixmap* GetPixmap(int32_t frame);
    // A copy of the area's pixels as a new image (its frames when animated); leaves the mask colour magenta.
    virtual TImage* GetImageCopy(int32_t animated);
    virtual TImage* GetColorizedImage(const TColor* color, int32_t frame, int32_t mode);
    // Makes every pixel of the area in the pack image transparent black.
    virtual void ClearImageData();
    // Sizes in whole pixels (see sprite.cpp); withoutOffset takes the offset margins away.
    virtual int32_t GetMinWidth(int32_t withoutOffset);
    virtual int32_t GetWidth(int32_t withoutOffset);
    virtual int32_t GetMinHeight(int32_t withoutOffset);
    virtual int32_t GetHeight(int32_t withoutOffset);
    // The frame's top left corner relative to the area; (0, 0) for a negative frame.
    virtual TVec2D* GetFramePos(int32_t frame);
    // Recolours the sprite's pixels in the pack image.
    virtual void Colorize(const TColor* color);
    // The alpha of the cached pixel; 0, with a console line, outside the frame.
    virtual int32_t PixelIsOpaque(int32_t x, int32_t y);
    // Draws the frame (or the area) into a target image or pixel buffer, aligned on (x, y).
    virtual void DrawOnImage(Object* target, int32_t x, int32_t y, int32_t frame, const TVec2D* alignment,
                             const TColor* color);
    // Fills (x, y, w, h) with the sprite (-1: the area's size); nine-patches keep their borders, the
    // borders in skipBorders take no room. A clip rectangle limits the drawing. Returns 0.
    virtual int32_t DrawArea(float x, float y, float w, float h, int32_t frame, int32_t skipBorders,
                             const TRectangle* clip, int32_t unused);
    // Draws the part source of the sprite (relative to its area) into target.
    virtual void DrawResized(const TRectangle* target, const TRectangle* source, int32_t frame, int32_t wholeArea,
                             const TRectangle* clip, int32_t tileMode);
    // Draws the part at sourceOffset (null: (0, 0)) of rect's size at rect's position, unscaled.
    virtual void DrawClipped(const TRectangle* rect, const TVec2D* sourceOffset, int32_t frame);
    // Draws the whole sprite at (x, y), limited to the clip rectangle when one is given.
    virtual void DrawInArea(float x, float y, const TRectangle* clip, int32_t unused);
    virtual void TileDrawHorizontal(float x, float y, float w, const TVec2D* alignment, float scale, int32_t frame);
    virtual void TileDrawVertical(float x, float y, float h, const TVec2D* alignment, float scale);
    virtual void TileDraw(float x, float y, int32_t w, int32_t h, float scale);
    // Draws a frame (or the area) with its alignment point on (x, y), scaled, with the stored rotation undone.
    virtual void Draw(float x, float y, int32_t frame, const TVec2D* alignment, float scale, int32_t wholeArea);

    // The pack's image, whose pixels the sprite reads and changes; null without a pack. The sprite draws
    // from the pack's GetImage().
    TImage* PackImage() const;

    static void Describe(TTypeBuilder<TSprite>& t);
};

// Where sprite pieces are drawn: the renderer at start; tests record them. Null restores the renderer.
using TSpriteDrawSink = void (*)(TImage* image, const TSpritePiece& piece);
void SetSpriteDrawSink(TSpriteDrawSink sink);
// Draws one piece of the image through the current sink.
void DrawSpritePiece(TImage* image, const TSpritePiece& piece);

// Creates the alignments and registers the classes; run once by the media start-up, after the image
// utilities and the graphics manager.
void SpriteStartup();
