#!/usr/bin/python3
# The activities heard through a real sound server (the sound tests' own,
# from sound_e2e.py): hear and find the letter, its speaker tapped and a
# wrong answer helped; the speaker's tap says the turn's clip, the help says
# the right choice's clip after the wrong sound, and nothing else sounds.
#
#   /usr/bin/python3 sound_activities_e2e.py HURUF help
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import activities_e2e as act  # noqa: E402
from drivers.game import Drill, Huruf, run_guarded, run_in_own_session, screens, wait_ended  # noqa: E402
from drivers.hearing import SOUND_DEADLINE, Context, SoundDesktop, heard  # noqa: E402
from drivers.soundserver import Recorder, SoundServer, says  # noqa: E402
from drivers.waits import expect, log, wait_for  # noqa: E402


def scenario_help(game, ctx):
    name, title = screens.ACTIVITIES[0]
    game.activate(screens.MENU)
    game.click(screens.MENU, "entry0")
    game.activate(title)
    d = Drill(game, title)
    # The slow speed: the target waits for the answer.
    game.click(title, "slow")
    game.click(title, "start")
    wait_for("a target", lambda: game.showing(d.target) and game.name(d.target))
    want = game.name(d.target)
    caps = d.captions()
    turn = wait_for("the turn said", lambda: [c for _, w, c in says(ctx.trace) if w == name])[-1]
    time.sleep(1.5)  # the name heard whole before the tap

    speaker = wait_for("the speaker", lambda: next(
        (n for n in game.nodes(title) if game.name(n) == act.SPEAKER and game.showing(n)), None))
    e = speaker.queryComponent().getExtents(game.pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1"],
                   check=True)
    wait_for("the tap said", lambda: len(says(ctx.trace)) >= 2)
    time.sleep(1.5)

    game.click(title, f"choice{(caps.index(want) + 1) % len(caps)}")
    wait_for("the help said", lambda: len(says(ctx.trace)) >= 4, timeout=10)
    time.sleep(1.5)
    game.click(title, f"choice{caps.index(want)}")
    wait_for("the right sound", lambda: len(says(ctx.trace)) >= 5, timeout=10)
    time.sleep(1.0)
    ending = time.monotonic()
    game.click(title, "exit")
    wait_ended(game)
    start, samples = ctx.recorder.stop()
    asked = says(ctx.trace)
    expect("the clips asked for", [c for _, _, c in asked][:5], [turn, turn, "wrong", turn, "right"])
    latencies = heard(asked, start, samples, time.monotonic(), ending)
    log(f"ok: {len(latencies)} clips heard whole, and nothing else")


SCENARIOS = {"help": scenario_help}


def run(huruf, name, workdir):
    ctx = Context()
    ctx.trace = os.path.join(workdir, "trace")
    ctx.server = SoundServer(workdir)
    ctx.recorder = None
    act.write_settings(workdir, listenLetter="true")
    desktop = SoundDesktop(huruf, workdir)

    def body():
        ctx.server.start()
        ctx.recorder = Recorder(ctx.server, os.path.join(workdir, "recording.raw"))
        os.environ.update(ctx.server.env)
        os.environ["HURUF_TRACE"] = ctx.trace
        desktop.start()
        SCENARIOS[name](Huruf(desktop), ctx)

    return run_guarded(desktop, body, SOUND_DEADLINE, cleanups=(
        lambda: ctx.recorder and ctx.recorder.stop(), ctx.server.stop))


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} HURUF {{{','.join(SCENARIOS)}}}")
    run_in_own_session(__file__, os.path.abspath(sys.argv[1]), sys.argv[2], "huruf-sound-activities", run,
                           clear_env=("PULSE_SERVER", "PULSE_COOKIE", "PULSE_SINK"))


if __name__ == "__main__":
    main()
