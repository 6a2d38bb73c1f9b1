#!/usr/bin/python3
"""Prints a Standard MIDI File as JSON, read by mido rather than by our own code."""
import json
import sys

import mido

mid = mido.MidiFile(sys.argv[1])
out = {"type": mid.type, "tracks": len(mid.tracks), "ticksPerBeat": mid.ticks_per_beat, "events": []}
for track in mid.tracks:
    tick = 0
    for msg in track:
        tick += msg.time
        event = {"tick": tick, "kind": msg.type}
        for field in ("note", "velocity", "channel", "tempo", "numerator", "denominator",
                      "clocks_per_click", "notated_32nd_notes_per_beat", "name"):
            if hasattr(msg, field):
                event[field] = getattr(msg, field)
        out["events"].append(event)
print(json.dumps(out))
