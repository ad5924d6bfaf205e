"""Cabbage: three ruffled green leaves fanning out of three pale stalks."""

from drawing import blob, curve, ruffled_leaf


def draw(pic):
    # pale stalks forming the round foot: the middle one at the back, the outer ones wrapping it. The
    # foot stands clear of the bottom edge and the tallest leaf stops short of the top, so that on
    # the picture board the cabbage stays inside its frame
    pic.region("baicaibang2", blob([(106, 160), (102, 66), (116, 22), (140, 15), (164, 22), (178, 66), (174, 160)], 0.9))
    pic.line(curve([(126, 34), (122, 94), (124, 140)]), width=3.5)
    pic.line(curve([(154, 34), (158, 94), (156, 140)]), width=3.5)
    pic.region("baicaibang1", blob([(122, 26), (98, 20), (62, 36), (36, 80), (28, 132), (40, 176), (80, 176),
                                    (114, 160), (118, 94)], 0.9))
    pic.line(curve([(104, 36), (76, 66), (62, 120)]), width=3.5)
    pic.region("baicaibang3", blob([(158, 26), (182, 18), (220, 32), (246, 76), (252, 132), (240, 172), (200, 172),
                                    (166, 156), (162, 94)], 0.9))
    pic.line(curve([(176, 36), (204, 66), (218, 120)]), width=3.5)

    # ruffled leaves on top, the middle one tallest
    pic.region("baicaiye2", ruffled_leaf(139, 258, 80, 104, 0))
    pic.line(curve([(139, 160), (140, 244), (138, 318)]), width=3.5)
    pic.line(curve([(140, 244), (112, 268)]), width=3)
    pic.line(curve([(140, 280), (166, 304)]), width=3)
    pic.region("baicaiye1", ruffled_leaf(72, 206, 62, 96, 16))
    pic.line(curve([(84, 124), (70, 200), (46, 270)]), width=3.5)
    pic.line(curve([(70, 200), (42, 214)]), width=3)
    pic.region("baicaiye3", ruffled_leaf(206, 206, 62, 96, -16))
    pic.line(curve([(194, 124), (208, 200), (232, 270)]), width=3.5)
    pic.line(curve([(208, 200), (236, 214)]), width=3)
