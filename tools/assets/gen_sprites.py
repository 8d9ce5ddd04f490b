#!/usr/bin/python3
"""Draws the game's sprite sheets and the title image, and writes config/assets.xml.

Every picture is drawn here from code and the glyph tables in glyphs.py, only in the game's palette
(palette.py: base colours and exact two-colour mixes, alpha 0 or 255). The sprites are packed into
the sheets by a fixed shelf packer and their areas are written into config/assets.xml by the same run,
so the registry always matches the pictures. Fonts and sounds are listed from the tables at the end.

Run from the repository root: /usr/bin/python3 tools/assets/gen_sprites.py
"""
import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402
from palette import (BLACK, WHITE, RED, CYAN, PURPLE, GREEN, BLUE, YELLOW, ORANGE, BROWN,  # noqa: E402
                     LIGHTRED, DARKGREY, GREY, LIGHTGREEN, LIGHTBLUE, LIGHTGREY, col, mix)

CLEAR = (0, 0, 0, 0)

# Race colours of the match (index = race; 0 = nobody).
RACE_COLOURS = [GREY, RED, GREEN, LIGHTBLUE, PURPLE, YELLOW, ORANGE]


# ---------------------------------------------------------------------------------------------
# Drawing helpers

def canvas(w, h):
    return Image.new("RGBA", (w, h), CLEAR)


def px(im, x, y, c):
    if 0 <= x < im.width and 0 <= y < im.height:
        im.putpixel((x, y), c)


def rect(im, x, y, w, h, c):
    for yy in range(y, y + h):
        for xx in range(x, x + w):
            px(im, xx, yy, c)


def frame(im, x, y, w, h, c):
    rect(im, x, y, w, 1, c)
    rect(im, x, y + h - 1, w, 1, c)
    rect(im, x, y, 1, h, c)
    rect(im, x + w - 1, y, 1, h, c)


def bevel(im, x, y, w, h, light, dark):
    rect(im, x, y, w - 1, 1, light)
    rect(im, x, y, 1, h - 1, light)
    rect(im, x + 1, y + h - 1, w - 1, 1, dark)
    rect(im, x + w - 1, y + 1, 1, h - 1, dark)


def disc(im, cx, cy, r, colour_at):
    """Fills the pixels whose centres lie within r of (cx, cy); colour_at(dx, dy, d) picks the colour."""
    for y in range(im.height):
        for x in range(im.width):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d <= r:
                c = colour_at(dx, dy, d)
                if c:
                    px(im, x, y, c)


def text_width(table, text):
    w = 0
    for ch in text:
        if ch == " ":
            w += 3
        else:
            _, rows = glyphs.parse(table[ch])
            w += len(rows[0]) + 1
    return max(0, w - 1)


def text(im, x, y, s, c, table=glyphs.TINY, scale=1):
    """Draws s in a glyph table at (x, y) (top of the line); returns the x after the text."""
    for ch in s:
        if ch == " ":
            x += 3 * scale
            continue
        top, rows = glyphs.parse(table[ch])
        for r, row in enumerate(rows):
            for cidx, ink in enumerate(row):
                if ink:
                    rect(im, x + cidx * scale, y + (top + r) * scale, scale, scale, c)
        x += (len(rows[0]) + 1) * scale
    return x


def ninepatch(inner, left, top, right, bottom, content=None):
    """The picture with its one-pixel marker frame: the top row and left column mark the stretchable
    part (between the borders), the bottom row and right column the content area."""
    cl, ct, cr, cb = content if content else (left, top, right, bottom)
    w, h = inner.width + 2, inner.height + 2
    out = canvas(w, h)
    out.paste(inner, (1, 1))
    mark = col(BLACK)
    for x in range(1 + left, w - 1 - right):
        px(out, x, 0, mark)
    for y in range(1 + top, h - 1 - bottom):
        px(out, 0, y, mark)
    for x in range(1 + cl, w - 1 - cr):
        px(out, x, h - 1, mark)
    for y in range(1 + ct, h - 1 - cb):
        px(out, w - 1, y, mark)
    return out


