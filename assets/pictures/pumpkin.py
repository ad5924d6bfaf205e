"""Pumpkin: five ribbed lobes, the back ones peeking over the front ones, and a curved stem."""

from drawing import blob, curve, ellipse

AXIS = 184.5  # the pumpkin is symmetric about this line


def draw(pic):
    # the stem behind the top of the pumpkin, with a curly tendril
    pic.region("nanguaba", blob([(154, 236), (148, 290), (144, 326), (156, 350), (186, 354), (200, 340),
                                 (190, 326), (192, 290), (202, 236)], 0.9))
    pic.line(curve([(168, 340), (170, 300), (172, 262)]), width=3.5)
    pic.line(curve([(192, 300), (214, 316), (232, 308), (230, 292), (216, 294)]), width=4)

    # back lobes, peeking out at the sides and over the shoulders
    back = ellipse(102, 160, 96, 104)
    pic.region("nanguazuozuo", back)
    pic.region("nanguayouyou", back.mirrored(AXIS))
    # front side lobes
    side = ellipse(112, 140, 76, 112)
    pic.region("nanguazuo", side)
    pic.region("nanguayou", side.mirrored(AXIS))
    # the middle lobe in front of all
    pic.region("nanguazhong", ellipse(182, 136, 74, 128))
    pic.line(curve([(160, 40), (150, 135), (160, 230)]), width=3)
    pic.line(curve([(204, 40), (214, 135), (204, 230)]), width=3)
