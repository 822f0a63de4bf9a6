#!/usr/bin/python3
"""Synthesises the sound effects: enemy spawns, the hit, the bomb and the pickup. Every sound is
short and peaks at -9 dBFS, so several overlapping over the music (which peaks at -6 dBFS) stay
below full scale.

Usage: sfx.py ASSETS_DIR   (writes sfx/*.wav, 44.1 kHz 16-bit mono)
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ombriskart.synth import (SR, adsr, bandpass, fades, freq, highpass, lowpass, noise, normalise,  # noqa: E402
                              osc, perc, saw_table, sine, soft_table, square_table, write_wav)

PEAK_DB = -9.0


def n_of(seconds):
    return int(seconds * SR)


def glide(f0, f1, n, curve=1.0):
    t = np.linspace(0, 1, n) ** curve
    return f0 * (f1 / f0) ** t


def staty():
    """A low pulse swelling up: something heavy materialises."""
    n = n_of(0.42)
    f = glide(90, 180, n, 0.7)
    tone = 0.7 * osc(square_table(9), f, n) + 0.5 * sine(f / 2, n)
    trem = 0.75 + 0.25 * np.sin(2 * np.pi * 18 * np.arange(n) / SR)
    return lowpass(tone * trem, 1800) * adsr(n, 0.06, 0.15, 0.6, 0.18)


def followy():
    """A quick two-note chirp upward."""
    parts = []
    for note, length in (("E5", 0.08), ("B5", 0.2)):
        n = n_of(length)
        f = freq(note)
        parts.append((0.6 * sine(f, n) + 0.35 * osc(saw_table(12), f, n)) * adsr(n, 0.005, 0.06, 0.5, 0.05))
    return np.concatenate(parts)


def lineary():
    """A falling laser zap."""
    n = n_of(0.3)
    f = glide(1600, 260, n, 0.6)
    tone = osc(saw_table(20), f, n) + 0.4 * osc(saw_table(20), f * 1.01, n)
    return lowpass(tone, 5000) * perc(n, 0.11, 0.003)


def rapidy():
    """A rising whoosh that snaps forward."""
    n = n_of(0.28)
    f = glide(300, 1900, n, 1.4)
    air = bandpass(noise(n, 4), 2600, 1400) * 1.4
    tone = osc(soft_table(10), f, n)
    env = adsr(n, 0.12, 0.05, 0.8, 0.08)
    return (0.6 * tone + air) * env


def smarty():
    """Three clipped computer blips."""
    parts = []
    for note in ("C6", "G5", "E6"):
        n = n_of(0.09)
        parts.append(osc(square_table(15), freq(note), n) * adsr(n, 0.003, 0.03, 0.4, 0.03))
        parts.append(np.zeros(n_of(0.025)))
    return lowpass(np.concatenate(parts), 6000)


def splitty_particle():
    """A tiny bright pop."""
    n = n_of(0.12)
    f = glide(1300, 2300, n, 0.5)
    return (sine(f, n) + 0.3 * osc(square_table(7), f, n)) * perc(n, 0.035, 0.002)


def impact():
    """A crunchy hit: a noise crack over a falling thump."""
    n = n_of(0.2)
    crack = highpass(noise(n, 9), 1500) * perc(n, 0.03, 0.001)
    thump = sine(glide(600, 110, n, 0.5), n) * perc(n, 0.07, 0.001)
    return 0.9 * crack + thump


def bomb():
    """A deep blast with a rumbling tail."""
    n = n_of(0.6)
    body = sine(glide(95, 32, n, 0.4), n) * perc(n, 0.22, 0.002)
    rumble = lowpass(noise(n, 17), 500, 1) * perc(n, 0.2, 0.004) * 1.6
    crack = highpass(noise(n, 18), 2500) * perc(n, 0.02, 0.001) * 0.8
    return body + rumble + crack


def item():
    """A bright rising arpeggio with bell-like overtones."""
    out = np.zeros(n_of(0.36))
    for k, note in enumerate(("C6", "E6", "G6", "C7")):
        start = n_of(0.045 * k)
        n = len(out) - start
        f = freq(note)
        bell = sine(f, n) + 0.35 * sine(f * 2.76, n) * perc(n, 0.04) + 0.2 * sine(f * 5.4, n) * perc(n, 0.02)
        out[start:] += bell * perc(n, 0.12, 0.002) * (0.75 + 0.1 * k)
    return out


SOUNDS = {
    "staty": staty, "followy": followy, "lineary": lineary, "rapidy": rapidy, "smarty": smarty,
    "splitty-particle": splitty_particle, "impact": impact, "bomb": bomb, "item": item,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    folder = os.path.join(root, "sfx")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        x = fades(normalise(make(), PEAK_DB), 0.001, 0.015)
        write_wav(os.path.join(folder, name + ".wav"), x)


if __name__ == "__main__":
    main()
