#!/usr/bin/env python3
"""Synthesises the game's three sounds as 16-bit mono WAV files.

  synth.py click   OUT.wav   a short soft pop (about 60 ms)
  synth.py shutter OUT.wav   a camera shutter, "ka-chak" (about 300 ms)
  synth.py music   OUT.wav   a music-box tune over a soft marimba, about 34 s,
                             that loops without a seam

Everything is computed, nothing is sampled, and the same command always writes
the same bytes (the noise comes from a seeded generator).
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

EFFECT_RATE = 44100
MUSIC_RATE = 22050


def write_wav(path, samples, rate):
    peak = max(1e-9, max(abs(s) for s in samples))
    if peak > 1.0:
        raise ValueError(f"{path}: samples clip (peak {peak:.2f})")
    frames = struct.pack("<%dh" % len(samples), *(int(round(s * 32767)) for s in samples))
    tmp = path + ".part"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
    os.replace(tmp, path)


def click():
    """A rounded pop: a sine gliding down from 1100 to 420 Hz under a quick decay."""
    rate = EFFECT_RATE
    n = int(0.060 * rate)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        freq = 420 + 680 * math.exp(-t / 0.010)
        phase += 2 * math.pi * freq / rate
        attack = min(1.0, t / 0.0015)
        decay = math.exp(-t / 0.013)
        tail = min(1.0, (n - 1 - i) / (0.004 * rate))  # ends on exact silence
        out.append(0.55 * attack * decay * tail * math.sin(phase))
    return out, rate


def shutter():
    """Two mechanical clacks with a short spring whirr between them."""
    rate = EFFECT_RATE
    n = int(0.300 * rate)
    rnd = random.Random(7)
    out = [0.0] * n

    def burst(start, length, decay, gain, bright):
        # Band-limited noise: a one-pole low-pass minus a slower one.
        lp_fast = lp_slow = 0.0
        s0 = int(start * rate)
        for i in range(int(length * rate)):
            if s0 + i >= n:
                break
            t = i / rate
            x = rnd.uniform(-1, 1)
            lp_fast += bright * (x - lp_fast)
            lp_slow += 0.02 * (x - lp_slow)
            env = min(1.0, t / 0.0008) * math.exp(-t / decay)
            out[s0 + i] += gain * env * (lp_fast - lp_slow)

    def thump(start, freq, decay, gain):
        s0 = int(start * rate)
        for i in range(int(6 * decay * rate)):
            if s0 + i >= n:
                break
            t = i / rate
            out[s0 + i] += gain * math.exp(-t / decay) * math.sin(2 * math.pi * freq * t)

    burst(0.004, 0.060, 0.008, 1.6, 0.55)    # "ka": the blade opens
    thump(0.004, 190, 0.012, 0.30)
    burst(0.040, 0.110, 0.030, 0.22, 0.25)   # spring whirr
    burst(0.150, 0.120, 0.016, 1.3, 0.45)    # "chak": the blade closes
    thump(0.150, 140, 0.020, 0.35)
    fade = int(0.030 * rate)
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    peak = max(abs(s) for s in out)
    return [0.7 * s / peak for s in out], rate


# The tune: C major, 16 bars of 4/4 in eighth notes. Each bar is a list of
# (MIDI note, length in eighths); 0 is a rest. The last bar ends in a rest so
# the loop point falls into quiet.
MELODY = [
    [(76, 1), (79, 1), (84, 1), (79, 1), (76, 2), (79, 2)],
    [(81, 1), (84, 1), (89, 1), (84, 1), (81, 2), (84, 2)],
    [(83, 1), (86, 1), (91, 2), (89, 1), (88, 1), (86, 2)],
    [(88, 2), (84, 2), (79, 2), (0, 2)],
    [(76, 1), (79, 1), (84, 1), (88, 1), (86, 2), (84, 2)],
    [(81, 1), (84, 1), (89, 1), (93, 1), (91, 2), (89, 2)],
    [(88, 1), (86, 1), (84, 1), (86, 1), (83, 2), (79, 2)],
    [(84, 3), (0, 1), (79, 2), (83, 2)],
    [(84, 2), (88, 2), (93, 3), (91, 1)],
    [(89, 2), (93, 2), (96, 3), (93, 1)],
    [(91, 2), (88, 2), (84, 2), (88, 2)],
    [(86, 2), (91, 2), (89, 1), (88, 1), (86, 2)],
    [(76, 1), (79, 1), (84, 1), (79, 1), (76, 2), (79, 2)],
    [(81, 1), (84, 1), (89, 1), (84, 1), (81, 2), (84, 2)],
    [(83, 1), (86, 1), (91, 2), (89, 1), (86, 1), (83, 2)],
    [(84, 4), (0, 4)],
]
# One chord per bar: bass root and the two chord notes of the off-beats.
CHORDS = {"C": (48, (64, 67)), "F": (53, (65, 69)), "G": (55, (62, 67)), "Am": (57, (64, 69))}
HARMONY = ["C", "F", "G", "C", "C", "F", "G", "C", "Am", "F", "C", "G", "C", "F", "G", "C"]
TEMPO_BPM = 112

# (partial ratio, gain, decay seconds): a music box's tine has a bright,
# slightly inharmonic overtone; a marimba bar's overtone sits two octaves up.
MUSIC_BOX = [(1.0, 1.0, 0.80), (2.0, 0.22, 0.30), (5.4, 0.07, 0.08)]
MARIMBA = [(1.0, 1.0, 0.40), (4.0, 0.18, 0.06), (9.9, 0.03, 0.02)]


def note_wave(midi, partials, rate, seconds):
    freq = 440.0 * 2 ** ((midi - 69) / 12)
    n = int(seconds * rate)
    attack = 0.004 * rate
    out = [0.0] * n
    for ratio, gain, decay in partials:
        f = freq * ratio
        if f > rate / 2.2:
            continue
        step = 2 * math.pi * f / rate
        k = math.exp(-1.0 / (decay * rate))
        env = gain
        for i in range(n):
            out[i] += env * math.sin(step * i)
            env *= k
    for i in range(int(attack)):
        out[i] *= i / attack
    return out


def music():
    rate = MUSIC_RATE
    eighth = 60.0 / TEMPO_BPM / 2
    bars = len(MELODY)
    total = int(round(bars * 8 * eighth * rate))
    mix = [0.0] * total
    cache = {}

    def play(midi, at_eighth, instrument, gain):
        key = (midi, id(instrument))
        if key not in cache:
            cache[key] = note_wave(midi, instrument, rate, 2.4)
        wave_ = cache[key]
        start = int(round(at_eighth * eighth * rate))
        # Tails that run past the end wrap round to the start, so the last
        # sample flows into the first exactly as two neighbouring samples do.
        for i, s in enumerate(wave_):
            mix[(start + i) % total] += gain * s

    for bar, notes in enumerate(MELODY):
        pos = bar * 8
        for midi, length in notes:
            if midi:
                play(midi, pos, MUSIC_BOX, 0.34)
            pos += length
    for bar, name in enumerate(HARMONY):
        root, chord = CHORDS[name]
        base = bar * 8
        play(root, base, MARIMBA, 0.30)
        if bar == bars - 1:
            for midi in chord:
                play(midi, base + 2, MARIMBA, 0.10)
            continue
        for off in (2, 6):
            for midi in chord:
                play(midi, base + off, MARIMBA, 0.10)
        play(root + 7, base + 4, MARIMBA, 0.20)
    # A soft echo gives the room a little space; its taps wrap round like
    # the tails do, so the loop stays seamless.
    delay = int(round(3 * eighth * rate / 2))
    roomy = [mix[i] + 0.22 * mix[i - delay] + 0.07 * mix[i - 2 * delay] for i in range(total)]
    peak = max(abs(s) for s in roomy)
    return [0.6 * s / peak for s in roomy], rate


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("sound", choices=["click", "shutter", "music"])
    ap.add_argument("out")
    args = ap.parse_args()
    samples, rate = {"click": click, "shutter": shutter, "music": music}[args.sound]()
    try:
        write_wav(args.out, samples, rate)
    except (OSError, ValueError) as e:
        print(f"synth: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
