"""Turtle: a winking turtle looking out from under its big domed shell with three plates."""

import math

from drawing import arc, circle, curve, ellipse, joined, polygon

HEAD = (193, 110, 96, 92)  # centre and radii of the head
CAP_Y = 150  # the forehead is the part of the head above this line


def plate(cx, cy, r):
    """A shell plate: a rounded hexagon."""
    return polygon([(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
                    for a in range(0, 360, 60)], r * 0.3)


def draw(pic):
    # the domed shell with two feet peeking out below it
    pic.region("wuguidake", ellipse(192, 196, 170, 136), ellipse(74, 62, 40, 24), ellipse(310, 62, 40, 24))
    pic.region("wuguizhongke", plate(186, 288, 44))
    pic.region("wuguizuoke", plate(64, 228, 38))
    pic.region("wuguiyouke", plate(318, 232, 38))

    # the head in front: lower face and chin, then the forehead cap
    hx, hy, hrx, hry = HEAD
    pic.region("wuguixiaba", ellipse(hx, hy, hrx, hry))
    pic.line(curve([(150, 78), (193, 56), (236, 78)]), width=4.5)
    pic.ink(ellipse(150, 100, 12, 7), colour="#f0a8b0")
    pic.ink(ellipse(252, 100, 12, 7), colour="#f0a8b0")
    pic.line(curve([(150, 128), (164, 138), (178, 128)]), width=4.5)  # the winking eye
    a = math.degrees(math.asin((CAP_Y - hy) / hry))
    left = (hx + hrx * math.cos(math.radians(180 - a)), CAP_Y)
    pic.region("wuguinaomen", joined(arc(hx, hy, hrx, a, 180 - a, hry),
                                     curve([left, (150, CAP_Y + 4), (193, CAP_Y - 2), (236, CAP_Y + 4),
                                            (hx + hrx * math.cos(math.radians(a)), CAP_Y)])))
    pic.region("wuguiyan", circle(221, 136, 21))
    pic.ink(circle(224, 134, 10))
    pic.white(circle(227, 138, 3.5))
