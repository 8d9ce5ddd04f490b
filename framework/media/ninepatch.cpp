/*
 * Computes, without drawing, the source and target rectangles used to draw a sprite. It covers the
 * up to nine cells of a stretched nine-patch, a resized or tiled part of a sprite, a single frame
 * or image with its handle, and strips or grids that repeat the image along a length or over an
 * area. Each function reads the sprite's area, frame size, offset margins and nine-patch sizes,
 * and returns plain TSpritePiece or TNinePatchCell values.
 */
#include "framework/media/ninepatch.h"

#include <algorithm>
#include <cmath>

#include "framework/platform/numbers.h"

namespace {

int32_t Whole(float v) { return DoubleToInt(double(v)); }

TSpritePiece Piece(float sx, float sy, float sw, float sh, float x, float y, float w, float h) {
    TSpritePiece p;
    p.sx = sx;
    p.sy = sy;
    p.sw = sw;
    p.sh = sh;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    return p;
}

bool HasOffset(const TRectangle* o) {
    return o && (o->GetTop() != 0 || o->GetLeft() != 0 || o->GetBottom() != 0 || o->GetRight() != 0);
}

float OffsetLeft(const TSprite* s) { return s->offset ? s->offset->GetLeft() : 0.0f; }
float OffsetTop(const TSprite* s) { return s->offset ? s->offset->GetTop() : 0.0f; }

// Tiles of sw x sh from (sx, sy) over the target, unscaled; the last column (and, with partial rows,
// the last row) is cut to what is left. With whole rows only, the bottom strip that cannot hold a
// whole row stays empty.
void AddTiles(std::vector<TSpritePiece>& out, float sx, float sy, float sw, float sh, float x, float y, float w, float h,
              bool partialRows) {
    int32_t tx = DoubleToInt(std::floor(double(x)));
    int32_t ty = DoubleToInt(std::floor(double(y)));
    int32_t tw = DoubleToInt(std::ceil(double(w)));
    int32_t th = DoubleToInt(std::ceil(double(h)));
    int32_t stepX = Whole(sw), stepY = Whole(sh);
    // A negative target size or a source under one whole pixel adds nothing. With whole rows only,
    // a source taller than the target adds nothing at all.
    if (tw < 0 || th < 0 || stepX <= 0 || stepY <= 0) return;
    if (!partialRows && sh > float(th)) return;
    // Example: tw 100 with sw 32 gives columns at 0, 32, 64 and 96, of widths 32, 32, 32 and 4; a
    // column starting at tw would have width 0 and ends the loop.
    for (int32_t ox = 0; ox <= tw; ox += stepX) {
        int32_t pw = Whole(std::min(sw, float(tw - ox)));
        if (pw <= 0) break;
        // With whole rows, th 100 and sh 32, rows start at 0, 32 and 64 (64 is within 100 − 32),
        // and the last 4 pixels stay empty.
        for (int32_t oy = 0; partialRows ? oy <= th : float(oy) <= float(th) - sh; oy += stepY) {
            int32_t ph = Whole(std::min(sh, float(th - oy)));
            if (ph <= 0) break;
            out.push_back(Piece(sx, sy, float(pw), float(ph), float(tx + ox), float(ty + oy), float(pw), float(ph)));
        }
    }
}

}  // namespace

