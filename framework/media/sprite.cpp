/*
 * Implements packs that hold one image and the named sprites cut from it, and sprites that read,
 * rewrite and draw their own rectangle of that image. A pack looks sprites up by name, position or
 * id and falls back to its first sprite. A sprite built by Init, InitFromImage or InitFromConfig
 * keeps its area, frame size, offset, padding and nine-patch insets. Pixel reads and writes go
 * through the pack's image field (PackImage), while drawing uses the pack's GetImage(), so a pack
 * can change what is drawn without changing what is edited. Drawing turns the sprite into pieces
 * and sends each one to the current draw sink, with TClipScope narrowing the viewport around them;
 * the alignment pointers stay null until SpriteStartup creates them.
 */
#include "framework/media/sprite.h"

#include <cmath>
#include <cstdio>

#include "framework/base/logger.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/imageutils.h"
#include "framework/media/ninepatch.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

// Null until SpriteStartup runs; after that each one holds width and height fractions of 0, 0.5 or
// 1.
TVec2D* ALIGN_LEFT_TOP = nullptr;
TVec2D* ALIGN_CENTER_TOP = nullptr;
TVec2D* ALIGN_RIGHT_TOP = nullptr;
TVec2D* ALIGN_LEFT_CENTER = nullptr;
TVec2D* ALIGN_CENTER_CENTER = nullptr;
TVec2D* ALIGN_RIGHT_CENTER = nullptr;
TVec2D* ALIGN_LEFT_BOTTOM = nullptr;
TVec2D* ALIGN_CENTER_BOTTOM = nullptr;
TVec2D* ALIGN_RIGHT_BOTTOM = nullptr;

namespace {

// Turns a float into whole pixels through DoubleToInt; every size the sprite reports and every
// draw position it computes passes through here.
int32_t Whole(float v) { return DoubleToInt(double(v)); }

// Compares the two strings after lowering both, so "Icon" and "icon" count as the same sprite in
// lookups and in the duplicate check of AddSprite.
bool SameName(const String& a, const String& b) { return a.ToLower() == b.ToLower(); }

// The default sink passes the piece's destination, handle and source rectangle to DrawImagePart,
// always for image frame 0.
void RendererSink(TImage* image, const TSpritePiece& p) {
    DrawImagePart(image, 0, p.x, p.y, p.w, p.h, p.hx, p.hy, p.sx, p.sy, p.sw, p.sh);
}

// The current sink, replaced by SetSpriteDrawSink and called by DrawSpritePiece; every piece drawn
// by Render, Draw and the resize and tile methods goes through it.
TSpriteDrawSink drawSink = &RendererSink;

// Sends the pieces to the current sink one at a time, in vector order; an empty vector draws
// nothing.
void DrawPieces(TImage* image, const std::vector<TSpritePiece>& pieces) {
    for (const TSpritePiece& p : pieces) DrawSpritePiece(image, p);
}

// Limits the graphics manager's viewport to its intersection with a clip rectangle for as long as it
// lives, then puts the remembered viewport back. Nothing without a clip rectangle.
class TClipScope {
public:
    // With a clip, the current viewport is saved first so the destructor can put it back exactly.
    explicit TClipScope(const TRectangle* clip) : _active(clip != nullptr) {
        if (!_active) return;
        GetGraphicsManager()->GetViewport(_x, _y, _w, _h);
        TRectangle current{float(_x), float(_y), float(_w), float(_h)};
        TRectangle* cut = current.IntersectRect(clip);
        // A null intersection means the clip misses the viewport, so a zero-sized viewport at the
        // old corner hides everything drawn until the scope ends.
        if (cut) GetGraphicsManager()->SetViewport(cut->GetIntX(), cut->GetIntY(), cut->GetIntW(), cut->GetIntH());
        else GetGraphicsManager()->SetViewport(_x, _y, 0, 0);
    }
    // Because this runs during stack unwinding too, the saved viewport comes back even when
    // drawing inside the scope throws.
    ~TClipScope() {
        if (_active) GetGraphicsManager()->SetViewport(_x, _y, _w, _h);
    }
    // Copying is deleted so that only one object restores a given saved viewport.
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    bool _active;
    int32_t _x = 0, _y = 0, _w = 0, _h = 0;
};

// A new image of a copy of the pixels, with no image flags and the mask colour magenta.
TImage* ImageOfPixels(TPixmap* pixels) {
    // Null pixels give a null image, and the global mask colour is left untouched.
    if (!pixels) return nullptr;
    int32_t mask = GetMaskColor();
    // The mask colour is global state: it is magenta only for the FromPixmap call, then rebuilt
    // from the saved packed value as red (bits 16 to 23), green (bits 8 to 15) and blue (bits 0 to
    // 7).
    SetMaskColor(255, 0, 255);
    TImage* image = TImage::FromPixmap(pixels->Copy(), 0);
    SetMaskColor((mask >> 16) & 255, (mask >> 8) & 255, mask & 255);
    return image;
}

// The alpha of a marker pixel decides whether it is marked.
bool Marked(const TPixmap* p, int32_t x, int32_t y) { return ((p->ReadPixel(x, y) >> 24) & 255) > 0; }

// The two values of one marker line of count pixels (corners excluded): the pixels before the marked
// run and after it; 0 and 0 without a marked pixel, 0 after a run that reaches the corner.
void ReadMarkerLine(const TPixmap* p, bool horizontal, int32_t line, int32_t count, float& nearValue, float& farValue) {
    nearValue = 0;
    farValue = 0;
    auto at = [&](int32_t i) { return horizontal ? Marked(p, i, line) : Marked(p, line, i); };
    int32_t first = -1;
    // Index 0 and count-1 are the corners of the marker frame, so only indices 1 to count-2 are
    // scanned.
    for (int32_t i = 1; i <= count - 2; ++i) {
        if (at(i)) {
            first = i;
            break;
        }
    }
    if (first < 0) return;
    // Pixels 1 to first-1 are unmarked, so first-1 counts them: with count 10 and marks at 3 to 5,
    // near is 2.
    nearValue = float(first - 1);
    for (int32_t i = first; i <= count - 2; ++i) {
        if (!at(i)) {
            // i is the first unmarked pixel after the run, and pixels i to count-2 number
            // (count-1)-i; in the same example i is 6 and far is 3.
            farValue = float((count - 1) - i);
            return;
        }
    }
}

// The image a sprite draws from: its pack's GetImage(), which a pack may vary from frame to frame
// (a paletted game pack hands out one of its variants); its pixels are read in the pack's image.
TImage* DrawnImage(const TSprite* sprite) { return sprite->parent ? sprite->parent->GetImage() : nullptr; }

}  // namespace

