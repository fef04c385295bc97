"""Ctrl-C and Ctrl-Z on the game's screens, Ctrl-\\ and SIGTERM, standard input
that is not a terminal, a start in the background, and the terminal hanging up.
The program runs from a plain sh wrapper that records the terminal's settings
before and after it: an interactive shell would repair them and hide a fault."""

import os
import shlex
import signal

import game
import terminal

# The lowest row each screen writes on: the terminal, given back, puts its prompt
# on the row below.
LAST_ROW = {"intro": 20, "count": 14, "name": 12, "sound": 12, "board": 22, "question": 22,
            "verdict": 22, "summary": 20, "final": 20, "again": 12, "same": 12}


def given_back_differences(before, after, last_row):
    """The screen once the program has let go of the terminal: what it showed is
    still there up to its last row, below it all is blank, and the cursor waits at
    the start of the row below."""
    found = []
    for row in range(1, before.height + 1):
        if row <= last_row:
            same = all((a.char, a.fg, a.bg) == (b.char, b.fg, b.bg) or a.char == b.char == " "
                       for a, b in zip(before.cells[row - 1], after.cells[row - 1]))
            if not same:
                found.append("row %d: was %r, now %r" % (row, before.row(row), after.row(row)))
        elif after.row(row):
            found.append("row %d not blank: %r" % (row, after.row(row)))
    if after.cursor != (1, last_row + 1):
        found.append("cursor at %s, not at %s" % (after.cursor, (1, last_row + 1)))
    return found


def wait_until_given_back(term, before, last_row):
    """Waits until the screen is as it was before the game, the cursor below its last
    row; fails with what still differs."""
    found = []

    def given_back(screen):
        found[:] = given_back_differences(before, screen, last_row)
        return not found
    try:
        term.wait_for(given_back, "the screen as it was, the cursor below it", deadline=5)
    except AssertionError as error:
        raise AssertionError("%s\n%s" % (error, "\n".join(found))) from None


