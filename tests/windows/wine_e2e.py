#!/usr/bin/python3
# The Windows build in real windows under wine: each scenario makes a wine
# prefix of its own, starts a private X server with a window manager and
# plays the game with real X input. What the game did is read from its trace
# (HURUF_TRACE: each window's first frame and place, each press, tick and
# clip asked for); what it showed, from screenshots compared with the Linux
# build's at the same moments.
#
#   HURUF_LAYOUTS=build/huruf-layouts /usr/bin/python3 wine_e2e.py SCENARIO WORKDIR [ARGS]
# Scenarios:
#   install SETUP.EXE LINUX-HURUF
#       installs silently into a fresh prefix, starts the game from the
#       Start-menu shortcut's target, plays both drills (menu, right and
#       wrong answers, Esc back, the exit button, status 0), compares the
#       menu and each drill mid-turn with the Linux build, uninstalls
#       silently and finds nothing of the game left
#   sound HURUF.EXE      both drills heard through wine's PulseAudio driver
#   sound-restart HURUF.EXE  the sound server killed mid-drill and back 2 s
#                        later: the lost and back lines, the voice heard again
#   no-sound HURUF.EXE   no sound device: silent, no message box, status 0
# A failure leaves WORKDIR with the screenshots (both pictures and their
# difference), the trace and the game's output.
import array
import csv
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
# The controls' places come from the layouts the Linux build prints (the
# same screens): HURUF_LAYOUTS, or huruf-layouts beside the Linux build.
from drivers.game import screens  # noqa: E402
from drivers.hearing import BACK_LINE, LOST_LINE, MOST_RETURN, heard  # noqa: E402
from drivers.soundserver import clip_captions  # noqa: E402
from drivers.waits import (Failure, die_with_parent, expect, log, stop_all, stop_processes,  # noqa: E402
                           wait_for)

DEADLINE = 280  # seconds for a whole scenario; CTest's timeout is longer
# The pictures are compared in blocks of 4x4 pixels (their mean colour), so
# that a glyph's edge one pixel off (each platform rounds the font's metrics
# its own way) counts little: no block may differ by more than BLOCK_MOST of
# the full scale in any channel, and at most SOME_SHARE of the blocks by more
# than SOME. A missing digit or star differs by far more.
BLOCK, BLOCK_MOST, SOME, SOME_SHARE = 4, 0.40, 0.12, 0.01
PROGRAM = "C:\\Program Files\\Huruf\\huruf.exe"
SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/حروف.lnk"
TEACHER_SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/حروف - صفحة المعلم.lnk"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Huruf"


def window_name(title):
    """The window's name in the trace."""
    return screens.LAYOUTS[title].name


def choices(title):
    """The choices as the drills show them: group 5 of the letters, seen with
    its four marks."""
    return {screens.LETTERS: ["ط", "ظ", "و", "م"],
            screens.VOWELS: ["س\u064E", "س\u0650", "س\u064F", "س\u0652"]}[title]


def winpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WinePrefix:
    """A wine prefix of the scenario's own; nothing of wine's reaches the host."""

    def __init__(self, workdir):
        self.prefix = os.path.join(workdir, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        # Windows has no runtime directory: the game is not to see ours.
        for var in [v for v in self.env if v.startswith("QT_") or v == "XDG_RUNTIME_DIR"]:
            del self.env[var]

    def make(self):
        self.run(["wineboot", "-i"])
        self.wait()

    def run(self, argv, **kw):
        return subprocess.run(argv, env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=120, **kw)

    def wait(self):
        """Until every program of the prefix has ended and its registry is on disk."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)

    def c(self, path):
        return os.path.join(self.prefix, "drive_c", path)

    def registry(self, key):
        """The values of a key of HKEY_LOCAL_MACHINE as wine keeps them on
        disk (wine's reg tool would print them in a code page)."""
        self.wait()
        section = "[" + key.replace("\\", "\\\\") + "]"
        values, inside = {}, False
        with open(os.path.join(self.prefix, "system.reg"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("["):
                    inside = line.lower().startswith(section.lower())
                elif inside and line.startswith('"') and '"="' in line:
                    name, value = line.rstrip("\n")[1:-1].split('"="', 1)
                    values[name] = re.sub(r"\\x([0-9a-f]{1,4})|\\(.)", lambda m: chr(int(m[1], 16))
                                          if m[1] else m[2], value)
                elif inside and line.startswith('"') and '"=dword:' in line:
                    name, value = line.rstrip("\n")[1:].split('"=dword:', 1)
                    values[name] = int(value, 16)
        return values

    def snapshot(self):
        """Every file of drive C: and every registry key, after the prefix is idle."""
        self.wait()
        files = set()
        for top, dirs, names in os.walk(os.path.join(self.prefix, "drive_c")):
            for n in dirs + names:
                files.add(os.path.relpath(os.path.join(top, n), self.prefix))
        keys = set()
        for hive in ("system.reg", "user.reg"):
            with open(os.path.join(self.prefix, hive), encoding="utf-8", errors="replace") as f:
                keys.update(f"{hive}:{line.split(']')[0]}]" for line in f if line.startswith("["))
        return files, keys


def shortcut_target(path):
    """The local path a shell link points at (its LinkInfo's base path)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"L\0\0\0":
        raise Failure(f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if not flags & 0x2:  # HasLinkInfo
        raise Failure("the shortcut has no local path")
    header = struct.unpack_from("<I", data, pos + 4)[0]
    if header >= 0x24:
        at = pos + struct.unpack_from("<I", data, pos + 0x1C)[0]
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    at = pos + struct.unpack_from("<I", data, pos + 0x10)[0]
    return data[at:data.index(b"\0", at)].decode("cp1252")


class TracedDesktop:
    """A private X server with a window manager, and the game on it."""

    def __init__(self, workdir, name):
        self.workdir = workdir
        self.name = name
        self.procs = []
        self.game = None
        self.trace = os.path.join(workdir, name + ".trace")
        self.read = 0
        self.lines = []
        # The trace's clock: CLOCK_MONOTONIC on Linux; under wine, Windows'
        # performance counter, which wine reads from CLOCK_MONOTONIC_RAW.
        self.clock_offset = 0.0

    def spawn(self, argv, **kw):
        p = subprocess.Popen(argv, preexec_fn=die_with_parent, **kw)
        self.procs.append(p)
        return p

    def start_x(self, screen="1280x1024"):
        read_end, write_end = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
                    "-nolisten", "tcp", "-noreset"],
                   pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("the X server did not start")
        self.display = ":" + number
        self.xenv = dict(os.environ, DISPLAY=self.display)
        self.xenv.pop("WAYLAND_DISPLAY", None)
        rc = os.path.join(HERE, "..", "drivers", "openbox-rc.xml")
        self.spawn(["openbox", "--sm-disable", "--config-file", rc], env=self.xenv,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the window manager", lambda: self.x(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).count("window id"))

    def x(self, argv, check=False):
        return subprocess.run(argv, env=self.xenv, capture_output=True, text=True,
                              check=check, timeout=60).stdout

    def start_game(self, argv, env, trace_name, cwd=None):
        self.err = open(os.path.join(self.workdir, self.name + ".stderr"), "w+")
        env = dict(env, DISPLAY=self.display, HURUF_TRACE=trace_name)
        self.game = self.spawn(argv, env=env, cwd=cwd, stdout=self.err, stderr=self.err)

    # --- the trace -------------------------------------------------------
    def lines_now(self):
        try:
            with open(self.trace, "rb") as f:
                f.seek(self.read)
                chunk = f.read()
        except FileNotFoundError:
            return self.lines
        whole = chunk[:chunk.rfind(b"\n") + 1]
        self.read += len(whole)
        self.lines += [line.decode().split() for line in whole.splitlines()]
        return self.lines

    def count(self, kind, window=None, what=None):
        return sum(1 for line in self.lines_now() if line[1:2] == [kind]
                   and (window is None or line[2:3] == [window])
                   and (what is None or line[3:4] == [what]))

    def says(self, window):
        return [line[3] for line in self.lines_now() if line[1:3] == ["say", window]]

    def client(self, title):
        """The window's client area on the screen, from its first frame."""
        def find():
            for line in self.lines_now():
                if line[1:3] == ["first", window_name(title)]:
                    return tuple(int(v) for v in line[5:9])
        return wait_for(f"the first frame of {title!r}", find, timeout=60)

    def settled(self, quiet=0.6):
        """Waits until nothing has been painted for a moment."""
        def calm():
            before = len(self.lines_now())
            time.sleep(quiet)
            return len(self.lines_now()) == before
        wait_for("the windows to settle", calm, timeout=30)

    # --- windows and input -----------------------------------------------
    def visible(self):
        """The titles of the game's windows in sight."""
        titles = []
        for wid in self.x(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
            t = self.x(["xdotool", "getwindowname", wid]).strip()
            if t in screens.CLIENT:
                titles.append(t)
        return sorted(titles)

    def all_windows(self):
        """Every mapped top-level window's title, the game's or not."""
        out = []
        for wid in self.x(["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""]).split():
            out.append(self.x(["xdotool", "getwindowname", wid]).strip())
        return out

    def place(self, title, place):
        x, y, _, _ = self.client(title)
        left, top, width, height = screens.PLACES[title][place]
        edge = lambda twips, o: o + int(twips / screens.TWIPS_PER_PIXEL + 0.5)
        return (edge(left, x) + edge(left + width, x)) // 2, (edge(top, y) + edge(top + height, y)) // 2

    def click(self, title, place):
        x, y = self.place(title, place)
        before = self.count("press")
        argv = ["xdotool", "mousemove", str(x), str(y), "click", "1"]
        self.x(argv, check=True)
        # A press lost on a loaded machine before it reached the game is made
        # once more; the game never saw it, so it is no second click.
        try:
            wait_for("the press reaching the game", lambda: self.count("press") > before, timeout=5)
        except Failure:
            log(f"a click on {place!r} of {title!r} did not reach the game; clicking once more")
            self.x(argv, check=True)
            wait_for("the press reaching the game", lambda: self.count("press") > before, timeout=20)

    def activate(self, title):
        wid = wait_for(f"window {title!r}", lambda: self.x(
            ["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"]).split()[:1])[0]
        self.x(["xdotool", "windowactivate", "--sync", wid])
        wait_for(f"{title!r} active", lambda: self.x(["xdotool", "getactivewindow"]).strip() == wid)

    def screenshot(self, title, name):
        """The window's client area as the child sees it."""
        x, y, w, h = self.client(title)
        path = os.path.join(self.workdir, f"{name}-{self.name}.png")
        subprocess.run(["/usr/bin/import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                        path], env=self.xenv, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def ended(self, timeout=30):
        return wait_for("the program to end", lambda: self.game.poll() is not None
                        and [self.game.returncode], timeout=timeout)[0]

    def output(self):
        self.err.seek(0)
        return self.err.read()

    def stop(self):
        stop_processes(self.procs)


# --- playing ------------------------------------------------------------------

def answer(s, title, right, clips, since=None):
    """Waits for a turn's letter to be said and clicks its choice, or the next
    one; waits for the answer to be heard. With since (a place in the trace),
    the letter of a turn that begins after a tick from there on: a new turn,
    not the one the fall was stopped in."""
    window = window_name(title)

    def said():
        lines = s.lines_now()
        first = 0
        if since is not None:
            ticks = [i for i in range(since, len(lines)) if lines[i][1:3] == ["tick", window]]
            if not ticks:
                return None
            first = ticks[0]
        letters = [l[3] for l in lines[first:] if l[1:3] == ["say", window] and l[3] in clips]
        return letters[-1:]
    target = wait_for("a turn's letter", said, timeout=40)[0]
    k = choices(title).index(clips[target])
    if not right:
        k = (k + 1) % 4
    want = "right" if right else "wrong"
    before = s.says(window).count(want)
    s.click(title, f"choice{k}")
    wait_for(f"the {want} answer", lambda: s.says(window).count(want) > before)
    log(f"ok: {title}: target {clips[target]}, clicked {choices(title)[k]} ({want})")
    return len(s.lines_now())


def play_drill(s, opener, title, selector, clips, shots):
    """A drill opened from the menu on its fixed choices, slow: answered right
    and stopped (the picture taken), set going again fast and answered wrong
    on the next turn; Esc."""
    s.click(screens.MENU, opener)
    s.client(title)
    s.activate(title)
    s.click(title, selector)
    s.click(title, "slow")
    s.click(title, "start")
    answer(s, title, True, clips)
    s.click(title, "start")
    # Stopped: no tick comes any more.
    def still():
        n = s.count("tick", window_name(title))
        time.sleep(1.6)
        return s.count("tick", window_name(title)) == n
    wait_for("the fall stopped", still, timeout=30)
    s.settled()
    shots[title] = s.screenshot(title, title_file(title))
    log(f"ok: {title}: answered right and stopped")
    s.click(title, "fast")
    restarted = len(s.lines_now())
    s.click(title, "start")
    answer(s, title, False, clips, since=restarted)
    escape(s, title)


def escape(s, title):
    """Esc on the drill goes back to the menu. A key lost on the way (the
    drill not yet the active window) is pressed once more: the menu takes
    no Esc."""
    for attempt in range(3):
        s.activate(title)
        s.x(["xdotool", "key", "Escape"], check=True)
        try:
            wait_for("Esc going back to the menu", lambda: s.visible() == [screens.MENU], timeout=8)
            log(f"ok: {title}: Esc back to the menu")
            return
        except Failure:
            log(f"Esc on {title!r} did not go back to the menu; pressing it once more")
    raise Failure(f"Esc on {title!r} never went back to the menu")


def title_file(title):
    return {screens.MENU: "menu", screens.LETTERS: "letters", screens.VOWELS: "vowels"}[title]


def play_session(s):
    """The session the pictures are taken in; returns them by window."""
    clips = clip_captions()
    shots = {}
    s.client(screens.MENU)
    expect("windows at start", s.visible(), [screens.MENU])
    s.settled()
    shots[screens.MENU] = s.screenshot(screens.MENU, "menu")
    play_drill(s, "letters", screens.LETTERS, "select4", clips, shots)
    s.activate(screens.MENU)
    play_drill(s, "vowels", screens.VOWELS, "select12", clips, shots)
    s.activate(screens.MENU)
    s.click(screens.MENU, "exit")
    expect("exit status", s.ended(), 0)
    return shots


# --- pictures -----------------------------------------------------------------

def pixels(path, scale):
    w, h = (int(v) for v in subprocess.run(
        ["/usr/bin/identify", "-format", "%w %h", path], capture_output=True, text=True,
        check=True).stdout.split())
    raw = subprocess.run(["/usr/bin/convert", path, "-scale", f"{100 / scale}%", "-depth", "8",
                          "rgb:-"], capture_output=True, check=True).stdout
    return (w, h), array.array("B", raw)


def compare(windows_png, linux_png, name, workdir):
    size_w, a = pixels(windows_png, BLOCK)
    size_l, b = pixels(linux_png, BLOCK)
    if size_w != size_l:
        raise Failure(f"{name}: the Windows picture is {size_w}, the Linux one {size_l}")
    blocks = len(a) // 3
    worst, some = 0, 0
    for i in range(blocks):
        d = max(abs(a[3 * i + c] - b[3 * i + c]) for c in range(3)) / 255
        worst = max(worst, d)
        some += d > SOME
    log(f"   {name}: worst block {worst:.2f}, {some} of {blocks} blocks beyond {SOME}")
    if worst > BLOCK_MOST or some > SOME_SHARE * blocks:
        diff = os.path.join(workdir, f"{name}-difference.png")
        subprocess.run(["/usr/bin/compare", windows_png, linux_png, diff],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        raise Failure(f"{name}: the Windows picture differs from the Linux one (worst block "
                      f"{worst:.2f}, {some} blocks beyond {SOME}): {windows_png}, {linux_png}, {diff}")
    log(f"ok: {name} drawn as on Linux")


def ink(path, box):
    """How many pixels of a box (left, top, width, height in pixels) are not
    its background, the colour most of it has: a caption's strokes."""
    x, y, w, h = box
    raw = subprocess.run(["/usr/bin/convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    px = [raw[i:i + 3] for i in range(0, len(raw), 3)]
    ground = max(set(px), key=px.count)
    return sum(1 for p in px if max(abs(p[c] - ground[c]) for c in range(3)) > 25)


def counters_drawn(windows_png, linux_png, title):
    """The counters' digits are drawn, as many of their pixels as on Linux."""
    for field in ("right", "tries"):
        left, top, width, height = screens.PLACES[title][field]
        # Inside the field's frame.
        box = (round(left / screens.TWIPS_PER_PIXEL) + 3, round(top / screens.TWIPS_PER_PIXEL) + 3,
               round(width / screens.TWIPS_PER_PIXEL) - 6, round(height / screens.TWIPS_PER_PIXEL) - 6)
        w, l = ink(windows_png, box), ink(linux_png, box)
        log(f"   {title_file(title)} {field} counter: {w} pixels of ink, {l} on Linux")
        if l < 20 or not 0.65 * l <= w <= 1.35 * l:
            raise Failure(f"{title_file(title)}: the {field} counter's digits are not drawn as on "
                          f"Linux ({w} pixels of ink against {l}): {windows_png}, {linux_png}")


# --- scenarios ----------------------------------------------------------------

def scenario_install(workdir, setup, linux):
    wine = WinePrefix(workdir)
    try:
        install_and_play(wine, workdir, setup, linux)
    finally:
        wine.stop()


def zipped(setup):
    """The zip made beside the installer, from the same folder: each file's
    path in the folder and its bytes."""
    zip_path = re.sub(r"-setup\.exe$", ".zip", setup)
    with zipfile.ZipFile(zip_path) as z:
        top = os.path.basename(zip_path)[:-len(".zip")] + "/"
        files = {}
        for info in z.infolist():
            if not info.is_dir():
                if not info.filename.startswith(top):
                    raise Failure(f"{info.filename} in the zip is outside its folder {top}")
                files[info.filename[len(top):]] = z.read(info)
    return files


def check_qt_conf(files):
    """Qt is told to look for its plugins beside the program, and they are
    there (not in a folder above it, which anyone may fill on a USB stick)."""
    if "qt.conf" not in files:
        raise Failure("no qt.conf beside huruf.exe")
    paths, inside = {}, False
    for line in files["qt.conf"].decode().splitlines():
        if line.startswith("["):
            inside = line.strip() == "[Paths]"
        elif inside and "=" in line:
            key, value = line.split("=", 1)
            paths[key.strip()] = value.strip()
    expect("qt.conf's paths", paths, {"Prefix": ".", "Plugins": "."})
    for plugin in ("platforms/qwindows.dll", "imageformats/qjpeg.dll", "multimedia/windowsmediaplugin.dll"):
        if plugin not in files:
            raise Failure(f"qt.conf's plugins folder has no {plugin}")


def installed_files(wine):
    folder = wine.c("Program Files/Huruf")
    out = {}
    for top, _, names in os.walk(folder):
        for n in names:
            path = os.path.join(top, n)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return out


def install_and_play(wine, workdir, setup, linux):
    shipped = zipped(setup)
    check_qt_conf(shipped)
    wine.make()
    files0, keys0 = wine.snapshot()

    wine.run(["wine", setup, "/S"], check=True)
    wine.wait()
    for f in ("huruf.exe", "huruf-sound.dll", "Qt6Core.dll", "platforms/qwindows.dll",
              "uninstall.exe"):
        if not os.path.exists(wine.c("Program Files/Huruf/" + f)):
            raise Failure(f"the installer did not install {f}")
    link = wine.c(SHORTCUT)
    if not os.path.exists(link):
        raise Failure("no Start-menu shortcut حروف")
    target = shortcut_target(link)
    expect("the shortcut's target", target, PROGRAM)
    teacher = wine.c(TEACHER_SHORTCUT)
    if not os.path.exists(teacher):
        raise Failure("no Start-menu shortcut to the teacher's page")
    expect("the teacher's shortcut's target", shortcut_target(teacher), PROGRAM)
    entry = wine.registry(UNINSTALL_KEY)
    if not entry:
        raise Failure("no entry in Apps & features")
    # The installer installs the folder the zip was made from, byte for
    # byte, and its uninstaller.
    on_disk = installed_files(wine)
    expect("the installed files", sorted(on_disk), sorted([*shipped, "uninstall.exe"]))
    differ = sorted(f for f in shipped if on_disk[f] != shipped[f])
    expect("installed files whose bytes differ from the zip's", differ, [])
    # Apps & features: what it shows and how it removes the game.
    folder = PROGRAM.rsplit("\\", 1)[0]
    version = re.search(r"huruf-([^/]+)-windows-x64-setup\.exe$", setup).group(1)
    size_kb = entry.get("EstimatedSize")
    expect("the Apps & features entry", {k: v for k, v in entry.items() if k != "EstimatedSize"}, {
        "DisplayName": "حروف (Huruf)", "DisplayVersion": version, "Publisher": "The Huruf team",
        "URLInfoAbout": "https://huruf.example.org", "DisplayIcon": PROGRAM + ",0",
        "InstallLocation": folder, "UninstallString": f'"{folder}\\uninstall.exe"',
        "QuietUninstallString": f'"{folder}\\uninstall.exe" /S', "NoModify": 1, "NoRepair": 1})
    # The size shown: the files' own, give or take the folders' rounding.
    files_kb = sum(len(b) for f, b in on_disk.items() if f != "uninstall.exe") / 1024
    if not isinstance(size_kb, int) or not files_kb <= size_kb <= files_kb * 1.05 + 64:
        raise Failure(f"the entry's EstimatedSize {size_kb!r} KB, the files {files_kb:.0f} KB")
    log(f"ok: installed, version {version}, {size_kb} KB, the zip's files byte for byte")
    # Installed again over itself (a school's tool run twice, or an upgrade):
    # the one before is removed first, and the game is there as before.
    installed = sorted(os.listdir(wine.c("Program Files/Huruf")))
    wine.run(["wine", setup, "/S"], check=True)
    wine.wait()
    expect("the files after installing again", sorted(os.listdir(wine.c("Program Files/Huruf"))), installed)
    expect("the entry after installing again", wine.registry(UNINSTALL_KEY), entry)

    win = TracedDesktop(workdir, "windows")
    lin = TracedDesktop(workdir, "linux")
    try:
        win.start_x()
        win.start_game(["wine", target], wine.env, winpath(win.trace),
                       cwd=os.path.dirname(wine.c("Program Files/Huruf/huruf.exe")))
        shots = play_session(win)
        if win.all_windows() and set(win.all_windows()) - {""}:
            log("   windows left after the exit:", win.all_windows())
    finally:
        win.stop()
        wine.wait()
    log("ok: the Windows game played through and ended with status 0")

    # The same session on the Linux build, for the pictures.
    try:
        lin.start_x()
        env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        lin.start_game([linux], env, lin.trace)
        reference = play_session(lin)
    finally:
        lin.stop()
    failures = []
    for title in (screens.MENU, screens.LETTERS, screens.VOWELS):
        try:
            compare(shots[title], reference[title], title_file(title), workdir)
            if title != screens.MENU:
                counters_drawn(shots[title], reference[title], title)
        except Failure as error:
            failures.append(str(error))

    uninstaller = wine.c("Program Files/Huruf/uninstall.exe")
    wine.run(["wine", uninstaller, "/S"], check=True)
    files1, keys1 = wine.snapshot()
    left = sorted((files1 - files0) | (keys1 - keys0))
    ours = [x for x in left if "huruf" in x.lower() or "حروف" in x]
    if ours or os.path.exists(wine.c("Program Files/Huruf")):
        raise Failure(f"the uninstaller left {ours or ['Program Files/Huruf']}")
    if wine.registry(UNINSTALL_KEY):
        raise Failure("the Apps & features entry is still there")
    log(f"ok: uninstalled; nothing of the game left (wine itself added {len(left)} entries)")
    if failures:
        raise Failure("; ".join(failures))


def scenario_sound(workdir, exe):
    from drivers import soundserver
    wine = WinePrefix(workdir)
    wine.make()
    server = soundserver.SoundServer(workdir)
    server.start()
    recorder = soundserver.Recorder(server, os.path.join(workdir, "recording.raw"))
    s = TracedDesktop(workdir, "windows")
    clips = clip_captions()
    try:
        s.start_x()
        offset = time.clock_gettime(time.CLOCK_MONOTONIC) - time.clock_gettime(time.CLOCK_MONOTONIC_RAW)
        s.start_game(["wine", exe], dict(wine.env, **server.env), winpath(s.trace))
        s.client(screens.MENU)
        for opener, title, selector in (("letters", screens.LETTERS, "select4"), ("vowels", screens.VOWELS, "select12")):
            s.activate(screens.MENU)
            s.click(screens.MENU, opener)
            s.client(title)
            s.activate(title)
            s.click(title, selector)
            s.click(title, "fast")
            s.click(title, "start")
            time.sleep(4.0)
            answer(s, title, True, clips)
            time.sleep(1.5)
            s.click(title, "start")
            time.sleep(1.0)
            if title == screens.LETTERS:
                escape(s, screens.LETTERS)
        s.click(screens.VOWELS, "exit")
        expect("exit status", s.ended(), 0)
        until = time.monotonic()
        start, samples = recorder.stop()
        asked = [(int(l[0]) / 1e9 + offset, l[2], l[3]) for l in s.lines_now() if l[1] == "say"]
        expect("drills that spoke", sorted({w for _, w, _ in asked}), ["frmg15", "frmgameB"])
        latencies = heard(asked, start, samples, until)
        log(f"ok: {len(asked)} clips asked for, {len(latencies)} heard whole from their start, "
            f"median latency {sorted(latencies)[len(latencies) // 2] * 1000:.0f} ms")
    finally:
        stop_all(s.stop, recorder.stop, server.stop, wine.stop)


def scenario_sound_restart(workdir, exe):
    """The sound server killed mid-drill and started again 2 s later on the
    same socket: the game says it lost the output, and that it is back once
    the voice is heard again."""
    from drivers import soundserver
    wine = WinePrefix(workdir)
    wine.make()
    server = soundserver.SoundServer(workdir)
    server.start()
    recorder = soundserver.Recorder(server, os.path.join(workdir, "recording.raw"))
    s = TracedDesktop(workdir, "windows")
    try:
        s.start_x()
        s.start_game(["wine", exe], dict(wine.env, **server.env), winpath(s.trace))
        s.client(screens.MENU)
        s.click(screens.MENU, "letters")
        s.client(screens.LETTERS)
        s.activate(screens.LETTERS)
        s.click(screens.LETTERS, "fast")
        s.click(screens.LETTERS, "start")
        time.sleep(3.0)
        server.kill()
        recorder.stop()
        time.sleep(2.0)
        server.start(open_to_game=False)
        recorder = soundserver.Recorder(server, os.path.join(workdir, "recording-after.raw"))
        server.open_to_game()
        back = time.monotonic()

        def voice_again():
            start, samples = recorder.snapshot()
            first = soundserver.first_loud(samples)
            return first is not None and start + first / soundserver.RATE
        heard_at = wait_for("the voice after the server's return", voice_again,
                            timeout=MOST_RETURN)
        log(f"   voice heard again {heard_at - back:.2f} s after the server was back")
        time.sleep(2.0)
        s.click(screens.LETTERS, "exit")
        expect("exit status", s.ended(), 0)
        lines = [l for l in s.output().splitlines() if l.startswith("huruf:")]
        expect("what the game said", lines, [LOST_LINE, BACK_LINE])
    finally:
        stop_all(s.stop, recorder.stop, server.stop, wine.stop)


def scenario_no_sound(workdir, exe):
    wine = WinePrefix(workdir)
    wine.make()
    s = TracedDesktop(workdir, "windows")
    clips = clip_captions()
    # No sound server at all, and no sound card: wine has no output device.
    env = dict(wine.env, PULSE_SERVER="unix:" + os.path.join(workdir, "no-such-server"),
               PULSE_RUNTIME_PATH=os.path.join(workdir, "pulse"))
    try:
        s.start_x()
        s.start_game(["wine", exe], env, winpath(s.trace))
        s.client(screens.MENU)
        s.click(screens.MENU, "letters")
        s.client(screens.LETTERS)
        s.activate(screens.LETTERS)
        s.click(screens.LETTERS, "select4")
        s.click(screens.LETTERS, "fast")
        s.click(screens.LETTERS, "start")
        answered = answer(s, screens.LETTERS, True, clips)
        answer(s, screens.LETTERS, False, clips, since=answered)
        # Whatever would have said so is a window of its own: none came.
        others = [t for t in s.all_windows() if t and t not in screens.CLIENT and t != "Openbox"]
        expect("windows other than the game's", others, [])
        s.click(screens.LETTERS, "exit")
        expect("exit status", s.ended(), 0)
        lines = [l for l in s.output().splitlines() if l.strip()]
        log("   output:", lines)
    finally:
        stop_all(s.stop, wine.stop)


def scenario_record(workdir, setup, linux):
    """A child's answers under Windows: kept across restarts of the game, and
    by an uninstall (a teacher who reinstalls loses nothing)."""
    wine = WinePrefix(workdir)
    wine.make()
    wine.run(["wine", setup, "/S"], check=True)
    wine.wait()
    users = [u for u in os.listdir(wine.c("users")) if u.lower() != "public"]
    data = wine.c(f"users/{users[0]}/AppData/Roaming/huruf")
    os.makedirs(data)
    record = os.path.join(data, "record.sqlite")
    # The child is made by the Linux build's helper: the file is the same.
    subprocess.run([os.path.join(os.path.dirname(linux), "huruf-child-fixture"), record, "سامي"], check=True)
    exe = wine.c("Program Files/Huruf/huruf.exe")
    out = os.path.join(workdir, "sami.csv")

    def answers():
        if os.path.exists(out):
            os.remove(out)
        done = subprocess.run(["wine", exe, "--report", "سامي", "--csv", winpath(out)], env=wine.env,
                              capture_output=True, timeout=120)
        wine.wait()
        expect("--report's status", done.returncode, 0)
        with open(out, encoding="utf-8-sig", newline="") as f:
            return [(r["target"], r["clicked"], r["right"]) for r in csv.DictReader(f) if r["clicked"]]
    expect("answers before playing", answers(), [])

    win = TracedDesktop(workdir, "windows")
    try:
        win.start_x()
        win.start_game(["wine", exe, "--child", "سامي"], wine.env, winpath(win.trace),
                       cwd=os.path.dirname(exe))
        play_session(win)
    finally:
        win.stop()
        wine.wait()
    played = answers()
    # Each drill answered right, then wrong.
    expect("right and wrong answers kept", [r for _, _, r in played], ["1", "0", "1", "0"])
    log(f"ok: {len(played)} answers kept after the game ended: {played}")

    wine.run(["wine", wine.c("Program Files/Huruf/uninstall.exe"), "/S"], check=True)
    wine.wait()
    if not os.path.exists(record):
        raise Failure("uninstalling removed the children's record")
    wine.run(["wine", setup, "/S"], check=True)
    wine.wait()
    expect("the answers after uninstalling and installing again", answers(), played)
    wine.stop()


SCENARIOS = {"install": (scenario_install, 2), "sound": (scenario_sound, 1),
             "sound-restart": (scenario_sound_restart, 1), "no-sound": (scenario_no_sound, 1),
             "record": (scenario_record, 2)}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in SCENARIOS \
            or len(sys.argv) != 3 + SCENARIOS[sys.argv[1]][1]:
        sys.exit(f"usage: {sys.argv[0]} {{install SETUP LINUX-HURUF|sound EXE|sound-restart EXE|no-sound EXE}} "
                 "WORKDIR")
    if len(sys.argv) == 5:
        screens.read_beside(sys.argv[4])
    else:
        screens.read()
    name, workdir = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir, mode=0o700)
    # The scenario's own home, so that wine's and the sound server's files
    # stay in it.
    os.environ.update(HOME=workdir, XDG_RUNTIME_DIR=workdir, XDG_CACHE_HOME=os.path.join(workdir, "cache"))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure("scenario deadline")))
    signal.alarm(DEADLINE)
    started = time.monotonic()
    args = [os.path.abspath(a) for a in sys.argv[3:]]
    try:
        try:
            SCENARIOS[name][0](workdir, *args)
        except Failure as error:
            if name != "sound":
                raise
            # Wine feeds the sound server from a thread of its own, which a
            # loaded machine can starve: a clip then breaks up on its way to
            # the sink, whatever the game did. Heard so once more, in a fresh
            # prefix, it fails.
            log(f"FAIL: {error}\nthe sound scenario once more, in case the machine held wine up")
            retry = os.path.join(workdir, "again")
            os.makedirs(retry, mode=0o700)
            SCENARIOS[name][0](retry, *args)
    except Failure as error:
        log(f"FAIL: {error}")
        log(f"wine-e2e {name}: FAILED in {time.monotonic() - started:.0f} s (pictures, trace and "
            f"the game's output in {workdir})")
        for f in sorted(os.listdir(workdir)):
            if f.endswith(".stderr"):
                with open(os.path.join(workdir, f), errors="replace") as out:
                    text = out.read().strip()
                if text:
                    log(f"{f}:\n{text}")
        sys.exit(1)
    log(f"wine-e2e {name}: passed in {time.monotonic() - started:.0f} s")
    if not os.environ.get("HURUF_E2E_KEEP"):
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