// Null restores the renderer sink, so the call in DrawSpritePiece never goes through a null
// pointer.
void SetSpriteDrawSink(TSpriteDrawSink sink) { drawSink = sink ? sink : &RendererSink; }

void DrawSpritePiece(TImage* image, const TSpritePiece& piece) { drawSink(image, piece); }

// --- TSpritePack ---------------------------------------------------------------------------------

TSpritePack* TSpritePack::Init(TImage* image, const String& name) {
    this->image = image;
    this->name = name;
    return this;
}

TImage* TSpritePack::GetImage() { return image; }

// An unknown name returns sprite 0 rather than null, so a caller cannot tell a miss from a real
// match on the first sprite.
TSprite* TSpritePack::GetSprite(const String& name) {
    // sprites stays null until the first AddSprite, and this check comes before any dereference;
    // the lookups below use the same guard.
    if (Len(sprites) == 0) return nullptr;
    for (TSprite* s : *sprites) {
        if (s && SameName(s->name, name)) return s;
    }
    return (*sprites)[0];
}

TSprite* TSpritePack::GetSpriteByPosition(int32_t position) {
    if (Len(sprites) == 0) return nullptr;
    if (position >= 0 && position < sprites->Length()) return (*sprites)[position];
    return (*sprites)[0];
}

TSprite* TSpritePack::GetSpriteByID(int32_t id) {
    if (Len(sprites) == 0) return nullptr;
    for (TSprite* s : *sprites) {
        if (s && s->id == id) return s;
    }
    return (*sprites)[0];
}

// Returns 1 even for a different sprite object that only shares the name, ignoring case; AddSprite
// uses this to reject duplicates.
int32_t TSpritePack::HasSprite(TSprite* sprite) {
    if (!sprite || Len(sprites) == 0) return 0;
    for (TSprite* s : *sprites) {
        if (s && SameName(s->name, sprite->name)) return 1;
    }
    return 0;
}

int32_t TSpritePack::AddSprite(TSprite* sprite) {
    // A null or duplicate-named sprite keeps its old parent, and the call still returns 1, so the
    // result does not show whether anything was added.
    if (!sprite || HasSprite(sprite)) return 1;
    sprite->parent = this;
    // The array is only created here, on the first sprite that is accepted.
    if (!sprites) sprites = new TArray<TSprite*>();
    sprites->Add(sprite);
    return 1;
}

