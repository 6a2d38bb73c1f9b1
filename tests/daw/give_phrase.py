"""Puts the expressive phrase into the plug-in state of a session Ardour saved, as if the producer
had opened it in the instrument before saving: Ardour's Lua cannot hand the instrument a phrase.

usage: give_phrase.py vst3|lv2 SESSION_FOLDER PHRASE_NOTES_PROGRAM KEEP_SUMMARY CYCLES

Writes SESSION_FOLDER.expected for check_recording.py: the parameters the keep scenario set
(from its summary) and CYCLES cycles of the phrase as its exported file holds them.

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


def with_phrase(program, state, text):
    with tempfile.NamedTemporaryFile("wb" if not text else "w", suffix=".state") as f:
        f.write(state)
        f.flush()
        out = subprocess.run([program, "give-expressive", f.name], check=True, capture_output=True)
    return out.stdout.decode() if text else out.stdout


def own_state_size(component):
    """The instrument's own state at the start of the component chunk: the framework's binary
    XML block ("VC2!", a 32-bit size, the text)."""
    if component[:4] != b"VC2!":
        sys.exit("give_phrase.py: the component state does not start with the instrument's state")
    return 8 + struct.unpack_from("<i", component, 4)[0]


def give_vst3(session, program):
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
    chunks[b"Comp"] = with_phrase(program, component[:own], False) + component[own:]
    body, listing = b"", b""
    for name, _, _ in entries:
        listing += struct.pack("<4sqq", name, 48 + len(body), len(chunks[name]))
        body += chunks[name]
    header = stream[:40] + struct.pack("<q", 48 + len(body))
    new = header + body + b"List" + struct.pack("<i", count) + listing
    with open(path, "w") as f:
        f.write(text[:found.start(2)] + base64.b64encode(new).decode() + text[found.end(2):])


def give_lv2(session, program):
    states = glob.glob(os.path.join(session, "plugins", "*", "state*", "state.ttl"))
    if not states:
        sys.exit("give_phrase.py: the session holds no LV2 state")
    path = max(states, key=lambda p: int(re.search(r"state(\d+)/state.ttl$", p).group(1)))
    with open(path) as f:
        text = f.read()
    found = re.search(r':StateString> "([^"]*)"', text)
    if not found:
        sys.exit("give_phrase.py: the LV2 state holds no state string")
    new = with_phrase(program, found.group(1), True)
    with open(path, "w") as f:
        f.write(text[:found.start(1)] + new + text[found.end(1):])


def main():
    kind, session, program, keep_summary, cycles = sys.argv[1:6]
    (give_vst3 if kind == "vst3" else give_lv2)(session, program)
    with open(keep_summary) as f:
        parameters = json.load(f)["parameters"]["set"]
    phrase = subprocess.run([program, "expressive", cycles], check=True, capture_output=True, text=True).stdout
    with open(session.rstrip("/") + ".expected", "w") as f:
        json.dump({"parameters": parameters, "phrase": json.loads(phrase)}, f)


if __name__ == "__main__":
    main()
