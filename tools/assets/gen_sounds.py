#!/usr/bin/python3
"""Synthesises the game's sound effects and music and encodes them as Ogg Vorbis.

Everything is made here: square, triangle and noise voices, envelopes, and note tables written for
this game. The noise comes from a fixed-seed generator and oggenc gets fixed serial numbers, so every
run writes files of the same length.

  assets/sfx/ship_start.ogg, planet_won.ogg, planet_lost.ogg   the effects
  assets/music/drift.ogg, pulse.ogg                             the playlist "default"
  assets/music/menu.ogg                                         the playlist "menu"

Needs oggenc (vorbis-tools). Run from the repository root: /usr/bin/python3 tools/assets/gen_sounds.py
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 22050


class Noise:
    """A small linear congruential generator: the same noise on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def note_freq(name):
    """Frequency of a note written like "A4", "C#5" or "Eb3"."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        n, rest = n + 1, rest[1:]
    elif rest[0] == "b":
        n, rest = n - 1, rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((n + (octave - 4) * 12) / 12)


def square(phase, duty=0.5):
    return 1.0 if (phase % 1.0) < duty else -1.0


def triangle(phase):
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def render(buffer, start, length, freq_at, wave_fn, volume, attack=0.005, release=0.05):
    """Adds one voice to the buffer: freq_at(t) gives the frequency at t seconds into the note."""
    phase = 0.0
    n = int(length * RATE)
    s0 = int(start * RATE)
    for i in range(n):
        if s0 + i >= len(buffer):
            break
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        left = length - t
        if left < release:
            env *= max(0.0, left / release)
        buffer[s0 + i] += wave_fn(phase) * volume * env
        phase += freq_at(t) / RATE


def noise_hit(buffer, start, length, volume, noise, decay):
    s0 = int(start * RATE)
    for i in range(int(length * RATE)):
        if s0 + i >= len(buffer):
            break
        t = i / RATE
        buffer[s0 + i] += noise.next() * volume * math.exp(-t * decay)


def write_ogg(buffer, path, serial, quality):
    peak = max(1e-9, max(abs(v) for v in buffer))
    gain = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v * gain)) * 32767)) for v in buffer)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(frames)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", path, wav], check=True)


# ---------------------------------------------------------------------------------------------
# Effects

def ship_start():
    buf = [0.0] * int(0.25 * RATE)
    render(buf, 0, 0.24, lambda t: 220 + 2600 * t, lambda p: square(p, 0.25), 0.5, release=0.12)
    noise_hit(buf, 0, 0.12, 0.25, Noise(7), 30)
    return buf


def planet_won():
    buf = [0.0] * int(0.5 * RATE)
    for k, n in enumerate(("C5", "E5", "G5", "C6")):
        f = note_freq(n)
        render(buf, k * 0.09, 0.2 if k < 3 else 0.23, lambda t, f=f: f, lambda p: square(p, 0.5), 0.35, release=0.08)
        render(buf, k * 0.09, 0.2, lambda t, f=f: f / 2, triangle, 0.3, release=0.08)
    return buf


def planet_lost():
    buf = [0.0] * int(0.55 * RATE)
    for k, n in enumerate(("G4", "Eb4", "C4")):
        f = note_freq(n)
        render(buf, k * 0.15, 0.2 if k < 2 else 0.25, lambda t, f=f: f * (1 - 0.3 * t), lambda p: square(p, 0.4),
               0.35, release=0.1)
    noise_hit(buf, 0.3, 0.25, 0.15, Noise(11), 12)
    return buf


# ---------------------------------------------------------------------------------------------
# Music: a bar is four beats; each tune is a chord progression, a bass figure, an arpeggio
# pattern, a lead line and a drum pattern, looped for the tune's length.

TUNES = {
    "drift": {
        "bpm": 96, "bars": 10,
        "chords": [("A2", "A3 C4 E4"), ("F2", "F3 A3 C4"), ("C3", "C4 E4 G4"), ("G2", "G3 B3 D4")],
        "bass": [0, None, 0, None, 0, None, 12, None],
        "arp": [0, 1, 2, 1, 0, 2, 1, 2],
        "lead": ["E5", None, "D5", "C5", None, None, "B4", None, "C5", None, None, "A4", None, None, None, None],
        "drums": "k.h.s.h.k.h.s.hh",
        "seed": 3,
    },
    "pulse": {
        "bpm": 132, "bars": 16,
        "chords": [("D2", "D4 F4 A4"), ("Bb1", "Bb3 D4 F4"), ("C2", "C4 E4 G4"), ("A1", "A3 C#4 E4")],
        "bass": [0, 0, 12, 0, 0, 12, 0, 7],
        "arp": [0, 1, 2, 0, 1, 2, 0, 2],
        "lead": ["A5", None, "F5", None, "D5", None, "E5", "F5", "E5", None, "C5", None, "A4", None, None, None],
        "drums": "k.hsk.hsk.hsk.ss",
        "seed": 5,
    },
    "menu": {
        "bpm": 84, "bars": 8,
        "chords": [("E2", "E4 G4 B4"), ("C2", "C4 E4 G4"), ("G2", "G3 B3 D4"), ("D2", "D4 F#4 A4")],
        "bass": [0, None, None, None, 7, None, None, None],
        "arp": [0, 1, 2, 1, 2, 1, 0, 1],
        "lead": ["B4", None, None, None, "G4", None, "A4", None, "B4", None, None, None, "D5", None, None, None],
        "drums": "k.......s.......",
        "seed": 9,
    },
}


def tune(score):
    beat = 60.0 / score["bpm"]
    step = beat / 2  # eighth notes
    bar_steps = 8
    total = score["bars"] * bar_steps
    buf = [0.0] * int(total * step * RATE + RATE * 0.3)
    noise = Noise(score["seed"])
    for s in range(total):
        bar = s // bar_steps
        root, chord = score["chords"][bar % len(score["chords"])]
        chord = chord.split()
        t = s * step
        b = score["bass"][s % bar_steps]
        if b is not None:
            f = note_freq(root) * 2 ** (b / 12)
            render(buf, t, step * 0.9, lambda x, f=f: f, triangle, 0.45, release=0.04)
        a = score["arp"][s % bar_steps]
        f = note_freq(chord[a])
        render(buf, t, step * 0.5, lambda x, f=f: f, lambda p: square(p, 0.125), 0.08, release=0.05)
        lead = score["lead"][s % len(score["lead"])]
        if lead and bar % 4 != 3:
            f = note_freq(lead)
            render(buf, t, step * 1.8, lambda x, f=f: f * (1 + 0.004 * math.sin(x * 30)),
                   lambda p: square(p, 0.3), 0.16, attack=0.01, release=0.1)
        d = score["drums"][(s * 2) % len(score["drums"])]
        if d == "k":
            render(buf, t, 0.12, lambda x: 110 * (1 - x * 5), triangle, 0.6, release=0.06)
        elif d == "s":
            noise_hit(buf, t, 0.12, 0.25, noise, 25)
        elif d == "h":
            noise_hit(buf, t, 0.03, 0.08, noise, 80)
    return buf


def main():
    write_ogg(ship_start(), "assets/sfx/ship_start.ogg", 1701, 3)
    write_ogg(planet_won(), "assets/sfx/planet_won.ogg", 1702, 3)
    write_ogg(planet_lost(), "assets/sfx/planet_lost.ogg", 1703, 3)
    for k, name in enumerate(("drift", "pulse", "menu")):
        write_ogg(tune(TUNES[name]), "assets/music/%s.ogg" % name, 1711 + k, 0)


if __name__ == "__main__":
    main()
