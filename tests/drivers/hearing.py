# What the game is heard to say through a real sound server: each clip it
# asked for (its trace) found whole in a recording of the sink, soon and at
# its own level, nothing else sounding; where a sink of a long latency
# promised it; alif's four forms told apart. And the desktop and the drills
# as the sound tests play them. Used by the sound tests (tests/e2e), the
# wine tests' voice and the voice benchmark.
import cmath
import math
import os
import subprocess
import time

from .game import Desktop, screens, start_fast
from .soundserver import RATE, clip_samples, first_loud, match
from .waits import Failure, log, wait_for

SOUND_DEADLINE = 200  # seconds for a whole sound scenario; CTest's timeout is longer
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


# The lines the game says about its sound output.
LOST_LINE = "huruf: the sound output is lost; playing silently until it is back"
BACK_LINE = "huruf: the sound output is back"
# The voice must be heard again this soon after the server is back (the game
# tries again at the next clip; this only tells "it came back" from "it never
# did").
MOST_RETURN = 15.0


class Context:
    pass
