"""Runs the real game binary under its own X server and drives it with real X events.

Display: a private Xvfb (no window manager). Game: one run of the game in a scratch folder that holds
a copy of the executable (the game makes its own folder the working directory), config/, assets/ and
savegames/; it is driven with xdotool and read back from its F12 screenshots and its logs.
"""
import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import time

from PIL import Image

from glyphmatch import PALETTE_SET

VIRTUAL_W, VIRTUAL_H = 320, 200


class StepFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise StepFailure(message)


# A busy machine stalls the game or the X server for seconds at times: no wait gives up sooner.
SHORTEST_WAIT = 10


# How long a click holds the button down: a quick player's click, 50 to 100 ms. Well below the 400 ms
# after which the game takes a click for a long one (as a right click, for widgets), so that a stall of
# the machine in the middle of a click has a third of a second to pass before it changes the click.
CLICK_HOLD = 0.06
# A drag moves the mouse from the press to the release in this many steps, this many seconds apart: a
# quick sweep of the hand.
DRAG_STEPS, DRAG_STEP_TIME = 6, 0.03


def wait_for(predicate, timeout, interval=0.1, message="condition"):
    """Calls predicate until it returns a true value and returns that; fails after timeout seconds (at
    least SHORTEST_WAIT)."""
    timeout = max(timeout, SHORTEST_WAIT)
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            raise StepFailure("timed out after %.1f s waiting for %s" % (timeout, message))
        time.sleep(interval)


