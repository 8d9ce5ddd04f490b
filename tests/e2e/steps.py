"""The steps of the end-to-end test, in the order they run. Each step gets the environment, starts its
own game run(s) and raises StepFailure with what it saw when a check fails."""
import os
import re
import time

import glyphmatch as gm
from glyphmatch import PALETTE, PIXEL_GRAY, PIXEL_WHITE, PIXEL_YELLOW, find_text, has_text, read_text
from harness import StepFailure, check, wait_for

STEPS = []


def step(name):
    def register(function):
        STEPS.append((name, function))
        return function
    return register


WHITE, YELLOW, LIGHTGREY, BLACK = PALETTE[1], PALETTE[7], PALETTE[15], PALETTE[0]
DIGITS = "0123456789"
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"

# A place for the mouse where the game's cursor covers nothing that a step reads and where nothing
# reacts to it: the right edge of the HUD frame, outside the space view and its scrolling margins.
PARK = (316, 100)

# Main menu: six buttons of 43 x 17 at y 160 with their caption lines.
MAIN_MENU_BUTTONS = [
    (17, ("New", "Campaign")),
    (66, ("Load", "Game")),
    (115, ("Random", "Game")),
    (164, ("Skirmish", "Game")),
    (213, ("Settings",)),
    (262, ("Quit",)),
]
BUTTON_Y, BUTTON_W, BUTTON_H = 160, 43, 17


def button_centre(x, y=BUTTON_Y, w=BUTTON_W, h=BUTTON_H):
    return x + w // 2, y + h // 2


def fail_with(shot, message):
    raise StepFailure("%s (screenshot %s)" % (message, os.path.basename(shot.path)))


def expect_text(shot, text, font, colour, box, what=None):
    found = find_text(shot, text, font, colour, box)
    if not found:
        fail_with(shot, "%s: %r in font %s, colour %s, not found in box %s" % (what or "text", text, font, colour, box))
    return found[0]


def advance_width(text, font):
    f = gm.FONTS[font]
    return sum(f.advance(c) for c in f.prepare(text))


# ---------------------------------------------------------------------------------------------------
# Whole-run checks, made on every game run that a step ends: its exit status, the warnings of its logs
# (a resource or font look-up that fell back to a default is logged as a warning) and the colours of
# its screenshots (everything the game draws is in its 16-colour palette; the registry's default
# picture is not).

def whole_run_check(env, game):
    problems = []
    if game.returncode != 0:
        problems.append("exit status %s" % game.returncode)
    for lines in game.earlier_logs + [game.log_lines()]:
        for kind, function, message in lines:
            if "WRN" in kind.split():
                problems.append("warning logged: %s: %s" % (function, message))
    for shot in game.screenshots:
        bad = shot.off_palette()
        if bad:
            problems.append("%s: colours outside the palette, e.g. %s" % (os.path.basename(shot.path), bad[:3]))
    for p in problems:
        env.whole_run_problems.append((game.name, env.work_dir, p))
    return problems


def quit_from_main_menu(env, game):
    """Escape on the main menu with no window open ends the program."""
    game.key("Escape")
    code = game.wait_exit(20)
    whole_run_check(env, game)
    check(code == 0, "the game ended with status %s after Escape on the main menu" % code)
    check(os.path.exists(game.file("config", "settings.xml")), "no config/settings.xml written at exit")


# ---------------------------------------------------------------------------------------------------
# Main menu

def is_main_menu(shot):
    """The main menu, faded in: its version number in the bottom right corner."""
    return has_text(shot, "V1.0", "pixel", PIXEL_WHITE, (0, 194, 320, 6))


def wait_main_menu(game, timeout=15):
    """Waits for the main menu and for the end of its fade-in (0.5 s); returns a screenshot of it."""
    game.move(*PARK)
    game.wait_screen(is_main_menu, timeout, "the main menu")
    time.sleep(0.7)
    return game.screenshot()


def start_at_main_menu(env, name):
    game = env.game(name).start()
    wait_main_menu(game)
    return game


def isolated_pixels(shot, box):
    """Single non-black pixels with eight black neighbours (the menu's stars) in box."""
    bx, by, bw, bh = box
    out = []
    for y in range(by + 1, by + bh - 1):
        for x in range(bx + 1, bx + bw - 1):
            c = shot.px(x, y)
            if c == BLACK:
                continue
            if all(shot.px(x + dx, y + dy) == BLACK for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy):
                out.append((x, y, c))
    return out


