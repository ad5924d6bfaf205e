"""Shark: a chubby smiling shark with a fin on its back, a pale belly and a forked tail."""

import math

from drawing import arc, blob, circle, curve, ellipse, joined, polygon

BODY = (170, 160, 150, 128)  # centre and radii of the body


def draw(pic):
    cx, cy, rx, ry = BODY
    # forked tail behind the body
    pic.region("shayuwei", blob([(300, 150), (330, 168), (360, 204), (378, 196), (368, 150), (356, 126),
                                 (370, 82), (376, 56), (358, 54), (326, 86), (298, 112)], 0.9))

    # back: the whole body and its fin, covered below by the belly
    pic.region("shayutou", ellipse(cx, cy, rx, ry),
               polygon([(120, 270), (176, 326), (192, 322), (200, 276)], 12))
    for x in (250, 264, 278):
        pic.line(curve([(x, 200), (x + 6, 184), (x, 168)]), width=3.5)
    for x in (108, 196):
        pic.ink(ellipse(x, 186, 12, 15))
        pic.white(circle(x + 4, 192, 4.5))

    # pale belly from the wavy line down
    a0, a1 = 192, 348
    left = (cx + rx * math.cos(math.radians(a0)), cy + ry * math.sin(math.radians(a0)))
    right = (cx + rx * math.cos(math.radians(a1)), cy + ry * math.sin(math.radians(a1)))
    wave = [right, (290, 142), (250, 150), (210, 140), (170, 150), (130, 140), (90, 150), (50, 140), left]
    pic.region("shayushen", joined(arc(cx, cy, rx, a0, a1, ry), curve(wave)))

    # a wide grin with little teeth, low in the belly
    pic.region("shayuzui", blob([(136, 80), (214, 80), (206, 62), (176, 50), (146, 60)], 0.9))
    for x in (152, 170, 188, 204):
        pic.line(polygon([(x - 6, 80), (x + 6, 80), (x, 71)], 1.5), width=2.5)
