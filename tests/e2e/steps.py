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
    game.move(*PARK)
    return game.wait_screen(is_main_menu, timeout, "the main menu")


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
    game.move(*button_centre(213))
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


@step("whole run")
def step_whole_run(env):
    if env.whole_run_problems:
        raise StepFailure("\n".join("%s (%s): %s" % p for p in env.whole_run_problems))
