# A private PulseAudio server for the tests and the benchmark: one null sink
# at the clips' own rate, a socket of its own, no autospawn; a recorder of
# what the sink plays, from its monitor with parec; and what is needed to
# find the game's clips in a recording. Standard library only.
import array
import fcntl
import os
import struct
import sys
import subprocess
import threading
import time
import wave

from .waits import Failure, die_with_parent, stop_processes, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
VOICE = os.path.join(HERE, "..", "..", "src", "voice")
RATE = 22050
F_SETPIPE_SZ = 1031
# Anything louder than this is sound; the clips are trimmed at -45 dB.
LOUD = 300


class SoundServer:
    """A private PulseAudio server: one null sink, a socket of its own, no autospawn.
    The test's own tools (the recorder, pactl) reach it on a socket of theirs,
    so that a server can stand and record before the game can find it."""

    def __init__(self, workdir, pipe_bytes=None, pipewire=False):
        """pipewire: PipeWire with its PulseAudio server (pipewire-pulse) and
        its session manager, as most Linux desktops now run, in place of
        PulseAudio. pipe_bytes: a sink of a fixed, long latency instead of the null
        sink: a FIFO the server writes the sink's samples into, this many
        bytes deep, read at the clips' rate (PipeRecorder), as a Bluetooth
        headset or an HDMI receiver holds what it is sent before playing it."""
        self.pipe_bytes = pipe_bytes
        self.fifo = None
        self.dir = os.path.join(workdir, "pulse")
        os.makedirs(self.dir, mode=0o700, exist_ok=True)
        self.socket = os.path.join(self.dir, "native")
        self.tools_socket = os.path.join(self.dir, "tools")
        config = os.path.join(self.dir, "client.conf")
        with open(config, "w") as f:
            f.write("autospawn = no\n")
        self.env = {"PULSE_SERVER": "unix:" + self.socket, "PULSE_CLIENTCONFIG": config,
                    "PULSE_RUNTIME_PATH": self.dir, "PULSE_STATE_PATH": self.dir}
        self.tools_env = dict(self.env, PULSE_SERVER="unix:" + self.tools_socket)
        self.pipewire = pipewire
        self.proc = None
        self.holder = None
        self.graph = []  # PipeWire's own processes, beside its PulseAudio server

    def start(self, open_to_game=True):
        """open_to_game: whether the game's socket is there at once, or only
        at open_to_game() (the server back, for the game, at that moment)."""
        if self.pipewire:
            self._start_pipewire(open_to_game)
            return
        env = dict(os.environ, **self.tools_env)
        sink = f"module-null-sink sink_name=huruf format=s16le rate={RATE} channels=1"
        if self.pipe_bytes:
            # The pipe made, and held open, before the server opens it: the
            # server takes its depth for the sink's latency when it loads.
            self.fifo_path = path = os.path.join(self.dir, "sink.fifo")
            if not os.path.exists(path):
                os.mkfifo(path)
            if self.fifo is None:
                self.fifo = os.open(path, os.O_RDWR | os.O_NONBLOCK)
                fcntl.fcntl(self.fifo, F_SETPIPE_SZ, self.pipe_bytes)
            sink = f"module-pipe-sink sink_name=huruf file={path} format=s16le rate={RATE} channels=1"
        self.proc = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--log-target=file:" + os.path.join(self.dir, "log"),
             "-L", sink,
             "-L", f"module-native-protocol-unix socket={self.tools_socket} auth-anonymous=1"],
            env=env, preexec_fn=die_with_parent,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the sound server", lambda: self.proc.poll() is None and subprocess.run(
            ["pactl", "info"], env=env, capture_output=True, timeout=5).returncode == 0)
        if self.pipe_bytes:
            # The pipe sink plays only while a stream does: silence, all the
            # while, keeps it full as a device's buffer is.
            self.holder = subprocess.Popen(
                ["pacat", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
                 "--stream-name=silence", "/dev/zero"],
                env=env, preexec_fn=die_with_parent, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if open_to_game:
            self.open_to_game()

    def _start_pipewire(self, open_to_game):
        # A runtime folder of its own, where PipeWire's daemons find each
        # other; its PulseAudio server listens on the tools' socket, and the
        # game's socket is a link to it made at open_to_game().
        runtime = os.path.join(self.dir, "pipewire")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PIPEWIRE_RUNTIME_DIR=runtime,
                   PULSE_RUNTIME_PATH=os.path.join(runtime, "pulse"))
        log = open(os.path.join(self.dir, "log"), "a")

        def spawn(*argv):
            return subprocess.Popen(list(argv), env=env, preexec_fn=die_with_parent,
                                    stdout=log, stderr=log)
        self.graph = [spawn("pipewire")]
        wait_for("PipeWire", lambda: os.path.exists(os.path.join(runtime, "pipewire-0")))
        self.graph.append(spawn("wireplumber"))
        self.proc = spawn("pipewire-pulse")
        native = os.path.join(runtime, "pulse", "native")
        tools = dict(os.environ, **self.tools_env)
        wait_for("PipeWire's PulseAudio server", lambda: os.path.exists(native))
        if os.path.lexists(self.tools_socket):
            os.unlink(self.tools_socket)
        os.symlink(native, self.tools_socket)
        wait_for("the sound server", lambda: self.proc.poll() is None and subprocess.run(
            ["pactl", "info"], env=tools, capture_output=True, timeout=5).returncode == 0)
        # The whole graph at the clips' rate, so that nothing is resampled.
        subprocess.run(["pw-metadata", "-n", "settings", "0", "clock.force-rate", str(RATE)],
                       env=env, check=True, capture_output=True, timeout=30)
        subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=huruf",
                        "format=s16le", f"rate={RATE}", "channels=1"],
                       env=tools, check=True, capture_output=True, timeout=30)
        # The sink stands a moment after it is loaded.
        wait_for("the null sink", lambda: subprocess.run(
            ["pactl", "set-default-sink", "huruf"], env=tools, capture_output=True, timeout=5).returncode == 0)
        if open_to_game:
            self.open_to_game()

    def kill(self):
        """Killed as a crash or a logout kills it."""
        for proc in [self.proc] + self.graph:
            if proc and proc.poll() is None:
                proc.kill()
                proc.wait()
        for path in (self.socket, self.tools_socket):
            if self.pipewire and os.path.lexists(path):
                os.unlink(path)

    def open_to_game(self):
        if self.pipewire:
            os.symlink(os.path.realpath(self.tools_socket), self.socket)
            return
        subprocess.run(["pactl", "load-module", "module-native-protocol-unix",
                        f"socket={self.socket}", "auth-anonymous=1"],
                       env=dict(os.environ, **self.tools_env), check=True, capture_output=True, timeout=30)

    def latency(self):
        """The sink's latency as the server reports it, in seconds."""
        out = subprocess.run(["pactl", "list", "sinks"], env=dict(os.environ, **self.tools_env),
                             capture_output=True, text=True, timeout=30).stdout
        for line in out.splitlines():
            if line.strip().startswith("Latency:"):
                return int(line.split()[1]) / 1e6
        return None

    def stop(self):
        if self.holder and self.holder.poll() is None:
            self.holder.kill()
            self.holder.wait()
        if self.pipewire:
            self.kill()
            return
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Recorder:
    """parec on the sink's monitor; each chunk stamped as it arrives."""

    def __init__(self, server, path):
        self.path = path
        self.proc = subprocess.Popen(
            ["parec", "-d", "huruf.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=5"],
            env=dict(os.environ, **server.tools_env), stdout=subprocess.PIPE,
            preexec_fn=die_with_parent)
        self.chunks = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # The sink's monitor takes a while to deliver its first samples; from
        # then on they come steadily, silence included.
        wait_for("the recording to run", lambda: sum(len(c) for _, c in self.chunks) > RATE)

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            data = os.read(fd, 4096)
            if not data:
                return
            self.chunks.append((time.monotonic(), data))

    def snapshot(self, since=None):
        """(the time of the first sample, the samples) recorded so far; since:
        only what arrived after that time (a server that stalled delivers what
        it held up in a burst, which would throw the clock off)."""
        chunks = [c for c in self.chunks if since is None or c[0] > since]
        samples = array.array("h", b"".join(c for _, c in chunks))
        # A chunk arrives some time after its last sample was played; the one
        # that came soonest tells best when the first sample was.
        start, count = float("inf"), 0
        for at, data in chunks:
            count += len(data) // 2
            start = min(start, at - count / RATE)
        return start, samples

    def stop(self):
        """The whole recording, as snapshot(); also kept in files for a
        failure's post-mortem."""
        stop_processes([self.proc])
        self.reader.join(5)
        return self.keep()

    def keep(self):
        start, samples = self.snapshot()
        with open(self.path, "wb") as f:
            samples.tofile(f)
        with open(self.path + ".start", "w") as f:
            f.write(f"{start}\n")
        return start, samples


