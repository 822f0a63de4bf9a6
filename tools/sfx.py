#!/usr/bin/python3
"""Synthesises the sound effects: enemy spawns, the hit, the shot, the bomb, the ship's death, the
pickup and the weapon gift. The files carry the mix: each one is set to its own loudness (the
RMS of its loudest 200 ms) so that the bomb and the death stand out, the spawn cues sit 9 dB
under them and a shot is soft enough to be heard for minutes; the game plays them all at full
volume, and a limiter on the mixed output keeps a crowd of them below full scale.

Usage: sfx.py ASSETS_DIR   (writes sfx/*.wav, 44.1 kHz 16-bit mono)
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ombriskart.synth import (SR, adsr, bandpass, fades, freq, highpass, lowpass, noise,  # noqa: E402
                              osc, perc, saw_table, sine, soft_table, square_table, write_wav)

PEAK_DB = -1.0
LOUD_DB = -11.0
SPAWN_DB = LOUD_DB - 9.0


def n_of(seconds):
    return int(seconds * SR)


def glide(f0, f1, n, curve=1.0):
    t = np.linspace(0, 1, n) ** curve
    return f0 * (f1 / f0) ** t


def drive(x, amount=2.0):
    """Soft saturation: the loud events gain weight without a higher peak."""
    return np.tanh(amount * x / np.abs(x).max())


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
    """A blast that reads on a phone's speaker: a driven, falling tone whose overtones and a
    mid-band roar carry the punch above 200 Hz, over a deep thump and a crackling tail."""
    n = n_of(0.75)
    f = glide(190, 55, n, 0.35)
    tone = np.tanh(2.5 * (osc(saw_table(24), f, n) + 0.5 * osc(square_table(15), f * 1.5, n)))
    body = lowpass(tone, 2400) * perc(n, 0.2, 0.002)
    thump = sine(glide(90, 38, n, 0.4), n) * perc(n, 0.16, 0.002) * 0.7
    roar = bandpass(noise(n, 17), 700, 450) * perc(n, 0.24, 0.003) * 2.8
    crack = highpass(noise(n, 18), 2500) * perc(n, 0.03, 0.001) * 0.9
    grit = highpass(noise(n, 19), 900) * (np.random.RandomState(20).uniform(0, 1, n) > 0.985)
    return drive(body + thump + roar + crack + grit * perc(n, 0.3, 0.01) * 0.7)


def death():
    """The ship breaking up: a detuned chord falling away under a burst of noise."""
    n = n_of(1.1)
    f = glide(620, 70, n, 0.5)
    chord = sum(osc(saw_table(18), f * k, n) for k in (1.0, 1.012, 1.5, 0.5))
    chord = lowpass(chord, 3000) * adsr(n, 0.004, 0.3, 0.25, 0.5)
    burst = bandpass(noise(n, 23), 1200, 900) * perc(n, 0.12, 0.002) * 2.5
    thump = sine(glide(140, 45, n, 0.5), n) * perc(n, 0.18, 0.002)
    return drive(chord * 0.5 + burst + thump)


def shot():
    """A soft, short puff: heard under everything for minutes on end without tiring."""
    n = n_of(0.07)
    f = glide(1100, 520, n, 0.6)
    tone = lowpass(sine(f, n) + 0.2 * osc(soft_table(6), f, n), 2500)
    air = bandpass(noise(n, 29), 3000, 1200) * 0.25
    return (tone + air) * perc(n, 0.018, 0.002)


def gift():
    """A long rising sweep that lands on a chord: a weapon earned."""
    n = n_of(0.7)
    f = glide(330, 1320, n, 1.3)
    sweep = osc(soft_table(12), f, n) * adsr(n, 0.02, 0.3, 0.6, 0.25) * 0.5
    out = sweep
    for k, note in enumerate(("C6", "E6", "G6")):
        start = n_of(0.32 + 0.04 * k)
        m = n - start
        tone = sine(freq(note), m) + 0.3 * sine(freq(note) * 2.76, m) * perc(m, 0.05)
        out[start:] += tone * perc(m, 0.2, 0.003) * 0.6
    return out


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
    "death": death, "shot": shot, "gift": gift,
}

# The loudness of each sound, dBFS RMS over its loudest 200 ms.
LEVELS = {
    "bomb": LOUD_DB, "death": LOUD_DB,
    "staty": SPAWN_DB, "followy": SPAWN_DB, "lineary": SPAWN_DB, "rapidy": SPAWN_DB,
    "smarty": SPAWN_DB, "splitty-particle": SPAWN_DB,
    "item": -16.0, "gift": -15.0, "impact": -23.0, "shot": -33.0,
}


def loudest_rms(x, seconds=0.2):
    """The RMS of the loudest window of `seconds` (the whole sound when it is shorter)."""
    w = min(len(x), n_of(seconds))
    power = np.convolve(x * x, np.ones(w) / w, mode="valid")
    return float(np.sqrt(power.max()))


def level(x, rms_db):
    """Sets x to `rms_db` by its loudest_rms, its peak held at PEAK_DB."""
    x = x * (10 ** (rms_db / 20) / loudest_rms(x))
    peak = np.abs(x).max()
    return x * min(1.0, 10 ** (PEAK_DB / 20) / peak)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    folder = os.path.join(root, "sfx")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        x = fades(level(make(), LEVELS[name]), 0.001, 0.015)
        write_wav(os.path.join(folder, name + ".wav"), x)


if __name__ == "__main__":
    main()
