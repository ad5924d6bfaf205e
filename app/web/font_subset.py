#!/usr/bin/env python3
"""Makes the web page's font: a subset of a desktop font with only the characters the game shows.

The characters are those of the string literals in the game's sources (the texts of its labels
in every language among them, and a few file names besides); the subset keeps those and nothing
else, so the page stays small.

usage: font_subset.py FONT OUTPUT SOURCE_DIR...
"""
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

STRING_LITERAL = re.compile(r'(?<![\w\'])"((?:[^"\\\n]|\\.)*)"')


def shown_text(source_dirs):
    texts = []
    for folder in source_dirs:
        for path in sorted(pathlib.Path(folder).rglob("*.cpp")):
            texts += STRING_LITERAL.findall(path.read_text(encoding="utf-8"))
    return texts


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    font_path, output, source_dirs = argv[1], pathlib.Path(argv[2]), argv[3:]
    texts = shown_text(source_dirs)
    if not texts:
        sys.exit("font_subset.py: no texts found in " + " ".join(source_dirs))
    characters = sorted(c for c in set("".join(texts)) if c.isprintable())

    # A collection holds several faces: the first is the one the desktop finds.
    font = TTCollection(font_path).fonts[0] if font_path.endswith(".ttc") else TTFont(font_path)
    missing = [c for c in characters if ord(c) not in font.getBestCmap()]
    if missing:
        sys.exit("font_subset.py: %s lacks %s" % (font_path, "".join(missing)))
    options = subset.Options()
    options.name_IDs = ["*"]  # the font's names and licence travel with it
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(characters))
    subsetter.subset(font)
    output.parent.mkdir(parents=True, exist_ok=True)
    font.save(str(output))
    print("font_subset.py: %d characters (%s) in %s, %d bytes"
          % (len(characters), "".join(characters), output, output.stat().st_size))


if __name__ == "__main__":
    main(sys.argv)