# ---------------------------------------------------------------------------------------------
# The sprites: name -> (picture, nine-patch flag)

SPRITES = {}
HUD_SPRITES = {}


def add(name, im, nine=False, into=None):
    target = SPRITES if into is None else into
    assert name.lower() not in {n.lower() for n in list(SPRITES) + list(HUD_SPRITES)}, name
    target[name] = (im, nine)


def panel_box(w, h, fill, light, dark, outline=BLACK):
    im = canvas(w, h)
    rect(im, 0, 0, w, h, col(fill))
    frame(im, 0, 0, w, h, col(outline))
    bevel(im, 1, 1, w - 2, h - 2, col(light), col(dark))
    return im


def windows():
    # Plain window: black edge, light bevel, dark grey body; borders 4, content 5.
    im = panel_box(12, 12, DARKGREY, LIGHTGREY, BLACK)
    frame(im, 2, 2, 8, 8, mix(DARKGREY, BLACK))
    add("messagewindow.bg", ninepatch(im, 4, 4, 4, 4, (5, 5, 5, 5)), True)
    # Window with a title bar 16 pixels high.
    im = panel_box(12, 24, DARKGREY, LIGHTGREY, BLACK)
    rect(im, 2, 2, 8, 13, col(BLUE))
    rect(im, 2, 2, 8, 1, col(LIGHTBLUE))
    rect(im, 2, 14, 8, 1, mix(BLUE, BLACK))
    rect(im, 1, 15, 10, 1, col(BLACK))
    # The inset line below the bar only in the border columns and rows, so the centre stretches evenly.
    rect(im, 2, 16, 1, 6, mix(DARKGREY, BLACK))
    rect(im, 9, 16, 1, 6, mix(DARKGREY, BLACK))
    rect(im, 2, 21, 8, 1, mix(DARKGREY, BLACK))
    add("messagewindow.big.bg", ninepatch(im, 4, 16, 4, 4, (5, 18, 5, 5)), True)
    # Toasts.
    for name, fill, light, dark in (("toastmessage.normal", DARKGREY, GREY, BLACK),
                                    ("toastmessage.attention", RED, LIGHTRED, mix(RED, BLACK))):
        im = panel_box(9, 9, fill, light, dark)
        add(name, ninepatch(im, 3, 3, 3, 3), True)


def buttons():
    looks = {
        "": (BLUE, LIGHTBLUE, mix(BLUE, BLACK)),
        ".hover": (LIGHTBLUE, mix(LIGHTBLUE, WHITE), BLUE),
        ".active": (mix(BLUE, BLACK), BLACK, BLUE),
        ".disabled": (DARKGREY, GREY, mix(DARKGREY, BLACK)),
    }
    for state, (fill, light, dark) in looks.items():
        im = panel_box(8, 8, fill, light, dark)
        add("button" + state, ninepatch(im, 3, 3, 3, 3, (2, 2, 2, 2)), True)
    # Check box square.
    for state, fill in (("", LIGHTGREY), (".hover", WHITE), (".active", GREY)):
        im = panel_box(8, 8, fill, WHITE if fill != WHITE else LIGHTGREY, GREY)
        add("gui.button.small" + state, ninepatch(im, 2, 2, 2, 2), True)
    sign = canvas(6, 6)
    for x, y in ((0, 3), (1, 4), (2, 5), (2, 4), (3, 3), (4, 2), (5, 1), (5, 0), (4, 1), (3, 2)):
        px(sign, x, y, col(BLACK))
    add("gui.checkbox.sign", sign)


