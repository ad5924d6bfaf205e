#!/usr/bin/env python3
"""What makes the page an app a tablet can keep: its icons drawn from the game's icon, the
compressed twins of the files that shrink, and the service worker that knows every file of this
build by its SHA-256.

usage: page_shell.py RSVG_CONVERT ICON_SVG TEMPLATE PAGE_DIR

Writes into PAGE_DIR: icon-192.png and icon-512.png (the icon as it is), icon-maskable-512.png (on
a full square of colour, inside the middle that every mask keeps), apple-touch-icon.png (180,
opaque, as that system wants), favicon.png (48), a gzip twin ("<name>.gz") of each file in
COMPRESSED, which index.html fetches where the browser can unpack it, and service-worker.js from
TEMPLATE with the list of every other file in PAGE_DIR but the originals of the twins.
"""
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

BACKDROP = "#fff3c4"  # behind the icon where it must be opaque
# The module, its script, the common data and the title's (with the music) shrink by a sixteenth
# or more (the language's data, all pictures, hardly at all).
COMPRESSED = re.compile(r"^crayonbox(\.wasm|\.js|-common\.data|-title-[a-z]+\.data)$")


def draw(rsvg, svg_text, size, out):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", dir=os.path.dirname(out)) as source:
        source.write(svg_text)
        source.flush()
        subprocess.run([rsvg, "--format=png", "--width=%d" % size, "--height=%d" % size, "--output", out, source.name],
                       check=True)


def on_backdrop(svg_text, share):
    """The icon at `share` of the width, centred on a square of colour."""
    view = re.search(r'viewBox="([-\d.]+) ([-\d.]+) ([\d.]+) ([\d.]+)"', svg_text)
    x, y, w, h = (float(v) for v in view.groups())
    inner = svg_text[svg_text.index(">", svg_text.index("<svg")) + 1:svg_text.rindex("</svg>")]
    offset = (1 - share) / 2
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1" width="512" height="512">'
            '<rect width="1" height="1" fill="%s"/>'
            '<g transform="translate(%g %g) scale(%g %g) translate(%g %g)">%s</g></svg>'
            % (BACKDROP, offset, offset, share / w, share / h, -x, -y, inner))


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__.strip().splitlines()[3])
    rsvg, icon, template, page = argv[1:]
    with open(icon) as f:
        svg = f.read()
    draw(rsvg, svg, 192, os.path.join(page, "icon-192.png"))
    draw(rsvg, svg, 512, os.path.join(page, "icon-512.png"))
    draw(rsvg, svg, 48, os.path.join(page, "favicon.png"))
    # A maskable icon's safe zone is the middle circle of 80 % of the width.
    draw(rsvg, on_backdrop(svg, 0.56), 512, os.path.join(page, "icon-maskable-512.png"))
    draw(rsvg, on_backdrop(svg, 0.8), 180, os.path.join(page, "apple-touch-icon.png"))

    for name in sorted(n for n in os.listdir(page) if COMPRESSED.match(n)):
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        with open(os.path.join(page, name + ".gz.part"), "wb") as out:
            out.write(gzip.compress(data, compresslevel=9, mtime=0))
        os.replace(os.path.join(page, name + ".gz.part"), os.path.join(page, name + ".gz"))

    files = []
    for name in sorted(os.listdir(page)):
        path = os.path.join(page, name)
        if name == "service-worker.js" or COMPRESSED.match(name) or not os.path.isfile(path) or name.startswith("."):
            continue
        with open(path, "rb") as f:
            files.append([name, hashlib.sha256(f.read()).hexdigest()])
    build = hashlib.sha256(json.dumps(files).encode()).hexdigest()[:16]
    with open(template) as f:
        worker = f.read().replace("@BUILD@", build).replace("@FILES@", json.dumps(files, indent=0))
    with open(os.path.join(page, "service-worker.js"), "w") as out:
        out.write(worker)


if __name__ == "__main__":
    main(sys.argv)
