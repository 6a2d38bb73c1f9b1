#!/bin/sh
# usage: expect_refused.sh REASON COMMAND...: passes when COMMAND fails and says REASON.
reason="$1"
shift
output=$("$@" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
    echo "the probe compiled, but it must not: $*"
    exit 1
fi
if ! printf '%s\n' "$output" | grep -q -- "$reason"; then
    printf 'the probe failed for another reason than "%s":\n%s\n' "$reason" "$output"
    exit 1
fi
echo "refused: $reason"
