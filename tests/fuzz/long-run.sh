#!/bin/sh
# The long fuzz run: every target for RUNS executions (10^7 unless told), spread over WORKERS
# processes each, from the kept corpus and with the options of the short runs in the tests.
# Afterwards the fewest small inputs that reach code the kept corpus does not are merged into
# it. Findings are left in the build folder as crash-*, leak-* or timeout-* files.
#
#   tests/fuzz/long-run.sh [build folder]      (make fuzz does this with the default build)
#   RUNS=10000000 WORKERS=3 TARGETS="state phrase" tests/fuzz/long-run.sh build
set -eu

build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-10000000}
workers=${WORKERS:-3}
here=$(cd "$(dirname "$0")" && pwd)
out=$build/tests/fuzz/long
dict=$here/xml.dict
common="-dict=$dict -timeout=10 -rss_limit_mb=3072 -print_final_stats=1"

# target, kept corpus, largest input: each reader's own size limit and a little beyond
all="melody_xml:melody:65536 state:state:262160 phrase:melody:65537 midi_input:midi:4096"
targets=""
for entry in $all; do
    case " ${TARGETS:-melody_xml state phrase midi_input} " in *" ${entry%%:*} "*) targets="$targets $entry" ;; esac
done

for entry in $targets; do
    rm -rf "$out/${entry%%:*}"
done
for entry in $targets; do
    name=${entry%%:*}
    rest=${entry#*:}
    corpus=${rest%%:*}
    max_len=${rest#*:}
    exe=$build/tests/fuzz/velto_fuzz_$name
    [ -x "$exe" ] || { echo "no $exe: build first (make build)" >&2; exit 1; }
    mkdir -p "$out/$name/found"
    (
        cd "$out/$name"
        start=$(date +%s)
        # -jobs starts the workers and writes their output to fuzz-N.log here.
        nice -n 10 "$exe" -jobs="$workers" -workers="$workers" -runs=$(( (runs + workers - 1) / workers )) \
            -max_len="$max_len" $common -artifact_prefix="$out/$name/" found "$here/corpus/$corpus" \
            >driver.log 2>&1 || true
        echo $(( $(date +%s) - start )) >seconds
    ) &
done
wait

status=0
for entry in $targets; do
    name=${entry%%:*}
    rest=${entry#*:}
    corpus=${rest%%:*}
    max_len=${rest#*:}
    dir=$out/$name
    executions=$(cat "$dir"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
    coverage=$(cat "$dir"/fuzz-*.log | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p' | sort -n | tail -1)
    findings=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    echo "$name: $executions executions in $(cat "$dir/seconds") s, $workers workers; cov/ft ${coverage:-?}; $(ls "$dir/found" | wc -l) inputs found; $findings findings"
    [ "$findings" -eq 0 ] || status=1
    # Only small finds join the kept corpus, and only as many as cover the code they reach
    # (edges, not hit counts), so the repository stays small.
    mkdir -p "$dir/small"
    find "$dir/found" -type f -size -16k -exec cp {} "$dir/small/" \;
    before=$(ls "$here/corpus/$corpus" | wc -l)
    "$build/tests/fuzz/velto_fuzz_$name" -set_cover_merge=1 -use_counters=0 -max_len="$max_len" $common -artifact_prefix="$dir/" \
        "$here/corpus/$corpus" "$dir/small" \
        >"$dir/merge.log" 2>&1
    echo "  kept corpus/$corpus: $before -> $(ls "$here/corpus/$corpus" | wc -l) files"
done
exit $status
