#!/usr/bin/python3
# The real program in a real window: starts a private X server with a window
# manager, runs huruf on it, clicks and types with real X input at the
# controls' places (from the layouts as huruf-layouts prints them, beside the
# program) and reads what the child would see through the accessibility tree.
#
# Run with Debian's python, which has pyatspi:
#   /usr/bin/python3 huruf_e2e.py HURUF SCENARIO
# It runs itself again inside a session bus of its own.
# Scenarios: session, exit-menu, exit-letters, exit-vowels, frames, keys,
# fullscreen, mashed-f11, mashed-f11-no-wm.
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers import xstate  # noqa: E402
from drivers.layouts import Layouts  # noqa: E402
from drivers.waits import (Failure, die_with_parent, expect, log, stop_all, stop_processes,  # noqa: E402,F401
                           wait_for)
from drivers.xsession import XSession  # noqa: E402

DEADLINE = 240  # seconds for a whole scenario; CTest's timeout is longer

# The layouts of the game under test: HURUF_LAYOUTS names huruf-layouts, or
# it lies beside the program named first on the command line.
LAYOUTS = Layouts(os.environ.get("HURUF_LAYOUTS") or sys.argv[1])
TWIPS_PER_PIXEL = LAYOUTS.twips_per_pixel
_MENU, _LETTERS, _VOWELS = (LAYOUTS[n] for n in ("frmgameAAAA", "frmgameB", "frmg15"))
MENU, LETTERS, VOWELS = _MENU.title, _LETTERS.title, _VOWELS.title
# Each window's client area at scale 1, in pixels.
CLIENT = {s.title: s.client for s in (_MENU, _LETTERS, _VOWELS)}
CHOICES = _LETTERS.drill["choiceCount"]

START, STOP = LAYOUTS.captions["start"], LAYOUTS.captions["stop"]
RIGHT = _LETTERS.role("rightCounter")["role"]
TRIES = _LETTERS.role("triesCounter")["role"]
FALL = _LETTERS.role("fallCounter")["role"]
PIECES = {c["role"] for c in _LETTERS.controls.values() if c["name"] == _LETTERS.drill["pieces"]}


def drill_places(screen):
    """Where the child clicks on a drill, and what the test reads, by role."""
    fastest, *_, slowest = screen.speeds()
    places = {
        "fast": fastest[0], "slow": slowest[0],
        "start": screen.role("start"), "back": screen.role("back"), "exit": screen.role("exit"),
        "all": screen.role("allLetters"), "target": screen.role("target"),
        "right": screen.role("rightCounter"), "tries": screen.role("triesCounter"),
        **{f"choice{k}": screen.role("choices", k) for k in range(CHOICES)},
        **{f"select{i}": screen.role("selectors", i)
           for i in range(screen.drill["firstSelector"], screen.drill["lastSelector"] + 1)},
    }
    return {place: tuple(c["box"]) for place, c in places.items()}


# Where the child clicks: (left, top, width, height) in twips from the
# window's client area, as the screens lay their controls out.
PLACES = {
    MENU: {place: _MENU.box(name) for place, name in
           (("vowels", "Command1"), ("letters", "Command2"), ("exit", "Command3"), ("credit", "Command4"))},
    LETTERS: drill_places(_LETTERS),
    VOWELS: drill_places(_VOWELS),
}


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
            if self.titles[wid] in PLACES:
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
        cw, ch = CLIENT[title]
        s = min(w / cw, h / ch)
        return s, x + math.floor((w - cw * s) / 2 + 0.5), y + math.floor((h - ch * s) / 2 + 0.5)

    def pixels(self, title, left, top, width, height):
        """A twips box on the screen, edges converted as the game converts them."""
        s, ox, oy = self.scale(title)
        return LAYOUTS[title].pixels((left, top, width, height), s, (ox, oy))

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
        x, y, w, _ = self.pixels(title, *PLACES[title][place])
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
        return sum(1 for n in self.nodes(title) if self.name(n) in PIECES and self.showing(n))

    # --- input ---------------------------------------------------------
    def place(self, title, place):
        """The pixel at the middle of a control, on the screen."""
        x, y, w, h = self.pixels(title, *PLACES[title][place])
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
        self.choices = [g.node_at(title, f"choice{k}", "label") for k in range(CHOICES)]
        self.target = g.node_at(title, "target", "label")
        self.right = g.field(title, RIGHT)
        self.tries = g.field(title, TRIES)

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
        step = LAYOUTS[self.title].drill["fall"]["step"] / TWIPS_PER_PIXEL + 1.5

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
            wait_for("the fall stopped", lambda: g.name(start) != STOP)
            want = g.name(self.target)
            if want not in caps:
                raise Failure(f"target {want!r} is not among the choices {caps}")
        k = caps.index(want) if right else (caps.index(want) + 1) % CHOICES
        g.click(self.title, f"choice{k}")
        log(f"   target {want!r}, clicked {caps[k]!r}")
        return caps[k]


