#!/usr/bin/env bash
# Starts the standalone application with a fresh home folder on the test display, waits for its
# window, ends it the way a terminal's Ctrl+C does and checks where its settings went.
set -u
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display (run under xvfb-run)"; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

HOME="$home" "$app" >"$home/out.log" 2>&1 &
pid=$!

shown=0
for _ in $(seq 1 150); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Tavrin VELTO"'; then
        shown=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ "$shown" -ne 1 ]; then
    echo "no window titled \"Tavrin VELTO\" appeared"
    kill "$pid" 2>/dev/null
    cat "$home/out.log"
    exit 1
fi

kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$home/out.log"; exit 1; }

settings="$home/.config/Tavrin VELTO.settings"
[ -f "$settings" ] || { echo "no settings file at ~/.config/Tavrin VELTO.settings"; find "$home"; exit 1; }
[ ! -e "$home/Tavrin VELTO.settings" ] || { echo "settings written into the home folder itself"; exit 1; }
for key in windowX windowY audioSetup; do
    grep -q "name=\"$key\"" "$settings" || { echo "settings lack $key"; cat "$settings"; exit 1; }
done
echo "window shown, settings kept in ~/.config"
