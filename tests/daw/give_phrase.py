"""Puts a phrase into the plug-in state of a session Ardour saved, as if the producer had opened
it in the instrument before saving: Ardour's Lua cannot hand the instrument a phrase.

usage: give_phrase.py vst3|lv2 SESSION_FOLDER PHRASE_NOTES_PROGRAM KEEP_SUMMARY CYCLES [live-follow|live-off]

Writes SESSION_FOLDER.expected for check_recording.py: the parameters the keep scenario set
(from its summary) and CYCLES cycles of the phrase as its exported file holds them.

Without a last argument the phrase is the expressive one. With live-follow or live-off it is the
13-step phrase with controller values, and the VELTO track gets a MIDI region to play into the
instrument, as a keyboard would: KEYS (notes on several channels) and OTHER (one event of every
other kind). Ardour 7's Lua cannot make a MIDI region, so the region's Standard MIDI File goes
into the session's midifiles folder and its source and regions into velto.ardour, as Ardour
itself stores them. The reference then holds, for live-follow, the phrase transposed by each key
from the first note at or after it (A into a C phrase: 3 lower), and for both the other events
that must come out of the instrument as they went in.

VST3: Ardour keeps the component state in velto.ardour as standard base64 of a preset stream
("VST3", version, class id, the offset of a chunk list; the list names the "Comp" chunk's offset
and size). The component chunk is the instrument's own state followed by the framework's private
data, which is kept. LV2: the newest plugins/*/state*/state.ttl holds the instrument's state as
a string in the framework's own base64 form."""
import base64
import glob
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

import mido


def with_phrase(program, give, state, text):
    with tempfile.NamedTemporaryFile("wb" if not text else "w", suffix=".state") as f:
        f.write(state)
        f.flush()
        out = subprocess.run([program, give, f.name], check=True, capture_output=True)
    return out.stdout.decode() if text else out.stdout


def own_state_size(component):
    """The instrument's own state at the start of the component chunk: the framework's binary
    XML block ("VC2!", a 32-bit size, the text)."""
    if component[:4] != b"VC2!":
        sys.exit("give_phrase.py: the component state does not start with the instrument's state")
    return 8 + struct.unpack_from("<i", component, 4)[0]


def give_vst3(session, program, give):
    path = os.path.join(session, "velto.ardour")
    with open(path) as f:
        text = f.read()
    found = re.search(r'(<Processor [^>]*type="vst3".*?<chunk>)([^<]*)(</chunk>)', text, re.S)
    if not found:
        sys.exit("give_phrase.py: the session holds no VST3 state chunk")
    stream = base64.b64decode(found.group(2))
    list_at = struct.unpack_from("<q", stream, 40)[0]
    if stream[:4] != b"VST3" or stream[list_at:list_at + 4] != b"List":
        sys.exit("give_phrase.py: the VST3 state is not a preset stream with a chunk list")
    count = struct.unpack_from("<i", stream, list_at + 4)[0]
    entries = [struct.unpack_from("<4sqq", stream, list_at + 8 + 20 * i) for i in range(count)]
    chunks = {name: stream[at:at + size] for name, at, size in entries}
    component = chunks[b"Comp"]
    own = own_state_size(component)
    chunks[b"Comp"] = with_phrase(program, give, component[:own], False) + component[own:]
    body, listing = b"", b""
    for name, _, _ in entries:
        listing += struct.pack("<4sqq", name, 48 + len(body), len(chunks[name]))
        body += chunks[name]
    header = stream[:40] + struct.pack("<q", 48 + len(body))
    new = header + body + b"List" + struct.pack("<i", count) + listing
    with open(path, "w") as f:
        f.write(text[:found.start(2)] + base64.b64encode(new).decode() + text[found.end(2):])


def give_lv2(session, program, give):
    states = glob.glob(os.path.join(session, "plugins", "*", "state*", "state.ttl"))
    if not states:
        sys.exit("give_phrase.py: the session holds no LV2 state")
    path = max(states, key=lambda p: int(re.search(r"state(\d+)/state.ttl$", p).group(1)))
    with open(path) as f:
        text = f.read()
    found = re.search(r':StateString> "([^"]*)"', text)
    if not found:
        sys.exit("give_phrase.py: the LV2 state holds no state string")
    new = with_phrase(program, give, found.group(1), True)
    with open(path, "w") as f:
        f.write(text[:found.start(1)] + new + text[found.end(1):])


