# A calm menu piece in A minor: pads and a soft arpeggio, a bass and a gentle beat come in,
# and a slow melody sings over the second half.
SONG = {
    "bpm": 96,
    "bars": 16,
    "chords": "Am Fmaj7 C G Am Fmaj7 Dm7 E7",
    "reverb_seconds": 2.8,
    "delay_steps": 3,
    "parts": [
        {"instr": "pad", "chords": True, "octave": 3, "gain": 0.55, "lowpass": 2200, "reverb": 0.5},
        {"instr": "pluck", "arp": "012345432101", "rate": 2, "octave": 4, "gain": 0.5, "pan": 0.3,
         "reverb": 0.35, "delay": 0.35, "lowpass": 5000},
        {"instr": "bass", "pattern": "R-------5---R-8-", "octave": 1, "bars": (4, 16), "gain": 0.8, "lowpass": 900},
        {"instr": "kick", "hits": "x.......x.......", "bars": (8, 16), "gain": 0.6},
        {"instr": "hat", "hits": "..o...o...o...o.", "bars": (8, 16), "gain": 0.7, "pan": -0.3},
        {"instr": "clap", "hits": "....x.......x...", "bars": (12, 16), "gain": 0.5, "reverb": 0.4},
        {"instr": "bell", "bars": (8, 16), "gain": 0.7, "pan": -0.2, "reverb": 0.6, "delay": 0.3,
         "notes": "E5/6 C5/2 A4/8 F5/6 E5/2 C5/8 E5/4 G5/4 C6/4 B5/4 D5/12 -/4 "
                  "E5/6 C5/2 A4/8 A4/6 C5/2 E5/8 F5/4 E5/4 D5/4 C5/4 B4/8 G#4/8"},
    ],
}
