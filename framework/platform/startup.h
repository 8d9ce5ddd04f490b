// Start-up of the run-time layer: the collector, the uncaught-exception handler, the built-in
// types, the compiled-in files and the clock-seeded random generator. Every module above has its own
// start-up function, run once and after those of the modules it uses, called in order from the
// program's start (and the test main) — never from static initialisers.
#pragma once

void PlatformStartup();

// Runs fn the first time it is called for this flag; start-up functions guard themselves with it.
template <class F> inline bool RunOnce(bool& done, F&& fn) {
    if (done) return false;
    done = true;
    fn();
    return true;
}
