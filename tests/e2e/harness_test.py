#!/usr/bin/python3
"""Checks of the end-to-end harness itself, run without a display: a stand-in for the game writes a
given standard error and ends with a given status, and the harness's verdict on the step is read;
the steps' readers of the screen are given screenshots the game took.

  /usr/bin/python3 tests/e2e/harness_test.py
"""
import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import planets  # noqa: E402
import run_e2e  # noqa: E402
import steps  # noqa: E402
from harness import Screenshot, StepFailure, check, wait_for  # noqa: E402

DATA = os.path.join(HERE, "..", "data", "e2e")
OPTIONS = "detect_leaks=0:detect_stack_use_after_return=0"


def game_stand_in(stderr_file, status):
    """A shell script in the game's place: notes the ASAN_OPTIONS it was given, writes the file to
    standard error and ends with the status."""
    copy = 'cat "%s" >&2\n' % stderr_file if stderr_file else ""
    return '#!/bin/sh\nprintf "%%s" "$ASAN_OPTIONS" > asan_options_seen.txt\n%sexit %d\n' % (copy, status)


def start_and_wait(env):
    """A step that starts one game and expects it to end with status 0."""
    game = env.game("game")
    game.launch()
    code = game.wait_exit(20)
    check(code == 0, "the game ended with status %s" % code)


class StepVerdict(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="e2e-harness-")
        self.addCleanup(shutil.rmtree, self.root)

    def run_step(self, stderr_file, status):
        case = tempfile.mkdtemp(dir=self.root)
        repo, build = os.path.join(case, "repo"), os.path.join(case, "build")
        os.makedirs(repo)
        os.makedirs(os.path.join(build, "run"))
        with open(os.path.join(build, "asan_options.txt"), "w") as f:
            f.write(OPTIONS + "\n")
        binary = os.path.join(build, "run", "ostravel")
        with open(binary, "w") as f:
            f.write(game_stand_in(stderr_file, status))
        os.chmod(binary, 0o755)
        env = run_e2e.Environment(repo, build, display=":0")
        env.work_dir = os.path.join(case, "step")
        os.makedirs(env.work_dir)
        error = run_e2e.run_step(env, start_and_wait)
        with open(os.path.join(env.work_dir, "game", "asan_options_seen.txt")) as f:
            seen = f.read()
        return error, seen

    def test_a_sanitizer_report_fails_the_step_with_the_report_whatever_the_status(self):
        asan = os.path.join(DATA, "asan_report.txt")
        ubsan = os.path.join(DATA, "ubsan_report.txt")
        cases = [
            # stderr, status, texts the step's failure holds (none: the step passes)
            (None, 0, None),
            (None, 1, ["the game ended with status 1"]),
            (asan, 1, ["the game ended with status 1", "ERROR: AddressSanitizer: heap-use-after-free",
                       "SUMMARY: AddressSanitizer: heap-use-after-free uaf.cpp:5 in main"]),
            (asan, 0, ["sanitizer report of game game in stderr.txt",
                       "ERROR: AddressSanitizer: heap-use-after-free", "freed by thread T0 here:"]),
            (ubsan, 0, ["overflow.cpp:5:16: runtime error: signed integer overflow"]),
        ]
        for stderr_file, status, expected in cases:
            with self.subTest(stderr=stderr_file and os.path.basename(stderr_file), status=status):
                error, seen = self.run_step(stderr_file, status)
                self.assertEqual(seen, OPTIONS, "the game was not given the build's ASAN_OPTIONS")
                if expected is None:
                    self.assertIsNone(error)
                    continue
                self.assertIsNotNone(error, "the step passed")
                for text in expected:
                    self.assertIn(text, error)
                self.assertNotIn("Shadow byte legend", error, "the report runs on past its summary")


def mouse_events(args):
    """The events of an xdotool command of moves, presses, releases and sleeps: ("move", x, y),
    ("down", button), ("up", button) and ("sleep", seconds)."""
    events, i = [], 0
    while i < len(args):
        if args[i] == "mousemove":
            events.append(("move", args[i + 1], args[i + 2]))
            i += 3
        else:
            kind = {"mousedown": "down", "mouseup": "up", "sleep": "sleep"}[args[i]]
            events.append((kind, float(args[i + 1]) if kind == "sleep" else args[i + 1]))
            i += 2
    return events


