# The game's web page in a real browser, as the web tests and the web
# benchmark drive it: the site served as a static host serves it
# (HttpServer, or one that stalls), the game in its page as the child sees
# it through its accessibility tree and its trace in the console (WebGame),
# the steps the scenarios take (a drill started fast, a turn answered, a
# drill played) and the pictures compared with the desktop program's.
import json
import math
import os
import subprocess
import sys
import time

from . import waits
from .game import screens
from .soundserver import clip_captions
from .waits import Failure, die_with_parent, expect, log
from .xsession import XSession

DEADLINE = 240  # seconds for a whole scenario; CTest's timeout is longer
MARGIN = (0xC0, 0xC0, 0xC0)  # the windows' back colour, around the scaled game
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def wait_for(what, condition, timeout=30.0, every=0.05):
    """The page's waits: longer than a window's, and only a failure of ours
    (a node not there yet) counts as not yet."""
    return waits.wait_for(what, condition, timeout, every, passing=Failure)


class HttpServer:
    """The site served as a static host serves it (scripts/serve-web.py)."""

    def __init__(self, site, workdir, port=0):
        self.site, self.workdir = site, workdir
        self.log = os.path.join(workdir, "requests.log")
        self.start(port)

    def start(self, port=0):
        port_file = os.path.join(self.workdir, "port")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "serve-web.py"), self.site,
             "--port", str(port), "--port-file", port_file, "--log", self.log],
            stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self.port = int(wait_for("the web server", lambda: os.path.exists(port_file)
                                 and open(port_file).read().strip(), timeout=20))
        self.origin = f"http://127.0.0.1:{self.port}"
        self.base = self.origin  # where the site is on the host

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class StallingHttpServer:
    """What the site's server serves, passed on, but the first download of
    huruf.wasm stops after a part of it and then sends nothing, the
    connection left open: a school's network that stalls."""

    def __init__(self, upstream, part=0.17):
        import http.server
        import threading
        import urllib.error
        import urllib.request
        self.released = threading.Event()
        self.wasm_requests = 0
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                try:
                    with urllib.request.urlopen(upstream.origin + self.path) as r:
                        status, kind, body = r.status, r.headers.get("Content-Type"), r.read()
                except urllib.error.HTTPError as error:
                    status, kind, body = error.code, error.headers.get("Content-Type"), error.read()
                wasm = self.path.split("?")[0].endswith("/huruf.wasm")
                if wasm:
                    outer.wasm_requests += 1
                self.send_response(status)
                if kind:
                    self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                if wasm and outer.wasm_requests == 1:
                    self.wfile.write(body[:int(len(body) * part)])
                    self.wfile.flush()
                    outer.released.wait(DEADLINE)
                    self.close_connection = True
                    return
                self.wfile.write(body)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.origin = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.released.set()
        self.httpd.shutdown()
        self.httpd.server_close()


