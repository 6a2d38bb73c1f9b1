#!/usr/bin/python3
"""Compares what Ardour recorded from Tavrin VELTO (velto_session.lua's summary and the takes'
MIDI files) with the phrase the instrument plays, as the playback code lays it out.

usage: check_recording.py PHRASE_NOTES_PROGRAM SUMMARY_JSON [EXPECTED_JSON]

EXPECTED_JSON, for a session a release saved: {"parameters": {...}, "phrase": {...}}, what the
release held and played; the phrase then comes from there, not from PHRASE_NOTES_PROGRAM, and
the parameters must be those. A phrase that holds "cycles": N lists the notes of N cycles (each
cycle's chances drawn anew, as its exported file holds them) once, without repeating them, and
the take must end within them. Its "controllers" ([beat, channel, number, value]) are due like
its notes, and "passed" in EXPECTED_JSON ([beat, bytes]) lists the events the instrument was
handed that must come out as they went in.

Every event that is not a note (controllers, pitch bend, pressure, system exclusive) must be
one of those, once, at its time within the tolerance, with its bytes: none of the phrase's
controllers missing, and nothing else, so that an event the instrument was handed and should
have passed, or passed without being meant to, shows.

Every phrase note whose onset lies inside a take must be there once, at its time within the
tolerance below, with its velocity and its length; nothing else may be: no extra note-on, no
note-off/note-on pair inside a note, no note left hanging, no stray note-off. A take that starts
where a relocate landed also holds, struck right at the landing, the notes that sound at that
position: after a jump the instrument starts them at once.

A run that cannot show anything about the plug-in (Ardour counted xruns, or saved the session
before the take was final) fails as such, apart from the plug-in's faults.

Tolerance, in beats: 2 ticks of 1/1920 beat plus 1 sample.
- Ardour reports each block's position in beats from its bar/beat/tick clock, rounded to a tick,
  so a phrase started or relocated at a block start may sit up to one tick off the exact grid.
- Ardour stores a captured event as beats rounded to its tick: one more tick either way.
- The instrument puts a note on the first sample at or after its time: up to one sample late.
"""
import bisect
import glob
import json
import math
import os
import re
import subprocess
import sys
from xml.etree import ElementTree

import mido

TICK = 1.0 / 1920
LIST_AT_MOST = 3  # faults of each kind listed in full


def tolerance(bpm, sample_rate):
    return 2 * TICK + bpm / 60.0 / sample_rate


def read_take(take):
    """The take's note events in file order as (beat on the session timeline, kind, pitch, velocity),
    and its other events but Ardour's meta events as (beat, bytes)."""
    midi = mido.MidiFile(take["file"])
    offset = take["position"] - take["start"]
    notes, others, ticks = [], [], 0
    for msg in mido.merge_tracks(midi.tracks):
        ticks += msg.time
        beat = offset + ticks / midi.ticks_per_beat
        if msg.type in ("note_on", "note_off"):
            on = msg.type == "note_on" and msg.velocity > 0
            notes.append((beat, "on" if on else "off", msg.note, msg.velocity))
        elif not msg.is_meta:
            others.append((beat, msg.bytes()))
    return notes, others


class Tally:
    def __init__(self):
        self.counts = dict.fromkeys(["recorded", "expected", "in time", "extra", "re-attack pairs", "missing",
                                     "early or late", "off the grid", "wrong velocity", "wrong length", "hanging",
                                     "stray note-offs", "events", "events due", "events in time", "missing events",
                                     "events early or late", "extra events"], 0)
        self.details = []
        self.shifts = []  # for each extra note-on: beats to the nearest due note of its pitch

    def fault(self, kind, text):
        self.counts[kind] += 1
        if self.counts[kind] <= LIST_AT_MOST:
            self.details.append(f"  {kind}: {text}")


def take_nearest(recorded, beat, taken, fits):
    """The index of the recorded item (its beat first) nearest `beat`, less than half a step away,
    that `fits` and is not in `taken` yet, now added to it; None when there is none."""
    near = [i for i, item in enumerate(recorded) if i not in taken and fits(item) and abs(item[0] - beat) < 0.125]
    if not near:
        return None
    i = min(near, key=lambda j: abs(recorded[j][0] - beat))
    taken.add(i)
    return i


