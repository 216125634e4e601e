# The game in a real window, as the real-window tests and the benchmark
# drive it: a private X server with a window manager and the game running on
# it (Desktop), the game as the child sees it through the accessibility tree
# (Huruf), a drill screen read through its controls (Drill), the steps every
# scenario takes (a drill started at its fastest, a turn answered, the
# program ended) and the runner that gives each scenario a session bus and a
# deadline of its own.
#
# The controls' places come from the layouts as huruf-layouts prints them
# (screens): read on first use, from HURUF_LAYOUTS or the huruf-layouts
# beside the program a driver names, never when a driver is imported.
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from . import xstate
from .layouts import Layouts, Screen
from .waits import Failure, die_with_parent, expect, log, stop_all, wait_for
from .xsession import XSession

DEADLINE = 240  # seconds for a whole scenario; CTest's timeout is longer


class Screens:
    """The game's screens as the tests know them: titles, each window's
    client area at scale 1 in pixels, where the child clicks ((left, top,
    width, height) in twips from the window's client area, as the screens
    lay their controls out), the counters' and the stars' names, and the
    activities a teacher turns on."""

    NAMES = ("LAYOUTS", "TWIPS_PER_PIXEL", "MENU", "LETTERS", "VOWELS", "CLIENT", "CHOICES", "START",
             "STOP", "RIGHT", "TRIES", "FALL", "PIECES", "PLACES", "ACTIVITIES", "ENTRIES")

    def __init__(self):
        self.program = None

    def read_beside(self, program):
        """Reads the layouts of huruf-layouts beside program (unless
        HURUF_LAYOUTS names them), before a test changes the environment."""
        self.program = program
        self.read()

    def __getattr__(self, name):
        if name not in Screens.NAMES:
            raise AttributeError(name)
        self.read()
        return self.__dict__[name]

    def read(self):
        source = os.environ.get("HURUF_LAYOUTS") or self.program
        if not source:
            raise Failure("no layouts: set HURUF_LAYOUTS, or name the game on the command line")
        layouts = Layouts(source)
        menu, letters, vowels = (layouts[n] for n in ("frmgameAAAA", "frmgameB", "frmg15"))
        self.TWIPS_PER_PIXEL = layouts.twips_per_pixel
        self.MENU, self.LETTERS, self.VOWELS = menu.title, letters.title, vowels.title
        self.CLIENT = {s.title: s.client for s in (menu, letters, vowels)}
        self.CHOICES = letters.drill["choiceCount"]
        self.START, self.STOP = layouts.captions["start"], layouts.captions["stop"]
        self.RIGHT = letters.role("rightCounter")["role"]
        self.TRIES = letters.role("triesCounter")["role"]
        self.FALL = letters.role("fallCounter")["role"]
        self.PIECES = {c["role"] for c in letters.controls.values() if c["name"] == letters.drill["pieces"]}
        self.PLACES = {
            menu.title: {place: menu.box(name) for place, name in
                         (("vowels", "Command1"), ("letters", "Command2"), ("exit", "Command3"),
                          ("credit", "Command4"))},
            letters.title: drill_places(letters),
            vowels.title: drill_places(vowels),
        }
        # The activities, (name, title) in the menu's order, and the menu's
        # buttons that open them.
        self.ACTIVITIES = []
        for name in ("frmListenLetter", "frmListenMark", "frmLetterForms"):
            s = Screen(layouts.data["activities"][name], layouts.twips_per_pixel)
            layouts.screens[name] = s
            layouts.by_title[s.title] = s
            self.PLACES[s.title] = drill_places(s)
            self.CLIENT[s.title] = s.client
            self.ACTIVITIES.append((name, s.title))
        self.ENTRIES = [r for r in layouts.data["activityMenu"] if r["name"] == "Command5"]
        for r in self.ENTRIES:
            self.PLACES[menu.title][f"entry{r['index']}"] = tuple(r["box"])
        self.LAYOUTS = layouts


screens = Screens()


