#!/bin/sh
# Runs a command under an X server of its own, as the tests and the benchmarks run: Xvfb at
# 1280 x 1024, with SDL told to use X11 so that a broken display fails loudly. The server does not
# reset when its last client leaves: tests running side by side connect and leave all the time, and
# a connection that comes while the server resets is refused ("x11 not available").
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env SDL_VIDEODRIVER=x11 "$@"
