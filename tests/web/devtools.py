"""Headless Chromium driven through its DevTools protocol on a pipe: no port and no host name, so
it works wherever Chromium runs (a bare container without /etc/hosts included)."""
import base64
import json
import os
import select
import shutil
import subprocess
import time


class DevToolsError(Exception):
    pass


class Chromium:
    """One headless Chromium with one page; commands go to that page."""

    def __init__(self, profile, timeout, extra_arguments=()):
        binary = shutil.which("chromium") or shutil.which("chromium-browser")
        if not binary:
            raise DevToolsError("chromium is not installed")
        arguments = [binary, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                     # A container's /dev/shm may be small or no shared memory at all.
                     "--disable-dev-shm-usage", "--remote-debugging-pipe", *extra_arguments, "about:blank"]
        # Chromium's sandbox refuses to run as root; anyone else keeps it.
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.timeout = timeout
        self.errors = []  # what the page reported as errors: uncaught exceptions, console errors, failed loads
        self.next_id = 0
        self.buffer = b""
        commands_read, self.commands = os.pipe()
        self.replies, replies_written = os.pipe()

        def on_pipe():  # the protocol's pipe is the child's descriptors 3 (in) and 4 (out)
            os.dup2(commands_read, 3)
            os.dup2(replies_written, 4)

        self.process = subprocess.Popen(arguments, preexec_fn=on_pipe, pass_fds=(3, 4),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(replies_written)
        self.session = None
        pages = [t for t in self.send("Target.getTargets")["targetInfos"] if t["type"] == "page"]
        if not pages:
            raise DevToolsError("chromium opened no page")
        self.session = self.send("Target.attachToTarget", targetId=pages[0]["targetId"], flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")

    def close(self):
        try:
            self.send("Browser.close")
        except (DevToolsError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self.commands, self.replies):
            try:
                os.close(fd)
            except OSError:
                pass

    def send(self, method, to_session=None, **params):
        """Sends a command to the page (to the browser before it is attached, or to another
        page's session) and returns its result."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        session = to_session or self.session
        if session and not method.startswith("Target."):
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + self.timeout
        while True:
            reply = self._read(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise DevToolsError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            self._note(reply)

    def _read(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.replies], [], [], left)[0]:
                raise DevToolsError("chromium did not answer in time")
            chunk = os.read(self.replies, 1 << 16)
            if not chunk:
                raise DevToolsError("chromium has gone (exit status %s)" % self.process.poll())
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, event):
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append(details.get("exception", {}).get("description") or details.get("text"))
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            self.errors.append(" ".join(str(a.get("value", a.get("description"))) for a in params.get("args", [])))
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            self.errors.append(params["entry"].get("text", "") + " " + params["entry"].get("url", ""))

    def evaluate(self, body, *args, session=None):
        """Runs a function body with `arguments` in the page (or another page's session); a
        promise it returns is waited for. Returns the value, or raises DevToolsError with the
        page's exception."""
        expression = "(function () { %s }).apply(null, %s)" % (body, json.dumps(args))
        result = self.send("Runtime.evaluate", to_session=session, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DevToolsError(details.get("exception", {}).get("description") or details.get("text"))
        return result["result"].get("value")

    def open_page(self, url):
        """Opens url in another page of the same browser; returns its session."""
        target = self.send("Target.createTarget", url=url)["targetId"]
        session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable", to_session=session)
        return session

    def text_in_another_page(self, url, element_id, wait_for, timeout):
        """Opens url in a second page of the same browser, waits until the element's text
        contains wait_for (or the time is up), closes the page and returns that text."""
        target = self.send("Target.createTarget", url=url)["targetId"]
        try:
            session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
            deadline = time.monotonic() + timeout
            expression = "(document.getElementById(%s) || {}).textContent || ''" % json.dumps(element_id)
            while True:
                result = self.send("Runtime.evaluate", to_session=session, expression=expression, returnByValue=True)
                text = result.get("result", {}).get("value") or ""
                if wait_for in text or time.monotonic() > deadline:
                    return text
                time.sleep(0.05)
        finally:
            self.send("Target.closeTarget", targetId=target)

    def screenshot(self, path):
        with open(path, "wb") as out:
            out.write(base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"]))
