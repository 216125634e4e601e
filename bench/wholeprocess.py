#!/usr/bin/python3
"""The game and the floor as whole processes under their own Xvfb display.

Each run starts the program, waits for the menu's first complete frame, lets
the menu wait, opens both drills by clicking their menu buttons, sets each
drill to its fastest speed and starts it, and collects fall ticks until each
timer has ticked enough. The game and the floor take turns, several runs each.
Times come from the programs' own trace lines (HURUF_TRACE), written on
CLOCK_MONOTONIC like time.monotonic() here; clicks go through XTest at the
buttons' places as huruf-layouts (beside the game) prints them; the X server
comes from the tests' session module. Standard library only.
"""
import argparse
import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from drivers.layouts import Layouts  # noqa: E402
from drivers.xsession import XSession  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
# Set by main() from the layouts the game prints (huruf-layouts): the boxes of
# the buttons clicked, by window, in twips; each drill's fastest speed.
MENU_LETTERS = MENU_VOWELS = LETTERS_FAST = LETTERS_START = VOWELS_FAST = VOWELS_START = None
FAST = {}
LETTERS_CLIENT = MENU_CLIENT = None
TWIPS_PER_PIXEL = None


def read_layouts(source):
    global MENU_LETTERS, MENU_VOWELS, LETTERS_FAST, LETTERS_START, VOWELS_FAST, VOWELS_START
    global LETTERS_CLIENT, MENU_CLIENT, TWIPS_PER_PIXEL
    layouts = Layouts(source)
    TWIPS_PER_PIXEL = layouts.twips_per_pixel
    menu, letters, vowels = (layouts[n] for n in ("frmgameAAAA", "frmgameB", "frmg15"))
    MENU_LETTERS = menu.box("Command2")
    MENU_VOWELS = menu.box("Command1")
    (LETTERS_FAST, FAST["frmgameB"]), (VOWELS_FAST, FAST["frmg15"]) = (
        (tuple(d.speeds()[0][0]["box"]), d.speeds()[0][1]) for d in (letters, vowels))
    LETTERS_START, VOWELS_START = letters.role_box("start"), vowels.role_box("start")
    LETTERS_CLIENT = letters.client
    MENU_CLIENT = menu.client


class XServer:
    """A private Xvfb and an XTest connection to it for the clicks."""

    def __init__(self, size="1280x1024"):
        self.size = tuple(map(int, size.split("x")))
        self.session = XSession(size=size)
        try:
            self.session.start()
        except Exception as error:
            raise SystemExit(str(error))
        self.display = self.session.display
        x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in (x11.XFlush, x11.XSync, x11.XRaiseWindow, x11.XCloseDisplay):
            f.argtypes = [ctypes.c_void_p] + ([ctypes.c_ulong] if f is x11.XRaiseWindow else [])
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(self.display.encode())
        if not self.dpy:
            raise SystemExit("cannot open " + self.display)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XSync(self.dpy, 0)

    def click(self):
        """Press and release the left button; the time the events leave."""
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        sent = time.monotonic()
        self.x11.XFlush(self.dpy)
        return sent

    def key(self, keysym):
        """Press and release a key; the time the events leave."""
        code = self.x11.XKeysymToKeycode(self.dpy, keysym)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        sent = time.monotonic()
        self.x11.XFlush(self.dpy)
        return sent

    def raise_window(self, wid):
        self.x11.XRaiseWindow(self.dpy, wid)
        self.x11.XSync(self.dpy, 0)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)
        self.session.stop()