def start_fast(game, title):
    game.click(title, "fast")
    game.click(title, "start")
    start = game.node_at(title, "start", "push button")
    wait_for("the start button saying stop", lambda: game.name(start) == STOP)


def open_group5_falling(game, full_screen=False):
    """The letters drill opened from the menu, group 5 picked and falling fast."""
    game.click(MENU, "letters")
    game.activate(LETTERS)
    if full_screen:
        wait_for("the letters drill covering the screen", lambda: covers_the_screen(game, LETTERS))
    d = Drill(game, LETTERS)
    expect("group 1 loaded on opening", d.captions(), ["د", "ذ", "ر", "ز"])
    game.click(LETTERS, "select4")
    wait_for("group 5 loaded", lambda: d.captions() == ["ط", "ظ", "و", "م"])
    start_fast(game, LETTERS)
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


# --- scenarios ---------------------------------------------------------------

def scenario_session(game):
    """A child's whole session through both drills."""
    expect("windows at start", game.visible_frames(), [MENU])
    d = open_group5_falling(game)
    answer_and_check(d, right=True)
    answer_and_check(d, right=True)
    # The same turn takes no second answer. The fall is stopped before the
    # answer, so that no next turn can come before the clicks that find
    # this one locked.
    answer_and_check(d, right=False, stop_first=True)
    _, tries = d.counters()
    d.game.click(LETTERS, "choice0")
    d.game.click(LETTERS, "choice1")
    expect("a locked turn counts nothing", d.counters()[1], tries)
    game.click(LETTERS, "start")
    start = game.node_at(LETTERS, "start", "push button")
    wait_for("the fall going on", lambda: game.name(start) == STOP)

    # Walking through all the groups: the choices change on their own.
    before = d.captions()
    game.click(LETTERS, "all")
    wait_for("the next group to come", lambda: d.captions() != before, timeout=30)
    log("ok: all letters moved on from", before, "to", d.captions())
    answer_and_check(d, right=True)

    game.click(LETTERS, "back")
    wait_for("the drill hidden", lambda: game.visible_frames() == [MENU])
    start = game.node_at  # the start caption is read again on reopening

    game.activate(MENU)
    game.click(MENU, "vowels")
    game.activate(VOWELS)
    v = Drill(game, VOWELS)
    game.click(VOWELS, "select12")
    wait_for("seen loaded", lambda: v.captions()[0] == "س\u064E")
    start_fast(game, VOWELS)
    answer_and_check(v, right=True)
    answer_and_check(v, right=False)
    before = v.captions()
    game.click(VOWELS, "all")
    wait_for("the next letter to come", lambda: v.captions() != before, timeout=30)
    log("ok: all letters moved on from", before, "to", v.captions())

    game.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [MENU])

    # Both drills open side by side; the letters drill kept its counts.
    game.activate(MENU)
    game.click(MENU, "letters")
    game.activate(LETTERS)
    wait_for("the letters drill again", lambda: LETTERS in game.visible_frames())
    expect("letters start caption after back", game.name(start(LETTERS, "start", "push button")), START)
    expect("letters counters kept", d.counters(), (3, 4))
    game.activate(MENU)
    game.click(MENU, "vowels")
    wait_for("both drills shown", lambda: game.visible_frames() == sorted([MENU, LETTERS, VOWELS]))
    game.activate(VOWELS)
    game.click(VOWELS, "exit")
    wait_ended(game)
    expect("what a session with no child made left in the data and settings folders",
           written_by_the_game(), [])


def written_by_the_game():
    """The game's files in the user's data and settings folders."""
    home = os.environ["HOME"]
    found = []
    for top in {os.environ.get("XDG_DATA_HOME") or os.path.join(home, ".local", "share"),
                os.environ.get("XDG_CONFIG_HOME") or os.path.join(home, ".config")}:
        for folder, _, files in os.walk(top):
            found += [os.path.join(folder, f) for f in files
                      if "huruf" in os.path.join(folder, f).lower() or f.startswith("record.sqlite")]
    return sorted(found)


def make_exit(where):
    def scenario(game):
        if where != MENU:
            game.click(MENU, "letters" if where == LETTERS else "vowels")
            game.activate(where)
            start_fast(game, where)
        game.click(where, "exit")
        wait_ended(game)
    return scenario


