#!/usr/bin/python3
# The voice's timing on sinks of short and long latency: both drills at their
# fastest (the real-window desktop of the tests), the sink recorded, and for
# each turn that began in silence the time from the turn's start (the fall
# tick that begins it) to its clip's first sample heard, beside the latency
# the sound server reported for it (the trace's "heard" line: when the server
# expects the clip's first sample heard, less when it said so).
#
#   /usr/bin/python3 bench/voice.py HURUF [--runs N]
# Sinks: PulseAudio's null sink (short), a pipe sink kept full 0.37 s and
# 1.49 s deep (long, as a Bluetooth headset or an HDMI receiver), and
# PipeWire's null sink.
import argparse
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
from drivers.hearing import Context, SoundDesktop, play_both  # noqa: E402
from drivers.game import Huruf, run_guarded, screens, wait_ended  # noqa: E402
from drivers.soundserver import RATE, SoundServer, clip_samples, first_loud, recorder_for  # noqa: E402

SINKS = [("PulseAudio, null sink", {}), ("PulseAudio, pipe sink 0.37 s", {"pipe_bytes": 16384}),
         ("PulseAudio, pipe sink 1.49 s", {"pipe_bytes": 65536}), ("PipeWire, null sink", {"pipewire": True})]


def trace_lines(trace):
    ticks, says, heard = [], [], []
    with open(trace) as f:
        for line in f:
            p = line.split()
            if len(p) == 4 and p[1] == "tick":
                ticks.append((int(p[0]) / 1e9, p[2], p[3]))
            elif len(p) == 4 and p[1] == "say":
                says.append((int(p[0]) / 1e9, p[2], p[3]))
            elif len(p) == 4 and p[1] == "heard":
                heard.append((int(p[0]) / 1e9, p[2], int(p[3]) / 1e9))
    return ticks, says, heard


def figures(trace, start, samples):
    """(turn start to first sample heard, the server's latency) of each turn
    that began in silence."""
    ticks, says, heard = trace_lines(trace)
    out = []
    for at, window, clip in says:
        before = [t for t, w, timer in ticks if w == window and timer == "Timer1" and t <= at]
        if not before or at - before[-1] > 0.005:
            continue  # said by the start button or an answer, not by a turn
        tick = before[-1]
        promise = [(said, promised) for said, name, promised in heard if name == clip and said >= at]
        if not promise:
            continue
        said, promised = promise[0]
        i = int((promised - start) * RATE)
        quiet = int(0.05 * RATE)
        if i < quiet or first_loud(samples, i - quiet, i - int(0.01 * RATE)) is not None:
            continue  # something still sounding
        first = first_loud(samples, i - int(0.01 * RATE), i + int(0.5 * RATE))
        lead = first_loud(clip_samples(clip)) or 0
        if first is not None:
            out.append((start + (first - lead) / RATE - tick, promised - said))
    return out


def one_run(huruf, workdir, server_args):
    # The layouts of the game's screens, from the build beside it.
    screens.read_beside(huruf)
    results = []

    def run(huruf, name, workdir):
        server = SoundServer(workdir, **server_args)
        ctx = Context()
        ctx.trace = os.path.join(workdir, "trace")
        ctx.recorder = None
        desktop = SoundDesktop(huruf, workdir)

        def body():
            server.start()
            ctx.recorder = recorder_for(server, os.path.join(workdir, "recording.raw"))
            os.environ.update(server.env)
            os.environ["HURUF_TRACE"] = ctx.trace
            desktop.start()
            game = Huruf(desktop)
            play_both(game)
            game.click(screens.VOWELS, "exit")
            wait_ended(game)
            start, samples = ctx.recorder.stop()
            results.extend(figures(ctx.trace, start, samples))

        ok = run_guarded(desktop, body, 200, cleanups=(
            lambda: ctx.recorder and ctx.recorder.stop(), server.stop))
        with open(os.path.join(workdir, "figures"), "w") as f:
            for turn, latency in results:
                f.write(f"{turn} {latency}\n")
        return ok

    os.environ["HURUF_E2E_DIR"] = workdir
    os.makedirs(workdir, exist_ok=True)
    env_before = dict(os.environ)
    try:
        run(os.path.abspath(huruf), "bench", workdir)
    finally:
        os.environ.clear()
        os.environ.update(env_before)
    return results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("huruf")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    import subprocess
    import tempfile
    rows = []
    for label, server_args in SINKS:
        turns, latencies, beyond = [], [], []
        for n in range(args.runs):
            workdir = tempfile.mkdtemp(prefix="huruf-bench-voice-")
            # Each run in a session bus and runtime folder of its own.
            out = subprocess.run(["dbus-run-session", "--", sys.executable, __file__, "--one", args.huruf,
                                  repr(server_args), workdir],
                                 env={k: v for k, v in dict(os.environ, XDG_RUNTIME_DIR=workdir, HOME=workdir,
                                                             XDG_CACHE_HOME=os.path.join(workdir, "cache")).items()
                                      if k not in ("PULSE_SERVER", "PULSE_COOKIE", "PULSE_SINK")},
                                 capture_output=True, text=True)
            path = os.path.join(workdir, "figures")
            if out.returncode or not os.path.exists(path):
                print(f"{label}, run {n + 1}: failed (see {workdir})", file=sys.stderr)
                continue
            with open(path) as f:
                for line in f:
                    turn, latency = map(float, line.split())
                    turns.append(turn)
                    latencies.append(latency)
                    beyond.append(turn - latency)
            print(f"{label}, run {n + 1}: {len(turns)} turns so far", file=sys.stderr)
        rows.append((label, turns, latencies, beyond))
    print("| sink | turns | turn start to first sample heard: median (min–max) | "
          "the server's latency: median | heard beyond the server's latency: median (min–max) | goal |")
    print("|---|---|---|---|---|---|")
    misses = 0
    for label, turns, latencies, beyond in rows:
        if not turns:
            print(f"| {label} | 0 | not measured | | | <= 5 ms | MISS |")
            misses += 1
            continue
        ms = [1000 * t for t in turns]
        b = [1000 * t for t in beyond]
        ok = abs(statistics.median(b)) <= 5
        misses += not ok
        print(f"| {label} | {len(turns)} | {statistics.median(ms):.1f} ({min(ms):.1f}–{max(ms):.1f}) ms | "
              f"{1000 * statistics.median(latencies):.1f} ms | {statistics.median(b):+.1f} "
              f"({min(b):+.1f}–{max(b):+.1f}) ms | <= 5 ms {'ok' if ok else 'MISS'} |")
    return 1 if misses else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--one"]:
        import ast
        one_run(sys.argv[2], sys.argv[4], ast.literal_eval(sys.argv[3]))
        sys.exit(0)
    sys.exit(main())
