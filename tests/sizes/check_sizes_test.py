#!/usr/bin/python3
"""The size check names what is too long and passes what is exactly at the limits."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sizes  # noqa: E402

CHECK = check_sizes.__file__


def function(name, lines):
    """A C++ function of exactly `lines` lines, signature to closing brace."""
    body = [f"    int v{i} = {i};" for i in range(lines - 4)]
    return "\n".join([f"int {name}()", "{"] + body + ["    return 0;", "}"]) + "\n"


def lines_of_text(count):
    return "".join(f"// line {i}\n" for i in range(count))


class SizeCheck(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as tree:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
                with open(os.path.join(tree, path), "w") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, CHECK, tree], capture_output=True, text=True)
            return run.returncode, run.stdout

    def test_names_every_file_and_function_over_the_limits(self):
        code, out = self.run_on({
            "source/model/long.cpp": lines_of_text(401),
            "tests/engine/long_test.h": lines_of_text(450),
            "tools/x/long_function.cpp": function("tooLong", 61),
            "benchmarks/bench.cpp": function("alsoTooLong", 90),
        })
        self.assertEqual(code, 1, out)
        self.assertIn("source/model/long.cpp (401)", out)
        self.assertIn("tests/engine/long_test.h (450)", out)
        self.assertIn("tools/x/long_function.cpp(1): tooLong (61)", out)
        self.assertIn("benchmarks/bench.cpp(1): alsoTooLong (90)", out)

    def test_passes_a_tree_at_the_limits(self):
        code, out = self.run_on({
            "source/model/full.cpp": lines_of_text(400),
            "tests/model/longest.cpp": function("longest", 60),
        })
        self.assertEqual(code, 0, out)
        self.assertNotIn("over", out)

    def test_leaves_out_the_fuzz_corpus_and_what_is_not_cpp(self):
        code, out = self.run_on({
            "tests/fuzz/corpus/melody/input.h": lines_of_text(900),
            "tests/tools/script.py": lines_of_text(900),
            "source/model/small.cpp": function("small", 10),
        })
        self.assertEqual(code, 0, out)

    def test_refuses_a_tree_without_cpp_files(self):
        code, out = self.run_on({"docs/readme.md": "nothing\n"})
        self.assertNotEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
