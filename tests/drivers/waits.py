# What every driver says and waits with: the log, the failure a check
# raises, the waits for a condition, and the clean-ups that end what a test
# started, whatever happened before.
import ctypes
import os
import select
import signal
import subprocess
import sys
import time


class Failure(Exception):
    pass


def log(*args):
    print(*args, flush=True)


def expect(what, got, want):
    if got != want:
        raise Failure(f"{what}: got {got!r}, want {want!r}")
    log(f"ok: {what} = {got!r}")


def wait_for(what, condition, timeout=15.0, every=0.05, passing=Exception):
    """Polls condition until it returns something true; fails after timeout.
    An error of the kind passing that condition raises counts as not yet
    (an accessibility tree may be rebuilt under our feet); any other is
    raised at once."""
    end = time.monotonic() + timeout
    last = None
    while time.monotonic() < end:
        try:
            last = condition()
        except passing as error:
            last = error
        if last and not isinstance(last, Exception):
            return last
        time.sleep(every)
    raise Failure(f"timed out waiting for {what} (last: {last!r})")


def stop_processes(procs):
    """Ends the processes a test started, the last started first."""
    for p in reversed(procs):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def stop_all(*stops):
    """Runs every clean-up, whatever the ones before did (raised, hung and
    timed out); then raises the first error, if any."""
    first = None
    for stop in stops:
        try:
            stop()
        except Exception as error:
            print(f"clean-up failed: {error!r}", file=sys.stderr, flush=True)
            first = first or error
    if first:
        raise first


def die_with_parent():
    # Every process a test starts ends with the script, however it ends.
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def read_line(fd, what, timeout=30):
    """The first line a starting server writes on fd (its display, its bus)."""
    text = b""
    end = time.monotonic() + timeout
    while not text.endswith(b"\n"):
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 256)
        if not chunk:
            break
        text += chunk
    os.close(fd)
    if not text.strip():
        raise Failure(f"{what} did not start")
    return text.decode().strip()
