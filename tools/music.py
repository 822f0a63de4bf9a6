#!/usr/bin/python3
"""Renders the music loops from the note lists in tools/songs/ to Ogg Vorbis.

Every note, echo and reverb tail is laid on a circle the length of the loop: a tail that runs
past the end comes back in at the start, exactly as it sounds when the loop repeats, so the loop
point has no click and no gap. Filters work on the whole loop in the frequency domain, which is
circular as well.

Usage: music.py ASSETS_DIR [SONG ...]   (writes musics/<song>.ogg; default: every song)
"""

import importlib.util
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ombriskart.synth import (SR, adsr, bandpass, freq, highpass, lowpass, midi, noise, normalise, osc,  # noqa: E402
                              perc, saw_table, sine, soft_table, spectral, square_table, write_wav)

SONGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "songs")

QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
    "sus": (0, 5, 7), "dim": (0, 3, 6), "add9": (0, 4, 7, 14), "m9": (0, 3, 7, 10, 14),
}
BASS_DEGREES = {"R": 0, "3": None, "5": 7, "8": 12, "7": 10, "4": 5}


def parse_chord(symbol):
    """'F#m7' -> (root pitch class, intervals)."""
    root = symbol[0]
    rest = symbol[1:]
    if rest[:1] in ("#", "b"):
        root += rest[0]
        rest = rest[1:]
    return midi(root + "0") - 12, QUALITIES[rest]


def chord_per_bar(song):
    bars = song["chords"].split()
    return [parse_chord(bars[i % len(bars)]) for i in range(song["bars"])]


def parse_notes(text):
    """'A4/4 -/2 C5/2' -> [(step, midi or None, length in steps)]."""
    out, step = [], 0
    for token in text.split():
        name, length = token.split("/")
        length = int(length)
        out.append((step, None if name == "-" else midi(name), length))
        step += length
    return out, step


# -- instruments: each returns a mono note of n samples (the tail included) -----------------------

SAW = saw_table(24)
SOFT = soft_table(18, 1.5)
WARM = soft_table(12, 1.2)
SQUARE = square_table(13)


def detune(cents):
    return 2 ** (cents / 1200)


def pad(f, length, vel):
    n = int(length + 1.2 * SR)
    env = adsr(n, 0.35, 1.0, 0.85, 1.0, gate=length / SR)
    tone = osc(SOFT, f * detune(-7), n, 0.1) + osc(SOFT, f * detune(7), n, 0.6) + 0.5 * osc(WARM, f / 2, n, 0.3)
    return tone * env * vel * 0.3


def bass(f, length, vel):
    n = int(length + 0.08 * SR)
    env = adsr(n, 0.004, 0.18, 0.65, 0.06, gate=length / SR)
    bright = perc(n, 0.09) * 0.6 + 0.4
    tone = osc(WARM, f, n) * bright + 0.7 * sine(f / 2, n) + 0.25 * osc(SAW, f, n) * perc(n, 0.05)
    return tone * env * vel * 0.45


def pluck(f, length, vel):
    n = int(0.45 * SR)
    tone = osc(SAW, f, n) * perc(n, 0.06) + osc(SOFT, f, n) * perc(n, 0.22) + 0.3 * osc(SOFT, f * 2, n) * perc(n, 0.1)
    return tone * vel * 0.28


def bell(f, length, vel):
    n = int(2.0 * SR)
    tone = sine(f, n) * perc(n, 0.45) + 0.4 * sine(f * 2.0, n) * perc(n, 0.25) + 0.25 * sine(f * 3.01, n) * perc(n, 0.12)
    return tone * vel * 0.3


def lead(f, length, vel):
    n = int(length + 0.12 * SR)
    t = np.arange(n) / SR
    vibrato = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.15) / 0.2, 0, 1)
    env = adsr(n, 0.008, 0.25, 0.7, 0.1, gate=length / SR)
    tone = 0.6 * osc(SQUARE, f * vibrato, n) + 0.5 * osc(SAW, f * vibrato * detune(5), n)
    return tone * env * vel * 0.22


def kick(f, length, vel):
    n = int(0.7 * SR)
    t = np.arange(n) / SR
    pitch = 45 + 110 * np.exp(-t / 0.03)
    return (sine(pitch, n) * perc(n, 0.22, 0.001) + 0.3 * noise(n, 31) * perc(n, 0.004, 0.0005)) * vel * 0.9


def snare(f, length, vel):
    n = int(0.3 * SR)
    body = sine(185, n) * perc(n, 0.05)
    rattle = bandpass(noise(n, 41), 2200, 1600) * perc(n, 0.11, 0.001) * 2.2
    return (body * 0.6 + rattle) * vel * 0.5


