"""Plays one player's game in a private tmux server (tests/e2e/terminal.py) and
draws the first turn screen and a question answered as PNG files:
    python3 scripts/screenshot_play.py GAME FOLDER
The question is the first one answered right (box 1 and answer A on every turn),
or else the tenth. Then a second game with TERM=dumb, as plain lines, to its
first verdict: the window as it shows then, plain-game.png."""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
sys.path.insert(0, here)
import screen_png  # noqa: E402
import terminal  # noqa: E402


def main(game, folder):
    term = terminal.Terminal(game)
    try:
        def row_reads(row, text):
            return lambda s: not s.dead and s.row(row).strip() == text

        def wait(row, text):
            return term.wait_for(row_reads(row, text), "row %d to read %r" % (row, text))

        wait(20, "Press any key to continue.")
        term.keys("Space")
        wait(10, "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?")
        term.type("1")
        wait(10, "TYPE THE NAME OF PLAYER 1 AND PRESS ENTER OR RETURN.")
        term.type("Ada")
        term.keys("Enter")
        wait(10, "DO YOU WANT THE GAME TO MAKE ANY SOUND?")
        term.type("n")

        turn_prompt = "Ada, PLEASE CHOOSE CATEGORY 1, 2, OR 3."
        save(wait(22, turn_prompt), os.path.join(folder, "turn-screen.png"))
        for turn in range(1, 11):
            if turn > 1:
                term.keys("Space")
                wait(22, turn_prompt)
            term.type("1")
            wait(22, "PLEASE SELECT ANSWER A, B, OR C.")
            term.type("a")
            shown = wait(22, "PRESS ANY KEY TO CONTINUE.")
            verdict = shown.row(15).strip()
            if verdict == "YES, ANSWER A IS CORRECT.":
                break
            if verdict not in ("NO, A IS INCORRECT.  B IS CORRECT.", "NO, A IS INCORRECT.  C IS CORRECT."):
                raise AssertionError("turn %d: no verdict on row 15:\n%s" % (turn, shown.dump()))
        save(shown, os.path.join(folder, "question-screen.png"), "turn %d: %s" % (turn, verdict))
    finally:
        term.close()


def plain(game, folder):
    term = terminal.Terminal(game, pre="TERM=dumb ")
    try:
        def line_reads(text):
            return lambda s: not s.dead and text in s.rows()

        def answer(text, line):
            term.wait_for(line_reads(text), "the line %r" % text)
            term.type(line)
            term.keys("Enter")

        answer("Press any key to continue.", "")
        answer("PLEASE CHOOSE 1, 2, 3, OR 4.", "1")
        answer("-->", "Ada")
        answer("PLEASE PRESS Y FOR YES OR N FOR NO.", "n")
        answer("Ada, PLEASE CHOOSE CATEGORY 1, 2, OR 3.", "1")
        answer("PLEASE SELECT ANSWER A, B, OR C.", "a")
        shown = term.wait_for(line_reads("PRESS ANY KEY TO CONTINUE."), "the verdict's prompt")
        save(shown, os.path.join(folder, "plain-game.png"))
    finally:
        term.close()


def save(screen, path, note=None):
    with open(path, "wb") as f:
        f.write(screen_png.draw(screen))
    print("screenshot: " + path + (" (%s)" % note if note else ""))


if __name__ == "__main__":
    main(*sys.argv[1:3])
    plain(*sys.argv[1:3])