# What the keyboard plays, in beats from the session start at its 140 BPM: (beat, the key's
# distance from C folded into -6..+5, the message). Off the step grid and away from the ratchet's
# hits, so that which notes a key moves does not hang on a tick. The note-offs change nothing.
KEYS = [
    (4.6, -3, mido.Message("note_on", channel=0, note=57, velocity=100)),  # A3
    (5.4, None, mido.Message("note_off", channel=0, note=57)),
    (9.9, 5, mido.Message("note_on", channel=5, note=77, velocity=70)),  # F5, on channel 6
    (10.3, None, mido.Message("note_off", channel=5, note=77)),
    (14.1, 0, mido.Message("note_on", channel=15, note=36, velocity=1)),  # C2, on channel 16
    (14.2, None, mido.Message("note_on", channel=15, note=36, velocity=0)),  # a note-off as a note-on
]
# Every other kind of event, once each (Ardour plays a single controller point as one event), with
# the formats that pass it. Ardour hands a VST3 plug-in controllers, pitch bend and channel
# pressure only as parameters of a MIDI mapping, which VELTO does not offer; and system exclusive
# with its F0 and F7, around which the framework's VST3 wrapper puts another F0 and F7, so the
# message the instrument passes on ends at the inner F7 and goes back to Ardour without one. Only
# polyphonic pressure arrives in the VST3 build as the event it was.
OTHER = [
    (1.3, ("lv2", "vst3"), mido.Message("polytouch", channel=0, note=60, value=50)),
    (2.6, ("lv2",), mido.Message("control_change", channel=0, control=1, value=64)),
    (6.3, ("lv2",), mido.Message("pitchwheel", channel=2, pitch=1234)),
    (7.7, ("lv2",), mido.Message("aftertouch", channel=3, value=70)),
    (11.1, ("lv2",), mido.Message("sysex", data=[0x7D, 0x01, 0x02, 0x03])),
    (12.6, ("lv2",), mido.Message("control_change", channel=15, control=7, value=99)),
]
REGION_BEATS = 20  # past the 8 s the session rolls
TICKS = 1920  # per beat, as Ardour writes its own MIDI files


def give_keys(session):
    """The region on the VELTO track's playlist, from beat 0, playing KEYS and OTHER."""
    folders = os.listdir(os.path.join(session, "interchange"))
    if len(folders) != 1:
        sys.exit("give_phrase.py: the session's interchange folder does not hold exactly one folder")
    midi = mido.MidiFile(type=0, ticks_per_beat=TICKS)
    track = mido.MidiTrack()
    midi.tracks.append(track)
    last = 0
    for beat, message in sorted([(b, m) for b, _, m in KEYS + OTHER], key=lambda e: e[0]):
        at = round(beat * TICKS)
        track.append(message.copy(time=at - last))
        last = at
    track.append(mido.MetaMessage("end_of_track", time=REGION_BEATS * TICKS - last))
    files = os.path.join(session, "interchange", folders[0], "midifiles")
    os.makedirs(files, exist_ok=True)
    midi.save(os.path.join(files, "keys.mid"))

    path = os.path.join(session, "velto.ardour")
    with open(path) as f:
        text = f.read()
    counter = re.search(r' id-counter="(\d+)"', text)
    playlist = re.search(r'(<Playlist [^>]*name="VELTO"[^>]*)/>', text)
    if not counter or not playlist or "<Sources/>" not in text or "<Regions/>" not in text:
        sys.exit("give_phrase.py: the session is not one the keep scenario made "
                 "(no sources, an empty VELTO playlist)")
    source, whole, placed = (int(counter.group(1)) + i for i in range(3))
    region = (f'muted="0" opaque="1" locked="0" video-locked="0" automatic="0" import="0" external="0" '
              f'sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" '
              f'valid-transients="0" start="b0" length="b{REGION_BEATS * TICKS}@b0" sync-position="b0" '
              f'ancestral-start="b0" ancestral-length="b0@b0" stretch="1" shift="1" layering-index="0" tags="" '
              f'contents="0" type="midi" first-edit="nothing" source-0="{source}" master-source-0="{source}"')
    text = (text[:playlist.start()] + playlist.group(1)
            + f'>\n      <Region name="keys.1" whole-file="0" {region} id="{placed}"/>\n    </Playlist>'
            + text[playlist.end():])
    text = text.replace("<Sources/>", f'<Sources>\n    <Source name="keys.mid" type="midi" flags="" id="{source}" '
                                      f'natural-position="a0" origin=""/>\n  </Sources>')
    text = text.replace("<Regions/>", f'<Regions>\n    <Region name="keys" whole-file="1" {region} id="{whole}"/>'
                                      f'\n  </Regions>')
    text = text.replace(counter.group(0), f' id-counter="{placed + 1}"')
    with open(path, "w") as f:
        f.write(text)


def main():
    kind, session, program, keep_summary, cycles = sys.argv[1:6]
    live = sys.argv[6] if len(sys.argv) > 6 else None
    (give_vst3 if kind == "vst3" else give_lv2)(session, program, "give-live" if live else "give-expressive")
    with open(keep_summary) as f:
        parameters = json.load(f)["parameters"]["set"]
    if live:
        give_keys(session)
        keys = [str(v) for beat, semitones, _ in KEYS if semitones is not None and live == "live-follow"
                for v in (beat, semitones)]
        command = [program, "live", cycles] + keys
    else:
        command = [program, "expressive", cycles]
    phrase = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    expected = {"parameters": parameters, "phrase": phrase}
    if live:
        expected["passed"] = [[beat, message.bytes()] for beat, formats, message in OTHER if kind in formats]
    with open(session.rstrip("/") + ".expected", "w") as f:
        json.dump(expected, f)


if __name__ == "__main__":
    main()