std::vector<TNinePatchCell> NinePatchCells(TSprite* sprite, float x, float y, float w, float h, int32_t skipBorders) {
    std::vector<TNinePatchCell> cells;
    const TRectangle* b = sprite->GetNinePatchBorderDimension();
    const float s = sprite->ninePatch_borderDimensionScale;
    const float areaW = sprite->area->GetW(), areaH = sprite->area->GetH();
    const float bLeft = b->GetLeft(), bRight = b->GetRight(), bTop = b->GetTop(), bBottom = b->GetBottom();

    // The smallest size keeps the borders and a fifth of the centre, at least 2 pixels of it.
    int32_t cw = Whole(areaW - (bLeft + bRight) * s);
    int32_t ch = Whole(areaH - (bTop + bBottom) * s);
    float k = (skipBorders & TSprite::BORDER_LEFT) ? 0.0f : 1.0f;
    w = std::max(w, (bLeft * k + bRight) * s + std::max(0.2f * float(cw), 2.0f));
    h = std::max(h, (bTop + bBottom) * s + std::max(0.2f * float(ch), 2.0f));

    float centreW = w - (bLeft + bRight) * s;
    float centreH = h - (bTop + bBottom) * s;
    // A skipped border gives its room to the centre; its cells are not drawn.
    float left = bLeft, right = bRight, top = bTop, bottom = bBottom;
    if (skipBorders & TSprite::BORDER_LEFT) {
        centreW += left * s;
        left = 0;
    }
    if (skipBorders & TSprite::BORDER_RIGHT) {
        centreW += right * s;
        right = 0;
    }
    if (skipBorders & TSprite::BORDER_TOP) {
        centreH += top * s;
        top = 0;
    }
    if (skipBorders & TSprite::BORDER_BOTTOM) {
        centreH += bottom * s;
        bottom = 0;
    }

    // Columns follow one another: x 10, left 8, scale 1, w 100 and right 8 give centreW 84, xc 18
    // and xr 102, and the right column ends at 110.
    int32_t x0 = Whole(x);
    int32_t xc = Whole(float(x0) + left * s);
    int32_t xr = Whole(float(xc) + centreW);
    int32_t y0 = Whole(y);
    int32_t yc = Whole(float(y0) + top * s);
    int32_t yb = Whole(float(yc) + centreH);
    const float colX[3] = {float(x0), float(xc), float(xr)};
    const float colW[3] = {float(Whole(left * s)), float(Whole(centreW)), float(Whole(right * s))};
    const float rowY[3] = {float(y0), float(yc), float(yb)};
    const float rowH[3] = {float(Whole(top * s)), float(Whole(centreH)), float(Whole(bottom * s))};

    // The source cells stay where the pixels are, also for skipped borders; the marker frame is left out.
    const TVec2D* centre = sprite->ninePatch_centerDimension;
    const float cdx = centre ? centre->x : 0.0f, cdy = centre ? centre->y : 0.0f;
    // Pixel 0 is the marker frame, so the left source column starts at 1 and the centre one at
    // bLeft + 1. Borders of 8 around a centre 22 wide give source columns at 1, 9 and 31. Sources
    // are not shifted by the area's position.
    const float sc = float(Whole(bLeft + 1.0f)), sr = float(Whole(bTop + 1.0f));
    const float srcX[3] = {1.0f, sc, float(Whole(sc + cdx))};
    const float srcW[3] = {bLeft, cdx, bRight};
    const float srcY[3] = {1.0f, sr, float(Whole(sr + cdy))};
    const float srcH[3] = {bTop, cdy, bBottom};

    // A row or column whose border is zero, skipped or not, yields no cells; the centre always
    // does, so one to nine cells come back.
    const bool rowOn[3] = {top != 0, true, bottom != 0};
    const bool colOn[3] = {left != 0, true, right != 0};
    for (int r = 0; r < 3; ++r) {
        if (!rowOn[r]) continue;
        for (int c = 0; c < 3; ++c) {
            if (!colOn[c]) continue;
            TNinePatchCell cell;
            cell.x = colX[c];
            cell.y = rowY[r];
            cell.w = colW[c];
            cell.h = rowH[r];
            cell.sx = srcX[c];
            cell.sy = srcY[r];
            cell.sw = srcW[c];
            cell.sh = srcH[r];
            // Corners keep mode 0; edges and the centre take the sprite's tile mode.
            cell.mode = (r != 1 && c != 1) ? 0 : sprite->tileMode;
            cells.push_back(cell);
        }
    }
    return cells;
}

