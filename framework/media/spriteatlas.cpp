/*
 * Places rectangles on a growing atlas using a binary tree of free areas, and draws a debugging
 * view of the result. AddElement asks the root TSpritePacker for a leaf of the exact size. When
 * none fits, the atlas grows one side to the next power of two, and Repack rebuilds the tree from
 * the stored rectangles before trying again. Drawing goes through a painter that can be replaced
 * and that fills on the screen by default.
 */
#include "framework/media/spriteatlas.h"

#include "framework/base/logger.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

namespace {

// Fills the rectangle on the screen in the colour.
void PaintOnScreen(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b) {
    GetDrawState().SetColor(r, g, b);
    DrawRect(x, y, w, h);
}

// SetAtlasDebugPainter replaces this, and Draw paints only through it.
TAtlasRectPainter debugPainter = &PaintOnScreen;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSpritePacker

TSpritePacker* TSpritePacker::setRect(int32_t nx, int32_t ny, int32_t nw, int32_t nh) {
    x = nx;
    y = ny;
    w = nw;
    h = nh;
    return this;
}

TSpritePacker* TSpritePacker::pack(int32_t pw, int32_t ph) {
    // An inner node tries its first child, then its second; it never holds an element itself.
    if (childNode1 || childNode2) {
        TSpritePacker* node = childNode1 ? childNode1->pack(pw, ph) : nullptr;
        if (!node && childNode2) node = childNode2->pack(pw, ph);
        return node;
    }
    // A leaf that is too small or already used refuses; an exact fit is taken.
    if (occupied || w < pw || h < ph) return nullptr;
    if (w == pw && h == ph) {
        occupied = 1;
        return this;
    }
    // A larger leaf is split so that its first child has exactly the width or height asked for.
    // The search goes on in that child, which may split once more.
    splitArea(pw, ph);
    return childNode1->pack(pw, ph);
}

void TSpritePacker::splitArea(int32_t pw, int32_t ph) {
    int32_t dw = w - pw;
    int32_t dh = h - ph;
    childNode1 = new TSpritePacker();
    childNode2 = new TSpritePacker();
    // Example: a 64 x 64 leaf and a 16 x 32 element give dw 48 and dh 32, so a 16 x 64 column and
    // a 48 x 64 remainder. The column then splits into 16 x 32 above and 16 x 32 below, and the
    // upper one is occupied.
    if (dh < dw) {
        childNode1->setRect(x, y, pw, h);
        childNode2->setRect(x + pw, y, w - pw, h);
    } else {
        childNode1->setRect(x, y, w, ph);
        childNode2->setRect(x, y + ph, w, h - ph);
    }
}

String TSpritePacker::ToString() {
    return "rect : " + String::FromInt(x) + " " + String::FromInt(y) + " " + String::FromInt(w) + " " +
           String::FromInt(h);
}

void TSpritePacker::Describe(TTypeBuilder<TSpritePacker>& t) {
    t.Field("childNode1", &TSpritePacker::childNode1).Field("childNode2", &TSpritePacker::childNode2);
    t.Field("x", &TSpritePacker::x).Field("y", &TSpritePacker::y);
    t.Field("w", &TSpritePacker::w).Field("h", &TSpritePacker::h);
    t.Field("occupied", &TSpritePacker::occupied);
}

// ---------------------------------------------------------------------------------------------
// TSpriteAtlas

TSpriteAtlas* TSpriteAtlas::Create(int32_t nw, int32_t nh) {
    auto* atlas = new TSpriteAtlas();
    atlas->w = nw;
    atlas->h = nh;
    atlas->packer->setRect(0, 0, nw, nh);
    return atlas;
}

TRectangle* TSpriteAtlas::AddElement(const String& name, int32_t ew, int32_t eh) {
    // A side beyond the largest atlas side would grow the atlas for ever.
    if (ew > kMaxSide || eh > kMaxSide) {
        TLogger::Log("TSpriteAtlas.AddElement", "Cannot place \"" + name + "\" of " + String::FromInt(ew) + " x " +
                                                    String::FromInt(eh) + ".",
                     LOG_ERROR);
        return nullptr;
    }
    TSpritePacker* node = packer->pack(ew, eh);
    // Each round grows one side. When growing changes nothing, both sides are at kMaxSide and the
    // element is given up.
    while (!node) {
        int32_t oldW = w, oldH = h;
        IncreaseSize(0, 0);
        if (w == oldW && h == oldH) {
            TLogger::Log("TSpriteAtlas.AddElement", "No room left for \"" + name + "\" in an atlas of " +
                                                        String::FromInt(w) + " x " + String::FromInt(h) + ".",
                         LOG_ERROR);
            return nullptr;
        }
        // The old tree's splits were made for the smaller size, so every stored element is placed
        // again on a fresh tree.
        Repack();
        node = packer->pack(ew, eh);
    }
    // The rectangle carries the requested size, not the leaf's.
    auto* rect = new TRectangle(float(node->x), float(node->y), float(ew), float(eh));
    elements->Insert(name, rect);
    return rect;
}

void TSpriteAtlas::Repack() {
    // The copy is taken before clearing, because AddElement below refills the same map.
    TStringMap* previous = elements->Copy();
    packer = (new TSpritePacker())->setRect(0, 0, w, h);
    elements->Clear();
    for (auto& [name, value] : *previous) {
        auto* rect = Cast<TRectangle>(value);
        if (rect) AddElement(name, rect->GetIntW(), rect->GetIntH());
    }
}

void TSpriteAtlas::Draw(float px, float py) {
    int32_t r = 0, g = 0, b = 0;
    GetDrawState().GetColor(r, g, b);
    // Fills the atlas in (255, 100, 100), then each element in (50, 100, 200), inset one pixel on
    // every side so neighbours stay apart.
    debugPainter(px, py, float(w), float(h), 255, 100, 100);
    for (auto& [name, value] : *elements) {
        auto* rect = Cast<TRectangle>(value);
        if (!rect) continue;
        debugPainter(px + rect->GetX() + 1, py + rect->GetY() + 1, rect->GetW() - 2, rect->GetH() - 2, 50, 100, 200);
    }
    GetDrawState().SetColor(r, g, b);
}

void TSpriteAtlas::IncreaseSize(int32_t nw, int32_t nh) {
    if (nw == 0 && nh == 0) {
        // Example: a 256 x 128 atlas becomes 256 x 256, and a square 64 x 64 becomes 128 x 64.
        if (h < w) h = nextPow2(h);
        else w = nextPow2(w);
    } else {
        if (nw != 0) w = nw;
        if (nh != 0) h = nh;
    }
    packer->setRect(0, 0, w, h);
}

int32_t TSpriteAtlas::nextPow2(int32_t n) {
    if (n >= kMaxSide) return kMaxSide;
    int32_t p = 1;
    while (p <= n) p <<= 1;
    return p;
}

void TSpriteAtlas::Describe(TTypeBuilder<TSpriteAtlas>& t) {
    t.Field("elements", &TSpriteAtlas::elements).Field("w", &TSpriteAtlas::w).Field("h", &TSpriteAtlas::h);
    t.Field("packer", &TSpriteAtlas::packer);
}

void SetAtlasDebugPainter(TAtlasRectPainter painter) { debugPainter = painter ? painter : &PaintOnScreen; }

void SpriteAtlasStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TSpritePacker, Object>("TSpritePacker");
        RegisterType<TSpriteAtlas, Object>("TSpriteAtlas");
    });
}
