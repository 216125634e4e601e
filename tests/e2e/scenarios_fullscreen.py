# The scenarios of full screen in real windows (huruf_e2e.py runs them):
# started full screen and turned back and forth, and F11 hammered on a
# falling drill with and without a window manager.
import subprocess
import time

from drivers import xstate
from drivers.game import (Drill, answer_and_check, covers_the_screen, drawn_scaled, hold_f11, one_mode,
                          open_group5_falling, screens, settled_places, start_fast, steady_mode,
                          wait_ended)
from drivers.waits import Failure, expect, log, wait_for


def scenario_fullscreen(game):
    """Started full screen: the menu and a drill cover the screen and are
    played by clicks at their scaled places; F11 gives each window its own
    size and place back, and Esc is still back."""
    expect("windows at start", game.visible_frames(), [screens.MENU])
    wait_for("the menu covering the screen", lambda: covers_the_screen(game, screens.MENU))
    s, ox, oy = game.scale(screens.MENU)
    log(f"ok: the menu drawn at {s:.3f}, its client area from {ox},{oy}")
    # The accessibility tree has each control where it is drawn.
    game.node_at(screens.MENU, "letters", "push button")
    d = open_group5_falling(game, full_screen=True)
    answer_and_check(d, right=True)
    answer_and_check(d, right=False)
    answer_and_check(d, right=True)

    # Back to windows of their own, and full screen again: the same places.
    hold_f11(game, full_screen=False)
    expect("letters drill size", game.geometry(screens.LETTERS)[2:], screens.CLIENT[screens.LETTERS])
    expect("menu size", game.geometry(screens.MENU)[2:], screens.CLIENT[screens.MENU])
    windowed = settled_places(game, (screens.MENU, screens.LETTERS))
    d = Drill(game, screens.LETTERS)
    answer_and_check(d, right=True)
    hold_f11(game, full_screen=True)
    d = Drill(game, screens.LETTERS)
    answer_and_check(d, right=True)
    hold_f11(game, full_screen=False)
    expect("each window's own place and size", settled_places(game, (screens.MENU, screens.LETTERS)), windowed)
    hold_f11(game, full_screen=True)

    # Esc is back: the menu, still full screen; the drill opens full screen.
    game.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [screens.MENU])
    expect("menu full screen after back", covers_the_screen(game, screens.MENU), True)
    game.activate(screens.MENU)
    game.click(screens.MENU, "vowels")
    game.activate(screens.VOWELS)
    wait_for("the vowels drill covering the screen", lambda: covers_the_screen(game, screens.VOWELS))
    v = Drill(game, screens.VOWELS)
    game.click(screens.VOWELS, "select12")
    wait_for("seen loaded", lambda: v.captions()[0] == "س\u064E")
    start_fast(game, screens.VOWELS)
    answer_and_check(v, right=True)
    game.click(screens.VOWELS, "exit")
    wait_ended(game)


def keys_probed(game):
    """Where keys that never reached the game went: the X server's focus,
    pointer and grabs, then whether one more key reaches the game through
    the X server's input as the keys before did, and one sent to the drill's
    window itself (past focus and grabs)."""
    told = [xstate.describe()]
    for how, argv in (("as input", ["xdotool", "key", "F11"]),
                      ("to the drill's window", ["xdotool", "key", "--window", game.x_windows().get(screens.LETTERS, "0"),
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
    game.click(screens.MENU, "letters")
    wait_for("the letters drill", lambda: screens.LETTERS in game.visible_frames())
    if game.desktop.wm:
        game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    shown = [screens.MENU, screens.LETTERS]
    # Each window's own place, once the window manager has drawn its frame.
    windowed = settled_places(game, shown)
    # The pointer rests on the drill: with no window manager the keys go
    # where it is.
    x, y = game.place(screens.LETTERS, "right")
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
            drawn_scaled(game, screens.LETTERS)
        if presses == 1:
            expect("one F11 turns the mode", mode != before, True)
    if mode == "full":
        press(1, 1)
        wait_for("each window back in its own place", lambda: one_mode(game, shown, windowed) == "windowed",
                 timeout=60)
    expect("each window's own place after it all", {t: game.geometry(t) for t in shown}, windowed)
    if game.ended():
        raise Failure(f"the game ended (status {game.desktop.game.returncode})")