def inputs():
    # Text field: light, black text. The same look serves as the toolkit's default field.
    fields = {"": LIGHTGREY, ".hover": WHITE, ".active": WHITE}
    for state, fill in fields.items():
        im = canvas(8, 8)
        rect(im, 0, 0, 8, 8, col(fill))
        frame(im, 0, 0, 8, 8, col(BLACK))
        rect(im, 1, 1, 6, 1, col(GREY))
        if state == ".active":
            frame(im, 0, 0, 8, 8, col(YELLOW))
            frame(im, 1, 1, 6, 6, col(BLACK))
        add("gui.input" + state, ninepatch(im, 2, 2, 2, 2), True)
        add("gfx_gui_input.default" + state, ninepatch(im, 2, 2, 2, 2), True)
    # Drop-down field (white text) and the box behind its arrow.
    drops = {"": (DARKGREY, GREY), ".hover": (GREY, LIGHTGREY), ".active": (mix(DARKGREY, BLACK), DARKGREY)}
    for state, (fill, light) in drops.items():
        im = canvas(8, 8)
        rect(im, 0, 0, 8, 8, col(fill))
        frame(im, 0, 0, 8, 8, col(BLACK))
        rect(im, 1, 1, 6, 1, col(light))
        add("gui.input.iconRight" + state, ninepatch(im, 2, 2, 2, 2), True)
        box = canvas(6, 6)
        rect(box, 0, 0, 6, 6, col(BLUE if state != ".hover" else LIGHTBLUE))
        frame(box, 0, 0, 6, 6, col(BLACK))
        add("gui.input.iconRight.background" + state, ninepatch(box, 2, 2, 2, 2), True)
    arrow = canvas(5, 3)
    for y in range(3):
        rect(arrow, y, y, 5 - 2 * y, 1, col(WHITE))
    add("gui.icon.arrowDown", arrow)


def slider():
    gauge = canvas(6, 6)
    rect(gauge, 0, 0, 6, 6, col(BLACK))
    frame(gauge, 0, 0, 6, 6, col(GREY))
    add("gui.slider.gauge", ninepatch(gauge, 2, 2, 2, 2), True)
    filled = canvas(6, 6)
    rect(filled, 0, 0, 6, 6, col(GREEN))
    frame(filled, 0, 0, 6, 6, col(GREY))
    rect(filled, 1, 1, 4, 1, col(LIGHTGREEN))
    add("gui.slider.gauge.filled", ninepatch(filled, 2, 2, 2, 2), True)
    handle = canvas(10, 10)
    disc(handle, 5, 5, 4.9, lambda dx, dy, d: col(BLACK) if d > 3.9 else
         (col(WHITE) if dx + dy < -2 else col(LIGHTGREY) if dx + dy < 2 else col(GREY)))
    add("gui.slider.handle", handle)


def patterns():
    dots = canvas(2, 2)
    px(dots, 0, 0, col(WHITE))
    px(dots, 1, 1, col(WHITE))
    add("pattern.dots2", dots)
    diag = canvas(4, 4)
    for i in range(4):
        px(diag, i, 3 - i, col(WHITE))
    add("pattern.diagonal1", diag)


def planets():
    for race, base in enumerate(RACE_COLOURS):
        im = canvas(11, 11)

        def shade(dx, dy, d, base=base, race=race):
            if d > 4.6:
                return mix(base, BLACK)
            light = -dx - dy
            if light > 3.5:
                return mix(base, WHITE)
            if light < -3.0:
                return mix(base, BLACK)
            # A band across the disc sets the races apart.
            if race and abs(dy - 0.6 * dx + (race - 3.5) * 0.8) < 0.6:
                return mix(base, WHITE) if race % 2 else mix(base, BLACK)
            return col(base)
        disc(im, 5.5, 5.5, 5.5, shade)
        add("planet.%d" % race, im)


