"""Whale: a big round whale with a striped belly and a flipper, blowing a fountain of water from its back."""

from drawing import blob, circle, curve, ellipse


def draw(pic):
    # the fountain's column rises from the blowhole, behind the body
    pic.region("jingyugaizi", blob([(128, 220), (124, 262), (118, 292), (138, 300), (162, 292), (152, 262),
                                    (150, 220)], 0.9))
    # two splashes curling out of the top of it
    pic.region("jingyuzuoshui", blob([(136, 300), (126, 326), (104, 346), (80, 344), (72, 326), (86, 316),
                                      (104, 320), (118, 296)], 0.9))
    pic.region("jingyushuiyou", blob([(140, 296), (156, 312), (178, 320), (198, 312), (200, 296), (188, 290),
                                      (174, 296), (154, 286)], 0.9))

    # body with its tail flukes raised at the right
    pic.region("jingyushen", blob([(16, 110), (30, 180), (80, 222), (150, 236), (220, 222), (268, 184),
                                   (298, 156), (318, 178), (350, 206), (356, 178), (334, 142), (352, 110),
                                   (326, 104), (298, 124), (262, 96), (216, 64), (150, 54), (70, 56), (26, 80)], 0.9))
    pic.line(curve([(300, 150), (318, 148), (334, 142)]), width=3.5)
    pic.ink(ellipse(76, 150, 12, 15))
    pic.white(circle(80, 156, 4.5))
    pic.ink(ellipse(54, 122, 11, 6), colour="#f0a8b0")
    pic.line(curve([(22, 104), (48, 100), (76, 108), (104, 104)]), width=4)
    # the flipper, low on the side and sweeping back, so that nothing on the body reads as a second eye
    pic.line(blob([(140, 110), (150, 122), (172, 120), (198, 104), (222, 80), (210, 76), (184, 86), (156, 98)], 0.9),
             width=3.5)

    # the pale striped belly
    pic.region("jingyuduzi", blob([(22, 84), (90, 68), (160, 64), (230, 76), (274, 104), (262, 72), (214, 30),
                                   (150, 10), (80, 14), (36, 40)], 0.9))
    # stripes that end inside the belly's edge at both ends
    pic.line(curve([(76, 32), (150, 24), (204, 32)]), width=3)
    pic.line(curve([(62, 52), (150, 44), (226, 56)]), width=3)
