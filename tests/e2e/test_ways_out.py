"""Every way out, whatever the outside does: each signal whose default would end
the program, SIGPIPE, a stop and a continue close together, standard error
closed or no descriptors to spare, a sound device that dies or stalls, and what
the game touches on the system while it runs. The program runs from the plain
sh wrapper that records the terminal's settings before and after it.

Every way out must be over within 200 ms; the tests allow 500 ms, for a loaded
machine and for their own polling."""

import os
import signal
import stat
import time

import game
import terminal
from test_signals import LAST_ROW, wait_until_given_back

LEAVE_WITHIN = 0.5

# Signals whose default ends a program, with the screen each is sent on.
ENDING = [("SIGINT", signal.SIGINT, "board"), ("SIGQUIT", signal.SIGQUIT, "question"),
          ("SIGTERM", signal.SIGTERM, "verdict"), ("SIGHUP", signal.SIGHUP, "board"),
          ("SIGALRM", signal.SIGALRM, "question"), ("SIGUSR1", signal.SIGUSR1, "board"),
          ("SIGUSR2", signal.SIGUSR2, "verdict"), ("SIGIO", signal.SIGIO, "board"),
          ("SIGPROF", signal.SIGPROF, "question"), ("SIGVTALRM", signal.SIGVTALRM, "board"),
          ("SIGXCPU", signal.SIGXCPU, "verdict"), ("SIGXFSZ", signal.SIGXFSZ, "board"),
          ("SIGPWR", signal.SIGPWR, "question"), ("SIGSTKFLT", signal.SIGSTKFLT, "board"),
          ("SIGRTMIN", signal.SIGRTMIN, "verdict"), ("SIGRTMAX", signal.SIGRTMAX, "board")]


