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
import cmath
import math
import os
import signal
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers.game import (Desktop, Huruf, run_guarded, run_in_own_session, screens, start_fast,  # noqa: E402
                          wait_ended)
from drivers.waits import Failure, expect, log, wait_for  # noqa: E402
from drivers.soundserver import (RATE, Recorder, SoundServer, clip_samples, first_loud,  # noqa: E402
                         match, promises, recorder_for, says)

# A clip asked for longer ago than this is never heard (the game's).
FRESH = 0.25
# A clip is started this soon after the server takes it.
PROMPT = 0.05
# A clip must start sounding this soon after the game asks for it.
MOST_LATENCY = 0.3
# How far the recording's times may be off the game's.
CLOCK_SLACK = 0.02
# And match what the sink played this closely (1 is the very same samples).
LEAST_MATCH = 0.95
# A clip that cuts the one before it starts this soon (it finds the stream
# open and running).
MOST_CUT_LATENCY = 0.015
# What is heard is the clip at its own level, within this (a gain is
# invisible to a normalised correlation).
MOST_GAIN = 1.0
# A clip cut shorter than this by the next one is only checked to sound: so
# little of it tells too little from the next clip's start on a busy machine.
LEAST_COMPARED = 0.25
DEADLINE = 200


class Listener:
    """A sound server that takes the connection and never says a word."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.held = []
        self.sock.settimeout(0.2)
        self.done = False
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while not self.done:
            try:
                self.held.append(self.sock.accept()[0])
            except OSError:
                pass

    def stop(self):
        self.done = True
        self.thread.join(2)
        for s in self.held:
            s.close()
        self.sock.close()


def heard(asked, start, samples, until, ending=None):
    """Checks that each clip asked for sounds whole and soon, and that nothing
    else sounds; returns the latencies of the clips that began in silence.
    ending: when the way out was taken, if it was: the last clip, cut by the
    program's end, is only checked to start (and not even that when the end
    came sooner than a clip may take to sound)."""
    covered = []
    cut = set()  # the clips in covered that sound until the next is heard
    latencies = []
    sounding_until = 0  # where the clip before would have ended
    heard_until = 0  # where the clip before, found in the recording, ended
    for i, (at, window, name) in enumerate(asked):
        ends = asked[i + 1][0] if i + 1 < len(asked) else until
        clip = clip_samples(name)
        asked_at, next_at = int((at - start) * RATE), int((ends - start) * RATE)
        length = len(clip) / RATE if clip is not None else 0
        # A clip may seem to sound a moment before it was asked for (the
        # recording's clock), but not before the one before it has ended: a
        # tail that ends within that moment is not this clip's start.
        since = max(asked_at - int(CLOCK_SLACK * RATE), heard_until)
        if ending is not None and i + 1 == len(asked) and at + length > ending:
            started = first_loud(samples, since, next_at)
            if started is None and ending - at >= MOST_LATENCY:
                raise Failure(f"{name} ({window}) asked for at {at:.3f} never started "
                              f"before the end at {ending:.3f}")
            log(f"   {window} {name}: cut by the end after {ending - at:.2f} s, "
                + ("started" if started is not None else "not started yet"))
            covered.append((asked_at - int(CLOCK_SLACK * RATE), next_at))
            continue
        first = first_loud(samples, since, next_at)
        if first is None:
            raise Failure(f"{name} ({window}) asked for at {at:.3f} was never heard")
        if clip is None or next_at - asked_at < LEAST_COMPARED * RATE:
            log(f"   {window} {name}: heard, cut after {(next_at - asked_at) / RATE:.2f} s")
            # It is stopped when the next one starts, so it may sound until
            # the next is heard, a little after the next was asked for.
            covered.append((first, next_at))
            cut.add(len(covered) - 1)
            if clip is not None:
                sounding_until = max(sounding_until, first + len(clip))
            continue

        def best_place(skip):
            # One cut short by the next is compared up to a little before the cut.
            n = min(len(clip), next_at - asked_at - int(0.05 * RATE)) - skip
            head = min(n, 2000)
            lead = first_loud(clip)
            # The recording's clock is known only to a few milliseconds: a clip
            # heard at once may seem to start a moment before it was asked for.
            places = (range(asked_at - int(CLOCK_SLACK * RATE), asked_at + int(MOST_LATENCY * RATE)) if skip
                      else range(first - lead - 300, first - lead + 301))
            # The first part of the clip picks a few likely places (a tone
            # matches itself a period away too); all of it chooses among them.
            likely = sorted(((match(samples[p + skip:p + skip + head], clip[skip:skip + head]), p)
                             for p in places), reverse=True)[:12]
            best, s = max((match(samples[p + skip:p + skip + n], clip[skip:skip + n]), p)
                          for _, p in likely)
            return best, s, n

        # A clip that stops the one before begins under its last moments: it
        # is compared from a little way in, found anywhere it may start. The
        # one before may also still sound a moment after it was told to stop.
        skip = int(0.1 * RATE) if sounding_until > asked_at else 0
        best, s, n = best_place(skip)
        if best < LEAST_MATCH and not skip:
            skip = int(0.1 * RATE)
            best, s, n = best_place(skip)
        latency = start + s / RATE - at
        gain = level(samples[s + skip:s + skip + n], clip[skip:skip + n])
        log(f"   {window} {name}: heard after {latency * 1000:.1f} ms, match {best:.4f}, {gain:+.2f} dB"
            + (f" from {skip / RATE:.2f} s" if skip else "")
            + ("" if skip + n >= len(clip) else f" up to {(skip + n) / RATE:.2f} s"))
        if best < LEAST_MATCH:
            raise Failure(f"{name}: what was heard is not the clip (match {best:.3f})")
        if latency > MOST_LATENCY:
            raise Failure(f"{name}: heard {latency:.3f} s after it was asked for")
        if skip and latency > MOST_CUT_LATENCY:
            raise Failure(f"{name}: cut the clip before it {latency * 1000:.0f} ms after it was asked for")
        if abs(gain) > MOST_GAIN:
            raise Failure(f"{name}: heard {gain:+.2f} dB off the clip's own level")
        if not skip:
            latencies.append(latency)
        # A clip cut short went on until the next one began to sound.
        covered.append((s, s + len(clip)))
        sounding_until = heard_until = s + len(clip)
    # Outside the clips, silence.
    for i in cut:
        if i + 1 < len(covered):
            covered[i] = (covered[i][0], max(covered[i][1], covered[i + 1][0]))
    pos = 0
    for s, e in sorted(covered) + [(len(samples), len(samples))]:
        stray = first_loud(samples, pos, s)
        if stray is not None:
            at = start + stray / RATE
            before = [f"{name} asked for at {a:.3f}" for a, _, name in asked if a <= at][-1:]
            raise Failure(f"sound nobody asked for at {at:.3f}"
                          + (f" ({before[0]})" if before else " (before any clip)"))
        pos = max(pos, e)
    return latencies


def level(heard, clip):
    """How much louder what was heard is than the clip, in dB (RMS)."""
    power = sum(v * v for v in heard) / max(1, len(heard))
    own = sum(v * v for v in clip) / max(1, len(clip))
    return 10 * math.log10(power / own) if power and own else -math.inf


def silent(samples, start, since):
    stray = first_loud(samples, int((since - start) * RATE))
    if stray is not None:
        raise Failure(f"sound at {start + stray / RATE:.3f} while muted")


class SoundDesktop(Desktop):
    """The desktop of the real-window tests, the game started with our arguments."""

    def __init__(self, huruf, workdir, args=()):
        super().__init__(huruf, workdir)
        self.args = list(args)
        self.game_env = {}  # for the game alone, not the tools beside it

    def spawn(self, argv, **kw):
        if argv == [self.huruf]:
            argv = argv + self.args
            kw["env"] = dict(kw.get("env") or os.environ, **self.game_env)
        return super().spawn(argv, **kw)


def play_fast(game, opener, drill, answer_wait):
    """A drill opened from the menu at its fastest for a few turns, one answer."""
    game.click(screens.MENU, opener)
    game.activate(drill)
    start_fast(game, drill)
    time.sleep(4.0)
    game.click(drill, "choice0")
    time.sleep(answer_wait)


def play_both(game, answer_wait=1.5):
    """Both drills in turn; the vowel drill is left open."""
    play_fast(game, "letters", screens.LETTERS, answer_wait)
    game.click(screens.LETTERS, "back")
    wait_for("the menu alone", lambda: game.visible_frames() == [screens.MENU])
    game.activate(screens.MENU)
    play_fast(game, "vowels", screens.VOWELS, answer_wait)


def scenario_turns(game, ctx):
    play_both(game)
    ending = time.monotonic()
    game.click(screens.VOWELS, "exit")
    wait_ended(game)
    start, samples = ctx.recorder.stop()
    asked = says(ctx.trace)
    windows = {w for _, w, _ in asked}
    expect("drills that spoke", sorted(windows), ["frmg15", "frmgameB"])
    if len(asked) < 6:
        raise Failure(f"only {len(asked)} clips asked for")
    latencies = heard(asked, start, samples, time.monotonic(), ending)
    log(f"ok: {len(latencies)} clips heard whole, median latency "
        f"{sorted(latencies)[len(latencies) // 2] * 1000:.1f} ms")


# A clip must be heard this close to the time the server promised (the
# recording's own clock is good to a couple of milliseconds).
PROMISE_SLACK = 0.006


def kept_promises(promised, start, samples, until, ending=None):
    """Checks that each clip started is heard whole where the server promised
    it, up to the next one's promised start (a clip cut by the next stops
    there, nothing of it heard after), and that nothing else sounds.
    ending: (from, to) the times the game's end may cut what is heard."""
    slack = int(PROMISE_SLACK * RATE)
    covered = []
    offsets = []
    for i, (at, name) in enumerate(promised):
        clip = clip_samples(name)
        if clip is None:
            raise Failure(f"{name}: played resampled, nothing to compare")
        pos = int(round((at - start) * RATE))
        ends = int(round(((promised[i + 1][0] if i + 1 < len(promised) else until) - start) * RATE))
        n = min(len(clip), ends - pos - slack)
        if ending and i + 1 == len(promised) and at + len(clip) / RATE > ending[0]:
            # The last, cut by the end somewhere between the two.
            n = min(n, int((ending[0] - at) * RATE))
            ends = int((ending[1] - start) * RATE)
        if n < 0.05 * RATE:
            # Cut at once: only what follows is checked.
            covered.append((pos - slack, ends))
            continue
        best, d = max((match(samples[pos + d:pos + d + n], clip[:n]), d) for d in range(-3 * slack, 3 * slack + 1))
        log(f"   {name}: heard {d / RATE * 1000:+.1f} ms off the promise, match {best:.4f}"
            + ("" if n >= len(clip) else f", cut after {n / RATE:.2f} s"))
        if best < LEAST_MATCH:
            raise Failure(f"{name}: what was heard where promised is not the clip (match {best:.3f})")
        if abs(d) > slack:
            raise Failure(f"{name}: heard {d / RATE * 1000:+.1f} ms off the server's promise")
        offsets.append(d / RATE)
        # One cut by the next sounds up to where the next is heard.
        covered.append((min(pos + d, pos - slack), ends if n < len(clip) else pos + d + n))
    if ending:
        # A clip started as the game ends may be heard before its promise
        # is written down; after the end, nothing.
        covered.append((int((ending[0] - start) * RATE), int((ending[1] - start) * RATE)))
    pos = 0
    for s, e in sorted(covered) + [(len(samples), len(samples))]:
        stray = first_loud(samples, pos, s)
        if stray is not None:
            at = start + stray / RATE
            before = [f"{name} promised at {a:.3f}" for a, name in promised if a <= at][-1:]
            raise Failure(f"sound nobody asked for at {at:.3f}"
                          + (f" ({before[0]})" if before else " (before any clip)"))
        pos = max(pos, e)
    return offsets


