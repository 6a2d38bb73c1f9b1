#!/usr/bin/env bash
# Runs one scenario of velto_session.lua in Ardour's headless Lua tool with only the bundle under
# test visible, in a throw-away home, then checks the summary and the recorded MIDI.
# usage: run_in_ardour.sh vst3|lv2 SCENARIO PRELOAD BUNDLE_FOLDER PHRASE_NOTES_PROGRAM [SESSION]
# SESSION, for the reopen-fixture scenario: a kept session folder, opened from a copy; what the
# release played from it is in SESSION.expected.
# The expression scenario makes a session as "keep" does, puts the expressive phrase into the
# instrument's saved state (give_phrase.py), and opens it as reopen-fixture does: the recording
# must hold the notes of that phrase's exported file for the same cycles. The live-follow and
# live-off scenarios do the same with a 13-step phrase with controller values and a MIDI region
# of keys and other events on the VELTO track, and set "Transpose" before rolling: the recording
# must hold that phrase's exported notes, transposed from each key on (or not at all with "Off"),
# its controllers, the other events that pass, and not one of the keys' notes.
# With VELTO_ARDOUR_KEEP=FOLDER (a folder that does not exist yet) the session, the summary and
# Ardour's output are kept there for a look.
set -u
format="$1" scenario="$2" preload="$3" bundles="$4" phrase_notes="$5" kept="${6:-}"

if ! command -v ardour7-lua >/dev/null; then
    echo "ardour7-lua is missing (Debian package ardour; scripts/install-deps.sh installs it): not run"
    exit 77
fi
here="$(cd "$(dirname "$0")" && pwd)"

if [ -n "${VELTO_ARDOUR_KEEP:-}" ]; then
    tmp="$VELTO_ARDOUR_KEEP"
else
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
fi
# Ardour takes only absolute plug-in paths (a relative LV2_PATH crashes it).
preload="$(realpath "$preload")" bundles="$(realpath "$bundles")"
mkdir -p "$tmp/config" "$tmp/cache" "$tmp/none"
vst3_path="$tmp/none" lv2_path="$tmp/none"
if [ "$format" = vst3 ]; then vst3_path="$bundles"; else lv2_path="$bundles"; fi

# ardour7-lua with only the bundle under test: SCENARIO SESSION_FOLDER SUMMARY
run_ardour() {
    HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" \
        LD_PRELOAD="$preload" VST3_PATH="$vst3_path" LV2_PATH="$lv2_path" \
        timeout 120 ardour7-lua "$here/velto_session.lua" "$format" "$1" "$2" "$3" \
        </dev/null >"$tmp/ardour.log" 2>&1
}

if [ "$scenario" = expression ] || [ "$scenario" = live-follow ] || [ "$scenario" = live-off ]; then
    # Eight seconds at the kept session's 140 BPM span less than five cycles of the 16 steps of
    # the expressive phrase, and less than six of the 13 steps of the live one.
    kept="$tmp/made"
    run_ardour keep "$kept" "$tmp/made.json"
    if [ ! -s "$tmp/made.json" ] || grep -q '"error"' "$tmp/made.json"; then
        echo "Ardour did not make the session to open; its output:"
        cat "$tmp/ardour.log"
        exit 1
    fi
    if [ "$scenario" = expression ]; then
        /usr/bin/python3 "$here/give_phrase.py" "$format" "$kept" "$phrase_notes" "$tmp/made.json" 5 || exit 1
        scenario=reopen-fixture
    else
        /usr/bin/python3 "$here/give_phrase.py" "$format" "$kept" "$phrase_notes" "$tmp/made.json" 6 "$scenario" ||
            exit 1
    fi
fi

if [ -n "$kept" ]; then
    cp -r "$kept" "$tmp/session"
    # Ardour keeps its own copy of a VST3 plug-in's parameter values in the session and sets them
    # itself on opening it: without that copy, the values the instrument shows after opening can
    # only come from its own state. (Ardour keeps none for LV2.)
    sed -i -e '/<Processor [^>]*type="vst3"/,/<\/Processor>/{/<Port /d;/<Controllable /s/ value="[^"]*"//}' \
        "$tmp/session/velto.ardour"
fi

start=$(date +%s%N)
run_ardour "$scenario" "$tmp/session" "$tmp/summary.json"
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
printf 'Ardour ran %d.%03d s (exit status %d)\n' $((elapsed_ms / 1000)) $((elapsed_ms % 1000)) "$status"

if [ ! -s "$tmp/summary.json" ]; then
    echo "Ardour wrote no summary; its output:"
    cat "$tmp/ardour.log"
    exit 1
fi
/usr/bin/python3 "$here/check_recording.py" "$phrase_notes" "$tmp/summary.json" ${kept:+"$kept.expected"} || {
    echo "--- Ardour's output:"
    grep -v -e "call-slot" -e "^$" "$tmp/ardour.log"
    exit 1
}
