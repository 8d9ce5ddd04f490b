#!/usr/bin/python3
"""The X server the tests run under, as tools/with-test-display.sh starts it: what a client leaves on
it is still there after the last client has gone, and clients that come one after another, with none
connected in between, are all let in.

  /usr/bin/python3 tests/tools/with_test_display_test.py
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "with-test-display.sh")
MARK = b"OSTRAVEL_TEST_DISPLAY_MARK"
CONNECTIONS = 200


def client():
    """Run under the server: marks its root window, leaves, then connects CONNECTIONS times, one
    after another, and reads the mark back. Prints what it found."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xa_string, prop_mode_replace = 31, 0

    display = x.XOpenDisplay(None)
    if not display:
        print("the first client was refused")
        return
    atom = x.XInternAtom(display, MARK, 0)
    x.XChangeProperty(display, x.XDefaultRootWindow(display), atom, xa_string, 8, prop_mode_replace, b"kept", 4)
    x.XCloseDisplay(display)  # sends what is queued and waits for the server to take it

    refused, marked = 0, False
    for _ in range(CONNECTIONS):
        display = x.XOpenDisplay(None)
        if not display:
            refused += 1
            continue
        marked = x.XInternAtom(display, MARK, 1) != 0  # only an atom that is still there
        x.XCloseDisplay(display)
    print("refused %d of %d; mark %s" % (refused, CONNECTIONS, "kept" if marked else "gone"))


class TestDisplay(unittest.TestCase):
    def test_a_server_whose_last_client_left_keeps_what_it_left_and_lets_the_next_one_in(self):
        run = subprocess.run([SCRIPT, "/usr/bin/python3", "-B", os.path.abspath(__file__), "--client"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(run.stdout.strip().splitlines()[-1:], ["refused 0 of %d; mark kept" % CONNECTIONS],
                         run.stdout)


if __name__ == "__main__":
    if sys.argv[1:] == ["--client"]:
        client()
    else:
        unittest.main()
