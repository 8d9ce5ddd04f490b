"""The steps of the end-to-end test, in the order they run. Each step gets the environment, starts its
own game run(s) and raises StepFailure with what it saw when a check fails."""
import os
import re
import time

import glyphmatch as gm
import planets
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
# The campaign button's caption once the player has won a match.
CONTINUE_CAMPAIGN = ("Continue", "Campaign")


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


def main_menu_buttons_shown(shot):
    def shown(x, line):
        return has_text(shot, line, "pixel", PIXEL_YELLOW, (x, BUTTON_Y, BUTTON_W, BUTTON_H))
    return all(shown(x, lines[0]) or (lines == MAIN_MENU_BUTTONS[0][1] and shown(x, CONTINUE_CAMPAIGN[0]))
               for x, lines in MAIN_MENU_BUTTONS)


def faded_in(shot, boxes):
    """Whether a screen's fade-in is over on the boxes (x, y, w, h), areas without black 8 x 8 cells of
    their own: the fade covers the screen with black cells of an 8 x 8 grid and takes them away one by
    one, in random order."""
    for bx, by, bw, bh in boxes:
        for cy in range(by + (-by) % 8, by + bh - 7, 8):
            for cx in range(bx + (-bx) % 8, bx + bw - 7, 8):
                if all(shot.px(cx + dx, cy + dy) == BLACK for dy in range(8) for dx in range(8)):
                    return False
    return True


def main_menu_ready(shot):
    return (is_main_menu(shot) and main_menu_buttons_shown(shot) and
            faded_in(shot, [(x, BUTTON_Y, BUTTON_W, BUTTON_H) for x, _ in MAIN_MENU_BUTTONS]))


def wait_main_menu(game, timeout=15):
    """Waits for the main menu and for the end of its fade-in, during which the screen takes no input;
    returns a screenshot of it."""
    game.move(*PARK)
    return game.wait_screen(main_menu_ready, timeout, "the main menu")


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
    # The stars twinkle, brightening and darkening: at least 30 lone pixels on the black above the
    # buttons show in a screenshot.
    game.wait_screen(lambda s: len(isolated_pixels(s, (0, 0, 320, 158))) >= 30, 5,
                     "30 lone star pixels on the main menu")
    # Hovering a button draws its caption in the white pixel font.
    game.move(213 + 3, BUTTON_Y + BUTTON_H - 3)  # inside the button, clear of its caption
    game.wait_screen(lambda s: has_text(s, "Settings", "pixel", PIXEL_WHITE, (213, BUTTON_Y, BUTTON_W, BUTTON_H)),
                     3, "the hovered Settings caption in white")
    game.move(*PARK)
    # F8 without a quicksave keeps the main menu.
    check(not os.path.exists(game.file("savegames", "quicksave.xml")), "a quicksave exists before the test")
    game.key("F8")
    missing = 'Savegame file "savegames/quicksave.xml" is missing.'
    wait_for(lambda: any(m == missing for _, _, m in game.log_lines()), 5, 0.1, "%r in log.app.txt after F8" % missing)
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


def click_main_menu_button(game, x, effect, what, stopped=False, refocus=False):
    """Clicks a main menu button beside its caption, parks the mouse and waits for the effect (with
    stopped, the game's process is stopped for the click and the move; with refocus, the click gives
    the window its focus back)."""
    return game.press((x + 3, BUTTON_Y + BUTTON_H - 3), effect, 4, what, park=PARK, stopped=stopped,
                      refocus=refocus)


def escape_to_main_menu(game, gone_text, font, colour, box):
    """Escape: the screen or window whose text gone_text stood in box is left for the main menu."""
    game.key("Escape")
    game.move(*PARK)
    shot = game.wait_screen(lambda s: not has_text(s, gone_text, font, colour, box) and is_main_menu(s)
                            and has_text(s, "Quit", "pixel", PIXEL_YELLOW, (262, BUTTON_Y, BUTTON_W, BUTTON_H)),
                            5, "the main menu after Escape")
    game.check_running()
    return shot


# The panels of the skirmish and campaign screens: grey, with no black 8 x 8 cell of their own.
SKIRMISH_PANELS = [(15, 10, 165, 180), (190, 20, 115, 125), (190, 155, 115, 35)]
CAMPAIGN_PANELS = [(15, 10, 165, 180)]

# Window opened from the main menu: 171 pixels wide, centred on the screen (x 75), at y 20.
MENU_WINDOW_X, MENU_WINDOW_Y = 75, 20


@step("settings window")
def step_settings_window(env):
    game = start_at_main_menu(env, "settings")
    wx, wy = MENU_WINDOW_X, MENU_WINDOW_Y
    sx, sy = wx + 12, wy + 20  # the column of the labels
    shot = click_main_menu_button(game, 213, lambda s: has_text(s, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8)),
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
    wx, wy = MENU_WINDOW_X, MENU_WINDOW_Y
    shot = click_main_menu_button(game, 66, lambda s: has_text(s, "SLOT 1: UNUSED", "small", WHITE, (wx, wy, 171, 144)),
                                  "the load window")
    expect_centred(shot, "Load game", "small bold", WHITE, (wx, wy + 4, 171 - 2, 20), "load window caption")
    for i in range(3):
        expect_at(shot, "SLOT %d: UNUSED" % (i + 1), "small", WHITE, (wx + 15 + 5, wy + 20 + 30 * i + 10), "slot")
    expect_text(shot, "Load", "pixel", PIXEL_YELLOW, (wx + 20, wy + 10 + 105, 60, 17), "Load button")
    expect_text(shot, "Cancel", "pixel", PIXEL_YELLOW, (wx + 20 + 70, wy + 10 + 105, 60, 17), "Cancel button")
    escape_to_main_menu(game, "SLOT 1: UNUSED", "small", WHITE, (wx, wy, 171, 144))
    quit_from_main_menu(env, game)


@step("windows over the main menu")
def step_windows_over_the_main_menu(env):
    """The menu's windows are modal: beside the settings or the load window the main menu's buttons
    show no hover and take no click, while the window's own field, keys and buttons work; once the
    window is closed the buttons work again. Each click beside a window is followed by an input whose effect
    the window shows, so that the game has seen the click when that effect is there."""
    game = start_at_main_menu(env, "modal")
    wx, wy = MENU_WINDOW_X, MENU_WINDOW_Y
    sx, sy = wx + 12, wy + 20
    cx, cy = wx + 20, wy + 10 + 10  # the settings widgets' top-left in the screen
    quit_box = (262, BUTTON_Y, BUTTON_W, BUTTON_H)
    beside_quit = (262 + 3, BUTTON_Y + BUTTON_H - 3)  # inside "Quit", right of both windows
    click_main_menu_button(game, 213, lambda s: has_text(s, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8)),
                           "the settings window")
    width = (cx + 55, cy + 50, 35, 14)
    edit_field(game, width, "640", "the window width field")
    game.move(*beside_quit)
    shot = type_keys(game, width, [("5", "6405", 4)], "the window width field")
    check(has_text(shot, "Quit", "pixel", PIXEL_YELLOW, quit_box),
          "\"Quit\" beside the settings window shows the mouse over it (%s)" % os.path.basename(shot.path))
    # Below the window: the strip of "Skirmish Game", then "Quit". Like any click beside a field being
    # edited, they end its edit: the field is clicked again.
    game.click(185, 175, park=PARK)
    game.click(*beside_quit, park=PARK)
    edit_field(game, width, "6405", "the window width field after clicks beside the window")
    shot = type_keys(game, width, [("BackSpace", "640", 3)], "the window width field")
    # Of the buttons, "New Campaign" and "Quit" stand wholly beside the window.
    beside = [(x, BUTTON_Y, BUTTON_W, BUTTON_H) for x in (17, 262)]
    check(is_main_menu(shot) and faded_in(shot, beside) and
          all(has_text(shot, line, "pixel", PIXEL_YELLOW, box) for line, box in zip(("New", "Quit"), beside)),
          "the main menu left after clicks beside the settings window (%s)" % os.path.basename(shot.path))
    done = expect_text(shot, "DONE", "pixel", PIXEL_YELLOW, (cx + 28, cy + 102, 80, 17), "DONE button")
    click_caption(game, done, "DONE", lambda s: main_menu_ready(s) and
                  not has_text(s, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8)),
                  "the main menu after DONE")
    game.move(*beside_quit)
    game.wait_screen(lambda s: has_text(s, "Quit", "pixel", PIXEL_WHITE, quit_box), 3,
                     "\"Quit\" hovered once the settings window is closed")
    game.move(*PARK)
    # The load window: a click on "Quit" beside it, then Escape, which closes the window.
    click_main_menu_button(game, 66, lambda s: has_text(s, "SLOT 1: UNUSED", "small", WHITE, (wx, wy, 171, 144)),
                           "the load window")
    game.click(*beside_quit, park=PARK)
    escape_to_main_menu(game, "SLOT 1: UNUSED", "small", WHITE, (wx, wy, 171, 144))
    game.move(*beside_quit)
    game.wait_screen(lambda s: has_text(s, "Quit", "pixel", PIXEL_WHITE, quit_box), 3,
                     "\"Quit\" hovered once the load window is closed")
    game.move(*PARK)
    quit_from_main_menu(env, game)