def scenario_long(game, ctx):
    """Both drills at their fastest on a sink that holds a long while what it
    is sent: every clip where the server promised it, whole or cut clean."""
    latency = ctx.server.latency()
    log(f"   the sink's latency: {latency * 1000:.0f} ms")
    play_both(game)
    clicked = time.monotonic()
    game.click(screens.VOWELS, "exit")
    wait_ended(game)
    ended = time.monotonic()
    # What the sink still held when the game ended.
    time.sleep(latency + 0.5)
    until = time.monotonic()
    start, samples = ctx.recorder.stop()
    promised = promises(ctx.trace)
    asked = says(ctx.trace)
    if len(promised) < 6:
        raise Failure(f"only {len(promised)} clips started")
    # Each clip asked for at a turn is started, none let go as stale.
    expect("clips started", [name for _, name in promised], [name for _, _, name in asked][:len(promised)])
    late = [(p - a[0], name) for (p, name), a in zip(promised, asked)]
    worst = max(late)
    log(f"   heard at most {worst[0] * 1000:.0f} ms after asked for ({worst[1]})")
    if worst[0] > latency + MOST_LATENCY:
        raise Failure(f"{worst[1]} promised {worst[0]:.3f} s after it was asked for, "
                      f"on a sink {latency:.3f} s behind")
    offsets = kept_promises(promised, start, samples, until, (clicked + latency, ended + latency + PROMISE_SLACK))
    log(f"ok: {len(offsets)} clips heard where promised, at most "
        f"{max(map(abs, offsets)) * 1000:.1f} ms off")


