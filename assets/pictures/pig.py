"""Pig: a round head with a big snout, two ears folded forward, a bow tie and a plump body."""

from drawing import blob, circle, curve, ellipse, polygon, rounded_rect


def draw(pic):
    # plump body with two front trotters
    pic.region("zhutui",
               ellipse(182, 62, 72, 40),
               ellipse(186, 104, 50, 30),
               rounded_rect(128, 5, 168, 60, 14),
               rounded_rect(196, 5, 236, 60, 14))
    for x in (148, 216):
        pic.line(curve([(x, 5), (x, 18)]), width=3.5)

    # ears that stand out from the top of the head and fold forward, their tips flopping down in
    # front; the left one hangs a little lower
    pic.region("zhuyouer", blob([(244, 312), (272, 332), (310, 338), (342, 326), (354, 298), (352, 258), (348, 222),
                                 (344, 210), (336, 216), (298, 250)], 1.0))
    pic.line(curve([(264, 316), (302, 322), (340, 306)]), width=3.5)
    pic.line(polygon([(300, 300), (334, 298), (336, 238)], 8), width=3.5)
    pic.region("zhuzuoer", blob([(136, 300), (108, 322), (70, 330), (38, 318), (24, 290), (24, 246), (28, 206),
                                 (32, 192), (40, 196), (96, 240)], 1.0))
    pic.line(curve([(116, 306), (78, 314), (38, 298)]), width=3.5)
    pic.line(polygon([(76, 288), (42, 286), (42, 222)], 8), width=3.5)

    # bow tie under the chin
    pic.region("zhuhudiejie",
               blob([(186, 96), (160, 118), (132, 122), (126, 96), (132, 70), (160, 74)], 0.9),
               blob([(186, 96), (212, 118), (240, 122), (246, 96), (240, 70), (212, 74)], 0.9))
    pic.line(curve([(150, 108), (142, 96), (150, 84)]), width=3.5)
    pic.line(curve([(222, 108), (230, 96), (222, 84)]), width=3.5)
    pic.ink(ellipse(186, 96, 13, 15), colour="#33261d")

    # the round head
    pic.region("zhulian", ellipse(190, 222, 106, 103))
    for x in (148, 230):
        pic.ink(ellipse(x, 252, 11, 14))
        pic.white(circle(x + 4, 257, 4))
    pic.ink(ellipse(118, 196, 13, 8), colour="#f0a8b0")
    pic.ink(ellipse(262, 196, 13, 8), colour="#f0a8b0")
    pic.line(curve([(160, 154), (190, 142), (220, 154)]))

    # the snout with its two nostrils
    pic.region("zhubizi", ellipse(189, 196, 42, 28))
    pic.ink(ellipse(174, 196, 7, 11))
    pic.ink(ellipse(204, 196, 7, 11))
