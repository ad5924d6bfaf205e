#!/usr/bin/env python3
"""Expands one SVG source of the game's art into a plain SVG file.

A source is an SVG file in the art folder. It may use:
  ${name}                       a parameter, given on the command line as name=value
                                or declared with a default in the file itself;
  {{include PART k=v ...}}      the text of parts/PART.svg, expanded with the
                                parameters given here (and its own defaults);
  {{calc EXPR}}                 the value of an arithmetic expression, written
                                after parameters are filled in, so
                                {{calc ${w}/2}} is half the width;
  {{nest SOURCE x y w h}}       another whole source drawn as a nested <svg>
                                into the box (x, y, w, h), used for the small
                                copies of the doodle backgrounds.
A file declares defaults in a comment:  <!-- defaults: k=v k2=v2 -->
and defaults for one language of the words on screen (given by --lang) in
another, which wins over the first:      <!-- defaults en: font="Comic Neue" -->
so a part that draws words also knows how they are set in each language,
while the words themselves come from the caller. Values may be quoted to hold
spaces, here and in an include; a parameter's value may hold spaces too.

Derived parameters: for every parameter whose value is a colour #rrggbb,
NAME_dark and NAME_light are offered as well. The parameter look=down (a
button pushed in) also sets press_dy, shadow_dy and shade; look=up (the
default) gives their raised values, so one template draws both looks.

A depfile lists every file read, so the build reruns exactly when one of
them changes.
"""

import argparse
import os
import re
import shlex
import string
import sys

INCLUDE_RE = re.compile(r"\{\{\s*(include|nest)\s+([^}]*)\}\}")
CALC_RE = re.compile(r"\{\{\s*calc\s+([^}]*)\}\}")
ARITHMETIC_RE = re.compile(r"^[0-9.+\-*/() ]+$")
DEFAULTS_RE = re.compile(r"<!--\s*defaults(?:\s+([a-z]+))?:([^>]*)-->")
COLOUR_RE = re.compile(r"^#[0-9a-fA-F]{6}$")
MAX_DEPTH = 12
# Spaces in a parameter's value travel as this character until the text is
# written, so a value of several words stays one word in an include.
SPACE = "\ue000"


class ArtError(Exception):
    pass


def split_words(text, where):
    try:
        return shlex.split(text)
    except ValueError as e:
        raise ArtError(f"{where}: {e} in '{text.strip()}'")


def parse_pairs(words, where):
    pairs = {}
    for word in words:
        if "=" not in word:
            raise ArtError(f"{where}: expected key=value, got '{word}'")
        key, value = word.split("=", 1)
        pairs[key] = value
    return pairs


def mix(colour, other, amount):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    o = other
    r, g, b = (round(c + (t - c) * amount) for c, t in zip((r, g, b), o))
    return "#%02x%02x%02x" % (r, g, b)


def with_derived(params):
    full = dict(params)
    look = full.get("look", "up")
    if look not in ("up", "down"):
        raise ArtError(f"look must be up or down, not '{look}'")
    pushed = look == "down"
    full.setdefault("press_dy", "3" if pushed else "0")
    full.setdefault("shadow_dy", "2" if pushed else "5")
    full.setdefault("shade", "url(#pushed)" if pushed else "none")
    for key, value in list(full.items()):
        if COLOUR_RE.match(value):
            full.setdefault(key + "_dark", mix(value, (40, 24, 48), 0.35))
            full.setdefault(key + "_light", mix(value, (255, 255, 255), 0.45))
    return full


