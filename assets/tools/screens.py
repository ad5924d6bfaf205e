#!/usr/bin/env python3
"""Writes the review mock-ups: each screen of the game put together from the
built images at the places the game puts them, so a reviewer sees the art in
its layout (a button that hides a picture's best part, a hint that does not
fit its frame) without running the game.

Positions are the game's, read from its layout headers (game_layout.py):
centres in the design space, whose origin is the bottom-left corner. Only
what is known without playing is shown; the gallery gets three empty frames,
the doodle its chooser opened. A screen
that shows words is drawn once in each language, side by side, with the files
of the language's folder, as the game picks them.
"""

import argparse
import base64
import os
import sys

import game_layout
from contact_sheet import image_size


def at(image, place, *rest):
    """An item: an image at a place (x, y), then anchor and size if given."""
    return (image,) + tuple(place) + rest


def palette(L, entries, chosen=0):
    """The palette's tray and its eight entries, entry number chosen (1 to 8) in its chosen look."""
    return [at("huabibg.png", L["kPaletteTray"])] + [
        at(pressed if n == chosen else raised, place) for n, (raised, pressed, place) in enumerate(entries, 1)]


def page_controls(L, entries, chosen=0):
    """What every colouring page shows below and beside its pictures."""
    return palette(L, entries, chosen) + [at("baocunanniu.png", L["kPageSave"]), at("qingkong.png", L["kPageClear"]),
                                          at("return.png", L["kReturnButton"])]


def game_screens(L, entries, size_of):
    """Each screen of the game: a title and a list of (image, x, y[, anchor x,
    anchor y[, width, height]]), every place taken from the game's layout."""
    centre = L["kScreenCentre"]

    def gallery_frames(count, width=200):
        # A doodle background stands in for each saved picture, squeezed to the
        # thumbnail's 168 x 163 as the gallery squeezes the real ones.
        items = []
        for k in range(1, count + 1):
            x = L["kGalleryGap"] * k + (2 * k - 1) * width / 2
            y = L["kGalleryRowY"]
            items += [("jietubg.png", x, y), ("tuyabg%d.jpg" % (k % 4 + 1), x, y, 0.5, 0.5, 168, 163)]
        return items

    def help_page(n):
        dots = [at("help_liang.png" if k == n else "help_mie.png", place)
                for k, place in enumerate(L["kHelpDots"], 1)]
        return (f"help page {n}", [at(f"help_{n}.png", centre)] + dots +
                [at("help_canclebg.png", L["kHelpCloseBackdrop"]), at("help_cancle.png", L["kHelpClose"])])

    # The music-off marker, in from the speaker's top-right corner.
    speaker_w, speaker_h = size_of("laba.png")
    inset = L["kMusicOffInset"]
    speaker_x, speaker_y = L["kSpeakerButton"]
    music_off = ("music_off.png", speaker_x + speaker_w / 2 - inset, speaker_y + speaker_h / 2 - inset)
    back = at("return.png", L["kReturnButton"])
    thumbnails = [at("tuyabeijing%d.png" % k, place) for k, place in enumerate(L["kChooserThumbnails"], 1)]
    doodle = [at("zhi.png", L["kDoodlePaper"]), at("zhizhen.png", L["kKnobTrack"]), at("bianniu.png", L["kKnobRest"])]
    doodle_buttons = [at("baocunanniu.png", L["kDoodleSave"]), at("qingkong.png", L["kDoodleClear"]), back]
    activities, cards = L["kActivityButtons"], L["kCategoryCards"]
    return [
        ("title", [at("mainbg.png", centre), at("laba.png", L["kSpeakerButton"]), music_off,
                   at("help.png", L["kHelpButton"]), at("play.png", L["kPlayButton"]),
                   at("xiong.png", L["kBear"], *L["kBearAnchor"])]),
        ("mode selection", [at("selectbg.jpg", centre), at("tuya.png", activities[0]), at("tianse.png", activities[1]),
                            at("baocun.png", activities[2]), at("clicktong.png", activities[1]), back]),
        help_page(1), help_page(2), help_page(3),
        ("gallery", [at("baocunbg.jpg", centre), back] + gallery_frames(3)),
        ("empty gallery", [at("baocunbg.jpg", centre), back, at("baocuntishi.png", centre)]),
        ("viewer", [at("baocuncibg.jpg", centre), at("tuyabg2.jpg", L["kViewerPicture"], 0.5, 0.5, 860, 440),
                    at("qingkong.png", L["kDeleteButton"]), back]),
        ("doodle", [at("tuyabg1.jpg", centre)] + doodle + palette(L, entries, 1) +
                   [at("unhuanbg.png", L["kBackgroundButton"])] + doodle_buttons +
                   [at("beijingkuang.png", L["kChooser"]), at("beijingtiao.png", L["kChooser"])] + thumbnails),
        ("doodle, night", [at("tuyabg3.jpg", centre)] + doodle + palette(L, entries, 8) +
                          [at("huanbg.png", L["kBackgroundButton"])] + doodle_buttons),
        ("colouring categories", [at("tiansebg.jpg", centre), at("tiansedongwu.png", cards[0]),
                                  at("tiansehaiyang.png", cards[1]), at("tiansezhiwu.png", cards[2]), back]),
        ("animal page, board out", [at("dongwubg.jpg", centre), at("dongwujuang.png", L["kEnlargedPicture"])] +
                                   page_controls(L, entries)),
        ("plant and ocean page", [at("zhiwubg.jpg", centre)] + page_controls(L, entries)),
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


def colouring_screens(pages, size_of, L, entries):
    """Each colouring page with its five pictures at home; the animal page
    also with its second picture enlarged on the board."""
    backgrounds = {"Cdongwu": "dongwubg.jpg", "Czhiwu": "zhiwubg.jpg", "Chaiyang": "zhiwubg.jpg"}
    centre, enlarged = L["kScreenCentre"], L["kEnlargedPicture"]
    controls = page_controls(L, entries)
    screens = []
    for page, pictures in pages.items():
        items = [at(backgrounds.get(page, "zhiwubg.jpg"), centre)]
        for picture in pictures:
            items += picture_items(picture, picture[1], 0.5, size_of)
        screens.append((f"{page} with its pictures", items + controls))
        if page == "Cdongwu" and len(pictures) > 1:
            items = [at(backgrounds[page], centre)]
            for n, picture in enumerate(pictures):
                if n != 1:
                    items += picture_items(picture, picture[1], 0.5, size_of)
            items.append(at("dongwujuang.png", enlarged))
            items += picture_items(pictures[1], enlarged, 1.0, size_of)
            screens.append((f"{page}, a picture enlarged", items + page_controls(L, entries, 2)))
    return screens


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--asset-dir", required=True)
    ap.add_argument("--out", required=True, help="SVG to write")
    ap.add_argument("--scale", type=float, default=0.5, help="size of each screen on the sheet")
    ap.add_argument("--only", help="draw only the screen with this title")
    ap.add_argument("--pictures", help="the colouring pictures' table, to show the colouring pages filled")
    ap.add_argument("--languages", default="zh,en", help="the languages of the words, in the order shown")
    ap.add_argument("--kit", default=game_layout.KIT_DIR,
                    help="the folder of the game's layout headers (game_layout.h, palette.h)")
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

    try:
        layout, entries = game_layout.read(args.kit)
        W, H = layout["kDesignWidth"], layout["kDesignHeight"]
        all_screens = game_screens(layout, entries, lambda n: load(n)[1:])
        if args.pictures:
            all_screens += colouring_screens(read_pictures(args.pictures), lambda n: load(n)[1:], layout, entries)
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
