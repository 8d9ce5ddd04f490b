#!/usr/bin/python3
"""End-to-end test of the whole game: runs the real executable under a private X server, drives it
with real mouse and key events and checks what it shows, writes and logs.

  /usr/bin/python3 tests/e2e/run_e2e.py [--build DIR] [--step NAME ...] [--list] [--keep]

Each run gets a folder of its own under DIR/e2e/ (named after the time it started), and each step
runs the game in its own scratch folder in it. The folder of a failing step (its screenshots, logs and
the game's output) is kept, with the X server's log, and named in the report; the others are removed,
and so is the run's folder when nothing in it is kept. A later run leaves the folders of earlier ones
alone: they stay until the user removes them.
Exit status 0 when every step passed.
"""
import argparse
import os
import shutil
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402
import steps  # noqa: E402


class Environment:
    def __init__(self, repo, build, display):
        self.repo = repo
        self.binary = os.path.join(build, "run", "ostravel")
        self.display = display
        self.sanitizer_env = harness.sanitizer_environment(build)
        self.work_dir = None
        self.games = []
        self.replay = None  # what the current step plays, for replaying a failure
        self.whole_run_problems = []

    def game(self, name):
        """A new game run in the current step's folder (not started yet)."""
        g = harness.Game(self, name)
        self.games.append(g)
        return g


def run_step(env, function):
    """Runs one step in env.work_dir and ends its games; returns what failed, or None. A sanitizer
    report on a game's standard error fails the step whatever the game's exit status was."""
    first_game = len(env.games)
    env.replay = None
    error = None
    try:
        function(env)
    except harness.StepFailure as failure:
        error = str(failure)
    except Exception:  # a fault of the harness or an unexpected state: reported like a failure
        error = traceback.format_exc()
    finally:
        for g in env.games[first_game:]:
            g.kill()
    for g in env.games[first_game:]:
        reports = g.sanitizer_reports()
        if reports:
            error = (error + "\n" if error else "") + "sanitizer report of game %s in %s" % (g.name, reports)
    if error is not None and env.replay:
        error += "\nplayed: " + env.replay
    return error


def new_run_folder(root):
    """A new folder for one run under root, named after the time it started; a folder that is there
    already (an earlier run's, or one started beside this one) is never reused."""
    os.makedirs(root, exist_ok=True)
    stamp = time.strftime("run-%Y%m%d-%H%M%S")
    for n in range(1000):
        path = os.path.join(root, stamp if n == 0 else "%s-%d" % (stamp, n))
        try:
            os.mkdir(path)
            return path
        except FileExistsError:
            continue
    raise RuntimeError("no new run folder under %s" % root)


def run_steps(repo, build, run_dir, chosen, keep, make_display):
    """Runs the steps (name, function) in the run's folder run_dir under a display from
    make_display(log path); returns [(name, error or None, seconds, step folder)]. The folders of
    passed steps are removed (unless keep), and so is run_dir when nothing in it is kept."""
    display = make_display(os.path.join(run_dir, "xvfb.log"))
    env = Environment(repo, build, display.name)
    results = []
    try:
        for name, function in chosen:
            env.work_dir = os.path.join(run_dir, name.replace(" ", "_"))
            os.makedirs(env.work_dir)
            started = time.monotonic()
            print("[e2e] %-28s ..." % name, flush=True)
            error = run_step(env, function)
            seconds = time.monotonic() - started
            kept = any(p[1] == env.work_dir for p in env.whole_run_problems)
            if error is None and not keep and not kept:
                shutil.rmtree(env.work_dir)
            results.append((name, error, seconds, env.work_dir))
            print("[e2e] %-28s %s (%.1f s)%s" % (name, "ok" if error is None else "FAILED", seconds,
                                                  "" if error is None else "\n      " + error.replace("\n", "\n      ")
                                                  + "\n      kept: " + env.work_dir), flush=True)
    finally:
        display.close()
    if not any(os.path.exists(work_dir) for _, _, _, work_dir in results):
        shutil.rmtree(run_dir)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    parser.add_argument("--step", action="append", help="run only this step (repeatable)")
    parser.add_argument("--list", action="store_true", help="list the steps and exit")
    parser.add_argument("--keep", action="store_true", help="keep the folders of passing steps too")
    args = parser.parse_args()

    if args.list:
        for name, _ in steps.STEPS:
            print(name)
        return 0
    repo = os.path.abspath(os.path.join(HERE, "..", ".."))
    build = os.path.abspath(args.build)
    chosen = [(n, f) for n, f in steps.STEPS if not args.step or n in args.step]
    if args.step and len(chosen) != len(set(args.step)):
        print("unknown step in %s; steps: %s" % (args.step, ", ".join(n for n, _ in steps.STEPS)))
        return 2
    if not os.path.exists(os.path.join(build, "run", "ostravel")):
        print("no game executable at %s/run/ostravel: build first (make build)" % build)
        return 2
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("%s is missing: run tools/install-deps.sh" % tool)
            return 2

    run_dir = new_run_folder(os.path.join(build, "e2e"))
    results = run_steps(repo, build, run_dir, chosen, args.keep, harness.Display)
    failed = [r for r in results if r[1] is not None]
    print("[e2e] %d of %d steps passed" % (len(results) - len(failed), len(results)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