class WaysOut(game.GameTest):
    def wrapper(self, body):
        """A script that runs the game as `body` says ($GAME is the game)."""
        path = os.path.join(self.script_dir, "run-%d" % len(os.listdir(self.script_dir)))
        with open(path, "w") as f:
            f.write("#!/bin/sh\nGAME=%s\n%s\n" % (game.PROGRAM, body))
        os.chmod(path, stat.S_IRWXU)
        return path

    def setUp(self):
        import tempfile
        self.script_dir = tempfile.mkdtemp(prefix="triviast-ways-")
        self.addCleanup(lambda: __import__("shutil").rmtree(self.script_dir, ignore_errors=True))

    def start_program(self, program, **options):
        self.term = terminal.Terminal(program, 80, 25, **options)
        self.addCleanup(self.term.close)
        self.player = game.Player(self.term, game.GameTest.key)
        return self.player

    def to_screen(self, player, where):
        """Walks to `where`: "board", "question" or "verdict" of the first turn."""
        boxes = player.board(1, 1)
        if where == "board":
            return
        self.term.type("1")
        question = player.question(1, boxes[0][1])
        if where == "question":
            return
        right, explanation = player.key.answer(question)
        self.term.type(right)
        player.verdict(1, boxes[0][1], question, right, right, explanation)

    def assertLeaves(self, pid, send, status, last_row):
        before = self.term.screen()
        sent = time.monotonic()
        send()
        self.assertTrue(terminal.wait_until(lambda: not terminal.alive(pid), 5), "still running")
        took = time.monotonic() - sent
        self.assertEqual(self.term.exit_status(), status)
        self.assertLess(took, LEAVE_WITHIN, "took %.3f s to leave" % took)
        self.assertTerminalGivenBack()
        wait_until_given_back(self.term, before, last_row)

    def test_every_ending_signal_gives_the_terminal_back_at_once_with_its_status(self):
        for name, number, where in ENDING:
            with self.subTest(name):
                player = self.start()
                pid = self.program_pid()
                player.setup(["Ann"])
                self.to_screen(player, where)
                self.assertLeaves(pid, lambda: os.kill(pid, number), 128 + number, LAST_ROW[where])
                self.assertEqual(self.term.stderr(), "")
                self.term.close()

    def test_sigpipe_is_ignored(self):
        player = self.start()
        pid = self.program_pid()
        player.setup(["Ann"])
        boxes = player.board(1, 1)
        os.kill(pid, signal.SIGPIPE)
        time.sleep(0.1)
        self.term.type("1")
        player.question(1, boxes[0][1])
        self.assertLeaves(pid, lambda: self.term.keys("C-c"), 130, LAST_ROW["question"])

    def test_a_stop_and_a_continue_close_together_leave_the_game_running(self):
        player = self.start()
        pid = self.program_pid()
        player.setup(["Ann"])
        boxes = player.board(1, 1)
        for trial in range(150):
            os.kill(pid, signal.SIGTSTP)
            if trial % 3:
                time.sleep((trial % 7) * 20e-6)
            os.kill(pid, signal.SIGCONT)
            time.sleep(0.01)
            self.assertNotEqual(terminal.read_stat(pid)["state"], "T", "stopped after trial %d" % trial)
        # Running, raw, and the board drawn again whole: the next key is taken.
        player.board(1, 1)
        self.term.type("1")
        player.question(1, boxes[0][1])
        self.assertLeaves(pid, lambda: self.term.keys("C-c"), 130, LAST_ROW["question"])

    def test_standard_error_closed(self):
        player = self.start_program(self.wrapper('exec "$GAME" 2>&-'))
        pid = self.term.find_program("triviast")
        player.setup(["Ann"])
        player.board(1, 1)
        self.assertEqual(os.readlink("/proc/%d/fd/2" % pid), "/dev/null")
        for fd in os.listdir("/proc/%d/fd" % pid):
            if int(fd) > 2:
                self.assertFalse(os.readlink("/proc/%d/fd/%s" % (pid, fd)).startswith("/dev/pts"))
        ticks = terminal.cpu_ticks(pid)
        time.sleep(1)
        self.assertLessEqual(terminal.cpu_ticks(pid) - ticks, 1, "processor time used waiting for a key")
        self.assertLeaves(pid, lambda: self.term.keys("C-c"), 130, LAST_ROW["board"])

    def test_no_descriptors_to_spare_says_what_failed(self):
        cases = [(5, "triviast: cannot keep standard error: Too many open files\n")]
        # The sanitizers' runtime checks memory through a pipe of its own: under
        # them the game cannot run at all with only four descriptors (and their
        # leak check at the end wants more still).
        with open(game.PROGRAM, "rb") as f:
            if b"__asan_init" not in f.read():
                cases.append((4, "triviast: cannot make the signal pipe: Too many open files\n"))
        for limit, message in cases:
            with self.subTest(limit=limit):
                self.start_program(self.wrapper('ulimit -n %d\nASAN_OPTIONS=detect_leaks=0 exec "$GAME"' % limit))
                self.assertEqual(self.term.exit_status(), 1)
                self.assertEqual(self.term.stderr(), message)
                self.assertTerminalGivenBack()
                self.assertEqual([r for r in self.term.screen().rows() if r], [])
                self.term.close()

    # -- what the game is started with --

    def test_signals_blocked_at_the_start_still_work(self):
        # A blocked mask outlives exec; Python ignores SIGPIPE and SIGXFSZ, put back.
        launcher = ("import os, signal, sys\n"
                    "signal.signal(signal.SIGPIPE, signal.SIG_DFL)\n"
                    "signal.signal(signal.SIGXFSZ, signal.SIG_DFL)\n"
                    "signal.pthread_sigmask(signal.SIG_BLOCK, [int(sys.argv[1])])\n"
                    "os.execv(sys.argv[2], sys.argv[2:])\n")
        with open(os.path.join(self.script_dir, "blocked.py"), "w") as f:
            f.write(launcher)

        def resized(pid):
            board = self.term.screen().rows()
            self.term.resize(100, 30)
            # Two rows down and ten columns in: redrawn for the new size.
            self.term.wait_for(lambda screen: screen.rows()[2:27] == [row and " " * 10 + row for row in board],
                               "the board in the middle of 100x30")
            self.term.keys("C-c")
        cases = [("SIGINT", signal.SIGINT, lambda pid: self.term.keys("C-c"), 130),
                 ("SIGQUIT", signal.SIGQUIT, lambda pid: self.term.keys("C-\\"), 131),
                 ("SIGTERM", signal.SIGTERM, lambda pid: os.kill(pid, signal.SIGTERM), 143),
                 ("SIGWINCH", signal.SIGWINCH, resized, 130)]
        for name, number, send, status in cases:
            with self.subTest(name):
                player = self.start_program(self.wrapper('exec python3 %s/blocked.py %d "$GAME"'
                                                         % (self.script_dir, number)))
                pid = self.term.find_program("triviast")
                player.setup(["Ann"])
                player.board(1, 1)
                send(pid)
                self.assertEqual(self.term.exit_status(), status)
                self.assertTerminalGivenBack()
                self.term.close()

    def test_found_without_the_signal_keys_ctrl_c_ctrl_backslash_and_ctrl_z_still_work(self):
        def suspend(pid):
            self.term.keys("C-z")
            self.assertTrue(terminal.wait_until(lambda: terminal.read_stat(pid)["state"] == "T", terminal.DEADLINE),
                            "Ctrl-Z did not stop the game")
            os.killpg(os.getpgid(pid), signal.SIGCONT)
            self.player.board(1, 1)
            self.term.keys("C-c")
        for found, send, status in [("raw", lambda pid: self.term.keys("C-c"), 130),
                                    ("-isig", lambda pid: self.term.keys("C-\\"), 131),
                                    ("raw", suspend, 130),
                                    ("intr undef susp undef", suspend, 130)]:
            with self.subTest(found=found, status=status):
                records = os.path.join(self.script_dir, "found")
                player = self.start_program(self.wrapper('stty %s\nstty -g > %s\nexec "$GAME"' % (found, records)))
                pid = self.term.find_program("triviast")
                player.setup(["Ann"])
                player.board(1, 1)
                send(pid)
                self.assertEqual(self.term.exit_status(), status)
                with open(records) as f:
                    self.assertEqual(self.term.stty("after"), f.read().strip(), "not the settings found")
                self.term.close()

    def test_report_modes_left_on_are_off_while_it_plays(self):
        # tmux keeps the modes a program sets (mouse, focus, paste marks), and
        # shows whether a mouse mode is on; it does not say when asked, so the
        # game leaves them off at the end.
        player = self.start_program(self.wrapper(
            "printf '\\033[?1000h\\033[?1002h\\033[?1006h\\033[?1004h\\033[?2004h'\nexec \"$GAME\""))
        pid = self.term.find_program("triviast")
        player.expect(game.intro_screen(), "the intro")
        flags = "#{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag}"
        self.assertEqual(self.term.tmux("display", "-p", "-t", "game", flags).split(), ["0", "0", "0"])
        self.term.type("x")
        player.choose_players(["Ann"])
        player.choose_sound("n")
        player.board(1, 1)
        self.assertLeaves(pid, lambda: self.term.keys("C-c"), 130, LAST_ROW["board"])

    def test_a_small_stack_limit(self):
        # The terminfo library alone takes more stack than ulimit -s 64 leaves.
        for limit in (64, 100):
            with self.subTest(limit=limit):
                player = self.start_program(self.wrapper('ulimit -s %d\nexec "$GAME"' % limit))
                pid = self.term.find_program("triviast")
                player.setup(["Ann"], sound="y")
                for round_number in range(1, 4):  # a jingle on every right answer
                    player.turn(1, round_number, answer_right=True)
                player.board(1, 4)
                self.assertLeaves(pid, lambda: self.term.keys("C-c"), 130, LAST_ROW["board"])
                self.assertEqual(self.term.stderr(), "")
                self.term.close()

    # -- the sound device --

    def start_with_device(self, device):
        """The game with ALSA's default device made the file plugin over `device`."""
        configuration = os.path.join(self.script_dir, "asound.conf")
        with open(configuration, "w") as f:
            f.write('pcm.!default {\n  type file\n  slave.pcm { type null }\n  file "%s"\n'
                    '  format "raw"\n}\n' % device)
        player = self.start_program(self.wrapper('ALSA_CONFIG_PATH=%s exec "$GAME"' % configuration))
        pid = self.term.find_program("triviast")
        player.setup(["Ann"], sound="y")
        return player, pid

    def stalled_fifo(self):
        path = os.path.join(self.script_dir, "stalled")
        os.mkfifo(path)
        return path

    def test_a_device_that_dies_is_silent_and_the_game_goes_on(self):
        player, pid = self.start_with_device("|head -c 20000 > /dev/null")
        for round_number in range(1, 5):  # a jingle on every right answer
            player.turn(1, round_number, answer_right=True)
        player.board(1, 5)
        self.assertLeaves(pid, lambda: self.term.keys("C-c"), 130, LAST_ROW["board"])

    def test_a_stalled_device_holds_no_signal(self):
        for name, send, status in [("Ctrl-C", lambda pid: self.term.keys("C-c"), 130),
                                   ("SIGTERM", lambda pid: os.kill(pid, signal.SIGTERM), 143),
                                   ("SIGHUP", lambda pid: os.kill(pid, signal.SIGHUP), 129)]:
            with self.subTest(name):
                player, pid = self.start_with_device(self.stalled_fifo())
                player.turn(1, 1, answer_right=True)
                player.board(1, 2)
                self.assertLeaves(pid, lambda: send(pid), status, LAST_ROW["board"])
                self.term.close()
                os.unlink(os.path.join(self.script_dir, "stalled"))

    def test_a_stalled_device_holds_no_normal_end(self):
        player, pid = self.start_with_device(self.stalled_fifo())
        for round_number in range(1, 11):
            player.turn(1, round_number, answer_right=round_number % 2 == 0)
        # The final standings play their fanfare (over 15 s) before they take a key.
        final = game.final_screen(player.names, player.scores)
        self.term.wait_for(lambda screen: not final.differences(screen), "the final standings", deadline=60)
        self.term.type(" ")
        player.expect(game.again_screen(), "the play-again question")
        sent = time.monotonic()
        status, _ = player.stop()
        took = time.monotonic() - sent
        self.assertEqual(status, 0)
        self.assertLess(took, LEAVE_WITHIN + 0.2, "took %.3f s to end" % took)
        self.assertTerminalGivenBack()

    # -- what the game touches --

    def test_with_sound_off_it_opens_only_its_terminal_and_libraries_and_writes_no_file(self):
        trace = os.path.join(self.script_dir, "trace")
        player = self.start_program(self.wrapper(
            # (A sanitizer build's leak check cannot work under ptrace.)
            'ASAN_OPTIONS=detect_leaks=0 exec strace -f -qq -y -o %s -e trace=%%file,%%desc,%%process "$GAME"'
            % trace))
        player.setup(["Ann"], sound="n")
        player.play_game(answer_right=lambda round_number, _: round_number % 3 == 0)
        status, _ = player.stop()
        self.assertEqual(status, 0)
        with open(trace) as f:
            calls = [line.split(None, 1)[1] for line in f if " " in line]
        found = [call for call in calls if not allowed_call(call)]
        self.assertEqual(found, [], "calls outside the terminal and the libraries")
        self.assertTrue(any(c.startswith("execve(") for c in calls), "nothing traced")