class Program:
    """One run of a program, reading its trace lines from a pipe."""

    def __init__(self, exe, display):
        self.r, w = os.pipe()
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, HURUF_TRACE=f"fd:{w}", QT_QPA_PLATFORM="xcb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([exe], env=env, pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.pid = self.proc.pid
        self.buffer = b""
        self.first = {}    # window -> (time, area, wid, x, y, w, h)
        self.frames = []   # (time, window, area), after each window's first
        self.sized = []    # (time, window, area, width, height): the same, with the window's size
        self.ticks = []    # (time, window, timer)
        self.says = []     # (time, window, clip)

    def pump(self, seconds, until=None):
        """Reads trace lines for up to seconds, or until until() holds."""
        deadline = time.monotonic() + seconds
        while not (until and until()):
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            if not select.select([self.r], [], [], left)[0]:
                continue
            chunk = os.read(self.r, 65536)
            if not chunk:
                raise SystemExit(f"{self.proc.args[0]} ended early")
            self.buffer += chunk
            *lines, self.buffer = self.buffer.split(b"\n")
            for line in lines:
                self.parse(line.decode())
        return True

    def parse(self, line):
        f = line.split()
        t = int(f[0]) / 1e9
        if f[1] == "first":
            self.first[f[2]] = (t, int(f[3]), int(f[4], 16), *map(int, f[5:9]))
        elif f[1] == "frame":
            self.frames.append((t, f[2], int(f[3])))
            if len(f) >= 6:
                self.sized.append((t, f[2], int(f[3]), int(f[4]), int(f[5])))
        elif f[1] == "tick":
            self.ticks.append((t, f[2], f[3]))
        elif f[1] == "say":
            self.says.append((t, f[2], f[3]))

    def wait_first(self, window, seconds=20):
        if not self.pump(seconds, lambda: window in self.first):
            raise SystemExit(f"{self.proc.args[0]}: no first frame of {window}")
        return self.first[window]

    def point(self, window, box):
        """The screen point at the middle of a control of a shown window."""
        _, _, _, x, y, _, _ = self.first[window]
        left, top, width, height = box
        return (x + round((left + width / 2) / TWIPS_PER_PIXEL),
                y + round((top + height / 2) / TWIPS_PER_PIXEL))

    def sample(self):
        """(time, context switches of all threads, CPU seconds)."""
        switches = 0
        for tid in os.listdir(f"/proc/{self.pid}/task"):
            try:
                with open(f"/proc/{self.pid}/task/{tid}/status") as s:
                    for line in s:
                        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                            switches += int(line.split()[1])
            except FileNotFoundError:
                pass
        with open(f"/proc/{self.pid}/stat") as s:
            fields = s.read().rsplit(")", 1)[1].split()
        cpu = (int(fields[11]) + int(fields[12])) / CLK_TCK
        return time.monotonic(), switches, cpu

    def hwm_mib(self):
        with open(f"/proc/{self.pid}/status") as s:
            for line in s:
                if line.startswith("VmHWM"):
                    return int(line.split()[1]) / 1024
        return float("nan")

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.r)


def rate(a, b):
    dt = b[0] - a[0]
    return (b[1] - a[1]) / dt, (b[2] - a[2]) / dt * 1000


def click_at(x, prog, window, box, settle=0.15):
    px, py = prog.point(window, box)
    x.move(px, py)
    prog.pump(settle)
    sent = x.click()
    return sent


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def one_run(exe, x, idle_seconds, ticks):
    p = Program(exe, x.display)
    out = {}
    try:
        menu = p.wait_first("frmgameAAAA")
        out["startup_ms"] = (menu[0] - p.started) * 1000
        p.pump(1.0)
        out["rss_menu_mib"] = p.hwm_mib()
        # What the first second repainted after the first frame: the focused
        # button once the window is activated, nothing else.
        out["settle_repaint_px"] = sum(area for _, _, area in p.frames)
        # The menu alone, waiting: wake-ups, CPU and any repaint.
        frames = len(p.frames)
        a, sa = p.sample(), server_cpu()
        p.pump(idle_seconds)
        b, sb = p.sample(), server_cpu()
        out["idle_wakeups"], out["idle_cpu_ms"] = rate(a, b)
        if sa and sb:
            out["idle_server_cpu_ms"] = (sb[1] - sa[1]) / (sb[0] - sa[0]) * 1000
        out["idle_repaints"] = len(p.frames) - frames
        # The pointer crossing the menu's buttons changes nothing they show.
        frames = len(p.frames)
        for box in (MENU_LETTERS, MENU_VOWELS, (0, 0, 300, 300), MENU_LETTERS):
            x.move(*p.point("frmgameAAAA", box))
            p.pump(0.2)
        out["hover_repaint_px"] = sum(area for _, _, area in p.frames[frames:])

        sent = click_at(x, p, "frmgameAAAA", MENU_LETTERS)
        out["open_letters_ms"] = (p.wait_first("frmgameB")[0] - sent) * 1000
        p.pump(0.3)
        click_at(x, p, "frmgameB", LETTERS_FAST)
        click_at(x, p, "frmgameB", LETTERS_START)
        x.raise_window(p.first["frmgameAAAA"][2])
        sent = click_at(x, p, "frmgameAAAA", MENU_VOWELS)
        out["open_vowels_ms"] = (p.wait_first("frmg15")[0] - sent) * 1000
        p.pump(0.3)
        click_at(x, p, "frmg15", VOWELS_FAST)
        click_at(x, p, "frmg15", VOWELS_START)

        # Both drills falling at their fastest: wake-ups, CPU, repaints, ticks.
        p.pump(1.0)
        start = time.monotonic()
        ticks_before = len(p.ticks)
        frames = len(p.frames)
        a = p.sample()

        def enough():
            counts = {}
            for _, w, timer in p.ticks[ticks_before:]:
                if timer == "Timer1":
                    counts[w] = counts.get(w, 0) + 1
            return all(counts.get(w, 0) > ticks for w in FAST)
        p.pump(ticks * 0.25 * 1.5 + 10, enough)
        b = p.sample()
        out.update(sink_latency())
        out["run_wakeups"], out["run_cpu_ms"] = rate(a, b)
        out["rss_all_mib"] = p.hwm_mib()
        for w, nominal in FAST.items():
            times = [t for t, tw, timer in p.ticks[ticks_before:] if tw == w and timer == "Timer1"]
            errors = [abs((t1 - t0) * 1000 - nominal) for t0, t1 in zip(times, times[1:])][:ticks]
            out[f"tick{nominal}_median_ms"] = statistics.median(errors)
            out[f"tick{nominal}_p99_ms"] = percentile(errors, 99)
            areas = [area for t, fw, area in p.frames[frames:] if fw == w and t >= start]
            _, _, _, _, _, ww, wh = p.first[w]
            out[f"paint_{w}_px"] = statistics.median(areas) if areas else 0
            out[f"paint_{w}_share"] = out[f"paint_{w}_px"] / (ww * wh) * 100
        out.update(voice_figures(p, out))
    finally:
        p.stop()
    return out