// Draws the image unscaled: source and destination sizes both equal the image's size, and the
// image's own handle is used.
int32_t TSpritePack::Render(float x, float y) {
    // Without an image nothing is drawn; the result is 0 in either case.
    if (!image) return 0;
    TSpritePiece p;
    p.sw = p.w = float(image->Width());
    p.sh = p.h = float(image->Height());
    p.x = x;
    p.y = y;
    p.hx = image->HandleX();
    p.hy = image->HandleY();
    DrawSpritePiece(image, p);
    return 0;
}

void TSpritePack::Describe(TTypeBuilder<TSpritePack>& t) {
    // The "nosave" tag keeps the image out of saved data, while the name and the sprites are
    // saved.
    t.Field("image", &TSpritePack::image, "nosave").Field("name", &TSpritePack::name);
    t.Field("sprites", &TSpritePack::sprites);
}

// --- TSprite: construction ---------------------------------------------------------------------

TSprite* TSprite::Init(TSpritePack* pack, const String& name, const TRectangle* area, const TRectangle* offset,
                       int32_t frames, const TVec2D* frameSize, int32_t id) {
    this->name = name;
    // A null area becomes an empty rectangle, so area is never null once Init has run.
    this->area = area ? area->Copy() : new TRectangle();
    this->id = id;
    parent = pack;
    // Without an offset, the field keeps the rectangle it already has.
    if (offset) this->offset = offset->Copy();
    this->frames = frames;
    frameW = Whole(this->area->GetW());
    frameH = Whole(this->area->GetH());
    // Frames lie side by side: the width is divided by the count and rounded up, so area width 100
    // with 3 frames gives frameW ceil(33.3) = 34, and frameH stays the area height.
    if (frames > 0) frameW = DoubleToInt(std::ceil(double(this->area->GetW() / float(frames))));
    // An explicit frame size wins only when both parts are non-zero; if either part is 0, the
    // derived size above is kept.
    if (frameSize && frameSize->x != 0 && frameSize->y != 0) {
        frameW = Whole(frameSize->x);
        frameH = Whole(frameSize->y);
    }
    return this;
}

TSprite* TSprite::InitFromImage(TImage* image, const String& name, int32_t frames) {
    if (!image) {
        String text = "Image is null. Cannot create \"" + name + "\".";
        TLogger::Log("TSprite.InitFromImage()", text, LOG_ERROR);
        Throw("TSprite.InitFromImage: " + text);
    }
    // Each call makes its own pack; the sprite is added after Init so that AddSprite's name check
    // sees the sprite's real name.
    auto* pack = (new TSpritePack())->Init(image, name + "_pack");
    TRectangle whole(0, 0, float(image->Width()), float(image->Height()));
    Init(pack, name, &whole, nullptr, frames, nullptr, 0);
    pack->AddSprite(this);
    return this;
}