class PipeRecorder(Recorder):
    """What the pipe sink plays, read from its FIFO at the clips' rate (as a
    device plays it) by a process of its own, so that nothing the test does
    holds it up; each chunk stamped as it is read: a sample is heard when it
    leaves the pipe."""

    def __init__(self, server, path):
        self.path = path
        self.stamps = path + ".chunks"
        # This file runs as the reader, a module of the drivers' package.
        tests = os.path.dirname(HERE)
        self.proc = subprocess.Popen([sys.executable, "-m", "drivers.soundserver", "read-pipe",
                                      server.fifo_path, self.stamps], preexec_fn=die_with_parent,
                                     env=dict(os.environ, PYTHONPATH=tests))
        wait_for("the recording to run", lambda: os.path.exists(self.stamps)
                 and os.path.getsize(self.stamps) > 2 * RATE)

    def snapshot(self):
        # A chunk's first sample left the pipe when it was read.
        with open(self.stamps, "rb") as f:
            data = f.read()
        samples, start, count, pos = array.array("h"), float("inf"), 0, 0
        while pos + 12 <= len(data):
            at, n = struct.unpack_from("<dI", data, pos)
            if pos + 12 + n > len(data):
                break
            samples.frombytes(data[pos + 12:pos + 12 + n])
            start = min(start, at - count / RATE)
            count += n // 2
            pos += 12 + n
        return start, samples

    def stop(self):
        stop_processes([self.proc])
        return self.keep()