# --- The voice -----------------------------------------------------------
# Both programs run with a private sound server (tests/drivers/soundserver.py),
# so the game's start-up, memory and CPU above are with its sound. The game's
# own figures: from a turn's start (the fall tick that begins it) to the
# first sample of its clip heard on the sound server's sink.
VOICE = {}  # "recorder": the recording of the sink, while the benchmark runs


def turn_latencies(p, recorder):
    """Seconds from each turn's tick to its clip's first sample, for the
    turns that began in silence (at the fastest pace both drills speak, and
    one clip may stop the other's)."""
    from drivers import soundserver
    start, samples = recorder.snapshot()
    # The recording's clock is known to a few milliseconds only (its samples
    # come as the sink mixes them, ahead of its latency): a clip written at
    # once may seem to start a moment before its tick.
    slack = int(0.02 * soundserver.RATE)
    out = []
    for at, window, clip in p.says:
        ticks = [t for t, w, timer in p.ticks if w == window and timer == "Timer1" and t <= at]
        if not ticks or at - ticks[-1] > 0.005:
            continue  # said by the start button, not by a turn
        tick = ticks[-1]
        i = int((tick - start) * soundserver.RATE)
        if i < slack or soundserver.first_loud(samples, i - int(0.05 * soundserver.RATE) - slack, i - slack):
            continue
        first = soundserver.first_loud(samples, i - slack, i + int(0.5 * soundserver.RATE))
        heard = soundserver.clip_samples(clip)
        lead = soundserver.first_loud(heard) if heard else 0
        if first is not None:
            out.append((first - lead) / soundserver.RATE + start - tick)
    return out


def server_cpu():
    """(time, CPU seconds) of the sound server, when there is one."""
    server = VOICE.get("server")
    if server is None:
        return None
    with open(f"/proc/{server.proc.pid}/stat") as s:
        fields = s.read().rsplit(")", 1)[1].split()
    return time.monotonic(), (int(fields[11]) + int(fields[12])) / CLK_TCK


def sink_latency():
    """The sink's own latency as the server reports it, while the game's
    stream plays into it (both drills speaking)."""
    server = VOICE.get("server")
    if server is None:
        return {}
    text = subprocess.run(["pactl", "list", "sinks"], env=dict(os.environ, **server.env),
                          capture_output=True, text=True).stdout
    for line in text.splitlines():
        f = line.split()
        if f[:1] == ["Latency:"]:
            return {"sink_latency_ms": int(f[1]) / 1000}
    return {}


