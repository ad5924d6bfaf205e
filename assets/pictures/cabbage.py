"""Cabbage: three ruffled green leaves fanning out of three pale stalks."""

from drawing import blob, curve, ruffled_leaf


def draw(pic):
    # pale stalks forming the round foot: the middle one at the back, the outer ones wrapping it
    pic.region("baicaibang2", blob([(106, 160), (102, 60), (116, 12), (140, 5), (164, 12), (178, 60), (174, 160)], 0.9))
    pic.line(curve([(126, 24), (122, 90), (124, 140)]), width=3.5)
    pic.line(curve([(154, 24), (158, 90), (156, 140)]), width=3.5)
    pic.region("baicaibang1", blob([(122, 18), (98, 10), (62, 28), (36, 76), (28, 132), (40, 176), (80, 176),
                                    (114, 160), (118, 90)], 0.9))
    pic.line(curve([(104, 28), (76, 60), (62, 120)]), width=3.5)
    pic.region("baicaibang3", blob([(158, 18), (182, 8), (220, 24), (246, 72), (252, 132), (240, 172), (200, 172),
                                    (166, 156), (162, 90)], 0.9))
    pic.line(curve([(176, 28), (204, 60), (218, 120)]), width=3.5)

    # ruffled leaves on top, the middle one tallest
    pic.region("baicaiye2", ruffled_leaf(139, 268, 80, 120, 0))
    pic.line(curve([(139, 160), (140, 250), (138, 340)]), width=3.5)
    pic.line(curve([(140, 250), (112, 276)]), width=3)
    pic.line(curve([(140, 292), (166, 318)]), width=3)
    pic.region("baicaiye1", ruffled_leaf(72, 206, 62, 96, 16))
    pic.line(curve([(84, 124), (70, 200), (46, 270)]), width=3.5)
    pic.line(curve([(70, 200), (42, 214)]), width=3)
    pic.region("baicaiye3", ruffled_leaf(206, 206, 62, 96, -16))
    pic.line(curve([(194, 124), (208, 200), (232, 270)]), width=3.5)
    pic.line(curve([(208, 200), (236, 214)]), width=3)