def check_events(due, recorded, begin, end, start_margin, tol, tally):
    """`due`: (beat, bytes) of every event but notes that belongs in the take."""
    tally.counts["events"] += len(recorded)
    taken = set()
    for beat, data in sorted(due, key=lambda e: e[0]):
        required = begin + start_margin <= beat < end - tol
        if not (required or begin - tol <= beat < end + tol):
            continue
        tally.counts["events due"] += required
        i = take_nearest(recorded, beat, taken, lambda event: event[1] == data)
        if i is None:
            if required:
                tally.fault("missing events", f"{bytes(data).hex(' ')} at beat {beat:.4f}")
            continue
        if abs(recorded[i][0] - beat) > tol:
            tally.fault("events early or late", f"{bytes(data).hex(' ')} due at beat {beat:.4f} came at "
                                                 f"{recorded[i][0]:.4f}")
        elif required:
            tally.counts["events in time"] += 1
    for i, (beat, data) in enumerate(recorded):
        if i not in taken:
            tally.fault("extra events", f"{bytes(data).hex(' ')} at beat {beat:.4f}")


def check_take(phrase, recording, begin, end, tol, tally, landing=None, passed=()):
    """`recording`: what read_take gives. `landing`: where the transport landed after a relocate,
    if the take starts there. The instrument then starts at once, at the landing, every note that
    sounds at that position (and ends it at its own end): those notes belong in the take as well.
    `passed`: the events the instrument was handed and must pass on, (beat, bytes)."""
    events, others = recording
    cycle = phrase["beats"]
    grid = []  # every step onset of every cycle that touches the take
    expected = []  # phrase notes with onset in the take: (on, off, pitch, velocity, required)
    held = []  # notes sounding when the take starts: only their note-off can be in it
    # A take that starts at the session start is exact; one armed while rolling starts at a block
    # start, and a note within the tolerance of either end of a take may fall on either side.
    start_margin = 0.0 if begin <= tol else tol
    # A reference of several cycles ("cycles": N, each cycle's chances drawn anew) holds them all
    # once and does not repeat; one cycle of a phrase repeats over the take.
    repeats = [0] if "cycles" in phrase else range(math.floor(begin / cycle) - 1, math.floor(end / cycle) + 1)
    due = list(passed)
    for k in repeats:
        grid += [k * cycle + s for s in phrase["steps"]]
        due += [(k * cycle + beat, [0xB0 | (channel - 1), number, value])
                for beat, channel, number, value in phrase.get("controllers", [])]
        for pitch, velocity, start, stop in phrase["notes"]:
            on, off = k * cycle + start, k * cycle + stop
            if begin + start_margin <= on < end - tol:
                expected.append((on, off, pitch, velocity, True))
            elif begin - tol <= on < end + tol:
                expected.append((on, off, pitch, velocity, False))
            elif on < begin < off and landing is not None:
                # Caught up at the landing; one that ends right there may or may not sound.
                expected.append((landing, off, pitch, velocity, off > landing + tol))
            elif on < begin < off:
                held.append((off, pitch))
    if landing is not None:
        grid.append(landing)
    grid.sort()

    def on_grid(beat):
        i = bisect.bisect_left(grid, beat - tol)
        return i < len(grid) and grid[i] <= beat + tol

    # Recorded notes, paired in file order: (on, off or None, pitch, velocity).
    notes, sounding, offs = [], {}, []
    for beat, kind, pitch, velocity in events:
        if kind == "on":
            tally.counts["recorded"] += 1
            if not on_grid(beat):
                tally.counts["off the grid"] += 1
            if pitch in sounding:
                tally.fault("hanging", f"note {pitch} from beat {notes[sounding[pitch]][0]:.4f} struck again at {beat:.4f}")
            sounding[pitch] = len(notes)
            notes.append([beat, None, pitch, velocity])
        elif pitch in sounding:
            notes[sounding.pop(pitch)][1] = beat
            offs.append((beat, pitch))
        elif any(abs(beat - off) <= tol and p == pitch for off, p in held):
            offs.append((beat, pitch))
        else:
            tally.fault("stray note-offs", f"note {pitch} at beat {beat:.4f}")

    taken = set()
    for on, off, pitch, velocity, required in expected:
        tally.counts["expected"] += required
        i = take_nearest(notes, on, taken, lambda note: note[2] == pitch)
        if i is None:
            if required:
                tally.fault("missing", f"note {pitch} at beat {on:.4f}")
            continue
        got_on, got_off, _, got_velocity = notes[i]
        if abs(got_on - on) > tol:
            tally.fault("early or late", f"note {pitch} due at beat {on:.4f} came at {got_on:.4f} "
                                         f"({(got_on - on) / TICK:+.1f} ticks)")
        elif required:
            tally.counts["in time"] += 1
        if got_velocity != velocity:
            tally.fault("wrong velocity", f"note {pitch} at beat {on:.4f}: {got_velocity}, not {velocity}")
        if got_off is None:
            if off < end - tol:
                tally.fault("hanging", f"note {pitch} from beat {got_on:.4f} never ends")
        elif abs(got_off - off) > tol and not (off >= end - tol and got_off >= end - tol):
            tally.fault("wrong length", f"note {pitch} at beat {on:.4f} ends at {got_off:.4f}, not {off:.4f}")

    check_events(due, others, begin, end, start_margin, tol, tally)

    for i, (on, off, pitch, velocity) in enumerate(notes):
        if i in taken:
            continue
        due = [e[0] - on for e in expected if e[2] == pitch]
        if due:
            tally.shifts.append(min(due, key=abs))
        pair = any(p == pitch and abs(beat - on) <= tol for beat, p in offs)
        if pair:
            tally.counts["re-attack pairs"] += 1
        tally.fault("extra", f"note {pitch} at beat {on:.4f}" + (" right after its own note-off" if pair else ""))


