"""Starfish: a plump five-armed star with an arch of spots round its round middle."""

import math

from drawing import circle, curve, star

CENTRE = (198, 170)  # the middle of the star


def draw(pic):
    cx, cy = CENTRE
    pic.region("haixingshen", star(cx, cy, 178, 78, 5, 90, 40))
    # a friendly face on the upper arm
    pic.ink(circle(cx - 14, cy + 88, 7))
    pic.ink(circle(cx + 14, cy + 88, 7))
    pic.white(circle(cx - 12, cy + 91, 2.5))
    pic.white(circle(cx + 16, cy + 91, 2.5))
    pic.line(curve([(cx - 12, cy + 72), (cx, cy + 66), (cx + 12, cy + 72)]), width=3.5)
    # an arch of spots over the middle: one part, coloured together
    spots = [circle(cx + 46 * math.cos(math.radians(a)), cy + 46 * math.sin(math.radians(a)), 11)
             for a in (30, 62, 118, 150, 182, 214)]
    pic.region("haixingdian", *spots)
    pic.region("haixingxiao", circle(cx + 4, cy - 2, 22))