TSprite* TSprite::InitFromConfig(TData* data) {
    if (!data) return nullptr;
    // Keys read: flags, url, name, frames, frameW, frameH, id, ninePatch, tileMode, parent,
    // offsetLeft/Right/Top/Bottom, x, y, w, h, rotated, paddingTop/Left/Bottom/Right, and r, g, b.
    int32_t flags = data->GetInt("flags", 0);
    String url = data->GetString("url", "");
    String spriteName = data->GetString("name", "unknownSprite");
    int32_t frameCount = data->GetInt("frames", 0);
    int32_t fw = data->GetInt("frameW", 0);
    int32_t fh = data->GetInt("frameH", 0);
    int32_t spriteId = data->GetInt("id", 0);
    int32_t ninePatch = data->GetBool("ninePatch", 0);
    int32_t mode = data->GetInt("tileMode", 0);
    TSpritePack* pack = Cast<TSpritePack>(data->Get("parent"));

    // Without a parent pack, the image is loaded from url and a new pack is made to hold it.
    if (!pack) {
        // For masked images, magenta is the mask colour during the load; afterwards the mask
        // colour is set to black, not back to its earlier value.
        if (flags & MASKEDIMAGE) SetMaskColor(255, 0, 255);
        TImage* loaded = TImage::Load(url, flags);
        if (flags & MASKEDIMAGE) SetMaskColor(0, 0, 0);
        if (!loaded) {
            String text = "Image is null. Cannot create \"" + spriteName + "\" out of \"" + url + "\".";
            TLogger::Log("TSprite.InitFromConfig()", text, LOG_ERROR);
            Throw("TSprite.InitFromConfig: " + text);
        }
        // With no frameW, the loaded width is split by integer division: 100 pixels and 3 frames
        // give 33, which then overrides Init's rounded-up 34, and frameH becomes the full height
        // even when it was given.
        if (fw == 0) {
            fw = frameCount > 0 ? loaded->Width() / frameCount : loaded->Width();
            fh = loaded->Height();
        }
        pack = (new TSpritePack())->Init(loaded, spriteName + "_pack");
    }

    float offLeft = data->GetFloat("offsetLeft", 0), offRight = data->GetFloat("offsetRight", 0);
    float offTop = data->GetFloat("offsetTop", 0), offBottom = data->GetFloat("offsetBottom", 0);
    TRectangle* spriteOffset = nullptr;
    // An offset is only built when some side is non-zero; otherwise Init keeps the sprite's
    // existing offset rectangle.
    if (offLeft != 0 || offRight != 0 || offTop != 0 || offBottom != 0)
        spriteOffset = (new TRectangle())->setTLBR(offTop, offLeft, offBottom, offRight);

    TImage* packImage = pack->image;
    // A missing w or h defaults to the pack image's size, or to 0 when the pack has no image.
    float packW = packImage ? float(packImage->Width()) : 0.0f, packH = packImage ? float(packImage->Height()) : 0.0f;
    TRectangle spriteArea(data->GetFloat("x", 0), data->GetFloat("y", 0), data->GetFloat("w", packW),
                          data->GetFloat("h", packH));
    TVec2D frameSize{float(fw), float(fh)};
    Init(pack, spriteName, &spriteArea, spriteOffset, frameCount, &frameSize, spriteId);
    rotated = data->GetInt("rotated", 0);
    // Padding is always replaced, with 0 for every missing key.
    SetPadding((new TRectangle())
                   ->setTLBR(data->GetFloat("paddingTop", 0), data->GetFloat("paddingLeft", 0),
                             data->GetFloat("paddingBottom", 0), data->GetFloat("paddingRight", 0)));

    // The colour keys default to -1, so recolouring happens only when all three are given and none
    // is negative; it rewrites the area's pixels in the pack image.
    int32_t r = data->GetInt("r", -1), g = data->GetInt("g", -1), b = data->GetInt("b", -1);
    if (r >= 0 && g >= 0 && b >= 0) {
        TColor colour(r, g, b, 1.0f);
        Colorize(&colour);
    }
    // The markers are read after Colorize, from the pixels as they stand at that point.
    if (ninePatch) EnableNinePatch();
    tileMode = mode;
    // Added last: a sprite whose name the pack already holds is still fully built and keeps the
    // pack as its parent, but it is not added.
    pack->AddSprite(this);
    return this;
}

void TSprite::SetImageContent(TImage* image, const TColor* color) {
    TImage* packImage = PackImage();
    if (!packImage) return;
    // A missing picture draws nothing, but the area is still cleared.
    ClearImageData();
    // Without a colour the image goes in as it is.
    Object* content = color ? static_cast<Object*>(ColorizeImageCopy(image, color, 0, 0, 0, 1, 0, 0)) : image;
    DrawImageOnImage(content, packImage, area->GetIntX(), area->GetIntY());
    packImage->MarkChanged(0);
}

// --- TSprite: queries and settings ---------------------------------------------------------------

String TSprite::GetName() { return name; }

int32_t TSprite::SetPadding(TRectangle* padding) {
    this->padding = padding;
    return 0;
}

int32_t TSprite::IsNinePatchEnabled() { return ninePatchEnabled; }

int32_t TSprite::EnableNinePatch() {
    // Both marker reads share the _pix cache; the first read fills it through GetPixmap(-1), which
    // throws when the pack has no image.
    ninePatch_borderDimension = ReadNinePatchMarker(0);
    ninePatch_contentBorder = ReadNinePatchMarker(1);
    const TRectangle* b = ninePatch_borderDimension;
    const TRectangle* c = ninePatch_contentBorder;
    bool none = b->GetTop() == 0 && b->GetLeft() == 0 && b->GetBottom() == 0 && b->GetRight() == 0 &&
                c->GetTop() == 0 && c->GetLeft() == 0 && c->GetBottom() == 0 && c->GetRight() == 0;
    // With no marker pixels the sprite stays a plain sprite, though the two rectangles that were
    // read are kept.
    if (none) return 0;
    // The centre is what remains after both borders and the one-pixel marker on each side: a 40x30
    // area with borders left 5, right 7, top 4, bottom 6 gives (40-14, 30-12) = (26, 18).
    ninePatch_centerDimension = new TVec2D(area->GetW() - (b->GetLeft() + 2 + b->GetRight()),
                                           area->GetH() - (b->GetTop() + 2 + b->GetBottom()));
    ninePatchEnabled = 1;
    return 1;
}

