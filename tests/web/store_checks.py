"""The web page's loading, its storage and its life as an app, each check in a browser of its own
(its own profile, its own server): the title over a slow connection before the rest, two tabs on a
plain-http host name, a browser whose storage is full, a browser without IndexedDB, the manifest
and the offline copy, and a picture shared out of the viewer. Called by page_test.py after its own run; each step waits for what the page reports,
never for a fixed time."""
import base64
import functools
import hashlib
import http.server
import json
import os
import re
import shutil
import tempfile
import threading

from devtools import Chromium, DevToolsError
import page_test
from page_test import DOODLE, FIRST_THUMBNAIL, GALLERY, PLAY, SAVE, TIMEOUT, Page, check

DELETE = (970, 288)
VIEWER_PICTURE = (480, 288)
HOST = "crayonbox.test"  # a host name that is neither localhost nor https: no secure context
SHUTTER = "zhaoxiang.mp3"


class CountingHandler(page_test.QuietHandler):
    """Serves the page and counts how often each path was sent whole (not "not modified")."""
    extensions_map = {**page_test.QuietHandler.extensions_map, ".webmanifest": "application/manifest+json"}

    def send_response(self, code, message=None):
        if code == 200:
            path = self.path.split("?")[0]
            self.server.requests[path] = self.server.requests.get(path, 0) + 1
        super().send_response(code, message)


    def translate_path(self, path):
        # The folder served may change while the server runs (a new build of the page).
        self.directory = self.server.directory
        return super().translate_path(path)


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(CountingHandler, directory=directory))
    server.directory = directory
    server.requests = {}
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """One Chromium with a fresh profile and the page's own server, for one check."""

    def __init__(self, page_dir, *arguments):
        self.server = serve(page_dir)
        self.profile = tempfile.mkdtemp(prefix="crayonbox-chromium-")
        self.driver = Chromium(self.profile, TIMEOUT, arguments)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.driver.close()
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)


def to_doodle(page):
    page.wait_scene("HelloWorld", 0)
    for place, scene in ((PLAY, "Cselect"), (DOODLE, "Ctuya")):
        page.click_into(place, scene)


def save(page):
    """One press of the save button: the picture's write as the trace tells it, and whether the
    shutter played, once the page has nothing left to store."""
    mark = page.trace_length()
    page.click(SAVE)

    def picture_write():
        for event in page.trace(mark):
            if event.get("ev") == "file" and event.get("op") == "write" and event.get("name", "").endswith(".jpg"):
                return event
        return None
    write = page.wait_for(picture_write, "a picture's write")
    page.wait_for(lambda: not page.js("return Module.crayonbox.saving()"), "the page's storage to settle")
    page.wait_frames(30)
    shutter = any(e.get("ev") == "effect" and e.get("file") == SHUTTER for e in page.trace(mark))
    return write["name"], write["ok"], shutter


def stored_names(page):
    """The file names in the page's IndexedDB, read there directly."""
    return page.js("""
        return new Promise((resolve, reject) => {
          const request = indexedDB.open('/data');
          request.onerror = () => reject(new Error('the database does not open'));
          request.onsuccess = () => {
            const keys = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
            keys.onsuccess = () => resolve(keys.result.map(k => k.replace('/data/', '')).sort());
          };
        });""")


def pictures(names):
    return sorted((n for n in names if n.endswith(".jpg")), key=lambda n: int(n.split(".")[0]))


def two_tabs_on_plain_http(page_dir, out_dir):
    """Tab B opens first and waits in the doodle, tab A then saves three pictures, then B saves
    one: four are kept, under four numbers, though neither tab has navigator.locks."""
    with Browser(page_dir, "--host-resolver-rules=MAP %s 127.0.0.1" % HOST) as browser:
        url = "http://%s:%d/?lang=en" % (HOST, browser.server.server_port)
        tab_b = Page(browser.driver, url, browser.driver.open_page(url))
        tab_b.wait_for(tab_b.started, "tab B's first frame")
        check(not tab_b.js("return !!navigator.locks || window.isSecureContext"),
              "the plain-http page is a secure context: the check proves nothing")
        tab_b.cdp("Emulation.setDeviceMetricsOverride", width=page_test.DESIGN_W, height=page_test.DESIGN_H,
                  deviceScaleFactor=1, mobile=False)
        to_doodle(tab_b)
        # Tab A comes to the front (B goes behind it, as a tab does) and saves three pictures.
        tab_a = Page(browser.driver, url)
        tab_a.cdp("Page.bringToFront")
        tab_a.set_viewport(page_test.DESIGN_W, page_test.DESIGN_H)
        tab_a.open()
        to_doodle(tab_a)
        saved_a = [save(tab_a) for _ in range(3)]
        check([s[:2] for s in saved_a] == [("1.jpg", True), ("2.jpg", True), ("3.jpg", True)],
              "tab A saved %s" % saved_a)
        # Back to tab B, still in the doodle it opened before A saved anything.
        tab_b.cdp("Page.bringToFront")
        name, ok, _ = save(tab_b)
        check((name, ok) == ("4.jpg", True), "tab B, opened earlier, saved %s (ok %s), not 4.jpg" % (name, ok))
        stored = stored_names(tab_a)
        check(pictures(stored) == ["1.jpg", "2.jpg", "3.jpg", "4.jpg"], "IndexedDB holds %s" % stored)
        # A reload of the first tab reads all four back, and the counter above them.
        tab_a.cdp("Page.bringToFront")
        tab_a.open()
        check(pictures(tab_a.data_files()) == ["1.jpg", "2.jpg", "3.jpg", "4.jpg"],
              "after a reload tab A holds %s" % tab_a.data_files())
        check(tab_a.js("return FS.readFile('/data/count.txt', {encoding: 'utf8'})") == "5", "the counter is not 5")
        check(not browser.driver.errors, "the browser reported errors: %s" % browser.driver.errors)


