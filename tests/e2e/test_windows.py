"""The window changed under the game: made too small and large again on every
screen, made larger than the game, keys typed while it is too small."""

import game

NOTICE = "PLEASE ENLARGE THE WINDOW TO 80x24"

# Too small by a column, by a row, and by far; each screen gets the next one.
TOO_SMALL = [(79, 25), (80, 23), (40, 10), (20, 30)]


def notice_shown(width):
    """The notice, cut to the window's width less one column, alone on the window."""
    def shown(screen):
        rows = screen.rows()
        return (screen.width == width and rows[0] == NOTICE[:width - 1].rstrip() and not any(rows[1:]))
    return shown


class Windows(game.GameTest):
    def resize_and_back(self, where, size):
        before = self.term.screen()
        self.term.resize(*size)
        self.term.wait_for(notice_shown(size[0]), "the notice on the %s screen at %dx%d" % ((where,) + size))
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
            # Larger: the game stays in the top left corner, the rest is blank.
            self.term.resize(120, 40)

            def in_the_corner(screen):
                return (screen.width == 120 and screen.cursor == before.cursor and
                        all(screen.row(r) == before.row(r) for r in range(1, 26)) and
                        not any(screen.row(r) for r in range(26, 41)))
            self.term.wait_for(in_the_corner, "the %s screen in a window of 120x40" % where)
            # 24 rows still hold all of it.
            self.term.resize(80, 24)
            self.term.wait_for(lambda s: s.height == 24 and s.cursor == before.cursor and
                               all(s.row(r) == before.row(r) for r in range(1, 25)),
                               "the %s screen in a window of 80x24" % where)
            self.term.resize(80, 25)
            self.term.wait_for(before.looks_like, "the %s screen at 80x25 again" % where)
            return where == "final"
        player.walk(visit)

    def test_keys_typed_while_the_window_is_too_small_wait_for_it(self):
        player = self.start()
        player.setup(["Ann"])
        boxes = player.board(1, 1)
        self.term.resize(60, 20)
        self.term.wait_for(notice_shown(60), "the notice")
        self.term.type("2")
        # The notice stays; once the window is large enough the key picks box 2.
        self.term.wait_for(notice_shown(60), "the notice after a key")
        self.term.resize(80, 25)
        question = player.question(1, boxes[1][1])
        right, explanation = player.key.answer(question)
        self.term.type(right)
        player.verdict(1, boxes[1][1], question, right, right, explanation)


if __name__ == "__main__":
    game.main()