TRectangle* TSprite::GetNinePatchBorderDimension() {
    if (!ninePatch_borderDimension) ninePatch_borderDimension = new TRectangle();
    return ninePatch_borderDimension;
}

TRectangle* TSprite::GetNinePatchContentBorder() {
    if (!ninePatch_contentBorder) ninePatch_contentBorder = new TRectangle();
    return ninePatch_contentBorder;
}

TRectangle* TSprite::ReadNinePatchMarker(int32_t kind) {
    auto* result = new TRectangle();
    // A cached _pix is used as it is; it is only filled while it is null.
    if (!_pix) _pix = GetPixmap(-1);
    if (!_pix) return result;
    int32_t w = _pix->Width(), h = _pix->Height();
    if (w <= 0 || h <= 0) return result;
    float left, right, top, bottom;
    // Kind 0: the top row and the left column; kind 1: the bottom row and the right column.
    ReadMarkerLine(_pix, true, kind == 0 ? 0 : h - 1, w, left, right);
    ReadMarkerLine(_pix, false, kind == 0 ? 0 : w - 1, h, top, bottom);
    // The horizontal line gives left and right and the vertical line gives top and bottom, stored
    // in setTLBR's top, left, bottom, right order.
    return result->setTLBR(top, left, bottom, right);
}

TImage* TSprite::PackImage() const { return parent ? parent->image : nullptr; }

// --- TSprite: pixels ---------------------------------------------------------------------------

TPixmap* TSprite::GetPixmap(int32_t frame) {
    TImage* packImage = PackImage();
    TImageFrame* f = packImage ? packImage->Frame(0) : nullptr;
    // Throws when the pack, its image, or frame 0's pixels are missing.
    if (!f || !f->Pixmap()) Throw(String("TSprite.GetPixmap() failed: invalid parent.GetImage()"));
    // A sprite without frames, or a negative frame, gives the whole area.
    if (frames <= 0 || frame < 0)
        return f->Pixmap()->Window(area->GetIntX(), area->GetIntY(), area->GetIntW(), area->GetIntH());
    // Frame n starts n frame widths right of the area's left edge and keeps the full area height
    // rather than frameH: with frameW 34, frame 2 starts at area x + 68.
    return f->Pixmap()->Window(area->GetIntX() + frame * frameW, area->GetIntY(), frameW, area->GetIntH());
}

TImage* TSprite::GetFrameImage(int32_t frame) {
    TImage* packImage = PackImage();
    // Returns null here instead of throwing as GetPixmap does.
    if (!packImage || !packImage->Frame(0)) return nullptr;
    // For an unanimated sprite, Init has made frameW the area width unless a frame size was given,
    // so frame 0 then covers the whole area.
    if (frames <= 0) frame = 0;
    TPixmap* pixels = packImage->Frame(0)->Pixmap();
    return ImageOfPixels(pixels->Window(area->GetIntX() + frame * frameW, area->GetIntY(), frameW, area->GetIntH()));
}

TImage* TSprite::GetImage(int32_t frame, int32_t wholeArea) {
    // Any non-negative frame ignores wholeArea and the nine-patch borders.
    if (frame >= 0) return GetFrameImage(frame);
    TImage* packImage = PackImage();
    if (!packImage || !packImage->Frame(0)) return nullptr;
    TPixmap* pixels = packImage->Frame(0)->Pixmap();
    if (wholeArea != 0)
        return ImageOfPixels(pixels->Window(area->GetIntX(), area->GetIntY(), area->GetIntW(), area->GetIntH()));
    // Without wholeArea the border insets are cut off: a 40x30 area with borders left 5, right 7,
    // top 4, bottom 6 gives a 28x20 window at (x+5, y+4); with an empty border rectangle the whole
    // area remains.
    const TRectangle* b = GetNinePatchBorderDimension();
    int32_t left = Whole(b->GetLeft()), top = Whole(b->GetTop());
    return ImageOfPixels(pixels->Window(area->GetIntX() + left, area->GetIntY() + top,
                                        area->GetIntW() - left - Whole(b->GetRight()),
                                        area->GetIntH() - top - Whole(b->GetBottom())));
}

