#!/usr/bin/python3
# The web page in a real browser: serves the site on 127.0.0.1, opens it in a
# headless Chromium of its own (tests/web/cdp.py) and plays the game with
# real input events at the controls' places, worked out from the layout in
# twips as the desktop's real-window tests do. What the game shows is read
# from its accessibility tree (asked through the page), what it says and
# when it draws from its trace in the browser's console.
#
#   huruf_web.py SITE SCENARIO --desktop HURUF
# Scenarios: menu, letters, vowels, exit, voice, voice_newest, touch, offline,
# update, subfolder, resize, nowasm, stall, rightclick.
# menu compares the page with the desktop program's full screen (HURUF, on a
# virtual X display of its own).
import argparse
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drivers import cdp, waits  # noqa: E402
# The game's screens as the desktop tests know them: titles, client sizes
# and the controls' places in twips, from huruf-layouts beside the desktop
# program (the same layouts are built into the page).
from drivers.game import screens  # noqa: E402
from drivers.soundserver import clip_captions  # noqa: E402
from drivers.waits import Failure, die_with_parent, expect, log, stop_all  # noqa: E402
from drivers.xsession import XSession  # noqa: E402

DEADLINE = 240  # seconds for a whole scenario; CTest's timeout is longer
MARGIN = (0xC0, 0xC0, 0xC0)  # the windows' back colour, around the scaled game
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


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


# --- scenarios ----------------------------------------------------------------

def scenario_menu(game, args):
    game.open()
    expect("windows at start", game.visible_frames(), [screens.MENU])
    shot = game.browser.screenshot(os.path.join(args.workdir, "web-menu.png"))
    check_centred(shot, game, screens.MENU)
    # The page asked only its own origin, and keeps nothing of its own.
    foreign = [u for u in game.requests if not u.startswith(game.server.origin + "/")]
    expect("requests to other origins", foreign, [])
    expect("cookies and local storage", game.browser.evaluate(
        "[document.cookie, localStorage.length, sessionStorage.length]"), ["", 0, 0])
    reference = desktop_menu(args.desktop, args.workdir, game.viewport())
    out = subprocess.run(["/usr/bin/compare", "-metric", "AE", "-fuzz", FUZZ, shot, reference,
                          os.path.join(args.workdir, "menu-difference.png")],
                         capture_output=True, text=True)
    different = float(out.stderr.split()[0])
    width, height = game.viewport()
    share = different / (width * height)
    log(f"   {int(different)} pixels differ by more than {FUZZ} ({share:.3%})")
    if share > MOST_DIFFERENT:
        raise Failure(f"the page's menu differs from the desktop's in {share:.2%} of its pixels "
                      f"(see {args.workdir}/menu-difference.png)")
    log("ok: the page's menu matches the desktop's")


def scenario_letters(game, args):
    game.open()
    play_drill(game, screens.LETTERS, "select4", lambda c: c == ["ط", "ظ", "و", "م"])


def scenario_vowels(game, args):
    game.open()
    play_drill(game, screens.VOWELS, "select12", lambda c: c[0] == "س\u064E")


def scenario_exit(game, args):
    game.open()
    open_drill(game, screens.LETTERS)
    start_fast(game, screens.LETTERS)
    game.click(screens.LETTERS, "back")
    wait_for("the letters drill hidden", lambda: game.visible_frames() == [screens.MENU])
    open_drill(game, screens.VOWELS)
    game.click(screens.VOWELS, "exit")
    game.wait_trace("ended", "the game's end")
    expect("screens unloaded, the last loaded first", [p[2] for p in game.trace("unloaded")],
           ["frmg15", "frmgameB", "frmgameAAAA"])
    b = game.browser
    wait_for("the page left after the game", lambda: b.evaluate(
        "!document.getElementById('ended').hidden && document.getElementById('game').hidden"))
    expect("its one button", b.evaluate(
        "[...document.querySelectorAll('#ended button')].map(b => b.textContent)"), ["العب مرة أخرى"])
    check = os.path.join(args.workdir, "ended.png")
    b.screenshot(check)
    x, y = b.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])"
                      "(document.getElementById('again').getBoundingClientRect())")
    game.mark = len(b.console)
    b.click(x, y)
    game.wait_first(screens.MENU)
    expect("windows after playing again", game.visible_frames(), [screens.MENU])