def scenario_stall(game, ctx, stalled_for):
    """The sound server stopped mid-drill, as a swamped or suspended machine
    stops it, and continued: what was asked for meanwhile is never heard."""
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    time.sleep(3.0)
    ctx.server.proc.send_signal(signal.SIGSTOP)
    stopped = time.monotonic()
    time.sleep(stalled_for)
    # Continued well after the last turn's clip was asked for, and before
    # the next: that clip comes to the server too late to be heard.
    while time.monotonic() - says(ctx.trace)[-1][0] < 0.8:
        time.sleep(0.01)
    ctx.server.proc.send_signal(signal.SIGCONT)
    continued = time.monotonic()
    time.sleep(4.0)
    ending = time.monotonic()
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    until = time.monotonic()
    ctx.recorder.stop()
    asked = says(ctx.trace)
    promised = promises(ctx.trace)
    during = [a for a in asked if stopped < a[0] < continued]
    if len(during) < 2:
        raise Failure(f"only {len(during)} clips asked for while the server was stopped")
    # A clip the server takes only after it has gone on is let go, unless
    # it was asked for no more than a moment before.
    for at, name in promised:
        if at > continued:
            asked_at = [a for a, _, n in asked if n == name and a <= at][-1]
            log(f"   {name} asked for {asked_at - continued:+.3f} s from the server's going on, "
                f"promised {at - asked_at:.3f} s later")
            if at - asked_at > FRESH + PROMPT:
                raise Failure(f"{name} asked for at {asked_at:.3f} promised {at - asked_at:.2f} s later")
    # What the server held when it stopped comes out in a burst as it goes
    # on; the recording is timed from what came after.
    start, samples = ctx.recorder.snapshot(since=continued + 0.05)
    after = [a for a in asked if a[0] > continued - FRESH]
    first = int((after[0][0] - start) * RATE) if after else len(samples)
    stray = first_loud(samples, 0, first - int(CLOCK_SLACK * RATE))
    if stray is not None:
        raise Failure(f"sound at {start + stray / RATE:.3f}, {start + stray / RATE - continued:.2f} s after the "
                      f"server went on, before any clip asked for since")
    latencies = heard([a for a in after if a[0] > start], start, samples, until, ending)
    game.desktop.game_err.seek(0)
    lines = [line for line in game.desktop.game_err.read().splitlines() if line.strip()]
    expect("what the game said", lines, [])
    log(f"ok: {len(during)} clips asked for during a {stalled_for:.0f} s stall never heard, "
        f"{len(latencies)} heard on time after it")