def saved_plugin_state(session_dir):
    """The plug-in's state text from the newest LV2 state Ardour saved in the session folder."""
    states = glob.glob(os.path.join(session_dir, "plugins", "*", "state*", "state.ttl"))
    if not states:
        return None
    newest = max(states, key=lambda p: int(re.search(r"state(\d+)/state.ttl$", p).group(1)))
    with open(newest) as f:
        found = re.search(r':StateString> "([^"]*)"', f.read())
    return found.group(1) if found else None


def plugin_parameters(phrase_program, state_text):
    """The parameters an instance restored from the state holds, as fractions of their ranges."""
    import tempfile
    with tempfile.NamedTemporaryFile("w", suffix=".state") as f:
        f.write(state_text)
        f.flush()
        out = subprocess.run([phrase_program, f.name], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)


def check_parameters(summary, phrase_program, saved=None):
    """A fresh instance must read as the defaults it declares, values set must hold before saving
    and survive a reopen, and an instance opened from a kept session must hold `saved`, the values
    the release saved in it.

    Ardour 7 keeps its own copy of an LV2 plug-in's numeric properties: it never takes a value the
    plug-in reports (it does so only for file paths) and does not save them with the session, so
    its list reads 0 until a value is set in Ardour, whatever the plug-in holds. For LV2 those
    readings are shown, and what binds is the plug-in's own value, read back from the newest state
    Ardour saved."""
    params = summary["parameters"]
    lv2 = summary["format"] == "lv2"
    wanted = saved or params["set"]
    own = None
    if lv2:
        text = saved_plugin_state(summary["sessionDir"])
        if text is None:
            print("BAD the session holds no saved state of the plug-in")
            return 1
        own = plugin_parameters(phrase_program, text)
    # (when, what Ardour should read, the key of what it read, whether that reading binds)
    readings = [("fresh", params["defaults"], "fresh", not lv2),
                ("set, before saving", wanted, "beforeSave", True),
                ("after reopening", wanted, "afterReopen", not lv2)]
    failed = False
    for id_ in sorted(wanted):
        for when, should, key, binding in readings:
            if key not in params:
                continue
            got = params[key][id_]
            ok = abs(got - should[id_]) < 1e-3
            failed |= binding and not ok
            mark = "ok " if ok else ("BAD" if binding else "   ")
            print(f"{mark} {id_} {when}: Ardour reads {got:.3f} of its range where it should read {should[id_]:.3f}"
                  + ("" if binding else " (Ardour's own copy, not the plug-in's)"))
        if own is not None:
            ok = abs(own[id_] - wanted[id_]) < 1e-3
            failed |= not ok
            print(f"{'ok ' if ok else 'BAD'} {id_} as saved last: the plug-in holds {own[id_]:.3f} "
                  f"where it should hold {wanted[id_]:.3f}")
    if saved is not None and all(abs(saved[id_] - params["defaults"][id_]) < 1e-3 for id_ in saved):
        print("BAD the session holds the plug-in's defaults: its values cannot show that the state was read")
        failed = True
    return 1 if failed else 0


def harness_faults(summary):
    """What makes a run say nothing about the plug-in: Ardour disturbed, or the take not final."""
    faults = []
    # The Dummy backend's clock is simulated: a late cycle only delays the next one, nothing is
    # dropped, and it reports no xruns. Should Ardour count one all the same, the take is no proof.
    if summary["xruns"]:
        faults.append(f"Ardour counted {summary['xruns']} xruns while rolling")
    if not summary["takeFinished"] and summary["takes"]:
        faults.append(f"Ardour had not finished the take {summary['takeWaitSeconds']} s after the stop")
    # Saved before the take was final, a session does not list its source, and the file keeps
    # Ardour's raw capture stream instead of the notes it holds.
    root = ElementTree.parse(summary["sessionFile"]).getroot()
    final = {os.path.basename(s.get("name")) for s in root.iterfind("Sources/Source") if s.get("take-id")}
    for take in summary["takes"]:
        if os.path.basename(take["file"]) not in final:
            faults.append(f"the saved session does not list {os.path.basename(take['file'])} as a finished take")
    return faults


