#!/usr/bin/python3
# The game heard through a real sound server: starts a private PulseAudio
# server with one null sink, records what the sink plays from its monitor
# with parec, and plays the drills in a real window (the desktop of
# huruf_e2e.py). What the game asked for comes from its trace (HURUF_TRACE,
# one line for each clip, on CLOCK_MONOTONIC like time.monotonic() here).
#
#   /usr/bin/python3 sound_e2e.py HURUF SCENARIO
# Scenarios:
#   turns      both drills at their fastest, an answer on each: every clip
#              asked for is heard whole, at once, and nothing else is heard
#   muted      --mute is silent; Ctrl+M speaks again and Ctrl+M is silent again
#   alif       the vowel drill's first turns, on alif: each of its four forms,
#              as the sink played it, is nearest to itself among the four
#              and far from the other three (warped mel-cepstral distance)
#   long-0.37, long-1.5  the same on a sink of a long, fixed latency (0.37 s
#              and 1.5 s): each clip heard whole where the server promised
#              it, nothing of the clip before it, nothing after it was cut
#   stall-3, stall-10  the sound server stopped (SIGSTOP) for 3 s and 10 s
#              mid-drill, then continued: no clip asked for more than 250 ms
#              before is heard, and the next turn's clip is heard on time
#   slow-ready the server stopped for 0.5 s while the first clip's stream
#              opens: that clip let go, the next heard at once, nothing said
#   quiet      half a minute with no clip: no stream left on the server, and
#              the next clip heard at once
#   idle-menu  the menu left idle a few seconds: nothing said, the first
#              clip heard at once
#   retry      a server that takes each connection and drops it: the game
#              tries again only for a clip, and at most every half second
#   restart    the sound server killed mid-drill and back 2 s later: silent
#              meanwhile, the voice heard again, one line each way
#   restart-long  the same, the server back only 6 s later
#   no-server  no sound server: silent, at most one line on stderr, status 0
#   no-runtime-dir  a runtime directory that cannot be used: the same, the
#              one line ours, saying so
#   deaf       a sound server that never answers: the same, and the exit
#              buttons end the game at once
#   deaf-ends  a sound server that never answers, a drill falling: every other
#              way out ends the game at once too (the window manager closing
#              the menu, SIGTERM, SIGINT, the X server gone)
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers.game import Huruf, run_guarded, run_in_own_session  # noqa: E402
from drivers.hearing import SOUND_DEADLINE, Context, SoundDesktop  # noqa: E402
from drivers.soundserver import SoundServer, recorder_for  # noqa: E402
from drivers.waits import Failure, log  # noqa: E402
import scenarios_sound_server as server  # noqa: E402
import scenarios_sound_turns as turns  # noqa: E402


SCENARIOS = {
    "turns": turns.scenario_turns,
    "muted": turns.scenario_muted,
    "alif": turns.scenario_alif,
    "long-0.37": turns.scenario_long,
    "long-1.5": turns.scenario_long,
    "stall-3": lambda game, ctx: turns.scenario_stall(game, ctx, 3.0),
    "stall-10": lambda game, ctx: turns.scenario_stall(game, ctx, 10.0),
    "slow-ready": server.scenario_slow_ready,
    "quiet": server.scenario_quiet_close,
    "idle-menu": server.scenario_idle_menu,
    "retry": server.scenario_retry,
    "restart": server.scenario_restart,
    "restart-long": lambda game, ctx: server.scenario_restart(game, ctx, gone_for=6.0),
    "no-server": server.scenario_quiet,
    "no-runtime-dir": server.scenario_quiet,
    "deaf": server.scenario_quiet,
    "deaf-ends": server.scenario_ways_out,
}


# What a machine too busy to feed the sound server in time does to what is
# heard, whatever the game did: a clip broken up on its way to the sink, or
# the recording's own clock a few milliseconds off. A scenario that fails so
# runs once more, afresh, before it fails.
STARVED = ("is not the clip", "off the server's promise")


def run(huruf, name, workdir):
    failure = []
    if run_once(huruf, name, workdir, failure):
        return True
    if not failure or not any(sign in failure[-1] for sign in STARVED):
        return False
    log("the sound scenario once more, in case the machine starved the sound server")
    again = os.path.join(workdir, "again")
    os.makedirs(again, mode=0o700)
    return run_once(huruf, name, again, failure)


def run_once(huruf, name, workdir, failure):
    ctx = Context()
    # pw-: the same on PipeWire's PulseAudio server.
    pipewire = name.startswith("pw-")
    name = name.removeprefix("pw-")
    ctx.workdir = workdir
    ctx.trace = os.path.join(workdir, "trace")
    # A pipe this deep, read at the clips' rate, holds 0.37 s and 1.49 s.
    ctx.server = SoundServer(workdir, pipe_bytes={"long-0.37": 16384, "long-1.5": 65536}.get(name),
                             pipewire=pipewire)
    ctx.recorder = None
    listener = None
    desktop = SoundDesktop(huruf, workdir, ["--mute"] if name == "muted" else [])

    def body():
        nonlocal listener
        if name in ("no-server", "no-runtime-dir"):
            os.environ.update(ctx.server.env, PULSE_SERVER="unix:" + ctx.server.socket)
            if name == "no-runtime-dir":
                # Not a folder at all: so for root too, whom no folder refuses.
                runtime = os.path.join(workdir, "not-a-folder")
                open(runtime, "w").close()
                desktop.game_env["XDG_RUNTIME_DIR"] = runtime
        elif name == "retry":
            ctx.refuser = server.Refuser(ctx.server.socket)
            os.environ.update(ctx.server.env)
        elif name.startswith("deaf"):
            listener = server.Listener()
            os.environ.update(ctx.server.env, PULSE_SERVER=f"tcp:127.0.0.1:{listener.port}")
        else:
            ctx.server.start()
            ctx.recorder = recorder_for(ctx.server, os.path.join(workdir, "recording.raw"))
            os.environ.update(ctx.server.env)
        os.environ["HURUF_TRACE"] = ctx.trace
        desktop.start()
        try:
            SCENARIOS[name](Huruf(desktop), ctx)
        except Failure as error:
            failure.append(str(error))
            raise

    return run_guarded(desktop, body, SOUND_DEADLINE, cleanups=(
        lambda: ctx.recorder and ctx.recorder.stop(),
        ctx.server.stop,
        lambda: listener and listener.stop(),
        lambda: getattr(ctx, "refuser", None) and ctx.refuser.stop()))


def main():
    if len(sys.argv) != 3 or sys.argv[2].removeprefix("pw-") not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} HURUF {{{','.join(SCENARIOS)}}}")
    # The game finds only the sound server the test starts.
    run_in_own_session(__file__, os.path.abspath(sys.argv[1]), sys.argv[2], "huruf-sound", run,
                           clear_env=("PULSE_SERVER", "PULSE_COOKIE", "PULSE_SINK"))


if __name__ == "__main__":
    main()
