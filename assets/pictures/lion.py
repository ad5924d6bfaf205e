"""Lion: a round face in a mane of seven tufts, sitting on its paws with its tail curled beside."""

import math

from drawing import blob, circle, curve, ellipse

CENTRE = (194, 184)  # middle of the mane ring
MANE = [  # tuft, angle of its middle from the ring's centre
    ("shizimao1", 185), ("shizimao2", 239), ("shizimao3", 286), ("shizimao4", 340),
    ("shizimao5", 33), ("shizimao6", 84), ("shizimao7", 133),
]


def _tuft(a0, a1, inner, valley, peak):
    """One tuft of the mane: a ring piece from angle a0 to a1 with a rounded outer edge."""
    cx, cy = CENTRE
    pts = []
    steps = 16
    for i in range(steps + 1):
        t = i / steps
        a = a0 + (a1 - a0) * t
        # two rounded locks of hair with a small notch between them
        r = valley + (peak - valley) * math.sin(math.pi * t) ** 0.6 - 12 * math.exp(-((t - 0.5) / 0.07) ** 2)
        pts.append((cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))))
    mid = (a0 + a1) / 2
    for a in (a1, mid, a0):
        pts.append((cx + inner * math.cos(math.radians(a)), cy + inner * math.sin(math.radians(a))))
    return blob(pts, 0.6)


def draw(pic):
    # tail: curls out at the lower left and ends in a tuft
    pic.region("shiziweiba",
               blob([(120, 36), (90, 40), (62, 58), (48, 80), (44, 92), (52, 96), (60, 82), (74, 64),
                     (96, 52), (124, 50)], 1.0),
               blob([(50, 76), (34, 84), (22, 100), (28, 114), (44, 112), (56, 100), (60, 86)], 1.0))

    # the sitting body, seen only as two big front paws under the mane
    pic.region("shizitui", blob([(130, 90), (124, 40), (132, 12), (160, 5), (193, 8), (226, 5), (254, 12),
                                  (262, 40), (256, 90), (193, 110)], 0.8))
    pic.line(curve([(193, 60), (193, 20), (196, 8)]))
    for x in (148, 160, 226, 238):
        pic.line(curve([(x, 7), (x + 1, 19)]), width=3.5)

    # the mane, tuft by tuft round the face
    for n, (name, angle) in enumerate(MANE):
        prev_angle = MANE[n - 1][1]
        next_angle = MANE[(n + 1) % len(MANE)][1]
        a0 = angle - ((angle - prev_angle) % 360) / 2 - 1.5
        a1 = angle + ((next_angle - angle) % 360) / 2 + 1.5
        peak = {239: 150, 286: 150, 84: 156, 133: 160, 33: 160}.get(angle, 166)
        pic.region(name, _tuft(a0, a1, 64, peak - 28, peak))

    # face
    pic.region("shizilian", circle(192, 184, 74))
    for x in (164, 220):
        pic.ink(ellipse(x, 220, 10, 13))
        pic.white(circle(x + 3.5, 225, 3.5))
    pic.ink(ellipse(140, 194, 10, 6), colour="#e9a0a0")
    pic.ink(ellipse(244, 194, 10, 6), colour="#e9a0a0")

    # whisker pads and chin, the mouth between them and the whisker spots at their outer edges
    pic.region("shizihuzi", blob([(189, 180), (166, 182), (146, 172), (138, 154), (150, 136), (170, 130),
                                  (189, 136), (208, 130), (228, 136), (240, 154), (232, 172), (212, 182)], 1.0))
    pic.line(curve([(189, 176), (189, 150), (176, 140)]), width=3.5)
    pic.line(curve([(189, 150), (202, 140)]), width=3.5)
    for x, y in ((150, 158), (156, 148), (228, 158), (222, 148)):
        pic.ink(circle(x, y, 2.4))
    pic.line(curve([(138, 162), (126, 166), (114, 167)]), width=3.5)
    pic.line(curve([(138, 150), (126, 146), (116, 143)]), width=3.5)
    pic.line(curve([(240, 162), (252, 166), (264, 167)]), width=3.5)
    pic.line(curve([(240, 150), (252, 146), (262, 143)]), width=3.5)

    # a broad nose on top of the pads
    pic.region("shizibizi", blob([(160, 204), (218, 204), (210, 188), (189, 172), (168, 188)], 0.9))
