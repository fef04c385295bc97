"""A real terminal for the end-to-end tests: a private tmux server with one window,
running a program from a plain sh wrapper that records the terminal's settings
(stty -g) before and after it and its exit status. The wrapper starts it through
foreground.py, in a process group of its own as a job-control shell would.

Keys go in by send-keys (names, literal text, or raw bytes in hex); the screen
comes back by capture-pane -e, parsed into cells with their colours, and the
cursor by display. Everything that waits polls for what it expects, up to a
deadline.
"""

import os
import platform
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unicodedata

import screens

# How long any one expected change may take to show. Generous: CI machines are
# busy, and a wait only lasts this long when the change never comes.
DEADLINE = 15.0
POLL = 0.005
# A screen is read by starting a tmux client: while it stays as it was, the reads
# come less often, up to this far apart, so that a long wait (a fanfare, an idle
# timeout) does not keep a core busy; any change brings them back to POLL.
SCREEN_POLL_MAX = 0.025

# The colours a terminal shows for SGR text colours 30-37 (backgrounds 40-47) and
# the bright 90-97, as ECMA-48 orders them.
ECMA_COLOURS = ("black", "red", "green", "yellow", "blue", "magenta", "cyan", "white")


def shown_colour(sgr):
    """The colour a terminal shows for an SGR text or background number, None for
    the default or any other."""
    if sgr is not None and 30 <= sgr <= 37:
        return ECMA_COLOURS[sgr - 30]
    if sgr is not None and 40 <= sgr <= 47:
        return ECMA_COLOURS[sgr - 40]
    if sgr is not None and 90 <= sgr <= 97:
        return "bright " + ECMA_COLOURS[sgr - 90]
    return None


# The PC colour numbers of the game's screens by the SGR number of the colour a
# terminal shows for them, from the screens' palette.
COLOUR_OF_SGR = {sgr: screens.palette_colour(shown_colour(sgr))
                 for sgr in list(range(30, 38)) + list(range(90, 98))}
SGR_OF_COLOUR = {colour: sgr for sgr, colour in COLOUR_OF_SGR.items()}
BLACK_BACKGROUND = 40

class Cell:
    __slots__ = ("char", "fg", "bg")

    def __init__(self, char=" ", fg=None, bg=None):
        self.char = char
        self.fg = fg  # SGR text colour, None for the terminal's default
        self.bg = bg  # SGR background colour, None for the default

    def colour(self):
        """The cell's text colour as a PC colour number, None if default or unknown."""
        return COLOUR_OF_SGR.get(self.fg)


class Screen:
    """What the terminal window shows: rows of cells and the cursor (1-based)."""

    def __init__(self, width, height, cells, cursor, dead):
        self.width = width
        self.height = height
        self.cells = cells
        self.cursor = cursor
        self.dead = dead

    def row(self, row):
        """Row `row` (1-based) as text, trailing blanks cut."""
        if row > self.height:
            return ""
        return "".join(c.char for c in self.cells[row - 1]).rstrip()

    def text(self, column, row, length):
        return "".join(c.char for c in self.cells[row - 1][column - 1:column - 1 + length])

    def cell(self, column, row):
        return self.cells[row - 1][column - 1]

    def rows(self):
        return [self.row(r) for r in range(1, self.height + 1)]

    def dump(self):
        lines = ["%2d|%s" % (r, self.row(r)) for r in range(1, self.height + 1)]
        lines.append("cursor at column %d, row %d" % self.cursor)
        return "\n".join(lines)

    def looks_like(self, other):
        """The same characters and cursor, and the same colours where a character
        shows (a blank's text colour cannot be seen)."""
        if self.cursor != other.cursor or (self.width, self.height) != (other.width, other.height):
            return False
        for mine, theirs in zip(self.cells, other.cells):
            for a, b in zip(mine, theirs):
                if a.char != b.char or (a.char != " " and (a.fg, a.bg) != (b.fg, b.bg)):
                    return False
        return True

    def __eq__(self, other):
        return (self.cursor == other.cursor and
                [[(c.char, c.fg, c.bg) for c in r] for r in self.cells] ==
                [[(c.char, c.fg, c.bg) for c in r] for r in other.cells])


def char_width(ch):
    """Columns a character takes, as the C library's tables give them in a UTF-8
    locale: 0 for a combining mark, 2 for a wide one."""
    if unicodedata.combining(ch) or unicodedata.category(ch) in ("Mn", "Me"):
        return 0
    return 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1


