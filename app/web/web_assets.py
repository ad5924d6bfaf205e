#!/usr/bin/env python3
"""The game's images and sounds as the web page carries them: the same files under the same
names, made smaller for the download without changing what the game shows or plays much.

usage: web_assets.py DESKTOP_ASSETS OUT_DIR

Every PNG is recompressed losslessly (zopflipng, else optipng; the same pixels, transparent ones
included, whose colour the filtering relies on), with one round of zopfli: more rounds and filter
strategies gain 2 % for seven times the time. Every JPEG gets optimal Huffman tables (jpegtran
-optimize: the same coefficients, so the same pixels, 7 % fewer bytes). The music, a 16-bit PCM WAV, becomes an 8-bit
mu-law WAV of the same rate: half the bytes, a format the mixer's streaming WAV reader decodes (it
reads PCM, float, A-law and mu-law, not ADPCM). Everything else is copied. The images' twins at
twice the size (folders "2x") are left out: the page does not carry them. A file whose source and
whose making (this program) have not changed since the last run is not made again: what each was
made from is noted beside OUT_DIR, in OUT_DIR.made.json (not inside: the page would carry it).
"""
import array
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import wave
from concurrent.futures import ThreadPoolExecutor

MUSIC = {"tuyabgmusic.wav"}


def mu_law(sample):
    """One 16-bit sample as G.711 mu-law."""
    sign = 0x80 if sample < 0 else 0
    magnitude = min(-sample if sample < 0 else sample, 32635) + 0x84
    exponent = max(0, magnitude.bit_length() - 8)
    mantissa = (magnitude >> (exponent + 3)) & 0x0F
    return ~(sign | (exponent << 4) | mantissa) & 0xFF


def mu_law_wav(source, target):
    with wave.open(source, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        pcm = w.readframes(frames)
    if width != 2:
        raise SystemExit("web assets: %s is not 16-bit PCM" % source)
    samples = array.array("h", pcm)
    if sys.byteorder != "little":
        samples.byteswap()
    table = bytes(mu_law(s - 32768) for s in range(65536))
    data = bytes(table[(s + 32768)] for s in samples)
    fmt = struct.pack("<HHIIHHH", 7, channels, rate, rate * channels, channels, 8, 0)
    fact = struct.pack("<I", frames)
    chunks = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", len(fact)) + fact
    chunks += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    with open(target, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(chunks)) + chunks)


def smaller_png(source, target):
    temporary = target + ".part"
    if shutil.which("zopflipng"):
        subprocess.run(["zopflipng", "-y", "--iterations=1", source, temporary],
                       check=True, stdout=subprocess.DEVNULL)
    else:
        subprocess.run(["optipng", "-quiet", "-o2", "-out", temporary, source], check=True)
    # Never larger than it was.
    if os.path.getsize(temporary) >= os.path.getsize(source):
        shutil.copyfile(source, temporary)
    os.replace(temporary, target)


def smaller_jpeg(source, target):
    temporary = target + ".part"
    if not shutil.which("jpegtran"):  # scripts/setup-packages.sh brings it; without, as it is
        shutil.copyfile(source, target)
        return
    with open(temporary, "wb") as out:
        subprocess.run(["jpegtran", "-optimize", "-copy", "none", source], check=True, stdout=out)
    if os.path.getsize(temporary) >= os.path.getsize(source):
        shutil.copyfile(source, temporary)
    os.replace(temporary, target)


def make(source, target):
    name = os.path.basename(source)
    if name in MUSIC:
        mu_law_wav(source, target)
    elif name.endswith(".png"):
        smaller_png(source, target)
    elif name.endswith(".jpg"):
        smaller_jpeg(source, target)
    else:
        shutil.copyfile(source, target)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[3])
    source_dir, out_dir = argv[1], argv[2]
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.abspath(__file__), "rb") as f:
        making = hashlib.sha256(f.read()).hexdigest()
    notes_path = os.path.normpath(out_dir) + ".made.json"
    try:
        with open(notes_path) as f:
            notes = json.load(f)
    except (OSError, ValueError):
        notes = {}
    work, wanted, made = [], set(), {}
    for root, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if d != "2x"]
        relative = os.path.relpath(root, source_dir)
        os.makedirs(os.path.join(out_dir, relative), exist_ok=True)
        for name in files:
            source = os.path.join(root, name)
            key = os.path.normpath(os.path.join(relative, name))
            target = os.path.join(out_dir, key)
            stamp = os.stat(source)
            made[key] = [making, stamp.st_mtime_ns, stamp.st_size]
            wanted.add(os.path.normpath(target))
            if notes.get(key) == made[key] and os.path.exists(target):
                continue
            work.append((source, target))
    # Files the desktop's assets no longer have go from the page's too.
    for root, dirs, files in os.walk(out_dir):
        for name in files:
            path = os.path.normpath(os.path.join(root, name))
            if path not in wanted:
                os.remove(path)
    with ThreadPoolExecutor(max_workers=min(6, os.cpu_count() or 1)) as pool:
        for future in [pool.submit(make, s, t) for s, t in work]:
            future.result()
    with open(notes_path + ".part", "w") as f:
        json.dump(made, f)
    os.replace(notes_path + ".part", notes_path)
    print("web assets: %d made, %d unchanged" % (len(work), len(wanted) - len(work)))


if __name__ == "__main__":
    main(sys.argv)
