"""Rabbit: a round face with two long ears, a pink nose over a puffy mouth, its body resting behind."""

from drawing import blob, circle, curve, ellipse


def draw(pic):
    # the body resting on the left behind the head, with a fluffy tail and a hind paw
    pic.region("tuzishen",
               ellipse(86, 110, 80, 62),
               circle(24, 124, 20),
               ellipse(64, 54, 34, 16))
    pic.line(curve([(40, 110), (48, 96), (62, 92)]), width=3.5)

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