def parse_capture(text, width, height):
    """Cells from capture-pane -e output: characters with SGR colour changes between.
    A wide character fills its cell and leaves "" in the next; a combining mark
    joins the character of the cell before it."""
    cells = [[Cell() for _ in range(width)] for _ in range(height)]
    fg = bg = None
    lines = text.split("\n")
    for y, line in enumerate(lines[:height]):
        x = 0
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b" and i + 1 < len(line) and line[i + 1] == "[":
                end = i + 2
                while end < len(line) and not ("@" <= line[end] <= "~"):
                    end += 1
                if end < len(line) and line[end] == "m":
                    fg, bg = _apply_sgr(line[i + 2:end], fg, bg)
                i = end + 1
                continue
            columns = char_width(ch)
            if columns == 0:
                back = x - 1
                while back > 0 and cells[y][back].char == "":
                    back -= 1
                if 0 <= back < width:
                    cells[y][back].char += ch
            else:
                if x < width:
                    cells[y][x] = Cell(ch, fg, bg)
                if columns == 2 and x + 1 < width:
                    cells[y][x + 1] = Cell("", fg, bg)
                x += columns
            i += 1
    return cells


def _apply_sgr(parameters, fg, bg):
    codes = [int(p) if p.isdigit() else 0 for p in parameters.split(";")] if parameters else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            fg = bg = None
        elif 30 <= code <= 37 or 90 <= code <= 97:
            fg = code
        elif code == 39:
            fg = None
        elif 40 <= code <= 47 or 100 <= code <= 107:
            bg = code
        elif code == 49:
            bg = None
        elif code in (38, 48):
            # 256-colour or direct colour: not what the game sends; keep it visible.
            value = ("x%s" % codes[i + 2]) if i + 2 < len(codes) and codes[i + 1] == 5 else "x"
            if code == 38:
                fg = value
            else:
                bg = value
            i += 2 if i + 1 < len(codes) and codes[i + 1] == 5 else 4
        i += 1
    return fg, bg


class Terminal:
    """A tmux server of our own, one window running `program` under a sh wrapper;
    or, with `shell` (a command line), that shell in the window, for the test to
    type at: what the program's records need, it types itself (the files are
    named as the wrapper's, in the folder `dir`)."""

    def __init__(self, program, width=80, height=25, pre="", stdin=None, stdout=None, trap_hangup=True,
                 shell=None):
        self.dir = tempfile.mkdtemp(prefix="triviast-e2e-")
        # The server's socket lives in that folder: private, and gone with it.
        self.socket = os.path.join(self.dir, "tmux")
        self.env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.env.pop("TMUX", None)
        self.env.pop("TMUX_PANE", None)
        self.program_pid = None
        self.pane_pid = None
        redirect = ""
        if stdin is not None:
            redirect += " " + stdin
        if stdout is not None:
            redirect += " " + stdout
        # The traps keep the wrapper alive to record what became of the program;
        # a trapped signal is back to its default in the program it starts. A
        # wrapper that does not trap the hangup dies of it, as a login shell would.
        script = (
            "trap : INT QUIT TSTP TERM%s\n"
            "stty -g > {d}/stty-before\n"
            "{pre}python3 {launcher} {program}{redirect} 2> {d}/stderr\n"
            "echo \"EXIT:$?\" > {d}/exit\n"
            "stty -g > {d}/stty-after 2>/dev/null\n"
            # Holds the window open, and ends when the terminal hangs up.
            "exec cat > /dev/null\n"
        ) % (" HUP" if trap_hangup else "")
        launcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "foreground.py")
        script = script.format(d=shlex.quote(self.dir), pre=pre, launcher=shlex.quote(launcher),
                               program=shlex.quote(program or ""), redirect=redirect)
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-s", "game",
                  *(shell or ["/bin/sh", "-c", script]))
        self.pane_pid = int(self.tmux("display", "-p", "-t", "game", "#{pane_pid}").strip())

    # -- tmux ---------------------------------------------------------------

    def tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null"] + list(args),
                                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                encoding="utf-8", errors="replace")
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def close(self):
        """Ends the server (the terminal hangs up), then whatever it left running."""
        left = [self.pane_pid] + self.children()
        self.tmux("kill-server", check=False)
        for pid in left:
            if pid is not None and not wait_until(lambda: not alive(pid), 5.0):
                os.kill(pid, signal.SIGKILL)
        shutil.rmtree(self.dir, ignore_errors=True)

    # -- keys ---------------------------------------------------------------

    def keys(self, *names):
        """tmux key names: "Enter", "Up", "F1", "C-c", "M-x", "Escape" ..."""
        self.tmux("send-keys", "-t", "game", *names)

    def type(self, text):
        """Literal text, as typed."""
        if text:
            self.tmux("send-keys", "-t", "game", "-l", text)

    def bytes(self, data):
        """Raw bytes, whatever they are."""
        if data:
            self.tmux("send-keys", "-t", "game", "-H", *["%02x" % b for b in data])

    def paste(self, text):
        """A paste through tmux's own buffer, as a terminal pastes: all at once."""
        self.tmux("set-buffer", "-b", "e2e", "--", text)
        self.tmux("paste-buffer", "-b", "e2e", "-d", "-t", "game")

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "game", "-x", str(width), "-y", str(height))

    # -- screen -------------------------------------------------------------

    def screen(self):
        out = self.tmux("display", "-p", "-t", "game",
                        "#{cursor_x} #{cursor_y} #{pane_width} #{pane_height} #{pane_dead}",
                        ";", "capture-pane", "-p", "-e", "-t", "game")
        head, _, body = out.partition("\n")
        x, y, width, height, dead = head.split()
        return Screen(int(width), int(height), parse_capture(body, int(width), int(height)),
                      (int(x) + 1, int(y) + 1), dead == "1")

    def wait_for(self, predicate, what, deadline=DEADLINE):
        """The first screen for which predicate(screen) holds, shown twice alike."""
        end = time.monotonic() + deadline
        last = None
        pause = POLL
        while True:
            shown = self.screen()
            try:
                ok = predicate(shown)
            except (IndexError, ValueError, KeyError):
                ok = False
            if ok:
                again = self.screen()
                if again == shown:
                    return shown
                continue
            pause = min(pause * 2, SCREEN_POLL_MAX) if last is not None and shown == last else POLL
            last = shown
            if time.monotonic() > end:
                raise AssertionError("waited %.0f s for %s; the screen:\n%s" % (deadline, what, last.dump()))
            time.sleep(pause)

    # -- the program --------------------------------------------------------

    def children(self, name=None):
        """What the wrapper runs (the launcher and the program, while they run),
        by name if given."""
        parents = {}
        names = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                stat = read_stat(int(entry))
                if stat:
                    parents[int(entry)] = stat["ppid"]
                    names[int(entry)] = stat["comm"]
        found = []
        for pid in parents:
            ancestor = parents[pid]
            while ancestor not in (0, 1, self.pane_pid) and ancestor in parents:
                ancestor = parents[ancestor]
            if ancestor == self.pane_pid and (name is None or names[pid] == name[:15]):
                found.append(pid)
        return found

    def find_program(self, name):
        """The program's pid: the wrapper's child (the wrapper runs it in the foreground)."""
        def child():
            pids = self.children(name)
            return pids[0] if pids else None
        found = []
        if not wait_until(lambda: found.append(child()) or found[-1] is not None, DEADLINE):
            raise AssertionError("no process %s under the wrapper" % name)
        self.program_pid = found[-1]
        return self.program_pid

    def exit_status(self, deadline=DEADLINE):
        """The program's exit status as the wrapper recorded it."""
        path = os.path.join(self.dir, "exit")
        if not wait_until(lambda: _complete(path), deadline):
            raise AssertionError("the program did not end within %.0f s" % deadline)
        with open(path) as f:
            return int(f.read().strip().split(":")[1])

    def stty(self, which):
        path = os.path.join(self.dir, "stty-" + which)
        if not wait_until(lambda: _complete(path), DEADLINE):
            raise AssertionError("no stty record " + which)
        with open(path) as f:
            return f.read().strip()

    def stty_now(self):
        """The terminal's settings at this moment, read from outside."""
        tty = self.tmux("display", "-p", "-t", "game", "#{pane_tty}").strip()
        return subprocess.run(["stty", "-g", "-F", tty], stdout=subprocess.PIPE, check=True,
                              text=True).stdout.strip()

    def stderr(self):
        with open(os.path.join(self.dir, "stderr"), errors="replace") as f:
            return f.read()


