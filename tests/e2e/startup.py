#!/usr/bin/python3
# The real program started as users' machines start it, well and badly. Where
# no display can be had it says why in one line on standard error and ends
# with status 1 (no abort, no core dump); where one can, it opens its menu
# there, its windows placed on the screen, whatever the locale, the fonts or
# another program do to them.
#   startup.py HURUF [CASE-NAME-PART]
# Each case that needs an X server starts its own (and a window manager when
# it asks for one) and stops it again, also when the case fails.
import glob
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers.game import screens  # noqa: E402
from drivers.waits import Failure, die_with_parent, wait_for  # noqa: E402
from drivers.xsession import XSession, unused_display  # noqa: E402
from startup_checks import (StartedGame, centred_with_frame, corner_on_screen, drawn_whole_at_scale,  # noqa: E402
                            drill_destroyed_comes_back, drill_off_screen_comes_back, fits_the_screen,
                            full_screen_whole, legacy_title, menu_destroyed_ends, runtime_folder_used,
                            windowed_after_full_screen)

REFUSED = "needs a graphical display"
NOBODY = 65534  # Debian's user and group nobody


def free_x_display():
    """A display number with no X server behind it."""
    n = 97
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return str(n)


def x_session(workdir, wm=True, **options):
    """A private X server, with a window manager unless told otherwise."""
    return XSession(workdir, wm=wm, **options)


def refused(*words):
    return ("refused", words)


def starts(check=None, says=None, never=None):
    return ("starts", check, says, never)


def answers(status, *words):
    """Ends at once with the status, having printed the words (in one line
    when it refuses), display or none."""
    return ("answers", status, words)


