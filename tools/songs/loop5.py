# Vovevazaruv: a tense C minor pulse. A ticking sixteenth bass, a heartbeat kick, a bell
# ostinato that never settles, and long lead notes leaning on the dissonances.
SONG = {
    "bpm": 120,
    "bars": 16,
    "chords": "Cm Ab Fm G Cm Db Fm G",
    "reverb_seconds": 3.0,
    "delay_steps": 3,
    "duck": 0.3,
    "parts": [
        {"instr": "pad", "chords": True, "octave": 3, "gain": 0.45, "lowpass": 1500, "reverb": 0.5},
        {"instr": "bass", "pattern": "RRRRRRRRRRRRR5R8", "octave": 1, "gain": 0.75, "lowpass": 800},
        {"instr": "kick", "hits": "x..x......x.....", "gain": 0.85},
        {"instr": "tick", "hits": "..x...x...x..x.x", "gain": 0.6, "pan": 0.4, "reverb": 0.2},
        {"instr": "hat", "hits": "o.o.o.o.o.o.o.o.", "bars": (4, 16), "gain": 0.4, "pan": -0.3},
        {"instr": "snare", "hits": "........x.......", "bars": (8, 16), "gain": 0.5, "reverb": 0.45},
        {"instr": "bell", "arp": "2120", "rate": 4, "octave": 5, "gain": 0.45, "pan": -0.25, "delay": 0.4,
         "reverb": 0.5},
        {"instr": "lead", "bars": (8, 16), "gain": 0.55, "reverb": 0.45, "delay": 0.3, "lowpass": 4000,
         "notes": "Eb5/8 D5/4 C5/4 C5/12 -/4 Ab4/8 C5/4 F5/4 D5/16 "
                  "Eb5/8 F5/4 G5/4 Ab5/12 G5/4 F5/8 Eb5/4 D5/4 B4/16"},
    ],
}
