#!/usr/bin/env python3
"""Writes the colouring pictures as SVG: one outline and one image per region.

    generate.py --out DIR        write every outline and region SVG into DIR
    generate.py --list           print the PNG names the SVGs become
    generate.py --review DIR     write one review sheet per colouring page

The names and positions come from pictures.txt beside this script; each
picture's drawing is the module of the same name (cow.py, lion.py, ...).
Files whose content has not changed are left untouched, so a build step that
rasterises them reruns only for pictures that changed.
"""

import argparse
import math
import os
import runpy
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

import drawing  # noqa: E402

TABLE = os.path.join(HERE, "pictures.txt")
REGION_PAD = 2  # transparent pixels kept round a region's shape for its soft edge
CANVAS_MARGIN = 3  # transparent pixels kept round a picture's outermost line

BRUSH_COLOURS = [  # the palette's tints, used by the review sheets
    (255, 0, 0), (255, 127, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (166, 82, 231), (0, 0, 0),
]


class TableError(Exception):
    pass


class PictureEntry:
    def __init__(self, page, spot, name, outline, home):
        self.page = page
        self.spot = spot
        self.name = name
        self.outline = outline
        self.home = home
        self.regions = []  # (image name, (x, y)) in table order


def read_table(path=TABLE):
    """Reads pictures.txt: page, picture and region lines, in page and spot order."""
    pictures = []
    page = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            kind = line[0]
            try:
                if kind == "page" and len(line) == 2:
                    page = line[1]
                elif kind == "picture" and len(line) == 5 and page:
                    spot = sum(1 for p in pictures if p.page == page) + 1
                    pictures.append(PictureEntry(page, spot, line[1], line[2], (int(line[3]), int(line[4]))))
                elif kind == "region" and len(line) == 4 and pictures:
                    pictures[-1].regions.append((line[1], (int(line[2]), int(line[3]))))
                else:
                    raise ValueError()
            except ValueError:
                raise TableError("%s: cannot read %r" % (where, raw.strip())) from None
    return pictures


def stem(image):
    return image[:-4] if image.endswith(".png") else image


class Layout:
    """A drawn picture fitted to its table: canvas size and region rectangles."""

    def __init__(self, entry):
        self.entry = entry
        source = os.path.join(HERE, entry.name + ".py")
        self.picture = drawing.Picture(entry.name)
        runpy.run_path(source)["draw"](self.picture)
        self._check_names()
        x0, y0, x1, y1 = self.picture.extent()
        if x0 < 0 or y0 < 0:
            raise TableError("%s: the drawing reaches left of or below the outline's corner (%.1f, %.1f)"
                             % (entry.name, x0, y0))
        self.width = _even(x1 + CANVAS_MARGIN)
        self.height = _even(y1 + CANVAS_MARGIN)
        self.rects = {}
        for image, (x, y) in entry.regions:
            bx0, by0, bx1, by1 = _union_box([s.bbox() for s in self.picture.region_shapes(stem(image))])
            half_w = _even(2 * (max(x - bx0, bx1 - x) + REGION_PAD)) // 2
            half_h = _even(2 * (max(y - by0, by1 - y) + REGION_PAD)) // 2
            # left, top in SVG coordinates (y down), width, height
            self.rects[image] = (x - half_w, self.height - y - half_h, 2 * half_w, 2 * half_h)

    def _check_names(self):
        drawn = self.picture.region_names()
        listed = [stem(image) for image, _ in self.entry.regions]
        if sorted(drawn) != sorted(listed):
            raise TableError("%s: drawn regions %s differ from the table's %s"
                             % (self.entry.name, sorted(drawn), sorted(listed)))
        seen = []
        for p in self.picture.pieces:
            if p.kind != "region":
                continue
            if p.region in seen and seen[-1] != p.region:
                raise TableError("%s: the shapes of %s must be drawn one after another" % (self.entry.name, p.region))
            if p.region not in seen:
                seen.append(p.region)

    # ---- SVG bodies in the picture's SVG coordinates --------------------

    def _path(self, shape, attrs):
        return '<path d="%s" %s/>' % (shape.path_data(self.height), attrs)

    def _mask(self, ident, shapes):
        big = 'x="-4000" y="-4000" width="9000" height="9000"'
        body = "".join(self._path(s, 'fill="#000" fill-rule="evenodd"') for s in shapes)
        return ('<mask id="%s" maskUnits="userSpaceOnUse" %s><rect %s fill="#fff"/>%s</mask>'
                % (ident, big, big, body))

    def _covering(self, index):
        """Shapes that hide piece `index`: regions painted after it and the other shapes of its own region."""
        pieces = self.picture.pieces
        me = pieces[index]
        shapes = [p.shape for p in pieces[index + 1:] if p.kind == "region" and p.region != me.region]
        if me.kind == "region":
            shapes += [p.shape for j, p in enumerate(pieces) if j != index and p.kind == "region"
                       and p.region == me.region]
        return shapes

    def outline_body(self, prefix):
        out = []
        for i, p in enumerate(self.picture.pieces):
            if p.kind in ("region", "line"):
                attrs = ('fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
                         % (drawing.LINE, drawing._fmt(p.width)))
            else:
                attrs = 'fill="%s" fill-rule="evenodd"' % p.colour
            element = self._path(p.shape, attrs)
            cover = self._covering(i)
            if cover:
                ident = "%so%d" % (prefix, i)
                out.append(self._mask(ident, cover))
                element = '<g mask="url(#%s)">%s</g>' % (ident, element)
            out.append(element)
        return "".join(out)

    def region_body(self, image, prefix, fill="#fff"):
        name = stem(image)
        pieces = self.picture.pieces
        last = max(i for i, p in enumerate(pieces) if p.kind == "region" and p.region == name)
        shapes = self.picture.region_shapes(name)
        body = "".join(self._path(s, 'fill="%s" fill-rule="evenodd"' % fill) for s in shapes)
        cover = [p.shape for p in pieces[last + 1:] if p.kind == "region" and p.region != name]
        if not cover:
            return body
        ident = "%sr%s" % (prefix, name)
        return self._mask(ident, cover) + '<g mask="url(#%s)">%s</g>' % (ident, body)

    # ---- whole files ----------------------------------------------------

    def outline_svg(self):
        return _svg(self.width, self.height, "0 0 %d %d" % (self.width, self.height), self.outline_body("k"))

    def region_svg(self, image):
        left, top, w, h = self.rects[image]
        return _svg(w, h, "%d %d %d %d" % (left, top, w, h), self.region_body(image, "k"))

    def files(self):
        yield stem(self.entry.outline) + ".svg", self.outline_svg()
        for image, _ in self.entry.regions:
            yield stem(image) + ".svg", self.region_svg(image)

    def nested(self, x, y, scale, prefix, tints=None):
        """The picture as it stands in a page: outline over its regions, centred on (x, y) of a y-down sheet."""
        parts = []
        for n, (image, _) in enumerate(self.entry.regions):
            left, top, w, h = self.rects[image]
            fill = "#fff" if tints is None else "rgb(%d,%d,%d)" % tints[n % len(tints)]
            parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%d %d %d %d">%s</svg>'
                         % (left, top, w, h, left, top, w, h, self.region_body(image, prefix + "n%d" % n, fill)))
        parts.append(self.outline_body(prefix))
        return ('<g transform="translate(%s %s) scale(%s) translate(%s %s)">%s</g>'
                % (drawing._fmt(x), drawing._fmt(y), drawing._fmt(scale),
                   drawing._fmt(-self.width / 2), drawing._fmt(-self.height / 2), "".join(parts)))


