"""Shark: a friendly shark swimming to the left, with a pointed snout, a tall fin on its back,
a pale belly with a toothy grin, a side fin and a forked tail."""

from drawing import blob, circle, curve, ellipse, joined, polygon

SNOUT = (10, 150)  # the tip of the snout
TAIL_TOP, TAIL_BOTTOM = (318, 168), (318, 128)  # where the tail joins the body
# The belly line, from the snout to the tail; the back and the belly share it.
BELLY_LINE = [SNOUT, (60, 132), (120, 126), (180, 124), (240, 126), (290, 130), TAIL_BOTTOM]


def draw(pic):
    # forked tail behind the body
    pic.region("shayuwei", blob([(306, 150), (330, 178), (360, 226), (378, 220), (370, 160), (358, 130),
                                 (372, 80), (380, 44), (362, 40), (332, 82), (306, 110)], 0.9))

    # the back, from the snout over the top to the tail, and the fin standing on it
    back = curve([SNOUT, (40, 184), (90, 220), (160, 242), (232, 234), (290, 198), TAIL_TOP])
    pic.region("shayutou", joined(back, curve(list(reversed(BELLY_LINE)))),
               polygon([(136, 234), (184, 318), (204, 334), (216, 318), (238, 232)], 10))
    pic.ink(ellipse(76, 176, 10, 12))
    pic.white(circle(79, 180, 3.8))
    for x in (244, 258, 272):
        pic.line(curve([(x, 180), (x + 6, 164), (x, 148)]), width=3.5)

    # the pale belly under the line, with its side fin
    underside = curve([TAIL_BOTTOM, (280, 96), (230, 66), (170, 50), (110, 52), (60, 80), (28, 118), SNOUT])
    pic.region("shayushen", joined(curve(BELLY_LINE), underside),
               polygon([(150, 62), (174, 16), (190, 12), (198, 26), (202, 58)], 8))

    # a wide grin with little teeth along its top
    pic.region("shayuzui", blob([(100, 102), (130, 86), (174, 72), (222, 72), (246, 86), (238, 96), (200, 94),
                                 (160, 98), (124, 106)], 0.9))
    for x in (134, 156, 178, 200, 222):
        pic.line(polygon([(x - 5, 96 if x < 200 else 94), (x + 5, 95 if x < 200 else 94), (x, 87)], 1.5),
                 width=2.5)