def ensure_a_window(game):
    if not game.ended() and not game.visible_frames():
        raise Failure("the program runs on with no window visible")


def scenario_frames(game):
    """Resized, minimised, restored and closed through the frame mid-drill."""
    game.click(MENU, "letters")
    game.activate(LETTERS)
    start_fast(game, LETTERS)
    d = Drill(game, LETTERS)
    fall = game.field(LETTERS, FALL)
    wid = game.x_windows()[LETTERS]

    def falls():
        n = int(game.text(fall))
        return lambda: int(game.text(fall)) > n + 2

    subprocess.run(["xdotool", "windowsize", "--sync", wid, "400", "300"], check=True)
    wait_for("the fall going on in a small window", falls())
    subprocess.run(["xdotool", "windowsize", "--sync", wid, "1100", "700"], check=True)
    wait_for("the fall going on in a big window", falls())
    subprocess.run(["xdotool", "windowminimize", "--sync", wid], check=True)
    wait_for("the drill minimised", lambda: LETTERS not in game.visible_frames())
    ensure_a_window(game)
    wait_for("the fall going on minimised", falls())
    subprocess.run(["wmctrl", "-i", "-a", wid], check=True)
    wait_for("the drill restored", lambda: LETTERS in game.visible_frames())
    # Clicked where it rests: openbox may still be moving a restored window
    # (seen going from y 613 to 244 in four steps on a loaded machine).
    settled_places(game, [LETTERS])
    answer_and_check(d, right=True)

    # Closing the drill's frame goes back to the menu.
    subprocess.run(["wmctrl", "-i", "-c", wid], check=True)
    wait_for("back on the menu", lambda: game.visible_frames() == [MENU])
    ensure_a_window(game)

    # Minimise the menu with a drill open, then close the drill's frame: the
    # menu comes forward again rather than the game running on unseen.
    game.click(MENU, "vowels")
    game.activate(VOWELS)
    start_fast(game, VOWELS)
    menu = game.x_windows()[MENU]
    subprocess.run(["xdotool", "windowminimize", "--sync", menu], check=True)
    wait_for("the menu minimised", lambda: MENU not in game.visible_frames())
    subprocess.run(["wmctrl", "-i", "-c", game.x_windows()[VOWELS]], check=True)
    wait_for("the menu back in sight", lambda: game.visible_frames() == [MENU])

    # Closing the menu's frame ends the game.
    subprocess.run(["wmctrl", "-i", "-c", game.x_windows()[MENU]], check=True)
    wait_ended(game)


# Every key of a keyboard, held long enough to repeat; F11, which turns full
# screen on and off, is held on its own at the end.
KEYS = ([chr(c) for c in range(ord("a"), ord("z") + 1)] + [str(d) for d in range(10)]
        + [f"F{n}" for n in range(1, 13) if n != 11]
        + ["grave", "minus", "equal", "bracketleft", "bracketright", "backslash", "semicolon",
           "apostrophe", "comma", "period", "slash", "Left", "Right", "Up", "Down", "Home",
           "End", "Prior", "Next", "Insert", "Delete", "BackSpace", "Shift_L", "Control_L",
           "Alt_L", "Super_L", "Menu", "Caps_Lock", "Num_Lock", "KP_0", "KP_5", "KP_Add",
           "KP_Multiply", "KP_Enter", "Pause", "Print", "Scroll_Lock", "space", "Return",
           "Tab", "Escape"])


