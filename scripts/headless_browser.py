"""Debian's Chromium, headless, driven over its DevTools pipe.

Needs nothing beyond Python's standard library and the chromium package: the
browser speaks the DevTools protocol on file descriptors 3 (commands in) and
4 (answers and events out), one JSON message per NUL-terminated chunk, so no
port is opened and no driver program is involved.

Every wait is bounded (HeadlessBrowser.TIMEOUT seconds unless told), and the
browser cannot outlive its driver: it is started with a parent-death signal,
and close() (also on leaving a `with` block) ends it and its children.

    with HeadlessBrowser() as browser:
        page = browser.open_page("file:///tmp/report.html")
        page.evaluate("document.title")
"""
import base64
import ctypes
import fcntl
import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1


class BrowserError(Exception):
    pass


def chromium_binary():
    """The browser program: $VARNOK_CHROMIUM, Debian's binary, else chromium on PATH."""
    for candidate in (os.environ.get("VARNOK_CHROMIUM"), "/usr/lib/chromium/chromium",
                      shutil.which("chromium"), shutil.which("chromium-browser")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise BrowserError("no chromium found (Debian package chromium; scripts/install-deps.sh installs it)")


def _die_with_parent():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def _moved_up(fd):
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
    os.close(fd)
    return moved


class HeadlessBrowser:
    TIMEOUT = 30.0

    def __init__(self, width=1280, height=900):
        self.profile = tempfile.mkdtemp(prefix="varnok-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        # Above 4, so that the shell below can move them onto 3 and 4.
        to_browser_r, from_browser_w = _moved_up(to_browser_r), _moved_up(from_browser_w)
        args = [chromium_binary(), "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--remote-debugging-pipe", f"--user-data-dir={self.profile}", "--no-first-run",
                "--no-default-browser-check", "--disable-extensions", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-default-apps", "--mute-audio",
                "--hide-scrollbars", f"--window-size={width},{height}", "about:blank"]
        # The shell puts the two pipe ends on 3 and 4, where the browser looks for them.
        shell = f'exec "$@" 3<&{to_browser_r} 4>&{from_browser_w} {to_browser_r}<&- {from_browser_w}>&-'
        self.process = subprocess.Popen(["/bin/bash", "-c", shell, "bash"] + args, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        pass_fds=(to_browser_r, from_browser_w), preexec_fn=_die_with_parent,
                                        start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self._events = []
        self.call("Target.setDiscoverTargets", {"discover": True})

    # ---- the protocol

    def _send(self, message):
        data = json.dumps(message).encode("utf-8") + b"\0"
        while data:
            written = os.write(self._to_browser, data)
            data = data[written:]

    def _receive(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if not ready:
                continue
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise BrowserError("the browser closed its pipe (exit code %s)" % self.process.poll())
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._send(message)
        deadline = time.monotonic() + (timeout or self.TIMEOUT)
        while True:
            answer = self._receive(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            self._events.append(answer)

    def wait_event(self, method, session=None, timeout=None):
        deadline = time.monotonic() + (timeout or self.TIMEOUT)
        while True:
            for i, event in enumerate(self._events):
                if event.get("method") == method and (session is None or event.get("sessionId") == session):
                    return self._events.pop(i).get("params", {})
            self._events.append(self._receive(deadline))

    def events(self, method):
        return [e.get("params", {}) for e in self._events if e.get("method") == method]

    # ---- pages

    def open_page(self, url=None, width=1280, height=900):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.call("Network.enable")
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        if url:
            page.navigate(url)
        return page

    def close(self):
        if self.process.poll() is None:
            try:
                self._send({"id": 0, "method": "Browser.close", "params": {}})
                self.process.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                pass
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(timeout=5)
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target

    def call(self, method, params=None, timeout=None):
        return self.browser.call(method, params, self.session, timeout)

    def navigate(self, url, timeout=None):
        self.call("Page.navigate", {"url": url})
        self.browser.wait_event("Page.loadEventFired", self.session, timeout)

    def evaluate(self, expression, timeout=None):
        """The value of a script expression (awaited when it is a promise)."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True, "userGesture": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"script failed: {text}\n  in: {expression}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=None):
        """Polls a script expression until it is true; its last value otherwise fails."""
        deadline = time.monotonic() + (timeout or self.browser.TIMEOUT)
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError(f"still false after the wait: {expression}")
            time.sleep(0.02)

    def insert_text(self, text):
        self.call("Input.insertText", {"text": text})

    def screenshot(self, width=None, height=None, scale=1):
        """The viewport as PNG, or its top-left width x height shown at scale."""
        params = {"format": "png"}
        if width and height:
            params["clip"] = {"x": 0, "y": 0, "width": width, "height": height, "scale": scale}
        return base64.b64decode(self.call("Page.captureScreenshot", params)["data"])

    def pdf(self, timeout=120):
        return base64.b64decode(self.call("Page.printToPDF", {"printBackground": True, "preferCSSPageSize": True},
                                          timeout)["data"])
