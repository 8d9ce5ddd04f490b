#!/usr/bin/python3
"""Builds the game's TrueType pixel fonts from the glyph tables in glyphs.py (no other font is used).

Every ink pixel of a glyph becomes one square contour; the units per em are a power-of-two multiple
of the pixel size the registry asks for, so at that size one design pixel is exactly one screen pixel
and the monochrome rasteriser reproduces the table.

  assets/fonts/ostravel_small.ttf       "small" at 6 px: 3 x 5 capitals, lower case, marks
  assets/fonts/ostravel_small_bold.ttf  "small" bold at 6 px: the same with doubled first columns
  assets/fonts/ostravel_default.ttf     "default" at 8 px: taller and heavier cut of the same table
  assets/fonts/pzim3x5_fixed.ttf        the image font at 10 px: 3 x 5 capitals and digits, advance 4

Run from the repository root: /usr/bin/python3 tools/assets/gen_fonts.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402

# 2026-01-01 00:00:00 in seconds since 1904-01-01, the TrueType epoch: fixed so the files repeat.
FIXED_TIME = 3850156800


def build(path, family, table, size, ascent, descent, space_advance, fixed_advance=None):
    """table: character -> (top row from the line top, rows of booleans)."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    unit = 1024 // size if 1024 % size == 0 else 128 if size <= 8 else 64
    upm = unit * size
    order = [".notdef", "space"]
    cmap = {32: "space"}
    advances = {".notdef": (space_advance * unit, 0), "space": (space_advance * unit, 0)}
    outlines = {}
    names = {}
    for ch in sorted(table):
        top, rows = table[ch]
        key = (top, tuple(tuple(r) for r in rows))
        if key in names:  # a character drawn like another one shares its glyph
            cmap[ord(ch)] = names[key]
            continue
        name = "g%04X" % ord(ch)
        names[key] = name
        order.append(name)
        cmap[ord(ch)] = name
        pen = TTGlyphPen(None)
        for r, row in enumerate(rows):
            line = top + r
            y0, y1 = (ascent - line - 1) * unit, (ascent - line) * unit
            for c, ink in enumerate(row):
                if ink:
                    x0, x1 = c * unit, (c + 1) * unit
                    pen.moveTo((x0, y0))
                    pen.lineTo((x0, y1))
                    pen.lineTo((x1, y1))
                    pen.lineTo((x1, y0))
                    pen.closePath()
        outlines[name] = pen.glyph()
        width = len(rows[0])
        advance = fixed_advance if fixed_advance else width + 1
        advances[name] = (advance * unit, 0)
    empty = TTGlyphPen(None).glyph()
    outlines[".notdef"] = empty
    outlines["space"] = TTGlyphPen(None).glyph()

    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(advances)
    fb.setupHorizontalHeader(ascent=ascent * unit, descent=-descent * unit)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=ascent * unit, sTypoDescender=-descent * unit, sTypoLineGap=0,
                usWinAscent=ascent * unit, usWinDescent=descent * unit)
    fb.setupPost(keepGlyphNames=False)
    fb.font["head"].created = FIXED_TIME
    fb.font["head"].modified = FIXED_TIME
    fb.font.recalcTimestamp = False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fb.save(path)


def small_table():
    return {ch: glyphs.parse(drawing) for ch, drawing in glyphs.SMALL.items()}


def bold_table(small):
    return {ch: (top, glyphs.bold(rows)) for ch, (top, rows) in small.items()}


def default_table(small):
    """"default": one upper row drawn twice (ascent 6; the second row of capitals, digits and marks, the
    third of lower case) and the heavier cut."""
    tall = {}
    for ch, (top, rows) in small.items():
        t, r = glyphs.stretch(top, rows, 2 if ch.islower() else 1)
        tall[ch] = (t, glyphs.bold(r))
    return tall


def fixed_table(small):
    """The image font: capitals, digits and marks of the small table on a fixed 4-pixel advance; lower
    case letters use the capitals. Letters wider than 3 pixels get narrow cuts."""
    narrow = {"M": "#.#|###|#.#|#.#|#.#", "N": "##.|#.#|#.#|#.#|#.#", "W": "#.#|#.#|#.#|###|#.#"}
    fixed = {}
    for ch, (top, rows) in small.items():
        if ch.islower():
            continue
        if ch in narrow:
            top, rows = glyphs.parse(narrow[ch])
        if len(rows[0]) > 3:
            continue
        fixed[ch] = (top, rows)
        if ch.isalpha():
            fixed[ch.lower()] = (top, rows)
    return fixed


# (file, family, table maker, pixel size, ascent, descent, space advance, fixed advance) of each font.
FONTS = [
    ("assets/fonts/ostravel_small.ttf", "Ostravel Small", lambda s: s, 6, 5, 1, 2, None),
    ("assets/fonts/ostravel_small_bold.ttf", "Ostravel Small Bold", bold_table, 6, 5, 1, 2, None),
    ("assets/fonts/ostravel_default.ttf", "Ostravel Default", default_table, 8, 6, 2, 3, None),
    ("assets/fonts/pzim3x5_fixed.ttf", "Pzim 3x5 Fixed", fixed_table, 10, 8, 2, 4, 4),
]


def main():
    small = small_table()
    for path, family, make, size, ascent, descent, space, fixed in FONTS:
        build(path, family, make(small), size, ascent, descent, space, fixed_advance=fixed)


if __name__ == "__main__":
    main()