def scenario_keys(game):
    """Every key held on each screen, a harmless button holding the focus."""
    subprocess.run(["xset", "r", "on"], check=True)
    subprocess.run(["xset", "r", "rate", "20", "100"], check=True)
    game.click(MENU, "letters")
    game.activate(LETTERS)
    start_fast(game, LETTERS)
    game.activate(MENU)
    game.click(MENU, "vowels")
    game.activate(VOWELS)
    start_fast(game, VOWELS)
    drills = [Drill(game, t) for t in (LETTERS, VOWELS)]
    for title, harmless in ((MENU, "credit"), (LETTERS, "slow"), (VOWELS, "slow")):
        if title not in game.visible_frames():
            game.activate(MENU)
            game.click(MENU, "letters" if title == LETTERS else "vowels")
        game.activate(title)
        before = game.visible_frames()
        x, y = game.place(title, harmless)
        wid = game.x_windows()[title]
        for first in range(0, len(KEYS), 10):
            keys = KEYS[first:first + 10]
            # Before each key the window is made the active one (so that the
            # key cannot go to another screen while a busy machine is slow to
            # switch) and a click gives the harmless button the focus again;
            # each key is held for several repeats.
            chain = []
            for keysym in keys:
                chain += ["windowactivate", "--sync", wid, "mousemove", str(x), str(y), "click", "1",
                          "keydown", keysym, "sleep", "0.08", "keyup", keysym]
            subprocess.run(["xdotool", *chain], check=True)
            if game.ended():
                raise Failure(f"holding one of {keys} on {title!r} ended the game"
                              f" (status {game.desktop.game.returncode})")
            ensure_a_window(game)
            for d in drills:
                r, t = d.counters()
                if r > t:
                    raise Failure(f"holding one of {keys}: {r} right of {t} tries")
            if "Escape" not in keys and title not in game.visible_frames():
                raise Failure(f"holding one of {keys} took {title!r} out of sight")
        want = [t for t in before if t != title or title == MENU]
        if title != MENU:
            # Held Esc went back from the drill; the other drill stays open.
            wait_for("the drill gone back", lambda: game.visible_frames() == want)
        log(f"ok: every key held on {title!r}")
    game.activate(MENU)
    hold_f11(game, full_screen=True)
    hold_f11(game, full_screen=False)
    game.click(MENU, "exit")
    wait_ended(game)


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
            game.geometry(t)[2:] == CLIENT[t] for t in shown))
    # Held, it repeated; the mode stays as the first press set it.
    time.sleep(0.3)
    expect("windows after F11 held", game.visible_frames(), shown)
    for t in shown:
        expect(f"{t!r} full screen", covers_the_screen(game, t), full_screen)
    return before


def scenario_fullscreen(game):
    """Started full screen: the menu and a drill cover the screen and are
    played by clicks at their scaled places; F11 gives each window its own
    size and place back, and Esc is still back."""
    expect("windows at start", game.visible_frames(), [MENU])
    wait_for("the menu covering the screen", lambda: covers_the_screen(game, MENU))
    s, ox, oy = game.scale(MENU)
    log(f"ok: the menu drawn at {s:.3f}, its client area from {ox},{oy}")
    # The accessibility tree has each control where it is drawn.
    game.node_at(MENU, "letters", "push button")
    d = open_group5_falling(game, full_screen=True)
    answer_and_check(d, right=True)
    answer_and_check(d, right=False)
    answer_and_check(d, right=True)

    # Back to windows of their own, and full screen again: the same places.
    hold_f11(game, full_screen=False)
    expect("letters drill size", game.geometry(LETTERS)[2:], CLIENT[LETTERS])
    expect("menu size", game.geometry(MENU)[2:], CLIENT[MENU])
    windowed = settled_places(game, (MENU, LETTERS))
    d = Drill(game, LETTERS)
    answer_and_check(d, right=True)
    hold_f11(game, full_screen=True)
    d = Drill(game, LETTERS)
    answer_and_check(d, right=True)
    hold_f11(game, full_screen=False)
    expect("each window's own place and size", settled_places(game, (MENU, LETTERS)), windowed)
    hold_f11(game, full_screen=True)

    # Esc is back: the menu, still full screen; the drill opens full screen.
    game.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [MENU])
    expect("menu full screen after back", covers_the_screen(game, MENU), True)
    game.activate(MENU)
    game.click(MENU, "vowels")
    game.activate(VOWELS)
    wait_for("the vowels drill covering the screen", lambda: covers_the_screen(game, VOWELS))
    v = Drill(game, VOWELS)
    game.click(VOWELS, "select12")
    wait_for("seen loaded", lambda: v.captions()[0] == "س\u064E")
    start_fast(game, VOWELS)
    answer_and_check(v, right=True)
    game.click(VOWELS, "exit")
    wait_ended(game)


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
    bx, by, bw, bh = game.pixels(title, *PLACES[title]["back"])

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


def keys_probed(game):
    """Where keys that never reached the game went: the X server's focus,
    pointer and grabs, then whether one more key reaches the game through
    the X server's input as the keys before did, and one sent to the drill's
    window itself (past focus and grabs)."""
    told = [xstate.describe()]
    for how, argv in (("as input", ["xdotool", "key", "F11"]),
                      ("to the drill's window", ["xdotool", "key", "--window", game.x_windows().get(LETTERS, "0"),
                                                 "F11"])):
        taken = game.desktop.presses(b"key")
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for("a probe key", lambda: game.desktop.presses(b"key") > taken, timeout=10)
            told.append(f"a key sent {how} then reached the game")
        except Failure:
            told.append(f"a key sent {how} then did not reach the game either")
    return "; ".join(told)