def _even(v):
    n = int(math.ceil(v - 1e-6))
    return n + (n % 2)


def _union_box(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def _svg(w, h, view_box, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">%s</svg>\n'
            % (w, h, view_box, body))


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return True


# ---- review sheets ---------------------------------------------------------

CELL = 450


def review_sheet(page, layouts):
    """All five pictures at home at half size, then each enlarged with its regions tinted."""
    width = 3 * CELL
    height = 576 + 40 + 2 * CELL
    out = ['<rect width="%d" height="%d" fill="#d9d4c7"/>' % (width, height),
           '<rect width="1024" height="576" fill="#f6f1e3"/>',
           '<rect x="122" y="476" width="780" height="100" rx="20" fill="#e2d8c0"/>']
    for n, lay in enumerate(layouts):
        hx, hy = lay.entry.home
        out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="none" stroke="#b0a890" stroke-dasharray="4 4"/>'
                   % tuple(drawing._fmt(v) for v in (hx - lay.width / 4, 576 - hy - lay.height / 4,
                                                     lay.width / 2, lay.height / 2)))
        out.append(lay.nested(hx, 576 - hy, 0.5, "h%d" % n))
    for n, lay in enumerate(layouts):
        cx = CELL * (n % 3) + CELL / 2
        cy = 576 + 40 + CELL * (n // 3) + CELL / 2
        out.append('<rect x="%d" y="%d" width="440" height="420" rx="24" fill="#fffaf0"/>' % (cx - 220, cy - 210))
        tints = BRUSH_COLOURS[n % 7:] + BRUSH_COLOURS[:n % 7]
        out.append(lay.nested(cx, cy, 1.0, "e%d" % n, tints))
        out.append('<text x="%d" y="%d" font-family="sans-serif" font-size="16" fill="#333">%s %s %dx%d</text>'
                   % (cx - 215, cy - 195, lay.entry.name, lay.entry.outline, lay.width, lay.height))
    return _svg(width, height, "0 0 %d %d" % (width, height), "".join(out))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the colouring pictures as SVG.")
    parser.add_argument("--out", help="directory for the outline and region SVGs")
    parser.add_argument("--list", action="store_true", help="print the PNG names, one a line")
    parser.add_argument("--review", help="directory for one review sheet per colouring page")
    parser.add_argument("--only", nargs="*", help="limit to these pictures (while drawing them)")
    parser.add_argument("--rsvg-convert", default=shutil.which("rsvg-convert"),
                        help="rasteriser for the review sheets' PNG copies")
    args = parser.parse_args(argv)
    if not (args.out or args.list or args.review):
        parser.error("nothing to do: give --out, --list or --review")
    try:
        entries = read_table()
        if args.only:
            entries = [e for e in entries if e.name in args.only]
        if args.list:
            for e in entries:
                print(e.outline)
                for image, _ in e.regions:
                    print(image)
        if args.out or args.review:
            layouts = [Layout(e) for e in entries]
        if args.out:
            os.makedirs(args.out, exist_ok=True)
            for lay in layouts:
                for name, text in lay.files():
                    write_if_changed(os.path.join(args.out, name), text)
        if args.review:
            os.makedirs(args.review, exist_ok=True)
            pages = []
            for lay in layouts:
                if lay.entry.page not in pages:
                    pages.append(lay.entry.page)
            for page in pages:
                path = os.path.join(args.review, "colouring_%s.svg" % page)
                write_if_changed(path, review_sheet(page, [l for l in layouts if l.entry.page == page]))
                if args.rsvg_convert:
                    subprocess.run([args.rsvg_convert, "-o", path[:-4] + ".png", path], check=True)
    except (TableError, OSError, subprocess.CalledProcessError) as err:
        print("generate.py: %s" % err, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