class WebGame:
    """The game in its page, as the child sees it."""

    def __init__(self, browser, server):
        self.browser, self.server = browser, server
        self.requests = []
        browser.listeners.append(self._network)

    def _network(self, method, params):
        if method == "Network.requestWillBeSent":
            self.requests.append(params["request"]["url"])

    def open(self, query="?trace"):
        self.mark = len(self.browser.console)
        self.browser.call("Page.navigate", url=self.server.base + "/" + query)
        self.wait_first(screens.MENU)

    def reload(self):
        self.mark = len(self.browser.console)
        self.browser.call("Page.reload", ignoreCache=False)
        self.wait_first(screens.MENU)

    def trace(self, kind, since=None):
        """The trace lines of that kind written since the page was opened."""
        out = []
        for _, _, text in self.browser.console[self.mark if since is None else since:]:
            parts = text.split()
            if len(parts) > 1 and parts[0].isdigit() and parts[1] == kind:
                out.append(parts)
        return out

    def wait_trace(self, kind, what, test=lambda parts: True, since=None, timeout=60):
        return wait_for(what, lambda: next((p for p in self.trace(kind, since) if test(p)), None),
                        timeout=timeout)

    def wait_first(self, title):
        name = {screens.MENU: "frmgameAAAA", screens.LETTERS: "frmgameB", screens.VOWELS: "frmg15"}[title]
        self.wait_trace("first", f"the first frame of {name}", lambda p: p[2] == name, timeout=120)
        # The page's cover goes once that frame is on the canvas.
        wait_for("the loading cover gone", lambda: self.browser.evaluate(
            "document.getElementById('loading').hidden"))

    # --- what the game shows -------------------------------------------
    def windows(self):
        return json.loads(self.browser.evaluate("hurufGame.hurufShownWindows()"))

    def visible_frames(self):
        return sorted(w["name"] for w in self.windows())

    def active(self):
        return next((w["name"] for w in self.windows() if w["active"]), None)

    def nodes(self, title, windows=None):
        out = []

        def walk(node):
            for c in node["children"]:
                out.append(c)
                walk(c)
        for w in windows if windows is not None else self.windows():
            if w["name"] == title:
                walk(w)
        return out

    def viewport(self):
        return tuple(self.browser.evaluate("[innerWidth, innerHeight]"))

    def scale(self, title):
        """How the game draws the window's twips: scale and the pixel of 0,0."""
        w, h = self.viewport()
        cw, ch = screens.CLIENT[title]
        s = min(w / cw, h / ch)
        return s, math.floor((w - cw * s) / 2 + 0.5), math.floor((h - ch * s) / 2 + 0.5)

    def pixels(self, title, left, top, width, height):
        s, ox, oy = self.scale(title)
        edge = lambda twips, o: o + math.floor(twips / screens.TWIPS_PER_PIXEL * s + 0.5)  # noqa: E731
        x, y = edge(left, ox), edge(top, oy)
        return x, y, edge(left + width, ox) - x, edge(top + height, oy) - y

    def node_at(self, title, place, role, windows=None):
        x, y, w, _ = self.pixels(title, *screens.PLACES[title][place])
        for n in self.nodes(title, windows):
            r = n["rect"]
            if n["role"] == role and abs(r[0] - x) <= 1 and abs(r[2] - w) <= 1 and (
                    place == "target" or abs(r[1] - y) <= 1):
                return n
        raise Failure(f"no {role} at the place of {place} on {title!r}")

    def field(self, title, name):
        for n in self.nodes(title):
            if n["name"] == name and n["role"] == "EditableText":
                return n["text"]
        raise Failure(f"no field {name!r} on {title!r}")

    def counters(self, title):
        return int(self.field(title, screens.RIGHT)), int(self.field(title, screens.TRIES))

    def stars(self, title):
        return sum(1 for n in self.nodes(title) if n["name"] in screens.PIECES and n["showing"])

    def choices(self, title):
        # One look at the game for all four: a turn at the fastest pace is
        # short.
        windows = self.windows()
        return [self.node_at(title, f"choice{k}", "StaticText", windows)["name"] for k in range(4)]

    # --- input ---------------------------------------------------------
    def place(self, title, place):
        x, y, w, h = self.pixels(title, *screens.PLACES[title][place])
        return x + w // 2, y + h // 2

    def click(self, title, place):
        self.browser.click(*self.place(title, place))

    def tap(self, title, place):
        self.browser.tap(*self.place(title, place))


# --- steps shared by the scenarios --------------------------------------------

def start_fast(game, title):
    game.click(title, "fast")
    game.click(title, "start")
    wait_for("the start button saying stop",
             lambda: game.node_at(title, "start", "Button")["name"] == screens.STOP)


def open_drill(game, title):
    game.click(screens.MENU, "letters" if title == screens.LETTERS else "vowels")
    wait_for(f"{title} in front", lambda: game.active() == title)


def answer(game, title, right, captions, press=None):
    """Waits for a fresh turn, reads its letter from the trace (what the turn
    says), answers it and checks the counters and the stars against what the
    game said of the answer. On a slow machine the next turn may begin
    between the reading and the click, which then answers that turn: the
    game's trace tells, and a fresh turn is answered. Returns how many turns
    were answered in all."""
    name = {screens.LETTERS: "frmgameB", screens.VOWELS: "frmg15"}[title]
    b = game.browser
    # The choices stay while the drill is on one group or letter: read before
    # the turn, so that the click follows the turn's clip at once.
    shown = game.choices(title)
    for answered in range(1, 4):
        r0, t0 = game.counters(title)
        s0 = game.stars(title)
        said_at, _ = b.wait_console(lambda t: said(t, name, captions), "a turn's clip", start=len(b.console))
        clip = b.console[said_at][2].split()[3]
        want = captions[clip]
        if want not in shown:
            raise Failure(f"the turn says {want!r}, which is not among the choices {shown}")
        k = shown.index(want) if right else (shown.index(want) + 1) % 4
        (press or game.click)(title, f"choice{k}")
        wait_for("the answer counted", lambda: game.counters(title)[1] == t0 + 1)
        verdict_at, verdict = b.wait_console(lambda t: said(t, name, ("right", "wrong")), "the answer's sound",
                                             start=said_at + 1)
        raced = [b.console[i][2].split()[3] for i in range(said_at + 1, verdict_at)
                 if said(b.console[i][2], name, captions)]
        log(f"   the turn says {clip} ({want!r}); answered {shown[k]!r}; the game says {verdict.split()[3]}")
        if raced:
            log(f"   the turn {raced[0]} began before the click reached the game: a fresh turn")
            continue
        expect("the game's verdict", verdict.split()[3], "right" if right else "wrong")
        expect("right answers", game.counters(title)[0], r0 + (1 if right else 0))
        expect("stars", game.stars(title), s0 + 1 if right else max(0, s0 - 1))
        return answered
    raise Failure("three turns in a row began before the click reached the game")