def cases(workdir):
    n = free_x_display()
    runtime = os.path.join(workdir, "runtime")
    os.mkdir(runtime, 0o700)
    rows = [
        # name, server (Xvfb options, or None for none), environment, options, outcome
        ("neither DISPLAY nor WAYLAND_DISPLAY", None, {}, [], refused("neither DISPLAY")),
        ("empty DISPLAY", None, {"DISPLAY": ""}, [], refused("neither DISPLAY")),
        (f"DISPLAY=:{n} with nothing there", None, {"DISPLAY": f":{n}"}, [],
         refused(f"no X server answers at :{n}")),
        (f"DISPLAY=unix:{n}.0 with nothing there", None, {"DISPLAY": f"unix:{n}.0"}, [],
         refused("no X server answers")),
        ("WAYLAND_DISPLAY with no socket", None,
         {"WAYLAND_DISPLAY": "wayland-huruf", "XDG_RUNTIME_DIR": runtime}, [],
         refused(f"no socket at {runtime}/wayland-huruf")),
        ("WAYLAND_DISPLAY with no runtime directory", None, {"WAYLAND_DISPLAY": "wayland-0", "XDG_RUNTIME_DIR": ""},
         [], refused("XDG_RUNTIME_DIR is not set")),
        ("a screen the X server does not have", {"wm": False}, {"DISPLAY": "{display}.1"}, [],
         refused("has no screen 1", "its one screen is")),
        ("both, neither answering", None,
         {"DISPLAY": f":{n}", "WAYLAND_DISPLAY": "wayland-huruf", "XDG_RUNTIME_DIR": runtime}, [],
         refused(f":{n}")),
        ("a remote display nobody answers", None, {"DISPLAY": f"127.0.0.1:{n}"}, [],
         refused(f"127.0.0.1:{n}")),
        ("DISPLAY=foo", None, {"DISPLAY": "foo"}, [], refused('"foo" is not the name of an X display')),
        ("DISPLAY=:", None, {"DISPLAY": ":"}, [], refused('":" is not')),
        ("a socket path as DISPLAY", {}, {"DISPLAY": "{socket}"}, [], refused("is not the name")),
        ("an X server that refuses us", {"auth": True, "wm": False}, {"XAUTHORITY": "/nonexistent"}, [],
         refused("accepts us", "authorisation")),
        ("an X server reached only over TCP that refuses us", {"auth": True, "tcp_only": True, "wm": False},
         {"XAUTHORITY": "/nonexistent"}, [], refused("accepts us", "authorisation")),
        # The toolkit's X platform crashed on a negative screen.
        *((f"a screen numbered {screen}", {"wm": False}, {"DISPLAY": "{display}" + screen}, [],
           refused("is not the name of an X display")) for screen in (".-1", ".-2", ".-99999")),
        ("-display with a negative screen", {"wm": False, "as_option": ".-1"}, {}, [],
         refused("is not the name of an X display")),
        # Not a refused authorisation: the name is wrong.
        ("DISPLAY with a trailing space", {"wm": False}, {"DISPLAY": "{display} "}, [],
         refused("ends in a space", "would be one")),
        ("DISPLAY with a trailing line break", {"wm": False}, {"DISPLAY": "{display}\n"}, [],
         refused("ends in a line break", "would be one")),
        ("an X server that takes the connection and never answers", None, {"silent_tcp": True}, [],
         refused("takes the connection but does not answer")),
        ("Wayland forced with only X", {}, {"QT_QPA_PLATFORM": "wayland"}, [], refused('"wayland"')),
        ("Wayland EGL forced with only X", {}, {"QT_QPA_PLATFORM": "wayland-egl"}, [], refused("wayland")),
        ("an 8-bit display", {"depth": 8}, {}, [], refused("8-bit colour")),
        ("QT_SCALE_FACTOR=0 and no display", None, {"QT_SCALE_FACTOR": "0"}, [],
         refused("neither DISPLAY")),

        ("--help", None, {}, ["--help"], answers(0, "Usage: huruf", "--fullscreen", "--mute", "F11", "Ctrl+M",
                                                    "Esc", "Exit status")),
        ("--help to a full disk", None, {"stdout": "/dev/full"}, ["--help"],
         answers(1, "help could not be written")),
        ("--version to a full disk", None, {"stdout": "/dev/full"}, ["--version"],
         answers(1, "version could not be written")),
        ("-h", None, {}, ["-h"], answers(0, "Usage: huruf")),
        ("--version", None, {}, ["--version"], answers(0, "huruf 1.")),
        ("-v on a display", {}, {}, ["-v"], answers(0, "huruf 1.")),
        ("--bogus on a display", {}, {}, ["--bogus"], answers(2, "'bogus'", "huruf --help")),
        ("--fulscreen", None, {}, ["--fulscreen"], answers(2, "'fulscreen'", "huruf --help")),
        ("--fullscreen=yes", None, {}, ["--fullscreen=yes"], answers(2, "--fullscreen", "huruf --help")),
        ("a stray argument", None, {}, ["letters"], answers(2, "'letters'", "huruf --help")),
        ("-platform offscreen with no DISPLAY", None, {}, ["-platform", "offscreen"], starts()),
        ("--mute among the toolkit's options", None, {}, ["-platform", "offscreen", "--mute", "-reverse"], starts()),
        ("-display with no DISPLAY", {"as_option": True}, {}, [], starts()),
        ("a display reached only over TCP", {"tcp_only": True}, {}, [], starts()),
        ("closed standard error", {}, {"closed": True}, [], starts()),
        ("a 15-bit display", {"depth": 15}, {}, [], starts()),
        ("QT_SCALE_FACTOR=0", {}, {"QT_SCALE_FACTOR": "0"}, [],
         starts(centred_with_frame, says="QT_SCALE_FACTOR=0 is not a number from 0.25 to 8")),
        ("QT_SCALE_FACTOR=none", {}, {"QT_SCALE_FACTOR": "none"}, [],
         starts(says="QT_SCALE_FACTOR=none is not a number from 0.25 to 8")),
        ("QT_SCALE_FACTOR=0.001", {}, {"QT_SCALE_FACTOR": "0.001"}, [],
         starts(centred_with_frame, says="QT_SCALE_FACTOR=0.001 is not a number from 0.25 to 8")),
        ("QT_SCALE_FACTOR=1000", {}, {"QT_SCALE_FACTOR": "1000"}, [],
         starts(centred_with_frame, says="QT_SCALE_FACTOR=1000 is not a number from 0.25 to 8")),
        *((f"QT_SCALE_FACTOR={f}", {}, {"QT_SCALE_FACTOR": f}, [], starts(drawn_whole_at_scale))
          for f in ("0.5", "0.75", "0.9")),
        *((f"QT_SCALE_FACTOR={f} full screen", {"size": "1280x1024"}, {"QT_SCALE_FACTOR": f}, ["--fullscreen"],
           starts(full_screen_whole)) for f in ("0.5", "0.75", "0.9")),
        ("centred with its frame", {}, {}, [], starts(centred_with_frame)),
        ("centred with no window manager", {"wm": False}, {}, [], starts(centred_with_frame)),
        ("windowed after a full-screen start", {}, {}, ["--fullscreen"], starts(windowed_after_full_screen)),
        ("windowed after a full-screen start with no window manager", {"wm": False}, {}, ["--fullscreen"],
         starts(windowed_after_full_screen)),
        ("a 640x480 screen", {"size": "640x480"}, {}, [], starts(corner_on_screen)),
        *((f"1920x1080 at QT_SCALE_FACTOR={f}", {"size": "1920x1080"}, {"QT_SCALE_FACTOR": f}, [],
           starts(fits_the_screen)) for f in ("2", "3", "8")),
        ("1280x1024 at twice the scale", {}, {"QT_SCALE_FACTOR": "2"}, [], starts(fits_the_screen)),
        ("no Arabic font installed: the built-in one draws", {}, {"latin_fonts_only": True}, [],
         starts(never="font")),
        ("the legacy title under LANG=C", {}, {"LANG": "C", "LC_ALL": "C"}, [], starts(legacy_title)),
        ("a drill destroyed by another program", {}, {}, [], starts(drill_destroyed_comes_back)),
        ("the menu, alone, destroyed by another program", {}, {}, [], starts(menu_destroyed_ends)),
        ("the menu, alone, destroyed with no window manager", {"wm": False}, {}, [],
         starts(menu_destroyed_ends)),
        *((f"the user's own runtime folder, HOME {name}", {}, {"HOME": home, "not_root": True}, [],
           starts(runtime_folder_used))
          for name, home in (("unset", None), ("missing", "/nonexistent-home"), ("/", "/"))),
        ("a drill moved off the screen", {"wm": False}, {}, [], starts(drill_off_screen_comes_back)),
    ]
    # Where nothing can start them: no framebuffer, no graphics card.
    if not os.path.exists("/dev/fb0"):
        rows.append(("linuxfb with no framebuffer", None, {"QT_QPA_PLATFORM": "linuxfb"}, [],
                     refused('"linuxfb"')))
    if not glob.glob("/dev/dri/card*"):
        rows.append(("eglfs with no graphics card", None, {"QT_QPA_PLATFORM": "eglfs"}, [],
                     refused('"eglfs"')))
    # A live Wayland socket is no use without Qt's Wayland plugin.
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/*wayland*"):
        rows.append(("a Wayland display without Qt's Wayland support", None,
                     {"WAYLAND_DISPLAY": "wayland-live", "XDG_RUNTIME_DIR": runtime}, [], refused("Wayland")))
    return rows


def latin_only_fonts(workdir):
    """A fontconfig file that knows one Latin font and nothing else."""
    fonts = os.path.join(workdir, "fonts")
    os.makedirs(fonts, exist_ok=True)
    latin = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"
    if not os.path.exists(os.path.join(fonts, "latin.ttf")):
        os.symlink(latin, os.path.join(fonts, "latin.ttf"))
    conf = os.path.join(workdir, "fonts.conf")
    with open(conf, "w") as f:
        f.write(f'<?xml version="1.0"?>\n<fontconfig><dir>{fonts}</dir>'
                f'<cachedir>{workdir}/fontcache</cachedir></fontconfig>\n')
    return conf


def scale_of(env):
    """The scale the game draws at: one where it drops QT_SCALE_FACTOR."""
    try:
        factor = float(env.get("QT_SCALE_FACTOR", "1"))
    except ValueError:
        return 1.0
    return factor if 0.25 <= factor <= 8 else 1.0


def run_case(huruf, workdir, name, server_opts, extra, options, outcome):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "XAUTHORITY",
                        "QT_SCALE_FACTOR")}
    # No session bus, and none started on the game's behalf.
    env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={workdir}/no-bus"
    trace = os.path.join(workdir, "trace")
    env["HURUF_TRACE"] = trace
    extra = dict(extra)
    closed = extra.pop("closed", False)
    out_path = extra.pop("stdout", os.path.join(workdir, "stdout"))
    # Run by root, the game is run as another user, so that a folder of the
    # user's own is not also one of root's (as / and a HOME of / are).
    user = NOBODY if extra.pop("not_root", False) and os.geteuid() == 0 else None
    user_dir = None
    if user is not None:
        user_dir = tempfile.mkdtemp(prefix="huruf-user-")
        os.chmod(user_dir, 0o755)
        trace = os.path.join(user_dir, "trace")
        open(trace, "w").close()
        os.chown(trace, user, user)
        env["HURUF_TRACE"] = trace
        os.mkdir(os.path.join(user_dir, "runtime"), 0o700)
        os.chown(os.path.join(user_dir, "runtime"), user, user)
        env["XDG_RUNTIME_DIR"] = os.path.join(user_dir, "runtime")
    silent = None
    if extra.pop("silent_tcp", False):
        # Takes connections (the kernel does, with no accept) and never says a word.
        n = unused_display()
        silent = socket.socket()
        silent.bind(("127.0.0.1", 6000 + n))
        silent.listen(4)
        extra["DISPLAY"] = f"127.0.0.1:{n}"
    if extra.pop("latin_fonts_only", False):
        env["FONTCONFIG_FILE"] = latin_only_fonts(workdir)
    server = None
    game = None
    try:
        if server_opts is not None:
            opts = dict(server_opts)
            as_option = opts.pop("as_option", False)
            server = x_session(workdir, **opts)
            server.start()
            if as_option:
                screen = as_option if isinstance(as_option, str) else ""
                options = ["-display", server.display + screen] + options
                env.update({k: v for k, v in server.env.items() if k != "DISPLAY"})
            else:
                env.update(server.env)
        if not closed:
            env.setdefault("XDG_RUNTIME_DIR", os.path.join(workdir, "runtime"))
        env.update({k: v.replace("{socket}", server.socket).replace("{display}", server.display)
                    if server and v is not None else v for k, v in extra.items()})
        for unset in [k for k, v in env.items() if v is None]:
            del env[unset]
        err_path = os.path.join(workdir, "stderr")
        # Read apart: what is asked for goes to standard output, every
        # refusal and warning to standard error.
        with open(err_path, "w") as err, open(out_path, "w") as out:
            # With standard error closed the X connection would take
            # descriptor 2, and the toolkit's first warning (no
            # XDG_RUNTIME_DIR) would go into it.
            def prepare():
                die_with_parent()
                if closed:
                    os.close(2)
                if user is not None:
                    os.setgroups([])
                    os.setgid(user)
                    os.setuid(user)
            game = subprocess.Popen([huruf, *options], env=env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=err, preexec_fn=prepare)
            if outcome[0] in ("refused", "answers"):
                try:
                    game.wait(30)
                except subprocess.TimeoutExpired:
                    raise Failure("still running after 30 seconds")
            else:
                def first_frame():
                    if game.poll() is not None:
                        raise Failure(f"ended with status {game.returncode} before its first frame: "
                                      f"{open(err_path).read()!r}")
                    return os.path.exists(trace) and "first frmgameAAAA" in open(trace).read()
                try:
                    wait_for("the menu's first frame", first_frame, timeout=60)
                except Failure:
                    if game.poll() is not None:
                        first_frame()
                    raise Failure(f"no first frame in a minute; standard error {open(err_path).read()!r}")
                check, says = outcome[1], outcome[2]
                if server is not None:
                    g = StartedGame(server, game, scale_of(env), err_path)
                    g.window(screens.MENU)
                    if check:
                        check(g)
        text = open(err_path).read()
        lines = text.splitlines()
        printed = open(out_path).read() if out_path.startswith(workdir) else ""
        answered = outcome[0] == "answers" and outcome[1] == 0
        if answered and text:
            raise Failure(f"standard error {text!r} beside the answer")
        if not answered and printed:
            raise Failure(f"standard output {printed!r}")
        if outcome[0] == "refused":
            if game.returncode != 1:
                raise Failure(f"status {game.returncode}, standard error {text!r}")
            if len(lines) != 1 or REFUSED not in lines[0] or not all(w in lines[0] for w in outcome[1]):
                raise Failure(f"standard error {text!r}")
        elif outcome[0] == "answers":
            status, words = outcome[1], outcome[2]
            said = printed if answered else text
            if game.returncode != status or not all(w in said for w in words) or (status and len(lines) != 1):
                raise Failure(f"status {game.returncode}, standard output {printed!r}, standard error {text!r}")
        elif says and not any(says in line for line in lines):
            raise Failure(f"standard error {text!r} does not say {says!r}")
        elif outcome[0] == "starts" and outcome[3] and outcome[3] in text:
            raise Failure(f"standard error {text!r} speaks of {outcome[3]!r}")
    finally:
        if game is not None and game.poll() is None:
            game.terminate()
            game.wait()
        if server is not None:
            server.stop()
        if silent is not None:
            silent.close()
        if user_dir is not None:
            shutil.rmtree(user_dir, ignore_errors=True)
        for leftover in ("trace", "stderr", "stdout"):
            if os.path.exists(os.path.join(workdir, leftover)):
                os.unlink(os.path.join(workdir, leftover))


def main():
    huruf = os.path.abspath(sys.argv[1])
    screens.read_beside(huruf)
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    workdir = tempfile.mkdtemp(prefix="huruf-startup-")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    failed = ran = 0
    try:
        rows = cases(workdir)
        listener.bind(os.path.join(workdir, "runtime", "wayland-live"))
        listener.listen(1)
        for name, server_opts, extra, options, outcome in rows:
            if only not in name:
                continue
            ran += 1
            try:
                run_case(huruf, workdir, name, server_opts, extra, options, outcome)
                print(f"ok   {name}", flush=True)
            except Failure as error:
                print(f"FAIL {name}: {error}", flush=True)
                failed += 1
    finally:
        listener.close()
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"{ran - failed} passed, {failed} failed")
    sys.exit(1 if failed or not ran else 0)


if __name__ == "__main__":
    main()