def voice_figures(p, out):
    recorder = VOICE.get("recorder")
    if recorder is None or not p.says:
        return {}
    latencies = turn_latencies(p, recorder)
    sink = out.get("sink_latency_ms", 0.0)
    return {"voice_latency_ms": statistics.median(latencies) * 1000 if latencies else float("inf"),
            "voice_beyond_sink_ms": (statistics.median(latencies) * 1000 - sink
                                     if latencies else float("inf")),
            "voice_latency_max_ms": max(latencies) * 1000 if latencies else float("inf"),
            "voice_turns": len(latencies),
            "voice_cpu_share": out["run_cpu_ms"] / 10}


VOICE_ROWS = [
    ("voice_latency_ms", "turn start to its first sample heard: median", "ms", "<= 60",
     lambda g: g <= 60),
    ("voice_latency_max_ms", "turn start to its first sample heard: longest", "ms", "", None),
    ("sink_latency_ms", "the sink's own latency, as the server reports it", "ms", "", None),
    ("voice_beyond_sink_ms", "turn start to its first sample, beyond the sink's latency: median",
     "ms", "<= 5", lambda g: g <= 5),
    ("voice_turns", "turns heard from silence, per run", "", "", None),
    ("voice_cpu_share", "both drills at their fastest, with sound: CPU", "%", "<= 2",
     lambda g: g <= 2),
]


def voice_table(game_runs):
    lines = ["| figure (huruf, with sound) | unit | median (min–max) | goal | |",
             "|---|---|---|---|---|"]
    misses = 0
    for key, label, unit, goal, check in VOICE_ROWS:
        values = [r[key] for r in game_runs if key in r]
        if not values:
            lines.append(f"| {label} | {unit} | not measured | {goal} | MISS |")
            misses += 1
            continue
        g, gs = spread(values)
        mark = ""
        if check:
            ok = check(g)
            misses += not ok
            mark = "ok" if ok else "MISS"
        lines.append(f"| {label} | {unit} | {gs} | {goal} | {mark} |")
    return "\n".join(lines), misses


def sound_start(workdir):
    """The sound server for both programs and the recorder of its sink."""
    from drivers import soundserver
    server = soundserver.SoundServer(workdir)
    server.start()
    os.environ.update(server.env)
    VOICE["recorder"] = soundserver.Recorder(server, os.path.join(workdir, "recording.raw"))
    VOICE["server"] = server
    return server


def sound_stop(server):
    recorder = VOICE.pop("recorder", None)
    VOICE.pop("server", None)
    if recorder:
        recorder.stop()
    server.stop()


ROWS = [
    # key, label, unit, goal description, check(game, floor)
    ("startup_ms", "exec to the menu's first complete frame", "ms", "<= 1.2x floor",
     lambda g, f: g <= 1.2 * f),
    ("open_letters_ms", "click to the letter drill's first frame", "ms", "<= 1.2x floor",
     lambda g, f: g <= 1.2 * f),
    ("open_vowels_ms", "click to the vowel drill's first frame", "ms", "<= 1.2x floor",
     lambda g, f: g <= 1.2 * f),
    ("rss_menu_mib", "peak RSS, menu alone", "MiB", "", None),
    ("rss_all_mib", "peak RSS, menu and both drills", "MiB", "<= 1.2x floor",
     lambda g, f: g <= 1.2 * f),
    ("settle_repaint_px", "menu's first second after its first frame: repainted", "px", "", None),
    ("idle_wakeups", "menu waiting: wake-ups", "/s", "< 5", lambda g, f: g < 5),
    ("idle_cpu_ms", "menu waiting: CPU", "ms/s", "0", lambda g, f: g == 0),
    ("idle_repaints", "menu waiting: repaints", "", "0", lambda g, f: g == 0),
    # The server always records its sink's monitor for the voice figures:
    # what it costs beside the game's idle menu, against the floor's (read in
    # clock ticks, 2 ms/s steps over the wait).
    ("idle_server_cpu_ms", "menu waiting: the sound server's CPU", "ms/s", "<= 1.2x floor",
     lambda g, f: g <= 1.2 * f),
    ("hover_repaint_px", "pointer crossing the menu's buttons: repainted", "px", "", None),
    ("run_wakeups", "both drills at their fastest: wake-ups", "/s", "", None),
    ("run_cpu_ms", "both drills at their fastest: CPU", "ms/s", "", None),
    ("tick200_median_ms", "fall timer 200 ms: median error", "ms", "< 2", lambda g, f: g < 2),
    ("tick200_p99_ms", "fall timer 200 ms: 99th percentile error", "ms", "", None),
    ("tick250_median_ms", "fall timer 250 ms: median error", "ms", "< 2", lambda g, f: g < 2),
    ("tick250_p99_ms", "fall timer 250 ms: 99th percentile error", "ms", "", None),
    ("paint_frmgameB_px", "letter drill: pixels repainted per tick", "px", "", None),
    ("paint_frmgameB_share", "letter drill: share of its window per tick", "%", "", None),
    ("paint_frmg15_px", "vowel drill: pixels repainted per tick", "px", "", None),
    ("paint_frmg15_share", "vowel drill: share of its window per tick", "%", "", None),
]