def portraits():
    """Six race portraits, 50 x 50: a head built from the race's own shapes on a dark backdrop."""
    eyes = {1: 3, 2: 2, 3: 1, 4: 2, 5: 4, 6: 2}
    for race in range(1, 7):
        base = RACE_COLOURS[race]
        im = canvas(50, 50)
        rect(im, 0, 0, 50, 50, col(BLACK))
        for y in range(50):  # backdrop stripes
            if y % 4 == 0:
                rect(im, 0, y, 50, 1, mix(BLUE, BLACK))
        rx, ry = 13 + (race % 3) * 2, 14 + (race % 2) * 3

        def head(dx, dy, d, base=base, rx=rx, ry=ry):
            e = (dx / rx) ** 2 + (dy / ry) ** 2
            if e > 1:
                return None
            if e > 0.8:
                return mix(base, BLACK)
            return mix(base, WHITE) if dx < -rx * 0.4 and dy < 0 else col(base)
        disc(im, 25, 28, 30, head)
        # Body below the head.
        rect(im, 10, 44, 30, 6, mix(base, BLACK))
        rect(im, 12, 44, 26, 1, col(base))
        n = eyes[race]
        for k in range(n):
            ex = 25 - (n - 1) * 5 + k * 10 - 2
            rect(im, ex, 22, 5, 5, col(WHITE))
            rect(im, ex + 1 + (race % 2), 23 + (race % 3 == 0), 2, 2, col(BLACK))
        rect(im, 19, 36, 12, 2, col(BLACK))  # mouth
        if race in (2, 5):  # antennae
            for s in (-1, 1):
                for t in range(8):
                    px(im, 25 + s * (6 + t // 2), 12 - t, col(base))
                rect(im, 25 + s * 10 - 1, 3, 3, 3, col(YELLOW))
        if race in (1, 4):  # tentacles
            for s in (-1, 1):
                for t in range(10):
                    px(im, 25 + s * (12 + t // 3), 34 + t, mix(base, BLACK))
        if race == 6:  # crest
            for t in range(7):
                rect(im, 18 + t * 2, 10 - (t % 2) * 2, 2, 4, col(YELLOW))
        if race == 3:  # helmet visor
            rect(im, 14, 20, 22, 1, col(CYAN))
        add("characterframe.%d" % race, im)
    over = canvas(50, 50)
    frame(over, 0, 0, 50, 50, col(BLACK))
    frame(over, 1, 1, 48, 48, col(LIGHTGREY))
    frame(over, 2, 2, 46, 46, col(GREY))
    for x, y in ((3, 3), (45, 3), (3, 45), (45, 45)):
        rect(over, x, y, 2, 2, col(WHITE))
    add("characterframe.overlay", over)


def icons():
    heart = canvas(9, 8)
    rows = [".##.##...", "#######..", "#######..", ".#####...", "..###....", "...#....."]
    for y, r in enumerate(rows):
        for x, ch in enumerate(r):
            if ch == "#":
                px(heart, x + 1, y + 1, col(RED))
    px(heart, 2, 2, col(LIGHTRED))
    add("icon.heart", heart)
    rocket = canvas(9, 9)
    for y, r in enumerate(["....#....", "...###...", "...#W#...", "...###...", "...###...",
                           "..#####..", ".##.#.##.", "....Y....", "...Y.Y..."]):
        for x, ch in enumerate(r):
            if ch == "#":
                px(rocket, x, y, col(LIGHTGREY))
            elif ch == "W":
                px(rocket, x, y, col(CYAN))
            elif ch == "Y":
                px(rocket, x, y, col(YELLOW))
    add("icon.rocket", rocket)
    rp = canvas(9, 9)
    disc(rp, 4.5, 4.5, 4.4, lambda dx, dy, d: col(BLACK) if d > 3.5 else
         (col(WHITE) if d < 1.2 else col(CYAN)))
    add("icon.researchpoints", rp)
    refill = canvas(9, 9)
    rect(refill, 3, 1, 3, 6, col(LIGHTGREY))
    px(refill, 4, 0, col(LIGHTGREY))
    rect(refill, 3, 7, 3, 1, col(ORANGE))
    for y in range(3):
        rect(refill, 7, 2 + y, 1, 1, col(GREEN))
    rect(refill, 6, 3, 3, 1, col(GREEN))
    add("icon.refill", refill)


def charts():
    bg = canvas(8, 8)
    rect(bg, 0, 0, 8, 8, col(BLACK))
    rect(bg, 0, 7, 8, 1, mix(DARKGREY, BLACK))
    rect(bg, 7, 0, 1, 8, mix(DARKGREY, BLACK))
    add("charts.bg", bg)
    over = canvas(6, 6)
    frame(over, 0, 0, 6, 6, col(BLACK))
    frame(over, 1, 1, 4, 4, col(GREY))
    add("charts.overlay", ninepatch(over, 2, 2, 2, 2), True)
    for state, edge in (("normal", GREY), ("hover", WHITE), ("active", YELLOW), ("disabled", DARKGREY)):
        im = canvas(21, 13)
        frame(im, 0, 0, 21, 13, col(edge))
        if state == "active":
            for x, y in ((1, 1), (18, 1), (1, 10), (18, 10)):
                rect(im, x, y, 2, 2, col(YELLOW))
        if state == "disabled":
            for y in range(1, 12):
                for x in range(1, 20):
                    px(im, x, y, col(BLACK) if (x + y) % 4 == 0 else col(DARKGREY))
        add("charts.button." + state, im)


def pixel_fonts():
    for suffix, colour in (("", WHITE), (".yellow", YELLOW), (".gray", GREY)):
        width = sum(len(glyphs.parse(glyphs.TINY[ch])[1][0]) for ch in glyphs.TINY_ORDER)
        width += len(glyphs.TINY_ORDER) - 1
        im = canvas(width, 4)
        x = 0
        for ch in glyphs.TINY_ORDER:
            _, rows = glyphs.parse(glyphs.TINY[ch])
            for c in range(len(rows[0])):
                assert any(r[c] for r in rows), "glyph %r has an empty column" % ch
            x = text(im, x, 0, ch, col(colour))
        add("pixelfontsprite" + suffix, im)


# ---------------------------------------------------------------------------------------------
# HUD

def metal(im, x, y, w, h):
    rect(im, x, y, w, h, col(GREY))
    for yy in range(y, y + h):
        for xx in range(x, x + w):
            if (xx * 3 + yy * 5) % 11 == 0:
                px(im, xx, yy, mix(GREY, DARKGREY))


def hud():
    # Top bar over the space view.
    top = canvas(259, 7)
    metal(top, 0, 0, 259, 7)
    rect(top, 0, 6, 259, 1, col(BLACK))
    rect(top, 0, 0, 259, 1, col(LIGHTGREY))
    text(top, 3, 1, "OSTRAVEL", col(DARKGREY))
    for x in range(60, 250, 16):
        px(top, x, 3, col(DARKGREY))
    add("hud.top", top, into=HUD_SPRITES)

    # Right panel (x 259 to 319 of the screen), drawn at (0, 0).
    right = canvas(320, 200)
    metal(right, 259, 0, 61, 200)
    rect(right, 259, 0, 1, 200, col(BLACK))
    rect(right, 260, 0, 1, 200, col(LIGHTGREY))
    rect(right, 273, 0, 34, 8, col(BLACK))  # clock
    frame(right, 272, -1, 36, 10, col(DARKGREY))
    frame(right, 266, 15, 46, 30, col(BLACK))  # minimap
    bevel(right, 265, 14, 48, 32, col(DARKGREY), col(LIGHTGREY))
    text(right, 267, 48, "MAP", col(DARKGREY))
    frame(right, 261, 59, 57, 17, col(BLACK))  # title plate
    # Selection panel with windows for the three counts.
    rect(right, 260, 86, 44, 47, col(DARKGREY))
    frame(right, 260, 86, 44, 47, col(BLACK))
    for yy in (89, 104, 119):
        rect(right, 264, yy, 27, 11, CLEAR)
        frame(right, 263, yy - 1, 29, 13, col(BLACK))
    for yy, label in ((91, "P"), (106, "R")):
        text(right, 294, yy, label, col(LIGHTGREY))
    rect(right, 292, 119, 11, 7, col(BLACK))  # behind the missile limit, drawn right of the count
    frame(right, 300, 125, 17, 14, col(BLACK))  # missile-up slot
    rect(right, 301, 126, 15, 12, col(mix(DARKGREY, BLACK)))
    frame(right, 269, 140, 42, 19, col(BLACK))  # upgrade button
    rect(right, 261, 179, 59, 1, col(BLACK))  # menu row
    for x in (264, 314):
        for y in (164, 172):
            px(right, x, y, col(LIGHTGREY))
            px(right, x + 1, y + 1, col(DARKGREY))
    add("hud.right", right, into=HUD_SPRITES)

    # Bottom bar with the research and domination gauges.
    bottom = canvas(259, 200)
    metal(bottom, 0, 192, 259, 8)
    rect(bottom, 0, 192, 259, 1, col(BLACK))
    rect(bottom, 102, 192, 43, 8, col(BLACK))
    rect(bottom, 198, 192, 42, 8, col(BLACK))
    label = "RESEARCH"
    text(bottom, 100 - text_width(glyphs.TINY, label), 194, label, col(DARKGREY))
    label = "DOMINATION"
    text(bottom, 196 - text_width(glyphs.TINY, label), 194, label, col(DARKGREY))
    add("hud.bottom", bottom, into=HUD_SPRITES)

    # Small HUD parts in the main sheet.
    plate = canvas(25, 11)
    rect(plate, 0, 0, 25, 11, col(LIGHTGREY))
    frame(plate, 0, 0, 25, 11, col(BLACK))
    for x in range(2, 23, 4):
        rect(plate, x, 2, 2, 7, col(GREY))
    add("slot.slider", plate)
    for side in ("left", "right"):
        door = canvas(26, 11)
        rect(door, 0, 0, 26, 11, col(GREY))
        frame(door, 0, 0, 26, 11, col(BLACK))
        for x in range(1, 25):
            for y in range(1, 10):
                if (x + y) // 3 % 2 == 0:
                    px(door, x, y, col(YELLOW))
        edge = 25 if side == "left" else 0
        rect(door, edge, 0, 1, 11, col(WHITE))
        add("slider.door." + side, door)
    top_frame = canvas(55, 15)
    frame(top_frame, 0, 0, 55, 15, col(BLACK))
    frame(top_frame, 1, 1, 53, 13, col(LIGHTGREY))
    for x, y in ((0, 0), (53, 0), (0, 13), (53, 13)):
        rect(top_frame, x, y, 2, 2, col(WHITE))
    add("slider.top", top_frame)
    for state, fill, light in (("normal", BLUE, LIGHTBLUE), ("hover", LIGHTBLUE, WHITE)):
        im = panel_box(40, 17, fill, light, mix(BLUE, BLACK))
        label = "UPGRADE"
        text(im, (40 - text_width(glyphs.TINY, label)) // 2, 7, label, col(WHITE if state == "hover" else YELLOW))
        add("button.upgrade." + state, im)
    for state, fill, mark in (("normal", BLUE, YELLOW), ("hover", LIGHTBLUE, WHITE),
                              ("disabled", DARKGREY, GREY), ("max", DARKGREY, YELLOW)):
        im = panel_box(15, 12, fill, LIGHTGREY if state in ("normal", "hover") else GREY, BLACK)
        if state == "max":
            text(im, 1, 4, "MAX", col(mark))
        else:
            rect(im, 4, 5, 7, 1, col(mark))
            rect(im, 7, 2, 1, 7, col(mark))
        add("button.missileup." + state, im)
    for name, shape in (("pause", ["#.#", "#.#", "#.#", "#.#", "#.#"]),
                        ("speed1", ["#..", "##.", "###", "##.", "#.."]),
                        ("speed2", ["#..#..", "##.##.", "######", "##.##.", "#..#.."]),
                        ("speed3", ["#.#.#.", "######", "######", "######", "#.#.#."]),
                        ("esc", ["#####", ".....", "#####", ".....", "#####"])):
        for state, fill, mark in (("normal", DARKGREY, LIGHTGREY), ("hover", GREY, WHITE),
                                  ("active", BLUE, YELLOW)):
            im = panel_box(10, 10, fill, LIGHTGREY if state != "active" else LIGHTBLUE, BLACK)
            x0 = (10 - len(shape[0])) // 2
            for y, r in enumerate(shape):
                for x, ch in enumerate(r):
                    if ch == "#":
                        px(im, x0 + x, 2 + y + (state == "active"), col(mark))
            add("menu.%s.%s" % (name, state), im)
    for name, colour in (("bar.researchSmall", CYAN), ("bar.researchWarnSmall", LIGHTRED)):
        im = canvas(3, 3)
        rect(im, 0, 0, 3, 3, col(colour))
        px(im, 0, 0, mix(colour, WHITE))
        add(name, im)
    dom = canvas(3, 6)
    rect(dom, 0, 0, 3, 6, col(GREEN))
    rect(dom, 0, 0, 3, 1, col(LIGHTGREEN))
    add("bar.domination", dom)


# ---------------------------------------------------------------------------------------------
# Title image

def title_screen():
    im = canvas(320, 200)
    # A ringed planet at the right and a moon, under the logo.
    def planet(dx, dy, d):
        light = -dx * 0.7 - dy * 0.7
        if d > 33:
            return mix(PURPLE, BLACK)
        if light > 18:
            return mix(PURPLE, WHITE)
        if light < -14:
            return mix(PURPLE, BLACK)
        band = int((dy + 40) / 6) % 3
        return col(PURPLE) if band else mix(PURPLE, BLUE)
    disc(im, 262, 118, 34, planet)
    for t in range(0, 720):
        a = t / 720 * 2 * math.pi
        x = 262 + math.cos(a) * 52
        y = 118 + math.sin(a) * 11 - math.cos(a) * 6
        behind = math.sin(a) < 0 and math.hypot(x - 262, y - 118) < 34
        if not behind:
            px(im, int(x), int(y), col(LIGHTGREY))
            px(im, int(x), int(y) + 1, col(GREY))
    disc(im, 52, 126, 9, lambda dx, dy, d: col(GREY) if dx + dy > 4 else col(LIGHTGREY))
    # The logo: the sheet font's letters at six times their size, shaded, outlined and shadowed.
    word = "OSTRAVEL"
    scale = 6
    w = text_width(glyphs.TINY, word) * scale
    x0, y0 = (320 - w) // 2, 34
    shadow = canvas(320, 200)
    text(shadow, x0 + 3, y0 + 3, word, col(BLUE), scale=scale)
    im.alpha_composite(shadow)
    logo = canvas(320, 200)
    text(logo, x0, y0, word, col(YELLOW), scale=scale)
    for y in range(200):
        for x in range(320):
            if logo.getpixel((x, y))[3]:
                row = (y - y0) // 3
                c = [col(WHITE), col(YELLOW), col(YELLOW), mix(YELLOW, ORANGE),
                     col(ORANGE), col(ORANGE), mix(ORANGE, BROWN), col(BROWN)][min(7, max(0, row))]
                logo.putpixel((x, y), c)
    outlined = canvas(320, 200)
    for y in range(200):
        for x in range(320):
            if logo.getpixel((x, y))[3]:
                for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                    if 0 <= x + dx < 320 and 0 <= y + dy < 200 and not logo.getpixel((x + dx, y + dy))[3]:
                        outlined.putpixel((x + dx, y + dy), col(BLACK))
    im.alpha_composite(outlined)
    im.alpha_composite(logo)
    sub = "CONQUER THE GALAXY"
    sw = text_width(glyphs.TINY, sub) * 2
    text(im, (320 - sw) // 2 + 1, y0 + 33, sub, col(BLACK), scale=2)
    text(im, (320 - sw) // 2, y0 + 32, sub, col(LIGHTBLUE), scale=2)
    for y in range(160, 200):
        for x in range(320):
            im.putpixel((x, y), CLEAR)
    return im


# ---------------------------------------------------------------------------------------------
# Packing and the registry file

def pack(sprites, width):
    """Shelf packer: tallest first (then by name), left to right, one pixel apart."""
    order = sorted(sprites, key=lambda n: (-sprites[n][0].height, -sprites[n][0].width, n))
    x = y = shelf = 0
    places = {}
    for name in order:
        im = sprites[name][0]
        assert im.width <= width, name
        if x + im.width > width:
            x, y, shelf = 0, y + shelf + 1, 0
        places[name] = (x, y)
        x += im.width + 1
        shelf = max(shelf, im.height)
    sheet = canvas(width, y + shelf)
    for name, (x, y) in places.items():
        sheet.paste(sprites[name][0], (x, y))
    return sheet, places


FONTS = [  # name, file, size, flags, default
    ("default", "assets/fonts/ostravel_default.ttf", 8, "NOSMOOTH", True),
    ("small", "assets/fonts/ostravel_small.ttf", 6, "NOSMOOTH", False),
    ("small", "assets/fonts/ostravel_small_bold.ttf", 6, "BOLDFONT,NOSMOOTH", True),
]

SOUNDS = [  # kind, name, file, playlists
    ("sfx", "ship_start", "assets/sfx/ship_start.ogg", ""),
    ("sfx", "planet_won", "assets/sfx/planet_won.ogg", ""),
    ("sfx", "planet_lost", "assets/sfx/planet_lost.ogg", ""),
    ("music", "music_drift", "assets/music/drift.ogg", "default"),
    ("music", "music_pulse", "assets/music/pulse.ogg", "default"),
    ("music", "music_menu", "assets/music/menu.ogg", "menu"),
]

PACKS = [  # pack name, sheet file, sprites, sheet width
    ("gamesprites", "assets/gfx/gamesprites.png", SPRITES, 256),
    ("hudframes", "assets/gfx/hud.png", HUD_SPRITES, 320),
]


def registry(placed):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Written by tools/assets/gen_sprites.py: edit the generator, not this file. -->",
           "<resources>",
           "  <!-- Fonts: the first one added is the default font. -->"]
    for name, url, size, flags, default in FONTS:
        extra = ' default="true"' if default else ""
        out.append('  <bitmapfont name="%s" url="%s" size="%d" flags="%s"%s />' % (name, url, size, flags, extra))
    out.append("  <!-- Sprite sheets, converted to the game palette when they load. -->")
    for pack_name, url, sprites, _ in PACKS:
        out.append('  <gamespritepack name="%s" url="%s">' % (pack_name, url))
        out.append("    <children>")
        for name in sorted(sprites, key=str.lower):
            im, nine = sprites[name]
            x, y = placed[pack_name][name]
            extra = ' ninepatch="true"' if nine else ""
            out.append('      <sprite name="%s" x="%d" y="%d" w="%d" h="%d"%s />'
                       % (name, x, y, im.width, im.height, extra))
        out.append("    </children>")
        out.append("  </gamespritepack>")
    out.append("  <!-- Sound effects and music. -->")
    for kind, name, url, lists in SOUNDS:
        if kind == "sfx":
            out.append('  <sfx name="%s" url="%s" />' % (name, url))
        else:
            out.append('  <music name="%s" url="%s" playlists="%s" loop="false" playonload="false" />'
                       % (name, url, lists))
    out.append("</resources>")
    return "\n".join(out) + "\n"


def main():
    windows()
    buttons()
    inputs()
    slider()
    patterns()
    planets()
    portraits()
    icons()
    charts()
    pixel_fonts()
    hud()
    names = {n.lower() for n in list(SPRITES) + list(HUD_SPRITES)}
    placed = {}
    for pack_name, url, sprites, width in PACKS:
        assert pack_name.lower() not in names, pack_name
        sheet, places = pack(sprites, width)
        os.makedirs(os.path.dirname(url), exist_ok=True)
        sheet.save(url, optimize=True)
        placed[pack_name] = places
    title_screen().save("assets/gfx/title_screen.png", optimize=True)
    os.makedirs("config", exist_ok=True)
    with open("config/assets.xml", "w", encoding="utf-8", newline="\n") as f:
        f.write(registry(placed))


if __name__ == "__main__":
    main()