def _complete(path):
    try:
        with open(path) as f:
            return f.read().endswith("\n")
    except FileNotFoundError:
        return False


def wait_until(condition, deadline):
    end = time.monotonic() + deadline
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(POLL)
    return True


def read_stat(pid):
    """Fields of /proc/pid/stat that the tests read; None once the process is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except (FileNotFoundError, ProcessLookupError):
        return None
    comm = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return {"comm": comm, "state": fields[0], "ppid": int(fields[1]),
            "cpu_ticks": int(fields[11]) + int(fields[12])}


def bytes_read(pid):
    """How many bytes the process has read so far, from any file (rchar)."""
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    raise AssertionError("no rchar for process %d" % pid)


def alive(pid):
    stat = read_stat(pid)
    return stat is not None and stat["state"] not in ("Z", "X")


def cpu_ticks(pid):
    """User and system CPU time of every thread of the process, in clock ticks."""
    stat = read_stat(pid)
    if stat is None:
        raise AssertionError("process %d is gone" % pid)
    return stat["cpu_ticks"]


# ppoll's number and where its timeout pointer sits, per machine.
_PPOLL = {"x86_64": 271, "aarch64": 73}


def waits_without_timeout(pid):
    """Whether the program's main thread sleeps in ppoll with no timeout: it has
    dealt with every byte it read (a lone Esc included) and waits for the next."""
    number = _PPOLL.get(platform.machine())
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    if number is None:
        return True  # no way to look: the caller's later checks still see a merged key
    return len(fields) > 3 and fields[0] == str(number) and int(fields[3], 16) == 0
