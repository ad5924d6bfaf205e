#!/usr/bin/env python3
"""Writes the review mock-ups: each screen of the game put together from the
built images at the places the game puts them, so a reviewer sees the art in
its layout (a button that hides a picture's best part, a hint that does not
fit its frame) without running the game.

Positions are the game's: centres in a 1024 x 576 space whose origin is the
bottom-left corner. Only what is known without playing is shown; the
gallery gets three empty frames, the doodle its chooser opened. A screen
that shows words is drawn once in each language, side by side, with the files
of the language's folder, as the game picks them.
"""

import argparse
import base64
import os
import sys

from contact_sheet import image_size

W, H = 1024, 576
PALETTE = ["heitu", "hongtu", "chengtu", "lvtu", "huangtu", "lantu", "zitu", "xiangpi"]


def palette(chosen=0):
    """The eight palette entries, entry number chosen (1 to 8) in its chosen look."""
    items = []
    for i, name in enumerate(PALETTE):
        if i + 1 == chosen:
            name = "un" + name if name == "xiangpi" else name[:-2] + "ao"
        items.append((name + ".png", 95 + 90 * i, 48 if i == 1 else 50))
    return items


def gallery_frames(count, width=200):
    # A doodle background stands in for each saved picture, squeezed to the
    # thumbnail's 168 x 163 as the gallery squeezes the real ones.
    items = []
    for k in range(1, count + 1):
        x = 50 * k + (2 * k - 1) * width / 2
        items += [("jietubg.png", x, 288), ("tuyabg%d.jpg" % (k % 4 + 1), x, 288, 0.5, 0.5, 168, 163)]
    return items


# Each screen: a title and a list of (image, x, y[, anchor x, anchor y[, width, height]]).
SCREENS = [
    ("title", [("mainbg.png", 512, 288), ("laba.png", 70, 510), ("music_off.png", 70 + 25, 510 + 25),
               ("help.png", 930, 510), ("play.png", 500, 258), ("xiong.png", 690, -20, 0.6, 0.0)]),
    ("mode selection", [("selectbg.jpg", 512, 288), ("tuya.png", 212, 288), ("tianse.png", 512, 288),
                        ("baocun.png", 812, 288), ("clicktong.png", 512, 288), ("return.png", 960, 525)]),
    ("help page 1", [("help_1.png", 512, 288), ("help_liang.png", 362, 34), ("help_mie.png", 562, 34),
                     ("help_mie.png", 762, 34), ("help_canclebg.png", 967, 516), ("help_cancle.png", 977, 530)]),
    ("help page 2", [("help_2.png", 512, 288), ("help_mie.png", 362, 34), ("help_liang.png", 562, 34),
                     ("help_mie.png", 762, 34), ("help_canclebg.png", 967, 516), ("help_cancle.png", 977, 530)]),
    ("help page 3", [("help_3.png", 512, 288), ("help_mie.png", 362, 34), ("help_mie.png", 562, 34),
                     ("help_liang.png", 762, 34), ("help_canclebg.png", 967, 516), ("help_cancle.png", 977, 530)]),
    ("gallery", [("baocunbg.jpg", 512, 288), ("return.png", 960, 525)] + gallery_frames(3)),
    ("empty gallery", [("baocunbg.jpg", 512, 288), ("return.png", 960, 525), ("baocuntishi.png", 512, 288)]),
    ("viewer", [("baocuncibg.jpg", 512, 288), ("tuyabg2.jpg", 480, 288, 0.5, 0.5, 860, 440), ("qingkong.png", 970, 288),
                ("return.png", 960, 525)]),
    ("doodle", [("tuyabg1.jpg", 512, 288), ("zhi.png", 462, 328), ("zhizhen.png", 960, 338),
                ("bianniu.png", 958, 338), ("huabibg.png", 412, 50)] + palette(1) +
               [("unhuanbg.png", 850, 50), ("baocunanniu.png", 955, 50), ("qingkong.png", 955, 145),
                ("return.png", 960, 525), ("beijingkuang.png", 595, 50), ("beijingtiao.png", 595, 50),
                ("tuyabeijing1.png", 454, 46), ("tuyabeijing2.png", 549, 46), ("tuyabeijing3.png", 643, 46),
                ("tuyabeijing4.png", 737, 46)]),
    ("doodle, night", [("tuyabg3.jpg", 512, 288), ("zhi.png", 462, 328), ("zhizhen.png", 960, 338),
                       ("bianniu.png", 958, 338), ("huabibg.png", 412, 50)] + palette(8) +
                      [("huanbg.png", 850, 50), ("baocunanniu.png", 955, 50), ("qingkong.png", 955, 145),
                       ("return.png", 960, 525)]),
    ("colouring categories", [("tiansebg.jpg", 512, 288), ("tiansedongwu.png", 212, 288),
                              ("tiansehaiyang.png", 512, 288), ("tiansezhiwu.png", 812, 288),
                              ("return.png", 960, 525)]),
    ("animal page, board out", [("dongwubg.jpg", 512, 288), ("dongwujuang.png", 512, 340),
                                ("huabibg.png", 412, 50)] + palette() +
                               [("baocunanniu.png", 850, 50), ("qingkong.png", 955, 50), ("return.png", 960, 525)]),
    ("plant and ocean page", [("zhiwubg.jpg", 512, 288), ("huabibg.png", 412, 50)] + palette() +
                             [("baocunanniu.png", 850, 50), ("qingkong.png", 955, 50), ("return.png", 960, 525)]),
]