def first_heard(asked, start, samples):
    """How long after the first clip was asked for it began to sound."""
    at, _, name = asked[0]
    ends = asked[1][0] if len(asked) > 1 else at + 1.0
    first = first_loud(samples, int((at - start - CLOCK_SLACK) * RATE), int((ends - start) * RATE))
    if first is None:
        raise Failure(f"{name} asked for at {at:.3f} was never heard")
    clip = clip_samples(name)
    lead = first_loud(clip) if clip is not None else 0
    return start + (first - lead) / RATE - at


def stderr_lines(game):
    game.desktop.game_err.seek(0)
    return [line for line in game.desktop.game_err.read().splitlines() if line.strip()]


def game_streams(server):
    """The playback streams on the server (the game's is the only one)."""
    out = subprocess.run(["pactl", "list", "sink-inputs", "short"], env=dict(os.environ, **server.tools_env),
                         capture_output=True, text=True, timeout=30).stdout
    return [line for line in out.splitlines() if line.strip()]


# The first clip of a stream is heard this soon after it was asked for: the
# stream is made at once, on a connection made at the start.
MOST_FIRST_LATENCY = 0.05


def scenario_idle_menu(game, ctx):
    time.sleep(5.0)
    play_fast(game, "letters", screens.LETTERS, 1.0)
    ending = time.monotonic()
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    start, samples = ctx.recorder.stop()
    asked = says(ctx.trace)
    heard(asked, start, samples, time.monotonic(), ending)
    expect("what the game said", stderr_lines(game), [])
    latency = first_heard(asked, start, samples)
    log(f"   the first clip heard {latency * 1000:.1f} ms after it was asked for")
    if latency > MOST_FIRST_LATENCY:
        raise Failure(f"the first clip after an idle menu heard {latency * 1000:.0f} ms late")
    log("ok: nothing said while the menu stood idle, the first clip at once")