# Records every clip the page starts and stops through Web Audio.
AUDIO_SPY = """
window.hurufHeard = [];
const start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
    window.hurufHeard.push(['start', this.buffer && this.buffer.hurufClip]);
    return start.apply(this, args);
};
const stop = AudioBufferSourceNode.prototype.stop;
AudioBufferSourceNode.prototype.stop = function (...args) {
    window.hurufHeard.push(['stop', this.buffer && this.buffer.hurufClip]);
    return stop.apply(this, args);
};
"""


def scenario_nowasm(game, args):
    """A browser without WebAssembly: one plain sentence, and nothing else
    asked for."""
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
    b.call("Page.navigate", url=game.server.origin + "/")
    wait_for("the sentence", lambda: b.evaluate("!document.getElementById('unsupported').hidden"))
    expect("what it says", b.evaluate("document.getElementById('unsupported').innerText.trim()"),
           "هذا المتصفح لا يدعم WebAssembly، فلا تعمل فيه اللعبة؛ افتحها في متصفح أحدث.")
    expect("the loading cover", b.evaluate("document.getElementById('loading').hidden"), True)
    time.sleep(0.5)
    asked = sorted({u.split("/")[-1] for u in game.requests if u.startswith(game.server.origin)})
    expect("the game asked for", [a for a in asked if a in ("huruf.js", "huruf.wasm")], [])


def scenario_voice(game, args):
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source=AUDIO_SPY)
    game.open()
    # Before the first gesture there is no audio context, and nothing said so.
    expect("audio before any gesture", b.evaluate("hurufGame.hurufAudio.context"), None)
    complaints = [t for _, level, t in b.console if level in ("warning", "error") and "udio" in t]
    expect("complaints about audio", complaints, [])
    open_drill(game, screens.LETTERS)
    expect("audio after the first click", b.evaluate("hurufGame.hurufAudio.context.state"), "running")
    game.click(screens.LETTERS, "select4")
    start_fast(game, screens.LETTERS)
    heard = lambda: [c for kind, c in b.evaluate("hurufHeard") if kind == "start"]  # noqa: E731
    said = lambda: [p[3] for p in game.trace("say")]  # noqa: E731
    # Three turns, each heard as its own clip, in order.
    wait_for("three turns said", lambda: len(said()) >= 3, timeout=90)
    wait_for("each turn's clip started", lambda: heard()[:3] == said()[:3], timeout=30)
    log("ok: heard", heard()[:3], "for the turns", said()[:3])
    # Ctrl+M while a clip sounds (a turn's clip is longer than a key takes
    # to reach the page): that clip is stopped.
    sounding = len(heard())
    wait_for("a clip starting", lambda: len(heard()) > sounding, timeout=60)
    b.key("m", ctrl=True)
    before = len(heard())
    # The last clip started, and what was stopped after it started.
    events = b.evaluate("hurufHeard")
    last = max(i for i, (kind, _) in enumerate(events) if kind == "start")
    clip = events[last][1]
    stops = lambda: [c for kind, c in b.evaluate("hurufHeard")[last + 1:] if kind == "stop"]  # noqa: E731
    wait_for(f"the sounding clip {clip} stopped by Ctrl+M", lambda: clip in stops(), timeout=10)
    log(f"ok: Ctrl+M stopped {clip}, which was sounding")
    # Muted: the turns go on unheard.
    muted_at = len(b.console)
    turns = lambda: sum(1 for p in game.trace("tick", since=muted_at) if p[3] == "Timer1")  # noqa: E731
    wait_for("turns going on muted", lambda: turns() >= 12, timeout=60)
    expect("clips started while muted", heard()[before:], [])
    expect("clips asked for while muted", [p for p in game.trace("say", since=muted_at)], [])
    b.key("m", ctrl=True)
    wait_for("a clip heard again after Ctrl+M", lambda: len(heard()) > before, timeout=60)