def read_pictures(path):
    """The colouring pictures' table: {page class: [(outline, home, [(region, x, y)])]}."""
    pages = {}
    page = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "page":
                page = pages.setdefault(words[1], [])
            elif words[0] == "picture":
                page.append((words[2], (float(words[3]), float(words[4])), []))
            elif words[0] == "region":
                page[-1][2].append((words[1], float(words[2]), float(words[3])))
    return pages


def picture_items(picture, centre, scale, size_of):
    """Plain items for one picture: its regions, then its outline over them."""
    outline, _, regions = picture
    ow, oh = size_of(outline)
    left, bottom = centre[0] - ow * scale / 2, centre[1] - oh * scale / 2
    items = []
    for name, x, y in regions:
        w, h = size_of(name)
        items.append((name, left + x * scale, bottom + y * scale, 0.5, 0.5, w * scale, h * scale))
    items.append((outline, centre[0], centre[1], 0.5, 0.5, ow * scale, oh * scale))
    return items


def colouring_screens(pages, size_of):
    """Each colouring page with its five pictures at home; the animal page
    also with its second picture enlarged on the board."""
    backgrounds = {"Cdongwu": "dongwubg.jpg", "Czhiwu": "zhiwubg.jpg", "Chaiyang": "zhiwubg.jpg"}
    controls = [("huabibg.png", 412, 50)] + palette() + [
        ("baocunanniu.png", 850, 50), ("qingkong.png", 955, 50), ("return.png", 960, 525)]
    screens = []
    for page, pictures in pages.items():
        items = [(backgrounds.get(page, "zhiwubg.jpg"), 512, 288)]
        for picture in pictures:
            items += picture_items(picture, picture[1], 0.5, size_of)
        screens.append((f"{page} with its pictures", items + controls))
        if page == "Cdongwu" and len(pictures) > 1:
            items = [(backgrounds[page], 512, 288)]
            for n, picture in enumerate(pictures):
                if n != 1:
                    items += picture_items(picture, picture[1], 0.5, size_of)
            items.append(("dongwujuang.png", 512, 340))
            items += picture_items(pictures[1], (512, 340), 1.0, size_of)
            chosen = [("huabibg.png", 412, 50)] + palette(2) + controls[9:]
            screens.append((f"{page}, a picture enlarged", items + chosen))
    return screens


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--asset-dir", required=True)
    ap.add_argument("--out", required=True, help="SVG to write")
    ap.add_argument("--scale", type=float, default=0.5, help="size of each screen on the sheet")
    ap.add_argument("--only", help="draw only the screen with this title")
    ap.add_argument("--pictures", help="the colouring pictures' table, to show the colouring pages filled")
    ap.add_argument("--languages", default="zh,en", help="the languages of the words, in the order shown")
    args = ap.parse_args()
    languages = args.languages.split(",")

    cache = {}

    def path_of(name, lang):
        localised = os.path.join(args.asset_dir, lang, name)
        return localised if os.path.isfile(localised) else os.path.join(args.asset_dir, name)

    def load(name, lang=languages[0]):
        path = path_of(name, lang)
        if path not in cache:
            with open(path, "rb") as f:
                data = f.read()
            w, h = image_size(data, name)
            mime = "image/jpeg" if name.endswith(".jpg") else "image/png"
            cache[path] = (f"data:{mime};base64," + base64.b64encode(data).decode("ascii"), w, h)
        return cache[path]

    all_screens = list(SCREENS)
    try:
        if args.pictures:
            all_screens += colouring_screens(read_pictures(args.pictures), lambda n: load(n)[1:])
    except (OSError, ValueError, IndexError, TypeError) as e:
        print(f"screens: {e}", file=sys.stderr)
        return 1
    chosen = [s for s in all_screens if args.only is None or s[0] == args.only]
    if not chosen:
        print(f"screens: no screen called '{args.only}'", file=sys.stderr)
        return 1
    # (title, items, language) for each cell; a screen with words gets a row of its own, one
    # cell per language.
    screens = []
    for title, items in chosen:
        worded = any(os.path.isfile(os.path.join(args.asset_dir, lang, item[0]))
                     for item in items for lang in languages)
        if worded and len(languages) > 1:
            if len(screens) % 2:
                screens.append(None)
            screens += [(f"{title} ({lang})", items, lang) for lang in languages]
        else:
            screens.append((title, items, languages[0]))
    columns = 2 if len(screens) > 1 else 1
    scale = args.scale
    cell_w, cell_h = W * scale + 20, H * scale + 44
    rows = (len(screens) + columns - 1) // columns
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{columns * cell_w + 20}" height="{rows * cell_h + 20}">',
           f'<rect width="100%" height="100%" fill="#5a5066"/>']
    for index, screen in enumerate(screens):
        if screen is None:
            continue
        title, items, lang = screen
        ox = 20 + (index % columns) * cell_w
        oy = 20 + (index // columns) * cell_h
        out.append(f'<g transform="translate({ox} {oy}) scale({scale})">')
        out.append(f'<clipPath id="screen{index}"><rect width="{W}" height="{H}"/></clipPath>')
        out.append(f'<g clip-path="url(#screen{index})"><rect width="{W}" height="{H}" fill="#000"/>')
        for item in items:
            name, x, y = item[:3]
            ax, ay = (item[3], item[4]) if len(item) >= 5 else (0.5, 0.5)
            try:
                uri, w, h = load(name, lang)
            except (OSError, ValueError) as e:
                print(f"screens: {e}", file=sys.stderr)
                return 1
            if len(item) == 7:
                w, h = item[5], item[6]
            left = x - ax * w
            top = H - (y + (1 - ay) * h)
            out.append(f'<image x="{left}" y="{top}" width="{w}" height="{h}" '
                       f'preserveAspectRatio="none" xlink:href="{uri}"/>')
        out.append("</g></g>")
        out.append(f'<text x="{ox + W * scale / 2}" y="{oy + H * scale + 26}" font-family="DejaVu Sans" '
                   f'font-size="18" fill="#ffffff" text-anchor="middle">{title}</text>')
    out.append("</svg>")
    tmp = args.out + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    os.replace(tmp, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