# Full screen, on a screen of its own size: the letter drill falling at its
# fastest, F11 to full screen (scale 1080 / 551 = 1.96) and back.
FULL_SCREEN = "1920x1080"
XK_F11 = 0xFFC8


def toggle_full_screen(x, prog, window, size):
    """F11; the milliseconds until the window has repainted all of itself at
    its new size (in one event-loop pass or several), or None."""
    frames = len(prog.sized)
    sent = x.key(XK_F11)

    def repainted():
        area = 0
        for t, w, a, *wh in prog.sized[frames:]:
            if w == window and tuple(wh) == size:
                area += a
                if area >= size[0] * size[1]:
                    return t
        return None
    if not prog.pump(10, lambda: repainted() is not None):
        print(f"{prog.proc.args[0]}: no whole frame of {window} at {size}", file=sys.stderr)
        return None
    return (repainted() - sent) * 1000


def median_of(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def full_screen_run(exe, x, ticks, toggles=3):
    p = Program(exe, x.display)
    out = {}
    try:
        p.wait_first("frmgameAAAA")
        p.pump(0.3)
        # The menu alone first, then the falling drill with the menu behind it.
        menu = []
        for _ in range(toggles):
            menu.append(toggle_full_screen(x, p, "frmgameAAAA", x.size))
            p.pump(0.5)
            toggle_full_screen(x, p, "frmgameAAAA", MENU_CLIENT)
            p.pump(0.5)
        out["fs_menu_enter_ms"] = median_of(menu)
        click_at(x, p, "frmgameAAAA", MENU_LETTERS)
        p.wait_first("frmgameB")
        p.pump(0.3)
        click_at(x, p, "frmgameB", LETTERS_FAST)
        click_at(x, p, "frmgameB", LETTERS_START)
        p.pump(0.5)
        enter, leave = [], []
        for _ in range(toggles):
            enter.append(toggle_full_screen(x, p, "frmgameB", x.size))
            p.pump(0.5)
            leave.append(toggle_full_screen(x, p, "frmgameB", LETTERS_CLIENT))
            p.pump(0.5)
        out["fs_enter_ms"] = median_of(enter)
        out["fs_leave_ms"] = median_of(leave)
        toggle_full_screen(x, p, "frmgameB", x.size)
        p.pump(1.0)
        start = time.monotonic()
        ticks_before, frames = len(p.ticks), len(p.frames)
        a = p.sample()
        p.pump(ticks * 0.2 * 1.5 + 10, lambda: sum(
            1 for _, w, timer in p.ticks[ticks_before:] if w == "frmgameB" and timer == "Timer1") > ticks)
        b = p.sample()
        out["fs_wakeups"], out["fs_cpu_ms"] = rate(a, b)
        areas = [area for t, w, area in p.frames[frames:] if w == "frmgameB" and t >= start]
        out["fs_paint_px"] = statistics.median(areas) if areas else 0
        out["fs_paint_share"] = out["fs_paint_px"] / (x.size[0] * x.size[1]) * 100
    finally:
        p.stop()
    return out


FULL_SCREEN_ROWS = [
    ("fs_menu_enter_ms", "menu: F11 to its first complete full-screen frame", "ms",
     "<= 1.3x floor", lambda g, f: g <= 1.3 * f),
    ("fs_enter_ms", "letter drill falling: F11 to its first complete full-screen frame", "ms",
     "<= 1.3x floor", lambda g, f: g <= 1.3 * f),
    ("fs_leave_ms", "letter drill falling: F11 back to its first complete windowed frame", "ms",
     "<= 100", lambda g, f: g <= 100),
    ("fs_paint_px", "letter drill full screen (s = 1.96): pixels repainted per tick", "px", "", None),
    ("fs_paint_share", "letter drill full screen: share of the screen per tick", "%", "", None),
    ("fs_wakeups", "letter drill full screen at its fastest: wake-ups", "/s", "", None),
    ("fs_cpu_ms", "letter drill full screen at its fastest: CPU", "ms/s", "<= 20 (2 %)",
     lambda g, f: g <= 20),
]
ROWS.extend(FULL_SCREEN_ROWS)


def fmt(v):
    if v == 0:
        return "0"
    if abs(v) >= 1000:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.2f}"