def full_storage(page_dir, out_dir):
    """The browser's room for the page at 250 kB: saves go on until one does not fit, and that
    one neither sounds nor flies; a deletion after it still reaches IndexedDB, and after a
    reload the pictures are exactly those shown as kept. The first picture kept asks for
    persistent storage; a long press in the viewer downloads the picture."""
    with Browser(page_dir) as browser:
        url = "http://127.0.0.1:%d/?lang=en" % browser.server.server_port
        driver = browser.driver
        driver.send("Storage.overrideQuotaForOrigin", origin="http://127.0.0.1:%d" % browser.server.server_port,
                    quotaSize=250 * 1000)
        driver.send("Page.addScriptToEvaluateOnNewDocument", source="""
            window.persistAsked = 0;
            if (navigator.storage && navigator.storage.persist) {
              const persist = navigator.storage.persist.bind(navigator.storage);
              navigator.storage.persist = () => { window.persistAsked++; return persist(); };
            }""")
        downloads = os.path.join(out_dir, "downloads")
        os.makedirs(downloads, exist_ok=True)
        driver.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        page = Page(driver, url)
        page.set_viewport(page_test.DESIGN_W, page_test.DESIGN_H)
        page.open()
        to_doodle(page)
        saves = []
        for _ in range(8):
            saves.append(save(page))
            if not saves[-1][1]:
                break
        kept = [s[0] for s in saves if s[1]]
        check(kept and not saves[-1][1], "with 250 kB of room the saves were %s" % saves)
        check(all(shutter for name, ok, shutter in saves if ok), "a kept picture played no shutter: %s" % saves)
        check(not saves[-1][2], "the save that did not fit played the shutter: %s" % saves)
        check(page.js("return window.persistAsked") >= 1, "persistent storage was never asked for")
        lost = page.js("return Module.crayonboxStorage.lost")
        shown = pictures(page.data_files())
        check(shown == [n for n in kept if n not in lost], "the folder shows %s; kept %s, lost %s" % (shown, kept, lost))
        check(pictures(stored_names(page)) == shown, "IndexedDB holds %s, the game %s" % (stored_names(page), shown))
        check(page.js("return document.getElementById('notice').dataset.kind") == "full" or not lost,
              "a picture was refused and the page did not say so")

        # The viewer of the first picture: held for two seconds, the picture is downloaded.
        page.back_into("Cselect")
        page.click_into(GALLERY, "Cbaocun")
        page.click_into(FIRST_THUMBNAIL, "Cbaocunci")
        first = shown[0]
        x, y = page.screen(VIEWER_PICTURE)
        mark = page.trace_length()
        page.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        page.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", buttons=1, clickCount=1)
        page.wait_for(lambda: page.js("return Module.crayonboxShare.shared.length") > 0, "the long press to share")
        page.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", buttons=1, clickCount=1)
        check(page.js("return Module.crayonboxShare.shared") == [{"name": first, "how": "download"}],
              "the long press gave %s" % page.js("return Module.crayonboxShare.shared"))
        path = os.path.join(downloads, "crayonbox-" + first)
        page.wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, "the downloaded picture")
        with open(path, "rb") as f:
            downloaded = f.read()
        own = base64.b64decode(page.js("""
            const bytes = FS.readFile('/data/' + arguments[0]);
            let text = ''; for (const b of bytes) text += String.fromCharCode(b); return btoa(text);""", first))
        check(downloaded == own and downloaded[:2] == b"\xff\xd8", "the download is not the picture's file")
        # Where the browser can share files (a tablet's), the same press hands the file to the share sheet.
        page.js("""
            navigator.canShare = data => !!(data.files && data.files.length);
            navigator.share = data => {
              window.sharedFiles = data.files.map(f => [f.name, f.type, f.size]);
              return Promise.resolve();
            };""")
        page.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", buttons=1, clickCount=1)
        page.wait_for(lambda: page.js("return Module.crayonboxShare.shared.length") > 1, "the second long press")
        page.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", buttons=1, clickCount=1)
        check(page.js("return Module.crayonboxShare.shared[1].how") == "share" and
              page.js("return window.sharedFiles") == [["crayonbox-" + first, "image/jpeg", len(own)]],
              "the share sheet got %s" % page.js("return window.sharedFiles"))
        page.wait_frames(30)
        changes = [e for e in page.trace(mark) if e.get("ev") in ("scene", "file", "effect")]
        check(not changes, "the long presses changed the viewer: %s" % changes)

        # A deletion after the refused write still reaches IndexedDB; a reload shows what is kept.
        mark = page.trace_length()
        page.click(DELETE)
        page.wait_event(mark, "the deletion", ev="file", op="remove", name=first, ok=True)
        page.wait_for(lambda: not page.js("return Module.crayonbox.saving()"), "the deletion to be stored")
        page.open()
        after = pictures(page.data_files())
        check(after == [n for n in shown if n != first], "after the deletion and a reload: %s, not %s without %s"
              % (after, shown, first))


