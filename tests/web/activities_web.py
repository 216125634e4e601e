#!/usr/bin/python3
# The activities on the web page, in headless Chromium as huruf_web.py plays
# the drills: turned on in the browser's storage as the settings page keeps
# them, each opened from the menu and answered wrong (the help then names the
# right choice) and right.
#
#   /usr/bin/python3 activities_web.py SITE play --desktop HURUF
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import huruf_web as web  # noqa: E402
from drivers.game import screens  # noqa: E402
from drivers.soundserver import clip_captions  # noqa: E402
from drivers.waits import Failure, expect, log  # noqa: E402
from drivers.webgame import said, wait_for  # noqa: E402

# Where Qt keeps QSettings("huruf", "huruf") in a page: its local storage.
STORAGE_PREFIX = "qt-v0-huruf-huruf-activities/"


def play(game, index, name, title, captions):
    b = game.browser
    game.click(screens.MENU, f"entry{index}")
    wait_for(f"{title} in front", lambda: game.active() == title)
    shown = game.choices(title)
    game.click(title, "slow")
    game.click(title, "start")
    said_at, _ = b.wait_console(lambda t: said(t, name, captions), "the turn's clip", start=game.mark)
    clip = b.console[said_at][2].split()[3]
    want = captions[clip]
    if want not in shown:
        raise Failure(f"the turn says {want!r}, which is not among the choices {shown}")
    k = shown.index(want)
    game.click(title, f"choice{(k + 1) % 4}")
    wrong_at, _ = b.wait_console(lambda t: said(t, name, ("wrong",)), "the wrong sound", start=said_at + 1)
    b.wait_console(lambda t: said(t, name, (clip,)), "the help naming the right choice", start=wrong_at + 1)
    expect(f"{title}: counters after a wrong answer", game.counters(title), (0, 1))
    game.click(title, f"choice{k}")
    b.wait_console(lambda t: said(t, name, ("right",)), "the right sound", start=wrong_at + 1)
    expect(f"{title}: counters after the right one", game.counters(title), (1, 2))
    b.key("Escape")
    wait_for("Esc going back", lambda: game.visible_frames() == [screens.MENU])
    log(f"ok: {title}: {want} answered wrong, helped, then right")


def scenario_play(game, args):
    game.open()
    settings = {"listenLetter": "true", "listenMark": "true", "letterForms": "true",
                # Not shuffled: the choices stay where they were read.
                "shuffled": "false"}
    for key, value in settings.items():
        game.browser.evaluate(f"localStorage.setItem({STORAGE_PREFIX + key!r}, {value!r})")
    game.reload()
    captions = clip_captions()
    for index, (name, title) in enumerate(screens.ACTIVITIES):
        play(game, index, name, title, captions)


if __name__ == "__main__":
    web.SCENARIOS = {"play": scenario_play}
    web.main()
