"""From the key that answers a question rightly to the first sample of its jingle,
as a player at a desktop hears it: the built game played in tmux (through the
end-to-end tests' player and answer key), its sound through ALSA's pulse plugin
into a private sound server with a 48 kHz null sink, whose monitor parec records;
or, for pipewire-alsa, into PipeWire through its own ALSA plugin (the system's, or
the one scripts/lib.sh's unpack_pipewire_alsa puts into the game's build folder).
The recording is put on the clock by the arrival of its chunks (the least delayed
one fixes the timeline); the key's time is taken as tmux is told to type it, so
the figures include tmux's own delivery of the key.

    python3 bench/jingle_latency.py build/triviast build/tests/e2e/answer_key [pulseaudio|pipewire|pipewire-alsa]

One player, ten rounds, every answer right: ten jingles. Prints each latency and
the median. Then, through the same server, tmux and recorder, the same for
build/bench/minimal_beep (beside the game), a program that does the least ALSA
needs to sound a tone on a key, and the ratio of the two medians. Nothing of the machine is touched: the server, its runtime folder,
its D-Bus (for PipeWire) and the tmux server are the script's own.
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import game  # noqa: E402
import terminal  # noqa: E402

RATE = 48000


def pipewire_alsa_plugins(build):
    """The folder of pipewire-alsa's ALSA plugins: the system's, else the build's copy."""
    libdir = subprocess.run(["pkg-config", "--variable=libdir", "alsa"], stdout=subprocess.PIPE, text=True,
                            check=True).stdout.strip()
    system = os.path.join(libdir, "alsa-lib")
    for folder in (system, os.path.join(build, "pipewire-alsa", system.lstrip("/"))):
        if os.path.exists(os.path.join(folder, "libasound_module_pcm_pipewire.so")):
            return folder
    raise RuntimeError("no pipewire-alsa plugin: source scripts/lib.sh; unpack_pipewire_alsa " + build)