def without_indexeddb(page_dir, out_dir):
    """IndexedDB that throws when opened (a private mode) and none at all: the game plays and
    the page says, in the game's language, that pictures will not be kept."""
    cases = [
        ("zh", "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'InvalidStateError'); };",
         "这个浏览器不让游戏保存图画"),
        ("en", "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});",
         "This browser does not let the game keep pictures"),
    ]
    for language, script, words in cases:
        with Browser(page_dir) as browser:
            browser.driver.send("Page.addScriptToEvaluateOnNewDocument", source=script)
            page = Page(browser.driver, "http://127.0.0.1:%d/?lang=%s" % (browser.server.server_port, language))
            page.set_viewport(page_test.DESIGN_W, page_test.DESIGN_H)
            page.open()
            notice = page.js("const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent")
            check(words in notice, "without IndexedDB (%s) the page says %r" % (language, notice))
            to_doodle(page)
            name, ok, shutter = save(page)
            check(ok and shutter, "without IndexedDB the picture is not even kept for the session: %s" % [name, ok])


def app_and_offline(page_dir, out_dir):
    """The manifest as Chromium reads it, its icons, every file downloaded once, and a reload with
    the server gone that still plays."""
    with Browser(page_dir) as browser:
        page = Page(browser.driver, "http://127.0.0.1:%d/?lang=en" % browser.server.server_port)
        page.set_viewport(page_test.DESIGN_W, page_test.DESIGN_H)
        page.open()
        # The download was shown as a bar that filled (no words, no raw byte counts), gone with the first frame.
        bar = page.js("const p = document.getElementById('progress');"
                      "return [p.hidden, p.getAttribute('aria-valuenow'), document.getElementById('status').textContent]")
        check(bar == [True, "100", ""], "the progress bar after the first frame: %s" % bar)
        manifest = page.cdp("Page.getAppManifest")
        check(not manifest.get("errors"), "the manifest has errors: %s" % manifest.get("errors"))
        # Chromium's reading of it, and the file as served (for what that reading leaves out).
        parsed = manifest.get("manifest") or {}
        raw = json.loads(manifest.get("data") or "{}")
        check(parsed.get("name") == "Crayonbox" and raw.get("short_name") == "Crayonbox",
              "the manifest's names: %s, %s" % (parsed.get("name"), raw.get("short_name")))
        check(parsed.get("display") == "kFullscreen" and parsed.get("orientation") == "LANDSCAPE",
              "the manifest's display and orientation: %s %s" % (parsed.get("display"), parsed.get("orientation")))
        check(parsed.get("backgroundColor") and parsed.get("themeColor"), "the manifest has no colours")
        seen = sorted(i["url"].rsplit("/", 1)[-1] for i in parsed.get("icons", []))
        check(seen == ["icon-192.png", "icon-512.png", "icon-maskable-512.png"], "the manifest's icons: %s" % seen)
        check(any(i.get("purpose") == "maskable" for i in raw.get("icons", [])), "no maskable icon in the manifest")
        icons = page.js("""
            return Promise.all(['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png',
                                'favicon.png'].map(src => new Promise(resolve => {
              const image = new Image();
              image.onload = () => resolve([src, image.width, image.height]);
              image.onerror = () => resolve([src, 0, 0]);
              image.src = src;
            })));""")
        check(icons == [["icon-192.png", 192, 192], ["icon-512.png", 512, 512], ["icon-maskable-512.png", 512, 512],
                        ["apple-touch-icon.png", 180, 180], ["favicon.png", 48, 48]], "the icons: %s" % icons)
        page.wait_for(lambda: page.js("return !!navigator.serviceWorker.controller"), "the service worker to take the page")
        page.wait_for(lambda: page.js("""
            return caches.keys().then(names => names.filter(n => n !== 'crayonbox-fetched' && n.startsWith('crayonbox-')))
              .then(names => names.length === 1)"""), "the offline copy")
        twice = {path: n for path, n in browser.server.requests.items() if n > 1}
        check(not twice, "downloaded more than once: %s" % twice)
        # A new build served: its worker fills a cache of its own and takes the old one's place
        # whole; the page then comes from the new build.
        new_build = new_page_build(page_dir, out_dir)
        browser.server.directory = new_build
        old_caches = page.js("return caches.keys()")
        page.open()
        page.wait_for(lambda: page.js("""
            return caches.keys().then(names => names.filter(n => n.startsWith('crayonbox-') && n !== 'crayonbox-fetched'))
              .then(names => names.length === 1 && !arguments[0].includes(names[0]))""", old_caches),
            "the new build's offline copy in place of the old one")
        page.open()
        check("<!-- the next build -->" in page.js("return document.documentElement.outerHTML"),
              "after the new build's worker took over the page is still the old build's")
        # The server gone: the page comes back from the offline copy and plays.
        browser.server.shutdown()
        browser.server.server_close()
        page.open()
        page.wait_scene("HelloWorld", 0)
        page.click_into(PLAY, "Cselect")


