#!/usr/bin/env python3
"""scripts/check-layers against trees made for it: the project's own table of layers
(docs/architecture.md) over a few files, one wrong-way include planted at a time. Each must be
caught, named by file and line, and the includes the layers allow must pass."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir))
CHECK = os.path.join(ROOT, "scripts", "check-layers")
TABLE = os.path.join("docs", "architecture.md")

# Files whose includes the table allows: every layer reaching below itself, directly and through
# the layers between, a header beside its file, and libraries' headers.
ALLOWED = {
    "engine/node.h": '#include "engine/geometry.h"\n#include <vector>\n',
    "engine/sdl/sdl_platform.cpp": '#include <SDL.h>\n#include "engine/platform.h"\n',
    "store/saved_works_store.cpp": '#include "engine/file_utils.h"\n',
    "kit/save_feedback.cpp": '#include "store/saved_works_store.h"\n#include "engine/actions.h"\n',
    "menu/hello_world.cpp": '#include "kit/scene_kit.h"\n#include "analytics/analytics_client.h"\n#include "beside.h"\n',
    "menu/beside.h": "#pragma once\n",
    "doodle/ctuya.cpp": '#include "store/saved_works_store.h"\n#include "engine/log.h"\n',
    "app/app_delegate.cpp": '#include "menu/hello_world.h"\n#include "engine/director.h"\n',
    "app/desktop/main.cpp": '#include "engine/sdl/sdl_platform.h"\n#include "app/app_delegate.h"\n#include <CLI/CLI.hpp>\n',
    "app/web/web_app.cpp": '#include "app/desktop/game_session.h"\n',
    "devkit/headless_engine.cpp": '#include "engine/sdl/sdl_platform.h"\n',
    "bench/bench_table.cpp": '#include "devkit/temp_dir.h"\n#include "doodle/ctuya.h"\n#include <SDL.h>\n',
    "tests/kit/save_feedback_test.cpp": '#include "doodle/ctuya.h"\n#include "tests/support/harness.h"\n#include <gtest/gtest.h>\n',
    "assets/tools/png2jpg.cpp": "#include <SDL_image.h>\n",
}

# One wrong-way include each: (file, its line, what the message must name).
PLANTED = [
    ("store/saved_works_store.cpp", '#include "kit/game_layout.h"', "store/ may not include kit/game_layout.h (kit/)"),
    ("kit/scene_kit.cpp", '#include "menu/hello_world.h"', "kit/ may not include menu/hello_world.h (menu/)"),
    ("menu/cselect.cpp", '#include "doodle/ctuya.h"', "menu/ may not include doodle/ctuya.h (doodle/)"),
    ("doodle/ctuya.cpp", '#include "app/game_scenes.h"', "doodle/ may not include app/game_scenes.h (app/)"),
    ("engine/director.cpp", '#include "engine/sdl/sdl_platform.h"', "engine/ may not include engine/sdl/sdl_platform.h (engine/sdl/)"),
    ("engine/texture.cpp", "#include <SDL.h>", "engine/ may not include <SDL.h> (SDL)"),
    ("app/desktop/window_loop.cpp", "#include <SDL2/SDL_events.h>", "app/desktop/ may not include <SDL2/SDL_events.h> (SDL)"),
    ("analytics/analytics_client.cpp", '#include "store/saved_works_store.h"', "analytics/ may not include store/saved_works_store.h (store/)"),
    ("engine/sdl/sdl_paths.cpp", '  #  include "kit/game_layout.h"', "engine/sdl/ may not include kit/game_layout.h (kit/)"),
    ("devkit/temp_dir.cpp", '#include "tests/support/harness.h"', "devkit/ may not include tests/support/harness.h (tests/)"),
    ("bench/figure_table.cpp", '#include "tests/support/harness.h"', "bench/ may not include tests/support/harness.h (tests/)"),
    ("tools/extra.cpp", "int x;", "tools/extra.cpp: lies in no folder of the table"),
]


def make_tree(work, files):
    os.makedirs(os.path.join(work, "docs"))
    shutil.copy(os.path.join(ROOT, TABLE), os.path.join(work, TABLE))
    for rel, text in files.items():
        path = os.path.join(work, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as f:
            f.write(text)


def run_check(work):
    run = subprocess.run([sys.executable, CHECK, work], capture_output=True, text=True,
                         env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
    return run.returncode, run.stdout, run.stderr


class TheProjectsTable(unittest.TestCase):
    def test_allowed_includes_pass(self):
        with tempfile.TemporaryDirectory() as work:
            make_tree(work, ALLOWED)
            code, out, err = run_check(work)
            self.assertEqual(code, 0, out + err)
            self.assertIn("all the way the layers allow", out)

    def test_each_planted_wrong_include_is_caught_by_file_and_line(self):
        for rel, line, message in PLANTED:
            with self.subTest(planted=f"{rel}: {line.strip()}"), tempfile.TemporaryDirectory() as work:
                files = dict(ALLOWED)
                files[rel] = files.get(rel, "// a file of the layer\n") + line + "\n"
                make_tree(work, files)
                code, out, err = run_check(work)
                self.assertEqual(code, 1, out + err)
                lines = out.splitlines()
                self.assertEqual(len(lines), 1, out)
                self.assertIn(message, lines[0])
                if "lies in no folder" not in message:
                    number = files[rel].count("\n")
                    self.assertTrue(lines[0].startswith(f"{rel}:{number}: "), lines[0])

    def test_build_and_hidden_folders_are_not_read(self):
        with tempfile.TemporaryDirectory() as work:
            files = dict(ALLOWED)
            files["build/test/generated/x.cpp"] = '#include "app/app_delegate.h"\n'
            files["engine/build-web/y.cpp"] = "#include <SDL.h>\n"
            files[".cache/z.cpp"] = '#include "menu/cselect.h"\n'
            make_tree(work, files)
            self.assertEqual(run_check(work)[0], 0)


class ABrokenTable(unittest.TestCase):
    def check_with_table(self, rows):
        with tempfile.TemporaryDirectory() as work:
            os.makedirs(os.path.join(work, "docs"))
            with open(os.path.join(work, TABLE), "w", encoding="utf-8") as f:
                f.write("# Architecture\n\n## Who may include what\n\n| folder | may include |\n| --- | --- |\n")
                f.write("".join(f"| {a} | {b} |\n" for a, b in rows))
            return run_check(work)

    def test_is_refused_rather_than_passed(self):
        cases = [
            ("a circle", [("`engine/`", "`kit/`"), ("`kit/`", "`engine/`")], "circle"),
            ("a row naming a folder without a row", [("`kit/`", "`store/`")], "store/, which has no row"),
            ("a folder named twice", [("`kit/`", "nothing"), ("`kit/`", "nothing")], "named twice"),
            ("no rows at all", [], "no rows"),
        ]
        for name, rows, message in cases:
            with self.subTest(name):
                code, out, err = self.check_with_table(rows)
                self.assertEqual(code, 2, out + err)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
