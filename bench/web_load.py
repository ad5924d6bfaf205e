#!/usr/bin/env python3
"""How long the web page takes to its first frame on a slow connection, and what it downloads.

usage: web_load.py PAGE_DIR [RUNS]

Serves PAGE_DIR locally and opens the page in headless Chromium with an empty cache over an
emulated connection of 9 Mbit/s down, 60 ms of latency (a tablet on ordinary home broadband or
good mobile data), RUNS times (3 by default), each in a fresh profile. Prints, for each of the
page's languages, the bytes downloaded and the median times from the navigation to the game's first
frame (the title, shown once the module and the title's files are in) and to the moment every
scene's files are in and the game takes touches, as the page itself measures them.
"""
import functools
import http.server
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Chromium  # noqa: E402

DOWN_BYTES_PER_SECOND = 9_000_000 / 8
LATENCY_MS = 60
TIMEOUT = 120


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def one_load(url):
    profile = tempfile.mkdtemp(prefix="crayonbox-bench-")
    driver = Chromium(profile, TIMEOUT)
    try:
        driver.send("Network.enable")
        driver.send("Network.setCacheDisabled", cacheDisabled=True)
        driver.send("Network.emulateNetworkConditions", offline=False, latency=LATENCY_MS,
                    downloadThroughput=DOWN_BYTES_PER_SECOND, uploadThroughput=DOWN_BYTES_PER_SECOND)
        driver.send("Page.navigate", url=url)
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                if driver.evaluate("return !!(window.Module && Module.crayonbox && Module.crayonbox.ready)"):
                    break
            except Exception:  # the page is still arriving
                pass
            if time.monotonic() > deadline:
                raise SystemExit("web load: no first frame in %d s" % TIMEOUT)
            time.sleep(0.05)
        return driver.evaluate("""
            const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
            return [Module.crayonbox.startedAt / 1000, entries.reduce((sum, e) => sum + e.encodedBodySize, 0),
                    Module.crayonbox.readyAt / 1000];""")
    finally:
        driver.close()
        shutil.rmtree(profile, ignore_errors=True)


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[2])
    page_dir, runs = argv[1], int(argv[2]) if len(argv) == 3 else 3
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=page_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        for language in ("en", "zh"):
            url = "http://127.0.0.1:%d/?lang=%s" % (server.server_port, language)
            loads = [one_load(url) for _ in range(runs)]
            seconds = statistics.median(s for s, _, _ in loads)
            ready = statistics.median(r for _, _, r in loads)
            downloaded = max(b for _, b, _ in loads)
            print("web load, %s: %d bytes downloaded, first frame after %.2f s (median of %d; %s), every scene's"
                  " files in and the game taking touches after %.2f s"
                  % (language, downloaded, seconds, runs, ", ".join("%.2f" % s for s, _, _ in loads), ready))
    finally:
        server.shutdown()


if __name__ == "__main__":
    main(sys.argv)
