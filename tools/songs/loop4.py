# Duzevivaz: a driving E minor run at 140 beats a minute, four on the floor, an octave-bouncing
# bass and a riff that climbs in its second round.
RIFF = ("E5/2 -/2 B4/2 E5/2 G5/2 -/2 F#5/2 E5/2 -/2 E5/2 G5/2 -/2 C6/4 B5/2 G5/2 "
        "D5/2 -/2 G5/2 B5/2 D6/4 B5/2 A5/2 F#5/6 E5/2 D5/4 A4/4 "
        "E5/2 -/2 B4/2 E5/2 G5/2 -/2 F#5/2 E5/2 -/2 E5/2 G5/2 -/2 C6/4 B5/2 G5/2 "
        "A5/2 -/2 F#5/2 D5/2 A5/4 B5/2 C6/2 B5/8 D#5/4 F#5/4")

SONG = {
    "bpm": 140,
    "bars": 24,
    "chords": "Em C G D Em C D B7",
    "reverb_seconds": 1.6,
    "delay_steps": 3,
    "duck": 0.45,
    "parts": [
        {"instr": "pad", "chords": True, "octave": 3, "gain": 0.35, "lowpass": 3000, "reverb": 0.3},
        {"instr": "bass", "pattern": "R-8-R-8-R-8-R-8-", "octave": 1, "gain": 0.9, "lowpass": 1500},
        {"instr": "pluck", "arp": "0120120120123210", "rate": 1, "octave": 4, "gain": 0.3, "pan": 0.35,
         "delay": 0.2, "lowpass": 6000, "bars": (4, 24)},
        {"instr": "kick", "hits": "x...x...x...x...", "gain": 0.9},
        {"instr": "clap", "hits": "....x.......x...", "bars": (4, 24), "gain": 0.6, "reverb": 0.2},
        {"instr": "snare", "hits": ["................"] * 7 + ["..........x.xxxx"], "gain": 0.5},
        {"instr": "hat", "hits": "xoxoxoxoxoxoxoxo", "gain": 0.5, "pan": -0.3},
        {"instr": "openhat", "hits": "..x...x...x...x.", "bars": (8, 24), "gain": 0.6, "pan": 0.25},
        {"instr": "lead", "notes": RIFF, "bars": (8, 16), "gain": 0.65, "reverb": 0.25, "delay": 0.25,
         "lowpass": 7000},
        {"instr": "lead", "notes": RIFF, "bars": (16, 24), "transpose": 12, "gain": 0.45, "reverb": 0.3,
         "delay": 0.3, "lowpass": 8000, "pan": 0.2},
        {"instr": "lead", "notes": RIFF, "bars": (16, 24), "gain": 0.4, "reverb": 0.25, "lowpass": 5000,
         "pan": -0.2},
    ],
}
