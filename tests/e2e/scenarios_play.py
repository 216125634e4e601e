# The scenarios of a child's session in real windows (huruf_e2e.py runs
# them): both drills played through, each way out, the windows' frames used
# mid-drill, and every key held on each screen.
import os
import subprocess

from drivers.game import (Drill, answer_and_check, ensure_a_window, hold_f11, open_group5_falling,
                          screens, settled_places, start_fast, wait_ended)
from drivers.waits import Failure, expect, log, wait_for


def scenario_session(game):
    """A child's whole session through both drills."""
    expect("windows at start", game.visible_frames(), [screens.MENU])
    d = open_group5_falling(game)
    answer_and_check(d, right=True)
    answer_and_check(d, right=True)
    # The same turn takes no second answer. The fall is stopped before the
    # answer, so that no next turn can come before the clicks that find
    # this one locked.
    answer_and_check(d, right=False, stop_first=True)
    _, tries = d.counters()
    d.game.click(screens.LETTERS, "choice0")
    d.game.click(screens.LETTERS, "choice1")
    expect("a locked turn counts nothing", d.counters()[1], tries)
    game.click(screens.LETTERS, "start")
    start = game.node_at(screens.LETTERS, "start", "push button")
    wait_for("the fall going on", lambda: game.name(start) == screens.STOP)

    # Walking through all the groups: the choices change on their own.
    before = d.captions()
    game.click(screens.LETTERS, "all")
    wait_for("the next group to come", lambda: d.captions() != before, timeout=30)
    log("ok: all letters moved on from", before, "to", d.captions())
    answer_and_check(d, right=True)

    game.click(screens.LETTERS, "back")
    wait_for("the drill hidden", lambda: game.visible_frames() == [screens.MENU])
    start = game.node_at  # the start caption is read again on reopening

    game.activate(screens.MENU)
    game.click(screens.MENU, "vowels")
    game.activate(screens.VOWELS)
    v = Drill(game, screens.VOWELS)
    game.click(screens.VOWELS, "select12")
    wait_for("seen loaded", lambda: v.captions()[0] == "س\u064E")
    start_fast(game, screens.VOWELS)
    answer_and_check(v, right=True)
    answer_and_check(v, right=False)
    before = v.captions()
    game.click(screens.VOWELS, "all")
    wait_for("the next letter to come", lambda: v.captions() != before, timeout=30)
    log("ok: all letters moved on from", before, "to", v.captions())

    game.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [screens.MENU])

    # Both drills open side by side; the letters drill kept its counts.
    game.activate(screens.MENU)
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    wait_for("the letters drill again", lambda: screens.LETTERS in game.visible_frames())
    expect("letters start caption after back", game.name(start(screens.LETTERS, "start", "push button")), screens.START)
    expect("letters counters kept", d.counters(), (3, 4))
    game.activate(screens.MENU)
    game.click(screens.MENU, "vowels")
    wait_for("both drills shown", lambda: game.visible_frames() == sorted([screens.MENU, screens.LETTERS, screens.VOWELS]))
    game.activate(screens.VOWELS)
    game.click(screens.VOWELS, "exit")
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


def make_exit(screen):
    """The way out of one screen ("menu", "letters" or "vowels"): its exit
    button, a drill falling at its fastest."""
    def scenario(game):
        where = {"menu": screens.MENU, "letters": screens.LETTERS, "vowels": screens.VOWELS}[screen]
        if where != screens.MENU:
            game.click(screens.MENU, screen)
            game.activate(where)
            start_fast(game, where)
        game.click(where, "exit")
        wait_ended(game)
    return scenario


def scenario_frames(game):
    """Resized, minimised, restored and closed through the frame mid-drill."""
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    d = Drill(game, screens.LETTERS)
    fall = game.field(screens.LETTERS, screens.FALL)
    wid = game.x_windows()[screens.LETTERS]

    def falls():
        n = int(game.text(fall))
        return lambda: int(game.text(fall)) > n + 2

    subprocess.run(["xdotool", "windowsize", "--sync", wid, "400", "300"], check=True)
    wait_for("the fall going on in a small window", falls())
    subprocess.run(["xdotool", "windowsize", "--sync", wid, "1100", "700"], check=True)
    wait_for("the fall going on in a big window", falls())
    subprocess.run(["xdotool", "windowminimize", "--sync", wid], check=True)
    wait_for("the drill minimised", lambda: screens.LETTERS not in game.visible_frames())
    ensure_a_window(game)
    wait_for("the fall going on minimised", falls())
    subprocess.run(["wmctrl", "-i", "-a", wid], check=True)
    wait_for("the drill restored", lambda: screens.LETTERS in game.visible_frames())
    # Clicked where it rests: openbox may still be moving a restored window
    # (seen going from y 613 to 244 in four steps on a loaded machine).
    settled_places(game, [screens.LETTERS])
    answer_and_check(d, right=True)

    # Closing the drill's frame goes back to the menu.
    subprocess.run(["wmctrl", "-i", "-c", wid], check=True)
    wait_for("back on the menu", lambda: game.visible_frames() == [screens.MENU])
    ensure_a_window(game)

    # Minimise the menu with a drill open, then close the drill's frame: the
    # menu comes forward again rather than the game running on unseen.
    game.click(screens.MENU, "vowels")
    game.activate(screens.VOWELS)
    start_fast(game, screens.VOWELS)
    menu = game.x_windows()[screens.MENU]
    subprocess.run(["xdotool", "windowminimize", "--sync", menu], check=True)
    wait_for("the menu minimised", lambda: screens.MENU not in game.visible_frames())
    subprocess.run(["wmctrl", "-i", "-c", game.x_windows()[screens.VOWELS]], check=True)
    wait_for("the menu back in sight", lambda: game.visible_frames() == [screens.MENU])

    # Closing the menu's frame ends the game.
    subprocess.run(["wmctrl", "-i", "-c", game.x_windows()[screens.MENU]], check=True)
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
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    game.activate(screens.MENU)
    game.click(screens.MENU, "vowels")
    game.activate(screens.VOWELS)
    start_fast(game, screens.VOWELS)
    drills = [Drill(game, t) for t in (screens.LETTERS, screens.VOWELS)]
    for title, harmless in ((screens.MENU, "credit"), (screens.LETTERS, "slow"), (screens.VOWELS, "slow")):
        if title not in game.visible_frames():
            game.activate(screens.MENU)
            game.click(screens.MENU, "letters" if title == screens.LETTERS else "vowels")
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
        want = [t for t in before if t != title or title == screens.MENU]
        if title != screens.MENU:
            # Held Esc went back from the drill; the other drill stays open.
            wait_for("the drill gone back", lambda: game.visible_frames() == want)
        log(f"ok: every key held on {title!r}")
    game.activate(screens.MENU)
    hold_f11(game, full_screen=True)
    hold_f11(game, full_screen=False)
    game.click(screens.MENU, "exit")
    wait_ended(game)