def spread(values):
    m = statistics.median(values)
    return m, f"{fmt(m)} ({fmt(min(values))}–{fmt(max(values))})"


def table(game_runs, floor_runs):
    lines = ["| figure | unit | huruf median (min–max) | floor median (min–max) | ratio | goal | |",
             "|---|---|---|---|---|---|---|"]
    misses = 0
    for key, label, unit, goal, check in ROWS:
        g, gs = spread([r[key] for r in game_runs])
        f, fs = spread([r[key] for r in floor_runs])
        ratio = f"{g / f:.2f}" if f else ("1.00" if g == 0 else "–")
        mark = ""
        if check:
            ok = check(g, f)
            misses += not ok
            mark = "ok" if ok else "MISS"
        lines.append(f"| {label} | {unit} | {gs} | {fs} | {ratio} | {goal} | {mark} |")
    return "\n".join(lines), misses


def handler_table(exe, repetitions):
    """Runs the handler benchmark; median and spread of each handler."""
    import json
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([exe, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
                             "--benchmark_min_time=0.2"],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    runs = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("run_type") == "iteration":
            name = b["run_name"].removesuffix("/manual_time")
            runs.setdefault(name, []).append(b["real_time"])
    lines = ["| handler | median µs (min–max) | goal | |", "|---|---|---|---|"]
    misses = 0
    for name, times in runs.items():
        m, text = spread(times)
        # The drills' handlers run in a click or a tick; opening a drill
        # builds a whole window and is measured against the floor above.
        goal = None if "/open" in name else 1000
        ok = goal is None or m < goal
        misses += not ok
        lines.append(f"| {name} | {text} | {'< 1000' if goal else ''} | "
                     f"{'' if goal is None else 'ok' if ok else 'MISS'} |")
    return "\n".join(lines), misses


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem = int(f.readline().split()[1]) / 1024 / 1024
    return f"{os.cpu_count()} CPUs ({model}), {mem:.1f} GiB memory"


def run_full_screen(args, game_runs, floor_runs):
    """The full-screen figures of each run, on a screen of their own."""
    x = XServer(FULL_SCREEN)
    try:
        for i in range(args.runs):
            order = [(args.game, game_runs), (args.floor, floor_runs)]
            for exe, runs in order if i % 2 == 0 else reversed(order):
                print(f"full screen {i + 1}/{args.runs}: {os.path.basename(exe)}", file=sys.stderr,
                      flush=True)
                runs[i].update(full_screen_run(exe, x, args.full_screen_ticks))
    finally:
        x.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--game", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle", type=float, default=5.0, help="seconds the menu waits")
    ap.add_argument("--ticks", type=int, default=200, help="fall ticks per timer")
    ap.add_argument("--full-screen-ticks", type=int, default=100,
                    help="fall ticks of the letter drill in full screen")
    ap.add_argument("--handlers", help="the handler benchmark to run first")
    ap.add_argument("--layouts", help="huruf-layouts, or the JSON it wrote (default: beside the game)")
    args = ap.parse_args()
    read_layouts(args.layouts or args.game)
    print(f"Machine: {machine()}; {args.runs} runs of each program.")
    print()
    misses = 0
    if args.handlers:
        text, misses = handler_table(args.handlers, args.runs)
        print(text)
        print()
    x = XServer()
    game_runs, floor_runs = [], []
    import tempfile
    sound_dir = tempfile.mkdtemp(prefix="huruf-bench-sound-")
    sound = sound_start(sound_dir)
    try:
        for i in range(args.runs):
            # Alternate which goes first, so that neither always finds a warm cache.
            order = [(args.game, game_runs), (args.floor, floor_runs)]
            for exe, runs in order if i % 2 == 0 else reversed(order):
                print(f"run {i + 1}/{args.runs}: {os.path.basename(exe)}", file=sys.stderr, flush=True)
                runs.append(one_run(exe, x, args.idle, args.ticks))
    finally:
        x.close()
        sound_stop(sound)
    run_full_screen(args, game_runs, floor_runs)
    text, more = table(game_runs, floor_runs)
    print(text)
    print()
    text, voice_misses = voice_table(game_runs)
    print(text)
    return 1 if misses + more + voice_misses else 0


if __name__ == "__main__":
    sys.exit(main())
