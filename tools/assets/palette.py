"""The game's 16 base colours and their exact two-colour mixes.

The game maps every visible pixel to the nearest entry of this palette when a sheet loads; a pixel
that is a base colour or the mix trunc((a + b) / 2) of two base colours keeps its value exactly, so
the generators draw only with these colours.
"""

BASE = [
    (0, 0, 0), (255, 255, 255), (146, 74, 64), (132, 197, 204),
    (147, 87, 182), (114, 177, 75), (72, 58, 170), (213, 223, 124),
    (153, 105, 45), (103, 82, 0), (193, 129, 120), (96, 96, 96),
    (138, 138, 138), (179, 236, 145), (134, 122, 222), (179, 179, 179),
]

BLACK, WHITE, RED, CYAN, PURPLE, GREEN, BLUE, YELLOW = range(8)
ORANGE, BROWN, LIGHTRED, DARKGREY, GREY, LIGHTGREEN, LIGHTBLUE, LIGHTGREY = range(8, 16)


def col(i, alpha=255):
    """Base colour i as an RGBA tuple; a colour that is already a tuple (a mix) is returned as it is."""
    if isinstance(i, tuple):
        return i
    r, g, b = BASE[i]
    return (r, g, b, alpha)


def mix(i, k):
    """The mix of base colours i and k as the game computes it (whole part of the mean)."""
    a, b = BASE[i], BASE[k]
    return tuple(int((a[n] + b[n]) * 0.5) for n in range(3)) + (255,)


def allowed_colours():
    """Every RGB value a generated pixel may have."""
    out = set()
    for i in range(16):
        for k in range(i, 16):
            out.add(mix(i, k)[:3])
    return out