# Holds the decoding of the next clip asked for until one more is asked for,
# as a slow machine decodes: the first is then decoded after the second was
# asked for. Whether a start is of the held clip is recorded beside it.
HOLD_DECODING = """
window.hurufHoldNext = false;
window.hurufHeld = null;
window.hurufHeldBuffer = null;
const decode = BaseAudioContext.prototype.decodeAudioData;
BaseAudioContext.prototype.decodeAudioData = function (...args) {
    const decoded = decode.apply(this, args);
    const held = window.hurufHeld;
    window.hurufHeld = null;
    if (held)
        held();
    if (!window.hurufHoldNext)
        return decoded;
    window.hurufHoldNext = false;
    return new Promise(function (resolve, reject) {
        window.hurufHeld = function () {
            decoded.then(function (buffer) {
                window.hurufHeldBuffer = buffer;
                window.hurufHeard.push(['decoded late', null]);
                resolve(buffer);
            }, reject);
        };
    });
};
const started = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
    if (this.buffer && this.buffer === window.hurufHeldBuffer)
        window.hurufHeard.push(['held clip started', this.buffer.hurufClip]);
    return started.apply(this, args);
};
"""


def scenario_voice_newest(game, args):
    """A clip still decoding when the next is asked for is never started:
    only the newest is heard."""
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source=AUDIO_SPY + HOLD_DECODING)
    game.open()
    open_drill(game, screens.LETTERS)
    game.click(screens.LETTERS, "select4")
    # The first turn's clip is held until the next clip is asked for.
    b.evaluate("hurufHoldNext = true")
    start_fast(game, screens.LETTERS)
    events = lambda: b.evaluate("hurufHeard")  # noqa: E731
    wait_for("the held clip decoded after the next was asked for",
             lambda: ["decoded late", None] in events(), timeout=60)
    late = events().index(["decoded late", None])
    wait_for("a clip started after it", lambda: any(kind == "start" for kind, _ in events()[late:]), timeout=30)
    time.sleep(0.5)
    after = events()[late:]
    expect("the clip decoded late started", [c for kind, c in after if kind == "held clip started"], [])
    log("ok: after it, started", [c for kind, c in after if kind == "start"])


def scenario_touch(game, args):
    b = game.browser
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    b.call("Emulation.setEmitTouchEventsForMouse", enabled=False)
    game.open()
    game.tap(screens.MENU, "letters")
    wait_for("the letters drill in front", lambda: game.active() == screens.LETTERS)
    game.tap(screens.LETTERS, "select4")
    wait_for("group 5 loaded", lambda: game.choices(screens.LETTERS) == ["ط", "ظ", "و", "م"])
    game.tap(screens.LETTERS, "fast")
    game.tap(screens.LETTERS, "start")
    wait_for("the start button saying stop",
             lambda: game.node_at(screens.LETTERS, "start", "Button")["name"] == screens.STOP)
    # A tap on a choice answers once: no second answer from the mouse the
    # browser makes up for it.
    taps = 4 + answer(game, screens.LETTERS, True, clip_captions(), press=game.tap)
    time.sleep(0.5)
    right, tries = game.counters(screens.LETTERS)
    expect("tries after the taps on choices", tries, taps - 4)
    expect("presses reaching the game for the taps", len(game.trace("press")), taps)


def scenario_offline(game, args):
    b = game.browser
    game.open()
    # The service worker keeps the whole site, then takes the page.
    files = wait_for("the site kept", lambda: b.evaluate("""
        navigator.serviceWorker.ready.then(() => caches.keys()).then(names =>
            names.length === 1 ? caches.open(names[0]).then(c => c.keys()).then(k => k.length) : 0)
    """), timeout=60)
    log(f"   {files} files kept")
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"))
    game.server.stop()
    game.reload()
    expect("windows offline", game.visible_frames(), [screens.MENU])
    open_drill(game, screens.LETTERS)
    log("ok: the game starts and plays with the server stopped")