def read_pipe(fifo, out):
    """The pipe reader's own process: the FIFO read at the clips' rate, each
    chunk written out with the time it was read."""
    import select
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    with open(out, "wb", buffering=0) as f:
        began, taken = None, 0
        while True:
            time.sleep(0.001)
            now = time.monotonic()
            due = 4096 if began is None else int((now - began) * RATE) * 2 - taken
            while due > 0:
                select.select([fd], [], [], 0.05)
                try:
                    data = os.read(fd, due)
                except BlockingIOError:
                    continue
                at = time.monotonic()
                if began is None:
                    began = at
                taken += len(data)
                due -= len(data)
                f.write(struct.pack("<dI", at, len(data)) + data)


def recorder_for(server, path):
    return (PipeRecorder if server.pipe_bytes else Recorder)(server, path)


def clip_captions():
    """Clip name -> the caption it speaks, from the game's clip table."""
    out = {}
    with open(os.path.join(VOICE, "clips.tsv"), encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if line.startswith("#") or len(cols) < 3 or not cols[2]:
                continue
            out[cols[0]] = cols[2]
    return out


def clip_samples(name):
    """The clip as the game embeds it: a teacher's recording first."""
    for folder in ("recorded", "clips"):
        path = os.path.join(VOICE, folder, name + ".wav")
        if os.path.exists(path):
            with wave.open(path) as w:
                if (w.getframerate(), w.getnchannels(), w.getsampwidth()) != (RATE, 1, 2):
                    return None  # played resampled: no sample-exact match to look for
                return array.array("h", w.readframes(w.getnframes()))
    raise Failure(f"no clip {name}")


def first_loud(samples, start=0, end=None):
    end = len(samples) if end is None else min(end, len(samples))
    for i in range(max(0, start), end):
        if abs(samples[i]) > LOUD:
            return i
    return None


def match(a, b):
    """Normalised correlation of two equally long runs of samples."""
    ab = sum(map(int.__mul__, a, b))
    aa = sum(map(int.__mul__, a, a))
    bb = sum(map(int.__mul__, b, b))
    return ab / ((aa * bb) ** 0.5) if aa and bb else 0.0


def says(trace):
    """(time, window, clip) of each clip the game asked for."""
    out = []
    with open(trace) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4 and parts[1] == "say":
                out.append((int(parts[0]) / 1e9, parts[2], parts[3]))
    return out


def promises(trace):
    """(time heard, clip) of each clip the game started, as the server
    promised it (the trace's "heard" lines)."""
    out = []
    with open(trace) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4 and parts[1] == "heard":
                out.append((int(parts[3]) / 1e9, parts[2]))
    return out


if __name__ == "__main__" and sys.argv[1:2] == ["read-pipe"]:
    read_pipe(*sys.argv[2:4])
