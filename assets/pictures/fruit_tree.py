"""Fruit tree: a puffy round crown on a branching trunk, hung with five round fruits."""

import math

from drawing import blob, circle, curve

FRUITS = [("ye1", 55, 214), ("ye2", 290, 193), ("ye3", 149, 316), ("ye4", 258, 279), ("ye5", 95, 136)]


def cloud(cx, cy, rx, ry, puffs):
    pts = []
    n = puffs * 6
    for i in range(n):
        t = 2 * math.pi * i / n
        r = 1 + 0.07 * abs(math.cos(puffs * t / 2)) - 0.035
        pts.append((cx + rx * r * math.cos(t), cy + ry * r * math.sin(t)))
    return blob(pts, 1.0)


def draw(pic):
    pic.region("guoshutou", cloud(170, 226, 150, 112, 11))

    # trunk and three branches reaching up into the crown
    pic.region("guoshugan", blob([(146, 10), (150, 70), (152, 150), (124, 210), (104, 246), (116, 254),
                                  (146, 222), (160, 200), (164, 250), (162, 284), (182, 284), (184, 240),
                                  (188, 200), (204, 220), (232, 250), (244, 240), (222, 206), (196, 160),
                                  (198, 70), (204, 10)], 0.7))
    pic.line(curve([(166, 30), (164, 80), (170, 130)]), width=3.5)
    pic.line(curve([(184, 20), (186, 50)]), width=3.5)

    # round fruits, each with a stalk and a leaf
    for name, x, y in FRUITS:
        pic.region(name, circle(x, y - 2, 23))
        pic.line(curve([(x, y + 18), (x + 2, y + 25)]), width=3.5)
        pic.line(curve([(x + 3, y + 22), (x + 10, y + 29), (x + 17, y + 24), (x + 7, y + 20), (x + 3, y + 22)]),
                 width=3)
        pic.white(circle(x - 9, y + 6, 4.5))