@step("start")
def step_start(env):
    game = env.game("start").start()
    title = game.title()
    check(re.fullmatch(r'Ostravel v1\.0 Build "\d\d\.\d\d\.\d\d \d\d:\d\d"', title),
          "window title %r is not Ostravel v1.0 Build \"dd.mm.yy hh:mm\"" % title)
    size = game.geometry()
    check(size == (640, 400), "window is %d x %d, not 640 x 400" % size)
    wait_for(lambda: "Loaded assets" in game.log_text(), 20, 0.2, '"Loaded assets" in log.app.txt')
    if not os.path.exists("/dev/snd"):
        check(any(m == "No working audio engine found. Disabling sound." for _, _, m in game.log_lines()),
              'no sound device is reachable, but "No working audio engine found. Disabling sound." '
              'is not in log.app.txt')
    shot = wait_main_menu(game)
    check(shot.scale == 2 and shot.blocks_uniform(),
          "at 640 x 400 a virtual pixel is not a 2 x 2 block of the screenshot (%s)" % os.path.basename(shot.path))
    time.sleep(1.0)
    game.check_running()
    quit_from_main_menu(env, game)


@step("main menu")
def step_main_menu(env):
    game = start_at_main_menu(env, "mainmenu")
    shot = game.screenshot()
    for x, lines in MAIN_MENU_BUTTONS:
        box = (x, BUTTON_Y, BUTTON_W, BUTTON_H)
        for line in lines:
            expect_text(shot, line, "pixel", PIXEL_YELLOW, box, "main menu button caption")
    width = advance_width("V1.0", "pixel")
    pos = expect_text(shot, "V1.0", "pixel", PIXEL_WHITE, (0, 194, 320, 6), "version number")
    check(pos == (319 - width, 194), "version number at %s, not right-aligned to x 319 at y 194" % (pos,))
    # The stars twinkle: count the lone pixels on the black above the buttons in two screenshots.
    time.sleep(0.5)
    shot2 = game.screenshot()
    stars = max(len(isolated_pixels(s, (0, 0, 320, 158))) for s in (shot, shot2))
    check(stars >= 30, "only %d lone star pixels on the main menu (%s, %s)"
          % (stars, os.path.basename(shot.path), os.path.basename(shot2.path)))
    # Hovering a button draws its caption in the white pixel font.
    game.move(213 + 3, BUTTON_Y + BUTTON_H - 3)  # inside the button, clear of its caption
    game.wait_screen(lambda s: has_text(s, "Settings", "pixel", PIXEL_WHITE, (213, BUTTON_Y, BUTTON_W, BUTTON_H)),
                     3, "the hovered Settings caption in white")
    game.move(*PARK)
    # F8 without a quicksave keeps the main menu.
    check(not os.path.exists(game.file("savegames", "quicksave.xml")), "a quicksave exists before the test")
    game.key("F8")
    time.sleep(1.0)
    shot = game.screenshot()
    check(is_main_menu(shot), "F8 without a quicksave left the main menu (%s)" % os.path.basename(shot.path))
    quit_from_main_menu(env, game)


def expect_at(shot, text, font, colour, place, what=None):
    """text whose line top-left stands exactly at place (x, y)."""
    x, y = place
    found = find_text(shot, text, font, colour, (x, y, gm.FONTS[font].mask(text)[2] + 2, gm.FONTS[font].rows))
    if (x, y) not in found:
        elsewhere = find_text(shot, text, font, colour, (0, 0, 320, 200))
        fail_with(shot, "%s: %r in font %s, colour %s, not at %s%s" % (
            what or "text", text, font, colour, place, " but at %s" % elsewhere[:3] if elsewhere else ""))


def expect_centred(shot, text, font, colour, box, what=None):
    """text centred at the top of box (x, y, w, h): its advance width split evenly, to a pixel."""
    x, y, w, h = box
    width = advance_width(text, font)
    found = find_text(shot, text, font, colour, (x, y, w, h))
    centre = x + (w - width) / 2
    if not any(abs(fx - centre) <= 1 and fy == y for fx, fy in found):
        fail_with(shot, "%s: %r in font %s, colour %s, not centred in %s (found at %s)" % (
            what or "text", text, font, colour, box, found[:3]))