class StoppedGame(unittest.TestCase):
    """A stand-in that sleeps in the game's place, stopped for the keys typed and the clicks made
    meanwhile."""

    def setUp(self):
        root = tempfile.mkdtemp(prefix="e2e-harness-")
        self.addCleanup(shutil.rmtree, root)
        repo, build = os.path.join(root, "repo"), os.path.join(root, "build")
        os.makedirs(repo)
        os.makedirs(os.path.join(build, "run"))
        binary = os.path.join(build, "run", "ostravel")
        with open(binary, "w") as f:
            f.write("#!/bin/sh\nexec sleep 60\n")
        os.chmod(binary, 0o755)
        self.env = run_e2e.Environment(repo, build, display=":0")
        self.env.work_dir = os.path.join(root, "step")
        os.makedirs(self.env.work_dir)

    def test_the_game_is_stopped_in_the_body_and_runs_on_however_the_body_ends(self):
        for fails in (False, True):
            with self.subTest(body_fails=fails):
                game = self.env.game("game%d" % fails)
                game.launch()
                self.addCleanup(game.kill)
                seen = []

                def body():
                    with game.stopped():
                        seen.append(game.process_state())
                        if fails:
                            raise StepFailure("the body failed")
                if fails:
                    self.assertRaises(StepFailure, body)
                else:
                    body()
                self.assertEqual(seen, ["T"])
                wait_for(lambda: game.process_state() not in ("T", None), 10, 0.05, "the stand-in continued")


    def test_a_click_is_sent_once_and_the_mouse_moves_on_right_after_the_release(self):
        # A window of 640 x 400 (two screen pixels to a virtual one) at (10, 20) on the screen; the
        # virtual pixel (100, 50) is the screen pixel (210, 120), the place to park (316, 100) is (642, 220).
        point, park, end = ("210", "120"), ("642", "220"), ("270", "180")
        cases = [
            # what the step does, whether the game is stopped for it, whether its effect shows, where
            # the button is released
            ("press", False, True, point),
            ("press", False, False, point),
            ("press", True, True, point),
            ("press", True, False, point),
            ("drag", False, None, end),
        ]
        for n, (action, stopped, shows, release) in enumerate(cases):
            with self.subTest(action=action, stopped=stopped, effect_shows=shows):
                game = self.env.game("clicks%d" % n)
                game.launch()
                self.addCleanup(game.kill)
                game.window = "1"
                sent, shots = [], []

                def xdo(args, *rest, **options):
                    out = ""
                    if args[0] == "getwindowgeometry":
                        out = "WINDOW=1\nX=10\nY=20\nWIDTH=640\nHEIGHT=400\nSCREEN=0\n"
                    else:
                        sent.append((mouse_events(args), game.process_state()))
                    return mock.Mock(returncode=0, stdout=out, stderr="")

                def screenshot():
                    shots.append(game.process_state())
                    return mock.Mock(path="shot.png")
                with mock.patch.object(game, "xdo", xdo), mock.patch.object(game, "screenshot", screenshot), \
                        mock.patch("harness.SHORTEST_WAIT", 0.3):
                    if action == "drag":
                        game.drag((100, 50), (130, 80), park=(316, 100))
                    elif shows:
                        game.press((100, 50), lambda shot: True, 0.3, "the effect", park=(316, 100), stopped=stopped)
                    else:
                        self.assertRaises(StepFailure, game.press, (100, 50), lambda shot: False, 0.3, "the effect",
                                          park=(316, 100), stopped=stopped)
                # One command with one press and one release, whether the effect shows or not, made while
                # the game is stopped when it is to be; the effect is looked for only while the game runs.
                self.assertEqual(len(sent), 1, sent)
                events, state = sent[0]
                self.assertEqual(state == "T", stopped, "the state of the game's process: %s" % state)
                self.assertNotIn("T", shots)
                kinds = [e[0] for e in events]
                self.assertEqual((kinds.count("down"), kinds.count("up")), (1, 1), events)
                down, up = kinds.index("down"), kinds.index("up")
                self.assertEqual(events[:down + 1], [("move",) + point, ("down", "1")])
                self.assertEqual([e for e in events[:up] if e[0] == "move"][-1], ("move",) + release)
                # The mouse moves on at once: nothing between the release and the move to the park.
                self.assertEqual(events[up:], [("up", "1"), ("move",) + park])
                # Held as briefly as a quick player does: far from the game's long click of 400 ms.
                held = sum(e[1] for e in events[down:up] if e[0] == "sleep")
                self.assertLess(held, 0.25)


class StandInDisplay:
    """In the private X server's place: writes its log and has a name."""

    def __init__(self, log_path):
        self.name = ":0"
        with open(log_path, "w") as f:
            f.write("stand-in X server\n")

    def close(self):
        pass