@step("skirmish screen")
def step_skirmish_screen(env):
    game = start_at_main_menu(env, "skirmish")
    click_main_menu_button(game, 164, lambda s: has_text(s, "Player Settings", "default", WHITE, (25, 30, 150, 20)),
                           "the skirmish screen")
    shot = game.wait_screen(lambda s: faded_in(s, SKIRMISH_PANELS), 5, "the end of the skirmish screen's fade-in")
    expect_centred(shot, "Skirmish Game", "small bold", WHITE, (20, 14, 163, 20), "skirmish title")
    expect_at(shot, "Player Settings", "default", WHITE, (25, 30))
    expect_at(shot, "Map Settings", "default", WHITE, (200, 30))
    expect_at(shot, "size:", "small", WHITE, (200, 44))
    expect_at(shot, "Planets:", "small", WHITE, (200, 84))
    expect_at(shot, "Player", "small", WHITE, (25, 50))
    for k in range(1, 6):
        expect_at(shot, "CPU %d" % k, "small", WHITE, (25, 70 + 20 * (k - 1)))
        expect_text(shot, "NONE", "small", WHITE, (60, 46 + 20 * k, 65, 15), "race of CPU %d" % k)
    expect_text(shot, "259", "small", BLACK, SKIRMISH_WIDTH, "map width")
    expect_text(shot, "185", "small", BLACK, SKIRMISH_HEIGHT, "map height")
    expect_text(shot, "10", "small", BLACK, SKIRMISH_PLANETS, "planets")
    for i in range(4):
        expect_text(shot, str(i + 1), "pixel", PIXEL_YELLOW, (233 + 16 * i, 55, 14, 15), "map size preset")
    # No computer player chosen: "Start Game" is disabled (grey).
    expect_text(shot, "Start Game", "pixel", PIXEL_GRAY, (200, 164, 95, 17), "disabled Start Game button")
    escape_to_main_menu(game, "Player Settings", "default", WHITE, (25, 30, 150, 20))
    quit_from_main_menu(env, game)


# The input fields of the skirmish screen (x, y, w, h).
SKIRMISH_WIDTH = (232, 40, 32, 14)
SKIRMISH_HEIGHT = (263, 40, 32, 14)
SKIRMISH_PLANETS = (263, 80, 32, 14)
# An input field draws its text in black in the small font from 4 pixels inside its top-left corner.
# While it is edited its frame is yellow and the caret, a black bar of 7 rows from the text's second
# row down, stands in the column where the next character would begin; it blinks.
FIELD_TEXT = (4, 4)
CARET_ROWS = 7


def field_editing(shot, field):
    """Whether the input field (x, y, w, h) is being edited: its frame is yellow."""
    x, y, w, h = field
    frame = [(x + i, y) for i in range(w)] + [(x + i, y + h - 1) for i in range(w)]
    frame += [(x, y + i) for i in range(h)] + [(x + w - 1, y + i) for i in range(h)]
    return all(shot.px(*p) == YELLOW for p in frame)


def field_black(shot, field):
    """The black pixels inside the frame of the input field: its text and its caret."""
    x, y, w, h = field
    return {(px, py) for py in range(y + 2, y + h - 2) for px in range(x + 2, x + w - 2)
            if shot.px(px, py) == BLACK}


def field_ink(field, text, caret=None):
    """The black pixels of the input field showing text, with the caret before character caret (none
    when caret is None)."""
    tx, ty = field[0] + FIELD_TEXT[0], field[1] + FIELD_TEXT[1]
    ink, _, _ = gm.FONTS["small"].mask(text)
    out = {(tx + dx, ty + dy) for dx, dy in ink}
    if caret is not None:
        cx = tx + advance_width(text[:caret], "small")
        out |= {(cx, ty + 1 + r) for r in range(CARET_ROWS)}
    return out


def field_shows(shot, field, text, caret=None):
    """Whether the input field shows exactly text: being edited with the caret before character caret
    (shown or blinked off), or, with caret None, not being edited."""
    if caret is None:
        return not field_editing(shot, field) and field_black(shot, field) == field_ink(field, text)
    black = field_black(shot, field)
    return field_editing(shot, field) and black in (field_ink(field, text), field_ink(field, text, caret))


def read_field(shot, field):
    """What the input field shows, in words, for a failure's message."""
    tx, ty = field[0] + FIELD_TEXT[0], field[1] + FIELD_TEXT[1]
    black = field_black(shot, field)
    # The caret reaches below every glyph. Where it stands on a digit's first column it hides that
    # column's rows below the top one: the text is read with each fill of them, the best reading kept.
    editing = field_editing(shot, field)
    carets = sorted(x for x, y in black if y == ty + CARET_ROWS)
    caret = carets[0] if editing and len(carets) == 1 else None

    class Filled:
        width, height = shot.width, shot.height

        def __init__(self, fill):
            self.fill = fill

        def px(self, x, y):
            row = y - ty - 1
            if x != caret or not 0 <= row < CARET_ROWS:
                return shot.px(x, y)
            return BLACK if row < 4 and self.fill >> row & 1 else None
    box = (field[0] + 2, field[1] + 2, field[2] - 4, field[3] - 4)
    readings = [read_text(Filled(fill), "small", BLACK, box, DIGITS) for fill in range(16 if caret else 1)]
    text = min(readings, key=lambda r: r.count("~"))
    out = "%r, %s" % (text, "being edited" if editing else "not being edited")
    if caret is not None:
        before = [i for i in range(len(text) + 1) if tx + advance_width(text[:i], "small") == caret]
        out += ", the caret " + ("before character %d" % before[0] if before else "at x %d" % caret)
    return out


def wait_field(game, field, text, caret, what, timeout=4):
    """Waits until the input field shows text with the caret before character caret (not being edited
    when caret is None); returns that screenshot."""
    try:
        return game.wait_screen(lambda s: field_shows(s, field, text, caret), timeout, "%s: %r%s" % (
            what, text, " with the caret before character %d" % caret if caret is not None else ", not being edited"))
    except StepFailure as failure:
        raise StepFailure("%s; it shows %s" % (failure, read_field(game.screenshots[-1], field)))