class Server:
    def __init__(self, kind, build):
        self.kind = kind
        self.dir = tempfile.mkdtemp(prefix="triviast-latency-")
        self.run = os.path.join(self.dir, "run")
        os.makedirs(self.run, mode=0o700)
        with open(os.path.join(self.dir, "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        with open(os.path.join(self.dir, "asound.conf"), "w") as f:
            if kind == "pipewire-alsa":
                plugins = pipewire_alsa_plugins(build)
                f.write('pcm_type.pipewire { lib "%s/libasound_module_pcm_pipewire.so" }\n'
                        'ctl_type.pipewire { lib "%s/libasound_module_ctl_pipewire.so" }\n'
                        'pcm.!default { type pipewire playback_node "-1" capture_node "-1" }\n'
                        'ctl.!default { type pipewire }\n' % (plugins, plugins))
            else:
                f.write("pcm.!default { type pulse }\nctl.!default { type pulse }\n")
        self.procs = []
        self.client_env = {
            "PULSE_SERVER": "unix:" + os.path.join(self.run, "pulse", "native"),
            "PULSE_CLIENTCONFIG": os.path.join(self.dir, "client.conf"),
            "ALSA_CONFIG_PATH": os.path.join(self.dir, "asound.conf"),
            "HOME": self.dir,
            "XDG_RUNTIME_DIR": self.run,
        }
        env = dict(os.environ, HOME=self.dir, XDG_RUNTIME_DIR=self.run, PIPEWIRE_RUNTIME_DIR=self.run,
                   PULSE_RUNTIME_PATH=os.path.join(self.run, "pulse"),
                   XDG_CONFIG_HOME=os.path.join(self.dir, "config"), XDG_STATE_HOME=os.path.join(self.dir, "state"),
                   DISPLAY="", DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.run, "bus"))
        log = open(os.path.join(self.dir, "server.log"), "w")

        def launch(*args):
            self.procs.append(subprocess.Popen(list(args), env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log))

        if kind == "pulseaudio":
            script = os.path.join(self.dir, "server.pa")
            with open(script, "w") as f:
                f.write("load-module module-native-protocol-unix auth-anonymous=1\n"
                        "load-module module-null-sink sink_name=null rate=48000 channels=1 format=s16le\n"
                        "set-default-sink null\n")
            launch("pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no")
            self.wait_answering()
        else:
            launch("dbus-daemon", "--session", "--nofork", "--nopidfile",
                   "--address=unix:path=" + os.path.join(self.run, "bus"))
            terminal.wait_until(lambda: os.path.exists(os.path.join(self.run, "bus")), 5.0)
            launch("pipewire")
            terminal.wait_until(lambda: os.path.exists(os.path.join(self.run, "pipewire-0")), 5.0)
            launch("wireplumber")
            launch("pipewire-pulse")
            self.wait_answering()
            self.client("pactl", "load-module", "module-null-sink", "sink_name=null", "rate=48000", "channels=1",
                        "format=s16le")
            self.client("pactl", "set-default-sink", "null")

    def client(self, *args, **kwargs):
        return subprocess.run(list(args), env=dict(os.environ, **self.client_env), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, **kwargs).returncode

    def wait_answering(self):
        if not terminal.wait_until(lambda: self.client("pactl", "info") == 0, 10.0):
            raise RuntimeError("the sound server did not start")

    def close(self):
        for proc in reversed(self.procs):
            proc.kill()
            proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class Recorder:
    def __init__(self, server):
        self.proc = subprocess.Popen(["parec", "-d", "null.monitor", "--raw", "--format=s16le", "--rate=48000",
                                      "--channels=1", "--latency-msec=2"],
                                     env=dict(os.environ, **server.client_env), stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.chunks = []  # (arrival, total samples with it)
        self.data = bytearray()
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()
        if not terminal.wait_until(lambda: self.chunks, 8.0):
            raise RuntimeError("the monitor sent nothing")

    def read(self):
        while True:
            block = self.proc.stdout.read1(65536)
            if not block:
                return
            now = time.monotonic()
            self.data += block
            self.chunks.append((now, len(self.data) // 2))

    def onsets(self, after):
        """The clock times of the first sample of every sound after 20 ms of silence,
        each with the sound's length in ms (to its last sample before such a silence)."""
        base = min(at - total / RATE for at, total in self.chunks if at >= after)
        samples = memoryview(bytes(self.data[: len(self.data) // 2 * 2])).cast("h")
        starts = []
        ends = []
        zeros = 10 ** 9
        for index, value in enumerate(samples):
            if value == 0:
                zeros += 1
                continue
            if zeros >= RATE // 50:
                if starts:
                    ends.append(index - zeros)
                starts.append(index)
            zeros = 0
        if starts:
            ends.append(len(samples) - zeros)
        return [(base + start / RATE, (end - start) * 1000 / RATE) for start, end in zip(starts, ends)]

    def close(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait()


def latencies_after(keys_at, onsets):
    """Each key's latency in ms and the length of the sound it started."""
    latencies = []
    for at in keys_at:
        following = [(t, length) for t, length in onsets if t >= at - 0.005]
        if following:
            latencies.append(((following[0][0] - at) * 1000, following[0][1]))
    return latencies


def report(name, measured):
    latencies = [latency for latency, _ in measured]
    print(name, "key to first sample, ms:", " ".join("%.1f" % x for x in latencies))
    print(name, "first sound's length, ms:", " ".join("%.1f" % length for _, length in measured))
    print(name, "median %.1f ms over %d keys (first %.1f, fastest %.1f, slowest %.1f)"
          % (statistics.median(latencies), len(latencies), latencies[0], min(latencies), max(latencies)))
    return statistics.median(latencies)


def play_game(term, key, keys_at):
    player = game.Player(term, key)
    player.setup(["Ann"], sound="y")
    for round_number in range(1, 11):
        boxes = player.board(1, round_number)
        box = max(range(1, 4), key=lambda b: boxes[b - 1][1])
        points = boxes[box - 1][1]
        term.type(str(box))
        question = player.question(1, points)
        right, explanation = key.answer(question)
        keys_at.append(time.monotonic())
        term.type(right)
        player.verdict(1, points, question, right, right, explanation)
        time.sleep(0.5)  # the prompt shows once the jingle is over; a player reads it
        term.type(" ")


def play_minimal(term, keys_at):
    term.wait_for(lambda s: "ready" in s.row(1), "the minimal program ready")
    time.sleep(0.3)  # its first stream set up, as the game's is by the title jingle
    for _ in range(10):
        keys_at.append(time.monotonic())
        term.type("x")
        time.sleep(0.6)
    term.type("q")


def measure(kind, build, command, play):
    server = Server(kind, build)
    recorder = Recorder(server)
    started = time.monotonic()
    prefix = "env " + " ".join("%s=%s" % item for item in server.client_env.items()) + " "
    term = terminal.Terminal(command, pre=prefix)
    keys_at = []
    try:
        play(term, keys_at)
    finally:
        term.close()
        time.sleep(0.2)
        recorder.close()
        onsets = recorder.onsets(started)
        server.close()
    return latencies_after(keys_at, onsets)


def main():
    program, answer_key = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    kind = sys.argv[3] if len(sys.argv) > 3 else "pulseaudio"
    build = os.path.dirname(program)
    key = game.AnswerKey(answer_key)
    try:
        game_median = report(kind + " game", measure(kind, build, program, lambda term, at: play_game(term, key, at)))
    finally:
        key.close()
    minimal = os.path.join(build, "bench", "minimal_beep")
    minimal_median = report(kind + " minimal", measure(kind, build, minimal, play_minimal))
    print(kind, "game against minimal: %.2fx" % (game_median / minimal_median))


if __name__ == "__main__":
    main()