def clap(f, length, vel):
    n = int(0.3 * SR)
    src = bandpass(noise(n, 47), 1300, 700) * 3
    env = np.zeros(n)
    for k, d in enumerate((0.0, 0.011, 0.022)):
        s = int(d * SR)
        env[s:] += perc(n - s, 0.008 if k < 2 else 0.09, 0.0008)
    return src * env * vel * 0.45


def hat(f, length, vel):
    n = int(0.08 * SR)
    return highpass(noise(n, 53), 7000, 3) * perc(n, 0.018, 0.0005) * vel * 0.35


def open_hat(f, length, vel):
    n = int(0.3 * SR)
    return highpass(noise(n, 59), 6500, 3) * perc(n, 0.12, 0.001) * vel * 0.25


def tick(f, length, vel):
    n = int(0.05 * SR)
    return bandpass(noise(n, 61), 4200, 900) * perc(n, 0.008, 0.0003) * vel * 0.6


INSTRUMENTS = {
    "pad": pad, "bass": bass, "pluck": pluck, "bell": bell, "lead": lead, "kick": kick, "snare": snare,
    "clap": clap, "hat": hat, "openhat": open_hat, "tick": tick,
}
DRUMS = {"kick", "snare", "clap", "hat", "openhat", "tick"}


# -- the sequencer -----------------------------------------------------------------------------


def events(song, part):
    """(step, midi or None, length in steps, velocity) of one part over the whole loop."""
    steps_per_bar = 16
    first, last = part.get("bars", (0, song["bars"]))
    chords = chord_per_bar(song)
    out = []
    octave = part.get("octave", 3)
    if "hits" in part:
        patterns = part["hits"] if isinstance(part["hits"], list) else [part["hits"]]
        for bar in range(first, last):
            pat = patterns[(bar - first) % len(patterns)]
            for s, ch in enumerate(pat):
                if ch in "xX":
                    out.append((bar * steps_per_bar + s, None, 1, 1.0 if ch == "X" else 0.85))
                elif ch == "o":
                    out.append((bar * steps_per_bar + s, None, 1, 0.45))
    elif part.get("chords"):
        for bar in range(first, last):
            root, ivs = chords[bar]
            base = root + 12 * (octave + 1)
            for iv in ivs[:4]:
                out.append((bar * steps_per_bar, base + iv, steps_per_bar, 1.0))
    elif "pattern" in part:  # bass line over the chords: R root, 5 fifth, 8 octave, 7 seventh, 3 third
        for bar in range(first, last):
            root, ivs = chords[bar]
            base = root + 12 * (octave + 1)
            pat = part["pattern"]
            s = 0
            while s < len(pat):
                ch = pat[s]
                if ch in ".-":
                    s += 1
                    continue
                length = 1
                while s + length < len(pat) and pat[s + length] == "-":
                    length += 1
                iv = ivs[1] if ch == "3" else BASS_DEGREES[ch]
                out.append((bar * steps_per_bar + s, base + iv, length, 1.0))
                s += length
    elif "arp" in part:  # broken chords: indices into the chord tones, stacked up in octaves
        rate = part.get("rate", 1)
        order = [int(c) for c in part["arp"]]
        k = 0
        for bar in range(first, last):
            root, ivs = chords[bar]
            base = root + 12 * (octave + 1)
            tones = [base + iv + 12 * o for o in range(3) for iv in ivs[:3]]
            for s in range(0, steps_per_bar, rate):
                accent = 1.0 if s % 4 == 0 else 0.75
                out.append((bar * steps_per_bar + s, tones[order[k % len(order)]], rate, accent))
                k += 1
    elif "notes" in part:
        notes, span = parse_notes(part["notes"])
        shift = part.get("transpose", 0)
        start = first * steps_per_bar
        while start < last * steps_per_bar:
            for s, m, length in notes:
                if m is not None and start + s < last * steps_per_bar:
                    out.append((start + s, m + shift, length, 1.0))
            start += span
    return out


def fade_tail(note, seconds=0.02):
    """Ends a note on a short cosine slope, so no note stops on a cut."""
    k = min(len(note), int(seconds * SR))
    note[len(note) - k:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, k))
    return note


def place(buf, note, at):
    """Adds a note into a circular buffer starting at sample `at`, wrapping its tail."""
    L = len(buf)
    n = len(note)
    pos = at % L
    while n > 0:
        take = min(n, L - pos)
        buf[pos:pos + take] += note[len(note) - n:len(note) - n + take]
        n -= take
        pos = 0


def circular_reverb(x, seconds, seed):
    """A diffuse stereo tail by circular convolution with decaying noise."""
    L = len(x)
    n = min(int(seconds * SR), L)
    out = np.zeros((L, 2))
    for ch in range(2):
        ir = np.zeros(L)
        t = np.arange(n) / SR
        tail = noise(n, seed + ch) * np.exp(-t / (seconds / 6.9))
        tail = lowpass(tail, 6000, 1)
        ir[:n] = tail
        ir[: int(0.012 * SR)] *= np.linspace(0, 1, int(0.012 * SR))  # a short pre-delay
        out[:, ch] = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(ir), n=L)
    return out * (1.0 / math.sqrt(n / SR * 2000))


