"""Headless Chromium driven over the DevTools protocol on a pipe, and a local static server.

    with serve(folder) as url, Chromium() as browser:
        page = browser.open(url + "index.html")
        page.evaluate("document.title")
        png = page.screenshot()

Chromium reads commands from its descriptor 3 and writes replies to 4
(--remote-debugging-pipe), each a JSON text ended by a NUL byte; a page is reached through
a flat session of Target.attachToTarget. Standard library only. Every wait is a Deadline
(tests/dos/deadline.py): scaled, and ended by the test file's budget at the latest.
"""
import contextlib
import functools
import http.server
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dos"))
from deadline import Deadline  # noqa: E402
from dosbox import die_with_parent  # noqa: E402

FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--remote-debugging-pipe"]


class BrowserError(Exception):
    pass


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


# Seconds Chromium is given to close once the test is done with it.
CLOSE_GRACE = 5


class Chromium:
    def __init__(self, width=1100, height=800, timeout=30):
        self.width, self.height, self.timeout = width, height, timeout

    def __enter__(self):
        path = chromium_path()
        if path is None:
            raise BrowserError("chromium is not installed (scripts/deps.sh installs it)")
        self.profile = tempfile.mkdtemp(prefix="vesk-chromium-")
        import fcntl
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # Above 4, so that putting them on 3 and 4 cannot overwrite one with the other.
        for name in ("to_browser_r", "from_browser_w"):
            fd = locals()[name]
            high = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
            os.close(fd)
            if name == "to_browser_r":
                to_browser_r = high
            else:
                from_browser_w = high
        args = [path] + FLAGS + [f"--user-data-dir={self.profile}",
                                 f"--window-size={self.width},{self.height}", "about:blank"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run its sandbox as root
        # bash puts the pipe ends on descriptors 3 and 4, where Chromium expects them.
        shell = f'exec "$@" 3<&{to_browser_r} 4>&{from_browser_w} {to_browser_r}<&- {from_browser_w}>&-'
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(["bash", "-c", shell, "chromium"] + args,
                                     pass_fds=(to_browser_r, from_browser_w),
                                     stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True,
                                     preexec_fn=die_with_parent)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer, self.next_id, self.events = b"", 0, []
        return self

    def __exit__(self, *exc):
        try:
            self.call("Browser.close", timeout=CLOSE_GRACE)
            self.proc.wait(timeout=CLOSE_GRACE)
        except (BrowserError, OSError, subprocess.TimeoutExpired):
            pass
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)
        self.log.close()

    def messages_log(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-4000:]

    def call(self, method, params=None, session=None, timeout=None, deadline=None):
        """Chromium's answer to one command, within timeout seconds or by the Deadline given."""
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self.to_browser, json.dumps(msg).encode() + b"\0")
        deadline = deadline or Deadline(timeout or self.timeout, f"Chromium's answer to {method}")
        while True:
            reply = self._read(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise BrowserError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def _read(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline.left()
            if left <= 0:
                raise BrowserError(deadline.message() + "\n" + self.messages_log())
            ready, _, _ = select.select([self.from_browser], [], [], left)
            if ready:
                chunk = os.read(self.from_browser, 1 << 16)
                if not chunk:
                    raise BrowserError("Chromium closed the pipe\n" + self.messages_log())
                self.buffer += chunk
        text, _, self.buffer = self.buffer.partition(b"\0")
        return json.loads(text)

    def open(self, url):
        """A Page attached to the first tab, navigated to url."""
        targets = self.call("Target.getTargets")["targetInfos"]
        target = next(t["targetId"] for t in targets if t["type"] == "page")
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.call("Page.navigate", {"url": url})
        return page


class Page:
    def __init__(self, browser, session):
        self.browser, self.session = browser, session

    def call(self, method, params=None, timeout=None, deadline=None):
        return self.browser.call(method, params, self.session, timeout, deadline)

    def evaluate(self, expression, deadline=None):
        """The value of a JavaScript expression (JSON-serialisable), awaited if a promise."""
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True}, deadline=deadline)
        if "exceptionDetails" in r:
            raise BrowserError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout, interval=0.25):
        """Polls until the expression is truthy; returns its value."""
        deadline = Deadline(timeout, "wait")
        while True:
            value = self.evaluate(expression, deadline)
            if value:
                return value
            if deadline.expired():
                raise BrowserError(f"still false after {deadline.limit_text()}: {expression}")
            deadline.sleep(interval)

    def screenshot(self, clip=None):
        """PNG bytes of the viewport, or of clip = (x, y, width, height) in CSS pixels."""
        import base64
        params = {"format": "png"}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"x": x, "y": y, "width": w, "height": h, "scale": 1}
        return base64.b64decode(self.call("Page.captureScreenshot", params)["data"])

    def key_event(self, kind, key, code, key_code, modifiers=0, location=0):
        """One keyboard event (kind "rawKeyDown" or "keyUp") with its DOM key, code, keyCode
        and location (1 left-hand, 2 right-hand modifier)."""
        self.call("Input.dispatchKeyEvent", {
            "type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code,
            "nativeVirtualKeyCode": key_code, "modifiers": modifiers, "location": location})

    def key(self, key, code, key_code, modifiers=0, location=0):
        """A key pressed and released."""
        self.key_event("rawKeyDown", key, code, key_code, modifiers, location)
        self.key_event("keyUp", key, code, key_code, modifiers, location)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                   "button": "left", "clickCount": 1})


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(folder):
    """Serves folder on 127.0.0.1 at a free port; yields the base URL."""
    handler = functools.partial(_QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