def click_main_menu_button(game, x):
    """Clicks a main menu button beside its caption, then parks the mouse."""
    game.click(x + 3, BUTTON_Y + BUTTON_H - 3)
    game.move(*PARK)


def escape_to_main_menu(game, gone_text, font, colour, box):
    """Escape: the screen or window whose text gone_text stood in box is left for the main menu."""
    game.key("Escape")
    game.move(*PARK)
    time.sleep(0.5)
    shot = game.wait_screen(lambda s: not has_text(s, gone_text, font, colour, box) and is_main_menu(s)
                            and has_text(s, "Quit", "pixel", PIXEL_YELLOW, (262, BUTTON_Y, BUTTON_W, BUTTON_H)),
                            5, "the main menu after Escape")
    game.check_running()
    return shot


# Window opened from the main menu: 171 pixels wide, centred on the screen (x 75), at y 20.
MENU_WINDOW_X, MENU_WINDOW_Y = 75, 20


@step("settings window")
def step_settings_window(env):
    game = start_at_main_menu(env, "settings")
    click_main_menu_button(game, 213)
    wx, wy = MENU_WINDOW_X, MENU_WINDOW_Y
    sx, sy = wx + 12, wy + 20  # the column of the labels
    shot = game.wait_screen(lambda s: has_text(s, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8)), 5,
                            "the settings window")
    expect_centred(shot, "Settings", "small bold", WHITE, (wx, wy + 4, 171 - 2, 20), "settings caption")
    # The volumes of the scratch copy of config/settings.xml.
    settings = read_settings(game.file("config", "settings.xml"))
    for label, volume, dy in (("SFX Volume:", settings["volume_sfx"], 1), ("Music Volume:", settings["volume_music"], 21)):
        expect_at(shot, label, "small", WHITE, (sx, sy + dy), "settings label")
        shown = "muted" if int(volume) == 0 else "%d %%" % int(volume)
        expect_at(shot, shown, "small", WHITE, (sx + 116, sy + dy), "volume of %s" % label)
    expect_at(shot, "Resolution:", "small", WHITE, (sx, sy + 53), "settings label")
    expect_at(shot, "x", "small", WHITE, (sx + 101, sy + 53), "settings label")
    cx, cy = wx + 20, wy + 10  # the widgets' container; the widgets stand 10 pixels down in it
    expect_text(shot, "640", "small", BLACK, (cx + 55, cy + 10 + 50, 35, 14), "window width")
    expect_text(shot, "400", "small", BLACK, (cx + 102, cy + 10 + 50, 35, 14), "window height")
    for i, caption in enumerate(("x1", "x2", "x3", "x4")):
        expect_text(shot, caption, "pixel", PIXEL_YELLOW, (cx + 55 + 21 * i, cy + 10 + 66, 19, 14), "size preset")
    expect_text(shot, "Fullscreen", "small", WHITE, (cx + 55, cy + 10 + 82, 120, 12), "full-screen box")
    expect_text(shot, "DONE", "pixel", PIXEL_YELLOW, (cx + 28, cy + 10 + 102, 80, 17), "DONE button")
    escape_to_main_menu(game, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8))
    quit_from_main_menu(env, game)


@step("load window")
def step_load_window(env):
    game = start_at_main_menu(env, "load")
    click_main_menu_button(game, 66)
    wx, wy = MENU_WINDOW_X, MENU_WINDOW_Y
    shot = game.wait_screen(lambda s: has_text(s, "SLOT 1: UNUSED", "small", WHITE, (wx, wy, 171, 144)), 5,
                            "the load window")
    expect_centred(shot, "Load game", "small bold", WHITE, (wx, wy + 4, 171 - 2, 20), "load window caption")
    for i in range(3):
        expect_at(shot, "SLOT %d: UNUSED" % (i + 1), "small", WHITE, (wx + 15 + 5, wy + 20 + 30 * i + 10), "slot")
    expect_text(shot, "Load", "pixel", PIXEL_YELLOW, (wx + 20, wy + 10 + 105, 60, 17), "Load button")
    expect_text(shot, "Cancel", "pixel", PIXEL_YELLOW, (wx + 20 + 70, wy + 10 + 105, 60, 17), "Cancel button")
    escape_to_main_menu(game, "SLOT 1: UNUSED", "small", WHITE, (wx, wy, 171, 144))
    quit_from_main_menu(env, game)


