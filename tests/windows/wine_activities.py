#!/usr/bin/python3
# The activities of the Windows build under wine: turned on in the settings
# file as the teacher's page keeps them, each opened from the menu and answered
# wrong (the help then names the right choice) and right; the exit ends the
# game. What the game did is read from its trace, as wine_e2e.py reads it.
#
#   HURUF_LAYOUTS=build/huruf-layouts /usr/bin/python3 wine_activities.py WORKDIR HURUF.EXE
import os
import shutil
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import wine_e2e as w  # noqa: E402
from drivers.game import screens  # noqa: E402
from drivers.soundserver import clip_captions  # noqa: E402
from drivers.waits import Failure, expect, log, wait_for  # noqa: E402

MARKS = ["\u064E", "\u0650", "\u064F", "\u0652"]  # the vowel drill's choice order
GROUP1 = ["د", "ذ", "ر", "ز"]  # the letters' first group, in its choices' order


def choice_of(name, caption):
    """Where the choices put a caption while nothing shuffles them."""
    if name == "frmListenMark":
        return MARKS.index(caption[-1])
    return GROUP1.index(caption)


def play(s, index, name, title, clips):
    s.click(screens.MENU, f"entry{index}")
    s.client(title)
    s.activate(title)
    s.click(title, "slow")
    s.click(title, "start")
    turn = wait_for("the turn said", lambda: [c for c in s.says(name) if c in clips][-1:], timeout=40)[0]
    k = choice_of(name, clips[turn])
    heard = len(s.says(name))
    s.click(title, f"choice{(k + 1) % 4}")
    wait_for("the wrong sound and the help", lambda: len(s.says(name)) >= heard + 2, timeout=20)
    expect(f"{title}: said after the wrong answer", s.says(name)[heard:heard + 2], ["wrong", turn])
    s.click(title, f"choice{k}")
    wait_for("the right sound", lambda: "right" in s.says(name)[heard + 2:], timeout=20)
    log(f"ok: {title}: {clips[turn]} answered wrong, helped, then right")


def scenario(workdir, exe):
    wine = w.WinePrefix(workdir)
    wine.make()
    # The settings file where the game keeps it, %APPDATA%/huruf/huruf.ini.
    # Not shuffled: the choices stay where the test knows them.
    users = os.path.join(wine.prefix, "drive_c", "users")
    for user in os.listdir(users):
        roaming = os.path.join(users, user, "AppData", "Roaming")
        if user != "Public" and os.path.isdir(roaming):
            os.makedirs(os.path.join(roaming, "huruf"), exist_ok=True)
            with open(os.path.join(roaming, "huruf", "huruf.ini"), "w", encoding="utf-8") as f:
                f.write("[activities]\nlistenLetter=true\nlistenMark=true\nletterForms=true\nshuffled=false\n")
    s = w.TracedDesktop(workdir, "activities")
    clips = clip_captions()
    try:
        s.start_x()
        s.start_game(["wine", exe], wine.env, w.winpath(s.trace))
        s.client(screens.MENU)
        for index, (name, title) in enumerate(screens.ACTIVITIES):
            play(s, index, name, title, clips)
            if index + 1 < len(screens.ACTIVITIES):
                s.click(title, "back")
                wait_for("the menu alone", lambda: s.visible() == [screens.MENU], timeout=20)
                s.activate(screens.MENU)
        s.click(screens.ACTIVITIES[-1][1], "exit")
        expect("exit status", s.ended(), 0)
    finally:
        s.stop()
        wine.stop()


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} WORKDIR HURUF.EXE")
    screens.read()
    workdir = os.path.abspath(sys.argv[1])
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir, mode=0o700)
    os.environ.update(HOME=workdir, XDG_RUNTIME_DIR=workdir, XDG_CACHE_HOME=os.path.join(workdir, "cache"))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure("scenario deadline")))
    signal.alarm(w.DEADLINE)
    try:
        scenario(workdir, os.path.abspath(sys.argv[2]))
    except Failure as error:
        log(f"FAIL: {error} (the trace and the game's output in {workdir})")
        sys.exit(1)
    shutil.rmtree(workdir, ignore_errors=True)
    log("wine activities: passed")


if __name__ == "__main__":
    main()