TImage* TSprite::GetImageCopy(int32_t animated) {
    // The mask colour is set to magenta and left that way, unlike ImageOfPixels, which restores
    // it.
    SetMaskColor(255, 0, 255);
    TPixmap* view = GetPixmap(-1);
    if (!view) return nullptr;
    TPixmap* copy = view->Copy();
    // With more than one frame, the copy is cut into frames cells of frameW by frameH; otherwise
    // it becomes a single image.
    if (animated != 0 && frames > 1)
        return TImage::FromPixmapCells(copy, frameW, frameH, 0, frames, DEFAULT_IMAGE_FLAGS);
    return TImage::FromPixmap(copy, DEFAULT_IMAGE_FLAGS);
}

TImage* TSprite::GetColorizedImage(const TColor* color, int32_t frame, int32_t mode) {
    // Recolours the given frame, or for frame -1 the area without its nine-patch borders; mode is
    // passed through to ColorizeImageCopy.
    return ColorizeImageCopy(GetImage(frame, 0), color, 0, 0, 0, 1, 0, mode);
}

void TSprite::ClearImageData() {
    TImage* packImage = PackImage();
    TPixmap* pixels = packImage ? packImage->Lock(0, false, true) : nullptr;
    if (!pixels) return;
    // X2 and Y2 are exclusive bounds, so exactly the area's width by height pixels are written
    // with 0.
    for (int32_t y = area->GetIntY(); y < area->GetIntY2(); ++y)
        for (int32_t x = area->GetIntX(); x < area->GetIntX2(); ++x) pixels->WritePixel(x, y, 0);
    // Every early return comes before Lock, so an image that was locked here is always unlocked.
    packImage->Unlock(0);
}

int32_t TSprite::GetWidth(int32_t withoutOffset) {
    // Only a rotation of 90 or -90 swaps width and height; 180 or any other angle keeps them.
    bool turned = rotated == 90 || rotated == -90;
    float w = turned ? area->GetH() : area->GetW();
    // Offset margins count only with withoutOffset, padding is always taken away, and a nine-patch
    // loses its two marker pixels: width 50, offset 3 and 2, padding 1 and 1 gives 50-5-2-2 = 41.
    if (withoutOffset != 0 && offset)
        w -= turned ? offset->GetTop() + offset->GetBottom() : offset->GetLeft() + offset->GetRight();
    if (padding) w -= turned ? padding->GetTop() + padding->GetBottom() : padding->GetLeft() + padding->GetRight();
    if (ninePatchEnabled != 0) w -= 2;
    return Whole(w);
}

int32_t TSprite::GetHeight(int32_t withoutOffset) {
    // Mirrors GetWidth on the other axis: with a 90 or -90 rotation, the height comes from the
    // area width and the left and right insets.
    bool turned = rotated == 90 || rotated == -90;
    float h = turned ? area->GetW() : area->GetH();
    if (withoutOffset != 0 && offset)
        h -= turned ? offset->GetLeft() + offset->GetRight() : offset->GetTop() + offset->GetBottom();
    if (padding) h -= turned ? padding->GetLeft() + padding->GetRight() : padding->GetTop() + padding->GetBottom();
    if (ninePatchEnabled != 0) h -= 2;
    return Whole(h);
}

int32_t TSprite::GetMinWidth(int32_t withoutOffset) {
    // For a nine-patch the minimum is only the two fixed borders, so the centre can shrink to
    // nothing; withoutOffset is then ignored.
    if (ninePatchEnabled == 0) return GetWidth(withoutOffset);
    const TRectangle* b = GetNinePatchBorderDimension();
    return Whole(b->GetLeft() + b->GetRight());
}

int32_t TSprite::GetMinHeight(int32_t withoutOffset) {
    if (ninePatchEnabled == 0) return GetHeight(withoutOffset);
    const TRectangle* b = GetNinePatchBorderDimension();
    return Whole(b->GetTop() + b->GetBottom());
}

TVec2D* TSprite::GetFramePos(int32_t frame) {
    if (frame < 0) return new TVec2D(0, 0);
    int32_t columns = 1;
    // Frames wrap into rows of ceil(area width / frameW) columns, at least 1: width 100 and frameW
    // 34 give 3 columns, so frame 4 is at row 1, column 1, position (34, frameH).
    if (frameW > 0) columns = std::max(1, DoubleToInt(std::ceil(double(area->GetW() / float(frameW)))));
    int32_t row = frame / columns;
    int32_t column = frame - columns * row;
    return new TVec2D(float(column * frameW), float(row * frameH));
}

