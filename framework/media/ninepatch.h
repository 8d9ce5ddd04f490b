// The geometry of sprite drawing: which parts of the pack image a sprite draws where, for a plain
// draw, a resized or clipped draw, the nine cells of a nine-patch filling a rectangle and the three
// tiling operations. Pure computations, testable without a window; sprite.cpp sends the pieces to
// the renderer. Depends on sprite.h.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/media/sprite.h"

// One draw of an image part: the source rectangle in the pack image, the destination rectangle (its
// handle point lands on the destination position) and the handle.
struct TSpritePiece {
    float sx = 0, sy = 0, sw = 0, sh = 0;
    float x = 0, y = 0, w = 0, h = 0;
    float hx = 0, hy = 0;
};

// One cell of a nine-patch: the target rectangle, the source rectangle relative to the sprite's area
// and the tile mode handed on (0 for corners, the sprite's own for edges and centre).
struct TNinePatchCell {
    float x = 0, y = 0, w = 0, h = 0;
    float sx = 0, sy = 0, sw = 0, sh = 0;
    int32_t mode = 0;
};

// The cells of a nine-patch sprite filling (x, y, w, h), row by row, each row left to right; the
// borders named in skipBorders take no room. w and h are raised to the nine-patch's minimum size.
std::vector<TNinePatchCell> NinePatchCells(TSprite* sprite, float x, float y, float w, float h, int32_t skipBorders);

// The pieces of TSprite::DrawResized; empty when nothing is drawn (a clip rectangle beside the target,
// an unknown tile mode, nothing to tile).
std::vector<TSpritePiece> ResizedPieces(TSprite* sprite, const TRectangle* target, const TRectangle* source,
                                        int32_t frame, int32_t wholeArea, const TRectangle* clip, int32_t tileMode);

// The piece of TSprite::Draw at the drawing position (x, y): the offset is already taken off the
// position, the handle is in unscaled pixels of the destination.
TSpritePiece DrawPiece(TSprite* sprite, float x, float y, int32_t frame, const TVec2D* alignment, float scale,
                       int32_t wholeArea);

// The pieces of TSprite::TileDrawHorizontal, TileDrawVertical and TileDraw, in drawing order.
std::vector<TSpritePiece> HorizontalTilePieces(TSprite* sprite, float x, float y, float w, const TVec2D* alignment,
                                               float scale, int32_t frame);
std::vector<TSpritePiece> VerticalTilePieces(TSprite* sprite, float x, float y, float h, float scale);
std::vector<TSpritePiece> TiledPieces(TSprite* sprite, float x, float y, int32_t w, int32_t h, float scale);