def scenario_mashed_f11(game):
    """F11 hammered on a falling drill, in bursts of every length: once the
    window manager has answered, every window is in one mode, full screen
    scaled or each its own place to the pixel, and one more F11 turns them
    all to the other."""
    game.click(MENU, "letters")
    wait_for("the letters drill", lambda: LETTERS in game.visible_frames())
    if game.desktop.wm:
        game.activate(LETTERS)
    start_fast(game, LETTERS)
    shown = [MENU, LETTERS]
    # Each window's own place, once the window manager has drawn its frame.
    windowed = settled_places(game, shown)
    # The pointer rests on the drill: with no window manager the keys go
    # where it is.
    x, y = game.place(LETTERS, "right")
    mode = "windowed"
    def press(presses, delay):
        taken = game.desktop.presses(b"key")
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "key", "--delay", str(delay),
                        *["F11"] * presses], check=True)
        try:
            wait_keys(presses, taken)
        except Failure as error:
            raise Failure(f"{error}; {keys_probed(game)}")

    def wait_keys(presses, taken):
        if presses == 1:
            wait_for("the game taking the key", lambda: game.desktop.presses(b"key") > taken, timeout=60)
            return
        # In a storm a key can reach no window of the game while the window
        # manager moves the focus between them: the keys have all arrived
        # once no more come for a second.
        last = [None, time.monotonic()]

        def arrived():
            n = game.desktop.presses(b"key")
            if n != last[0]:
                last[:] = [n, time.monotonic()]
            return n > taken and time.monotonic() - last[1] >= 1.0
        wait_for("the game taking the keys", arrived, timeout=60, every=0.1)
    for presses, delay in ((300, 1), (2, 1), (9, 1), (4, 60), (201, 1), (1, 1)):
        press(presses, delay)
        before = mode
        if presses == 1:
            wait_for("one F11 turning the mode", lambda: one_mode(game, shown, windowed) not in (None, before),
                     timeout=60)
        # Settled: every window in one mode, and nothing changing for longer
        # than a change waits for its answer.
        mode = steady_mode(game, shown, windowed)
        log(f"ok: the mode after {presses} presses, settled: {mode}")
        expect("the settled mode, the game's own", mode, game.desktop.mode())
        if mode == "full":
            drawn_scaled(game, LETTERS)
        if presses == 1:
            expect("one F11 turns the mode", mode != before, True)
    if mode == "full":
        press(1, 1)
        wait_for("each window back in its own place", lambda: one_mode(game, shown, windowed) == "windowed",
                 timeout=60)
    expect("each window's own place after it all", {t: game.geometry(t) for t in shown}, windowed)
    if game.ended():
        raise Failure(f"the game ended (status {game.desktop.game.returncode})")


SCENARIOS = {
    "session": scenario_session,
    "exit-menu": make_exit(MENU),
    "exit-letters": make_exit(LETTERS),
    "exit-vowels": make_exit(VOWELS),
    "frames": scenario_frames,
    "keys": scenario_keys,
    "fullscreen": scenario_fullscreen,
    "mashed-f11": scenario_mashed_f11,
    "mashed-f11-no-wm": scenario_mashed_f11,
}

# The screen and the command line of scenarios that need their own.
DESKTOPS = {
    "fullscreen": dict(screen="1920x1080", args=["--fullscreen"]),
    "mashed-f11": dict(screen="1920x1080"),
    "mashed-f11-no-wm": dict(screen="1920x1080", wm=False),
}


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


def run_scenario(huruf, name, workdir):
    desktop = Desktop(huruf, workdir, **DESKTOPS.get(name, {}))

    def body():
        desktop.start()
        SCENARIOS[name](Huruf(desktop))
    return run_guarded(desktop, body)


def run_in_own_session(script, huruf, name, prefix, run, clear_env=()):
    """Runs run(huruf, name, workdir) inside a session bus and a runtime
    directory of its own (script runs itself again there), so that tests
    running side by side never meet; exits with its status."""
    workdir = os.environ.get("HURUF_E2E_DIR")
    if workdir:
        sys.exit(0 if run(huruf, name, workdir) else 1)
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
    code = inner.wait()
    if code == 0:
        shutil.rmtree(workdir, ignore_errors=True)
        log(f"{prefix} {name}: passed")
    else:
        log(f"{prefix} {name}: FAILED (screenshot and the game's output in {workdir})")
    sys.exit(1 if code else 0)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} HURUF {{{','.join(SCENARIOS)}}}")
    run_in_own_session(__file__, os.path.abspath(sys.argv[1]), sys.argv[2], "huruf-e2e", run_scenario)


if __name__ == "__main__":
    main()