def said(text, window, clips):
    """Whether a console line is the trace's say line of one of those clips."""
    parts = text.split()
    return len(parts) > 3 and parts[0].isdigit() and parts[1] == "say" and parts[2] == window and parts[3] in clips


def play_drill(game, title, select, loaded):
    open_drill(game, title)
    game.click(title, select)
    wait_for(f"{select} loaded", lambda: loaded(game.choices(title)))
    start_fast(game, title)
    captions = clip_captions()
    if answer(game, title, True, captions) == 1:
        expect("counters after the first answer", game.counters(title), (1, 1))
    if answer(game, title, False, captions) == 1 and game.counters(title)[1] == 2:
        expect("counters after a wrong answer", game.counters(title), (1, 2))
    game.browser.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [screens.MENU])
    wait_for("the menu in front", lambda: game.active() == screens.MENU)


# --- pictures -------------------------------------------------------------------

def rgb(path):
    """Width, height and the RGB bytes of a picture (ImageMagick's convert)."""
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return int(size[0]), int(size[1]), raw


def check_centred(path, game, title):
    """The whole client area drawn scaled and centred, plain margins around."""
    width, height, raw = rgb(path)
    expect("screenshot size", (width, height), game.viewport())
    s, ox, oy = game.scale(title)
    cw, ch = screens.CLIENT[title]
    stage = (ox, oy, round(cw * s), round(ch * s))
    px = lambda x, y: tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3])  # noqa: E731
    # Margins: every pixel of a line just outside the stage (where there is
    # room) is the back colour; just inside, the picture is not all margin.
    left, top, w, h = stage
    lines = []
    if left >= 2:
        lines.append(("left margin", [(left - 2, y) for y in range(0, height, 4)], True))
        lines.append(("right margin", [(left + w + 1, y) for y in range(0, height, 4)], True))
    if top >= 2:
        lines.append(("top margin", [(x, top - 2) for x in range(0, width, 4)], True))
        lines.append(("bottom margin", [(x, top + h + 1) for x in range(0, width, 4)], True))
    # (a few pixels in: the menu's photograph leaves a thin strip of the
    # window's own back colour at its right edge)
    inset = 8
    lines.append(("stage's first column", [(left + inset, y) for y in range(top, top + h, 4)], False))
    lines.append(("stage's last column", [(left + w - 1 - inset, y) for y in range(top, top + h, 4)], False))
    lines.append(("stage's first row", [(x, top + inset) for x in range(left, left + w, 4)], False))
    lines.append(("stage's last row", [(x, top + h - 1 - inset) for x in range(left, left + w, 4)], False))
    for what, points, margin in lines:
        plain = sum(1 for p in points if px(*p) == MARGIN)
        if margin and plain != len(points):
            raise Failure(f"{what} of {path}: {len(points) - plain} of {len(points)} pixels are not the back colour")
        if not margin and plain > len(points) // 2:
            raise Failure(f"{what} of {path}: the game is not drawn there")
    log(f"ok: {os.path.basename(path)} shows the whole game at {stage}, centred in {width}x{height}")


def desktop_menu(huruf, workdir, size):
    """The desktop program's menu, full screen on an X display of that size."""
    with XSession(workdir=workdir, size=f"{size[0]}x{size[1]}") as session:
        trace = os.path.join(workdir, "desktop.trace")
        env = dict(os.environ, **session.env, HURUF_TRACE=trace, XDG_RUNTIME_DIR=workdir)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        session.spawn([huruf, "--fullscreen", "--mute"], env=env)
        wait_for("the desktop menu's first frame", lambda: os.path.exists(trace)
                 and " first frmgameAAAA " in open(trace).read(), timeout=60)
        time.sleep(1.0)  # the full-screen frame, after the first
        path = os.path.join(workdir, "desktop-menu.png")
        subprocess.run(["/usr/bin/import", "-display", session.display, "-window", "root", path],
                       check=True, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path


# How alike the page's menu and the desktop's must be: both are drawn by Qt's
# raster engine from the same pictures and the same Amiri, so only
# antialiasing at the letters' edges may differ. A pixel differs when a
# channel is off by more than FUZZ; at most MOST_DIFFERENT of them may.
FUZZ = "12%"
MOST_DIFFERENT = 0.01
