// Lays out named rectangles without overlap on an area whose sides grow as powers of two, with a
// binary tree of free areas; the bitmap fonts place their glyphs on the charmap with it. It only
// computes positions: the caller copies the pixels; a debugging view fills its rectangles on the screen.
// Depends on the foundation (TRectangle, logger) and the platform renderer.
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"

// One node of the tree of free areas: a leaf, or an area split into two children.
class TSpritePacker : public Object {
public:
    TSpritePacker* childNode1 = nullptr;
    TSpritePacker* childNode2 = nullptr;
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t occupied = 0;  // 1 when this leaf holds an element exactly

    // Sets the node's area; returns the node.
    virtual TSpritePacker* setRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // The leaf below this node that now holds a w x h element, or null when none has room.
    virtual TSpritePacker* pack(int32_t w, int32_t h);
    // Cuts this leaf into childNode1 and childNode2 along the side with more room left.
    virtual void splitArea(int32_t w, int32_t h);
    // "rect : x y w h".
    String ToString() override;

    static void Describe(TTypeBuilder<TSpritePacker>& t);
};

// Paints one filled rectangle in a colour (debugging view of an atlas).
using TAtlasRectPainter = void (*)(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b);

class TSpriteAtlas : public Object {
public:
    TStringMap* elements = new TStringMap();  // element name -> TRectangle (x, y, w, h)
    int32_t w = 0, h = 0;                      // the atlas size
    TSpritePacker* packer = new TSpritePacker();

    // A new atlas of w x h whose root covers (0, 0, w, h).
    static TSpriteAtlas* Create(int32_t w, int32_t h);
    // Places a w x h element, growing and repacking the atlas until it fits, and stores its
    // rectangle under name (an element of the same name is replaced in the map; its old place is
    // not freed until the next repack). Null, with a log line and no change, for a side beyond the
    // largest atlas side.
    virtual TRectangle* AddElement(const String& name, int32_t w, int32_t h);
    // Places every element again on a fresh tree of the current size, in ascending name order.
    virtual void Repack();
    // Debugging view: fills the atlas area at (x, y), then each element inset by one pixel, on the
    // screen (or through the painter set with SetAtlasDebugPainter); the drawing colour is kept.
    virtual void Draw(float x, float y);
    // With both 0 doubles the smaller side (the width of a square); otherwise takes each non-zero
    // value as the new width or height. The root's area becomes (0, 0, w, h) either way.
    virtual void IncreaseSize(int32_t w = 0, int32_t h = 0);
    // The smallest power of two greater than n (1 for n below 1); limited to kMaxSide.
    virtual int32_t nextPow2(int32_t n);

    // The largest side an atlas grows to.
    static constexpr int32_t kMaxSide = 1 << 30;

    static void Describe(TTypeBuilder<TSpriteAtlas>& t);
};

// Sets the painter of TSpriteAtlas::Draw (null: back to filling on the screen).
void SetAtlasDebugPainter(TAtlasRectPainter painter);

// Registers the packer and atlas classes; run once by the media start-up.
void SpriteAtlasStartup();
