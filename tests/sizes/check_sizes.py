#!/usr/bin/python3
"""Fails naming every C++ file over 400 lines and every function over 60 lines.

Looks at source/, tools/, tests/ and benchmarks/ of the tree given (the tree this script is in
by default). Function lengths are pmccabe's (Debian package pmccabe): the lines from a
function's signature to its closing brace.
"""

import os
import subprocess
import sys

ROOTS = ["source", "tools", "tests", "benchmarks"]
CPP_ENDINGS = (".cpp", ".cc", ".cxx", ".c", ".h", ".hpp")
# The fuzz corpus holds inputs, not code. The tree holds no generated or third-party C++ here.
SKIPPED_FOLDERS = ["tests/fuzz/corpus"]
MAX_FILE_LINES = 400
MAX_FUNCTION_LINES = 60


def skipped(relative):
    return any(relative == f or relative.startswith(f + "/") for f in SKIPPED_FOLDERS)


def cpp_files(tree):
    found = []
    for root in ROOTS:
        for folder, subfolders, names in os.walk(os.path.join(tree, root)):
            relative_folder = os.path.relpath(folder, tree)
            subfolders[:] = sorted(
                s for s in subfolders if not skipped(os.path.join(relative_folder, s)))
            found += [os.path.join(relative_folder, n) for n in sorted(names)
                      if n.endswith(CPP_ENDINGS)]
    return [f for f in found if not skipped(f)]


def line_count(path):
    with open(path, "rb") as f:
        return f.read().count(b"\n")


def long_functions(tree, files):
    """(lines, 'file(line): name') of every function pmccabe finds over the limit."""
    run = subprocess.run(["pmccabe", "-v"] + files, cwd=tree, capture_output=True, text=True)
    if run.returncode != 0 and not run.stdout:
        sys.exit("check_sizes: pmccabe failed: " + run.stderr.strip())
    found = []
    for row in run.stdout.splitlines():
        columns = row.split("\t")
        if len(columns) == 6 and columns[4].isdigit() and int(columns[4]) > MAX_FUNCTION_LINES:
            found.append((int(columns[4]), columns[5]))
    return found


def main():
    tree = os.path.abspath(sys.argv[1] if len(sys.argv) > 1
                           else os.path.join(os.path.dirname(__file__), "..", ".."))
    files = cpp_files(tree)
    if not files:
        sys.exit("check_sizes: no C++ files under " + tree)
    long_files = [(line_count(os.path.join(tree, f)), f) for f in files]
    long_files = [(n, f) for n, f in long_files if n > MAX_FILE_LINES]
    functions = long_functions(tree, files)
    for lines, name in sorted(long_files, reverse=True):
        print(f"file over {MAX_FILE_LINES} lines: {name} ({lines})")
    for lines, name in sorted(functions, reverse=True):
        print(f"function over {MAX_FUNCTION_LINES} lines: {name} ({lines})")
    print(f"check_sizes: {len(files)} files, {len(long_files)} too long, "
          f"{len(functions)} functions too long")
    return 1 if long_files or functions else 0


if __name__ == "__main__":
    sys.exit(main())
