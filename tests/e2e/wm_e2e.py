#!/usr/bin/python3
# Full screen under window managers that misbehave: one that restarts, one
# that never answers, one slower than the game's look at the X server, one
# that left its note behind; and F11 on a drill opened again, once and amid
# storms. Each runs the real program in a session of its own, as
# huruf_e2e.py does; what the game decided is read from its trace.
#   /usr/bin/python3 wm_e2e.py HURUF SCENARIO
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers.game import (Desktop, Huruf, covers_the_screen, drawn_scaled, run_guarded,  # noqa: E402
                          run_in_own_session, screens, settled_places, start_fast, steady_mode)
from drivers import xstate  # noqa: E402
from drivers.waits import Failure, expect, log, wait_for  # noqa: E402
from drivers.xsession import XSession  # noqa: E402

def trace_lines(game):
    with open(game.desktop.trace, "rb") as f:
        whole = f.read()
    return [line.decode(errors="replace").split() for line in whole[:whole.rfind(b"\n") + 1].splitlines()]


def changes_answered(game):
    """Fails when the game gave up waiting for a window manager that answers
    every change: each window's change, as its trace tells it."""
    unanswered = [" ".join(w[1:]) for w in trace_lines(game) if w[1:2] and w[1].startswith("unanswered-")]
    if unanswered:
        raise Failure(f"changes the game took as unanswered: {unanswered}")


def toggle(game, shown, want, windowed=None):
    """F11 on the active window; every shown window in the mode, at once
    when the window manager answers at once (a generous bound meanwhile)."""
    game.key("F11")
    game.full_screen = want == "full"
    if want == "full":
        wait_for("every window full screen", lambda: all(covers_the_screen(game, t) for t in shown), timeout=20)
    else:
        wait_for("every window in its own place", lambda: {t: game.geometry(t) for t in shown} == windowed,
                 timeout=20)
    expect("the game's own mode", game.desktop.mode(), want)


def scenario_reopened(game):
    """A drill opened, left, then opened again from a full-screen menu takes
    each F11 as one opened once does, and comes back to its own place: the
    place it had before it was hidden, not where the window manager left it
    on letting it go."""
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    shown = [screens.MENU, screens.LETTERS]
    windowed = settled_places(game, shown)
    game.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [screens.MENU])
    game.activate(screens.MENU)
    toggle(game, [screens.MENU], "full")
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    wait_for("the letters drill covering the screen", lambda: covers_the_screen(game, screens.LETTERS))
    settled_places(game, shown)
    for want in ("windowed", "full", "windowed", "full"):
        toggle(game, shown, want, windowed)
        settled_places(game, shown)
        changes_answered(game)
    # Hidden full screen, shown again windowed: its own place again.
    game.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [screens.MENU])
    game.activate(screens.MENU)
    toggle(game, [screens.MENU], "windowed", {screens.MENU: windowed[screens.MENU]})
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    expect("each window's own place", settled_places(game, shown), windowed)
    toggle(game, shown, "full")
    toggle(game, shown, "windowed", windowed)
    changes_answered(game)


def mode_of(game, shown):
    """"full" when every shown window covers the screen, "windowed" when each
    has its own size and none covers it, else None."""
    covers = [covers_the_screen(game, t) for t in shown]
    if all(covers):
        return "full"
    if not any(covers) and all(game.geometry(t)[2:] == screens.CLIENT[t] for t in shown):
        return "windowed"
    return None


def press_f11(game):
    """One F11 that reaches the game, with or without a window manager: the
    pointer rests on the drill, where the keys go when none runs."""
    x, y = game.place(screens.LETTERS, "right")
    taken = game.desktop.presses(b"key")
    if game.desktop.session.wm_running():
        game.activate(screens.LETTERS)
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "key", "F11"], check=True)
    try:
        wait_for("the game taking F11", lambda: game.desktop.presses(b"key") > taken, timeout=20)
    except Failure as error:
        raise Failure(f"{error}; {xstate.describe()}")


def windows_told(game, shown):
    """Each window as the X server has it: its place and its _NET_WM_STATE."""
    told = []
    for t in shown:
        wid = game.x_windows().get(t)
        state = game.desktop.session.tool("xprop", "-id", str(wid), "_NET_WM_STATE").strip() if wid else "gone"
        told.append(f"{screens.LAYOUTS[t].name} at {game.geometry(t) if wid else None}, {state}")
    return "; ".join(told)


