"""A small numpy synthesiser: band-limited wavetable oscillators, envelopes, noise, filters done
in the frequency domain, and 16-bit WAV output. Every random source takes a fixed seed."""

import math
import wave

import numpy as np

SR = 44100
TABLE = 4096

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'A4' -> 69, 'C#3' -> 49, 'Bb2' -> 46."""
    letter = name[0].upper()
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE_NAMES[letter] + shift


def freq(note):
    n = midi(note) if isinstance(note, str) else note
    return 440.0 * 2 ** ((n - 69) / 12)


def _table(amps):
    ph = np.arange(TABLE) / TABLE
    t = np.zeros(TABLE)
    for k, a in enumerate(amps, start=1):
        if a:
            t += a * np.sin(2 * np.pi * k * ph)
    return t / (np.abs(t).max() + 1e-12)


def saw_table(n):
    return _table([1.0 / k for k in range(1, n + 1)])


def square_table(n):
    return _table([1.0 / k if k % 2 else 0 for k in range(1, n + 1)])


def soft_table(n, tilt=1.6):
    """A saw with its upper partials rolled off: a filtered, warmer tone."""
    return _table([1.0 / k ** tilt for k in range(1, n + 1)])


def osc(table, f, n, phase=0.0):
    """Samples a wavetable at frequency `f` (a number or a per-sample array) for n samples."""
    f = np.broadcast_to(np.asarray(f, dtype=np.float64), (n,))
    ph = (phase + np.cumsum(f) / SR) % 1.0
    idx = ph * TABLE
    i0 = idx.astype(np.int64) % TABLE
    frac = idx - np.floor(idx)
    return table[i0] * (1 - frac) + table[(i0 + 1) % TABLE] * frac


def sine(f, n, phase=0.0):
    f = np.broadcast_to(np.asarray(f, dtype=np.float64), (n,))
    return np.sin(2 * np.pi * (phase + np.cumsum(f) / SR))


def adsr(n, a, d, s, r, gate=None):
    """An envelope of n samples: attack a, decay d to level s, release r (seconds) after `gate`
    seconds (default: the note's length minus the release)."""
    t = np.arange(n) / SR
    gate = (n / SR - r) if gate is None else gate
    env = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    at_gate = s + (1 - s) * math.exp(-max(gate - a, 0) / max(d, 1e-6)) if gate >= a else gate / max(a, 1e-6)
    rel = at_gate * np.exp(-(t - gate) / max(r / 4, 1e-6))
    return np.where(t < gate, env, rel)


def perc(n, decay, attack=0.002):
    t = np.arange(n) / SR
    return np.minimum(1.0, t / attack) * np.exp(-t / decay)


def noise(n, seed):
    return np.random.RandomState(seed).uniform(-1, 1, n)


def spectral(x, gain_fn):
    """Filters x by a zero-phase response gain_fn(frequencies in Hz)."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / SR)
    return np.fft.irfft(X * gain_fn(f), n=len(x))


def lowpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1.0 / np.sqrt(1 + (f / cutoff) ** (2 * order)))


def highpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1.0 / np.sqrt(1 + (cutoff / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, centre, width):
    return spectral(x, lambda f: np.exp(-0.5 * ((f - centre) / width) ** 2))


def fades(x, fade_in=0.002, fade_out=0.01):
    x = x.copy()
    a, b = int(fade_in * SR), int(fade_out * SR)
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


def normalise(x, peak_db):
    peak = np.abs(x).max()
    return x * (10 ** (peak_db / 20) / peak) if peak > 0 else x


def write_wav(path, x):
    """Mono (n,) or stereo (n, 2) floats in [-1, 1] as 16-bit PCM at 44.1 kHz."""
    x = np.asarray(x)
    channels = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())
