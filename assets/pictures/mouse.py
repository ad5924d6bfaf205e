"""Mouse: a round face between two big round ears, and a little body with a curly tail."""

from drawing import blob, circle, curve, ellipse

AXIS = 189.5  # the face is symmetric about this line


def draw(pic):
    # body sitting below the face, the tail curling out to the right
    pic.region("laoshushen",
               ellipse(210, 48, 74, 42),
               blob([(270, 30), (300, 22), (328, 34), (338, 58), (326, 76), (310, 72), (320, 56), (312, 40),
                     (296, 36), (276, 44)], 0.9))
    pic.line(curve([(168, 8), (172, 22)]), width=3.5)
    pic.line(curve([(246, 8), (242, 22)]), width=3.5)

    # ears: big round outer ears with a pink inner ear, tucked behind the face
    ear = circle(92, 210, 72)
    inner = circle(104, 204, 44)
    pic.region("laoshuzuoer", ear)
    pic.region("laoshuxiaozuoer", inner)
    pic.region("laoshuyouer", ear.mirrored(AXIS))
    pic.region("laoshuxiaoyouer", inner.mirrored(AXIS).moved(-1, 0))

    # the face
    pic.region("laoshulian", ellipse(191, 140, 94, 90))
    for x in (154, 228):
        pic.ink(ellipse(x, 160, 11, 15))
        pic.white(circle(x + 4, 166, 4))
    pic.ink(ellipse(191, 124, 16, 11), colour="#e98a98")
    pic.line(ellipse(191, 124, 16, 11), width=3.5)
    pic.line(curve([(172, 100), (182, 92), (191, 100), (200, 92), (210, 100)]), width=3.5)
    for side in (-1, 1):
        for dy in (6, -6):
            pic.line(curve([(191 + side * 34, 120 + dy * 0.3), (191 + side * 56, 122 + dy), (191 + side * 76, 126 + dy * 2.2)]),
                     width=3)
