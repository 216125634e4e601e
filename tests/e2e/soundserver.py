# A private PulseAudio server for the tests and the benchmark: one null sink
# at the clips' own rate, a socket of its own, no autospawn; a recorder of
# what the sink plays, from its monitor with parec; and what is needed to
# find the game's clips in a recording. Standard library only.
import array
import os
import subprocess
import threading
import time
import wave

from session import Failure, die_with_parent, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
VOICE = os.path.join(HERE, "..", "..", "src", "voice")
RATE = 22050
# Anything louder than this is sound; the clips are trimmed at -45 dB.
LOUD = 300


class SoundServer:
    """A private PulseAudio server: one null sink, a socket of its own, no autospawn.
    The test's own tools (the recorder, pactl) reach it on a socket of theirs,
    so that a server can stand and record before the game can find it."""

    def __init__(self, workdir):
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
        self.proc = None

    def start(self, open_to_game=True):
        """open_to_game: whether the game's socket is there at once, or only
        at open_to_game() (the server back, for the game, at that moment)."""
        env = dict(os.environ, **self.tools_env)
        self.proc = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--log-target=file:" + os.path.join(self.dir, "log"),
             "-L", f"module-null-sink sink_name=huruf format=s16le rate={RATE} channels=1",
             "-L", f"module-native-protocol-unix socket={self.tools_socket} auth-anonymous=1"],
            env=env, preexec_fn=die_with_parent,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the sound server", lambda: self.proc.poll() is None and subprocess.run(
            ["pactl", "info"], env=env, capture_output=True, timeout=5).returncode == 0)
        if open_to_game:
            self.open_to_game()

    def open_to_game(self):
        subprocess.run(["pactl", "load-module", "module-native-protocol-unix",
                        f"socket={self.socket}", "auth-anonymous=1"],
                       env=dict(os.environ, **self.tools_env), check=True, capture_output=True, timeout=30)

    def stop(self):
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

    def snapshot(self):
        """(the time of the first sample, the samples) recorded so far."""
        chunks = list(self.chunks)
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
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.reader.join(5)
        start, samples = self.snapshot()
        with open(self.path, "wb") as f:
            samples.tofile(f)
        with open(self.path + ".start", "w") as f:
            f.write(f"{start}\n")
        return start, samples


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
