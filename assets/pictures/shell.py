"""Shell: a scallop lying on its side. Its round fan of ribs opens up and to the right from the
hinge at the lower left, with a frilly rim along the wavy edge and the two ears at the hinge."""

import math

from drawing import curve, polygon, polyline

HINGE = (63, 38)  # where every rib starts
AXIS = 40.0  # the direction the fan opens towards, in degrees
# The ribs' edges round the hinge, in degrees.
RIBS = [-6.0, 17.0, 32.7, 49.0, 64.0, 86.0]
RIM = 64.0  # the rim is in two parts that meet in line with a rib's edge
RIM_SHARE = 0.78  # the rim's inner line, as a share of the way out to the edge


def at(angle, r):
    """A point `r` from the hinge along the straight rib line at `angle`."""
    a = math.radians(angle)
    return (HINGE[0] + r * math.cos(a), HINGE[1] + r * math.sin(a))


def outline_radius(angle):
    """How far the fan reaches along a rib line: a circle round a point up the axis from the hinge."""
    off = math.radians(angle - AXIS)
    d, rho = 140.0, 200.0
    return d * math.cos(off) + math.sqrt(rho * rho - (d * math.sin(off)) ** 2)


def frill(angle):
    """One bump between every two lines that run out from the hinge (rib edges and grooves)."""
    lines = sorted(set(RIBS + [(a + b) / 2 for a, b in zip(RIBS, RIBS[1:])]))
    for a0, a1 in zip(lines, lines[1:]):
        if a0 <= angle <= a1:
            t = (angle - a0) / (a1 - a0)
            return math.sin(math.pi * t)
    return 0.0


def edge(angle):
    return outline_radius(angle) + 9 * frill(angle) - 3


def rim(angle):
    return RIM_SHARE * outline_radius(angle) + 5 * frill(angle)


def sweep(a0, a1, radius, step=0.5):
    n = max(2, int(math.ceil(abs(a1 - a0) / step)))
    return [at(a0 + (a1 - a0) * i / n, radius(a0 + (a1 - a0) * i / n)) for i in range(n + 1)]


def ray(angle, r0, r1, step=4.0):
    n = max(2, int(math.ceil(abs(r1 - r0) / step)))
    return [at(angle, r0 + (r1 - r0) * i / n) for i in range(n + 1)]


def local(u, v):
    """A point in the hinge's own frame: u along the hinge line (towards the upper ear), v along the axis."""
    a = math.radians(AXIS)
    return (HINGE[0] - u * math.sin(a) + v * math.cos(a), HINGE[1] + u * math.cos(a) + v * math.sin(a))


def draw(pic):
    lo, hi = RIBS[0], RIBS[-1]
    # the rim round the wavy edge, in two parts
    for name, a0, a1 in (("haibeiyouyan", lo, RIM), ("haibeizuoyan", RIM, hi)):
        pic.region(name, polyline(ray(a0, rim(a0), edge(a0)) + sweep(a0, a1, edge)[1:]
                                  + ray(a1, edge(a1), rim(a1))[1:] + sweep(a1, a0, rim)[1:], closed=True))

    # the five ribs, from the hinge out to the rim, each with a groove down its middle
    for name, a0, a1 in zip(("haibei4", "haibei3", "haibeishen", "haibeitou", "haibei2"), RIBS, RIBS[1:]):
        pic.region(name, polyline(ray(a0, 0, rim(a0)) + sweep(a0, a1, rim)[1:] + ray(a1, rim(a1), 0)[1:],
                                  closed=True))
        mid = (a0 + a1) / 2
        pic.line(polyline(ray(mid, 60, rim(mid) - 20, 8)), width=3)

    # the hinge with its two ears, over the ribs' narrow ends: the ears stand out on each side of the
    # beak, their straight outer edge along the hinge line
    pic.region("haibei1", polygon([local(74, -5), local(72, 30), local(44, 44), local(0, 36), local(-36, 40),
                                   local(-38, 24), local(-36, -5)], 7))
    # the fan's sides run on down to the hinge line, setting the ears off from the beak between them
    pic.line(curve([local(42, 42), local(22, 16), local(12, -4)]), width=3.5)
    pic.line(curve([local(-34, 38), local(-18, 14), local(-10, -4)]), width=3.5)
