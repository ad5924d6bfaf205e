#!/usr/bin/env python3
"""Writes the review contact sheet: every image on a checkerboard, with its name.

The sheet is an SVG with every image embedded, which rsvg-convert then turns
into one PNG. Large images are shown scaled down (the scale is printed under
the name); small ones at their own size, so their pixels can be judged.
"""

import argparse
import base64
import os
import struct
import sys
from xml.sax.saxutils import escape

CELL_PAD = 14
LABEL_H = 34
MAX_SHOWN = 420  # largest side of a shown image


def image_size(data, name):
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                break
            marker = data[i + 1]
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
    raise ValueError(f"{name}: not a PNG or JPEG")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--asset-dir", required=True)
    ap.add_argument("names", nargs="+", help="the images to show, in order")
    ap.add_argument("--out", required=True, help="SVG to write")
    ap.add_argument("--width", type=int, default=2200, help="width of the sheet in pixels")
    args = ap.parse_args()
    sheet_width = args.width

    names = args.names
    cells = []
    try:
        for name in names:
            with open(os.path.join(args.asset_dir, name), "rb") as f:
                data = f.read()
            w, h = image_size(data, name)
            scale = min(1.0, MAX_SHOWN / max(w, h))
            mime = "image/jpeg" if name.endswith(".jpg") else "image/png"
            cells.append((name, data, mime, w, h, scale))
    except (OSError, ValueError) as e:
        print(f"contact_sheet: {e}", file=sys.stderr)
        return 1

    # Shelf packing: left to right, a new row when the next cell does not fit.
    placed = []
    x = y = CELL_PAD
    row_h = 0
    for cell in cells:
        name, data, mime, w, h, scale = cell
        cw = max(int(w * scale), 196)
        ch = int(h * scale) + LABEL_H
        if x + cw + CELL_PAD > sheet_width:
            x = CELL_PAD
            y += row_h + CELL_PAD
            row_h = 0
        placed.append((x, y, cw, cell))
        x += cw + CELL_PAD
        row_h = max(row_h, ch)
    height = y + row_h + CELL_PAD

    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{sheet_width}" height="{height}" viewBox="0 0 {sheet_width} {height}">',
        '<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#ffffff"/><rect width="8" height="8" fill="#cfcfcf"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#cfcfcf"/></pattern></defs>',
        f'<rect width="{sheet_width}" height="{height}" fill="#5a5066"/>',
    ]
    for x, y, cw, (name, data, mime, w, h, scale) in placed:
        sw, sh = w * scale, h * scale
        ix = x + (cw - sw) / 2
        out.append(f'<rect x="{ix}" y="{y}" width="{sw}" height="{sh}" fill="url(#check)"/>')
        uri = f"data:{mime};base64," + base64.b64encode(data).decode("ascii")
        out.append(f'<image x="{ix}" y="{y}" width="{sw}" height="{sh}" '
                   f'preserveAspectRatio="none" xlink:href="{uri}"/>')
        label = f"{name}  {w}\u00d7{h}" + ("" if scale == 1.0 else f"  (\u00d7{scale:.2f})")
        out.append(f'<text x="{x + cw / 2}" y="{y + sh + 22}" font-family="DejaVu Sans" '
                   f'font-size="15" fill="#ffffff" text-anchor="middle">{escape(label)}</text>')
    out.append("</svg>")
    tmp = args.out + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    os.replace(tmp, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