void TSprite::Colorize(const TColor* color) {
    TImage* packImage = PackImage();
    if (!packImage) return;
    // The whole area is recoloured and put back in place, nine-patch borders and markers included.
    // Without a picture of the area or without a colour there is no copy: the area is only cleared.
    TImage* recoloured = ColorizeImageCopy(GetImage(-1, 1), color, 0, 0, 0, 1, 0, 0);
    ClearImageData();
    DrawImageOnImage(recoloured, packImage, area->GetIntX(), area->GetIntY());
}

int32_t TSprite::PixelIsOpaque(int32_t x, int32_t y) {
    // The bounds are one frame's size, even though the cached pixels may cover the whole area.
    if (x < 0 || x >= frameW || y < 0 || y >= frameH) {
        std::printf("%s\n", ("out of bounds: " + String::FromInt(x) + ", " + String::FromInt(y)).ToUTF8().c_str());
        std::fflush(stdout);
        return 0;
    }
    // This fills _pix from the area without its nine-patch borders, while ReadNinePatchMarker
    // fills the same cache with the whole area, so whichever runs first decides which pixels are
    // read.
    if (!_pix) {
        TImage* pixels = GetImage(-1, 0);
        _pix = pixels ? pixels->Frame(0)->Pixmap() : nullptr;
    }
    if (!_pix) return 0;
    // Returns the alpha value from 0 to 255, not a 0 or 1 flag.
    return (_pix->ReadPixel(x, y) >> 24) & 255;
}

void TSprite::DrawOnImage(Object* target, int32_t x, int32_t y, int32_t frame, const TVec2D* alignment,
                          const TColor* color) {
    // Sprites without frames always draw their whole area.
    if (frames <= 0) frame = -1;
    const float ax = alignment ? alignment->x : 0.0f, ay = alignment ? alignment->y : 0.0f;
    float w = frame >= 0 ? float(frameW) : area->GetW();
    float h = frame >= 0 ? float(frameH) : area->GetH();
    // The alignment point is moved onto (x, y) and rounded, then the offset's left and top are
    // added: x 100, width 40 and a centre alignment give 80, and an offset left of 3 makes it 83.
    int32_t x0 = Whole(float(Whole(float(x) - ax * w)) + (offset ? offset->GetLeft() : 0.0f));
    int32_t y0 = Whole(float(Whole(float(y) - ay * h)) + (offset ? offset->GetTop() : 0.0f));
    // GetPixmap throws when the pack has no image.
    DrawImageOnImage(GetPixmap(frame), target, x0, y0, color);
}

// --- TSprite: drawing ----------------------------------------------------------------------------

int32_t TSprite::DrawArea(float x, float y, float w, float h, int32_t frame, int32_t skipBorders,
                          const TRectangle* clip, int32_t) {
    // -1 stands for the area's size; the size check comes after this, so a width or height of 0 or
    // less draws nothing.
    if (w == -1) w = area->GetW();
    if (h == -1) h = area->GetH();
    if (frames <= 0) frame = -1;
    if (w <= 0 || h <= 0) return 0;
    // A plain sprite is resized into the target using the sprite's own tileMode.
    if (ninePatchEnabled == 0) {
        TRectangle target(x, y, w, h);
        DrawResized(&target, nullptr, frame, 0, clip, tileMode);
        return 0;
    }
    // One viewport clip covers all nine cells; each DrawResized also receives clip and opens a
    // nested scope, which puts this one back when it ends.
    TClipScope scope(clip);
    // NinePatchCells gives each cell's target, source and tile mode.
    for (const TNinePatchCell& c : NinePatchCells(this, x, y, w, h, skipBorders)) {
        TRectangle target(c.x, c.y, c.w, c.h);
        TRectangle source(c.sx, c.sy, c.sw, c.sh);
        DrawResized(&target, &source, frame, 0, clip, c.mode);
    }
    return 0;
}

void TSprite::DrawResized(const TRectangle* target, const TRectangle* source, int32_t frame, int32_t wholeArea,
                          const TRectangle* clip, int32_t tileMode) {
    std::vector<TSpritePiece> pieces = ResizedPieces(this, target, source, frame, wholeArea, clip, tileMode);
    // With no pieces, the viewport is not touched.
    if (pieces.empty()) return;
    // The clip has already been passed to ResizedPieces; here it also limits the viewport.
    TClipScope scope(clip);
    DrawPieces(DrawnImage(this), pieces);
}

