"""The game from the Debian package (unpacked by scripts/check-package, or installed
and started by its desktop entry's Exec line in scripts/check-fresh), played in a
private tmux server (tests/e2e/terminal.py): its first screens, the title's colour
and its exit status after Ctrl-C.
    python3 scripts/package_play.py GAME
Prints one line for each check passed; the first failure ends it with status 1."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import terminal  # noqa: E402

LIGHT_RED = 91


def main(game):
    term = terminal.Terminal(game)
    try:
        def wait(row, text):
            return term.wait_for(lambda s: s.row(row) == text, "row %d to read %r" % (row, text))

        wait(1, "              MARBLELEAF SOFTWARE`S TRIVIAST")
        wait(10, "           Fasten your seat belts, it`s time for Marbleleaf Software`s")
        shown = wait(20, "                          Press any key to continue.")
        title = [shown.cell(column, 1).fg for column in range(15, 15 + len("MARBLELEAF"))]
        if title != [LIGHT_RED] * len(title):
            raise AssertionError("the title is not light red (SGR %d): %s" % (LIGHT_RED, title))
        print("check-package: ok: the intro screen appears")
        term.keys("Space")
        wait(10, "                 HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?")
        print("check-package: ok: a key goes on to the player-count screen")
        term.keys("C-c")
        status = term.exit_status()
        if status != 130:
            raise AssertionError("after Ctrl-C the game exited %d, not 130" % status)
        print("check-package: ok: Ctrl-C ends it with exit status 130")
    finally:
        term.close()


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except AssertionError as failure:
        sys.exit("check-package: FAIL: %s" % failure)
