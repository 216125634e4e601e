# The sound scenarios of a server that misbehaves (sound_e2e.py runs them):
# slow to open a stream, left quiet, a menu idle, one that drops every
# connection, killed and back, none at all, one that never answers.
import os
import signal
import socket
import subprocess
import threading
import time

from drivers.game import Huruf, screens, start_fast, wait_ended
from drivers.hearing import (BACK_LINE, CLOCK_SLACK, LOST_LINE, MOST_FIRST_LATENCY, MOST_RETURN, first_heard,
                             game_streams, heard, play_both, play_fast, stderr_lines)
from drivers.soundserver import RATE, Recorder, first_loud, promises, says
from drivers.waits import Failure, expect, log, wait_for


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
