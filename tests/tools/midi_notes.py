#!/usr/bin/python3
"""Prints a Standard MIDI File as JSON, as mido reads it: format, division, tempo, notes and
controller values."""
import json
import sys

import mido

mid = mido.MidiFile(sys.argv[1])
out = {"type": mid.type, "tracks": len(mid.tracks), "ticksPerBeat": mid.ticks_per_beat,
       "tempo": None, "end": None, "notes": [], "controllers": []}
tick = 0
for msg in mid.tracks[0]:
    tick += msg.time
    if msg.type == "set_tempo":
        out["tempo"] = msg.tempo
    elif msg.type == "end_of_track":
        out["end"] = tick
    elif msg.type in ("note_on", "note_off"):
        on = msg.type == "note_on" and msg.velocity > 0
        out["notes"].append([tick, msg.note, msg.velocity if on else 0, msg.channel])
    elif msg.type == "control_change":
        out["controllers"].append([tick, msg.control, msg.value, msg.channel])
print(json.dumps(out))
