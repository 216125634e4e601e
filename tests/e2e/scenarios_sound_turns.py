# The sound scenarios of the drills played (sound_e2e.py runs them): every
# clip heard whole and at once, on sinks of a long latency too, across a
# stalled server, muted and spoken again, alif's forms told apart.
import signal
import time

from drivers.game import screens, start_fast, wait_ended
from drivers.hearing import (ALIF, CLOCK_SLACK, FORMS_APART, FRESH, MOST_LATENCY, PROMISE_SLACK, PROMPT, cepstra,
                             found, heard, kept_promises, play_both, silent, warped_distance)
from drivers.soundserver import RATE, clip_samples, first_loud, promises, says
from drivers.waits import Failure, expect, log, wait_for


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
    # on; the recording is timed from what came after. A clip asked for in
    # that moment may sound from within the burst: it is judged by its
    # promise above, and the recording taken from where it has surely ended.
    since = continued + 0.05
    for at, _, name in asked:
        if continued - FRESH < at <= since:
            clip = clip_samples(name)
            since = max(since, at + FRESH + PROMPT + (len(clip) / RATE if clip is not None else 0))
    start, samples = ctx.recorder.snapshot(since=since)
    after = [a for a in asked if a[0] > start]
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
