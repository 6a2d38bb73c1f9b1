#!/usr/bin/env bash
# usage: lean_run.sh SOURCE_DIR
# What `make run` builds on a machine without the test packages: a fresh build folder
# configured as it configures one, then its build command dry-run. Only our layers and the
# framework's modules may compile: no test, tool, benchmark or fuzz target.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The commands make run would use, with the tests switched off as where their packages are missing.
plan=$(make -s -n -C "$src" run BUILD="$work/build" JOBS=2 CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release -DVELTO_TESTS=OFF")
grep -q "install-deps.sh run" <<<"$plan" || fail "make run does not install the run dependencies alone: $plan"
build=$(grep -o 'cmake --build [^;}]*' <<<"$plan" | head -n 1 | sed 's/ *$//')
[ -n "$build" ] || fail "no build command in: $plan"

cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DVELTO_TESTS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "configure without the tests failed"; }
# A dry run stops at the first link, whose inputs it never made: the compile lines before it
# are what counts, and every library the application links comes before it.
eval "$build -- -n -k" >"$work/dry.txt" 2>&1 || true

compiled=$(grep -o -- '-c /[^ ]*\.cpp' "$work/dry.txt" | sed 's/^-c //' | sort -u)
[ -n "$compiled" ] || fail "the dry run compiles nothing"
grep -q "/source/plugin/standalone_app.cpp$" <<<"$compiled" || fail "the standalone application is not built"
others=$(grep -v -E "^$src/source/(model|io|engine|session|workarounds|editor|plugin)/|^/usr/share/juce/modules/" <<<"$compiled" || true)
[ -z "$others" ] || fail "make run also builds: $others"
! grep -q clang "$work/dry.txt" || fail "make run builds with clang (the fuzz targets)"
echo "make run builds $(wc -l <<<"$compiled") files: our layers and the framework"
