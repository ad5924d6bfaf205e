"""Pine tree: three tiers of needles, narrowing to a point, on a sturdy trunk."""

from drawing import curve, polygon, rounded_rect


def tier(cx, base, top, half_width, teeth):
    """A tier of needles: a broad triangle whose lower edge hangs in soft points."""
    pts = [(cx, top)]
    pts.append((cx + half_width, base))
    for i in range(1, teeth * 2):
        x = cx + half_width - 2 * half_width * i / (teeth * 2)
        pts.append((x, base + (10 if i % 2 else 0)))
    pts.append((cx - half_width, base))
    return polygon(pts, 9)


def draw(pic):
    pic.region("songshugen", rounded_rect(106, 8, 156, 100, 10))
    pic.line(curve([(122, 20), (120, 50), (124, 76)]), width=3.5)
    pic.line(curve([(142, 16), (144, 40)]), width=3.5)

    # each tier hangs over the one below it
    pic.region("songshuxia", tier(130, 84, 196, 124, 5))
    pic.region("songshuzhong", tier(130, 146, 272, 100, 4))
    pic.region("songshushang", tier(132, 216, 346, 80, 3))
    for x, y in ((90, 108), (168, 116), (128, 128), (96, 172), (164, 180), (116, 254), (150, 286)):
        pic.line(curve([(x - 8, y + 6), (x, y), (x + 8, y + 6)]), width=3)