std::vector<TSpritePiece> ResizedPieces(TSprite* sprite, const TRectangle* target, const TRectangle* source,
                                        int32_t frame, int32_t wholeArea, const TRectangle* clip, int32_t tileMode) {
    std::vector<TSpritePiece> pieces;
    const TRectangle* area = sprite->area;
    const float areaW = area->GetW(), areaH = area->GetH();
    // A null target or source reads as zero size, which falls back below to the frame or area
    // size.
    float tx = target ? target->GetX() : 0.0f, ty = target ? target->GetY() : 0.0f;
    float tw = target ? target->GetW() : 0.0f, th = target ? target->GetH() : 0.0f;
    float sx = source ? source->GetX() : 0.0f, sy = source ? source->GetY() : 0.0f;
    float sw = source ? source->GetW() : 0.0f, sh = source ? source->GetH() : 0.0f;
    if (sprite->frames <= 0 || wholeArea != 0) frame = -1;

    if (frame >= 0 && sprite->frameW > 0 && sprite->frameH > 0) {
        // Frames run row by row across the area: with an area 128 wide and frameW 32 there are 4
        // columns, so frame 5 starts at (32, frameH).
        int32_t columns = std::max(1, DoubleToInt(std::floor(double(areaW / float(sprite->frameW)))));
        sx = float((frame % columns) * sprite->frameW);
        sy = float((frame / columns) * sprite->frameH);
        if (sw <= 0) sw = float(sprite->frameW);
        if (sh <= 0) sh = float(sprite->frameH);
    } else {
        if (sw <= 0) sw = areaW;
        if (sh <= 0) sh = areaH;
    }
    // The source never exceeds the area; an unset target size takes the clamped source size and so
    // draws unscaled.
    sw = std::min(sw, areaW);
    sh = std::min(sh, areaH);
    if (tw <= 0) tw = sw;
    if (th <= 0) th = sh;

    // The offset margins lie outside the logical box: a part touching an edge takes the margin along.
    const TRectangle* o = sprite->offset;
    if (HasOffset(o)) {
        // A part starting at the top edge grows upward by the top margin in both rectangles; any
        // other part only moves its source down past the margin. The left margin follows the same
        // rule, and parts that reach the far margin take the bottom or right margin.
        if (sy == 0) {
            ty -= o->GetTop();
            th += o->GetTop();
            sh += o->GetTop();
        } else {
            sy += o->GetTop();
        }
        if (sx == 0) {
            tx -= o->GetLeft();
            tw += o->GetLeft();
            sw += o->GetLeft();
        } else {
            sx += o->GetLeft();
        }
        if (sy + sh >= areaH - o->GetBottom()) {
            sh += o->GetBottom();
            th += o->GetBottom();
        }
        if (sx + sw >= areaW - o->GetRight()) {
            sw += o->GetRight();
            tw += o->GetRight();
        }
    }

    int32_t mode;
    bool partialRows;
    if (clip) {
        TRectangle t(tx, ty, tw, th);
        // A target outside the clip gives no pieces, and so does a tile mode other than none,
        // stretched or tiled. A non-zero tileMode argument overrides the sprite's, and clipped
        // tiling uses whole rows only.
        if (!clip->Intersects(&t)) return pieces;
        mode = tileMode != 0 ? tileMode : sprite->tileMode;
        if (mode != 0 && mode != TSprite::TILEMODE_STRETCHED && mode != TSprite::TILEMODE_TILED) return pieces;
        mode = (mode == TSprite::TILEMODE_TILED) ? 1 : 0;
        partialRows = false;
    } else {
        // Without a clip rectangle mode 1 tiles; the tiled mode tiles too, so that the target is filled.
        mode = (sprite->tileMode == 1 || sprite->tileMode == TSprite::TILEMODE_TILED) ? 1 : 0;
        partialRows = true;
    }

    const float fromX = area->GetX() + sx, fromY = area->GetY() + sy;
    if (mode == 0) {
        // One stretched piece; the target grows outward to whole pixels by flooring its corner and
        // ceiling its size.
        pieces.push_back(Piece(fromX, fromY, sw, sh, float(std::floor(tx)), float(std::floor(ty)), float(std::ceil(tw)),
                               float(std::ceil(th))));
    } else {
        AddTiles(pieces, fromX, fromY, sw, sh, tx, ty, tw, th, partialRows);
    }
    return pieces;
}

TSpritePiece DrawPiece(TSprite* sprite, float x, float y, int32_t frame, const TVec2D* alignment, float scale,
                       int32_t wholeArea) {
    const TRectangle* area = sprite->area;
    if (sprite->frames <= 0 || wholeArea != 0) frame = -1;
    const float ax = alignment ? alignment->x : 0.0f, ay = alignment ? alignment->y : 0.0f;
    // The margins move the target up and left by their scaled size, but the piece itself is not
    // scaled.
    const float px = x - OffsetLeft(sprite) * scale, py = y - OffsetTop(sprite) * scale;

    if (frame >= 0 && sprite->frameW != 0) {
        TVec2D* cell = sprite->GetFramePos(frame);
        const float fw = float(sprite->frameW), fh = float(sprite->frameH);
        TSpritePiece p = Piece(area->GetX() + cell->x, area->GetY() + cell->y, fw, fh, px, py, fw, fh);
        // Example: alignment (0.5, 0.5) on a 32 × 32 frame puts the handle at (16, 16).
        p.hx = float(Whole(ax * fw));
        p.hy = float(Whole(ay * fh));
        return p;
    }
    const float aw = area->GetW(), ah = area->GetH();
    float hx = float(Whole(aw * ax)), hy = float(Whole(ah * ay));
    // Rotated sprites swap the alignment axes: an area of 40 × 20 with alignment (0, 0) gets the
    // handle (40, 0) at 90 and (40, 20) at −90.
    if (sprite->rotated == -90) {
        hx = float(Whole(aw * (1.0f - ay)));
        hy = float(Whole(ah * (1.0f - ax)));
    } else if (sprite->rotated == 90) {
        hx = float(Whole(aw * (1.0f - ay)));
        hy = float(Whole(ah * ax));
    }
    TSpritePiece p;
    if (sprite->ninePatchEnabled != 0) {
        // Without the one-pixel marker frame.
        p = Piece(area->GetX() + 1, area->GetY() + 1, aw - 2, ah - 2, px, py, aw - 2, ah - 2);
        hx -= 2;
        hy -= 2;
    } else {
        p = Piece(area->GetX(), area->GetY(), aw, ah, px, py, aw, ah);
    }
    p.hx = hx;
    p.hy = hy;
    return p;
}