def scenario_subfolder(game, args):
    """The site served from a folder of a host, as a school's web space
    serves it: the game starts and plays there, the browser reads the
    manifest's start and scope as that folder, and the service worker keeps
    the site there and starts it with the server stopped."""
    b = game.browser
    host = os.path.join(args.workdir, "host")
    os.makedirs(os.path.join(host, "school"))
    os.symlink(game.server.site, os.path.join(host, "school", "huruf"))
    game.server.stop()
    game.server = HttpServer(host, args.workdir)
    game.server.base = game.server.origin + "/school/huruf"
    folder = game.server.base + "/"
    game.open()
    expect("windows at start", game.visible_frames(), [screens.MENU])
    expect("the manifest's start and scope, as the browser reads them", b.evaluate("""
        (link => fetch(link.href).then(r => r.json()).then(m =>
            [new URL(m.start_url, link.href).href, new URL(m.scope, link.href).href]))
        (document.querySelector('link[rel=manifest]'))"""), [folder, folder])
    expect("the service worker's scope", wait_for("the service worker", lambda: b.evaluate(
        "navigator.serviceWorker.ready.then(r => r.scope)"), timeout=60), folder)
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"))
    missing = [u for u in game.requests if u.startswith(game.server.origin) and not u.startswith(folder)]
    expect("requests outside the folder", missing, [])
    game.server.stop()
    game.reload()
    expect("windows offline", game.visible_frames(), [screens.MENU])
    open_drill(game, screens.LETTERS)
    log("ok: the game starts and plays from a folder, also with the server stopped")


def scenario_update(game, args):
    """A new version served: the service worker takes it whole at the next
    visit, drops the old one, and the page after that is the new one."""
    b = game.browser
    # A copy of the site of the test's own, to put a new version in.
    site = os.path.join(args.workdir, "site")
    shutil.copytree(game.server.site, site)
    game.server.stop()
    game.server = HttpServer(site, args.workdir)
    game.open()
    keys = "caches.keys().then(k => k.join(' '))"
    old = wait_for("the first version kept", lambda: b.evaluate(
        "navigator.serviceWorker.ready.then(() => caches.keys()).then(k => k.length === 1 && k[0])"), timeout=60)
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"))
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    version = re.search(r'const VERSION = "([0-9a-f]+)"', worker).group(1)
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker.replace(version, "0" + version[1:] if version[0] != "0" else "1" + version[1:]))
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page.replace("<title>حروف</title>", "<title>حروف 2</title>"))
    for name in ("sw.js", "index.html"):
        for suffix in (".br", ".gz"):
            if os.path.exists(os.path.join(site, name + suffix)):
                os.remove(os.path.join(site, name + suffix))
    game.reload()
    new = wait_for("the new version kept, the old one dropped", lambda: (
        lambda k: k != old and len(k.split()) == 1 and k)(b.evaluate(keys)), timeout=60)
    log(f"   kept {old}, then {new}")
    game.reload()
    expect("the page after the update", b.evaluate("document.title"), "حروف 2")
    expect("windows", game.visible_frames(), [screens.MENU])


def scenario_resize(game, args):
    b = game.browser
    game.open()
    for width, height, mobile in ((1024, 768, False), (1366, 768, False), (768, 1024, True)):
        since = len(b.console)
        b.set_size(width, height, mobile=mobile)
        if (width, height) != (1024, 768):
            game.wait_trace("frame", f"a frame at {width}x{height}",
                            lambda p: p[2] == "frmgameAAAA" and p[4:6] == [str(width), str(height)],
                            since=since)
        time.sleep(0.3)
        check_centred(b.screenshot(os.path.join(args.workdir, f"menu-{width}x{height}.png")), game, screens.MENU)
    # A drill follows the window too. Its margins are its own back colour,
    # which is also its client area's: its controls tell where it is drawn.
    open_drill(game, screens.LETTERS)
    width, height = game.viewport()
    for place, role in (("exit", "Button"), ("start", "Button"), ("select0", "Button"),
                        ("choice0", "StaticText"), ("choice3", "StaticText")):
        x, y, w, h = game.node_at(screens.LETTERS, place, role)["rect"]
        if x < 0 or y < 0 or x + w > width or y + h > height:
            raise Failure(f"{place} of the letters drill is off the page at {width}x{height}")
    log(f"ok: the letters drill drawn scaled and centred at {width}x{height}")
    b.screenshot(os.path.join(args.workdir, f"letters-{width}x{height}.png"))
    # F11 is the browser's full screen, on and off; the game stays the whole
    # page's.
    fullscreen = "document.fullscreenElement ? document.fullscreenElement.tagName : ''"
    b.key("F11")
    wait_for("the browser's full screen", lambda: b.evaluate(fullscreen) == "HTML")
    b.key("F11")
    wait_for("the browser's full screen left", lambda: b.evaluate(fullscreen) == "")
    expect("windows after F11 twice", game.visible_frames(), sorted([screens.MENU, screens.LETTERS]))
    game.node_at(screens.LETTERS, "exit", "Button")
    log("ok: F11 gives the browser's full screen and takes it back; the game is still drawn whole")


