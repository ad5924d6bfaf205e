"""Rabbit: a round face with two long ears, a pink nose over a puffy mouth, its body sitting behind."""

import math

from drawing import arc, blob, circle, curve, ellipse


def draw(pic):
    # the body sitting behind the head on the left: a round back rising from the haunch, the big
    # hind foot along the ground in front and a fluffy tail at the back
    puff = [18 * (1 + 0.07 * math.cos(math.radians(7 * a))) for a in range(0, 360, 10)]
    tail = [(24 + r * math.cos(math.radians(a)), 70 + r * math.sin(math.radians(a)))
            for r, a in zip(puff, range(0, 360, 10))]
    pic.region("tuzishen",
               blob([(150, 150), (118, 172), (84, 170), (56, 152), (40, 122), (34, 88), (42, 54), (66, 30),
                     (112, 22), (150, 36)], 1.0),
               ellipse(92, 21, 50, 13),
               blob(tail, 1.0))
    # the round haunch over the hind leg, and the toes at the front of the foot
    pic.line(arc(88, 56, 40, -8, 196), width=3.5)
    for x in (124, 134):
        pic.line(curve([(x, 12), (x, 22)]), width=3)

    # long ears leaning out a little, each with its inner line
    for name, x, tilt in (("tuzizuoer", 144, 7), ("tuziyouer", 226, -7)):
        pic.region(name, ellipse(x, 262, 29, 90, tilt))
        pic.line(ellipse(x, 268, 13, 60, tilt), width=3.5)

    # the face
    pic.region("tuzilian", circle(189, 100, 86))
    for x in (154, 226):
        pic.ink(ellipse(x, 122, 11, 15))
        pic.white(circle(x + 4, 128, 4))
    pic.ink(ellipse(136, 84, 12, 7), colour="#f0a8b0")
    pic.ink(ellipse(244, 84, 12, 7), colour="#f0a8b0")

    # puffy mouth with two teeth, and the nose on top of it
    pic.region("tuzizui", blob([(192, 64), (174, 68), (160, 60), (158, 46), (168, 38), (182, 38), (192, 44),
                                (202, 38), (216, 38), (226, 46), (224, 60), (210, 68)], 1.0))
    pic.line(curve([(192, 64), (192, 44)]), width=3.5)
    pic.line(curve([(184, 40), (184, 30), (200, 30), (200, 40)]), width=3.5)
    for side in (-1, 1):
        pic.line(curve([(192 + side * 36, 58), (192 + side * 56, 62), (192 + side * 72, 68)]), width=3)
        pic.line(curve([(192 + side * 36, 50), (192 + side * 56, 48), (192 + side * 72, 46)]), width=3)
    pic.region("tuzibizi", blob([(168, 90), (218, 90), (212, 74), (193, 58), (174, 74)], 0.9))