def follows(game, shown, want, windowed=None):
    """Every shown window settles in the game's own mode, drawn for it."""
    try:
        wait_for(f"every window {want}", lambda: mode_of(game, shown) == want, timeout=30, every=0.1)
    except Failure as error:
        raise Failure(f"{error}: {windows_told(game, shown)}")
    places = settled_places(game, shown)
    expect("the mode every window is in", mode_of(game, shown), want)
    if want == "windowed" and windowed:
        expect("each window's own place", places, windowed)
    expect("the game's own mode", game.desktop.mode(), want)
    game.full_screen = want == "full"
    # The menu's controls where the mode draws them, scaled or not.
    wait_for("the menu drawn for the mode", lambda: game.node_at(screens.MENU, "letters", "push button"), timeout=20)
    if want == "full" and screens.LETTERS in shown:
        drawn_scaled(game, screens.LETTERS)


def open_letters(game):
    game.click(screens.MENU, "letters")
    wait_for("the letters drill", lambda: screens.LETTERS in game.visible_frames())
    if game.desktop.session.wm_running():
        game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    shown = [screens.MENU, screens.LETTERS]
    return shown, settled_places(game, shown)


def scenario_wm_back(game):
    """The window manager ended, F11 (the game covers the screen itself), the
    window manager started again: every F11 still turns every window."""
    shown, windowed = open_letters(game)
    session = game.desktop.session
    session.kill_wm()
    log("ok: the window manager killed")
    press_f11(game)
    follows(game, shown, "full")
    session.start_wm()
    log("ok: the window manager started again")
    for want in ("windowed", "full", "windowed", "full", "windowed"):
        time.sleep(1)
        press_f11(game)
        follows(game, shown, want, windowed)


def scenario_wm_restarted(game):
    """Full screen under a window manager killed and started again: every
    F11 after turns every window, the menu and the drill alike."""
    shown, windowed = open_letters(game)
    press_f11(game)
    follows(game, shown, "full")
    session = game.desktop.session
    session.kill_wm()
    log("ok: the window manager killed")
    time.sleep(1)
    session.start_wm()
    log("ok: the window manager started again")
    for want in ("windowed", "full", "windowed"):
        time.sleep(1)
        press_f11(game)
        follows(game, shown, want, windowed)


def changes(game):
    """Each window's changes of mode as the trace tells them: (time in
    seconds, what, window name)."""
    return [(int(w[0]) / 1e9, w[1], w[2]) for w in trace_lines(game)
            if len(w) == 3 and w[1].split("-")[0] in ("ask", "answered", "unanswered")]


def waiting_over(game, names):
    """Whether no window has a change on its way: each one's last change ended."""
    last = {}
    for _, what, name in changes(game):
        last[name] = what
    return all(not last.get(n, "answered").startswith("ask-") for n in names)


def fake_wm_told(game):
    with open(os.path.join(game.desktop.workdir, "fakewm.out")) as f:
        return f.read().splitlines()


def scenario_wm_never(game):
    """A window manager that says it does full screen and never answers: the
    game waits for it for a while (6 s, and once more), leaves the windows
    as they are, and takes the next F11 then."""
    shown, windowed = open_letters(game)
    names = [screens.LAYOUTS[t].name for t in shown]
    for _ in range(2):
        since = len(changes(game))
        press_f11(game)
        expect("the game's own mode", game.desktop.mode(), "full")
        wait_for("the game giving up on the window manager", lambda: waiting_over(game, names)
                 and {n for _, what, n in changes(game)[since:] if what == "ask-full"} == set(names),
                 timeout=90, every=0.25)
        told = changes(game)[since:]
        asked = [t for t, what, _ in told if what == "ask-full"]
        gave_up = [t for t, what, _ in told if what == "unanswered-windowed"]
        # 400 looks 15 ms apart, on a timer that may come a little early.
        if not gave_up or min(gave_up) - min(asked) < 5.5:
            raise Failure(f"the game did not wait 6 s for the answer: {told}")
        log(f"ok: gave up after {min(gave_up) - min(asked):.1f} s")
        expect("each window's place, as the window manager left it", settled_places(game, shown), windowed)
        # The next F11 is taken at once: the windows are windowed already.
        since = len(changes(game))
        press_f11(game)
        expect("the game's own mode", game.desktop.mode(), "windowed")
        wait_for("every window taking the change", lambda: waiting_over(game, names)
                 and {n for _, what, n in changes(game)[since:] if what == "answered-windowed"} == set(names),
                 timeout=20, every=0.1)
        expect("each window's own place", settled_places(game, shown), windowed)


def scenario_wm_slow(game):
    """A window manager slower to answer than the game's look at the X
    server: every change is waited for and answered, and other X clients
    are answered meanwhile (the game holds the server for no longer than a
    round trip)."""
    shown, windowed = open_letters(game)
    for want in ("full", "windowed", "full", "windowed"):
        press_f11(game)
        follows(game, shown, want, windowed)
        changes_answered(game)
    told = [line for line in fake_wm_told(game) if line.startswith("answered")]
    longest = max(int(line.split()[-2]) for line in told)
    if longest > 1000:
        raise Failure(f"another X client waited {longest} ms for an answer: {told}")
    log(f"ok: the longest round trip of another client, while the game waited: {longest} ms")