def drill_places(screen):
    """Where the child clicks on a drill, and what the test reads, by role."""
    fastest, *_, slowest = screen.speeds()
    places = {
        "fast": fastest[0], "slow": slowest[0],
        "start": screen.role("start"), "back": screen.role("back"), "exit": screen.role("exit"),
        "all": screen.role("allLetters"), "target": screen.role("target"),
        "right": screen.role("rightCounter"), "tries": screen.role("triesCounter"),
        **{f"choice{k}": screen.role("choices", k) for k in range(screens.CHOICES)},
        **{f"select{i}": screen.role("selectors", i)
           for i in range(screen.drill["firstSelector"], screen.drill["lastSelector"] + 1)},
    }
    return {place: tuple(c["box"]) for place, c in places.items()}


class Desktop:
    """A private X server with a window manager and the game running on it."""

    def __init__(self, huruf, workdir, screen="1280x1024", args=(), wm=True):
        self.huruf = huruf
        self.workdir = workdir
        self.screen = screen
        self.args = list(args)
        self.wm = wm
        self.session = XSession(workdir, size=screen, wm=wm)
        self.game = None

    def spawn(self, argv, **kw):
        return self.session.spawn(argv, quiet=False, **kw)

    def start(self):
        self.session.start()
        os.environ.update(self.session.env)
        os.environ.pop("WAYLAND_DISPLAY", None)
        os.environ.pop("QT_QPA_PLATFORM", None)
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        # The accessibility bus must be up before the game asks for it.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                       check=True, stdout=subprocess.DEVNULL, timeout=30)
        self.game_err = open(os.path.join(self.workdir, "huruf.stderr"), "w+")
        # The game's trace tells each mouse press that reached it.
        self.trace = os.environ.get("HURUF_TRACE") or os.path.join(self.workdir, "trace")
        self.traced = (0, 0, 0)  # how far the trace was read, the mouse and key presses in it
        self.game = self.spawn([self.huruf, *self.args], stderr=self.game_err,
                               env=dict(os.environ, HURUF_TRACE=self.trace))

    def presses(self, kind=b"press"):
        """How many mouse presses (or key presses, kind b"key") have reached the game."""
        read, mouse, keys = self.traced
        try:
            with open(self.trace, "rb") as f:
                f.seek(read)
                chunk = f.read()
        except FileNotFoundError:
            return 0
        whole = chunk[:chunk.rfind(b"\n") + 1]  # the last line may be half written
        kinds = [line.split()[1:2] for line in whole.splitlines()]
        mouse += kinds.count([b"press"])
        keys += kinds.count([b"key"])
        self.traced = (read + len(whole), mouse, keys)
        return keys if kind == b"key" else mouse

    def mode(self):
        """The game's own mode, "full" or "windowed", as it last told it in
        its trace: what every window is to settle in."""
        with open(self.trace, "rb") as f:
            whole = f.read()
        told = [line.split()[2:3] for line in whole[:whole.rfind(b"\n") + 1].splitlines()
                if line.split()[1:2] == [b"mode"]]
        return told[-1][0].decode() if told else "windowed"

    def stop(self):
        self.session.stop()

    def screenshot(self, name):
        path = os.path.join(self.workdir, name + ".png")
        subprocess.run(["/usr/bin/import", "-window", "root", path], timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path


class Huruf:
    """The game as the child sees it: its windows, its controls' names."""

    def __init__(self, desktop):
        self.desktop = desktop
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        import pyatspi
        self.Atspi = Atspi
        self.pyatspi = pyatspi
        self.titles = {}  # X window id -> title; a window keeps its title
        # In full screen each window draws its client area scaled to fit it.
        self.full_screen = "--fullscreen" in desktop.args
        self.app = wait_for("the game in the accessibility tree", self._find_app, timeout=30)
        # Captions and states change all the time: always ask the game.
        self.app.set_cache_mask(Atspi.Cache.NONE)

    def _find_app(self):
        desk = self.pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and a.name == "huruf" and a.get_process_id() == self.desktop.game.pid:
                return a
        return None

    # --- windows -------------------------------------------------------
    def x_windows(self):
        """Title -> X window id of the game's mapped windows."""
        out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                              str(self.desktop.game.pid), "--name", "."],
                             capture_output=True, text=True).stdout.split()
        titles = {}
        for wid in out:
            if wid not in self.titles:
                self.titles[wid] = subprocess.run(["xdotool", "getwindowname", wid],
                                                  capture_output=True, text=True).stdout.strip()
            if self.titles[wid] in screens.PLACES:
                titles[self.titles[wid]] = wid
        return titles

    def geometry(self, title):
        """The window's client area on the screen: x, y, width, height."""
        wid = wait_for(f"window {title!r} on screen", lambda: self.x_windows().get(title))
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
        return tuple(int(info.split(field)[1].split()[0]) for field in
                     ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"))

    def origin(self, title):
        return self.geometry(title)[:2]

    def scale(self, title, geometry=None):
        """How the window draws its twips: scale and the screen pixel of 0,0
        (of its geometry on the screen, or of the one given)."""
        x, y, w, h = geometry or self.geometry(title)
        if not self.full_screen:
            return 1.0, x, y
        cw, ch = screens.CLIENT[title]
        s = min(w / cw, h / ch)
        return s, x + math.floor((w - cw * s) / 2 + 0.5), y + math.floor((h - ch * s) / 2 + 0.5)

    def pixels(self, title, left, top, width, height):
        """A twips box on the screen, edges converted as the game converts them."""
        s, ox, oy = self.scale(title)
        return screens.LAYOUTS[title].pixels((left, top, width, height), s, (ox, oy))

    def frame(self, title):
        for i in range(self.app.childCount):
            f = self.app.getChildAtIndex(i)
            if f is not None and f.name == title:
                return f
        return None

    @staticmethod
    def name(acc):
        # The client library keeps names it has seen; ask the game each time.
        acc.clear_cache()
        return acc.name

    def showing(self, acc):
        # A hidden control reports empty extents; its state alone may lag.
        if not acc.getState().contains(self.pyatspi.STATE_SHOWING):
            return False
        return acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS).width > 0

    def visible_frames(self):
        return sorted(t for t in self.x_windows())

    def nodes(self, title):
        f = self.frame(title)
        out = []

        def walk(a):
            for i in range(a.childCount):
                c = a.getChildAtIndex(i)
                if c is not None:
                    out.append(c)
                    walk(c)
        if f is not None:
            walk(f)
        return out

    def node_at(self, title, place, role):
        """The control whose extents are the layout's place for it."""
        x, y, w, _ = self.pixels(title, *screens.PLACES[title][place])
        for n in self.nodes(title):
            if n.getRoleName() != role:
                continue
            e = n.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            if abs(e.x - x) <= 1 and abs(e.width - w) <= 1 and (
                    place == "target" or abs(e.y - y) <= 1):
                return n
        raise Failure(f"no {role} at the place of {place} on {title!r}")

    def field(self, title, name):
        for n in self.nodes(title):
            if n.getRoleName() == "text" and n.name == name:
                return n
        raise Failure(f"no field {name!r} on {title!r}")

    def text(self, field):
        t = field.queryText()
        return t.getText(0, t.characterCount)

    def stars(self, title):
        return sum(1 for n in self.nodes(title) if self.name(n) in screens.PIECES and self.showing(n))

    # --- input ---------------------------------------------------------
    def place(self, title, place):
        """The pixel at the middle of a control, on the screen."""
        x, y, w, h = self.pixels(title, *screens.PLACES[title][place])
        return x + w // 2, y + h // 2

    def click(self, title, place):
        x, y = self.place(title, place)
        before = self.desktop.presses()
        # No --sync: it waits for the pointer to move, forever when it is there.
        argv = ["xdotool", "mousemove", str(x), str(y), "click", "1"]
        subprocess.run(argv, check=True)
        # On a machine loaded with tests side by side a press has been seen
        # lost before it reached the game, between the X server and the
        # window manager; the game never saw it, so clicking again is no
        # second click.
        try:
            wait_for("the press reaching the game", lambda: self.desktop.presses() > before, timeout=3)
        except Failure:
            log(f"a click on {place!r} of {title!r} did not reach the game; clicking once more")
            subprocess.run(argv, check=True)
            wait_for("the press reaching the game", lambda: self.desktop.presses() > before)

    def activate(self, title):
        wid = wait_for(f"window {title!r}", lambda: self.x_windows().get(title))
        subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(f"{title!r} active", lambda: subprocess.run(
            ["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip() == wid)
        return wid

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=True)

    def ended(self):
        return self.desktop.game.poll() is not None


class Drill:
    """One drill screen of the running game, read through its controls."""

    def __init__(self, game, title):
        self.game, self.title = game, title
        g = game
        self.choices = [g.node_at(title, f"choice{k}", "label") for k in range(screens.CHOICES)]
        self.target = g.node_at(title, "target", "label")
        self.right = g.field(title, screens.RIGHT)
        self.tries = g.field(title, screens.TRIES)

    def captions(self):
        return [self.game.name(c) for c in self.choices]

    def counters(self):
        return int(self.game.text(self.right)), int(self.game.text(self.tries))

    def target_top(self):
        """The scale the window draws at and the target's top in pixels from
        the top of the drawn client area, both from the window's place as
        the game has it, read around the target's, at each look: where the
        window manager puts the window, or is still moving it, does not
        matter. None while the window moves."""
        g, coords = self.game, self.game.pyatspi.DESKTOP_COORDS

        def window():
            w = g.frame(self.title).queryComponent().getExtents(coords)
            return w.x, w.y, w.width, w.height
        before = window()
        top = self.target.queryComponent().getExtents(coords).y
        if window() != before:
            return None
        s, _, oy = g.scale(self.title, before)
        return s, top - oy

    def answer(self, right, stop_first=False):
        """Waits for a fresh turn and answers it (stopping the fall first, if
        asked, so that the turn stays); returns the caption clicked."""
        g = self.game
        # A new turn starts with the target shown at the top; click then, while
        # it has most of its fall before it: at the top or one step down (and
        # a pixel and a half for the rounding), so that a slow machine (a
        # sanitized build) whose every look at the screen takes a while still
        # finds one.
        step = screens.LAYOUTS[self.title].drill["fall"]["step"] / screens.TWIPS_PER_PIXEL + 1.5

        def fresh():
            if not g.showing(self.target):
                return False
            place = self.target_top()
            return place and 0 <= place[1] <= step * place[0] and g.name(self.target)
        wait_for("a fresh turn", fresh, timeout=40, every=0.02)
        want = g.name(self.target)
        caps = self.captions()
        if want not in caps:
            raise Failure(f"target {want!r} is not among the choices {caps}")
        if stop_first:
            # Stopping may set the target anew (the letters drill's start
            # button does): it is read again after.
            g.click(self.title, "start")
            start = g.node_at(self.title, "start", "push button")
            wait_for("the fall stopped", lambda: g.name(start) != screens.STOP)
            want = g.name(self.target)
            if want not in caps:
                raise Failure(f"target {want!r} is not among the choices {caps}")
        k = caps.index(want) if right else (caps.index(want) + 1) % screens.CHOICES
        g.click(self.title, f"choice{k}")
        log(f"   target {want!r}, clicked {caps[k]!r}")
        return caps[k]


def start_fast(game, title):
    game.click(title, "fast")
    game.click(title, "start")
    start = game.node_at(title, "start", "push button")
    wait_for("the start button saying stop", lambda: game.name(start) == screens.STOP)


def open_group5_falling(game, full_screen=False):
    """The letters drill opened from the menu, group 5 picked and falling fast."""
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    if full_screen:
        wait_for("the letters drill covering the screen", lambda: covers_the_screen(game, screens.LETTERS))
    d = Drill(game, screens.LETTERS)
    expect("group 1 loaded on opening", d.captions(), ["د", "ذ", "ر", "ز"])
    game.click(screens.LETTERS, "select4")
    wait_for("group 5 loaded", lambda: d.captions() == ["ط", "ظ", "و", "م"])
    start_fast(game, screens.LETTERS)
    return d


def answer_and_check(drill, right, stop_first=False):
    g = drill.game
    r0, t0 = drill.counters()
    s0 = g.stars(drill.title)
    drill.answer(right, stop_first)
    wait_for("the answer counted", lambda: drill.counters()[1] == t0 + 1)
    wait_for("the target hidden", lambda: not g.showing(drill.target))
    expect("right answers", drill.counters()[0], r0 + (1 if right else 0))
    expect("stars", g.stars(drill.title), s0 + 1 if right else max(0, s0 - 1))


def wait_ended(game, status=0):
    code = wait_for("the program to end", lambda: game.desktop.game.poll() is not None
                    and [game.desktop.game.returncode], timeout=20)[0]
    expect("exit status", code, status)


def ensure_a_window(game):
    if not game.ended() and not game.visible_frames():
        raise Failure("the program runs on with no window visible")


def covers_the_screen(game, title):
    width, height = (int(v) for v in game.desktop.screen.split("x"))
    return game.geometry(title) == (0, 0, width, height)


def settled_places(game, shown, hold=1.0):
    """Each window's place and size once none has moved for hold seconds: on
    a loaded machine the window manager's place and then the game's own may
    come a while after the size."""
    last, since = None, time.monotonic()

    def settled():
        nonlocal last, since
        places = {t: game.geometry(t) for t in shown}
        if places != last:
            last, since = places, time.monotonic()
        return places if time.monotonic() - since >= hold else None
    return wait_for("the windows in their places", settled, timeout=60, every=0.1)


def hold_f11(game, full_screen):
    """F11 held on the active window: the mode changes once, for every window."""
    shown = game.visible_frames()
    before = {t: game.geometry(t) for t in shown}
    subprocess.run(["xset", "r", "on"], check=True)
    subprocess.run(["xset", "r", "rate", "20", "100"], check=True)
    subprocess.run(["xdotool", "keydown", "F11", "sleep", "0.5", "keyup", "F11"], check=True)
    game.full_screen = full_screen
    if full_screen:
        wait_for("every window full screen", lambda: all(covers_the_screen(game, t) for t in shown))
    else:
        wait_for("every window its own size", lambda: all(
            game.geometry(t)[2:] == screens.CLIENT[t] for t in shown))
    # Held, it repeated; the mode stays as the first press set it.
    time.sleep(0.3)
    expect("windows after F11 held", game.visible_frames(), shown)
    for t in shown:
        expect(f"{t!r} full screen", covers_the_screen(game, t), full_screen)
    return before


def one_mode(game, shown, windowed):
    """"full" when every shown window covers the screen, "windowed" when each
    has its own place and size exactly, else None."""
    places = {t: game.geometry(t) for t in shown}
    width, height = (int(v) for v in game.desktop.screen.split("x"))
    if all(p == (0, 0, width, height) for p in places.values()):
        return "full"
    if places == windowed:
        return "windowed"
    return None


def steady_mode(game, shown, windowed, hold=4.0):
    """The mode every window is in, once it has stayed so for hold seconds."""
    last, since = None, time.monotonic()

    def steady():
        nonlocal last, since
        mode = one_mode(game, shown, windowed)
        if mode != last:
            last, since = mode, time.monotonic()
        return mode if mode and time.monotonic() - since >= hold else None
    return wait_for("every window in one mode, steady", steady, timeout=90, every=0.25)


def colours_in(path, x, y, w, h):
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format", "%k", "info:"],
                         capture_output=True, text=True, timeout=30).stdout
    return int(out or 0)


def drawn_scaled(game, title):
    """The screenshot shows the window on top scaled to fit and centred: its
    margins plain, its back button where the scaled layout puts it (once a
    loaded machine has painted it)."""
    game.full_screen = True
    _, ox, oy = game.scale(title)
    width, height = (int(v) for v in game.desktop.screen.split("x"))
    bx, by, bw, bh = game.pixels(title, *screens.PLACES[title]["back"])

    def look():
        shot = game.desktop.screenshot("mashed")
        margin = colours_in(shot, 0, 0, ox - 2, height) if ox > 2 else colours_in(shot, 0, 0, width, oy - 2)
        button = colours_in(shot, bx + 2, by + 2, bw - 4, bh - 4)
        return margin == 1 and button >= 3 or Failure(
            f"{margin} colours in its margin, {button} on its back button (screenshot {shot})")
    try:
        wait_for(f"{title!r} full screen drawn scaled", look, timeout=30, every=0.5)
    except Failure as error:
        raise Failure(f"{title!r} full screen is not drawn scaled: {error}")
    log(f"ok: {title!r} drawn scaled and centred from {ox},{oy}")


def run_guarded(desktop, body, deadline=DEADLINE, cleanups=()):
    """Runs body() within deadline seconds; on a failure says why and leaves a
    screenshot. Always stops the desktop, then runs the cleanups, and shows
    what the game wrote on standard error. True when body() passed."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure("scenario deadline")))
    signal.alarm(deadline)
    ok = False
    try:
        body()
        ok = True
    except Exception as error:
        # A tool that failed or hung is a failure like any other: said, and
        # what was started is still ended below.
        log(f"FAIL: {error}" if isinstance(error, Failure) else f"FAIL: {error!r}")
        # Where a click or a key that never reached the game went.
        log(xstate.describe())
        try:
            log("screenshot:", desktop.screenshot("failure"))
        except Exception:
            pass
    finally:
        signal.alarm(0)
        try:
            stop_all(desktop.stop, *cleanups)
        except Exception:
            ok = False
        if desktop.game is not None:
            desktop.game_err.seek(0)
            err = desktop.game_err.read()
            if err.strip():
                log("huruf's standard error:\n" + err)
    return ok


# LeakSanitizer's own failure (its tracer, stopping the threads to look
# for leaks as the game ends, crashed once in eight sanitized runs on a
# loaded machine): the tool broke, it found nothing. A leak it finds says
# "detected memory leaks" instead, and fails as any fault does.
SANITIZER_BROKE = "LeakSanitizer has encountered a fatal error"


def sanitizer_broke(workdir):
    for folder, _, files in os.walk(workdir):
        for f in files:
            if f.endswith(".stderr"):
                with open(os.path.join(folder, f), errors="replace") as out:
                    if SANITIZER_BROKE in out.read():
                        return True
    return False


def run_in_own_session(script, huruf, name, prefix, run, clear_env=()):
    """Runs run(huruf, name, workdir) inside a session bus and a runtime
    directory of its own (script runs itself again there), so that tests
    running side by side never meet; exits with its status. A run that
    failed only because the sanitizer itself broke runs once more."""
    workdir = os.environ.get("HURUF_E2E_DIR")
    if workdir:
        screens.read_beside(huruf)
        sys.exit(0 if run(huruf, name, workdir) else 1)
    code, workdir = run_session(script, huruf, name, prefix, clear_env)
    if code != 0 and sanitizer_broke(workdir):
        log(f"{prefix} {name}: {SANITIZER_BROKE}; once more (the first run is in {workdir})")
        code, workdir = run_session(script, huruf, name, prefix, clear_env)
    if code == 0:
        shutil.rmtree(workdir, ignore_errors=True)
        log(f"{prefix} {name}: passed")
    else:
        log(f"{prefix} {name}: FAILED (screenshot and the game's output in {workdir})")
    sys.exit(1 if code else 0)


def run_session(script, huruf, name, prefix, clear_env):
    workdir = tempfile.mkdtemp(prefix=f"{prefix}-{name}-")
    env = dict(os.environ, HURUF_E2E_DIR=workdir, XDG_RUNTIME_DIR=workdir,
               HOME=workdir, XDG_CACHE_HOME=os.path.join(workdir, "cache"))
    for var in clear_env:
        env.pop(var, None)
    # A group of its own, so that a SIGTERM (or Ctrl+C) reaches the run
    # inside, which ends what it started, and not only the bus around it.
    inner = subprocess.Popen(["dbus-run-session", "--", sys.executable, os.path.abspath(script),
                              huruf, name], env=env, preexec_fn=die_with_parent, start_new_session=True)
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: os.killpg(inner.pid, signal.SIGTERM))
    return inner.wait(), workdir
