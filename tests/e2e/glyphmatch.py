"""Reads the game's texts back from screenshots.

Every font of the game is a pixel font drawn from the glyph tables of tools/assets, so a text drawn in
one colour shows exactly the table's ink pixels in that colour. A text is found where its ink pixels
all have the colour and the empty cells of its glyphs all have another one; reading a text tries the
glyphs of an alphabet left to right.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "assets"))
import gen_fonts  # noqa: E402
import glyphs  # noqa: E402


class Font:
    """A pixel font: character -> (top row, rows of booleans), the advance rule and the line height."""

    def __init__(self, name, table, rows, space_advance, upper=False, fixed_advance=None):
        self.name = name
        self.table = table
        self.rows = rows
        self.space_advance = space_advance
        self.upper = upper
        self.fixed_advance = fixed_advance

    def advance(self, ch):
        if ch == " ":
            return self.space_advance
        if self.fixed_advance:
            return self.fixed_advance
        return len(self.table[ch][1][0]) + 1

    def prepare(self, text):
        return text.upper() if self.upper else text

    def mask(self, text):
        """(ink cells, empty cells, width) of a line of text drawn at (0, 0), the line top at row 0."""
        ink, paper = [], []
        x = 0
        for ch in self.prepare(text):
            if ch != " ":
                if ch not in self.table:
                    raise KeyError("font %s has no glyph %r" % (self.name, ch))
                top, rows = self.table[ch]
                for r, row in enumerate(rows):
                    for c, on in enumerate(row):
                        (ink if on else paper).append((x + c, top + r))
            x += self.advance(ch)
        return ink, paper, x - 1


def _load_fonts():
    small = gen_fonts.small_table()
    tiny = {ch: glyphs.parse(d) for ch, d in glyphs.TINY.items()}
    fonts = {
        # The sprite-sheet fonts: 4 rows, one empty column between glyphs, the space advances 4.
        "pixel": Font("pixel", tiny, 4, 4, upper=True),
        "small": Font("small", small, glyphs.SMALL_ROWS, 2),
        "small bold": Font("small bold", gen_fonts.bold_table(small), glyphs.SMALL_ROWS, 2),
        "default": Font("default", gen_fonts.default_table(small), glyphs.SMALL_ROWS + 1, 3),
        "image": Font("image", gen_fonts.fixed_table(small), glyphs.SMALL_ROWS, 4, fixed_advance=4),
    }
    return fonts


FONTS = _load_fonts()

# Base palette of the game (index -> RGB).
PALETTE = [
    (0, 0, 0), (255, 255, 255), (146, 74, 64), (132, 197, 204),
    (147, 87, 182), (114, 177, 75), (72, 58, 170), (213, 223, 124),
    (153, 105, 45), (103, 82, 0), (193, 129, 120), (96, 96, 96),
    (138, 138, 138), (179, 236, 145), (134, 122, 222), (179, 179, 179),
]
PALETTE_SET = frozenset(PALETTE)

# The colours of the pixel-font variants: "pixelfont", "pixelfont.yellow" and "pixelfont.gray".
PIXEL_WHITE, PIXEL_YELLOW, PIXEL_GRAY = PALETTE[1], PALETTE[7], PALETTE[12]


def _fits(img, ink, paper, ox, oy, colour, stray=0):
    """Whether every ink pixel has the colour and at most stray paper pixels have it too."""
    px = img.px
    for dx, dy in ink:
        if px(ox + dx, oy + dy) != colour:
            return False
    for dx, dy in paper:
        if px(ox + dx, oy + dy) == colour:
            stray -= 1
            if stray < 0:
                return False
    return True


def find_text(img, text, font, colour, box, over_picture=False):
    """Every (x, y) inside box (x, y, w, h) where text, drawn in font and colour, stands whole.

    Text drawn straight over the match (not on a panel) stands on whatever the match shows there: with
    over_picture, up to a third of the pixels between its strokes may have its colour as well (a white
    planet below it), which a block of that colour, with all of them, does not pass."""
    f = FONTS[font]
    ink, paper, width = f.mask(text)
    stray = len(paper) // 3 if over_picture else 0
    height = max(dy for _, dy in ink) + 1 if ink else 0
    bx, by, bw, bh = box
    found = []
    for oy in range(max(0, by - f.rows), min(img.height, by + bh) - height + 1):
        for ox in range(max(0, bx), min(img.width, bx + bw) - width):
            if _fits(img, ink, paper, ox, oy, colour, stray):
                # The ink must lie in the box; the glyph's empty top rows may stick out above it.
                if oy + min(dy for _, dy in ink) >= by:
                    found.append((ox, oy))
    return found


def has_text(img, text, font, colour, box, over_picture=False):
    return bool(find_text(img, text, font, colour, box, over_picture))


def read_text(img, font, colour, box, alphabet):
    """The text drawn in one line inside box in font and colour, read glyph by glyph, or "" when no
    glyph of the alphabet stands there. Unknown ink reads as "~"."""
    return " ".join(word for _, _, word in read_words(img, font, colour, box, alphabet))


def read_words(img, font, colour, box, alphabet):
    """The line that read_text reads, as its words (x of the first column, x past the last, word):
    ink that stands apart by more than a space belongs to another word."""
    f = FONTS[font]
    chars = [c for c in f.prepare(alphabet) if c in f.table]
    masks = {}
    for c in chars:
        ink, paper, width = f.mask(c)
        masks[c] = (ink, paper, width + 1)
    bx, by, bw, bh = box
    x_end = min(img.width, bx + bw)
    # Only the rows that the alphabet's glyphs use: ink of other things just below them is no text.
    used_rows = sorted({dy for ink, _, _ in masks.values() for _, dy in ink})

    def column_has_ink(x, top):
        return any(img.px(x, top + r) == colour for r in used_rows)

    def text(words):
        return " ".join(word for _, _, word in words)

    best = []
    for top in range(max(0, by - f.rows), min(img.height, by + bh)):
        if not any(column_has_ink(x, top) for x in range(bx, x_end)):
            continue
        words, x, gap = [], bx, 0
        while x < x_end:
            if not column_has_ink(x, top):
                x += 1
                gap += 1
                continue
            match = None
            for c in sorted(chars, key=lambda c: -masks[c][2]):
                ink, paper, width = masks[c]
                if _fits(img, ink, paper, x, top, colour) and not column_has_ink(x + width - 1, top):
                    match = c
                    break
            if not words or gap >= f.space_advance + 1:
                words.append([x, x, ""])
            if match is None:
                words[-1][2] += "~"
                while x < x_end and column_has_ink(x, top):
                    x += 1
            else:
                words[-1][2] += match
                x += masks[match][2] - 1
            words[-1][1] = x
            gap = 0
        out, chosen = text(words), text(best)
        if out.count("~") < chosen.count("~") or not best or (
                out.count("~") == chosen.count("~") and len(out) > len(chosen)):
            best = words
    return [tuple(word) for word in best]
