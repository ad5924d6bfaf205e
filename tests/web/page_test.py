#!/usr/bin/env python3
"""Plays the web page in headless Chromium, the way a child would, and checks what it shows.

usage: page_test.py PAGE_DIR DESKTOP_BINARY OUTPUT_DIR

The page is served from PAGE_DIR on a local port; DESKTOP_BINARY draws the title's first frame
headless for the comparison; OUTPUT_DIR receives the screenshots and the figures. Each step waits
for what the game reports in its trace (the same JSON lines the desktop writes), never for a
fixed time. Exit status 0 when every check held.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from devtools import Chromium, DevToolsError

# The checks in other files of this folder import this module by its name, also when it runs as
# the program.
sys.modules.setdefault("page_test", sys.modules[__name__])

DESIGN_W, DESIGN_H = 1024, 576
TIMEOUT = 60  # seconds for anything the page should do; a slow machine still finishes well inside

# Places on the screens, in design points (origin bottom-left), as the replay scripts use them.
PLAY = (500, 258)
DOODLE = (212, 288)
GALLERY = (812, 288)
SAVE = (955, 50)
RETURN = (960, 525)
FIRST_THUMBNAIL = (150, 288)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# In the page: the pixels of a PNG (a data URL) and of the game's canvas, RGBA, and the largest
# difference of a colour channel between two pixels.
PIXELS_JS = """
    function pixelsOf(url) {
      return new Promise((resolve, reject) => {
        const image = new Image();
        image.onload = () => {
          const canvas = document.createElement('canvas');
          canvas.width = image.width;
          canvas.height = image.height;
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          resolve(context.getImageData(0, 0, image.width, image.height).data);
        };
        image.onerror = () => reject(new Error('a PNG does not load'));
        image.src = url;
      });
    }
    function canvasPixels() {
      const canvas = document.getElementById('canvas');
      return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    }
    function worst(a, b, i) {
      return Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    }
