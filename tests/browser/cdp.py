"""A small client of the browser's DevTools protocol over a pipe (--remote-debugging-pipe), and a static file
server for the site, for the browser tests and benchmarks. Only the standard library."""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

CHROMIUM = os.environ.get("TAVIT_CHROMIUM", shutil.which("chromium") or "/usr/bin/chromium")


class CdpError(RuntimeError):
    pass


class Browser:
    """Headless Chromium (its new headless mode) with WebGL on SwiftShader, driven through fds 3 and 4."""

    def __init__(self, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="tavit-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        args = [CHROMIUM, "--headless=new", "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
                "--user-data-dir=" + self.profile, "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--autoplay-policy=user-gesture-required", "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
                "--window-size=1024,768", "--no-sandbox", *extra_args, "about:blank"]

        def give_fds():
            # Copies first: a pipe end may already sit on 3 or 4, and dup2 onto itself would keep it close-on-exec.
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(args, preexec_fn=give_fds, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next = 0
        self._buffer = b""
        self._lock = threading.Lock()
        self._replies = {}
        self.events = []  # (sessionId, method, params), every event seen
        self._cond = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._cond:
                    self._closed = True
                    self._cond.notify_all()
                return
            self._buffer += chunk
            while b"\0" in self._buffer:
                raw, self._buffer = self._buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._cond:
                    if "id" in message:
                        self._replies[message["id"]] = message
                    else:
                        self.events.append((message.get("sessionId"), message["method"], message.get("params", {})))
                    self._cond.notify_all()

    def send(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next += 1
            ident = self._next
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._cond:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0 or getattr(self, "_closed", False):
                    raise CdpError("no reply to " + method)
                self._cond.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise CdpError("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def wait_event(self, method, session=None, timeout=30, since=0, match=lambda p: True):
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for i in range(since, len(self.events)):
                    s, m, p = self.events[i]
                    if m == method and (session is None or s == session) and match(p):
                        return p
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError("no event " + method)
                self._cond.wait(left)

    def new_page(self, width=1024, height=768):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        self.send("Page.enable", session=session)
        self.send("Runtime.enable", session=session)
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, session=session)
        return page

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except CdpError:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session, target):
        self.browser, self.session, self.target = browser, session, target

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def goto(self, url, timeout=60):
        since = len(self.browser.events)
        self.send("Page.navigate", {"url": url})
        self.browser.wait_event("Page.loadEventFired", self.session, timeout, since)

    def reload(self, timeout=60):
        since = len(self.browser.events)
        self.send("Page.reload", {"ignoreCache": False})
        self.browser.wait_event("Page.loadEventFired", self.session, timeout, since)

    def eval(self, expression, timeout=120):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError("page script failed: %s" % text)
        return result["result"].get("value")

    def command(self, line):
        return json.loads(self.eval("tavit.command(%s)" % json.dumps(line)))

    def read_file(self, path):
        text = self.eval("(() => { const b = tavit.readFile(%s); if (!b) return null; let s = '';"
                         " for (let i = 0; i < b.length; i += 32768) s += String.fromCharCode.apply(null,"
                         " b.subarray(i, i + 32768)); return btoa(s); })()" % json.dumps(path))
        return None if text is None else base64.b64decode(text)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y), ...] in CSS pixels."""
        self.send("Input.dispatchTouchEvent",
                  {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)]})

    def key(self, key, code, keycode):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": keycode})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass

    def do_GET(self):
        for prefix, gate in self.server.holds.items():
            if self.path.startswith(prefix):
                gate.wait()
        super().do_GET()

    def translate_path(self, path):
        # Extra folders mounted under a prefix (the tests' fixtures), else the site.
        for prefix, folder in getattr(self.server, "mounts", {}).items():
            if path.startswith(prefix):
                return os.path.join(folder, path[len(prefix):].split("?")[0].lstrip("/"))
        return super().translate_path(path)


class _Quiet(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a page that goes away mid-download (a reload, the browser closing) is no error of the site


class Server:
    """The site on 127.0.0.1 (a free port unless one is given), in a thread of this process; stop() takes it away."""

    def __init__(self, root, port=0, mounts=None, holds=None):
        """holds: address prefix -> threading.Event; a request under the prefix is answered once the event is set."""
        handler = functools.partial(_Handler, directory=root)
        self.httpd = _Quiet(("127.0.0.1", port), handler)
        self.httpd.mounts = mounts or {}
        self.httpd.holds = holds or {}
        self.port = self.httpd.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
