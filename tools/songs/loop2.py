# The main menu theme in D minor: a singing lead over a syncopated bass, first told softly on
# bells, then again on the lead with the full beat.
MELODY = ("A4/4 D5/2 E5/2 F5/4 E5/2 D5/2 D5/6 C5/2 Bb4/4 A4/4 A4/4 C5/2 F5/2 E5/4 C5/4 E5/8 D5/4 C5/4 "
          "A4/4 D5/2 E5/2 F5/4 G5/2 A5/2 Bb5/6 A5/2 G5/4 F5/4 G5/4 F5/2 E5/2 D5/4 Bb4/4 C#5/8 E5/4 A4/4")

SONG = {
    "bpm": 108,
    "bars": 16,
    "chords": "Dm Bb F C Dm Bb Gm A7",
    "reverb_seconds": 2.2,
    "delay_steps": 3,
    "duck": 0.25,
    "parts": [
        {"instr": "pad", "chords": True, "octave": 3, "gain": 0.45, "lowpass": 2500, "reverb": 0.4},
        {"instr": "bass", "pattern": "R--R--R-R--R-5-8", "octave": 1, "gain": 0.85, "lowpass": 1200},
        {"instr": "pluck", "arp": "0123", "rate": 2, "octave": 4, "gain": 0.35, "pan": -0.35, "delay": 0.25,
         "reverb": 0.2},
        {"instr": "kick", "hits": "x.......x..x....", "gain": 0.8},
        {"instr": "snare", "hits": ["....x.......x...", "....x.......x...", "....x.......x...", "....x.....x.x.xx"],
         "bars": (8, 16), "gain": 0.6, "reverb": 0.25},
        {"instr": "hat", "hits": "..x...x...x...x.", "gain": 0.6, "pan": 0.3},
        {"instr": "hat", "hits": "o.o.o.o.o.o.o.o.", "bars": (8, 16), "gain": 0.35, "pan": -0.2},
        {"instr": "bell", "notes": MELODY, "bars": (0, 8), "gain": 0.6, "pan": 0.15, "reverb": 0.5, "delay": 0.3},
        {"instr": "lead", "notes": MELODY, "bars": (8, 16), "gain": 0.7, "pan": 0.1, "reverb": 0.3, "delay": 0.25,
         "lowpass": 6000},
    ],
}