"""


def data_url(png_path):
    with open(png_path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


class Page:
    """The game's page in the browser: its trace, its canvas and a child's finger on it."""

    def __init__(self, driver, url, session=None):
        self.driver = driver
        self.url = url
        self.session = session  # another page of the browser than its first
        self.width, self.height = DESIGN_W, DESIGN_H

    def js(self, script, *args):
        return self.driver.evaluate(script, *args, session=self.session)

    def cdp(self, command, **params):
        return self.driver.send(command, to_session=self.session, **params)

    def set_viewport(self, width, height):
        self.set_device(width, height, 1)

    def set_device(self, width, height, density, mobile=False):
        """The page on a screen of width x height CSS pixels at a pixel density; a mobile one
        has touch and tells its orientation by its shape."""
        self.width, self.height = width, height
        orientation = {"type": "landscapePrimary", "angle": 90} if width >= height else \
            {"type": "portraitPrimary", "angle": 0}
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=density,
                 mobile=mobile, screenWidth=width, screenHeight=height, screenOrientation=orientation)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5 if mobile else 1)

    def open(self):
        self.cdp("Page.navigate", url=self.url)
        self.wait_for(self.started, "the game's first frame")

    def started(self):
        try:
            return self.js("return !!(window.Module && Module.crayonbox && Module.crayonbox.started &&"
                           " Module.crayonbox.ready)")
        except DevToolsError:  # the page is still being replaced
            return False

    def wait_for(self, condition, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for " + what)
            time.sleep(0.02)

    def trace(self, start=0):
        return [json.loads(line) for line in self.js("return Module.crayonbox.traceLines.slice(arguments[0])", start)]

    def trace_length(self):
        return self.js("return Module.crayonbox.traceLines.length")

    def frames(self):
        return self.js("return Module.crayonbox.frameCount")

    def wait_frames(self, count):
        target = self.frames() + count
        self.wait_for(lambda: self.frames() >= target, "%d frames" % count)

    def wait_event(self, start, what, **fields):
        def found():
            for event in self.trace(start):
                if all(event.get(k) == v for k, v in fields.items()):
                    return event
            return None
        return self.wait_for(found, what)

    def wait_scene(self, name, start):
        self.wait_event(start, "the scene " + name, ev="scene", name=name)
        self.wait_frames(60)  # the scene arrives and settles, as the replay scripts let it

    def click_into(self, point, scene):
        """A mouse click at a design point that leads to `scene`; waits until it has settled."""
        mark = self.trace_length()
        self.click(point)
        self.wait_scene(scene, mark)

    def tap_into(self, point, scene):
        """A finger's tap at a design point that leads to `scene`; waits until it has settled."""
        mark = self.trace_length()
        self.tap(point)
        self.wait_scene(scene, mark)

    def back_into(self, scene):
        """The back key, which leads to `scene`; waits until it has settled."""
        mark = self.trace_length()
        self.back()
        self.wait_scene(scene, mark)

    def screen(self, point):
        x, y = point
        return x * self.width / DESIGN_W, (DESIGN_H - y) * self.height / DESIGN_H

    def click(self, point):
        """A tap with the mouse: it moves there, then presses and lets go (the page learns where
        the mouse is from its moves, as from a real one)."""
        self.click_screen(*self.screen(point))

    def click_screen(self, x, y):
        """A mouse click at page pixels (x, y)."""
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=1, clickCount=1)

    def tap(self, point):
        """A finger's tap at a design point."""
        x, y = self.screen(point)
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 1}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def touch_stroke(self, points):
        """A finger drawn through the points, one frame after each. Returns the milliseconds of
        work of each frame drawn meanwhile."""
        def touch(kind, point):
            x, y = self.screen(point)
            self.cdp("Input.dispatchTouchEvent", type=kind,
                     touchPoints=[] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}])
        first = self.frames() + 1
        touch("touchStart", points[0])
        self.wait_frames(1)
        for point in points[1:]:
            touch("touchMove", point)
            self.wait_frames(1)
        touch("touchEnd", points[-1])
        self.wait_frames(1)
        return self.js("""
            const times = [];
            for (let n = arguments[0]; n <= Module.crayonbox.frameCount; ++n)
              if (Module.crayonbox.drawnFrames[n]) times.push(Module.crayonbox.frameTimes[n]);
            return times;""", first)

    def key(self, name, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.cdp("Input.dispatchKeyEvent", type=kind, key=name, code=code, windowsVirtualKeyCode=key_code)

    def back(self):
        self.key("Escape", "Escape", 27)

    def set_hidden(self, hidden):
        """The page goes behind another tab, or comes back."""
        self.js("""
            Object.defineProperty(document, 'hidden', {value: arguments[0], configurable: true});
            Object.defineProperty(document, 'visibilityState',
                                  {value: arguments[0] ? 'hidden' : 'visible', configurable: true});
            document.dispatchEvent(new Event('visibilitychange'));""", hidden)

    def save_canvas(self, path):
        data = self.js("return document.getElementById('canvas').toDataURL('image/png')")
        with open(path, "wb") as out:
            out.write(base64.b64decode(data.split(",", 1)[1]))

    def canvas_difference(self, reference_png, later_pngs):
        """How the canvas differs from reference_png where the screen does not move: pixels that
        differ between the reference and any of later_pngs (the same screen moments later) are
        left out. Returns the share of the other pixels off by more than a slight rounding, the
        mean difference of a channel there, and the share left out."""
        return self.js(PIXELS_JS + """
            const [reference, later] = arguments;
            return Promise.all([reference, ...later].map(pixelsOf)).then(([a, ...others]) => {
              const b = canvasPixels();
              if (a.length !== b.length) return {error: 'the sizes differ'};
              let off = 0, sum = 0, moving = 0, still = 0;
              for (let i = 0; i < a.length; i += 4) {
                // Where the title moves (by more than a rounding, in any moment), it is left out.
                if (others.some(o => worst(a, o, i) > 8)) { ++moving; continue; }
                ++still;
                for (let c = 0; c < 3; ++c) sum += Math.abs(a[i + c] - b[i + c]);
                if (worst(a, b, i) > 24) ++off;
              }
              return {off: off / still, mean: sum / (still * 3), moving: moving / (a.length / 4)};
            });""", data_url(reference_png), [data_url(p) for p in later_pngs])

    def canvas_blocks_difference(self, reference_png, later_pngs, block=16):
        """How a canvas of any size differs from reference_png (at the design size), block by
        block of block x block design points: each block's mean colour on the canvas against the
        reference's, where the screen does not move (blocks with a moving pixel in any of
        later_pngs are left out). Pictures made at another size differ pixel by pixel, never in
        a block's colour; a picture drawn at the wrong place or size does. Returns the share of
        blocks off by more than a little and the largest difference of a block's channel."""
        return self.js(PIXELS_JS + """
            const [reference, later, designW, designH, block] = arguments;
            return Promise.all([reference, ...later].map(pixelsOf)).then(([a, ...others]) => {
              const canvas = document.getElementById('canvas');
              const b = canvasPixels(), w = canvas.width, h = canvas.height;
              if (a.length !== designW * designH * 4) return {error: 'the reference is not at the design size'};
              function mean(pixels, width, x0, y0, x1, y1) {
                const sum = [0, 0, 0];
                for (let y = y0; y < y1; ++y)
                  for (let x = x0; x < x1; ++x)
                    for (let c = 0; c < 3; ++c) sum[c] += pixels[(y * width + x) * 4 + c];
                const n = Math.max(1, (x1 - x0) * (y1 - y0));
                return sum.map(v => v / n);
              }
              let off = 0, compared = 0, largest = 0;
              for (let by = 0; by < designH; by += block)
                for (let bx = 0; bx < designW; bx += block) {
                  let moves = false;
                  for (let y = by; y < by + block && !moves; ++y)
                    for (let x = bx; x < bx + block && !moves; ++x)
                      moves = others.some(o => worst(a, o, (y * designW + x) * 4) > 8);
                  if (moves) continue;
                  ++compared;
                  const want = mean(a, designW, bx, by, bx + block, by + block);
                  const got = mean(b, w, Math.round(bx * w / designW), Math.round(by * h / designH),
                                   Math.round((bx + block) * w / designW), Math.round((by + block) * h / designH));
                  const most = Math.max(...want.map((v, c) => Math.abs(v - got[c])));
                  largest = Math.max(largest, most);
                  if (most > 12) ++off;
                }
              return {off: off / compared, largest: largest, compared: compared};
            });""", data_url(reference_png), [data_url(p) for p in later_pngs], DESIGN_W, DESIGN_H, block)

    def canvas_region_changed(self, before_png, box):
        """How many pixels inside box (screen x0, y0, x1, y1) differ clearly from before_png's."""
        return self.js(PIXELS_JS + """
            const [url, [x0, y0, x1, y1]] = arguments;
            return pixelsOf(url).then(a => {
              const b = canvasPixels();
              const width = document.getElementById('canvas').width;
              let changed = 0;
              for (let y = y0; y < y1; ++y)
                for (let x = x0; x < x1; ++x) {
                  const i = (y * width + x) * 4;
                  if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 60) ++changed;
                }
              return changed;
            });""", data_url(before_png), list(box))

    def data_files(self):
        return self.js("return FS.readdir('/data').filter(n => n !== '.' && n !== '..')")

    def title(self):
        return self.js("return document.title")


def desktop_title(binary, out_dir):
    """The title as the desktop game draws it headless at the page's size: its first frame, and
    the same screen every quarter second of the first six (where it moves)."""
    script = os.path.join(out_dir, "desktop_title.txt")
    first = os.path.join(out_dir, "desktop_title.png")
    later = [os.path.join(out_dir, "desktop_title_%d.png" % i) for i in range(1, 25)]
    with open(script, "w") as f:
        f.write("screenshot %s\n" % first)
        for picture in later:
            f.write("wait 0.25\nscreenshot %s\n" % picture)
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([binary, "--headless", "--size", "%dx%d" % (DESIGN_W, DESIGN_H), "--script", script,
                        "--data-dir", data], check=True, stdout=subprocess.DEVNULL, timeout=TIMEOUT)
    return first, later


def show_exit_tip(page, picture):
    """The first back on the title: its tip, drawn in the page's font, saved to picture while it
    shows. Returns where the trace stood before the back."""
    mark = page.trace_length()
    page.back()
    page.wait_frames(3)  # the tip shows for half a second
    page.save_canvas(picture)
    font_warnings = [e for e in page.trace(mark) if e.get("ev") == "log" and "font" in e.get("text", "")]
    check(not font_warnings, "the tip found no font: %s" % font_warnings)
    return mark


# Screens of laptops, tablets and phones, in CSS pixels at a pixel density, with a mouse or a
# finger: the picture must fill each at the device's own pixels, and a tap must land where it
# sees a button.
LANDSCAPE_SCREENS = ((900, 500, 1, "mouse"), (900, 500, 2, "mouse"), (1180, 820, 2, "finger"),
                     (844, 390, 3, "finger"), (915, 412, 2.625, "finger"))
UPRIGHT_SCREENS = ((390, 844, 3), (820, 1180, 2))


def turn_picture_shown(page):
    return page.js("const turn = document.getElementById('turn'); return !!turn && getComputedStyle(turn).display !== 'none'")


def check_screens(page, desktop_pictures, out_dir, figures):
    """At every density the canvas holds the device's pixels, the title fills it as the desktop
    draws it, and a finger's tap where the play button is seen opens the mode selection."""
    page.url = page.url.split("?")[0] + "?lang=zh"  # the desktop's pictures are in Chinese
    worst = 0
    for width, height, density, pointer in LANDSCAPE_SCREENS:
        name = "%dx%d@%g with a %s" % (width, height, density, pointer)
        page.set_device(width, height, density, mobile=pointer == "finger")
        page.open()
        page.wait_scene("HelloWorld", 0)
        size = page.js("const c = document.getElementById('canvas'); return [c.width, c.height]")
        check(size == [int(width * density), int(height * density)], "%s: the canvas holds %s pixels" % (name, size))
        page.save_canvas(os.path.join(out_dir, "title_%dx%d@%g.png" % (width, height, density)))
        difference = page.canvas_blocks_difference(*desktop_pictures)
        check("error" not in difference, "%s: %s" % (name, difference.get("error")))
        check(difference["compared"] > 1500 and difference["off"] < 0.01,
              "%s: the title does not fill the canvas as the desktop draws it: %s" % (name, difference))
        worst = max(worst, difference["off"])
        check(not turn_picture_shown(page), "%s: held sideways, the page asks to turn the device" % name)
        mark = page.trace_length()
        if pointer == "finger":
            page.tap(PLAY)
        else:
            page.click(PLAY)
        page.wait_scene("Cselect", mark)
    figures["density_title_pixels_off_desktop"] = round(worst, 4)


def check_upright(page, out_dir):
    """Held upright the game waits, as in the background, under the picture asking to turn the
    device; turned sideways it plays on where it was."""
    page.set_device(844, 390, 3, mobile=True)
    page.open()
    page.wait_scene("HelloWorld", 0)
    page.tap_into(PLAY, "Cselect")
    for width, height, density in UPRIGHT_SCREENS:
        name = "%dx%d@%d" % (width, height, density)
        mark = page.trace_length()
        page.set_device(width, height, density, mobile=True)
        page.wait_event(mark, "%s: the game paused" % name, ev="analytics", op="background")
        page.wait_event(mark, "%s: the frame loop stopped" % name, ev="loop", op="stop")
        page.wait_for(lambda: turn_picture_shown(page), "%s: the picture asking to turn the device" % name)
        page.wait_frames(5)
        driver_picture = os.path.join(out_dir, "upright_%s.png" % name)
        page.driver.screenshot(driver_picture)
        # A finger on the picture reaches no button of the game behind it.
        page.tap(RETURN)
        page.wait_frames(30)
        events = page.trace(mark)
        check(not [e for e in events if e.get("ev") in ("scene", "effect")],
              "%s: the game went on while held upright: %s" % (name, events))
        check(not [e for e in events if e.get("op") == "foreground"], "%s: the game came back upright" % name)
        mark = page.trace_length()
        page.set_device(844, 390, 3, mobile=True)
        page.wait_event(mark, "%s turned sideways: the game playing on" % name, ev="analytics", op="foreground")
        check(not turn_picture_shown(page), "%s turned sideways: the picture is still there" % name)
        page.wait_frames(30)
        check([e["name"] for e in page.trace(mark) if e.get("ev") == "scene"] == [],
              "%s turned sideways: the game did not go on where it was" % name)
    # Hidden while upright, and shown again still upright: the game waits until it is turned.
    mark = page.trace_length()
    page.set_device(390, 844, 3, mobile=True)
    page.wait_event(mark, "the game paused", ev="analytics", op="background")
    page.set_hidden(True)
    page.set_hidden(False)
    page.wait_frames(30)
    check(not [e for e in page.trace(mark) if e.get("op") == "foreground"], "shown again upright, the game played")
    page.set_device(844, 390, 3, mobile=True)
    page.wait_event(mark, "turned sideways after being hidden", ev="analytics", op="foreground")
    # Opened upright: the game waits from the start, and plays once turned.
    page.set_device(390, 844, 3, mobile=True)
    page.open()
    page.wait_event(0, "opened upright, the game paused", ev="analytics", op="background")
    check(turn_picture_shown(page), "opened upright, the page does not ask to turn the device")
    mark = page.trace_length()
    page.set_device(844, 390, 3, mobile=True)
    page.wait_event(mark, "opened upright and turned sideways", ev="analytics", op="foreground")
    page.wait_scene("HelloWorld", 0)
    page.tap_into(PLAY, "Cselect")
    # A browser's window with a mouse, made taller than wide, is resized, not turned: it plays on.
    page.set_device(900, 500, 1)
    page.open()
    page.wait_scene("HelloWorld", 0)
    mark = page.trace_length()
    page.set_device(500, 900, 1)
    page.wait_frames(30)
    check(not turn_picture_shown(page), "a window with a mouse asks to be turned")
    page.click(PLAY)
    page.wait_scene("Cselect", mark)
    check(not [e for e in page.trace(mark) if e.get("ev") == "analytics"], "a tall window with a mouse paused")
    # In full screen the page locks the orientation where the browser allows (this one's lock is
    # watched: headless Chromium has no screen to turn).
    locked = page.js("""
        const asked = [];
        Object.defineProperty(screen.orientation, 'lock',
                              {configurable: true, value: o => { asked.push(o); return Promise.resolve(); }});
        Object.defineProperty(document, 'fullscreenElement', {configurable: true, get: () => null});
        document.dispatchEvent(new Event('fullscreenchange'));
        Object.defineProperty(document, 'fullscreenElement',
                              {configurable: true, get: () => document.getElementById('canvas')});
        document.dispatchEvent(new Event('fullscreenchange'));
        return asked;""")
    check(locked == ["landscape"], "in full screen the page asked to lock the orientation to %s" % locked)


def check_second_finger(page, out_dir):
    """One finger at a time: a second finger that lands while the first draws neither draws nor
    presses a button, nor does it once the first has gone; the first draws on."""
    density = 2
    page.set_device(1180, 820, density, mobile=True)
    page.open()
    page.wait_scene("HelloWorld", 0)
    for place, scene in ((PLAY, "Cselect"), (DOODLE, "Ctuya")):
        page.tap_into(place, scene)
    blank = os.path.join(out_dir, "two_fingers_blank.png")
    page.save_canvas(blank)

    def at(point, finger):
        x, y = page.screen(point)
        return {"x": x, "y": y, "id": finger}

    def fingers(kind, *points):
        page.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=list(points))
        page.wait_frames(1)

    def changed(corner, other):
        (x0, y0), (x1, y1) = page.screen(corner), page.screen(other)
        box = [int(min(x0, x1) * density), int(min(y0, y1) * density),
               int(max(x0, x1) * density) + 1, int(max(y0, y1) * density) + 1]
        return page.canvas_region_changed(blank, box)

    mark = page.trace_length()
    first = [(260 + 4 * i, 300) for i in range(20)]
    fingers("touchStart", at(first[0], 1))
    for point in first[1:10]:
        fingers("touchMove", at(point, 1))
    # The second finger lands on the save button, then wanders over the paper far from the first.
    fingers("touchStart", at(first[9], 1), at(SAVE, 2))
    for i in range(15):
        fingers("touchMove", at(first[9], 1), at((600 + 6 * i, 200 + 3 * i), 2))
    # The first finger draws on while the second is down, then lifts; the second goes on alone.
    for point in first[10:]:
        fingers("touchMove", at(point, 1), at((690, 245), 2))
    fingers("touchMove", at((690, 245), 2))
    for i in range(10):
        fingers("touchMove", at((690 - 6 * i, 245 - 3 * i), 2))
    fingers("touchEnd")
    page.wait_frames(30)
    page.save_canvas(os.path.join(out_dir, "two_fingers.png"))
    events = [e for e in page.trace(mark) if e.get("ev") in ("effect", "file", "scene")]
    check(not events, "the second finger pressed a button: %s" % events)
    check(changed((590, 260), (700, 190)) == 0, "the second finger drew on the paper")
    check(changed((250, 310), (345, 290)) > 100, "the first finger drew nothing")
    # The save button is where the second finger landed: a finger alone there saves.
    mark = page.trace_length()
    page.tap(SAVE)
    page.wait_event(mark, "the picture's write", ev="file", op="write", ok=True)
    page.wait_for(lambda: not page.js("return Module.crayonbox.saving()"), "the save into IndexedDB")


