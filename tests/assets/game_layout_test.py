#!/usr/bin/env python3
"""The review tools read the game's layout from the kit's headers: every
place they draw must be there and read as the compiler reads it, and a line
they cannot read must stop them rather than be skipped.

Run with the built assets' folder as the first argument."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "assets", "tools")
sys.path.insert(0, TOOLS)
import game_layout  # noqa: E402
from contact_sheet import image_size  # noqa: E402

ASSET_DIR = None


class ReadsTheHeaders(unittest.TestCase):
    def test_every_screen_of_the_mock_ups_is_drawn_from_the_game_layout(self):
        pictures = os.path.join(TOOLS, os.pardir, "pictures", "pictures.txt")
        with tempfile.TemporaryDirectory() as work:
            out = os.path.join(work, "screens.svg")
            run = subprocess.run([sys.executable, os.path.join(TOOLS, "screens.py"), "--asset-dir", ASSET_DIR,
                                  "--out", out, "--pictures", pictures],
                                 capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(out, encoding="utf-8") as f:
                svg = f.read()
        # The shared return button stands where the header puts it (SVG's y runs down).
        layout, _ = game_layout.read()
        x, y = layout["kReturnButton"]
        with open(os.path.join(ASSET_DIR, "return.png"), "rb") as f:
            w, h = image_size(f.read(), "return.png")
        placed = 'x="%s" y="%s" width="%s" height="%s"' % (x - 0.5 * w, layout["kDesignHeight"] - (y + 0.5 * h), w, h)
        self.assertIn(placed, svg)

    def test_the_real_headers(self):
        layout, palette = game_layout.read()
        self.assertEqual((layout["kDesignWidth"], layout["kDesignHeight"]), (1024, 576))
        self.assertEqual(layout["kBearAnchor"], (0.6, 0))
        self.assertEqual(len(layout["kChooserThumbnails"]), 4)
        self.assertEqual(palette[1], ("hongtu.png", "hongao.png", (185, 48)))
        self.assertEqual(palette[7], ("xiangpi.png", "unxiangpi.png", (725, 50)))
        with self.assertRaisesRegex(game_layout.LayoutError, "no kNotAPlace"):
            layout["kNotAPlace"]


class ReadsOnlyWhatItUnderstands(unittest.TestCase):
    READ = [
        ("inline constexpr float kGap = 50;", "kGap", 50),
        ("inline constexpr float kInset = 2.5f;  // why", "kInset", 2.5),
        ("inline constexpr int kCount = -3;", "kCount", -3),
        ("inline constexpr engine::Vec2 kAt{960, 525};", "kAt", (960, 525)),
        ("    inline constexpr engine::Vec2 kAnchor{0.6f, -0};", "kAnchor", (0.6, 0)),
        ("inline constexpr engine::Vec2 kRow[2] = {{1, 2}, {3.5, -4}};", "kRow", [(1, 2), (3.5, -4)]),
    ]
    # Each would otherwise be read wrong or not at all.
    REFUSED = [
        ("inline constexpr engine::Vec2 kAt{212 + 300, 288};", "not a plain place"),
        ("inline constexpr engine::Vec2 kAt{kOther.x, 288};", "not a plain place"),
        ("inline constexpr float kGap = 2 * 25;", "not a plain number"),
        ("inline constexpr float kGap = kOther;", "not a plain number"),
        ("inline constexpr engine::Vec2 kRow[3] = {{1, 2}, {3, 4}};", "2 places, not 3"),
        ("inline constexpr engine::Vec2 kRow[2] = {{1, 2},\n    {3, 4}};", "cannot read"),
        ("constexpr float kGap = 50;", "cannot read"),
        ("inline constexpr float kGap = 50;\ninline constexpr float kGap = 60;", "written twice"),
    ]

    def test_plain_lines_are_read(self):
        for line, name, value in self.READ:
            with self.subTest(line=line):
                self.assertEqual(game_layout.parse_layout(line)[name], value)

    def test_constants_that_are_not_places_are_passed_over(self):
        layout = game_layout.parse_layout("inline constexpr double kFrameInterval = 1.0 / kFramesPerSecond;\n"
                                          "inline constexpr engine::KeyCode kBackKey = engine::KeyCode::Back;\n"
                                          "// inline constexpr float kInAComment = 1 + 2;")
        self.assertEqual(layout.names(), [])

    def test_lines_it_cannot_read_stop_it(self):
        for text, reason in self.REFUSED:
            with self.subTest(text=text):
                with self.assertRaisesRegex(game_layout.LayoutError, reason):
                    game_layout.parse_layout(text)

    def test_a_palette_out_of_order_or_short_stops_it(self):
        entry = '    {%d, {0, 0, 0}, "a%d.png", "b%d.png", {95, 50}},'
        head, tail = "inline constexpr PaletteEntry kPalette[8] = {", "};"
        whole = [entry % (n, n, n) for n in range(1, 9)]
        self.assertEqual(len(game_layout.parse_palette("\n".join([head] + whole + [tail]))), 8)
        cases = {"short": whole[:7], "out of order": [whole[1], whole[0]] + whole[2:],
                 "not an entry": whole[:3] + ['    {4, kRed, "a.png", "b.png", {95, 50}},'] + whole[4:]}
        for what, lines in cases.items():
            with self.subTest(what):
                with self.assertRaises(game_layout.LayoutError):
                    game_layout.parse_palette("\n".join([head] + lines + [tail]))


if __name__ == "__main__":
    ASSET_DIR = sys.argv.pop(1)
    unittest.main()