# Where the game may open files for reading: the dynamic loader and its libraries;
# a sanitizer build also reads its own process's description.
READ_ONLY = ("/etc/ld.so.cache", "/etc/ld.so.preload", "/lib/", "/lib64/", "/usr/lib/", "/proc/self/",
             "/sys/devices/system/cpu",
             # the locale's tables and the terminal's terminfo entry
             "/usr/share/locale/", "/usr/share/terminfo/", "/etc/terminfo/",
             os.path.expanduser("~/.terminfo"))
# Where it may write: its terminal, /dev/null (standard error during the game) and
# pipes (its own signal pipe).
WRITABLE = ("/dev/pts/", "/dev/tty", "/dev/null", "pipe:")


def allowed_call(call):
    name = call.split("(", 1)[0]
    if name in ("open", "openat", "openat2", "creat"):
        path = call.split('"')[1]
        flags = call.split('"', 2)[2]
        writing = any(f in flags for f in ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"))
        if any(path.startswith(p) for p in WRITABLE):
            return True
        return not writing and any(path.startswith(p) for p in READ_ONLY)
    if name in ("write", "writev", "pwrite64", "pwritev", "pwritev2", "sendfile", "ftruncate"):
        target = call.split("<", 1)[1].split(">", 1)[0] if "<" in call else ""
        return any(target.startswith(p) for p in WRITABLE)
    if name in ("mkdir", "mkdirat", "unlink", "unlinkat", "rename", "renameat", "renameat2", "rmdir",
                "truncate", "link", "linkat", "symlink", "symlinkat", "chmod", "fchmodat", "mknod",
                "mknodat", "utimensat", "socket", "connect", "bind"):
        return False
    if name in ("execve", "execveat"):
        return call.startswith('execve("%s"' % game.PROGRAM)
    if name in ("clone", "clone3", "fork", "vfork"):
        return False  # no threads or processes with sound off
    return True


if __name__ == "__main__":
    game.main()
