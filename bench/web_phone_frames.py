#!/usr/bin/env python3
"""The web page's frames on a phone: headless Chromium emulating a phone held sideways (844x390
CSS pixels at a density of 3, touch, the CPU slowed 4x), a finger drawing on the doodle's paper.

usage: web_phone_frames.py PAGE_DIR [--rounds N] [--density D]

Prints the median and the 90th percentile of the work of a drawn stroke frame (the game's own
measure: input, update, drawing and handing the changed pixels to the canvas), the frames drawn,
the rate at which the browser gave animation frames during the stroke, and the median work of a
drawn frame of the title while nothing is touched. Each round is a fresh page; the figures are
the medians over the rounds. ./scripts/web bench builds the page and runs it.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))

from devtools import Chromium  # noqa: E402
from page_test import DOODLE, PLAY, Page, serve  # noqa: E402

PHONE = (844, 390, 3)
SLOWDOWN = 4
TIMEOUT = 120


def drawn_times(page, first):
    return page.js("""
        const times = [];
        for (let n = arguments[0]; n <= Module.crayonbox.frameCount; ++n)
          if (Module.crayonbox.drawnFrames[n]) times.push(Module.crayonbox.frameTimes[n]);
        return times;""", first)


def title_round(page):
    """The title's frames while nothing is touched (its bear sways, its play button pulses)."""
    page.open()
    page.wait_scene("HelloWorld", 0)
    page.cdp("Emulation.setCPUThrottlingRate", rate=SLOWDOWN)
    try:
        first = page.frames() + 1
        page.wait_frames(120)
        return drawn_times(page, first)
    finally:
        page.cdp("Emulation.setCPUThrottlingRate", rate=1)


def stroke_round(page):
    for place, scene in ((PLAY, "Cselect"), (DOODLE, "Ctuya")):
        mark = page.trace_length()
        page.tap(place)
        page.wait_scene(scene, mark)
    page.cdp("Emulation.setCPUThrottlingRate", rate=SLOWDOWN)
    try:
        began = page.js("return performance.now()")
        first = page.frames()
        stroke = [(300 + 4 * i, 300 + int(80 * ((i % 40) / 40.0))) for i in range(100)]
        times = page.touch_stroke(stroke)
        seconds = (page.js("return performance.now()") - began) / 1000.0
        rate = (page.frames() - first) / seconds
    finally:
        page.cdp("Emulation.setCPUThrottlingRate", rate=1)
    return times, rate


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("page_dir")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--density", type=int, default=PHONE[2], help="another pixel density, for comparison")
    args = parser.parse_args(argv[1:])
    server = serve(args.page_dir)
    profile = tempfile.mkdtemp(prefix="crayonbox-bench-chromium-")
    driver = Chromium(profile, TIMEOUT)
    medians, p90s, drawn, rates, titles = [], [], [], [], []
    try:
        page = Page(driver, "http://127.0.0.1:%d/?lang=en" % server.server_port)
        page.set_device(PHONE[0], PHONE[1], args.density, mobile=True)
        for _ in range(args.rounds):
            titles.append(statistics.median(title_round(page)))
            times, rate = stroke_round(page)
            times.sort()
            medians.append(statistics.median(times))
            p90s.append(times[int(0.9 * (len(times) - 1))])
            drawn.append(len(times))
            rates.append(rate)
    finally:
        driver.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    width, height, density = PHONE[0], PHONE[1], args.density
    print("phone %dx%d CSS px at density %d (%dx%d pixels), CPU slowed %dx, %d rounds:" %
          (width, height, density, width * density, height * density, SLOWDOWN, args.rounds))
    print("  doodle stroke frame: median %.1f ms (rounds %s), 90th percentile %.1f ms, %d frames drawn" %
          (statistics.median(medians), ", ".join("%.1f" % m for m in medians), statistics.median(p90s),
           statistics.median(drawn)))
    print("  animation frames during the stroke: %.0f a second" % statistics.median(rates))
    print("  title, nothing touched: median %.1f ms a drawn frame (rounds %s)" %
          (statistics.median(titles), ", ".join("%.1f" % t for t in titles)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