def main():
    phrase_program, summary_path = sys.argv[1:3]
    with open(summary_path) as f:
        summary = json.load(f)
    expected = None
    if len(sys.argv) > 3:
        with open(sys.argv[3]) as f:
            expected = json.load(f)
    name = f"{summary['format'].upper()} in Ardour, scenario {summary['scenario']}"
    if "error" in summary:
        print(f"{name}: the session script failed while {summary.get('stage', 'starting')}: {summary['error']}")
        return 1
    if (summary["sampleRate"], summary["blockSize"]) != (48000, 1024):
        print(f"{name}: Ardour ran at {summary['sampleRate']} Hz in blocks of {summary['blockSize']}, not 48000 and 1024")
        return 1
    if summary["scenario"] in ("reopen", "keep"):
        print(f"{name}:")
        return check_parameters(summary, phrase_program)

    parameters_failed = 0
    if expected is not None:
        print(f"{name}, the parameters:")
        parameters_failed = check_parameters(summary, phrase_program, expected["parameters"])
        phrase = expected["phrase"]
    else:
        phrase = json.loads(subprocess.run([phrase_program], check=True, capture_output=True, text=True).stdout)
    if "transpose" in summary:
        print(f"{name}: Ardour reads Transpose at {summary['transpose']:.3f} of its range")
    tol = tolerance(max(bpm for _, bpm in summary["tempo"]), summary["sampleRate"])
    takes = summary["takes"]
    harness = harness_faults(summary)
    if harness:
        print(f"{name}: the run cannot show anything about the plug-in:\n" + "\n".join("  " + h for h in harness))
        return 1
    if "cycles" in phrase and summary["stoppedAt"] > phrase["beats"] + tol:
        print(f"{name}: the take runs to beat {summary['stoppedAt']:.3f}, past the {phrase['cycles']} cycles "
              f"({phrase['beats']} beats) the reference holds")
        return 1
    tally = Tally()
    passed = [(beat, data) for beat, data in (expected or {}).get("passed", [])]
    relocate = summary.get("relocate")
    # Every take runs until the transport stops. (Ardour 7.3 gets the length in beats of a take
    # that crosses a tempo change wrong, so the stop position marks its end.)
    end = summary["stoppedAt"]
    if takes:
        for take in takes:
            # A take armed before the transport rolled on from the landing starts there.
            landing = relocate["to"] if relocate and take["position"] <= relocate["to"] + tol else None
            check_take(phrase, read_take(take), take["position"], end, tol, tally, landing, passed)
        span = ", ".join(f"beats {t['position']:.3f} to {end:.3f}" for t in takes)
    else:
        # Nothing recorded: Ardour keeps no take, so the phrase is counted over the armed span.
        check_take(phrase, ([], []), summary["armedAt"], summary["stoppedAt"], tol, tally, passed=passed)
        span = f"no take kept (armed from beat {summary['armedAt']:.3f} to {summary['stoppedAt']:.3f})"
    c = tally.counts
    print(f"{name}: {c['recorded']} note-ons recorded, {span}"
          + (f", after a relocate from beat {relocate['from']:.3f} to {relocate['to']:.3f}" if relocate else "")
          + f"; tempo {summary['tempo']}; rolled {summary['seconds']:.2f} s of wall time")
    print("  " + ", ".join(f"{v} {k}" for k, v in c.items()) + f" (tolerance {tol / TICK:.2f} ticks)")
    print("\n".join(sorted(tally.details, key=lambda line: line.split(":")[0])))
    if c["missing"] >= 5 and tally.shifts:
        # A whole take shifted in time shows as notes missing and as many extra: say by how much.
        shift = sorted(tally.shifts)[len(tally.shifts) // 2]
        print(f"  the extra note-ons lie a median {shift / TICK:+.1f} ticks from the nearest due note of their pitch")
    faults = sum(c[k] for k in ("extra", "missing", "early or late", "wrong velocity", "wrong length", "hanging",
                                "stray note-offs", "missing events", "events early or late", "extra events"))
    if c["expected"] < 20:
        print(f"  the take holds only {c['expected']} of the phrase's notes: too short to show anything")
        return 1
    return 1 if faults or parameters_failed else 0


if __name__ == "__main__":
    sys.exit(main())
