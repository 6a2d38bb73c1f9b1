#!/bin/sh
# Compiler launcher for the fuzz targets: runs clang++ in place of the project's compiler, so
# libFuzzer instruments the readers while they link the library the rest of the build made.
shift
exec clang++ -Wno-unknown-warning-option "$@"
