"""Finds the planets of the space view in a screenshot by their sprites and plays a match by clicking.

The planet sprites ("planet." + race, 0 for nobody) are read from the game's own sprite sheet and its
registry file. Their pixels are base colours or two-colour mixes; the game shows a mix as one of its
two base colours, alternating from frame to frame, so a mix pixel matches either of them.
"""
import os
import xml.etree.ElementTree as ET

from PIL import Image

from glyphmatch import PALETTE, read_words

# The space view of a match on the virtual screen.
VIEW = (0, 7, 259, 185)
# Colour of each race (index = race; 0 = nobody).
RACE_COLOURS = [PALETTE[12], PALETTE[2], PALETTE[5], PALETTE[14], PALETTE[4], PALETTE[7], PALETTE[8]]


def _mix_sets():
    out = {}
    for i in range(16):
        for k in range(i, 16):
            a, b = PALETTE[i], PALETTE[k]
            m = tuple(int((a[n] + b[n]) * 0.5) for n in range(3))
            out.setdefault(m, set()).update({a, b})
    return out


class PlanetSprites:
    def __init__(self, repo):
        root = ET.parse(os.path.join(repo, "config", "assets.xml")).getroot()
        mixes = _mix_sets()
        self.templates = {}
        for pack in root.iter():
            url = pack.get("url", "")
            if not url.endswith(".png"):
                continue
            sheet = None
            for sprite in pack.iter("sprite"):
                name = sprite.get("name", "")
                if not name.startswith("planet.") or not name[7:].isdigit():
                    continue
                if sheet is None:
                    sheet = Image.open(os.path.join(repo, url)).convert("RGBA")
                x, y, w, h = (int(sprite.get(k)) for k in ("x", "y", "w", "h"))
                cells = []
                for dy in range(h):
                    for dx in range(w):
                        r, g, b, a = sheet.getpixel((x + dx, y + dy))
                        if a == 0:
                            continue
                        c = (r, g, b)
                        cells.append((dx, dy, frozenset([c]) if c in PALETTE else frozenset(mixes.get(c, {c}))))
                race = int(name[7:])
                solid = [(dx, dy) for dx, dy, ok in cells if ok == {RACE_COLOURS[race]}]
                self.templates[race] = (w, h, cells, solid)

    def find(self, shot, view=VIEW):
        """[(race, left, top, width, height)] of the planets drawn whole inside the view."""
        vx, vy, vw, vh = view
        candidates = []
        for race, (w, h, cells, solid) in self.templates.items():
            colour = RACE_COLOURS[race]
            ax, ay = solid[0]
            frame = [(dx, -1) for dx in range(-1, w + 1)] + [(dx, h) for dx in range(-1, w + 1)]
            frame += [(-1, dy) for dy in range(h)] + [(w, dy) for dy in range(h)]
            for top in range(vy, vy + vh - h + 1):
                for left in range(vx, vx + vw - w + 1):
                    if shot.px(left + ax, top + ay) != colour:
                        continue
                    misses = sum(1 for dx, dy in solid if shot.px(left + dx, top + dy) != colour)
                    if misses > max(2, len(solid) // 8):
                        continue
                    good = sum(1 for dx, dy, ok in cells if shot.px(left + dx, top + dy) in ok)
                    # A planet stands alone: its colour does not go on past the sprite's edge.
                    spill = sum(1 for dx, dy in frame if shot.px(left + dx, top + dy) == colour)
                    if good >= 0.85 * len(cells) and spill <= 2:
                        candidates.append((good / len(cells), -misses, race, left, top, w, h))
        found = []
        for score, _, race, left, top, w, h in sorted(candidates, reverse=True):
            if all(abs(left - l2) >= w or abs(top - t2) >= h for _, l2, t2, _, _ in found):
                found.append((race, left, top, w, h))
        return found


def population(shot, planet):
    """The population number drawn above a planet (white, font "small"), or None when unreadable. It
    is the word centred over the planet: other white things beside it ("PAUSED" at the view's corner,
    a neighbour's number) are other words."""
    race, left, top, w, h = planet
    cx, cy = left + w // 2, top + h // 2
    words = read_words(shot, "small", PALETTE[1], (cx - 10, cy - 15, 21, 10), "0123456789")
    if not words:
        return None
    _, _, text = min(words, key=lambda word: abs((word[0] + word[1] - 1) / 2 - cx))
    return int(text) if text.isdigit() else None


def marker_around(shot, planet, colours):
    """Whether the corner marker of a selected (or hovered) planet stands around it: four brackets of
    four pixels on each side, 2 pixels outside the planet's box, in the marker's two colours."""
    race, left, top, w, h = planet
    x, y, x2, y2 = left - 2, top - 2, left + w + 2, top + h + 2
    points = []
    for i in range(4):
        points += [(x + i, y), (x2 - 3 + i, y), (x + 3 - i, y2), (x2 - i, y2),
                   (x, y + 3 - i), (x2, y + i), (x, y2 - i), (x2, y2 - 3 + i)]
    return sum(1 for p in points if shot.px(*p) in colours) >= len(points) - 3


# The minimap of the HUD: one pixel per planet in its owner's colour.
MINIMAP = (267, 16, 44, 28)


def minimap_planets(shot):
    """[(x, y, race)] of the planet pixels of the minimap (race by colour; the view's outline is in
    another colour)."""
    mx, my, mw, mh = MINIMAP
    out = []
    for y in range(my, my + mh):
        for x in range(mx, mx + mw):
            c = shot.px(x, y)
            if c in RACE_COLOURS:
                out.append((x, y, RACE_COLOURS.index(c)))
    return out
