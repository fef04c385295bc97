"""The game inside GNU screen (itself in a tmux window taken for an xterm, whose
capture shows what screen draws): the screens exact, names in several scripts in their columns, the
screen centred when the window grows. Once with screen's usual terminal type,
which does not erase in the background colour, and once with back colour erase
on (defbce, TERM screen-bce), where the game erases instead of writing blanks."""

import os
import shutil
import unittest

import game
from test_windows import centred

NAMES = ["Zoë Çelik", "日本 e\u0301", "😀 Жук"]


class InsideScreen(game.GameTest):
    def start_in_screen(self, settings):
        folder = self.enterContext(TemporaryFolder())
        rc = os.path.join(folder, "screenrc")
        with open(rc, "w") as f:
            f.write("startup_message off\nvbell off\n" + settings)
        # screen draws on an xterm, as it usually does; the game runs on screen's own
        # terminal type inside it.
        return self.start(pre="env TERM=xterm-256color screen -U -q -c %s " % rc)

    def play_a_turn_each_and_grow(self, settings):
        p = self.start_in_screen(settings)
        p.setup(NAMES)
        for who in range(1, len(NAMES) + 1):
            p.turn(who, 1, answer_right=who != 2)
        p.expect(game.summary_screen(1, p.names, p.scores), "the summary of round 1")
        before = self.term.screen()
        self.term.resize(100, 30)
        self.term.wait_for(centred(before, 100, 30), "the summary in the middle of 100x30")
        self.term.resize(80, 25)
        self.term.wait_for(before.looks_like, "the summary at 80x25 again")

    def test_without_back_colour_erase(self):
        self.play_a_turn_each_and_grow("")

    def test_with_back_colour_erase(self):
        self.play_a_turn_each_and_grow("defbce on\nterm screen-bce\n")


class TemporaryFolder:
    def __enter__(self):
        import tempfile
        self.path = tempfile.mkdtemp(prefix="triviast-screen-")
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


if __name__ == "__main__":
    if shutil.which("screen") is None:
        raise SystemExit("GNU screen is needed: install the screen package (scripts/test does)")
    game.main()