class Expander:
    def __init__(self, art_dir, lang=None):
        self.art_dir = art_dir
        self.lang = lang
        self.read_files = []

    def read(self, path):
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            raise ArtError(f"cannot read {path}: {e.strerror}")
        self.read_files.append(os.path.abspath(path))
        return text

    def expand(self, path, params, depth=0):
        if depth > MAX_DEPTH:
            raise ArtError(f"{path}: includes nest too deeply")
        text = self.read(path)
        defaults, language_defaults = {}, {}
        for m in DEFAULTS_RE.finditer(text):
            pairs = parse_pairs(split_words(m.group(2), path), path)
            if m.group(1) is None:
                defaults.update(pairs)
            elif m.group(1) == self.lang:
                language_defaults.update(pairs)
        text = DEFAULTS_RE.sub("", text)
        merged = with_derived({**defaults, **language_defaults, **params})
        merged = {key: value.replace(" ", SPACE) for key, value in merged.items()}
        try:
            text = string.Template(text).substitute(merged)
        except KeyError as e:
            raise ArtError(f"{path}: no value for parameter {e}")
        except ValueError as e:
            raise ArtError(f"{path}: bad parameter reference ({e})")

        def calc(m):
            expr = m.group(1).strip()
            if not ARITHMETIC_RE.match(expr):
                raise ArtError(f"{path}: calc takes only numbers and + - * / ( ), not '{expr}'")
            try:
                value = eval(expr, {"__builtins__": {}}, {})
            except (SyntaxError, ZeroDivisionError) as e:
                raise ArtError(f"{path}: cannot work out '{expr}': {e}")
            return ("%.3f" % value).rstrip("0").rstrip(".")

        text = CALC_RE.sub(calc, text)

        def replace(m):
            kind, words = m.group(1), split_words(m.group(2), path)
            if not words:
                raise ArtError(f"{path}: '{kind}' needs a name")
            if kind == "include":
                part = os.path.join(self.art_dir, "parts", words[0] + ".svg")
                # A part sees only what its caller hands it, so a name in one
                # file never leaks into another by accident.
                return self.expand(part, parse_pairs(words[1:], path), depth + 1)
            if len(words) != 5:
                raise ArtError(f"{path}: nest needs SOURCE x y w h")
            source = os.path.join(self.art_dir, words[0] + ".svg")
            body = self.expand(source, {}, depth + 1)
            return nested(body, words[1:], source)

        return INCLUDE_RE.sub(replace, text)


def nested(body, box, source):
    body = re.sub(r"<\?xml[^>]*\?>", "", body).strip()
    m = re.match(r"<svg\b([^>]*)>", body)
    if not m or "viewBox" not in m.group(1):
        raise ArtError(f"{source}: a nested source needs an <svg> with a viewBox")
    attrs = re.sub(r'\s(width|height|x|y)="[^"]*"', "", m.group(1))
    x, y, w, h = box
    head = f'<svg x="{x}" y="{y}" width="{w}" height="{h}"{attrs}>'
    return head + body[m.end():]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--art-dir", required=True, help="folder of the SVG sources")
    ap.add_argument("--source", required=True, help="source name, without .svg")
    ap.add_argument("--out", required=True, help="SVG file to write")
    ap.add_argument("--depfile", help="make-style depfile to write")
    ap.add_argument("--target", help="target named in the depfile (default: --out)")
    ap.add_argument("--lang", help="language of the words on screen, for the sources' defaults in it")
    ap.add_argument("params", nargs="*", help="key=value parameters")
    args = ap.parse_args()
    try:
        params = parse_pairs(args.params, "command line")
        expander = Expander(args.art_dir, args.lang)
        text = expander.expand(os.path.join(args.art_dir, args.source + ".svg"), params)
        leftover = re.search(r"\$\{|\{\{", text)
        if leftover:
            raise ArtError(f"{args.source}: unexpanded text near '{text[leftover.start():leftover.start() + 40]}'")
        text = text.replace(SPACE, " ")
        tmp = args.out + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, args.out)
        if args.depfile:
            target = args.target or args.out
            deps = sorted(set(expander.read_files + [os.path.abspath(__file__)]))
            esc = lambda p: p.replace(" ", "\\ ")
            with open(args.depfile, "w", encoding="utf-8") as f:
                f.write(esc(os.path.abspath(target)) + ": " + " ".join(esc(d) for d in deps) + "\n")
    except ArtError as e:
        print(f"svgfill: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
