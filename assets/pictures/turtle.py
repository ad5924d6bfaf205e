"""Turtle: a sea turtle seen from above, swimming up the page: its head in front, two big front
flippers, two short back flippers and a little tail, and a shell patterned with plates."""

import math

from drawing import blob, circle, curve, ellipse, polygon

AXIS = 189.5  # the turtle is symmetric about this line
SHELL = (AXIS, 186, 116, 100)  # centre and radii of the shell


def plate(cx, cy, r, turn=0):
    """A shell plate: a rounded hexagon."""
    return polygon([(cx + r * math.cos(math.radians(a + turn)), cy + r * math.sin(math.radians(a + turn)))
                    for a in range(0, 360, 60)], r * 0.35)


def draw(pic):
    # the head, its neck tucked under the front of the shell
    pic.region("wuguizhongke", ellipse(AXIS, 300, 38, 42))
    for side in (-1, 1):
        pic.ink(circle(AXIS + side * 15, 314, 6.5))
        pic.white(circle(AXIS + side * 15 + 2, 316.5, 2.2))
    pic.line(curve([(AXIS - 12, 297), (AXIS, 292), (AXIS + 12, 297)]), width=3.5)

    # big front flippers reaching out and forward, each with a crease
    left = blob([(106, 250), (72, 262), (38, 268), (12, 262), (10, 248), (30, 232), (64, 216), (104, 206)], 1.0)
    pic.region("wuguizuoke", left)
    pic.line(curve([(84, 236), (54, 246), (30, 250)]), width=3.5)
    pic.region("wuguiyouke", left.mirrored(AXIS).moved(0, 3))
    pic.line(curve([(2 * AXIS - 84, 239), (2 * AXIS - 54, 249), (2 * AXIS - 30, 253)]), width=3.5)

    # short, broad back flippers like paddles, spread out sideways from under the back of the
    # shell, and a little pointed tail between them: one part
    back = blob([(140, 110), (114, 110), (88, 102), (68, 86), (68, 64), (86, 56), (112, 64), (134, 78),
                 (150, 94)], 1.0)
    tail = blob([(176, 96), (180, 76), (AXIS, 50), (199, 76), (203, 96)], 0.8)
    pic.region("wuguixiaba", back, tail, back.mirrored(AXIS))
    for side in (-1, 1):
        pic.line(curve([(AXIS + side * 56, 92), (AXIS + side * 78, 82), (AXIS + side * 98, 74)]), width=3.5)

    # the shell over all of them: its rim, a ring of plates and the big middle plate
    cx, cy, rx, ry = SHELL
    pic.region("wuguidake", ellipse(cx, cy, rx, ry))
    ring = [plate(cx + 76 * math.cos(math.radians(a)), cy + 60 * math.sin(math.radians(a)), 23, 30)
            for a in range(30, 390, 60)]
    pic.region("wuguiyan", *ring)
    pic.region("wuguinaomen", plate(cx, cy + 1, 34))