class Display:
    """A private Xvfb server; its number comes from the server itself (-displayfd)."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            end = time.monotonic() + 20
            while not number.endswith(b"\n") and time.monotonic() < end:
                # A server that never writes its number is not waited for beyond the deadline.
                if not select.select([pipe], [], [], max(0.0, end - time.monotonic()))[0]:
                    break
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            self.close()
            raise RuntimeError("Xvfb did not start (see %s)" % log_path)
        self.name = ":" + number.strip().decode()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


class Screenshot:
    """One F12 screenshot, read in virtual pixels (one virtual pixel is scale x scale image pixels)."""

    def __init__(self, path):
        self.path = path
        image = Image.open(path)
        image.load()
        self.mode = image.mode
        self.size = image.size
        w, h = image.size
        self.scale = w // VIRTUAL_W
        check(self.scale >= 1 and w == VIRTUAL_W * self.scale and h == VIRTUAL_H * self.scale,
              "screenshot %s is %d x %d, not a whole multiple of %d x %d" % (path, w, h, VIRTUAL_W, VIRTUAL_H))
        rgb = image.convert("RGB")
        if self.scale > 1:
            rgb = rgb.resize((VIRTUAL_W, VIRTUAL_H), Image.NEAREST, box=(0, 0, w, h))
        self.full = image
        self.width, self.height = VIRTUAL_W, VIRTUAL_H
        self.data = list(rgb.getdata())

    def px(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.data[y * self.width + x]
        return None

    def off_palette(self):
        """Image pixels whose colour is none of the 16 base colours, as (x, y, colour), at most 10."""
        out = []
        for i, c in enumerate(self.full.convert("RGB").getdata()):
            if c not in PALETTE_SET:
                out.append((i % self.size[0], i // self.size[0], c))
                if len(out) >= 10:
                    break
        return out

    def blocks_uniform(self):
        """Whether every virtual pixel is drawn as a uniform scale x scale block."""
        if self.scale == 1:
            return True
        p = self.full.convert("RGB").load()
        s = self.scale
        for y in range(0, self.size[1], s):
            for x in range(0, self.size[0], s):
                c = p[x, y]
                for dy in range(s):
                    for dx in range(s):
                        if p[x + dx, y + dy] != c:
                            return False
        return True


LOG_LINE = re.compile(r"^\[\d\d:\d\d:\d\d\] (?P<type>[A-Z ]{8}) \| (?P<function>[^:]*): (?P<message>.*)$")


class Game:
    """One run of the game in its own scratch folder."""

    def __init__(self, env, name):
        self.env = env
        self.name = name
        self.dir = os.path.join(env.work_dir, name)
        if os.path.exists(self.dir):
            shutil.rmtree(self.dir)
        os.makedirs(self.dir)
        for folder in ("config", "assets", "savegames"):
            src = os.path.join(env.repo, folder)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(self.dir, folder))
            else:
                os.makedirs(os.path.join(self.dir, folder))
        exe = os.path.join(self.dir, "ostravel")
        try:
            os.link(env.binary, exe)
        except OSError:
            shutil.copy2(env.binary, exe)
        self.proc = None
        self.window = None
        self.returncode = None
        self.screenshots = []
        self.runs = 0
        self.earlier_logs = []

    # -- process ----------------------------------------------------------------------------------

    def start(self):
        """Starts (or starts again) the game in its folder and waits for its window."""
        self.launch()
        self.find_window()
        return self

    def launch(self):
        """Starts (or starts again) the game's process in its folder."""
        if self.runs:
            # The game empties its logs when it starts: the earlier run's are kept beside them.
            for log in ("log.app.txt", "log.app.error.txt"):
                if os.path.exists(self.file(log)):
                    shutil.copy2(self.file(log), self.file(log.replace(".txt", ".run%d.txt" % self.runs)))
            self.earlier_logs.append(self.log_lines())
        self.runs += 1
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.env.display,
            "SDL_VIDEODRIVER": "x11",
            # No sound device is reachable: no sound server, no server started on demand, no ALSA
            # configuration (so no default device).
            "PULSE_SERVER": "unix:" + os.path.join(self.dir, "no-sound-server"),
            "JACK_NO_START_SERVER": "1",
            "ALSA_CONFIG_PATH": os.path.join(self.dir, "no-alsa.conf"),
        })
        env.update(self.env.sanitizer_env)
        open(os.path.join(self.dir, "no-alsa.conf"), "w").close()
        suffix = "" if self.runs == 1 else ".%d" % self.runs
        self.stdout = open(os.path.join(self.dir, "stdout%s.txt" % suffix), "w")
        self.stderr = open(os.path.join(self.dir, "stderr%s.txt" % suffix), "w")
        self.returncode = None
        self.proc = subprocess.Popen(["./ostravel"], cwd=self.dir, env=env, stdout=self.stdout,
                                     stderr=self.stderr, start_new_session=True)

    def find_window(self, timeout=30, size=None):
        """Waits for the game's window (also after the game made a new one, possibly of the given
        size), gives it the focus and returns it. A window that vanishes meanwhile is waited out."""
        def search():
            self.check_running()
            r = self.xdo(["search", "--sync", "--onlyvisible", "--name", "^Ostravel"], timeout=2, check=False)
            ids = r.stdout.split() if r and r.returncode == 0 else []
            if not ids:
                return None
            self.window = ids[-1]
            try:
                if size and self.geometry(retry=False) != size:
                    return None
                self.focus(retry=False)
            except StepFailure:
                return None
            return self.window
        return wait_for(search, timeout, 0.2, "the game's window" + (" of %d x %d" % size if size else ""))

    def focus(self, retry=True):
        self.xdo(["windowfocus", self.window], retry=retry)
        wait_for(lambda: self.xdo(["getwindowfocus"]).stdout.strip() == self.window, 5, 0.1,
                 "the keyboard focus on the game's window")

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def check_running(self):
        if self.proc is not None and self.proc.poll() is not None:
            self.returncode = self.proc.returncode
            raise StepFailure("the game ended unexpectedly with status %s" % self.proc.returncode)

    def wait_exit(self, timeout=20):
        try:
            self.returncode = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise StepFailure("the game did not end within %d s" % timeout)
        self._close_files()
        return self.returncode

    def kill(self):
        if self.proc is not None and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(5)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait()
        self._close_files()

    def _close_files(self):
        for f in (getattr(self, "stdout", None), getattr(self, "stderr", None)):
            if f and not f.closed:
                f.close()

    # -- X input ----------------------------------------------------------------------------------

    def xdo(self, args, timeout=10, check=True, retry=True):
        env = dict(os.environ, DISPLAY=self.env.display)
        # A query or a mouse move whose answer is needed and that a stalled X server left unanswered is
        # asked again; a press is not, since it may have been half delivered.
        presses = any(a in ("mousedown", "mouseup", "keydown", "keyup") for a in args)
        attempts = 3 if check and not presses else 1
        for attempt in range(attempts):
            try:
                r = subprocess.run(["xdotool"] + args, env=env, capture_output=True, text=True, timeout=timeout)
                break
            except subprocess.TimeoutExpired:
                if attempt + 1 < attempts:
                    continue
                if check:
                    raise StepFailure("xdotool %s did not return within %d s, %d times" % (" ".join(args), timeout, attempts))
                return None
        if r.returncode != 0 and "BadWindow" in r.stderr and self.window in args and retry:
            # The game made a new window (a new size or mode): the same request goes to that one.
            old = self.window
            self.find_window()
            return self.xdo([self.window if a == old else a for a in args], timeout, check, retry=False)
        if check and r.returncode != 0:
            raise StepFailure("xdotool %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r

    def placement(self, retry=True):
        """The window's top-left corner on the screen and its size: x, y, width, height."""
        out = self.xdo(["getwindowgeometry", "--shell", self.window], retry=retry).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def geometry(self, retry=True):
        return self.placement(retry)[2:]

    def title(self):
        return self.xdo(["getwindowname", self.window]).stdout.rstrip("\n")

    def _screen_points(self, *points):
        """The screen pixels of the virtual pixels (vx, vy), as xdotool's arguments: the top-left
        screen pixel of each, so that the game reads whole virtual positions. Screen positions, not
        the window's: a move in the middle of a click cannot fail on a window the game has just
        replaced, and the click is never sent again (see xdo)."""
        wx, wy, w, h = self.placement()
        scale = min(w / VIRTUAL_W, h / VIRTUAL_H)
        ox, oy = wx + (w - VIRTUAL_W * scale) / 2, wy + (h - VIRTUAL_H * scale) / 2
        return [(str(int(ox + vx * scale)), str(int(oy + vy * scale))) for vx, vy in points]

    def move(self, vx, vy):
        """Moves the mouse to the virtual pixel (vx, vy)."""
        self.check_running()
        self.xdo(["mousemove", *self._screen_points((vx, vy))[0]])

    def click(self, vx, vy, button=1, park=None):
        """Moves the mouse to the virtual pixel and clicks there, as a quick player does: the press
        follows the move at once, the release CLICK_HOLD later, and with park the mouse moves on to that
        virtual pixel right after the release, all in one xdotool command."""
        self.check_running()
        (x, y), *rest = self._screen_points((vx, vy), *([park] if park else []))
        args = ["mousemove", x, y, "mousedown", str(button), "sleep", str(CLICK_HOLD), "mouseup", str(button)]
        for px, py in rest:
            args += ["mousemove", px, py]
        self.xdo(args)

    def press(self, point, effect, timeout, what, park=None, stopped=False, refocus=False):
        """Clicks once at point, the mouse moving on to park right after the release, and waits until
        effect(screenshot) holds; returns that screenshot. With stopped the game's process is stopped
        for the click and the move: all of it reaches the game at once when it runs on. With refocus
        the window loses the keyboard focus before and gets it back right before the press, as when
        the player clicks into it from another window."""
        if refocus:
            self.xdo(["windowfocus", self.root_window()])
        with self.stopped() if stopped else contextlib.nullcontext():
            if refocus:
                self.xdo(["windowfocus", self.window])
            self.click(*point, park=park)
        return self.wait_screen(effect, timeout, what)

    def root_window(self):
        return self.xdo(["search", "--maxdepth", "0", "--name", ""]).stdout.split()[0]

    def drag(self, start, end, park=None):
        """Presses the left button at start, sweeps the mouse to end in DRAG_STEPS steps and releases it
        there; with park the mouse moves on to that virtual pixel right after the release."""
        self.check_running()
        sweep = [(start[0] + (end[0] - start[0]) * i / DRAG_STEPS, start[1] + (end[1] - start[1]) * i / DRAG_STEPS)
                 for i in range(DRAG_STEPS + 1)]
        points = self._screen_points(*sweep, *([park] if park else []))
        args = ["mousemove", *points[0], "mousedown", "1"]
        for x, y in points[1:DRAG_STEPS + 1]:
            args += ["sleep", str(DRAG_STEP_TIME), "mousemove", x, y]
        args += ["mouseup", "1"]
        for x, y in points[DRAG_STEPS + 1:]:
            args += ["mousemove", x, y]
        self.xdo(args)

    def key(self, name, hold=0.08):
        """A key press to the focused window: the game's, also after it made a new one."""
        self.check_running()
        focused = self.xdo(["getwindowfocus"], check=False)
        if not focused or focused.stdout.strip() != self.window:
            self.find_window()
        self.xdo(["keydown", name, "sleep", str(hold), "keyup", name])
        time.sleep(0.05)

    @contextlib.contextmanager
    def stopped(self):
        """Stops the game's process for the body of the with statement and continues it however the
        body ends: what is sent meanwhile waits in the X connection and reaches the game in one
        update. The stopped game answers no F12: take no screenshot meanwhile."""
        self.check_running()
        os.killpg(self.proc.pid, signal.SIGSTOP)
        try:
            wait_for(lambda: self.process_state() == "T", 5, 0.01, "the game's process stopped")
            yield
        finally:
            try:
                os.killpg(self.proc.pid, signal.SIGCONT)
            except ProcessLookupError:
                pass

    def process_state(self):
        """The state letter of the game's process in /proc (R, S, T for stopped, ...), or None when it
        is gone."""
        try:
            with open("/proc/%d/stat" % self.proc.pid) as f:
                stat = f.read()
        except FileNotFoundError:
            return None
        # The command name in parentheses may hold spaces: the state follows its closing one.
        return stat[stat.rindex(")") + 2]

    # -- reading back -----------------------------------------------------------------------------

    def screenshot(self, timeout=10):
        """Presses F12 and returns the screenshot the game wrote for it."""
        before = self.log_text().count("Screenshot saved as")
        self.key("F12")

        def saved():
            self.check_running()
            text = self.log_text()
            names = re.findall(r'Screenshot saved as "([^"]+)"', text)
            return names[-1] if len(names) > before else None
        name = wait_for(saved, timeout, 0.05, "the F12 screenshot")
        shot = Screenshot(os.path.join(self.dir, name))
        self.screenshots.append(shot)
        return shot

    def wait_screen(self, predicate, timeout, message, interval=0.2):
        """Takes screenshots until predicate(shot) is true; returns that screenshot."""
        last = []

        def attempt():
            shot = self.screenshot()
            last[:] = [shot]
            return shot if predicate(shot) else None
        try:
            return wait_for(attempt, timeout, interval, message)
        except StepFailure as failure:
            if last:
                raise StepFailure("%s (last screenshot %s)" % (failure, os.path.basename(last[0].path)))
            raise

    def log_text(self):
        try:
            with open(os.path.join(self.dir, "log.app.txt"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def log_lines(self):
        """(type, function, message) of each line of the application log; a line with an empty
        function name continues the function of the line before."""
        out, function = [], ""
        for line in self.log_text().splitlines():
            m = LOG_LINE.match(line)
            if not m:
                continue
            f = m.group("function").strip() or function
            function = f
            out.append((m.group("type").strip(), f, m.group("message")))
        return out

    def file(self, *parts):
        return os.path.join(self.dir, *parts)

    def sanitizer_reports(self):
        """The sanitizer reports on the standard error of each of the game's runs so far, as text."""
        out = []
        for run in range(1, self.runs + 1):
            name = "stderr.txt" if run == 1 else "stderr.%d.txt" % run
            try:
                with open(self.file(name), encoding="utf-8", errors="replace") as f:
                    report = sanitizer_report(f.read())
            except FileNotFoundError:
                continue
            if report:
                out.append("%s:\n%s" % (name, report))
        return "\n".join(out)


# The first line of an AddressSanitizer (or LeakSanitizer) report and of an UndefinedBehaviorSanitizer
# one ("file:line:column: runtime error: ...").
SANITIZER_START = re.compile(r"^==\d+==ERROR: \w+Sanitizer|^\S+:\d+:\d+: runtime error: ", re.M)
REPORT_END = re.compile(r"^SUMMARY: ")
REPORT_LINES = 60


def sanitizer_environment(build):
    """What a sanitized game needs in its environment to run with the garbage collector: the options
    the build gives its tests, from the build's asan_options.txt (none when the file is missing)."""
    try:
        with open(os.path.join(build, "asan_options.txt")) as f:
            options = f.read().strip()
    except FileNotFoundError:
        return {}
    return {"ASAN_OPTIONS": options} if options else {}


def sanitizer_report(text):
    """The first sanitizer report in a run's standard error, from its first line to its summary (at
    most REPORT_LINES lines), or "" when there is none."""
    m = SANITIZER_START.search(text)
    if not m:
        return ""
    lines = []
    for line in text[m.start():].splitlines()[:REPORT_LINES]:
        lines.append(line)
        if REPORT_END.match(line):
            break
    return "\n".join(lines)