def failing_step(env):
    with open(os.path.join(env.work_dir, "screenshot.png"), "w") as f:
        f.write("what the failing step saw")
    check(False, "the step failed")


def passing_step(env):
    with open(os.path.join(env.work_dir, "screenshot.png"), "w") as f:
        f.write("what the passing step saw")


class KeptFolders(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp(prefix="e2e-harness-")
        self.addCleanup(shutil.rmtree, self.build)
        os.makedirs(os.path.join(self.build, "run"))
        open(os.path.join(self.build, "run", "ostravel"), "w").close()

    def run_e2e(self, chosen):
        """One whole run of run_e2e.py with the steps (name, function); returns its exit status."""
        out = io.StringIO()
        with mock.patch.object(steps, "STEPS", chosen), mock.patch("harness.Display", StandInDisplay), \
                mock.patch("shutil.which", return_value="/bin/true"), \
                mock.patch.object(sys, "argv", ["run_e2e.py", "--build", self.build]), \
                contextlib.redirect_stdout(out):
            return run_e2e.main()

    def step_folders(self):
        """[(folder name, the screenshot it holds)] of the step folders under the build's e2e/."""
        found = []
        for folder, _, files in os.walk(os.path.join(self.build, "e2e")):
            if "screenshot.png" in files:
                with open(os.path.join(folder, "screenshot.png")) as f:
                    found.append((os.path.basename(folder), f.read()))
        return sorted(found)

    def test_the_folder_of_a_failing_step_outlives_later_runs_and_passed_steps_leave_none(self):
        self.assertEqual(self.run_e2e([("fails", failing_step), ("passes", passing_step)]), 1)
        kept = [("fails", "what the failing step saw")]
        self.assertEqual(self.step_folders(), kept)
        # A later run, passing or failing, removes nothing of the earlier one.
        self.assertEqual(self.run_e2e([("passes", passing_step)]), 0)
        self.assertEqual(self.step_folders(), kept)
        self.assertEqual(self.run_e2e([("passes", passing_step), ("fails", failing_step)]), 1)
        self.assertEqual(self.step_folders(), kept * 2)
        # Each kept step folder has the X server's log of its run beside it; a passed run left no
        # folder of its own.
        runs = os.listdir(os.path.join(self.build, "e2e"))
        self.assertEqual(len(runs), 2, runs)
        for run in runs:
            self.assertEqual(sorted(os.listdir(os.path.join(self.build, "e2e", run))), ["fails", "xvfb.log"])


class PausedNotice(unittest.TestCase):
    """A paused random match whose map put a white planet below "PAUSED" at (5, 8)."""
    SHOT = os.path.join(DATA, "paused_over_planet.png")
    TEXT = (5, 8, 23, 5)

    def repaint(self, shot, colour, only_white=False):
        x0, y0, w, h = self.TEXT
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                i = y * shot.width + x
                if not only_white or shot.data[i] == (255, 255, 255):
                    shot.data[i] = colour

    def test_the_notice_is_read_over_the_planet_but_not_in_a_white_block_or_without_its_strokes(self):
        cases = [
            # what is painted over the text's box, whether "PAUSED" is read there
            ("nothing", None, False, True),
            ("a white block", (255, 255, 255), False, False),
            ("black over the white strokes", (0, 0, 0), True, False),
        ]
        for name, colour, only_white, shown in cases:
            with self.subTest(painted=name):
                shot = Screenshot(self.SHOT)
                if colour:
                    self.repaint(shot, colour, only_white)
                self.assertEqual(steps.paused_shown(shot), shown)


class PopulationAbovePlanets(unittest.TestCase):
    def test_each_planet_reads_the_number_centred_over_it_beside_the_paused_notice(self):
        # A paused skirmish whose human planet lies at the view's corner: its "1" stands three
        # pixels beside the "D" of "PAUSED".
        shot = Screenshot(os.path.join(DATA, "population_beside_paused.png"))
        sprites = planets.PlanetSprites(os.path.join(HERE, "..", ".."))
        found = {planet[0]: planets.population(shot, planet) for planet in sprites.find(shot)}
        self.assertEqual(found, {1: 1, 2: 150})


class InputFields(unittest.TestCase):
    """The skirmish screen with its map height field being edited: "198" with the caret before the "8",
    whose first column the caret's bar covers below its top row, in both phases of the caret's blink.
    The other fields are not being edited."""
    SHOTS = {phase: os.path.join(DATA, "skirmish_height_edited_caret_%s.png" % phase) for phase in ("shown", "hidden")}

    def test_a_field_shows_its_text_and_caret_in_either_phase_of_the_blink_and_nothing_else(self):
        height, width, count = steps.SKIRMISH_HEIGHT, steps.SKIRMISH_WIDTH, steps.SKIRMISH_PLANETS
        cases = [
            # caret phase, field, text, caret (None: not being edited), whether the field shows them
            ("shown", height, "198", 2, True),
            ("hidden", height, "198", 2, True),
            ("shown", height, "198", 3, False),
            ("shown", height, "198", 1, False),
            ("shown", height, "19", 2, False),
            ("hidden", height, "98", 1, False),
            ("hidden", height, "198", None, False),
            ("shown", width, "259", None, True),
            ("shown", width, "259", 3, False),
            ("hidden", count, "10", None, True),
            ("hidden", count, "1", None, False),
        ]
        shots = {phase: Screenshot(path) for phase, path in self.SHOTS.items()}
        for phase, field, text, caret, shown in cases:
            with self.subTest(caret_phase=phase, field=field, text=text, caret=caret):
                self.assertEqual(steps.field_shows(shots[phase], field, text, caret), shown)

    def test_a_failure_tells_the_text_under_the_caret_and_where_the_caret_stands(self):
        cases = [
            ("shown", steps.SKIRMISH_HEIGHT, "'198', being edited, the caret before character 2"),
            ("hidden", steps.SKIRMISH_HEIGHT, "'198', being edited"),
            ("shown", steps.SKIRMISH_WIDTH, "'259', not being edited"),
        ]
        for phase, field, told in cases:
            with self.subTest(caret_phase=phase, field=field):
                self.assertEqual(steps.read_field(Screenshot(self.SHOTS[phase]), field), told)


def meet(a, b):
    """Whether the boxes (x, y, w, h) share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def inside(a, b):
    return b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


class SkirmishHomePlanets(unittest.TestCase):
    """The quicksave a skirmish step sets up and loads, from the quicksave of a skirmish whose map put
    the human's home planet in the view's top-left corner: its population number stood under "PAUSED",
    and the paused match with the populations set up was never seen."""
    SAVE = os.path.join(DATA, "skirmish_home_in_corner.xml")

    def test_each_home_planet_gets_its_population_and_stands_where_the_paused_view_shows_it_whole(self):
        import xml.etree.ElementTree as ET
        vx, vy, _, _ = planets.VIEW
        ink, _, width = steps.gm.FONTS["image"].mask("PAUSED")
        notice = (5, 8 + min(dy for _, dy in ink), width + 1, max(dy for _, dy in ink) - min(dy for _, dy in ink) + 1)
        for populations in ({1: 150, 2: 1}, {1: 1, 2: 150}):
            with self.subTest(populations=populations):
                path = os.path.join(tempfile.mkdtemp(prefix="e2e-harness-"), "quicksave.xml")
                self.addCleanup(shutil.rmtree, os.path.dirname(path))
                shutil.copy(self.SAVE, path)
                steps.set_home_planets(path, populations, "NOOB")
                shown = {}
                for planet in ET.parse(path).getroot().iter("TPlanet"):
                    fields = {f.get("name"): f for f in planet.findall("field")}
                    owner = int(fields["ownerID"].text)
                    self.assertEqual(int(fields["population"].text), populations[owner])
                    position = {f.get("name"): float(f.text) for f in fields["position"].find("TVec2D").findall("field")}
                    x, y = int(position["x"]), int(position["y"])
                    size = int(fields["size"].text)
                    area = tuple(int(v) for v in fields["area"].find("TRectangle").get("serialized").split(","))
                    self.assertEqual(area, (x - size // 2, y - size // 2, size, size), "area apart from the position")
                    sx, sy = x + vx, y + vy
                    # The game draws the number centred in this block above the planet, and the
                    # selection marker 2 pixels around its area.
                    number = (sx - 8, sy - 14, 20, 10)
                    marker = (sx - size // 2 - 2, sy - size // 2 - 2, size + 5, size + 5)
                    self.assertTrue(inside(number, planets.VIEW), "number %s leaves the view" % (number,))
                    self.assertFalse(meet(number, notice), "number %s under \"PAUSED\" %s" % (number, notice))
                    self.assertTrue(inside(marker, steps.SAFE_VIEW), "planet %s in the view's scrolling margins" % (marker,))
                    shown[owner] = (number, marker)
                self.assertEqual(sorted(shown), [1, 2])
                for a, b in ((1, 2), (2, 1)):
                    self.assertFalse(meet(shown[a][0], shown[b][0]) or meet(shown[a][0], shown[b][1]),
                                     "the number of planet %d meets planet %d" % (a, b))


if __name__ == "__main__":
    unittest.main()