def scenario_stall(game, args):
    """The download of huruf.wasm stalls: after some seconds with no byte
    the page says so in its Arabic, with a button; the button tries again,
    and the game starts."""
    b = game.browser
    stalling = StallingHttpServer(game.server)
    try:
        game.mark = len(b.console)
        b.call("Page.navigate", url=stalling.origin + "/?trace")
        wait_for("the stall told", lambda: b.evaluate("!document.getElementById('retry').hidden"), timeout=90)
        expect("what the page says", b.evaluate("document.getElementById('loading-text').textContent"),
               "توقّف تحميل اللعبة. تأكّد من الاتصال بالشبكة، ثم حاول مرة أخرى.")
        expect("the button", b.evaluate("document.getElementById('retry').textContent"), "حاول مرة أخرى")
        shown = int(b.evaluate("document.getElementById('bar').getAttribute('aria-valuenow')") or 0)
        if not 0 < shown < 100:
            raise Failure(f"the progress bar at the stall shows {shown} %")
        expect("downloads of huruf.wasm so far", stalling.wasm_requests, 1)
        x, y = json.loads(b.evaluate("JSON.stringify((r => [r.x + r.width / 2, r.y + r.height / 2])"
                                     "(document.getElementById('retry').getBoundingClientRect()))"))
        b.click(x, y)
        game.wait_first(screens.MENU)
        expect("downloads of huruf.wasm", stalling.wasm_requests, 2)
        expect("windows after another try", game.visible_frames(), [screens.MENU])
        expect("the button after another try", b.evaluate("document.getElementById('retry').hidden"), True)
    finally:
        stalling.stop()


# What the page's own policy blocks, and whether a right click's browser
# menu was prevented, as the page's listeners leave each event.
POLICY_SPY = """
window.hurufBlocked = [];
document.addEventListener('securitypolicyviolation', e =>
    window.hurufBlocked.push(e.violatedDirective + ' ' + e.blockedURI));
window.hurufMenus = [];
window.addEventListener('contextmenu', e => window.hurufMenus.push(e.defaultPrevented));
"""


def scenario_rightclick(game, args):
    """The page's Content-Security-Policy blocks nothing of the page's own,
    and a right click on the game opens no browser menu."""
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source=POLICY_SPY)
    game.open()
    width, height = game.viewport()
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", type=kind, x=width // 2, y=height // 2, button="right", clickCount=1)
    wait_for("the right click's menu event", lambda: b.evaluate("window.hurufMenus.length"))
    expect("browser menus prevented", b.evaluate("JSON.stringify(window.hurufMenus)"), "[true]")
    expect("what the page's policy blocked", b.evaluate("JSON.stringify(window.hurufBlocked)"), "[]")


# --- the teacher's page and the children's record ---------------------------------

def control(game, window, name, role):
    """A control of one of the game's windows by its name and role, in sight."""
    def look():
        for n in game.nodes(window):
            if n["name"] == name and n["role"] == role and n["showing"]:
                return n
        return None
    return wait_for(f"{role} {name!r} on {window!r}", look)


