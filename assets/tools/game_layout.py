"""The game's layout as the game itself has it, read from the kit's headers:
the places and numbers of game_layout.h and the palette entries of palette.h.
The tools that draw the screens take every place from here, so that a place
is written once, in the game; a line of those headers that this reader cannot
read, or a name the game does not have, stops the tool with an error.
"""

import os
import re

# The kit's headers in this source tree.
KIT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "kit"))

_NUMBER = r"-?\d+(?:\.\d+)?f?"
_PAIR = r"\{\s*(" + _NUMBER + r")\s*,\s*(" + _NUMBER + r")\s*\}"
_DECLARATION = re.compile(r"inline constexpr (?P<type>[\w:]+) (?P<name>k\w+)(?:\[(?P<count>\d+)\])?"
                          r"\s*(?P<value>.*?);\s*(?://.*)?")
# The types that hold places and numbers; other constants (the frame interval, the key code)
# are not the drawing's concern.
_READ_TYPES = ("engine::Vec2", "float", "int")


class LayoutError(ValueError):
    pass


def _number(text):
    value = float(text.rstrip("f"))
    return int(value) if value.is_integer() else value


class Layout:
    """The numbers (kName = 1) and places (kName{x, y}, kName[N] = {{x, y}, ...}) of a header."""

    def __init__(self, path, values):
        self.path = path
        self._values = values

    def __getitem__(self, name):
        if name not in self._values:
            raise LayoutError(f"{self.path}: the game's layout has no {name}")
        return self._values[name]

    def names(self):
        return sorted(self._values)


def parse_layout(text, path="game_layout.h"):
    values = {}
    for n, line in enumerate(text.splitlines(), 1):
        code = line.strip()
        if "constexpr" not in code or code.startswith("//"):
            continue
        m = _DECLARATION.fullmatch(code)
        if not m:
            raise LayoutError(f"{path}:{n}: a layout line this reader cannot read: {code}")
        kind, name, count, value = m["type"], m["name"], m["count"], m["value"].strip()
        if kind not in _READ_TYPES:
            continue
        if name in values:
            raise LayoutError(f"{path}:{n}: {name} is written twice")
        if kind != "engine::Vec2":
            number = re.fullmatch(r"=\s*(" + _NUMBER + ")", value)
            if count or not number:
                raise LayoutError(f"{path}:{n}: {name} is not a plain number: {code}")
            values[name] = _number(number[1])
        elif count is None:
            pair = re.fullmatch(_PAIR, value)
            if not pair:
                raise LayoutError(f"{path}:{n}: {name} is not a plain place {{x, y}}: {code}")
            values[name] = (_number(pair[1]), _number(pair[2]))
        else:
            places = re.fullmatch(r"=\s*\{\s*(" + _PAIR + r"(?:\s*,\s*" + _PAIR + r")*)\s*\}", value)
            if not places:
                raise LayoutError(f"{path}:{n}: {name} is not a plain list of places: {code}")
            pairs = [(_number(x), _number(y)) for x, y in re.findall(_PAIR, places[1])]
            if len(pairs) != int(count):
                raise LayoutError(f"{path}:{n}: {name} holds {len(pairs)} places, not {count}")
            values[name] = pairs
    return Layout(path, values)


_ENTRY = re.compile(r"\{\s*(\d+)\s*,\s*\{\s*\d+\s*,\s*\d+\s*,\s*\d+\s*\}\s*,\s*\"([\w.]+)\"\s*,\s*"
                    r"\"([\w.]+)\"\s*,\s*" + _PAIR + r"\s*\},?")


def parse_palette(text, path="palette.h"):
    """The palette entries in brush-number order: (raised image, pressed image, (x, y))."""
    entries = []
    inside = False
    for n, line in enumerate(text.splitlines(), 1):
        code = line.strip()
        if code.startswith("inline constexpr PaletteEntry kPalette["):
            inside = True
        elif inside and code == "};":
            break
        elif inside and code and not code.startswith("//"):
            m = _ENTRY.fullmatch(code)
            if not m or int(m[1]) != len(entries) + 1:
                raise LayoutError(f"{path}:{n}: not palette entry {len(entries) + 1}: {code}")
            entries.append((m[2], m[3], (_number(m[4]), _number(m[5]))))
    if len(entries) != 8:
        raise LayoutError(f"{path}: {len(entries)} palette entries, not 8")
    return entries


def read(kit_dir=KIT_DIR):
    """The layout and the palette from the kit's headers in `kit_dir`."""
    layout_path = os.path.join(kit_dir, "game_layout.h")
    palette_path = os.path.join(kit_dir, "palette.h")
    with open(layout_path, encoding="utf-8") as f:
        layout = parse_layout(f.read(), layout_path)
    with open(palette_path, encoding="utf-8") as f:
        palette = parse_palette(f.read(), palette_path)
    return layout, palette