@step("skirmish screen")
def step_skirmish_screen(env):
    game = start_at_main_menu(env, "skirmish")
    click_main_menu_button(game, 164)
    shot = game.wait_screen(lambda s: has_text(s, "Player Settings", "default", WHITE, (25, 30, 150, 20)), 5,
                            "the skirmish screen")
    time.sleep(0.5)  # the fade-in
    shot = game.screenshot()
    expect_centred(shot, "Skirmish Game", "small bold", WHITE, (20, 14, 163, 20), "skirmish title")
    expect_at(shot, "Player Settings", "default", WHITE, (25, 30))
    expect_at(shot, "Map Settings", "default", WHITE, (200, 30))
    expect_at(shot, "size:", "small", WHITE, (200, 44))
    expect_at(shot, "Planets:", "small", WHITE, (200, 84))
    expect_at(shot, "Player", "small", WHITE, (25, 50))
    for k in range(1, 6):
        expect_at(shot, "CPU %d" % k, "small", WHITE, (25, 70 + 20 * (k - 1)))
        expect_text(shot, "NONE", "small", WHITE, (60, 46 + 20 * k, 65, 15), "race of CPU %d" % k)
    expect_text(shot, "259", "small", BLACK, (232, 40, 32, 14), "map width")
    expect_text(shot, "185", "small", BLACK, (263, 40, 32, 14), "map height")
    expect_text(shot, "10", "small", BLACK, (263, 80, 32, 14), "planets")
    for i in range(4):
        expect_text(shot, str(i + 1), "pixel", PIXEL_YELLOW, (233 + 16 * i, 55, 14, 15), "map size preset")
    # No computer player chosen: "Start Game" is disabled (grey).
    expect_text(shot, "Start Game", "pixel", PIXEL_GRAY, (200, 164, 95, 17), "disabled Start Game button")
    escape_to_main_menu(game, "Player Settings", "default", WHITE, (25, 30, 150, 20))
    quit_from_main_menu(env, game)


def campaign_titles(repo):
    """[(campaign title, [map titles])] of the campaign files, in the order the game lists them."""
    import glob
    import xml.etree.ElementTree as ET
    out = []
    for path in sorted(glob.glob(os.path.join(repo, "assets", "maps", "*.xml")), key=lambda p: os.path.basename(p)):
        root = ET.parse(path).getroot()
        campaigns = [root] if root.tag.lower() == "campaign" else [c for c in root if c.tag.lower() == "campaign"]
        for c in campaigns:
            def title(node):
                t = node.find("title")
                en = t.find("en") if t is not None else None
                return (en.text if en is not None else t.text if t is not None else "") or ""
            out.append((title(c), [title(m) for m in c if m.tag.lower() == "map"]))
    return out


@step("campaign screen")
def step_campaign_screen(env):
    game = start_at_main_menu(env, "campaign")
    click_main_menu_button(game, 17)
    shot = game.wait_screen(lambda s: has_text(s, "Campaigns", "small bold", WHITE, (15, 14, 163, 20)), 5,
                            "the campaign screen")
    time.sleep(0.5)
    shot = game.screenshot()
    expect_centred(shot, "Campaigns", "small bold", WHITE, (15, 14, 163, 20), "campaign title")
    # A fresh profile: the first map of each campaign is playable (white), the others grey.
    y = 30
    for title, maps in campaign_titles(env.repo):
        expect_at(shot, title, "default", WHITE, (25, y), "campaign title")
        y += 9
        for i, name in enumerate(maps):
            expect_at(shot, name, "small", WHITE if i == 0 else LIGHTGREY, (30, y), "map title")
            y += 8
        y += 6
    expect_text(shot, "Start Game", "pixel", PIXEL_GRAY, (200, 164, 95, 17), "disabled Start Game button")
    escape_to_main_menu(game, "Campaigns", "small bold", WHITE, (15, 14, 163, 20))
    quit_from_main_menu(env, game)


def read_settings(path):
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    return {child.tag.lower(): child.get("value", child.text) for child in root}


@step("whole run")
def step_whole_run(env):
    if env.whole_run_problems:
        raise StepFailure("\n".join("%s (%s): %s" % p for p in env.whole_run_problems))
