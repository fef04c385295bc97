"""The game as plain lines, with TERM=dumb and with --plain in a terminal that
could draw the screen: played in a real terminal (tmux) by reading what it
prints. Every byte the window gets is recorded (tmux pipe-pane), so that the
tests see the lines in the order printed, and that nothing but text, line ends
and the terminal's own echo ever came: no escape sequence at all."""

import os
import re
import signal
import stat
import subprocess
import tempfile
import time

import game
import terminal

BANNER = "MARBLELEAF SOFTWARE`S TRIVIAST"
# The categories as a box says them: its rows joined by blanks.
CATEGORY_NAMES = {" ".join(part.strip() for part in lines if part.strip()): category
                  for category, lines in game.LABELS.items()}
BOX = re.compile(r"CATEGORY ([123]), (.+), (\d+) POINTS$")
# What may reach the window besides printable text: line ends, a tab, and the
# erasing echo of Backspace (BS blank BS).
ALLOWED_CONTROLS = set(b"\r\n\t\b")


class PlainGame:
    """The game in tmux as plain lines; what the window got, as lines."""

    def __init__(self, test, dumb=True, sound_off_device=False):
        self.dir = tempfile.mkdtemp(prefix="triviast-plain-")
        test.addCleanup(lambda: __import__("shutil").rmtree(self.dir, ignore_errors=True))
        program = game.PROGRAM
        if not dumb:
            program = os.path.join(self.dir, "plain")
            with open(program, "w") as f:
                f.write('#!/bin/sh\nexec %s --plain\n' % game.PROGRAM)
            os.chmod(program, stat.S_IRWXU)
        # The program waits for a line of the wrapper's, so that the recording
        # starts before its first byte.
        pre = "read go; " + ("TERM=dumb " if dumb else "")
        self.term = test.term = terminal.Terminal(program, 80, 25, pre=pre)
        test.addCleanup(self.term.close)
        self.log = os.path.join(self.dir, "window")
        self.term.tmux("pipe-pane", "-t", "game", "-o", "cat > %s" % self.log)
        time.sleep(0.1)
        self.term.keys("Enter")
        self.read = 0  # lines taken so far
        self.key = game.GameTest.key
        self.score = 0

    def bytes(self):
        try:
            with open(self.log, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def lines(self):
        """What the game printed and the terminal echoed, line by line (the
        wrapper's own first line left out)."""
        return self.bytes().decode("utf-8", "replace").split("\r\n")[1:]

    def type(self, line):
        """A line, as typed: its text, then Enter."""
        self.term.type(line)
        self.term.keys("Enter")

    def expect(self, last, what=None):
        """Waits for a whole line `last` (a string, or a predicate on a line) after
        those taken; returns the lines up to and with it, and takes them."""
        test = last if callable(last) else (lambda line: line == last)
        found = []

        def seen():
            lines = self.lines()[self.read:-1]  # the last is not ended yet
            for i, line in enumerate(lines):
                if test(line):
                    found[:] = [lines[:i + 1]]
                    return True
            return False
        if not terminal.wait_until(seen, terminal.DEADLINE):
            raise AssertionError("waited for %s; after the line %d the window got:\n%s"
                                 % (what or repr(last), self.read, "\n".join(self.lines()[self.read:])))
        self.read += len(found[0])
        return found[0]

    def assertOnlyText(self, test):
        data = self.bytes()
        test.assertNotIn(b"\x1b", data, "an escape byte was written")
        controls = sorted({b for b in data if (b < 0x20 or b == 0x7F) and b not in ALLOWED_CONTROLS})
        test.assertEqual(controls, [], "control bytes in the window's input")
        test.assertNotIn("\x9b", data.decode("utf-8", "replace"))  # nor a C1 CSI

    # -- the screens --

    def setup(self, name="Ann", sound="n", refused="7"):
        intro = self.expect("Press any key to continue.")
        if intro[0] != BANNER:
            raise AssertionError("the intro begins %r" % intro[:1])
        self.type("x")
        count = self.expect("PLEASE CHOOSE 1, 2, 3, OR 4.")
        if count[-2] != "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?":
            raise AssertionError(count)
        # A refusal on the same screen: the refusal, then the prompt again, nothing else.
        self.type(refused)
        refusal = self.expect("PLEASE CHOOSE 1, 2, 3, OR 4.")
        if refusal != [refused, "SELECTION %s IS INVALID." % refused, "PLEASE CHOOSE 1, 2, 3, OR 4."]:
            raise AssertionError("after the refused key: %r" % refusal)
        self.type("1")
        self.expect("-->")
        self.type(name)
        self.name = name
        self.expect("PLEASE PRESS Y FOR YES OR N FOR NO.")
        self.type(sound)

    def board(self, round_number, after=""):
        """The turn screen's lines after the line `after` (a blank line between
        screens): the header, the round, the three boxes in order, the prompt.
        Returns the boxes as (category, points)."""
        lines = self.expect("%s, PLEASE CHOOSE CATEGORY 1, 2, OR 3." % self.name)
        start = len(lines) - 7
        if lines[start - 1] != after:
            raise AssertionError("no blank line before the turn screen: %r" % lines)
        expected = [BANNER, "PLAYER 1 : %s SCORE : %d" % (self.name, self.score), "ROUND %d OF 10" % round_number]
        if lines[start:start + 3] != expected:
            raise AssertionError("the turn screen begins %r, not %r" % (lines[start:start + 3], expected))
        boxes = []
        for number, line in enumerate(lines[start + 3:start + 6], 1):
            match = BOX.match(line)
            if not match or int(match.group(1)) != number or match.group(2) not in CATEGORY_NAMES:
                raise AssertionError("box %d reads %r" % (number, line))
            boxes.append((CATEGORY_NAMES[match.group(2)], int(match.group(3))))
        return boxes

    def question(self):
        """(line 1, line 2, choices) as the answer key takes them."""
        lines = self.expect("PLEASE SELECT ANSWER A, B, OR C.")
        asked = lines[-5]
        choices = lines[-4:-1]
        if not asked.startswith("Q: ") or [c[:4] for c in choices] != ["A.  ", "B.  ", "C.  "]:
            raise AssertionError("the question screen reads %r" % lines)
        choices = tuple(c[4:] for c in choices)
        # The question's two rows read as one: the answer key knows where they part
        # (the second may begin with a blank, which the line leaves out).
        words = asked[3:].split(" ")
        for cut in range(len(words), 0, -1):
            for lead in ("", " "):
                second = " ".join(words[cut:])
                question = (" ".join(words[:cut]), lead + second if second else "", choices)
                try:
                    return question, self.key.answer(question)[0]
                except AssertionError:
                    continue
        raise AssertionError("the answer key knows no question %r" % asked)

    def verdict(self, given, right, points):
        """The verdict's lines, up to its prompt: the verdict first, the facts, and on
        a right answer the new score after them."""
        lines = self.expect("PRESS ANY KEY TO CONTINUE.")
        if given == right:
            self.score += points
            verdict = "YES, ANSWER %s IS CORRECT." % right
            score = "PLAYER 1 : %s SCORE : %d" % (self.name, self.score)
        else:
            verdict = "NO, %s IS INCORRECT.  %s IS CORRECT." % (given, right)
            score = None
        if verdict not in lines:
            raise AssertionError("no %r in %r" % (verdict, lines))
        after = lines[lines.index(verdict) + 1:-1]
        facts = after[:-1] if score else after
        if not 1 <= len(facts) <= 3 or (score and after[-1] != score) or (not score and BANNER in after):
            raise AssertionError("after the verdict: %r" % after)
        return lines

    def turn(self, round_number, right, go_on=""):
        boxes = self.board(round_number)
        box = max(range(3), key=lambda b: boxes[b][1])
        self.type(str(box + 1))
        question, answer = self.question()
        given = answer if right else "ABC"[("ABC".index(answer) + 1) % 3]
        self.type(given.lower() if round_number % 2 else given)
        self.verdict(given, answer, boxes[box][1])
        self.type(go_on)


class PlainPlay(game.GameTest):
    def test_a_whole_game_line_by_line_with_term_dumb(self):
        plain = PlainGame(self)
        plain.setup()
        for round_number in range(1, 11):
            # Enter alone goes on, as does a line's first character.
            plain.turn(round_number, right=round_number % 3 != 0, go_on="" if round_number % 2 else "go")
        final = plain.expect(lambda line: line.startswith("PRESS ANY KEY") or "ANOTHER" in line,
                             "the final standings' prompt")
        if not any(plain.name in line and str(plain.score) in line for line in final):
            raise AssertionError("the standings do not name %s with %d: %r" % (plain.name, plain.score, final))
        plain.type("")
        again = plain.expect("PLEASE TYPE `Y` OR `N` :")
        self.assertIn("DO YOU WISH TO PLAY ANOTHER GAME?", again)
        plain.type("n")
        self.assertEqual(plain.term.exit_status(), 0)
        self.assertEqual(plain.term.stderr(), "")
        self.assertTerminalGivenBack()
        # The closing notice, written after the last read, is printed at the end.
        notice = plain.lines()[plain.read:]
        self.assertEqual(notice[:2], ["n", ""])
        self.assertGreater(len([line for line in notice if line]), 4, notice)
        plain.assertOnlyText(self)

    def test_a_line_typed_while_a_jingle_plays_is_dropped(self):
        plain = PlainGame(self)
        plain.setup(sound="y")
        boxes = plain.board(1)
        plain.type("1")
        question, answer = plain.question()
        plain.type(answer)
        plain.score += boxes[0][1]
        plain.expect("PLAYER 1 : %s SCORE : %d" % (plain.name, plain.score), "the new score")
        # The jingle plays for about two seconds before the prompt is printed.
        plain.type("x")
        self.assertNotIn("PRESS ANY KEY TO CONTINUE.", plain.lines()[plain.read:-1], "typed too late")
        plain.expect("PRESS ANY KEY TO CONTINUE.")
        time.sleep(0.5)
        self.assertNotIn("ROUND 2 OF 10", plain.lines(), "the line typed during the jingle counted")
        plain.type("")
        plain.board(2)
        plain.term.keys("C-c")
        self.assertEqual(plain.term.exit_status(), 130)

    def test_every_way_out(self):
        def at_board(plain):
            plain.board(1)

        def at_question(plain):
            plain.board(1)
            plain.type("1")
            plain.question()

        def at_name(plain):
            plain.expect("-->")

        def to_name(plain):
            plain.expect("Press any key to continue.")
            plain.type("")
            plain.expect("PLEASE CHOOSE 1, 2, 3, OR 4.")
            plain.type("1")
            at_name(plain)

        cases = [
            # what, TERM=dumb (or --plain), the way there, the way out, status, standard error
            ("Ctrl-C at the turn screen", True, lambda p: (p.setup(), at_board(p)),
             lambda p: p.term.keys("C-c"), 130, ""),
            ("SIGTERM at the question, with --plain", False, lambda p: (p.setup(), at_question(p)),
             lambda p: os.kill(p.term.find_program("triviast"), signal.SIGTERM), 143, ""),
            ("the end of input (Ctrl-D) halfway through a name", True, to_name,
             lambda p: (p.term.type("Ann"), p.term.keys("C-d"), p.term.keys("C-d")), 1,
             "triviast: the terminal has gone (end of input)\n"),
        ]
        for what, dumb, there, out, status, stderr in cases:
            with self.subTest(what):
                plain = PlainGame(self, dumb=dumb)
                there(plain)
                out(plain)
                self.assertEqual(plain.term.exit_status(), status)
                self.assertEqual(plain.term.stderr(), stderr)
                self.assertTerminalGivenBack()
                plain.assertOnlyText(self)
                plain.term.close()

    def test_after_a_suspend_the_screen_is_printed_again(self):
        plain = PlainGame(self)
        plain.setup()
        plain.board(1)
        pid = plain.term.find_program("triviast")
        plain.term.keys("C-z")
        if not terminal.wait_until(lambda: terminal.read_stat(pid)["state"] == "T", terminal.DEADLINE):
            raise AssertionError("Ctrl-Z did not stop the game")
        self.assertEqual(plain.term.stty_now(), plain.term.stty("before"), "not given back while stopped")
        os.killpg(os.getpgid(pid), signal.SIGCONT)
        # Printed again whole, on the line after the terminal's echo of Ctrl-Z.
        plain.board(1, after="^Z")
        plain.type("2")
        plain.question()
        plain.term.keys("C-c")
        self.assertEqual(plain.term.exit_status(), 130)
        self.assertTerminalGivenBack()
        plain.assertOnlyText(self)

    def test_any_other_argument_is_refused_in_a_line(self):
        for arguments in (["--plian"], ["--plain", "x"], ["-p"], [""], ["\x1b[2J\x9b"]):
            with self.subTest(arguments=arguments):
                ran = subprocess.run([game.PROGRAM] + arguments, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=10)
                self.assertEqual(ran.returncode, 2)
                self.assertEqual(ran.stdout, "")
                self.assertEqual(ran.stderr.count("\n"), 1, ran.stderr)
                # Named, but never with a byte that could act on the terminal.
                named = "".join(c if " " <= c <= "~" else "?" * len(c.encode()) for c in arguments[-1])
                self.assertTrue(ran.stderr.startswith("triviast: unknown argument '%s' " % named), ran.stderr)


if __name__ == "__main__":
    game.main()
