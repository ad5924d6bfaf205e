"""Shapes and the picture model for the colouring pictures.

A picture is drawn in its own outline-pixel coordinates with y pointing UP
(the origin is the outline image's bottom-left corner), the same coordinates
as the region table. Every shape is a list of closed or open cubic Bezier
subpaths; the SVG writer flips y when it writes path data.

Pieces of a picture are kept in painting order: a region drawn later covers
the regions drawn before it, so a big shape with smaller shapes on top
becomes a frame with holes where the smaller regions sit.
"""

import math

KAPPA = 0.5522847498  # handle length of a quarter circle made of one cubic


def _lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


class Subpath:
    """One run of cubic segments from a start point, closed or open."""

    def __init__(self, start, segments, closed=True):
        self.start = start
        self.segments = segments  # list of (control1, control2, end)
        self.closed = closed

    def map(self, fn):
        return Subpath(fn(self.start),
                       [(fn(a), fn(b), fn(c)) for a, b, c in self.segments],
                       self.closed)

    def reversed(self):
        points = [self.start]
        for a, b, c in self.segments:
            points += [a, b, c]
        points.reverse()
        segs = [(points[i], points[i + 1], points[i + 2]) for i in range(1, len(points) - 1, 3)]
        return Subpath(points[0], segs, self.closed)

    def samples(self, steps=12):
        p0 = self.start
        out = [p0]
        for c1, c2, p in self.segments:
            for i in range(1, steps + 1):
                t = i / steps
                u = 1 - t
                out.append((u * u * u * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * p[0],
                            u * u * u * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * p[1]))
            p0 = p
        return out


class Shape:
    """A set of subpaths filled with the even-odd rule (so an inner subpath is a hole)."""

    def __init__(self, subpaths):
        self.subpaths = list(subpaths)

    def map(self, fn):
        return Shape(s.map(fn) for s in self.subpaths)

    def moved(self, dx, dy):
        return self.map(lambda p: (p[0] + dx, p[1] + dy))

    def scaled(self, sx, sy=None, about=(0, 0)):
        sy = sx if sy is None else sy
        ax, ay = about
        return self.map(lambda p: (ax + (p[0] - ax) * sx, ay + (p[1] - ay) * sy))

    def rotated(self, degrees, about=(0, 0)):
        a = math.radians(degrees)
        c, s = math.cos(a), math.sin(a)
        ax, ay = about
        return self.map(lambda p: (ax + (p[0] - ax) * c - (p[1] - ay) * s,
                                   ay + (p[0] - ax) * s + (p[1] - ay) * c))

    def mirrored(self, x0):
        """Mirror image across the vertical line x = x0."""
        return Shape(s.map(lambda p: (2 * x0 - p[0], p[1])).reversed() for s in self.subpaths)

    def with_hole(self, *holes):
        subs = list(self.subpaths)
        for h in holes:
            subs += h.subpaths
        return Shape(subs)

    def bbox(self):
        xs, ys = [], []
        for s in self.subpaths:
            for x, y in s.samples():
                xs.append(x)
                ys.append(y)
        return min(xs), min(ys), max(xs), max(ys)

    def centre(self):
        x0, y0, x1, y1 = self.bbox()
        return (x0 + x1) / 2, (y0 + y1) / 2

    def path_data(self, height):
        """SVG path data with y flipped for an image `height` pixels tall."""

        def pt(p):
            return "%s %s" % (_fmt(p[0]), _fmt(height - p[1]))

        parts = []
        for s in self.subpaths:
            parts.append("M" + pt(s.start))
            for a, b, c in s.segments:
                parts.append("C" + pt(a) + " " + pt(b) + " " + pt(c))
            if s.closed:
                parts.append("Z")
        return "".join(parts)


def _fmt(v):
    text = "%.2f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# ---- constructors -------------------------------------------------------

def ellipse(cx, cy, rx, ry=None, angle=0):
    ry = rx if ry is None else ry
    k = KAPPA
    pts = [(rx, 0), (rx, k * ry), (k * rx, ry), (0, ry), (-k * rx, ry), (-rx, k * ry), (-rx, 0),
           (-rx, -k * ry), (-k * rx, -ry), (0, -ry), (k * rx, -ry), (rx, -k * ry), (rx, 0)]
    segs = [(pts[i], pts[i + 1], pts[i + 2]) for i in range(1, 13, 3)]
    shape = Shape([Subpath(pts[0], segs)]).moved(cx, cy)
    return shape.rotated(angle, (cx, cy)) if angle else shape


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def _catmull(points, closed, tension):
    n = len(points)
    segs = []
    count = n if closed else n - 1
    for i in range(count):
        p0 = points[(i - 1) % n] if (closed or i > 0) else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (closed or i + 2 < n) else points[(i + 1) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        segs.append((c1, c2, p2))
    return Subpath(points[0], segs, closed)


def blob(points, tension=1.0):
    """A smooth closed curve through the points."""
    return Shape([_catmull(list(points), True, tension)])


def curve(points, tension=1.0):
    """A smooth open curve through the points (for lines drawn on a part)."""
    return Shape([_catmull(list(points), False, tension)])


def polyline(points, closed=False):
    segs = []
    pts = list(points) + ([points[0]] if closed else [])
    for a, b in zip(pts, pts[1:]):
        segs.append((_lerp(a, b, 1 / 3), _lerp(a, b, 2 / 3), b))
    return Shape([Subpath(pts[0], segs, closed)])


def polygon(points, radius=0.0):
    """A closed polygon; with a radius every corner is rounded off."""
    if radius <= 0:
        return polyline(points, closed=True)
    n = len(points)
    cuts = []
    for i in range(n):
        prev, cur, nxt = points[i - 1], points[i], points[(i + 1) % n]
        d1 = math.dist(prev, cur)
        d2 = math.dist(cur, nxt)
        r = min(radius, d1 / 2.05, d2 / 2.05)
        cuts.append((_lerp(cur, prev, r / d1), cur, _lerp(cur, nxt, r / d2)))
    segs = []
    start = cuts[0][2]
    for i in range(1, n + 1):
        a_in, corner, a_out = cuts[i % n]
        last = segs[-1][2] if segs else start
        segs.append((_lerp(last, a_in, 1 / 3), _lerp(last, a_in, 2 / 3), a_in))
        segs.append((_lerp(a_in, corner, KAPPA), _lerp(a_out, corner, KAPPA), a_out))
    return Shape([Subpath(start, segs, True)])


def rounded_rect(x0, y0, x1, y1, radius):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], radius)


