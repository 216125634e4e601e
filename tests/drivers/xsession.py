# A test session of its own for everything that drives the real program: an
# X server (Xvfb) on a free display, a window manager and a session bus when
# asked for, and the programs started in it; stop() ends them all, newest
# first, also when the test fails. Used by the real-window tests, the
# benchmark, the screenshots and the package's start-up check.
#
# From a shell script, a command run inside a session of its own:
#   PYTHONPATH=tests python3 -m drivers.xsession [--screen WxH] [--wm] [--bus] -- COMMAND [ARGS...]
# runs COMMAND with DISPLAY (and DBUS_SESSION_BUS_ADDRESS) set and ends with
# its status, the session stopped after it.
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from .waits import Failure, die_with_parent, read_line, stop_processes, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
# What the X tools print is read in a UTF-8 locale, whatever the game runs in.
TOOLS_ENV = {"LC_ALL": "C.UTF-8"}


def unused_display(first=100):
    """A display number that no X server holds: no lock file, no local or
    abstract socket, no TCP port taken. Above the numbers sessions side by
    side pick for themselves, from the lowest up."""
    import socket
    with open("/proc/net/unix") as f:
        abstract = {line.split()[-1] for line in f if line.split()[-1].startswith("@")}
    for n in range(first, first + 400):
        if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}") \
                or f"@/tmp/.X11-unix/X{n}" in abstract:
            continue
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", 6000 + n))
            except OSError:
                continue
        return n
    raise Failure("no free X display number")


class XSession:
    """An X server on a free display, with a window manager and a session bus
    when asked for. env holds what a program in the session needs (DISPLAY,
    DBUS_SESSION_BUS_ADDRESS); spawn() starts one that stop() ends."""

    def __init__(self, workdir=None, size="1280x1024", depth=24, wm=False, bus=False,
                 tcp_only=False, auth=False):
        self.size, self.depth = size, depth
        self.wm, self.bus, self.tcp_only, self.auth = wm, bus, tcp_only, auth
        self.own_workdir = workdir is None
        self.workdir = workdir or tempfile.mkdtemp(prefix="huruf-session-")
        self.procs = []
        self.env = {}
        self.display = self.socket = None
        self.wm_proc = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def screen_size(self):
        w, h = self.size.split("x")
        return int(w), int(h)

    def spawn(self, argv, quiet=True, **kw):
        if quiet:
            kw.setdefault("stdout", subprocess.DEVNULL)
            kw.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(argv, preexec_fn=die_with_parent, **kw)
        self.procs.append(p)
        return p

    def start(self):
        args = ["Xvfb", "-screen", "0", f"{self.size}x{self.depth}", "-noreset"]
        args += ["-listen", "tcp", "-nolisten", "unix", "-nolisten", "local"] if self.tcp_only \
            else ["-nolisten", "tcp"]
        if self.auth:
            # The server admits only holders of a cookie that nobody holds.
            cookies = os.path.join(self.workdir, "xauthority")
            open(cookies, "w").close()
            cookie = subprocess.run(["mcookie"], capture_output=True, text=True, check=True).stdout.strip()
            subprocess.run(["xauth", "-q", "-f", cookies, "add", ":0", ".", cookie], check=True)
            args += ["-auth", cookies]
        # Xvfb picks a free display itself and writes its number to the pipe,
        # so that sessions side by side (and a developer's own X) never clash.
        # It picks by the sockets it can open, so one reached only over TCP
        # could take the number of a server beside it that listens only on
        # its local socket, and a program told ":N" would then find that
        # other server first: it gets a number no server holds in any way.
        if self.tcp_only:
            args.insert(1, f":{unused_display()}")
        read_end, write_end = os.pipe()
        self.spawn(args + ["-displayfd", str(write_end)], pass_fds=[write_end])
        os.close(write_end)
        number = read_line(read_end, "the X server")
        self.display = ":" + number
        self.socket = "/tmp/.X11-unix/X" + number
        self.env = {"DISPLAY": self.display}
        if self.bus:
            read_end, write_end = os.pipe()
            self.spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}",
                        f"--address=unix:dir={self.workdir}"], pass_fds=[write_end])
            os.close(write_end)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(read_end, "the session bus")
        if self.wm:
            self.start_wm()

    def start_wm(self, argv=None, **kw):
        """Starts the window manager (openbox, or argv) and waits until it
        says it runs; a test may stop it and start another."""
        self.wm_proc = self.spawn(argv or ["openbox", "--sm-disable", "--config-file",
                                           os.path.join(HERE, "openbox-rc.xml")], env=self.tool_env(), **kw)
        wait_for("the window manager", lambda: self.wm_proc.poll() is None and self.wm_running())
        return self.wm_proc

    def wm_running(self):
        """Whether a window manager runs: the root's note names a window that
        names itself (one that ended leaves the root's note behind)."""
        def named(*where):
            out = self.tool("xprop", *where, "_NET_SUPPORTING_WM_CHECK")
            return out.split("window id # ")[1].split()[0].strip(",") if "window id # " in out else None
        check = named("-root")
        return check is not None and named("-id", check) == check

    def kill_wm(self, sig=signal.SIGKILL):
        """Ends the window manager as a crash does (SIGKILL: no clean-up, its
        note left on the root window) or as asked to (SIGTERM)."""
        self.wm_proc.send_signal(sig)
        self.wm_proc.wait(10)

    def tool_env(self):
        return dict(os.environ, **self.env, **TOOLS_ENV)

    def tool(self, *argv):
        """What an X tool prints about the session."""
        return subprocess.run(argv, capture_output=True, text=True, env=self.tool_env(), timeout=30).stdout

    def stop(self):
        stop_processes(self.procs)
        self.procs = []
        if self.own_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description="Runs a command in a test session of its own.")
    ap.add_argument("--screen", default="1280x1024", help="WIDTHxHEIGHT")
    ap.add_argument("--wm", action="store_true", help="with a window manager")
    ap.add_argument("--bus", action="store_true", help="with a session bus")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        ap.error("no command")
    session = XSession(size=args.screen, wm=args.wm, bus=args.bus)
    command_proc = None
    told_at = None

    def stopped(signum, _):
        # The command is told first, so that it ends what it started itself
        # (its traps run); then the session goes.
        nonlocal told_at
        if command_proc is None:
            sys.exit(128 + signum)
        if told_at is None:
            told_at = time.monotonic()
            command_proc.send_signal(signum)
    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGINT, stopped)
    try:
        session.start()
        env = dict(os.environ, **session.env)
        env.pop("WAYLAND_DISPLAY", None)
        command_proc = subprocess.Popen(command, env=env, preexec_fn=die_with_parent)
        while True:
            try:
                code = command_proc.wait(0.5)
                break
            except subprocess.TimeoutExpired:
                if told_at is not None and time.monotonic() - told_at > 10:
                    command_proc.kill()
    except Failure as error:
        print(f"xsession: {error}", file=sys.stderr)
        code = 1
    finally:
        session.stop()
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == "__main__":
    main()