def scenario_slow_ready(game, ctx):
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    game.click(screens.LETTERS, "fast")
    # The stream is made at the first clip: the server stops just before.
    ctx.server.proc.send_signal(signal.SIGSTOP)
    try:
        game.click(screens.LETTERS, "start")
        first = wait_for("the first clip asked for", lambda: says(ctx.trace), timeout=10)[0]
        time.sleep(max(0.0, first[0] + 0.5 - time.monotonic()))
    finally:
        ctx.server.proc.send_signal(signal.SIGCONT)
    continued = time.monotonic()
    time.sleep(5.0)
    ending = time.monotonic()
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    until = time.monotonic()
    ctx.recorder.stop()
    # What the server held up comes out in a burst as it goes on: the
    # recording is timed from what came after.
    start, samples = ctx.recorder.snapshot(since=continued + 0.05)
    asked = says(ctx.trace)
    promised = promises(ctx.trace)
    if promised and promised[0][1] == first[2] and promised[0][0] < asked[1][0]:
        raise Failure(f"{first[2]}, asked for {continued - first[0]:.2f} s before the stream stood, "
                      f"was played when it did")
    # Nothing from the server's going on until the next clip, which is heard
    # at once, as are those after it.
    stray = first_loud(samples, 0, int((asked[1][0] - start - CLOCK_SLACK) * RATE))
    if stray is not None:
        raise Failure(f"sound at {start + stray / RATE - continued:.3f} s after the server went on, "
                      "before the next clip")
    latencies = heard(asked[1:], start, samples, until, ending)
    expect("what the game said", stderr_lines(game), [])
    log(f"ok: the clip asked for while the stream opened let go, {len(latencies)} heard at once after")


# The stream is closed after this long with no clip (the game's), and
# looked for a little after.
QUIET = 30.0


def scenario_quiet_close(game, ctx):
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    time.sleep(2.0)
    game.click(screens.LETTERS, "start")  # stopped: no clip from now on
    start_button = game.node_at(screens.LETTERS, "start", "push button")
    wait_for("the fall stopped", lambda: game.name(start_button) != screens.STOP)
    time.sleep(0.5)
    last = says(ctx.trace)[-1][0]
    time.sleep(1.0)
    if not game_streams(ctx.server):
        raise Failure("no stream on the server right after a clip")
    time.sleep(max(0.0, last + QUIET + 1.0 - time.monotonic()))
    left = game_streams(ctx.server)
    if left:
        raise Failure(f"{QUIET + 1:.0f} s after the last clip the server still holds {left}")
    before = len(says(ctx.trace))
    restarted = time.monotonic()
    game.click(screens.LETTERS, "start")
    time.sleep(2.0)
    ending = time.monotonic()
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    ctx.recorder.stop()
    start, samples = ctx.recorder.snapshot(since=restarted)
    again = says(ctx.trace)[before:]
    heard(again, start, samples, time.monotonic(), ending)
    latency = first_heard(again, start, samples)
    log(f"   the first clip after the quiet heard {latency * 1000:.1f} ms after it was asked for")
    if latency > MOST_FIRST_LATENCY:
        raise Failure(f"the first clip after the quiet close heard {latency * 1000:.0f} ms late")
    expect("what the game said", stderr_lines(game), [])
    log("ok: no stream left after half a minute of quiet, the next clip at once")


