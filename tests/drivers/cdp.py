# A small driver for Chromium through its DevTools protocol, on Debian's
# python alone: starts a headless Chromium of its own, speaks WebSocket to it
# (RFC 6455, client side: masked frames out, fragmented and long frames in),
# and gives commands, events and the page's console lines to the tests and
# the benchmark.
import base64
import json
import os
import queue
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.request

from .waits import Failure, die_with_parent


def find_chromium():
    """Chromium from HURUF_CHROMIUM, else the first on PATH."""
    for name in (os.environ.get("HURUF_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise Failure("no Chromium: install the Debian package chromium, or set HURUF_CHROMIUM")


class WebSocket:
    """The client end of one WebSocket connection (text messages only)."""

    def __init__(self, url):
        m = re.match(r"ws://([^:/]+):(\d+)(/.*)", url)
        host, port, path = m.group(1), int(m.group(2)), m.group(3)
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise Failure("the browser closed the DevTools connection at once")
            head += chunk
        head, self.buffer = head.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise Failure(f"no WebSocket: {head[:200]!r}")
        self.sock.settimeout(None)
        self.send_lock = threading.Lock()

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise EOFError
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _frame(self, opcode, payload):
        head = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 1 << 16:
            head += bytes([0x80 | 126]) + n.to_bytes(2, "big")
        else:
            head += bytes([0x80 | 127]) + n.to_bytes(8, "big")
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload)) if n < 4096 else \
            (int.from_bytes(payload, "big") ^ int.from_bytes((mask * (n // 4 + 1))[:n], "big")).to_bytes(n, "big")
        with self.send_lock:
            self.sock.sendall(head + mask + masked)

    def send(self, text):
        self._frame(0x1, text.encode())

    def receive(self):
        """The next whole text message; EOFError when the connection ends."""
        message = b""
        while True:
            b0, b1 = self._read(2)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = int.from_bytes(self._read(2), "big")
            elif n == 127:
                n = int.from_bytes(self._read(8), "big")
            payload = self._read(n)
            if opcode == 0x8:
                raise EOFError
            if opcode == 0x9:
                self._frame(0xA, payload)
                continue
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if b0 & 0x80:
                    return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Browser:
    """A headless Chromium with one page, driven over the DevTools protocol."""

    def __init__(self, width=1024, height=768, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="huruf-chromium-")
        args = [find_chromium(), "--headless", "--remote-debugging-port=0",
                f"--user-data-dir={self.profile}", "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--disable-extensions", "--disable-quic",
                "--disable-features=Translate,MediaRouter,OptimizationHints",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
                "--disable-backgrounding-occluded-windows",
                f"--window-size={width},{height}", *extra_args, "about:blank"]
        # Chromium's sandbox cannot run as root; users are never root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
        port = None
        end = time.monotonic() + 60
        while time.monotonic() < end:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if m:
                port = int(m.group(1))
                break
        if port is None:
            self.close()
            raise Failure("Chromium did not start")
        # Its own output is read on, so that it never blocks on a full pipe.
        threading.Thread(target=lambda: self.process.stderr.read(), daemon=True).start()
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=30))
        page = next(p for p in pages if p.get("type") == "page")
        self.ws = WebSocket(page["webSocketDebuggerUrl"])
        self.next_id = 0
        self.pending = {}
        self.lock = threading.Lock()
        self.events = queue.Queue()
        self.console = []  # (monotonic seconds, level, text), as the page wrote them
        self.console_changed = threading.Condition()
        self.listeners = []
        threading.Thread(target=self._reader, daemon=True).start()
        for domain in ("Page", "Runtime", "Network"):
            self.call(f"{domain}.enable")
        self.set_size(width, height)

    def _reader(self):
        try:
            while True:
                message = json.loads(self.ws.receive())
                if "id" in message:
                    with self.lock:
                        slot = self.pending.pop(message["id"], None)
                    if slot:
                        slot.put(message)
                    continue
                method, params = message.get("method"), message.get("params", {})
                if method == "Runtime.consoleAPICalled":
                    text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
                    with self.console_changed:
                        self.console.append((time.monotonic(), params["type"], text))
                        self.console_changed.notify_all()
                for listener in list(self.listeners):
                    listener(method, params)
        except (EOFError, OSError, ValueError):
            with self.lock:
                for slot in self.pending.values():
                    slot.put({"error": {"message": "the browser went away"}})
                self.pending.clear()

    def call(self, method, timeout=60, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
            slot = queue.Queue()
            self.pending[ident] = slot
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        try:
            answer = slot.get(timeout=timeout)
        except queue.Empty:
            raise Failure(f"{method}: no answer in {timeout} s")
        if "error" in answer:
            raise Failure(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure(f"{expression[:80]}: {result['exceptionDetails'].get('exception', {}).get('description')}")
        return result["result"].get("value")

    def set_size(self, width, height, mobile=False):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=mobile)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def wait_console(self, predicate, what, timeout=60, start=0):
        """The first console line from index start on that predicate takes."""
        end = time.monotonic() + timeout
        with self.console_changed:
            while True:
                for i in range(start, len(self.console)):
                    if predicate(self.console[i][2]):
                        return i, self.console[i][2]
                left = end - time.monotonic()
                if left <= 0:
                    raise Failure(f"timed out waiting for {what} in the console")
                self.console_changed.wait(left)

    # --- input, in CSS pixels of the page --------------------------------
    def send(self, method, **params):
        """A command whose answer is not waited for (the next one's is)."""
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))

    def click(self, x, y):
        # The three events go out at once, in order: a slow browser then sees
        # the press as soon as it can.
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.send("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
        self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)

    def tap(self, x, y):
        point = [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    KEYS = {"Escape": (27, "Escape"), "F11": (122, "F11"), "m": (77, "KeyM")}

    def key(self, name, ctrl=False):
        code, dom_code = self.KEYS[name]
        modifiers = 2 if ctrl else 0
        text = name if len(name) == 1 and not ctrl else ""
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=name, code=dom_code,
                      windowsVirtualKeyCode=code, nativeVirtualKeyCode=code, modifiers=modifiers,
                      **({"text": text} if text and kind == "rawKeyDown" else {}))

    def close(self):
        try:
            if getattr(self, "ws", None):
                try:
                    self.call("Browser.close", timeout=5)
                except Failure:
                    pass
                self.ws.close()
        finally:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)