class Signals(game.GameTest):
    def assertGivenBack(self, before, last_row):
        wait_until_given_back(self.term, before, last_row)

    def test_ctrl_c_ends_the_game_on_every_screen_with_the_terminal_as_it_was(self):
        for where in LAST_ROW:
            with self.subTest(where):
                player = self.start()

                def interrupt(screen_name):
                    if screen_name != where:
                        return False
                    before = self.term.screen()
                    self.term.keys("C-c")
                    self.assertEqual(self.term.exit_status(), 130)
                    self.assertGivenBack(before, LAST_ROW[where])
                    return True
                player.walk(interrupt)
                self.assertTerminalGivenBack()
                self.assertEqual(self.term.stderr(), "")
                self.term.close()

    def test_quit_and_terminate_give_the_terminal_back(self):
        cases = [("Ctrl-\\", lambda pid: self.term.keys("C-\\"), 131),
                 ("SIGTERM", lambda pid: os.kill(pid, signal.SIGTERM), 143)]
        for what, send, status in cases:
            with self.subTest(what):
                player = self.start()
                pid = self.program_pid()
                player.setup(["Ann"])
                player.board(1, 1)
                before = self.term.screen()
                send(pid)
                self.assertEqual(self.term.exit_status(), status)
                self.assertGivenBack(before, LAST_ROW["board"])
                self.assertTerminalGivenBack()
                self.term.close()

    def test_ctrl_z_and_fg_on_every_screen(self):
        player = self.start()
        pid = self.program_pid()
        settings = self.term.stty("before")

        def suspend_and_resume(screen_name):
            before = self.term.screen()
            self.term.keys("C-z")
            if not terminal.wait_until(lambda: terminal.read_stat(pid)["state"] == "T", terminal.DEADLINE):
                raise AssertionError("Ctrl-Z on the %s screen did not stop the game" % screen_name)
            # Stopped, the terminal is as the shell gave it, the cursor below the screen.
            self.assertEqual(self.term.stty_now(), settings, "the settings while stopped on " + screen_name)
            self.assertGivenBack(before, LAST_ROW[screen_name])
            # fg: the process group goes on, and the screen is drawn again whole.
            os.killpg(os.getpgid(pid), signal.SIGCONT)
            self.term.wait_for(before.looks_like, "the %s screen drawn again after fg" % screen_name)
            self.assertNotEqual(self.term.stty_now(), settings, "raw mode again after fg")
            return False
        player.walk(suspend_and_resume)
        # Twice in a row, and the game still takes its keys.
        suspend_and_resume("same")
        suspend_and_resume("same")
        player.term.type("y")
        player.scores = {p: 0 for p in player.names}
        player.choose_sound("n")
        player.board(1, 1)
        player.term.keys("C-c")
        self.assertEqual(self.term.exit_status(), 130)
        self.assertTerminalGivenBack()

    def test_ctrl_z_fg_and_ctrl_c_in_a_larger_window(self):
        # The intro in the middle of 100x30: two rows down, ten columns in.
        from test_windows import centred
        self.start(width=100, height=30)
        pid = self.program_pid()
        self.term.wait_for(centred(game.intro_screen(), 100, 30), "the intro in the middle of the window")
        before = self.term.screen()
        self.term.keys("C-z")
        if not terminal.wait_until(lambda: terminal.read_stat(pid)["state"] == "T", terminal.DEADLINE):
            raise AssertionError("Ctrl-Z did not stop the game")
        # Stopped: the prompt goes below the screen's last row, where it is in the window.
        self.assertGivenBack(before, LAST_ROW["intro"] + 2)
        os.killpg(os.getpgid(pid), signal.SIGCONT)
        self.term.wait_for(before.looks_like, "the intro drawn again in the middle after fg")
        self.term.keys("C-c")
        self.assertEqual(self.term.exit_status(), 130)
        self.assertGivenBack(before, LAST_ROW["intro"] + 2)

    def test_input_or_output_not_a_terminal(self):
        cases = [
            ("standard input at end of file", {"stdin": "< /dev/null"}),
            ("standard input closed", {"stdin": "<&-"}),
            ("standard input a pipe", {"pre": "true | "}),
            ("standard output not the terminal", {"stdout": "> /dev/null"}),
            ("TERM unset", {"pre": "env -u TERM "}),
            # A session of its own: the window is no longer its controlling terminal.
            ("not its controlling terminal", {"pre": "setsid -w "}),
        ]
        for what, options in cases:
            with self.subTest(what):
                self.start(**options)
                self.assertEqual(self.term.exit_status(), 1)
                message = ("triviast: the game needs an interactive terminal (standard input and output a "
                           "terminal, TERM set)\n")
                if what == "not its controlling terminal":
                    message = ("triviast: the terminal is not the game's controlling terminal (Ctrl-C, Ctrl-Z "
                               "and resizes come only through one)\n")
                self.assertEqual(self.term.stderr(), message)
                self.assertTerminalGivenBack()
                # Nothing was drawn: the window is as blank as it started.
                screen = self.term.screen()
                self.assertEqual([r for r in screen.rows() if r], [])
                self.term.close()

    def test_a_game_started_in_the_background_waits_for_fg_and_gives_back_what_it_finds_there(self):
        # In dash, which keeps no settings of its own for the terminal (bash's
        # readline puts its own back and would hide a fault): a second game starts
        # in the background while the first holds the terminal raw, and is
        # brought to the foreground once the first has ended.
        self.term = terminal.Terminal(None, shell=["env", "-u", "ENV", "PS1=$ ", "dash", "-i"])
        self.addCleanup(self.term.close)
        player = game.Player(self.term, game.GameTest.key)
        records = shlex.quote(self.term.dir)
        self.term.wait_for(lambda screen: screen.row(1) == "$", "dash's prompt")
        self.term.type("stty -g > %s/stty-before" % records)
        self.term.keys("Enter")
        program = shlex.quote(game.PROGRAM)
        self.term.type("clear; (sleep 1; exec %s) & %s" % (program, program))
        self.term.keys("Enter")
        player.expect(game.intro_screen(), "the first game's intro")

        def second_stopped():
            states = [terminal.read_stat(pid) for pid in self.term.children("triviast")]
            return len(states) == 2 and sorted(s["state"] for s in states if s)[-1] == "T"
        self.assertTrue(terminal.wait_until(second_stopped, terminal.DEADLINE),
                        "the game started in the background did not stop there")
        self.term.keys("C-c")
        self.term.wait_for(lambda screen: screen.row(screen.cursor[1]).startswith("$"), "dash's prompt again")
        self.term.type("fg")
        self.term.keys("Enter")
        player.setup(["Ann"])
        player.board(1, 1)
        self.term.keys("C-c")
        self.term.wait_for(lambda screen: "$" in screen.row(screen.cursor[1]), "dash's prompt after fg")
        # Read from outside: with another program's raw modes dash would never see the Enter.
        self.assertEqual(self.term.stty_now(), self.term.stty("before"),
                         "the second game gave back the settings it found in the background")
        self.term.type('echo "EXIT:$?" > %s/exit' % records)
        self.term.keys("Enter")
        self.assertEqual(self.term.exit_status(), 130)

    def test_the_game_ends_when_the_terminal_hangs_up(self):
        for where in ("intro", "name", "board", "question", "verdict", "again"):
            with self.subTest(where):
                player = self.start()
                pid = self.program_pid()

                def hang_up(screen_name):
                    if screen_name != where:
                        return False
                    self.term.tmux("kill-server")
                    return True
                player.walk(hang_up)
                # SIGHUP ends it (129); a read that finds the terminal gone would too (1).
                self.assertIn(self.term.exit_status(), (129, 1))
                self.assertFalse(terminal.alive(pid))
                self.term.close()

    def test_a_stopped_game_ends_when_the_terminal_hangs_up(self):
        # With a wrapper that dies of the hangup, as a login shell does, the system
        # sends the terminal's foreground group SIGHUP and SIGCONT.
        player = self.start(trap_hangup=False)
        pid = self.program_pid()
        player.expect(game.intro_screen(), "the intro")
        self.term.keys("C-z")
        self.assertTrue(terminal.wait_until(lambda: terminal.read_stat(pid)["state"] == "T", terminal.DEADLINE))
        self.term.tmux("kill-server")
        self.assertTrue(terminal.wait_until(lambda: not terminal.alive(pid), terminal.DEADLINE),
                        "the stopped game lives on after the hangup")


if __name__ == "__main__":
    game.main()