def edit_field(game, field, text, what):
    """Clicks the input field, which holds text, right of its text and waits until it is being edited
    with the caret at the end."""
    x, y, w, h = field
    try:
        game.press((x + w - 5, y + h // 2), lambda s: field_shows(s, field, text, len(text)), 4,
                   "%s being edited: %r with the caret at the end" % (what, text), park=PARK)
    except StepFailure as failure:
        raise StepFailure("%s; it shows %s" % (failure, read_field(game.screenshots[-1], field)))


def type_keys(game, field, typed, what):
    """Types into the input field being edited one key at a time, [(key, text, caret)]: after each key
    the field shows text with the caret before character caret before the next key is pressed. Returns
    the last screenshot."""
    shot = None
    for key, text, caret in typed:
        game.key(key)
        shot = wait_field(game, field, text, caret, "%s after %s" % (what, key))
    return shot


# Keys typed into a skirmish field while the game is stopped, all of them read in one update: each key
# counts, and in the order typed.
TYPED_WHILE_STOPPED = [
    # field, its name, its text, the keys, its text and caret after them
    (SKIRMISH_PLANETS, "the planets field", "10", ["BackSpace", "BackSpace", "2"], "2", 1),
    (SKIRMISH_WIDTH, "the map width field", "259", ["BackSpace"] * 3 + ["3", "5"], "35", 2),
    (SKIRMISH_HEIGHT, "the map height field", "185", ["Left", "BackSpace", "9"], "195", 2),
]


@step("keys typed while stopped")
def step_keys_typed_while_stopped(env):
    game = start_at_main_menu(env, "typedstopped")
    click_main_menu_button(game, 164, lambda s: has_text(s, "Player Settings", "default", WHITE, (25, 30, 150, 20)),
                           "the skirmish screen")
    game.wait_screen(lambda s: faded_in(s, SKIRMISH_PANELS), 5, "the end of the skirmish screen's fade-in")
    for field, what, before, keys, after, caret in TYPED_WHILE_STOPPED:
        # A click on the next field ends the edit of the one before.
        edit_field(game, field, before, what)
        with game.stopped():
            for key in keys:
                game.key(key)
        wait_field(game, field, after, caret, "%s after %s typed while the game was stopped" % (what, " ".join(keys)))
    # A click beside the panels ends the last edit; every field keeps what was typed into it.
    try:
        game.press(PARK, lambda s: all(field_shows(s, f, after) for f, _, _, _, after, _ in TYPED_WHILE_STOPPED), 4,
                   "the typed values in the fields after their edits: %s"
                   % ", ".join("%r" % row[4] for row in TYPED_WHILE_STOPPED))
    except StepFailure as failure:
        shot = game.screenshots[-1]
        raise StepFailure("%s; they show %s" % (failure, "; ".join(
            "%s %s" % (what, read_field(shot, f)) for f, what, _, _, _, _ in TYPED_WHILE_STOPPED)))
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
    click_main_menu_button(game, 17, lambda s: has_text(s, "Campaigns", "small bold", WHITE, (15, 14, 163, 20)),
                           "the campaign screen")
    shot = game.wait_screen(lambda s: faded_in(s, CAMPAIGN_PANELS), 5, "the end of the campaign screen's fade-in")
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


# ---------------------------------------------------------------------------------------------------
# In-game screen

CLOCK_BOX = (273, 0, 34, 8)
LEVEL_START = (18, 16, 217, 168)
# The parts of the level-start window that show no portrait: the texts above them, the margins beside.
LEVEL_START_PLAIN = [(LEVEL_START[0] + 2, LEVEL_START[1] + 2, LEVEL_START[2] - 4, 32),
                     (LEVEL_START[0] + 2, LEVEL_START[1] + 2, 24, LEVEL_START[3] - 4),
                     (LEVEL_START[0] + LEVEL_START[2] - 26, LEVEL_START[1] + 2, 24, LEVEL_START[3] - 4)]
MATCH_END = (44, 20, 171, 150)  # the won and lost windows
SELECTION_COLOURS = {PALETTE[1], PALETTE[12], PALETTE[15]}


def read_clock(shot):
    """The HUD's game clock in seconds, or None when it is not shown."""
    text = read_text(shot, "small", WHITE, CLOCK_BOX, "0123456789:")
    m = re.fullmatch(r"(\d\d):(\d\d)", text)
    return int(m.group(1)) * 60 + int(m.group(2)) if m else None


def level_start_open(shot):
    x, y, w, h = LEVEL_START
    return has_text(shot, "Fight for the", "default", WHITE, (x + 10, y + 10, 100, 8))


def start_now_button(shot, colour):
    """Where the caption "Start now" stands in the level-start window in the given colour, or None."""
    found = find_text(shot, "Start now", "pixel", colour, LEVEL_START)
    return found[0] if found else None


def caption_point(pos, text, font="pixel"):
    """Where to click the button whose caption text stands at pos: on the caption's baseline row, so
    that the press is inside the button whatever its size."""
    return (pos[0] + advance_width(text, font) // 2, pos[1] + gm.FONTS[font].rows)


def click_caption(game, pos, text, effect, what=None, font="pixel"):
    """Clicks the button whose caption text stands at pos and waits for the effect."""
    return game.press(caption_point(pos, text, font), effect, 4, what or "the button " + text, park=PARK)


def level_start_shown(shot):
    """The level-start window with the in-game screen's fade-in over, so that no black cell of the
    fade covers its texts."""
    return level_start_open(shot) and faded_in(shot, LEVEL_START_PLAIN)


def start_random_game(env, name):
    """A game at the level-start window of a new random match (from the main menu's button); returns
    the game, a screenshot of the window and the time of the click that opened it."""
    game = start_at_main_menu(env, name)
    clicked = time.monotonic()
    click_main_menu_button(game, 115, level_start_open, "the level-start window of a random match")
    shot = game.wait_screen(level_start_shown, 5, "the end of the in-game screen's fade-in")
    env.replay = "random match in %s (its map follows the clock)" % read_galaxy(shot)
    return game, shot, clicked


def read_galaxy(shot):
    """The galaxy's name in the level-start window: in its text block, which ends 10 pixels inside the
    window (the HUD's minimap beside it shows yellow planets)."""
    lx, ly, lw, lh = LEVEL_START
    x = lx + 10 + advance_width("Fight for the ", "default")
    return read_text(shot, "default", YELLOW, (x, ly + 10, lx + lw - 10 - x, 8), LETTERS + DIGITS + "'- ")


def close_level_start(game):
    # An Escape while the screen still fades in reaches no screen and ends the program: the fade is
    # waited out first.
    game.wait_screen(level_start_shown, 5, "the end of the in-game screen's fade-in")
    game.key("Escape")
    return game.wait_screen(lambda s: not level_start_open(s) and read_clock(s) is not None, 5,
                            "the match after the level-start window")


def paused_shown(shot):
    # Drawn over the match: a planet of the map may lie below it.
    return has_text(shot, "PAUSED", "image", WHITE, (5, 8, 40, 10), over_picture=True)


def selected_planets(shot, sprites):
    return [p for p in sprites.find(shot) if planets.marker_around(shot, p, SELECTION_COLOURS)]


@step("random game")
def step_random_game(env):
    game, shot, clicked = start_random_game(env, "random")
    lx, ly, lw, lh = LEVEL_START
    expect_at(shot, "Fight for the", "default", WHITE, (lx + 10, ly + 10), "level-start text")
    galaxy = read_galaxy(shot)
    check(galaxy and "~" not in galaxy, "no galaxy name in yellow after \"Fight for the\" (read %r, %s)"
          % (galaxy, os.path.basename(shot.path)))
    expect_at(shot, "The following races try to dominate this sector of the", "small", LIGHTGREY, (lx + 10, ly + 20),
              "level-start text")
    check(start_now_button(shot, PIXEL_GRAY), "\"Start now\" is not shown disabled at first (%s)"
          % os.path.basename(shot.path))
    check(read_clock(shot) == 0, "the clock does not read 00:00 behind the level-start window (%s)"
          % os.path.basename(shot.path))
    # "Start now" is enabled once the shuffle of 3 s is over. The window opened after the click, and
    # the fade-in waited out before this screenshot was part of the shuffle: the time is measured
    # from the click, which a slow screenshot cannot shorten.
    shot = game.wait_screen(lambda s: start_now_button(s, PIXEL_YELLOW), 8, "\"Start now\" enabled")
    after = time.monotonic() - clicked
    check(after >= 2.5, "\"Start now\" was enabled %.1f s after the click that opened the window, before the "
          "3 s shuffle" % after)
    check(read_clock(shot) == 0, "the clock ran while the level-start window was open (%s)" % os.path.basename(shot.path))
    click_caption(game, start_now_button(shot, PIXEL_YELLOW), "Start now", lambda s: not level_start_open(s),
                  "the match after \"Start now\"")
    shot = game.wait_screen(lambda s: (read_clock(s) or 0) >= 2, 8, "the clock counting after \"Start now\"")
    # The match as it started, for replaying a failure.
    quicksave = game.file("savegames", "quicksave.xml")
    game.key("F5")
    wait_file(quicksave)
    env.replay += "; F8 on the main menu loads its start from " + quicksave
    first = read_clock(shot)
    shot = wait_clock(game, lambda t: t > first, 5, "the clock past %s s" % first)
    # The match starts with the home planet selected: its marker in the view, its name on the HUD's
    # plate and its population in the HUD's panel.
    sprites = planets.PlanetSprites(env.repo)
    selected = selected_planets(shot, sprites)
    check(len(selected) == 1, "%d planets with the selection marker in the view at the start (%s)"
          % (len(selected), os.path.basename(shot.path)))
    home = selected[0]
    check(home[0] != 0, "the selected planet at the start is unowned (%s)" % os.path.basename(shot.path))
    name = read_text(shot, "small", LIGHTGREY, (263, 62, 52, 11), LETTERS + DIGITS + "'- ")
    check(name.strip() and "~" not in name, "no planet name on the HUD's plate (read %r, %s)" % (name, os.path.basename(shot.path)))
    shown = read_text(shot, "small", LIGHTGREY, (269, 89, 20, 10), DIGITS)
    above = planets.population(shot, home)
    check(shown.isdigit() and above is not None and int(shown) == above,
          "the HUD's population %r differs from the number above the home planet %r (%s)"
          % (shown, above, os.path.basename(shot.path)))
    # Space pauses: the clock stands still.
    game.key("space")
    shot = game.wait_screen(paused_shown, 3, "\"PAUSED\" after Space")
    stopped = read_clock(shot)
    time.sleep(1.5)
    shot = game.screenshot()
    check(read_clock(shot) == stopped, "the clock ran on after Space (%s then %s)" % (stopped, read_clock(shot)))
    quit_from_match(env, game)


@step("random game during the fade-in")
def step_random_game_during_the_fade_in(env):
    """"Random Game" clicked from the main menu's first moment, while it still fades in, and again until
    the match shows. A click taken during the fade-in sets a match up, but the fade to the match is
    dropped: the match's level-start window, which belongs to the in-game screen, is left on the stack,
    and the menu's buttons must still work beside it, so that a later click reaches the match. Each
    click waits until the game shows its effect: the match, or the main menu faded in and steady."""
    game = env.game("randomfadein").start()
    wait_for(lambda: "Loaded assets" in game.log_text(), 20, 0.02, '"Loaded assets" in log.app.txt')
    random_game = (115 + 3, BUTTON_Y + BUTTON_H - 3)
    for clicks in range(1, 6):
        game.click(*random_game, park=PARK)
        shot = game.wait_screen(lambda s: level_start_open(s) or main_menu_ready(s), 5,
                                "the match or the main menu after click %d on Random Game" % clicks)
        if level_start_open(shot):
            break
    else:
        fail_with(shot, "the main menu took none of %d clicks on Random Game" % clicks)
    close_level_start(game)
    quit_from_match(env, game)


@step("paused notice")
def step_paused_notice(env):
    """"PAUSED" at (5, 8) in the image font (assets/fonts/pzim3x5_fixed.ttf at 10 pixels), white, while
    the match is paused, and not while it runs."""
    game, _, _ = start_random_game(env, "paused")
    shot = close_level_start(game)
    check(not paused_shown(shot), "\"PAUSED\" shown while the match runs (%s)" % os.path.basename(shot.path))
    game.key("space")
    game.wait_screen(paused_shown, 3, "\"PAUSED\" drawn at (5, 8) in the image font's glyphs")
    quit_from_match(env, game)


def ingame_menu_shown(shot):
    return has_text(shot, "Continue", "pixel", PIXEL_YELLOW, (89, 19, 80, 17))


def open_ingame_menu(game):
    game.key("Escape")
    game.move(*PARK)
    return game.wait_screen(ingame_menu_shown, 5, "the in-game menu")


def quit_from_match(env, game):
    """The in-game menu's Quit ends the program."""
    open_ingame_menu(game)
    game.click(89 + 3, 159 + 14)
    code = game.wait_exit(20)
    whole_run_check(env, game)
    check(code == 0, "the game ended with status %s after Quit in the in-game menu" % code)


# ---------------------------------------------------------------------------------------------------
# Whole matches. A skirmish of the human against one computer player on two planets, set up on the
# skirmish screen, is played to its end with an outcome the test sets: right after the start the match
# is quicksaved, the quicksave gets home populations that make one side overwhelm the other and fixed
# places for the two planets, and F8 loads it. The human then wins by sending its ships or loses by
# waiting.

SKIRMISH_CPU1_RACE = (60, 66, 65, 15)  # the drop-down fields of computer player 1
SKIRMISH_CPU1_DIFFICULTY = (130, 66, 40, 15)
SKIRMISH_START = (200, 164, 95, 17)
DIFFICULTIES = {"NOOB": 50, "EASY": 75, "NORM": 100, "HARD": 150, "PRO": 200}  # in the drop-down's order
# Seconds of real time from the load of the quicksave to the window at the end of the match, at speed
# 3: five times the longest seen (won 4 to 12 s, lost 2 to 11 s, also two runs side by side on a busy
# machine).
MATCH_END_TIMEOUT = 60
# Seconds from F8 to the loaded match seen as set up: the load, its fade and a few screenshots. It only
# bounds a hang; a busy machine must not reach it.
LOAD_TIMEOUT = 30


# Edge scrolling reacts within 10 pixels of the view's edges: drags and clicks stay inside this area.
SAFE_VIEW = (11, 18, 237, 163)


def match_outcome(shot):
    """"won" or "lost" while the window at the end of a match is open, else None."""
    x, y, w, h = MATCH_END
    if has_text(shot, "Seems you won this fight.", "default", WHITE, (x + 10, y + 10, w - 20, 8)):
        return "won"
    if has_text(shot, "Better Luck next time...", "default", WHITE, (x + 10, y + 10, w - 20, 8)):
        return "lost"
    return None


def planet_centre(p):
    race, left, top, w, h = p
    return left + w // 2, top + h // 2


def select_own_planets(game, own, others):
    """Drags a rectangle over the own planets of the view, starting on empty space; the mouse moves on
    to PARK right after the release."""
    sx, sy, sw, sh = SAFE_VIEW
    x1 = max(sx, min(p[1] for p in own) - 3)
    y1 = max(sy, min(p[2] for p in own) - 3)
    x2 = min(sx + sw - 1, max(p[1] + p[3] for p in own) + 2)
    y2 = min(sy + sh - 1, max(p[2] + p[4] for p in own) + 2)
    everything = own + others

    def free(x, y):
        return not any(p[1] - 1 <= x <= p[1] + p[3] and p[2] - 1 <= y <= p[2] + p[4] for p in everything)
    for start, end in (((x1, y1), (x2, y2)), ((x2, y2), (x1, y1)), ((x1, y2), (x2, y1)), ((x2, y1), (x1, y2))):
        if free(*start):
            game.drag(start, end, park=PARK)
            return True
    return False


def drop_down_list_open(shot, field, first):
    """Whether the list of the drop-down whose field is (x, y, w, h) is open below it: its first entry's
    caption in black at the list's top."""
    x, y, w, h = field
    return has_text(shot, first, "small", BLACK, (x, y + h, w, 12))


def choose_entry(game, field, first, index, caption, stopped=False):
    """Opens the drop-down whose field is (x, y, w, h) and whose first entry is first, clicks its entry
    index (entries are 10 pixels high, from the field's bottom) and waits until the field shows caption
    with the list closed. With stopped, the game's process is stopped for the click on the entry."""
    x, y, w, h = field
    game.press((x + 5, y + h // 2), lambda s: drop_down_list_open(s, field, first), 4,
               "the list of the drop-down at %s" % (field,), park=PARK)
    return game.press((x + 5, y + h + 5 + 10 * index),
                      lambda s: has_text(s, caption, "small", WHITE, field) and not drop_down_list_open(s, field, first),
                      4, "%r chosen in the drop-down at %s" % (caption, field), park=PARK, stopped=stopped)


def start_skirmish(env, name, difficulty, stopped=False):
    """A skirmish of the human (Credtopus) against one computer player (Aquaxian) of the given
    difficulty on the screen's 259 x 185 map with two planets, set up by mouse and keys on the skirmish screen and
    started; returns the game (the match running, no window open). With stopped, the clicks on the main
    menu's button (which also gives the window its focus back) and on the drop-downs' entries are made
    while the game's process is stopped."""
    game = start_at_main_menu(env, name)
    # Stopped, the click also brings the window its focus back: the focus and the press reach the game
    # together.
    click_main_menu_button(game, 164, lambda s: has_text(s, "Player Settings", "default", WHITE, (25, 30, 150, 20)),
                           "the skirmish screen", stopped=stopped, refocus=stopped)
    game.wait_screen(lambda s: faded_in(s, SKIRMISH_PANELS), 5, "the end of the skirmish screen's fade-in")
    choose_entry(game, SKIRMISH_CPU1_RACE, "NONE", 1, "Aquaxian", stopped=stopped)
    choose_entry(game, SKIRMISH_CPU1_DIFFICULTY, "NOOB", list(DIFFICULTIES).index(difficulty), difficulty,
                 stopped=stopped)
    edit_field(game, SKIRMISH_PLANETS, "10", "the planets field")
    shot = type_keys(game, SKIRMISH_PLANETS, [("BackSpace", "1", 1), ("BackSpace", "", 0), ("2", "2", 1)],
                     "the planets field")
    expect_text(shot, "259", "small", BLACK, SKIRMISH_WIDTH, "map width")
    expect_text(shot, "185", "small", BLACK, SKIRMISH_HEIGHT, "map height")
    shot = game.wait_screen(lambda s: has_text(s, "Start Game", "pixel", PIXEL_YELLOW, SKIRMISH_START), 4,
                            "\"Start Game\" enabled")
    start = expect_text(shot, "Start Game", "pixel", PIXEL_YELLOW, SKIRMISH_START, "Start Game button")
    click_caption(game, start, "Start Game", level_start_open, "the level-start window of the skirmish")
    shot = game.wait_screen(level_start_shown, 5, "the end of the in-game screen's fade-in")
    env.replay = "skirmish in %s (Credtopus against Aquaxian, %s, 2 planets, 259 x 185)" % (read_galaxy(shot), difficulty)
    close_level_start(game)
    return game


# Where the test puts the two home planets of a skirmish (owner ID -> map position; the map lies in
# the view from its top-left corner at (0, 7)). The map would place them anywhere from 15 pixels off
# its edges: in the top-left corner the population number stands under "PAUSED" and cannot be read.
# Here each planet, its selection marker and its number stand inside the safe part of the view, clear
# of the notice and of each other.
HOME_PLACES = {1: (70, 95), 2: (190, 95)}


def home_centre(owner):
    """Where the view shows the centre of the home planet of owner."""
    x, y = HOME_PLACES[owner]
    return x + planets.VIEW[0], y + planets.VIEW[1]


def set_home_planets(path, populations, difficulty):
    """Sets the population of every planet of the savegame at path whose owner is a key of populations
    (owner ID -> population) and moves it to its place in HOME_PLACES; the savegame's computer player
    must play at the difficulty's value."""
    import xml.etree.ElementTree as ET
    tree = ET.parse(path)
    for player in tree.getroot().iter("TPlayer"):
        fields = {f.get("name"): f.text for f in player.findall("field")}
        if fields["playerID"] == "2":
            check(int(fields["difficulty"]) == DIFFICULTIES[difficulty], "the computer player chosen as %s "
                  "plays at difficulty %s, not %d" % (difficulty, fields["difficulty"], DIFFICULTIES[difficulty]))
    changed = 0
    for planet in tree.getroot().iter("TPlanet"):
        fields = {f.get("name"): f for f in planet.findall("field")}
        owner = int(fields["ownerID"].text)
        if owner in populations:
            fields["population"].text = str(populations[owner])
            x, y = HOME_PLACES[owner]
            for f in fields["position"].find("TVec2D").findall("field"):
                f.text = str({"x": x, "y": y}[f.get("name")])
            # The planet's area (its hit box) goes with it: size x size, centred on the position.
            size = int(fields["size"].text)
            fields["area"].find("TRectangle").set(
                "serialized", "%d,%d,%d,%d" % (x - size // 2, y - size // 2, size, size))
            changed += 1
    check(changed == len(populations), "%d home planets in %s, not %d" % (changed, path, len(populations)))
    tree.write(path, encoding="utf-8", xml_declaration=True)


def load_outcome(env, game, difficulty, populations):
    """Pauses the running two-planet match and quicksaves it, gives the home planets of the quicksave
    the populations (owner ID -> population) and their places, loads it with F8, checks them, and lets
    the match run on at speed 3; returns the human's and the other planet as found in the view. Paused,
    the computer player waits too: it acts on the game clock."""
    quicksave = game.file("savegames", "quicksave.xml")
    game.key("space")
    game.wait_screen(paused_shown, 3, "\"PAUSED\" after Space")
    game.key("F5")
    wait_file(quicksave)
    set_home_planets(quicksave, populations, difficulty)
    env.replay += "; F8 on the main menu loads it as the test set it up from " + quicksave
    game.key("F8")
    sprites = planets.PlanetSprites(env.repo)
    by_owner, seen = {}, {}

    def loaded(shot):
        # Player n plays race n here (Credtopus, Aquaxian): a planet's race is its owner.
        found = {p[0]: (p, planets.population(shot, p)) for p in sprites.find(shot)}
        seen.clear()
        seen.update({o: (planet_centre(p), pop) for o, (p, pop) in found.items()})
        by_owner.clear()
        placed = all(planet_centre(p) == home_centre(o) for o, (p, pop) in found.items())
        if paused_shown(shot) and placed and {o: pop for o, (p, pop) in found.items()} == populations:
            by_owner.update(found)
        return bool(by_owner)
    try:
        game.wait_screen(loaded, LOAD_TIMEOUT, "the paused match with the home populations %s at %s after F8"
                         % (populations, {o: home_centre(o) for o in populations}))
    except StepFailure as failure:
        raise StepFailure("%s; last seen (owner: (centre, population)): %s" % (failure, seen))
    game.key("space")
    game.wait_screen(lambda s: not paused_shown(s), 3, "the match running after Space")
    # Speed 3: the fourth of the HUD's menu buttons. The match may be over before it shows.
    game.press(speed_button(3), lambda s: speed_chosen(s, 3) or match_outcome(s), 4, "speed 3 chosen", park=PARK)
    return by_owner[1][0], by_owner[2][0]


def speed_button(speed):
    """A point inside the HUD's button of the speed (1 to 3): the HUD's menu buttons are 10 x 10, 2
    pixels apart from x 262, y 181, pause first."""
    return 262 + 12 * speed + 5, 181 + 5


def speed_chosen(shot, speed):
    """Whether the HUD's button of the speed shows it chosen: light blue where it is otherwise grey."""
    x, y = speed_button(speed)
    return shot.px(x - 4, y - 4) == PALETTE[14]


def wait_match_end(game, outcome):
    """Waits for the window at the end of the match and checks its texts and buttons."""
    started = time.monotonic()
    shot = game.wait_screen(lambda s: match_outcome(s) or is_main_menu(s), MATCH_END_TIMEOUT,
                            "the %s window" % outcome)
    print("      %s after %.1f s" % (match_outcome(shot), time.monotonic() - started), flush=True)
    check(match_outcome(shot) == outcome, "the match ended %s, not %s (screenshot %s)"
          % (match_outcome(shot) or "on the main menu without a won or lost window", outcome,
             os.path.basename(shot.path)))
    x, y, w, h = MATCH_END
    second = {"won": "Will luck follow you into the next combat?",
              "lost": "You might not be ready for intergalactic operations."}[outcome]
    expect_at(shot, second.split(" into")[0].split(" for ")[0], "small", LIGHTGREY, (x + 10, y + 20), "second line")
    expect_text(shot, "Show Statistics", "pixel", PIXEL_YELLOW, MATCH_END, "button")
    if outcome == "lost":
        expect_text(shot, "Continue Watching", "pixel", PIXEL_YELLOW, MATCH_END, "button")
    # A skirmish has no next campaign map and nothing to try again.
    check(not find_text(shot, "Continue Campaign", "pixel", PIXEL_YELLOW, MATCH_END) and
          not find_text(shot, "Try again", "pixel", PIXEL_YELLOW, MATCH_END),
          "a campaign button in the window at the end of a skirmish (%s)" % os.path.basename(shot.path))
    return shot


def back_to_main_menu(env, game, shot):
    won = match_outcome(shot) == "won"
    done = expect_text(shot, "Back to Main Menu", "pixel", PIXEL_YELLOW, MATCH_END, "button")
    click_caption(game, done, "Back to Main Menu", is_main_menu, "the main menu after the match")
    menu = wait_main_menu(game)
    # A won match, campaign or not, is progress: the campaign button offers to continue.
    caption = CONTINUE_CAMPAIGN if won else MAIN_MENU_BUTTONS[0][1]
    for line in caption:
        expect_text(menu, line, "pixel", PIXEL_YELLOW, (MAIN_MENU_BUTTONS[0][0], BUTTON_Y, BUTTON_W, BUTTON_H),
                    "campaign button after the match")
    quit_from_main_menu(env, game)


def select_own_planet(game, own, other):
    """Selects the own planet with a rectangle dragged over it from empty space (the loaded match may
    have it selected already) and waits for its marker; returns that screenshot."""
    check(select_own_planets(game, [own], [other]), "no empty space to drag a selection from")
    return game.wait_screen(lambda s: planets.marker_around(s, own, SELECTION_COLOURS) or match_outcome(s), 4,
                            "the selection marker around the own planet after the drag")


def send_ships(game, shot, own, other, stopped=False):
    """Clicks the other planet once, the own one selected, and waits until half the own planet's people
    (as shot shows them) have left for it, or the match is over; returns that screenshot. With stopped,
    the game's process is stopped for the click."""
    before = planets.population(shot, own)
    check(before is not None, "no population above the own planet (%s)" % os.path.basename(shot.path))

    def sent(s):
        # Half the people leave at once; far fewer grow back meanwhile.
        after = planets.population(s, own)
        return match_outcome(s) or (after is not None and after <= before * 3 // 4)
    return game.press(planet_centre(other), sent, 4, "half of the own planet's %d people sent off by a click on "
                      "the other planet" % before, park=PARK, stopped=stopped)


@step("skirmish won")
def step_skirmish_won(env):
    game = start_skirmish(env, "won", "NOOB")
    own, other = load_outcome(env, game, "NOOB", {1: 150, 2: 1})
    shot = select_own_planet(game, own, other)
    for _ in range(2):
        if match_outcome(shot):
            break
        shot = send_ships(game, shot, own, other)
    back_to_main_menu(env, game, wait_match_end(game, "won"))


@step("skirmish lost")
def step_skirmish_lost(env):
    game = start_skirmish(env, "lost", "PRO")
    # A planet of one cannot send ships; the strongest computer player takes it.
    load_outcome(env, game, "PRO", {1: 1, 2: 150})
    back_to_main_menu(env, game, wait_match_end(game, "lost"))


def wait_clock(game, predicate, timeout, message):
    return game.wait_screen(lambda s: read_clock(s) is not None and predicate(read_clock(s)), timeout, message)


def wait_file(path, timeout=10):
    """Waits until path holds a whole XML document."""
    import xml.etree.ElementTree as ET

    def whole():
        try:
            ET.parse(path)
            return True
        except (OSError, ET.ParseError):
            return False
    wait_for(whole, timeout, 0.1, "a complete %s" % os.path.basename(path))


@step("quicksave and quickload")
def step_quicksave(env):
    game, _, _ = start_random_game(env, "quicksave")
    close_level_start(game)
    wait_clock(game, lambda t: t >= 3, 10, "the clock at 00:03")
    # Saved paused, the match loads paused: its clock stands at the time of the save however long the
    # load and the screenshots after it take.
    game.key("space")
    saved = read_clock(game.wait_screen(paused_shown, 3, "\"PAUSED\" after Space"))
    game.key("F5")
    quicksave = game.file("savegames", "quicksave.xml")
    wait_file(quicksave)
    # Play on, then F8: the clock goes back to the time of the save.
    game.key("space")
    game.wait_screen(lambda s: not paused_shown(s), 3, "the match running after Space")
    wait_clock(game, lambda t: t >= saved + 4, 15, "the clock 4 s past the quicksave")
    game.key("F8")

    def loaded(shot):
        return paused_shown(shot) and read_clock(shot) == saved
    game.wait_screen(loaded, 10, "the match paused at the quicksave's %d s after F8" % saved)
    # From the main menu F8 enters the saved match.
    open_ingame_menu(game)
    game.press((89 + 3, 139 + 14), is_main_menu, 4, "the main menu from the in-game menu", park=PARK)
    wait_main_menu(game)
    game.key("F8")
    game.wait_screen(loaded, 10, "the match paused at the quicksave's %d s after F8 on the main menu" % saved)
    quit_from_match(env, game)


# The upgrade window, opened by the HUD's upgrade button: four texts from (28, 40), 25 pixels apart,
# that end before the column of the four track buttons (62 x 17 from x 164), and DONE.
UPGRADE_WINDOW = (18, 20, 217, 156)
UPGRADE_HUD_BUTTON = (271 + 20, 141 + 8)
UPGRADE_TEXT_X, UPGRADE_TEXT_Y, UPGRADE_TEXT_STEP = 28, 40, 25
UPGRADE_BUTTONS_X, UPGRADE_BUTTON_W, UPGRADE_BUTTON_H = 164, 62, 17
UPGRADE_DONE = (85, 149, 80, 17)
HIGHLIGHT = PALETTE[5]
# Per track, top to bottom, the words of its text before and after the level offered, and the text at
# its maximum, each followed by the gain in percent ("12.5 %.").
UPGRADE_TEXTS = [
    ("Upgrading fertility to", "will increase population growth rate by",
     "Fertility reached maximum level. Population growth rate is increased by"),
    ("Upgrading ship speed to", "allows your space ships to travel faster by",
     "Ship speed reached maximum level. Your space ships travel faster by"),
    ("Upgrading research efficiency to", "increases production of research points by",
     "Research efficiency reached maximum level. Your production of research points is increased by"),
    ("Upgrading missile refill rate to", "decreases time needed to refill a missile of the planetary defense by",
     "Missile refill rate reached maximum level. Your refill rate is increased by"),
]
UPGRADE_ALPHABET = LETTERS + DIGITS + ".%"


def upgrade_window_shown(shot):
    x, y, w, h = UPGRADE_WINDOW
    return has_text(shot, "Knowledge Hub", "small bold", WHITE, (x, y + 4, w, 10))


def read_line_words(shot, colour, x0, x1, top):
    """The words (first column, column after the last glyph, text) of a line of the small font in the
    colour whose top row is top, between the columns x0 and x1; None when ink of the colour there is no
    glyph of such a line (the line stands elsewhere)."""
    f = gm.FONTS["small"]
    masks = {c: f.mask(c) for c in UPGRADE_ALPHABET if c in f.table}
    rows = sorted({dy for ink, _, _ in masks.values() for _, dy in ink})
    widest_first = sorted(masks, key=lambda c: -masks[c][2])

    def ink_at(x):
        return any(shot.px(x, top + r) == colour for r in rows)
    words, x, gap = [], x0, 0
    while x < x1:
        if not ink_at(x):
            x, gap = x + 1, gap + 1
            continue
        # A glyph of so many columns leaves the column after it empty.
        match = next((c for c in widest_first if gm._fits(shot, masks[c][0], masks[c][1], x, top, colour)
                      and not ink_at(x + masks[c][2])), None)
        if match is None:
            return None
        if not words or gap >= f.space_advance + 1:
            words.append([x, x, ""])
        words[-1][2] += match
        x += masks[match][2]
        words[-1][1], gap = x, 0
    return words


def read_upgrade_text(shot, track):
    """The text of the track (0 to 3) as the window shows it left of the buttons: its lines, read in
    light grey and in the highlight's green, joined by spaces."""
    f = gm.FONTS["small"]
    box_y = UPGRADE_TEXT_Y + UPGRADE_TEXT_STEP * track
    lines = []
    for top in range(box_y - 2, box_y + UPGRADE_TEXT_STEP - 2):
        read = [read_line_words(shot, colour, UPGRADE_TEXT_X, UPGRADE_BUTTONS_X, top) for colour in (LIGHTGREY, HIGHLIGHT)]
        if None in read or not (read[0] or read[1]):
            continue
        words = sorted(read[0] + read[1])
        line = words[0][2]
        for (_, end, _), (start, _, word) in zip(words, words[1:]):
            line += (" " if start - end >= f.space_advance else "") + word
        lines.append(line)
    return " ".join(lines)


def upgrade_text_expected(track, level):
    """A pattern of the whole text of the track at the level (10: its maximum)."""
    intro, middle, reached = UPGRADE_TEXTS[track]
    words = reached if level >= 10 else "%s level%d %s" % (intro, level + 1, middle)
    return re.escape(words) + r" \d+\.\d %\."


def upgrade_texts_whole(shot, levels):
    return all(re.fullmatch(upgrade_text_expected(t, levels[t]), read_upgrade_text(shot, t)) for t in range(4))


def wait_upgrade_texts(game, levels, what):
    """Waits until the upgrade window shows the four texts whole for the tracks' levels; returns that
    screenshot."""
    try:
        return game.wait_screen(lambda s: upgrade_window_shown(s) and upgrade_texts_whole(s, levels), 4, what)
    except StepFailure as failure:
        shot = game.screenshots[-1]
        raise StepFailure("%s; the texts read: %s" % (failure, "; ".join(
            "%r (expected %r)" % (read_upgrade_text(shot, t), upgrade_text_expected(t, levels[t])) for t in range(4))))


def upgrade_button(track):
    return (UPGRADE_BUTTONS_X, UPGRADE_TEXT_Y - 1 + UPGRADE_TEXT_STEP * track, UPGRADE_BUTTON_W, UPGRADE_BUTTON_H)


def max_caption_inside(shot, track):
    """Whether the track's button shows "Reached" over "upgrade max", both lines whole inside it."""
    box = upgrade_button(track)
    found = [find_text(shot, line, "pixel", PIXEL_GRAY, box) for line in ("Reached", "upgrade max")]
    x, y, w, h = box
    rows = gm.FONTS["pixel"].rows
    return all(found) and all(y <= fy and fy + rows <= y + h for f in found for _, fy in f)


def set_tech_levels(path, level):
    """Sets every track of the human's tech tree in the savegame at path to the level."""
    import xml.etree.ElementTree as ET
    tree = ET.parse(path)
    root = tree.getroot()
    human = [f.text for g in root.iter("TGame") for f in g.findall("field") if f.get("name") == "playerID"]
    check(human, "no playerID of the match in %s" % path)
    changed = 0
    for player in root.iter("TPlayer"):
        fields = {f.get("name"): f for f in player.findall("field")}
        if "playerID" not in fields or fields["playerID"].text != human[0]:
            continue
        for techtree in fields["techTree"].iter("TTechTree"):
            for f in techtree.findall("field"):
                if f.get("name").endswith("Level"):
                    f.text = str(level)
                    changed += 1
    check(changed == 4, "%d tech levels of the human set in %s, not 4" % (changed, path))
    tree.write(path, encoding="utf-8", xml_declaration=True)


def load_with_tech_levels(game, level):
    """Quicksaves the paused match, sets the human's four tracks to the level in the quicksave and
    loads it with F8 (the clock going back to the time of the save shows the load), then opens the
    upgrade window."""
    saved = read_clock(game.wait_screen(paused_shown, 3, "the paused match"))
    quicksave = game.file("savegames", "quicksave.xml")
    if os.path.exists(quicksave):
        os.remove(quicksave)
    game.key("F5")
    wait_file(quicksave)
    set_tech_levels(quicksave, level)
    game.key("space")
    wait_clock(game, lambda t: t >= saved + 1, 10, "the clock past the quicksave")
    game.key("F8")
    game.wait_screen(lambda s: paused_shown(s) and read_clock(s) == saved, LOAD_TIMEOUT,
                     "the match paused at the quicksave's %d s after F8" % saved)
    game.press(UPGRADE_HUD_BUTTON, upgrade_window_shown, 4, "the upgrade window at level %d" % level, park=PARK)


def close_upgrade_window(game, shot):
    done = expect_text(shot, "DONE", "pixel", PIXEL_YELLOW, UPGRADE_DONE, "DONE button")
    click_caption(game, done, "DONE", lambda s: not upgrade_window_shown(s), "the match after DONE")


@step("upgrade window")
def step_upgrade_window(env):
    """The texts of the upgrade window stand whole left of the track buttons at levels 0, 9 and 10, and
    the caption of a track at its maximum stands on two lines inside its button, on every track."""
    game, _, _ = start_random_game(env, "upgrade")
    close_level_start(game)
    game.press(UPGRADE_HUD_BUTTON, upgrade_window_shown, 4, "the upgrade window", park=PARK)
    close_upgrade_window(game, wait_upgrade_texts(game, [0] * 4, "the upgrade texts of a fresh tech tree"))
    # The match, paused by the window while it was open, runs again: paused for the quicksave.
    game.key("space")
    for level in (9, 10):
        load_with_tech_levels(game, level)
        shot = wait_upgrade_texts(game, [level] * 4, "the upgrade texts at level %d" % level)
        if level == 10:
            for track in range(4):
                check(max_caption_inside(shot, track), "the maximum caption of track %d is not whole on two lines "
                      "inside its button (%s)" % (track, os.path.basename(shot.path)))
        close_upgrade_window(game, shot)
    quit_from_match(env, game)


SAVE_WINDOW = (44, 20, 171, 156)  # opened from the in-game menu: centred over the view
LOAD_WINDOW = (44, 20, 171, 144)


def save_window_shown(shot):
    x, y, w, h = SAVE_WINDOW
    return has_text(shot, "Save game", "small bold", WHITE, (x, y + 4, w, 10))


def slot_point(window, i):
    """A point inside the hit rectangle of slot i (0 to 2), clear of its texts."""
    x, y, w, h = window
    return x + 15 + 120, y + 20 + 30 * i + 22


def slot_selected(shot, window, i):
    """Whether slot i is the chosen one: a white bar of 3 x 21 pixels stands left of it."""
    x, y, w, h = window
    return all(shot.px(x + 10 + dx, y + 23 + 30 * i + dy) == WHITE for dx in range(3) for dy in range(21))


@step("save slot and load")
def step_save_and_load(env):
    game, _, _ = start_random_game(env, "saveslot")
    close_level_start(game)
    wait_clock(game, lambda t: t >= 2, 10, "the clock at 00:02")
    open_ingame_menu(game)
    x, y, w, h = SAVE_WINDOW
    shot = game.press((89 + 3, 89 + 14), save_window_shown, 4, "the save window", park=PARK)
    expect_at(shot, "SLOT 1: UNUSED", "small", WHITE, (x + 20, y + 30), "slot")
    shot = game.press(slot_point(SAVE_WINDOW, 0), lambda s: slot_selected(s, SAVE_WINDOW, 0), 4,
                      "slot 1 chosen in the save window", park=PARK)
    save = expect_text(shot, "Save", "pixel", PIXEL_YELLOW, (x + 20, y + 10 + 105, 60, 17), "Save button")
    slot1 = game.file("savegames", "slot1.xml")
    click_caption(game, save, "Save", lambda s: os.path.exists(slot1), "savegames/slot1.xml written by Save")
    wait_file(slot1)
    # The save window is gone and the in-game menu is on top again: load the slot from it.
    shot = game.wait_screen(lambda s: not save_window_shown(s) and ingame_menu_shown(s), 5,
                            "the in-game menu after saving")
    saved_clock = read_clock(shot)
    x, y, w, h = LOAD_WINDOW
    shot = game.press((89 + 3, 69 + 14), lambda s: has_text(s, "Load game", "small bold", WHITE, (x, y + 4, w, 10)),
                      4, "the load window", park=PARK)
    expect_text(shot, "Random game in", "small", WHITE, (x + 20, y + 23, 130, 7), "map name of slot 1")
    expect_text(shot, "Playing", "small", LIGHTGREY, (x + 20, y + 30, 130, 7), "player of slot 1")
    expect_text(shot, "Created at", "small", LIGHTGREY, (x + 20, y + 37, 130, 7), "time of slot 1")
    expect_at(shot, "SLOT 2: UNUSED", "small", WHITE, (x + 20, y + 60), "slot")
    shot = game.press(slot_point(LOAD_WINDOW, 0), lambda s: slot_selected(s, LOAD_WINDOW, 0), 4,
                      "slot 1 chosen in the load window", park=PARK)
    load = expect_text(shot, "Load", "pixel", PIXEL_YELLOW, (x + 20, y + 10 + 105, 60, 17), "Load button")
    click_caption(game, load, "Load", lambda s: not has_text(s, "Load game", "small bold", WHITE, (x, y + 4, w, 10)),
                  "the load window closed by Load")
    # The match of the slot, saved behind the in-game menu: no window open, the clock standing still.
    shot = game.wait_screen(lambda s: read_clock(s) is not None and
                            not has_text(s, "Load game", "small bold", WHITE, (x, y + 4, w, 10)) and
                            not ingame_menu_shown(s), 10,
                            "the loaded match without windows")
    first = read_clock(shot)
    check(abs(first - saved_clock) <= 1, "the loaded match's clock reads %s s, the saved one %s s" % (first, saved_clock))
    time.sleep(1.5)
    shot = game.screenshot()
    check(read_clock(shot) == first, "the loaded match is not paused: its clock ran from %s to %s s" % (first, read_clock(shot)))
    game.check_running()
    quit_from_match(env, game)


@step("clicks while stopped")
def step_clicks_while_stopped(env):
    """Clicks made while the game's process is stopped: the move onto the target, the press, the release
    and the move on reach the game together, and each click counts where it was made, the first time:
    the main menu's Skirmish Game (with the window's focus coming back), the drop-downs' entries, a slot
    of the save window and a click on a planet that sends ships."""
    game = start_skirmish(env, "clickstopped", "NOOB", stopped=True)
    open_ingame_menu(game)
    game.press((89 + 3, 89 + 14), save_window_shown, 4, "the save window", park=PARK)
    game.press(slot_point(SAVE_WINDOW, 1), lambda s: slot_selected(s, SAVE_WINDOW, 1), 4,
               "slot 2 chosen in the save window", park=PARK, stopped=True)
    game.key("Escape")
    game.wait_screen(lambda s: not save_window_shown(s) and ingame_menu_shown(s), 5, "the in-game menu after Escape")
    game.press((89 + 3, 19 + 14), lambda s: not ingame_menu_shown(s), 4, "the match after Continue", park=PARK)
    own, other = load_outcome(env, game, "NOOB", {1: 150, 2: 1})
    send_ships(game, select_own_planet(game, own, other), own, other, stopped=True)
    back_to_main_menu(env, game, wait_match_end(game, "won"))


@step("settings kept over a restart")
def step_settings_restart(env):
    game = start_at_main_menu(env, "settingsrestart")
    wx, wy = MENU_WINDOW_X, MENU_WINDOW_Y
    sx, sy = wx + 12, wy + 20
    cx, cy = wx + 20, wy + 10 + 10  # the widgets' top-left in the screen
    click_main_menu_button(game, 213, lambda s: has_text(s, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8)),
                           "the settings window")
    # The SFX slider: 50 pixels for 0 to 100.
    shot = game.press((cx + 55 + 25, cy + 5), lambda s: has_text(s, "50 %", "small", WHITE, (sx + 116, sy + 1, 30, 8)),
                      3, "\"50 %\" beside the SFX slider", park=PARK)
    x1 = expect_text(shot, "x1", "pixel", PIXEL_YELLOW, (cx + 55, cy + 66, 19, 14), "size preset")
    shot = click_caption(game, x1, "x1", lambda s: has_text(s, "320", "small", BLACK, (cx + 55, cy + 50, 35, 14)) and
                         has_text(s, "200", "small", BLACK, (cx + 102, cy + 50, 35, 14)), "320 x 200 in the size inputs")
    done = expect_text(shot, "DONE", "pixel", PIXEL_YELLOW, (cx + 28, cy + 102, 80, 17), "DONE button")
    # Closing the window makes a new window of 320 x 200: a screenshot key sent meanwhile could go to
    # the old one, so the closed window is looked for in the new one.
    game.click(*caption_point(done, "DONE"), park=PARK)
    game.find_window(10, size=(320, 200))
    time.sleep(0.5)
    game.find_window(10, size=(320, 200))  # the game may make its window more than once
    shot = wait_main_menu(game)
    check(shot.scale == 1, "the screenshot is not 320 x 200 in a 320 x 200 window (%s)" % os.path.basename(shot.path))
    check(not has_text(shot, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8)), "the settings window stayed open")
    quit_from_main_menu(env, game)
    settings = read_settings(game.file("config", "settings.xml"))
    for key, value in (("volume_sfx", "50"), ("screen_width", "320"), ("screen_height", "200")):
        check(settings.get(key) == value, "config/settings.xml holds %s=%r, not %r" % (key, settings.get(key), value))
    # The next start: a 320 x 200 window, and the slider shows 50 %.
    game.start()
    check(game.geometry() == (320, 200), "the restarted game's window is %d x %d, not 320 x 200" % game.geometry())
    wait_main_menu(game)
    click_main_menu_button(game, 213, lambda s: has_text(s, "50 %", "small", WHITE, (sx + 116, sy + 1, 30, 8)),
                           "\"50 %\" beside the SFX slider after the restart")
    escape_to_main_menu(game, "SFX Volume:", "small", WHITE, (sx, sy, 60, 8))
    quit_from_main_menu(env, game)


def read_settings(path):
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    return {child.tag.lower(): child.get("value", child.text) for child in root}


@step("whole run")
def step_whole_run(env):
    if env.whole_run_problems:
        raise StepFailure("\n".join("%s (%s): %s" % p for p in env.whole_run_problems))