def scenario_wm_gone(game):
    """A window manager killed before the game starts leaves its note on the
    root window: the game draws full screen itself, as with none."""
    expect("the root's note left behind", "window id" in game.desktop.session.wm_check(), True)
    shown, windowed = open_letters(game)
    for want in ("full", "windowed", "full", "windowed"):
        press_f11(game)
        follows(game, shown, want, windowed)
        changes_answered(game)


def spaces_on_menu(game):
    menu = screens.LAYOUTS[screens.MENU].name + "Window"
    return sum(1 for w in trace_lines(game) if w[1:4] == ["key", menu, "0x20"])


def scenario_storm_reopening(game):
    """F11 storms while the drill is left and opened again from the menu
    (Esc, then space on the menu's letters button, which keeps the focus):
    once they settle, every window is in the game's own mode, and windowed
    each is in its own place to the pixel."""
    shown, windowed = open_letters(game)
    for burst in (3, 1, 4, 2, 5, 1, 6, 3):
        taken = game.desktop.presses(b"key")
        spaces = spaces_on_menu(game)
        keys = ["F11"] * burst
        subprocess.run(["xdotool", "key", "--delay", "20", *keys, "Escape", *keys, "space", *keys],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the keys reaching the game", lambda: game.desktop.presses(b"key") > taken, timeout=30)
        try:
            wait_for("the drill shown again", lambda: screens.LETTERS in game.visible_frames(), timeout=10)
        except Failure:
            # A key sent while the focus moves from the hidden drill to the
            # menu can reach neither: space once more, if none reached the menu.
            if spaces_on_menu(game) > spaces:
                raise
            log("the space reached no window of the game; once more on the menu")
            game.activate(screens.MENU)
            game.key("space")
            wait_for("the drill shown again", lambda: screens.LETTERS in game.visible_frames(), timeout=30)
        mode = steady_mode(game, shown, windowed)
        log(f"ok: settled {mode} after bursts of {burst}")
        expect("the settled mode, the game's own", mode, game.desktop.mode())
        game.activate(screens.LETTERS)
    for _ in range(2 if game.desktop.mode() == "windowed" else 1):
        press_f11(game)
        follows(game, shown, game.desktop.mode(), windowed)


def scenario_wm_late(game):
    """Started full screen with no window manager (one killed before, its
    note left), and one started after: F11 gives each window its own size,
    drawn windowed, and F11 again full screen."""
    shown = [screens.MENU]
    game.full_screen = True
    wait_for("the menu covering the screen", lambda: covers_the_screen(game, screens.MENU))
    game.desktop.session.start_wm()
    log("ok: the window manager started")
    time.sleep(1)
    for want in ("windowed", "full", "windowed"):
        game.activate(screens.MENU)
        game.key("F11")
        follows(game, shown, want)


class WmSession(XSession):
    """A session whose window manager is the tests' own (argv), or openbox
    killed before the game starts (gone)."""

    def __init__(self, *args, fake=None, gone=False, **kw):
        super().__init__(*args, wm=gone, **kw)
        self.fake, self.gone = fake, gone

    def start(self):
        super().start()
        if self.gone:
            self.kill_wm()
        elif self.fake is not None:
            with open(os.path.join(self.workdir, "fakewm.out"), "w") as out:
                self.start_wm([os.environ["HURUF_FAKEWM"], *self.fake], stdout=out)

    def wm_check(self):
        return self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")


SCENARIOS = {
    "reopened": scenario_reopened,
    "wm-back": scenario_wm_back,
    "wm-restarted": scenario_wm_restarted,
    "wm-never": scenario_wm_never,
    "wm-slow": scenario_wm_slow,
    "wm-gone": scenario_wm_gone,
    "storm-reopening": scenario_storm_reopening,
    "wm-late": scenario_wm_late,
}
# The sessions of scenarios with a window manager other than openbox.
SESSIONS = {
    "wm-never": dict(fake=["never"]),
    "wm-slow": dict(fake=["after", "1500"]),
    "wm-gone": dict(gone=True),
    "wm-late": dict(gone=True),
}


def run_scenario(huruf, name, workdir):
    desktop = Desktop(huruf, workdir, screen="1920x1080", args=["--fullscreen"] if name == "wm-late" else ())
    if name in SESSIONS:
        desktop.session = WmSession(workdir, size=desktop.screen, **SESSIONS[name])
        desktop.wm = not SESSIONS[name].get("gone")

    def body():
        desktop.start()
        SCENARIOS[name](Huruf(desktop))
    return run_guarded(desktop, body)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} HURUF {{{','.join(SCENARIOS)}}}")
    run_in_own_session(__file__, os.path.abspath(sys.argv[1]), sys.argv[2], "huruf-wm", run_scenario)


if __name__ == "__main__":
    main()