def circular_delay(x, delay_samples, feedback, taps=5):
    out = np.zeros_like(x)
    for k in range(1, taps + 1):
        out += np.roll(x, k * delay_samples, axis=0) * feedback ** k
    return out


def render(song):
    step_len = 60.0 / song["bpm"] / 4 * SR
    L = int(round(song["bars"] * 16 * step_len))
    mix = np.zeros((L, 2))
    reverb_send = np.zeros(L)
    delay_send = np.zeros((L, 2))

    # the kick's pumping envelope, for parts that duck under it
    duck = np.ones(L)
    kick_steps = [e[0] for p in song["parts"] if p["instr"] == "kick" for e in events(song, p)]
    dk = int(0.25 * SR)
    t = np.arange(dk) / SR
    # a 6 ms slope into the dip: a sudden drop of a held pad would click on every kick
    shape = 1 - song.get("duck", 0.0) * np.minimum(1.0, t / 0.006) * np.exp(-t / 0.07)
    for s in kick_steps:
        at = int(round(s * step_len))
        idx = (at + np.arange(dk)) % L
        duck[idx] = np.minimum(duck[idx], shape)

    for part in song["parts"]:
        instr = INSTRUMENTS[part["instr"]]
        track = np.zeros(L)
        for step, m, length, vel in events(song, part):
            f = freq(m) if m is not None else 0
            note = fade_tail(instr(f, int(length * step_len), vel))
            place(track, note, int(round(step * step_len)))
        if "lowpass" in part:
            track = lowpass(track, part["lowpass"], 2)
        if "highpass" in part:
            track = highpass(track, part["highpass"], 2)
        if part["instr"] not in DRUMS:
            track *= duck
        track *= part.get("gain", 1.0)
        pan = part.get("pan", 0.0)
        left, right = math.cos((pan + 1) * math.pi / 4), math.sin((pan + 1) * math.pi / 4)
        stereo = np.stack([track * left, track * right], axis=1) * math.sqrt(2)
        mix += stereo
        reverb_send += track * part.get("reverb", 0.0)
        delay_send += stereo * part.get("delay", 0.0)

    if song.get("delay_steps"):
        d = int(round(song["delay_steps"] * step_len))
        echoes = circular_delay(delay_send, d, 0.45)
        echoes[:, 0], echoes[:, 1] = echoes[:, 0] * 1.0, np.roll(echoes[:, 1], int(0.012 * SR))
        mix += lowpass_stereo(echoes, 4000)
    mix += circular_reverb(reverb_send, song.get("reverb_seconds", 2.0), 77) * song.get("reverb_level", 1.0)
    mix -= mix.mean(axis=0)
    # a gentle tape-like saturation, then the level
    mix = np.tanh(mix * 1.2) / 1.2
    # peaks at -6 dBFS: the sound effects play on top at full volume and need the headroom
    return normalise(mix, -6.0)


def lowpass_stereo(x, cutoff):
    return np.stack([lowpass(x[:, 0], cutoff), lowpass(x[:, 1], cutoff)], axis=1)


# The file starts with the loop's last samples faded in from silence, then holds the loop once.
# The LOOPSTART/LOOPLENGTH tags make the player jump back to the loop's first sample, so the
# jump lands inside coded audio (no codec edge) and the very first start does not click either.
LEAD_IN = 2048


def with_lead_in(audio):
    head = audio[-LEAD_IN:] * (0.5 - 0.5 * np.cos(np.linspace(0, np.pi, LEAD_IN)))[:, None]
    return np.concatenate([head, audio])


def load_song(name):
    source = importlib.util.spec_from_file_location("song_" + name, os.path.join(SONGS, name + ".py"))
    module = importlib.util.module_from_spec(source)
    source.loader.exec_module(module)
    return module.SONG


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    names = sys.argv[2:] or sorted(os.path.splitext(f)[0] for f in os.listdir(SONGS) if f.endswith(".py"))
    folder = os.path.join(root, "musics")
    os.makedirs(folder, exist_ok=True)
    for name in names:
        audio = render(load_song(name))
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, with_lead_in(audio))
            subprocess.run(["oggenc", "-Q", "-q", "3", "--serial", "20240101",
                            "-c", "LOOPSTART=%d" % LEAD_IN, "-c", "LOOPLENGTH=%d" % len(audio),
                            "-o", os.path.join(folder, name + ".ogg"), wav], check=True)
        print("music: %s %.1f s" % (name, len(audio) / SR))


if __name__ == "__main__":
    main()
