#!/usr/bin/env bash
# usage: lv2_data_check.sh BUNDLE URI
# The bundle's Turtle passes lv2_validate without an error, and lv2bench, a host that offers
# only the URID map, loads and runs the plug-in instead of skipping it.
set -euo pipefail
bundle=$(cd "$1" && pwd)
uri=$2
for tool in lv2_validate sord_validate lv2bench; do
    command -v "$tool" >/dev/null || { echo "$tool missing (scripts/install-deps.sh test installs it)"; exit 77; }
done

report=$(lv2_validate "$bundle"/*.ttl 2>&1) || true
summary=$(grep -E '^Found [0-9]+ errors' <<<"$report" || true)
[ -n "$summary" ] || { echo "$report"; echo "FAIL: lv2_validate printed no summary"; exit 1; }
if [[ "$summary" != "Found 0 errors"* ]]; then
    grep -v '^Skipping' <<<"$report"
    echo "FAIL: $summary"
    exit 1
fi

out=$(LV2_PATH="$(dirname "$bundle")" lv2bench -n 48000 "$uri" 2>&1) || { echo "$out"; echo "FAIL: lv2bench failed"; exit 1; }
grep -qE "^[0-9.e+-]+ $uri\$" <<<"$out" || { echo "$out"; echo "FAIL: lv2bench did not run $uri"; exit 1; }
echo "lv2 data ok: $summary; lv2bench ran the plug-in"