def press(game, node):
    r = node["rect"]
    game.browser.click(r[0] + r[2] // 2, r[1] + r[3] // 2)


def wait_window(game, name):
    try:
        wait_for(f"the window {name!r}", lambda: name in game.visible_frames())
    except Failure:
        log("windows:", game.visible_frames())
        raise


def kept(game):
    """Until the game's last copy into the browser's storage has ended (a
    page left during one would lose what it was copying)."""
    wait_for("the record in the browser's storage", lambda: game.browser.evaluate(
        "!!hurufGame.hurufKeep && !hurufGame.hurufKeep.busy && !hurufGame.hurufKeep.again"))


def scenario_record(game, args):
    """A child made at #teacher and a drill played survive a reload and an
    offline start."""
    b = game.browser
    # The teacher's page follows the browser's language, English here; the
    # children's screen is in Arabic.
    b.call("Page.navigate", url=game.server.origin + "/?trace#teacher")
    page, new = "Teacher's page", "New child"
    wait_window(game, page)
    press(game, control(game, page, "Add a child", "Button"))
    wait_window(game, new)
    wait_for("the child's dialog in front", lambda: game.active() == new)

    def typed():
        return control(game, new, "Child's name", "EditableText")["text"]
    # On a loaded machine the first keys can come before the field has the
    # focus its click gives: typed again over what was taken.
    for _ in range(3):
        press(game, control(game, new, "Child's name", "EditableText"))
        for _ in typed():
            b.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Backspace", code="Backspace",
                   windowsVirtualKeyCode=8, nativeVirtualKeyCode=8)
            b.call("Input.dispatchKeyEvent", type="keyUp", key="Backspace", code="Backspace",
                   windowsVirtualKeyCode=8, nativeVirtualKeyCode=8)
        for letter in "سامي":
            b.call("Input.dispatchKeyEvent", type="keyDown", key=letter, text=letter)
            b.call("Input.dispatchKeyEvent", type="keyUp", key=letter)
        try:
            wait_for("the name typed", lambda: typed() == "سامي", timeout=10)
            break
        except Failure:
            log(f"   the field took {typed()!r}; typing again")
    expect("the name typed", typed(), "سامي")
    press(game, control(game, new, "Save", "Button"))
    control(game, page, "سامي", "ListItem")
    log("ok: a child made on the teacher's page")
    kept(game)

    # Who is playing, in a page started afresh: the child, then the menu.
    game.mark = len(b.console)
    b.call("Page.navigate", url=game.server.origin + "/?trace")
    who = "من يلعب؟"
    wait_window(game, who)
    press(game, control(game, who, "سامي", "Button"))
    game.wait_first(screens.MENU)
    play_drill(game, screens.LETTERS, "select4", lambda c: c == ["ط", "ظ", "و", "م"])

    # Kept by the browser: after a reload, and with the server gone.
    kept(game)
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"),
             timeout=60)
    game.server.stop()
    b.call("Page.navigate", url=game.server.origin + "/?trace#teacher")
    wait_window(game, page)
    press(game, control(game, page, "Reports", "ListItem"))
    # The whole class's report: the one child's answers, a line per letter.
    tried = wait_for("the answers in the report", lambda: [
        line for n in game.nodes(page) if n["name"] == "Report"
        for line in n["description"].splitlines() if re.match(r"^\S+: \d+ of \d+$", line)])
    counts = [tuple(int(n) for n in re.findall(r"\d+", line.split(":")[1])) for line in tried]
    expect("right answers and tries in the report", tuple(map(sum, zip(*counts))), (1, 2))
    log("ok: offline, after a reload, the report says", tried)


SCENARIOS = {name[len("scenario_"):]: f for name, f in globals().items() if name.startswith("scenario_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--desktop", required=True,
                        help="the desktop program: its layouts, and its menu to compare with")
    parser.add_argument("--keep", action="store_true", help="keep the screenshots and logs")
    args = parser.parse_args()
    screens.read_beside(args.desktop)
    args.workdir = tempfile.mkdtemp(prefix=f"huruf-web-{args.scenario}-")
    server = browser = game = None
    ok = False
    start = time.monotonic()
    # Stopped from outside (CTest, Ctrl+C): the browser and the servers are
    # still ended below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    try:
        server = HttpServer(os.path.abspath(args.site), args.workdir)
        browser = cdp.Browser(1024, 768, extra_args=["--autoplay-policy=no-user-gesture-required"])
        game = WebGame(browser, server)
        SCENARIOS[args.scenario](game, args)
        ok = True
    except Exception as error:
        log(f"FAILED: {error}" if isinstance(error, Failure) else f"FAILED: {error!r}")
        if browser:
            try:
                log("screenshot:", browser.screenshot(os.path.join(args.workdir, "failure.png")))
            except Failure:
                pass
            log("console, last lines:")
            for _, level, text in browser.console[-30:]:
                log(f"   {level}: {text}")
    finally:
        try:
            stop_all(*[browser.close] if browser else [],
                     *[s.stop for s in {server, game.server if game else None} - {None}])
        except Exception:
            ok = False
        if ok and not args.keep:
            shutil.rmtree(args.workdir, ignore_errors=True)
        else:
            log("kept in", args.workdir)
    log(f"{args.scenario}: {'passed' if ok else 'FAILED'} in {time.monotonic() - start:.1f} s")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
