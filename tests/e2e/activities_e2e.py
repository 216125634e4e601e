#!/usr/bin/python3
# The activities in a real window: the menu with and without them, and each
# one played right and wrong through the accessibility tree, with the
# speaker's tap and the help (its ring seen on a screenshot, what it says
# read from the game's trace).
#
#   /usr/bin/python3 activities_e2e.py HURUF {menu,play}
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers.game import (Desktop, Drill, Huruf, covers_the_screen, run_guarded, run_in_own_session,  # noqa: E402
                          screens, wait_ended)
from drivers.waits import Failure, expect, log, wait_for  # noqa: E402

SPEAKER = "سماعة"
RING = (0xFF, 0xD7, 0x00)  # the help's gold


def write_settings(workdir, **values):
    """The teacher's settings as the game keeps them, in the test's own home."""
    folder = os.path.join(workdir, ".config", "huruf")
    if not values:
        shutil.rmtree(folder, ignore_errors=True)
        return
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "huruf.ini")
    with open(path, "w", encoding="utf-8") as f:
        f.write("[activities]\n")
        for key, value in values.items():
            f.write(f"{key}={value}\n")


def rgb(path, box):
    """The raw RGB bytes of a box (x, y, w, h) of a screenshot."""
    x, y, w, h = box
    return subprocess.run(["/usr/bin/convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                           "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=30).stdout


def says(trace):
    """The clips the game asked for, in order: (window, clip)."""
    try:
        with open(trace, "rb") as f:
            lines = f.read().decode("utf-8", "replace").splitlines()
    except FileNotFoundError:
        return []
    return [tuple(line.split()[2:4]) for line in lines if line.split()[1:2] == ["say"] and len(line.split()) >= 4]


def run_desktop(huruf, workdir, body):
    desktop = Desktop(huruf, workdir)
    ok = run_guarded(desktop, lambda: (desktop.start(), body(desktop, Huruf(desktop))))
    if not ok:
        raise SystemExit(1)


# --- scenarios ---------------------------------------------------------------

def scenario_menu(huruf, workdir):
    """Nothing turned on, the menu is today's to the pixel; with the
    activities on, the menu's own buttons look and sit the same."""
    shots = {}

    def look(key):
        def body(desktop, game):
            game.activate(screens.MENU)
            x, y, w, h = game.geometry(screens.MENU)
            # A moment for the first frames to settle.
            wait_for("the menu drawn", lambda: game.frame(screens.MENU) is not None)
            path = desktop.screenshot(key)
            shots[key] = (path, (x, y))
            names = sorted(game.name(n) for n in game.nodes(screens.MENU) if n.getRoleName() == "push button")
            shots[key + "-buttons"] = names
        return body

    write_settings(workdir)
    run_desktop(huruf, workdir, look("fresh"))
    expect("settings written by a game left alone", os.path.exists(os.path.join(workdir, ".config", "huruf")),
           False)
    write_settings(workdir, help="false", tryAgain="false", waitForMe="always", letters="بت")
    run_desktop(huruf, workdir, look("none-shown"))
    write_settings(workdir, listenLetter="true", listenMark="true", letterForms="true")
    run_desktop(huruf, workdir, look("all-shown"))

    client = screens.LAYOUTS[screens.MENU].client

    def area(key, box=None):
        path, (x, y) = shots[key]
        if box is None:
            return rgb(path, (x, y, *client))
        bx, by, bw, bh = screens.LAYOUTS[screens.MENU].pixels(box)
        return rgb(path, (x + bx, y + by, bw, bh))

    expect("the menu with nothing turned on, to the pixel", area("none-shown") == area("fresh"), True)
    expect("buttons with nothing turned on", shots["none-shown-buttons"], shots["fresh-buttons"])
    for name in ("Command1", "Command2", "Command3", "Command4"):
        box = screens.LAYOUTS[screens.MENU].box(name)
        expect(f"{name} with the activities shown, to the pixel", area("all-shown", box) == area("fresh", box), True)
    captions = {n for n in shots["all-shown-buttons"]} - set(shots["fresh-buttons"])
    expect("the activities' buttons", sorted(captions), sorted(r["caption"] for r in screens.ENTRIES))


def ring_seen(game, title, desktop, choice):
    """Gold pixels in the band around the choice, on a screenshot."""
    x, y, w, h = game.pixels(title, *screens.PLACES[title][f"choice{choice}"])
    room = 10
    data = rgb(desktop.screenshot(f"ring-{choice}"), (x - room, y - room, w + 2 * room, h + 2 * room))
    gold = sum(1 for i in range(0, len(data) - 2, 3)
               if abs(data[i] - RING[0]) < 40 and abs(data[i + 1] - RING[1]) < 40 and data[i + 2] < 80)
    return gold > w  # a ring all round is far more than one side's length


def tap_speaker(game, title):
    speaker = wait_for("the speaker", lambda: next(
        (n for n in game.nodes(title) if game.name(n) == SPEAKER and game.showing(n)), None))
    e = speaker.queryComponent().getExtents(game.pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1"],
                   check=True)


def keys(desktop, game, name, title):
    """F11 and Ctrl+M on an activity: full screen and back, its speaker still
    answering there; muted, the tap says nothing."""
    game.activate(title)
    game.key("F11")
    wait_for("the activity covering the screen", lambda: covers_the_screen(game, title), timeout=30)
    heard = len(says(desktop.trace))
    tap_speaker(game, title)
    wait_for("the tap said full screen", lambda: len(says(desktop.trace)) > heard)
    game.key("F11")
    wait_for("the activity in its window", lambda: not covers_the_screen(game, title), timeout=30)
    game.key("ctrl+m")
    presses = desktop.presses()
    heard = len(says(desktop.trace))
    tap_speaker(game, title)
    wait_for("the tap reaching the game", lambda: desktop.presses() > presses)
    time.sleep(0.5)  # what the tap would say is traced while the press is handled
    expect("clips said after a tap while muted", says(desktop.trace)[heard:], [])
    game.key("ctrl+m")
    log(f"ok: {title}: F11 and Ctrl+M")


def play(desktop, game, index, name, title):
    game.activate(screens.MENU)
    game.click(screens.MENU, f"entry{index}")
    game.activate(title)
    d = Drill(game, title)
    # At the slow speed the target waits for the answer, so nothing is lost
    # to a slow machine.
    game.click(title, "slow")
    game.click(title, "start")
    start = game.node_at(title, "start", "push button")
    wait_for("the start button saying stop", lambda: game.name(start) == screens.STOP)
    wait_for("a target", lambda: game.showing(d.target) and game.name(d.target))
    want = game.name(d.target)
    caps = d.captions()
    expect("the target among the choices", want in caps, True)
    turn = wait_for("the turn said", lambda: [c for w, c in says(desktop.trace) if w == name])[-1]

    if name != "frmLetterForms":
        heard = len(says(desktop.trace))
        tap_speaker(game, title)
        wait_for("the tap said", lambda: len(says(desktop.trace)) > heard)
        expect("the speaker's tap says the turn again", says(desktop.trace)[heard], (name, turn))

    right, tries = d.counters()
    wrong = (caps.index(want) + 1) % len(caps)
    heard = len(says(desktop.trace))
    game.click(title, f"choice{wrong}")
    wait_for("the wrong answer counted", lambda: d.counters()[1] == tries + 1)
    expect("the ring around the right choice", ring_seen(game, title, desktop, caps.index(want)), True)
    expect("the turn left open", game.showing(d.target), True)
    wait_for("the help said", lambda: len(says(desktop.trace)) >= heard + 2, timeout=10)
    expect("the wrong sound, then the right choice", says(desktop.trace)[heard:heard + 2],
           [(name, "wrong"), (name, turn)])

    game.click(title, f"choice{caps.index(want)}")
    wait_for("the right answer counted", lambda: d.counters() == (right + 1, tries + 2))
    log(f"ok: {title} played wrong then right")


def scenario_play(huruf, workdir):
    """Each activity, opened from the menu in one click, played wrong then
    right; the last one's exit ends the game."""
    write_settings(workdir, listenLetter="true", listenMark="true", letterForms="true")

    def body(desktop, game):
        for index, (name, title) in enumerate(screens.ACTIVITIES):
            play(desktop, game, index, name, title)
            if index == 0:
                keys(desktop, game, name, title)
            if index + 1 < len(screens.ACTIVITIES):
                game.click(title, "back")
                wait_for("the menu alone", lambda: game.visible_frames() == [screens.MENU])
        game.click(screens.ACTIVITIES[-1][1], "exit")
        wait_ended(game)
    run_desktop(huruf, workdir, body)


SCENARIOS = {"menu": scenario_menu, "play": scenario_play}


def run(huruf, name, workdir):
    try:
        SCENARIOS[name](huruf, workdir)
    except SystemExit:
        return False
    except Failure as error:
        log(f"FAIL: {error}")
        return False
    return True


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} HURUF {{{','.join(SCENARIOS)}}}")
    run_in_own_session(__file__, os.path.abspath(sys.argv[1]), sys.argv[2], "huruf-activities", run)


if __name__ == "__main__":
    main()
