#!/usr/bin/python3
# The real program started where no graphical display can be had: it says so
# in one line on standard error and ends with status 1 at once, no abort and
# no core dump.
#   no_display.py HURUF
import glob
import os
import socket
import subprocess
import sys
import tempfile


def free_x_display():
    """A display number with no X server behind it."""
    n = 97
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return str(n)


def main():
    huruf = sys.argv[1]
    n = free_x_display()
    runtime = tempfile.mkdtemp(prefix="huruf-nodisplay-")
    cases = {
        "neither DISPLAY nor WAYLAND_DISPLAY": {},
        "empty DISPLAY": {"DISPLAY": ""},
        f"DISPLAY=:{n} with nothing there": {"DISPLAY": f":{n}"},
        f"DISPLAY=unix:{n}.0 with nothing there": {"DISPLAY": f"unix:{n}.0"},
        "WAYLAND_DISPLAY with no socket": {"WAYLAND_DISPLAY": "wayland-huruf",
                                           "XDG_RUNTIME_DIR": runtime},
        "WAYLAND_DISPLAY with no runtime directory": {"WAYLAND_DISPLAY": "wayland-0"},
        "both, neither answering": {"DISPLAY": f":{n}", "WAYLAND_DISPLAY": "wayland-huruf",
                                    "XDG_RUNTIME_DIR": runtime},
        "a remote display nobody answers": {"DISPLAY": f"127.0.0.1:{n}"},
    }
    # A live Wayland socket is no use without Qt's Wayland plugin.
    listener = None
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/*wayland*"):
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(os.path.join(runtime, "wayland-live"))
        listener.listen(1)
        cases["a Wayland display without Qt's Wayland support"] = {
            "WAYLAND_DISPLAY": "wayland-live", "XDG_RUNTIME_DIR": runtime}
    failed = 0
    for name, extra in cases.items():
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")}
        env.update(extra)
        try:
            # The check comes before the toolkit starts: a second is plenty.
            p = subprocess.run([huruf], env=env, capture_output=True, text=True, timeout=1)
        except subprocess.TimeoutExpired:
            print(f"FAIL {name}: still running after a second")
            failed += 1
            continue
        lines = p.stderr.splitlines()
        problems = []
        if p.returncode != 1:
            problems.append(f"status {p.returncode}")
        if len(lines) != 1 or "needs a graphical display" not in lines[0]:
            problems.append(f"standard error {p.stderr!r}")
        print(("FAIL " if problems else "ok   ") + name + (": " + "; ".join(problems) if problems else ""))
        failed += bool(problems)
    if listener:
        listener.close()
        os.unlink(os.path.join(runtime, "wayland-live"))
    os.rmdir(runtime)
    print(f"{len(cases) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