def star(cx, cy, outer, inner, points=5, angle=90, radius=0.0):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(angle + 180.0 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts, radius)


def arc(cx, cy, r, start_deg, end_deg, ry=None):
    """An open arc (counter-clockwise from start to end, y up)."""
    ry = r if ry is None else ry
    steps = max(1, int(math.ceil(abs(end_deg - start_deg) / 90.0)))
    segs = []
    a0 = math.radians(start_deg)
    step = math.radians(end_deg - start_deg) / steps
    k = 4.0 / 3.0 * math.tan(step / 4)
    start = (cx + r * math.cos(a0), cy + ry * math.sin(a0))
    for i in range(steps):
        a1 = a0 + step
        p0 = (cx + r * math.cos(a0), cy + ry * math.sin(a0))
        p1 = (cx + r * math.cos(a1), cy + ry * math.sin(a1))
        c1 = (p0[0] - k * r * math.sin(a0), p0[1] + k * ry * math.cos(a0))
        c2 = (p1[0] + k * r * math.sin(a1), p1[1] - k * ry * math.cos(a1))
        segs.append((c1, c2, p1))
        a0 = a1
    return Shape([Subpath(start, segs, False)])


def ruffled_leaf(cx, cy, rx, ry, angle, waves=9, depth=0.07):
    """A leaf: an egg shape, narrower at its foot, with a wavy edge."""
    pts = []
    n = waves * 4
    a = math.radians(angle)
    for i in range(n):
        t = 2 * math.pi * i / n
        wave = 1 + depth * math.cos(waves * t) if math.sin(t) > -0.55 else 1
        x = rx * math.cos(t) * (0.75 + 0.25 * math.sin(t)) * wave
        y = ry * math.sin(t) * wave
        pts.append((cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)))
    return blob(pts, 1.0)


# ---- the picture model --------------------------------------------------

LINE = "#33261d"  # the dark line colour of every outline
LINE_WIDTH = 5.0


class Piece:
    """One thing painted in the picture, in painting order."""

    def __init__(self, kind, shape, region=None, width=LINE_WIDTH, colour=LINE):
        self.kind = kind  # "region", "line", "ink" or "white"
        self.shape = shape
        self.region = region
        self.width = width
        self.colour = colour


class Picture:
    """The drawing of one colouring picture: its regions and its extra lines."""

    def __init__(self, name):
        self.name = name
        self.pieces = []

    def region(self, name, *shapes):
        """A colourable part; several shapes of one part merge without a line between them."""
        for s in shapes:
            self.pieces.append(Piece("region", s, region=name))

    def line(self, shape, width=LINE_WIDTH * 0.8):
        """A dark line drawn on the parts painted so far (a crease, a mouth)."""
        self.pieces.append(Piece("line", shape, width=width))

    def ink(self, shape, colour=LINE):
        """A dark filled spot that is part of the outline (an eye, a nostril)."""
        self.pieces.append(Piece("ink", shape, colour=colour))

    def white(self, shape):
        """A white highlight that is part of the outline (the shine in an eye)."""
        self.pieces.append(Piece("white", shape, colour="#ffffff"))

    def region_names(self):
        names = []
        for p in self.pieces:
            if p.kind == "region" and p.region not in names:
                names.append(p.region)
        return names

    def region_shapes(self, name):
        return [p.shape for p in self.pieces if p.kind == "region" and p.region == name]

    def extent(self):
        """Bounding box of everything drawn, lines included."""
        boxes = []
        for p in self.pieces:
            x0, y0, x1, y1 = p.shape.bbox()
            grow = p.width / 2 + 1 if p.kind in ("region", "line") else 1
            boxes.append((x0 - grow, y0 - grow, x1 + grow, y1 + grow))
        return (min(b[0] for b in boxes), min(b[1] for b in boxes),
                max(b[2] for b in boxes), max(b[3] for b in boxes))


def joined(*pieces):
    """One closed shape made of open curves laid end to end (gaps are bridged with straight lines)."""
    start = pieces[0].subpaths[0].start
    segs = []
    last = start
    for piece in pieces:
        for sub in piece.subpaths:
            if math.dist(last, sub.start) > 1e-6:
                segs.append((_lerp(last, sub.start, 1 / 3), _lerp(last, sub.start, 2 / 3), sub.start))
            segs += sub.segments
            last = sub.segments[-1][2] if sub.segments else sub.start
    if math.dist(last, start) > 1e-6:
        segs.append((_lerp(last, start, 1 / 3), _lerp(last, start, 2 / 3), start))
    return Shape([Subpath(start, segs, True)])