void TSprite::DrawClipped(const TRectangle* rect, const TVec2D* sourceOffset, int32_t frame) {
    if (!rect) return;
    TRectangle target(rect->GetX(), rect->GetY(), 0, 0);
    TRectangle source(sourceOffset ? sourceOffset->x : 0.0f, sourceOffset ? sourceOffset->y : 0.0f, rect->GetW(),
                      rect->GetH());
    DrawResized(&target, &source, frame, 0, nullptr, 0);
}

void TSprite::DrawInArea(float x, float y, const TRectangle* clip, int32_t) {
    // Draws the whole area at scale 1 with no alignment, limited only by the viewport scope.
    TClipScope scope(clip);
    Draw(x, y, -1, nullptr, 1.0f, 0);
}

void TSprite::TileDrawHorizontal(float x, float y, float w, const TVec2D* alignment, float scale, int32_t frame) {
    // Each tile method gets its pieces from a builder and draws them from the pack's GetImage()
    // image, not from PackImage().
    DrawPieces(DrawnImage(this), HorizontalTilePieces(this, x, y, w, alignment, scale, frame));
}

void TSprite::TileDrawVertical(float x, float y, float h, const TVec2D*, float scale) {
    DrawPieces(DrawnImage(this), VerticalTilePieces(this, x, y, h, scale));
}

void TSprite::TileDraw(float x, float y, int32_t w, int32_t h, float scale) {
    DrawPieces(DrawnImage(this), TiledPieces(this, x, y, w, h, scale));
}

void TSprite::Draw(float x, float y, int32_t frame, const TVec2D* alignment, float scale, int32_t wholeArea) {
    TDrawState& state = GetDrawState();
    bool scaled = scale != 1.0f;
    // Scale and rotation are set on the shared draw state only around this one piece, then reset
    // to 1 and 0 rather than to their earlier values.
    if (scaled) state.SetScale(scale, scale);
    bool turned = rotated != 0;
    // The stored rotation is undone by drawing at minus that angle, so a sprite stored at 90 draws
    // at -90.
    if (turned) state.SetRotation(-float(rotated));
    DrawSpritePiece(DrawnImage(this), DrawPiece(this, x, y, frame, alignment, scale, wholeArea));
    if (scaled) state.SetScale(1, 1);
    if (turned) state.SetRotation(0);
}

void TSprite::Describe(TTypeBuilder<TSprite>& t) {
    t.Field("offset", &TSprite::offset).Field("padding", &TSprite::padding).Field("area", &TSprite::area);
    t.Field("id", &TSprite::id).Field("name", &TSprite::name);
    t.Field("frameW", &TSprite::frameW).Field("frameH", &TSprite::frameH).Field("frames", &TSprite::frames);
    t.Field("rotated", &TSprite::rotated).Field("parent", &TSprite::parent);
    // _pix is registered through Internal, unlike every other member listed here, which goes
    // through Field.
    t.Internal("_pix", &TSprite::_pix);
    t.Field("tileMode", &TSprite::tileMode).Field("ninePatchEnabled", &TSprite::ninePatchEnabled);
    t.Field("ninePatch_centerDimension", &TSprite::ninePatch_centerDimension);
    t.Field("ninePatch_borderDimension", &TSprite::ninePatch_borderDimension);
    t.Field("ninePatch_contentBorder", &TSprite::ninePatch_contentBorder);
    t.Field("ninePatch_borderDimensionScale", &TSprite::ninePatch_borderDimensionScale);
}

void SpriteStartup() {
    static bool done = false;
    // The static flag passed to RunOnce makes repeated calls do nothing; the image utilities and
    // the graphics manager start first, then the alignments are made, then the types are
    // registered.
    RunOnce(done, [] {
        ImageUtilsStartup();
        GraphicsManagerStartup();
        // Each alignment is an x and y fraction: 0 for left or top, 0.5 for centre, 1 for right or
        // bottom.
        ALIGN_LEFT_TOP = new TVec2D(0, 0);
        ALIGN_CENTER_TOP = new TVec2D(0.5f, 0);
        ALIGN_RIGHT_TOP = new TVec2D(1, 0);
        ALIGN_LEFT_CENTER = new TVec2D(0, 0.5f);
        ALIGN_CENTER_CENTER = new TVec2D(0.5f, 0.5f);
        ALIGN_RIGHT_CENTER = new TVec2D(1, 0.5f);
        ALIGN_LEFT_BOTTOM = new TVec2D(0, 1);
        ALIGN_CENTER_BOTTOM = new TVec2D(0.5f, 1);
        ALIGN_RIGHT_BOTTOM = new TVec2D(1, 1);
        RegisterType<TSpritePack, Object>("TSpritePack");
        RegisterType<TSprite, Object>("TSprite");
    });
}