class Refuser:
    """A sound server that is gone: its socket takes each connection and
    drops it at once; each try is counted, with its time."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.bind(path)
        self.sock.listen(8)
        self.sock.settimeout(0.2)
        self.tries = []
        self.done = False
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while not self.done:
            try:
                conn = self.sock.accept()[0]
            except OSError:
                continue
            self.tries.append(time.monotonic())
            conn.close()

    def stop(self):
        self.done = True
        self.thread.join(2)
        self.sock.close()


# The game tries a lost output again no sooner than this after its last try.
RETRY = 0.5


def scenario_retry(game, ctx):
    refuser = ctx.refuser
    play_fast(game, "letters", screens.LETTERS, 4.0)
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    refuser.stop()
    tries = refuser.tries
    asked = [a for a, _, _ in says(ctx.trace)]
    log(f"   {len(tries)} tries, {len(asked)} clips asked for")
    if not tries:
        raise Failure("the game never tried the server")
    for a, b in zip(tries, tries[1:]):
        if b - a < RETRY - CLOCK_SLACK:
            raise Failure(f"tried again {(b - a) * 1000:.0f} ms after the last try")
    # After the try at the start, only a clip makes a try: each a moment
    # after a clip was asked for, and every clip asked for once the pace
    # allows finds one.
    for t in tries[1:]:
        if not any(0 <= t - a < 0.1 for a in asked):
            raise Failure(f"a try at {t:.3f} with no clip asked for just before")
    last = tries[0]
    for a in asked:
        if a - last >= RETRY + CLOCK_SLACK:
            made = [t for t in tries if 0 <= t - a < 0.1]
            if not made:
                raise Failure(f"a clip asked for {a - last:.2f} s after the last try made none")
            last = made[0]
    expect("what the game said", stderr_lines(game), ["huruf: no sound output; playing silently"])
    log(f"ok: {len(tries)} tries, each for a clip, none within {RETRY} s of another")


def scenario_muted(game, ctx):
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    time.sleep(3.0)
    expect("clips asked for while muted", says(ctx.trace), [])
    game.key("ctrl+m")
    unmuted = time.monotonic()
    wait_for("a clip after Ctrl+M", lambda: says(ctx.trace), timeout=5)
    time.sleep(1.5)
    game.key("ctrl+m")
    muted = time.monotonic()
    time.sleep(3.0)
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    start, samples = ctx.recorder.stop()
    asked = says(ctx.trace)
    expect("clips asked for after muting again", [a for a in asked if a[0] > muted], [])
    silent(samples[:int((unmuted - start) * RATE)], start, start)
    if first_loud(samples, int((unmuted - start) * RATE), int((muted - start) * RATE)) is None:
        raise Failure("nothing heard between the two Ctrl+M")
    # Muting stops the clip still playing: a moment for the server to stop it.
    silent(samples, start, muted + 0.2)
    log("ok: silent muted, heard unmuted, silent again")


ALIF = ("alif-fatha", "alif-kasra", "alif-damma", "alif-sukun")
# Two forms of a letter lie further apart than this (tst_clips' measure).
FORMS_APART = 8.0


def fft(a):
    """Radix 2, of a list of complex numbers whose length is a power of two."""
    n = len(a)
    if n == 1:
        return a
    even, odd = fft(a[0::2]), fft(a[1::2])
    turns = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + turns[k] for k in range(n // 2)] + [even[k] - turns[k] for k in range(n // 2)]


def cepstra(samples):
    """Mel cepstra as tst_clips takes them: 25 ms frames every 10 ms,
    pre-emphasis 0.97, Hamming, 26 mel bands 100 Hz-8 kHz, c1..c12."""
    bands, size = 26, 1024
    frame, hop = int(0.025 * RATE), int(0.010 * RATE)

    def mel(f):
        return 2595 * math.log10(1 + f / 700)

    edges = [700 * (10 ** ((mel(100) + (mel(8000) - mel(100)) * b / (bands + 1)) / 2595) - 1)
             * size / RATE for b in range(bands + 2)]
    window = [0.54 - 0.46 * math.cos(2 * math.pi * n / (frame - 1)) for n in range(frame)]
    x = [v / 32768 for v in samples]
    out = []
    for at in range(0, len(x) - frame + 1, hop):
        spectrum = fft([(x[at + n] - 0.97 * (x[at + n - 1] if at + n else 0)) * window[n]
                        for n in range(frame)] + [0j] * (size - frame))
        logs = []
        for b in range(bands):
            energy = 0.0
            for k in range(math.ceil(edges[b]), min(int(edges[b + 2]), size // 2) + 1):
                w = ((k - edges[b]) / (edges[b + 1] - edges[b]) if k < edges[b + 1]
                     else (edges[b + 2] - k) / (edges[b + 2] - edges[b + 1]))
                energy += w * abs(spectrum[k]) ** 2
            logs.append(math.log(max(energy, 1e-10)))
        out.append([sum(logs[b] * math.cos(math.pi * (i + 1) * (b + 0.5) / bands)
                        for b in range(bands)) for i in range(12)])
    return out


def warped_distance(a, b):
    """Mean distance of two runs of cepstra along their cheapest time warp."""
    row = [0.0] + [math.inf] * len(b)
    for u in a:
        nxt = [math.inf]
        for j, v in enumerate(b):
            d = math.sqrt(sum((p - q) ** 2 for p, q in zip(u, v)))
            nxt.append(d + min(row[j], row[j + 1], nxt[j]))
        row = nxt
    return row[-1] / (len(a) + len(b))


def found(samples, clip, first):
    """Where clip starts in samples, near the sound that starts at first."""
    lead, head = first_loud(clip), min(len(clip), 2000)
    return max((match(samples[p:p + head], clip[:head]), p)
               for p in range(first - lead - 300, first - lead + 301))[1]


def scenario_alif(game, ctx):
    if any(clip_samples(name) is None for name in ALIF):
        log("ok: a teacher's alif recording is played resampled: nothing to compare")
        return
    game.click(screens.MENU, "vowels")
    game.activate(screens.VOWELS)
    start_fast(game, screens.VOWELS)
    wait_for("all four forms of alif asked for",
             lambda: set(ALIF) <= {name for _, _, name in says(ctx.trace)}, timeout=60)
    time.sleep(1.0)  # the last one heard whole
    ended = time.monotonic()
    game.click(screens.VOWELS, "exit")
    wait_ended(game)
    start, samples = ctx.recorder.stop()
    asked = says(ctx.trace)
    forms = {name: cepstra(clip_samples(name)) for name in ALIF}
    for i, (at, _, name) in enumerate(asked):
        if name not in ALIF:
            continue
        asked_at = int((at - start) * RATE)
        next_at = int(((asked[i + 1][0] if i + 1 < len(asked) else ended) - start) * RATE)
        first = first_loud(samples, asked_at, next_at)
        if first is None:
            raise Failure(f"{name} asked for at {at:.3f} was never heard")
        clip = clip_samples(name)
        s = found(samples, clip, first)
        heard_as = cepstra(samples[s:min(s + len(clip), next_at)])
        distances = sorted((warped_distance(heard_as, c), form) for form, c in forms.items())
        log(f"   {name}: " + ", ".join(f"{form} {d:.2f}" for d, form in distances))
        if distances[0][1] != name:
            raise Failure(f"{name} sounded nearest to {distances[0][1]}")
        if distances[1][0] <= FORMS_APART:
            raise Failure(f"{name} sounded close to {distances[1][1]} ({distances[1][0]:.2f})")
    log("ok: each form of alif heard as itself, apart from the others")


def scenario_quiet(game, ctx):
    """No sound to be had: the game plays on, and ends, as without sound."""
    play_both(game, answer_wait=0.5)
    clicked = time.monotonic()
    game.click(screens.VOWELS, "exit")
    wait_ended(game)
    took = time.monotonic() - clicked
    log(f"ok: ended {took:.2f} s after the exit click")
    if took > 3:
        raise Failure(f"the exit took {took:.1f} s")
    game.desktop.game_err.seek(0)
    lines = [line for line in game.desktop.game_err.read().splitlines() if line.strip()]
    log("   stderr:", lines)
    if len(lines) > 1:
        raise Failure(f"{len(lines)} lines on stderr")
    runtime = game.desktop.game_env.get("XDG_RUNTIME_DIR")
    if runtime:
        expect("what the game said", lines, [f"huruf: no sound output: the runtime directory {runtime} "
                                             "cannot be used; playing silently"])


# The lines the game says about its sound output.
LOST_LINE = "huruf: the sound output is lost; playing silently until it is back"
BACK_LINE = "huruf: the sound output is back"
# The voice must be heard again this soon after the server is back (the game
# tries again at the next clip; this only tells "it came back" from "it never
# did").
MOST_RETURN = 15.0


def scenario_restart(game, ctx, gone_for=2.0):
    """The sound server killed mid-drill and started again on the same socket:
    silent meanwhile, the voice heard again, one line for each."""
    game.click(screens.MENU, "letters")
    game.activate(screens.LETTERS)
    start_fast(game, screens.LETTERS)
    time.sleep(3.0)
    # Killed as a crash or a logout kills it; its recorder goes with it.
    ctx.server.kill()
    ctx.recorder.stop()
    gone = time.monotonic()
    # A restart of the server: back on the same socket a while later. Its
    # recorder runs before the game can find it, so that all it plays is heard.
    ctx.server.start(open_to_game=False)
    ctx.recorder = Recorder(ctx.server, os.path.join(ctx.workdir, "recording-after.raw"))
    time.sleep(max(0.0, gone + gone_for - time.monotonic()))
    ctx.server.open_to_game()
    back = time.monotonic()
    log(f"   the server was gone for {back - gone:.2f} s")

    def voice_again():
        start, samples = ctx.recorder.snapshot()
        first = first_loud(samples)
        return first is not None and start + first / RATE
    heard_at = wait_for("the voice after the server's return", voice_again, timeout=MOST_RETURN)
    log(f"   voice heard again {heard_at - back:.2f} s after the server was back")
    # Turns ask for their clips while the output is gone: each is silent,
    # and none says the output is lost again.
    asked_gone = [a for a in says(ctx.trace) if gone < a[0] < heard_at - CLOCK_SLACK]
    if len(asked_gone) < 2:
        raise Failure(f"only {len(asked_gone)} clips asked for while the output was gone")
    time.sleep(3.0)
    ending = time.monotonic()
    game.click(screens.LETTERS, "exit")
    wait_ended(game)
    until = time.monotonic()
    start, samples = ctx.recorder.stop()
    # From the clip that brought the voice back on, each is heard whole.
    asked = says(ctx.trace)
    since = [a for a in asked if a[0] <= heard_at + CLOCK_SLACK][-1:] + \
        [a for a in asked if a[0] > heard_at + CLOCK_SLACK]
    latencies = heard(since, start, samples, until, ending)
    game.desktop.game_err.seek(0)
    lines = [line for line in game.desktop.game_err.read().splitlines() if line.strip()]
    expect("what the game said", lines, [LOST_LINE, BACK_LINE])
    log(f"ok: {len(asked_gone)} clips silent while the server was gone, "
        f"{len(latencies)} heard whole after its return")


# However the game is ended, it is gone this soon even though its sound thread
# is held up (its own bound is far shorter; this only tells "at once" from the
# half a minute the sound libraries' clean-up would wait).
MOST_ENDING = 3.0


def scenario_ways_out(game, ctx):
    """A sound server that never answers: each way out, on a game of its own."""
    desktop = game.desktop
    ways = [("the window manager closing the menu", 0,
             lambda g: subprocess.run(["wmctrl", "-i", "-c", g.x_windows()[screens.MENU]], check=True)),
            ("SIGTERM", -signal.SIGTERM, lambda g: g.desktop.game.send_signal(signal.SIGTERM)),
            ("SIGINT", -signal.SIGINT, lambda g: g.desktop.game.send_signal(signal.SIGINT)),
            # The toolkit ends the process itself, with status 1.
            ("the X server gone", 1, lambda g: g.desktop.session.procs[0].kill())]
    for n, (way, status, end) in enumerate(ways):
        if n:
            desktop.game_err = open(os.path.join(desktop.workdir, f"huruf-{n}.stderr"), "w+")
            desktop.game = desktop.spawn([desktop.huruf, *desktop.args], stderr=desktop.game_err,
                                         env=dict(os.environ, HURUF_TRACE=desktop.trace))
            game = Huruf(desktop)
        game.click(screens.MENU, "letters")
        game.activate(screens.LETTERS)
        start_fast(game, screens.LETTERS)
        time.sleep(1.0)
        ending = time.monotonic()
        end(game)
        wait_ended(game, status)
        took = time.monotonic() - ending
        log(f"ok: {way}: ended {took:.2f} s after, status {status}")
        if took > MOST_ENDING:
            raise Failure(f"{way}: the game took {took:.1f} s to end")


SCENARIOS = {
    "turns": scenario_turns,
    "muted": scenario_muted,
    "alif": scenario_alif,
    "long-0.37": scenario_long,
    "long-1.5": scenario_long,
    "stall-3": lambda game, ctx: scenario_stall(game, ctx, 3.0),
    "stall-10": lambda game, ctx: scenario_stall(game, ctx, 10.0),
    "slow-ready": scenario_slow_ready,
    "quiet": scenario_quiet_close,
    "idle-menu": scenario_idle_menu,
    "retry": scenario_retry,
    "restart": scenario_restart,
    "restart-long": lambda game, ctx: scenario_restart(game, ctx, gone_for=6.0),
    "no-server": scenario_quiet,
    "no-runtime-dir": scenario_quiet,
    "deaf": scenario_quiet,
    "deaf-ends": scenario_ways_out,
}


class Context:
    pass


def run(huruf, name, workdir):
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
            ctx.refuser = Refuser(ctx.server.socket)
            os.environ.update(ctx.server.env)
        elif name.startswith("deaf"):
            listener = Listener()
            os.environ.update(ctx.server.env, PULSE_SERVER=f"tcp:127.0.0.1:{listener.port}")
        else:
            ctx.server.start()
            ctx.recorder = recorder_for(ctx.server, os.path.join(workdir, "recording.raw"))
            os.environ.update(ctx.server.env)
        os.environ["HURUF_TRACE"] = ctx.trace
        desktop.start()
        SCENARIOS[name](Huruf(desktop), ctx)

    return run_guarded(desktop, body, DEADLINE, cleanups=(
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