def run(page_dir, desktop_binary, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    figures = {}
    server = serve(page_dir)
    profile = tempfile.mkdtemp(prefix="crayonbox-chromium-")
    driver = Chromium(profile, TIMEOUT)
    try:
        # Chinese, the game's own language (the exit tip needs the page's font); English at the end.
        page = Page(driver, "http://127.0.0.1:%d/?lang=zh" % server.server_port)
        page.set_viewport(DESIGN_W, DESIGN_H)

        # The title appears and looks like the desktop's first frame; the music waits for a touch.
        started = time.monotonic()
        page.open()
        figures["load_seconds"] = round(time.monotonic() - started, 2)
        page.wait_scene("HelloWorld", 0)
        figures["download_bytes"] = page.js(
            "return performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
            ".reduce((sum, entry) => sum + entry.encodedBodySize, 0)")
        # The images' twins at twice the size are the desktop's: a page downloads none of them.
        twins = page.js("return ['/assets', '/assets/zh'].filter(d => FS.analyzePath(d + '/2x').exists)")
        check(twins == [], "the page carries the images' twins at twice the size in %s" % twins)
        page.save_canvas(os.path.join(out_dir, "title.png"))
        desktop_pictures = desktop_title(desktop_binary, out_dir)
        difference = page.canvas_difference(*desktop_pictures)
        check("error" not in difference, "title against the desktop: %s" % difference.get("error"))
        figures["title_pixels_off_desktop"] = round(difference["off"], 4)
        figures["title_pixels_moving"] = round(difference["moving"], 4)
        # Where the title does not move (most of it), the page draws what the desktop draws.
        check(difference["moving"] < 0.2 and difference["off"] < 0.005 and difference["mean"] < 1,
              "the title does not look like the desktop's first frame: %s" % difference)
        sound = page.js("return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        check(sound == "suspended", "before any touch the sound should wait, it is " + sound)

        # A tap on play reaches the mode selection, and the sound starts with that first touch.
        page.click_into(PLAY, "Cselect")
        page.wait_for(lambda: page.js("return Module.SDL2.audioContext.state") == "running",
                      "the sound to start at the first touch")

        # Escape is the back key: the mode selection goes back to the title, and play again.
        page.back_into("HelloWorld")
        page.click_into(PLAY, "Cselect")

        # The page hidden and shown is the app going to the background and back.
        mark = page.trace_length()
        page.set_hidden(True)
        page.wait_event(mark, "the background", ev="analytics", op="background")
        page.set_hidden(False)
        page.wait_event(mark, "the foreground", ev="analytics", op="foreground")

        # A doodle: one stroke of a finger, its frame times, then a save.
        page.click_into(DOODLE, "Ctuya")
        blank = os.path.join(out_dir, "doodle_blank.png")
        page.save_canvas(blank)
        stroke = [(300 + 4 * i, 300 + int(80 * ((i % 40) / 40.0))) for i in range(100)]
        times = page.touch_stroke(stroke)
        check(len(times) >= 20, "the stroke was drawn in %d frames only" % len(times))
        figures["doodle_frames_drawn"] = len(times)
        figures["doodle_frame_ms_median"] = round(statistics.median(times), 2)
        figures["doodle_frame_ms_max"] = round(max(times), 2)
        page.save_canvas(os.path.join(out_dir, "doodle_stroke.png"))
        left, top = page.screen((300, 380))
        right, bottom = page.screen((700, 300))
        check(page.canvas_region_changed(blank, (int(left), int(top), int(right), int(bottom) + 1)) > 200,
              "the stroke left no crayon on the paper")
        mark = page.trace_length()
        page.click(SAVE)
        page.wait_event(mark, "the picture's write", ev="file", op="write", name="1.jpg", ok=True)
        page.wait_for(lambda: not page.js("return Module.crayonbox.saving()"), "the save into IndexedDB")
        page.wait_frames(60)

        # A second tab of the game would undo this one's saves: it says the game is open elsewhere.
        text = driver.text_in_another_page(page.url, "status", "another tab", TIMEOUT)
        check("another tab" in text, "a second page of the game shows %r" % text)

        # A reload: the picture is still there and the gallery shows it.
        page.open()
        check("1.jpg" in page.data_files(), "after a reload the storage holds %s" % page.data_files())
        page.wait_scene("HelloWorld", 0)
        for place, scene in ((PLAY, "Cselect"), (GALLERY, "Cbaocun")):
            page.click_into(place, scene)
        page.save_canvas(os.path.join(out_dir, "gallery.png"))
        page.click_into(FIRST_THUMBNAIL, "Cbaocunci")
        page.save_canvas(os.path.join(out_dir, "viewer.png"))

        # Stretched as on a device: another page size is the whole screen.
        page.set_viewport(800, 600)
        page.wait_for(lambda: page.js("return document.getElementById('canvas').width") == 800 and
                      page.js("return document.getElementById('canvas').height") == 600, "the canvas at 800x600")
        page.wait_frames(10)
        page.save_canvas(os.path.join(out_dir, "viewer_800x600.png"))
        page.set_viewport(DESIGN_W, DESIGN_H)

        # The title's double back ends the game: the tip in Chinese, then the page's own offer.
        for scene in ("Cbaocun", "Cselect", "HelloWorld"):
            page.back_into(scene)
        mark = show_exit_tip(page, os.path.join(out_dir, "exit_tip.png"))
        page.back()
        page.wait_event(mark, "the end", ev="end")
        page.wait_for(lambda: page.js("return !document.getElementById('ended').hidden"), "the page's end message")
        driver.screenshot(os.path.join(out_dir, "ended.png"))
        # A real click on the page's button (a script's click would reload the page under the script).
        box = page.js("const r = document.getElementById('again').getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2];")
        page.click_screen(*box)
        page.wait_for(page.started, "the game to start again")
        page.wait_scene("HelloWorld", 0)
        check(page.title() == "蜡笔盒", "the page's title in Chinese is %r" % page.title())

        # Without ?lang the browser's language (English here) chooses the words.
        page.url = page.url.split("?")[0]
        page.open()
        check(page.js("return navigator.language").startswith("en"), "the browser is not English")
        page.wait_scene("HelloWorld", 0)
        check(page.title() == "Crayonbox", "the page's title in English is %r" % page.title())
        show_exit_tip(page, os.path.join(out_dir, "exit_tip_en.png"))

        # Phones and tablets: every pixel density, held sideways and upright, and two fingers.
        check_screens(page, desktop_pictures, out_dir, figures)
        check_upright(page, out_dir)
        check_second_finger(page, out_dir)

        errors = driver.errors
        check(not errors, "the browser reported errors: %s" % errors)
    except (Failure, DevToolsError):
        # What the page showed and what the game did, for whoever reads the failure.
        try:
            page.save_canvas(os.path.join(out_dir, "failure.png"))
            with open(os.path.join(out_dir, "trace.jsonl"), "w") as out:
                out.write("\n".join(page.js("return Module.crayonbox.traceLines")) + "\n")
            with open(os.path.join(out_dir, "console.txt"), "w") as out:
                out.write("\n".join(driver.errors) + "\n")
        except Exception as error:  # the page itself may be what failed
            print("web page test: no record of the failure: %s" % error, file=sys.stderr)
        raise
    finally:
        driver.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return figures


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    try:
        figures = run(argv[1], argv[2], argv[3])
        import store_checks
        figures.update(store_checks.run_all(argv[1], os.path.join(argv[3], "store")))
    except (Failure, DevToolsError) as failure:
        print("web page test FAILED: %s (screenshots in %s)" % (failure, argv[3]), file=sys.stderr)
        return 1
    with open(os.path.join(argv[3], "figures.json"), "w") as out:
        json.dump(figures, out, indent=1)
    print("web page test passed: " + ", ".join("%s %s" % item for item in figures.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
