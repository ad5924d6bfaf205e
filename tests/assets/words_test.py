#!/usr/bin/env python3
"""Every word on screen in one voice: each activity has one word in each
language, the same on its card, its help page and the gallery's sign, and
every such word is set in the same font at the same size.

The words are read from the art's table (assets/svg/images.txt) as the build
reads them, and the images are expanded by the build's own expander
(assets/tools/svgfill.py), so what is checked is what the build draws."""

import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
ART = os.path.join(ROOT, "assets", "svg")
SVGFILL = os.path.join(ROOT, "assets", "tools", "svgfill.py")
LANGUAGES = ("zh", "en")

# The images that name an activity, and the parameter that holds the name: its card on the mode
# selection, its help page (title, and the card the page shows), the gallery's sign.
ACTIVITIES = {
    "doodle": [("tuya.png", "word"), ("help_1.png", "title"), ("help_1.png", "card")],
    "colouring": [("tianse.png", "word"), ("help_2.png", "title")],
    "gallery": [("baocun.png", "word"), ("help_3.png", "title"), ("help_3.png", "card"), ("baocunbg.jpg", "sign")],
}
# The colouring categories' cards, which carry words of the same kind.
CATEGORY_CARDS = [("tiansedongwu.png", "word"), ("tiansehaiyang.png", "word"), ("tiansezhiwu.png", "word")]

TEXT_RE = re.compile(r"<text\b([^>]*)>([^<]*)</text>", re.S)
ATTR_RE = re.compile(r'([a-z-]+)="([^"]*)"')


def read_table():
    """images.txt as the build reads it: name -> (source, plain parameters, {language: {key: word}})."""
    table = {}
    with open(os.path.join(ART, "images.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, source, *fields = shlex.split(line)
            params, words = [], {lang: {} for lang in LANGUAGES}
            for field in fields:
                m = re.match(r"^([a-z]+):([^=]+)=(.*)$", field)
                if m:
                    words[m.group(1)][m.group(2)] = m.group(3)
                else:
                    params.append(field)
            table[name] = (source, params, words)
    return table


def texts_of(name, lang, table, work):
    """The <text> elements of the image as the build draws it in the language: (attributes, text)."""
    source, params, words = table[name]
    out = os.path.join(work, f"{lang}-{name}.svg")
    args = [sys.executable, SVGFILL, "--art-dir", ART, "--source", source, "--out", out, "--lang", lang]
    args += params + [f"{key}={value}" for key, value in words[lang].items()]
    run = subprocess.run(args, capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
    if run.returncode != 0:
        raise AssertionError(f"{name} ({lang}): {run.stderr}")
    with open(out, encoding="utf-8") as f:
        svg = f.read()
    return [(dict(ATTR_RE.findall(attrs)), text.strip()) for attrs, text in TEXT_RE.findall(svg)]


class WordsInOneVoice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table = read_table()

    def test_each_activity_has_one_word_in_each_language(self):
        for lang in LANGUAGES:
            seen = {}
            for activity, places in ACTIVITIES.items():
                found = {(name, key): self.table[name][2][lang].get(key) for name, key in places}
                with self.subTest(lang=lang, activity=activity):
                    self.assertNotIn(None, found.values(), f"an image of {activity} gives no word: {found}")
                    self.assertEqual(len(set(found.values())), 1, f"{activity} is named differently: {found}")
                    seen[activity] = next(iter(found.values()))
            with self.subTest(lang=lang):
                self.assertEqual(len(set(seen.values())), len(seen), f"two activities share a word: {seen}")

    def test_the_words_are_short_enough_for_a_child_learning_to_read(self):
        # One word each: no spaces, and at most 8 letters (2 characters in Chinese).
        longest = {"en": 8, "zh": 2}
        for lang in LANGUAGES:
            for name, key in [p for places in ACTIVITIES.values() for p in places] + CATEGORY_CARDS:
                word = self.table[name][2][lang][key]
                with self.subTest(lang=lang, image=name, word=word):
                    self.assertNotIn(" ", word)
                    self.assertLessEqual(len(word), longest[lang])

    def test_every_named_word_is_set_in_one_font_at_one_size(self):
        with tempfile.TemporaryDirectory() as work:
            for lang in LANGUAGES:
                styles = {}
                for name, key in [p for places in ACTIVITIES.values() for p in places] + CATEGORY_CARDS:
                    word = self.table[name][2][lang][key]
                    texts = [attrs for attrs, text in texts_of(name, lang, self.table, work) if text == word]
                    with self.subTest(lang=lang, image=name, word=word):
                        self.assertTrue(texts, f"{name} does not show {word}")
                    for attrs in texts:
                        style = tuple(attrs.get(a) for a in ("font-family", "font-weight", "font-size"))
                        styles.setdefault(style, []).append(f"{name}:{key}")
                with self.subTest(lang=lang):
                    self.assertEqual(len(styles), 1, f"the words are set in more than one way: {styles}")

    def test_a_card_shows_its_word_at_the_same_size_whatever_the_cards_size(self):
        # The mode cards and the category cards differ in size; their pictures are scaled to fit,
        # their words are not: no group around a card's word scales it.
        with tempfile.TemporaryDirectory() as work:
            for name in ("tuya.png", "tiansedongwu.png"):
                source, params, words = self.table[name]
                out = os.path.join(work, name + ".svg")
                subprocess.run([sys.executable, SVGFILL, "--art-dir", ART, "--source", source, "--out", out,
                                "--lang", "en"] + params + ["word=" + words["en"]["word"]],
                               check=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
                with open(out, encoding="utf-8") as f:
                    svg = f.read()
                at = svg.index(">" + words["en"]["word"] + "</text>")
                # Every group still open where the word stands.
                open_groups = []
                for m in re.finditer(r"<g\b([^>]*)>|</g>", svg[:at]):
                    if m.group(0) == "</g>":
                        open_groups.pop()
                    else:
                        open_groups.append(m.group(1))
                with self.subTest(image=name):
                    self.assertTrue(open_groups, "the word is not in a group of its own")
                    for attrs in open_groups:
                        self.assertNotIn("scale", attrs)


if __name__ == "__main__":
    unittest.main()
