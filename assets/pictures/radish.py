"""Radish: a round root with a pointed tip and three wavy leaves on top."""

from drawing import blob, curve, ruffled_leaf


def draw(pic):
    # leaves behind the root: left, middle and right
    pic.region("luoboyezuo", ruffled_leaf(76, 276, 34, 76, 48, waves=7, depth=0.1))
    pic.line(curve([(118, 236), (82, 270), (40, 310)]), width=3.5)
    pic.region("luoboyeyou", ruffled_leaf(200, 270, 34, 76, -48, waves=7, depth=0.1))
    pic.line(curve([(156, 236), (194, 266), (234, 304)]), width=3.5)
    pic.region("luoboyezhong", ruffled_leaf(137, 282, 36, 56, 0, waves=7, depth=0.1))
    pic.line(curve([(137, 240), (138, 290), (136, 328)]), width=3.5)

    # the root, round on top and tapering to a thin tip
    pic.region("luobotou", blob([(137, 262), (196, 250), (232, 206), (230, 150), (200, 96), (160, 40),
                                 (140, 8), (130, 30), (98, 86), (58, 140), (44, 200), (76, 248)], 1.0))
    for y, w in ((200, 24), (150, 22), (104, 18)):
        pic.line(curve([(110 - w * 0.3, y + 4), (110, y), (110 + w, y + 2)]), width=3.5)
        pic.line(curve([(176 - w, y - 8), (176, y - 10), (176 + w * 0.3, y - 6)]), width=3.5)
    pic.line(curve([(70, 150), (56, 146)]), width=3)
    pic.line(curve([(214, 120), (230, 118)]), width=3)
