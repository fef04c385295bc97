"""The window changed under the game: made too small and large again on every
screen, made larger than the game, keys typed while it is too small."""

import os
import signal
import time

import game
import terminal

NOTICE = "PLEASE ENLARGE THE WINDOW TO 80x24"

# Too small by a column, by a row, and by far; each screen gets the next one.
TOO_SMALL = [(79, 25), (80, 23), (40, 10), (20, 30)]


def centred(before, width, height):
    """The screen `before` (80x25) in the middle of a window of width x height, its
    characters on black; the rest blank. (tmux's capture leaves out trailing blanks,
    so the colour of the blanks is looked at in xterm, in test_xterm.py.)"""
    left = (width - 80) // 2
    top = (height - 25) // 2

    def shown(screen):
        if (screen.width, screen.height) != (width, height):
            return False
        if screen.cursor != (before.cursor[0] + left, before.cursor[1] + top):
            return False
        for r in range(1, height + 1):
            inside = top < r <= top + 25
            want = (" " * left + before.row(r - top)).rstrip() if inside else ""
            if screen.row(r) != want:
                return False
            for c in range(1, width + 1):
                cell = screen.cell(c, r)
                if cell.char not in (" ", "") and cell.bg != game.BLACK_BACKGROUND:
                    return False
        return True
    return shown


def notice_rows(width, height):
    """The notice broken between words into rows of the window's width, as many as
    it has; a word wider than the window cut."""
    rows = []
    rest = NOTICE
    while rest and len(rows) < height:
        take = min(len(rest), width)
        if take < len(rest):
            blank = rest[:take + 1].rfind(" ")
            if blank > 0:
                take = blank
        rows.append(rest[:take])
        rest = rest[take:].lstrip(" ")
    return rows


def notice_shown(width, height=25):
    """The notice alone on the window, in as many rows as it needs."""
    def shown(screen):
        rows = screen.rows()
        want = notice_rows(width, height)
        return (screen.width == width and rows[:len(want)] == want and not any(rows[len(want):]))
    return shown


class Windows(game.GameTest):
    def resize_and_back(self, where, size):
        before = self.term.screen()
        self.term.resize(*size)
        self.term.wait_for(notice_shown(*size), "the notice on the %s screen at %dx%d" % ((where,) + size))
        self.term.resize(80, 25)
        self.term.wait_for(before.looks_like, "the %s screen drawn again at 80x25" % where)

    def test_too_small_and_large_again_on_every_screen(self):
        player = self.start()
        sizes = iter(TOO_SMALL * 3)

        def visit(where):
            self.resize_and_back(where, next(sizes))
            return False
        player.walk(visit)

    def test_larger_than_the_game_and_24_rows(self):
        player = self.start()

        def visit(where):
            if where not in ("board", "verdict", "final"):
                return False
            before = self.term.screen()
            # Larger: the game in the middle, the rest blank in the terminal's colours.
            self.term.resize(120, 40)
            self.term.wait_for(centred(before, 120, 40), "the %s screen in a window of 120x40" % where)
            # 24 rows still hold all of it.
            self.term.resize(80, 24)
            self.term.wait_for(lambda s: s.height == 24 and s.cursor == before.cursor and
                               all(s.row(r) == before.row(r) for r in range(1, 25)),
                               "the %s screen in a window of 80x24" % where)
            self.term.resize(80, 25)
            self.term.wait_for(before.looks_like, "the %s screen at 80x25 again" % where)
            return where == "final"
        player.walk(visit)

    def test_keys_typed_while_the_window_is_too_small_are_dropped(self):
        player = self.start()
        player.setup(["Ann"])
        boxes = player.board(1, 1)
        self.term.resize(60, 20)
        self.term.wait_for(notice_shown(60), "the notice")
        self.term.type("2")
        # The notice stays; once the window is large enough the board is back and
        # waits: the key was typed at no screen that asked for it.
        self.term.wait_for(notice_shown(60), "the notice after a key")
        self.term.resize(80, 25)
        player.board(1, 1)
        time.sleep(0.3)
        player.board(1, 1)
        self.term.type("2")
        question = player.question(1, boxes[1][1])
        right, explanation = player.key.answer(question)
        self.term.type(right)
        player.verdict(1, boxes[1][1], question, right, right, explanation)


    def test_a_key_in_the_same_moment_as_a_resize_never_leaves_the_game_waiting(self):
        # The window made too small and a key sent in one tmux command: the key
        # may come in the same wake-up as the resize, and every other time it is
        # made to, the game stopped meanwhile. The game then takes the key while
        # the notice shows; it must not go on to wait for it again. So the next
        # resizes, with no key to wake it, must each be drawn: every time.
        self.start()
        pid = self.program_pid()
        count_question = "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?"
        self.term.wait_for(lambda s: "Press any key to continue." in s.row(20), "the intro")
        self.term.type(" ")
        self.term.wait_for(lambda s: s.row(10).strip() == count_question, "the player count screen")
        for trial in range(200):
            held = trial % 2 == 1
            if held:
                os.kill(pid, signal.SIGSTOP)
                terminal.wait_until(lambda: terminal.read_stat(pid)["state"] == "T", terminal.DEADLINE)
            self.term.tmux("resize-window", "-t", "game", "-x", "60", "-y", "20", ";",
                           "send-keys", "-t", "game", "-l", "qx"[trial % 2])
            if held:
                time.sleep(0.01)  # for tmux to hand the key to the terminal
                os.kill(pid, signal.SIGCONT)
            self.term.wait_for(notice_shown(60, 20), "the notice, trial %d" % trial)
            # Larger: drawn in the middle, two rows down and ten columns in.
            self.term.resize(100, 30)
            self.term.wait_for(lambda s: s.width == 100 and s.row(12) == " " * 27 + count_question,
                               "the player count screen in the middle of 100x30, trial %d" % trial)
            self.term.resize(80, 25)
            self.term.wait_for(lambda s: s.width == 80 and s.row(10).strip() == count_question and
                               not s.row(12).startswith(" " * 27 + "HOW"),
                               "the player count screen at 80x25, trial %d" % trial)
        # And a Ctrl-Z still stops it, and fg brings it back.
        self.term.keys("C-z")
        if not terminal.wait_until(lambda: terminal.read_stat(pid)["state"] == "T", terminal.DEADLINE):
            raise AssertionError("Ctrl-Z did not stop the game")
        os.killpg(os.getpgid(pid), signal.SIGCONT)
        self.term.wait_for(lambda s: s.row(10).strip() == count_question, "the player count screen after fg")
        self.term.type("1")
        self.term.wait_for(lambda s: "PRESS ENTER OR RETURN." in s.row(10), "the name screen")

    def test_a_storm_of_resizes_while_centred(self):
        player = self.start()
        player.setup(["Ann"])
        boxes = player.board(1, 1)
        before = self.term.screen()
        # Sizes one after another without waiting, too small ones among them.
        for size in [(120, 40), (81, 26), (200, 60), (60, 20), (100, 30), (79, 50), (90, 27), (160, 45)]:
            self.term.resize(*size)
        self.term.wait_for(centred(before, 160, 45), "the board in the middle of 160x45 after the storm")
        self.term.resize(80, 25)
        self.term.wait_for(before.looks_like, "the board at 80x25 again")
        # The game goes on: the board still takes its key.
        self.term.type("1")
        player.question(1, boxes[0][1])


if __name__ == "__main__":
    game.main()