def title_before_the_rest(page_dir, out_dir):
    """Over a slow connection the title shows before every scene's files are in; a tap on play
    meanwhile starts nothing (the mode selection would have no pictures), and once they are in,
    the same tap plays."""
    with Browser(page_dir) as browser:
        driver = browser.driver
        driver.send("Network.enable")
        # Slow enough that the rest takes seconds after the title even where the module is slow to start.
        driver.send("Network.emulateNetworkConditions", offline=False, latency=60,
                    downloadThroughput=5_000_000 / 8, uploadThroughput=5_000_000 / 8)
        page = Page(driver, "http://127.0.0.1:%d/?lang=en" % browser.server.server_port)
        page.set_viewport(page_test.DESIGN_W, page_test.DESIGN_H)
        page.cdp("Page.navigate", url=page.url)

        def title_only():
            try:
                return page.js("return !!(window.Module && Module.crayonbox && Module.crayonbox.started)")
            except DevToolsError:
                return False
        page.wait_for(title_only, "the title's first frame")
        early = page.js("return [Module.crayonbox.ready, document.getElementById('progress').className]")
        check(early == [False, "behind"], "at the first frame the rest was %s" % early)
        page.click(PLAY)
        page.wait_for(lambda: page.js("return Module.crayonbox.ready"), "every scene's files")
        page.wait_frames(30)
        scenes = [e["name"] for e in page.trace(0) if e.get("ev") == "scene"]
        check(scenes == ["HelloWorld"], "a tap before the files were in led to %s" % scenes)
        check(page.js("return FS.analyzePath('/assets/selectbg.jpg').exists"), "the rest's files are not in")
        page.click_into(PLAY, "Cselect")


def new_page_build(page_dir, out_dir):
    """A copy of the page as the next build would be: index.html changed, and the service worker
    with that file's new SHA-256 and a new build name."""
    folder = os.path.join(out_dir, "next-build")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(page_dir, folder)
    index = os.path.join(folder, "index.html")
    with open(index, "rb") as f:
        old = f.read()
    new = old.replace(b"</body>", b"<!-- the next build --></body>")
    with open(index, "wb") as f:
        f.write(new)
    worker = os.path.join(folder, "service-worker.js")
    with open(worker) as f:
        text = f.read()
    text = text.replace(hashlib.sha256(old).hexdigest(), hashlib.sha256(new).hexdigest())
    text = re.sub(r"var BUILD = '([0-9a-f]+)';", "var BUILD = 'next';", text)
    with open(worker, "w") as f:
        f.write(text)
    return folder


def run_all(page_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for check_function in (title_before_the_rest, two_tabs_on_plain_http, full_storage, without_indexeddb,
                           app_and_offline):
        try:
            check_function(page_dir, out_dir)
        except (page_test.Failure, DevToolsError) as failure:
            raise page_test.Failure("%s: %s" % (check_function.__name__, failure))
    return {}
