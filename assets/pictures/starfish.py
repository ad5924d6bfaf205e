"""Starfish: a plump five-armed star with a spot on each arm and a round middle."""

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
    # spots, one part coloured together: one out on each of the four lower arms and two beside
    # the face, all big enough for a fingertip
    spots = [circle(cx + 100 * math.cos(math.radians(a)), cy + 100 * math.sin(math.radians(a)), 15)
             for a in (18, 162, 234, 306)]
    spots += [circle(cx + 58 * math.cos(math.radians(a)), cy + 58 * math.sin(math.radians(a)), 13)
              for a in (38, 142)]
    pic.region("haixingdian", *spots)
    pic.region("haixingxiao", circle(cx + 2, cy - 2, 26))