std::vector<TSpritePiece> HorizontalTilePieces(TSprite* sprite, float x, float y, float w, const TVec2D* alignment,
                                               float scale, int32_t frame) {
    std::vector<TSpritePiece> pieces;
    if (sprite->frames <= 0) frame = -1;
    if (w <= 0) return pieces;
    const TRectangle* area = sprite->area;
    const float ax = alignment ? alignment->x : 0.0f, ay = alignment ? alignment->y : 0.0f;
    TVec2D* cell = sprite->GetFramePos(frame);
    float px = x - OffsetLeft(sprite) * scale;
    const float py = y - float(Whole(ay * area->GetH()));
    const float handleX = float(Whole(ax * area->GetW()));
    float remaining = w;
    // Pieces of frame width run along the line, the last one cut to what is left: frameW 32, w 80
    // and scale 1 give 32, 32 and 16. Each source is frameH high, but its target takes the area's
    // height.
    while (remaining > 0) {
        float pw = std::min(float(sprite->frameW), remaining);
        // A piece without width or a scale that does not advance would never end the line.
        if (pw <= 0 || pw * scale <= 0) break;
        pieces.push_back(Piece(area->GetX() + cell->x, area->GetY() + cell->y, pw, float(sprite->frameH),
                               px + handleX, py, pw, area->GetH()));
        px += pw * scale;
        remaining -= pw * scale;
    }
    return pieces;
}

std::vector<TSpritePiece> VerticalTilePieces(TSprite* sprite, float x, float y, float h, float scale) {
    std::vector<TSpritePiece> pieces;
    const TRectangle* area = sprite->area;
    float remaining = h;
    // A remainder under one pixel is dropped. Area height 30, h 70 and scale 1 give heights 30, 30
    // and 10 at y, y + 30 and y + 60, each spanning the full area width.
    while (remaining >= 1) {
        float ph = std::min(area->GetH(), remaining);
        if (ph <= 0 || ph * scale <= 0) break;
        float rows = float(std::ceil(ph));
        pieces.push_back(Piece(area->GetX(), area->GetY(), area->GetW(), rows, x + OffsetLeft(sprite),
                               y + OffsetTop(sprite), area->GetW(), rows));
        y += float(std::floor(ph * scale));
        remaining -= ph * scale;
    }
    return pieces;
}

std::vector<TSpritePiece> TiledPieces(TSprite* sprite, float x, float y, int32_t w, int32_t h, float scale) {
    std::vector<TSpritePiece> pieces;
    if (w <= 0) return pieces;
    const TRectangle* area = sprite->area;
    float remainingH = float(h);
    float rowY = y;
    // Rows stop when less than one pixel remains, columns only when nothing remains. A 32 × 32
    // area over 70 × 40 at scale 1 gives columns 32, 32 and 6 in rows 32 and 8: six pieces, each
    // rounded up to whole pixels.
    while (remainingH >= 1) {
        float ph = float(std::ceil(std::min(area->GetH(), remainingH)));
        if (ph <= 0 || ph * scale <= 0) break;
        float remainingW = float(w);
        float colX = x;
        while (remainingW > 0) {
            float pw = float(std::ceil(std::min(area->GetW(), remainingW)));
            if (pw <= 0 || pw * scale <= 0) break;
            pieces.push_back(Piece(area->GetX(), area->GetY(), pw, ph, colX + OffsetLeft(sprite),
                                   rowY + OffsetTop(sprite), pw, ph));
            // Each step is the scaled size rounded down, while each piece keeps its unscaled size.
            colX += float(std::floor(pw * scale));
            remainingW -= pw * scale;
        }
        rowY += float(std::floor(ph * scale));
        remainingH -= ph * scale;
    }
    return pieces;
}
