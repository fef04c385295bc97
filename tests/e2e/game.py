"""The game's screens as a player sees them, and a player that goes through them.

Every screen is built here as it must look (characters at their columns, the
colour of every character that is not a blank, the cursor) and compared whole
with what the terminal shows. The player keeps the scores itself from the points
of the boxes it picks and the verdicts it reads, and asks the answer key which
choice is right, so that it can answer right or wrong on purpose.
"""

import os
import subprocess
import sys
import unicodedata
import unittest

import screens
import terminal
from terminal import BLACK_BACKGROUND, Terminal

# The colours a player sees, from the screens' own table.
PLAYER_COLOURS = {player: screens.player_colour(player) for player in range(1, 5)}
POINTS_COLOURS = screens.points_colours()
POINTS_OF_COLOUR = {colour: points for points, colour in POINTS_COLOURS.items()}

# The three lines inside a box, by category.
LABELS = screens.box_labels()
CATEGORY_OF_LABELS = {lines: category for category, lines in LABELS.items()}
LABEL_COLUMNS = (9, 34, 59)
POINTS_COLUMNS = (15, 40, 65)


def ranking(names, scores):
    """(name, score, player) in the order of the final screen: the exchange sort
    that decides the order of equal scores."""
    entries = [(names[p], scores[p], p) for p in sorted(names)]
    count = len(entries)
    if count > 1:
        for i in range(count):
            for j in range(count):
                if entries[i][1] > entries[j][1]:
                    entries[i], entries[j] = entries[j], entries[i]
    return entries


class Expected:
    """A screen as it must look: characters, the colours of those that are not
    blank, the cursor."""

    def __init__(self, rows=25):
        self.rows = rows
        self.chars = [[" "] * 80 for _ in range(rows)]
        self.colours = [[None] * 80 for _ in range(rows)]
        self.cursor = (1, 1)

    def put(self, column, row, text, colour):
        """Text from a column: a wide character takes two cells (the second holds
        ""), a combining mark joins the character before it."""
        at = column
        for ch in text:
            width = terminal.char_width(ch)
            if width == 0:
                back = at - 1
                while back > column and self.chars[row - 1][back - 1] == "":
                    back -= 1
                if back >= column and back <= 80:
                    self.chars[row - 1][back - 1] += ch
                continue
            if at + width - 1 <= 80:
                self.chars[row - 1][at - 1] = ch
                self.colours[row - 1][at - 1] = colour
                if width == 2:
                    self.chars[row - 1][at] = ""
                    self.colours[row - 1][at] = colour
            at += width
        return self

    def clear_from(self, column, row):
        for c in range(column, 81):
            self.chars[row - 1][c - 1] = " "
            self.colours[row - 1][c - 1] = None
        return self

    def at(self, column, row):
        self.cursor = (column, row)
        return self

    def row(self, row):
        return "".join(self.chars[row - 1]).rstrip()

    def differences(self, screen):
        """What differs, one line each; empty when the screen is as expected."""
        found = []
        for r in range(1, min(self.rows, screen.height) + 1):
            want = self.row(r)
            got = screen.row(r)
            if want != got:
                found.append("row %d: expected %r\n        shown    %r" % (r, want, got))
                continue
            for c in range(1, 81):
                char = self.chars[r - 1][c - 1]
                if char in (" ", ""):
                    continue
                cell = screen.cell(c, r)
                colour = self.colours[r - 1][c - 1]
                if cell.colour() != colour or cell.bg != BLACK_BACKGROUND:
                    found.append("row %d column %d %r: expected colour %s on black, shown SGR %s on %s"
                                 % (r, c, char, colour, cell.fg, cell.bg))
                    break
        if screen.cursor != self.cursor:
            found.append("cursor: expected %s, shown %s" % (self.cursor, screen.cursor))
        return found


def columns(text):
    """Screen columns a text takes."""
    return sum(terminal.char_width(ch) for ch in text)


def typed_name(text, width=30):
    """What the name line keeps of typed text: characters while they fit in `width`
    columns, a combining mark only on a character kept (two at most), nothing the
    screen cannot show."""
    kept = ""
    used = 0
    marks = None  # marks on the last character kept; None before the first
    for ch in text:
        w = terminal.char_width(ch)
        if unicodedata.category(ch) in ("Cc", "Cf", "Cs", "Co", "Cn"):
            marks = None
            continue
        if w == 0:
            if marks is not None and marks < 2:
                kept += ch
                marks += 1
            continue
        marks = None
        if used + w > width:
            continue  # a mark after it has nothing to go on
        kept += ch
        used += w
        marks = 0
    return kept


def golden(name, values=None, colours=None, flags=()):
    """The Expected of a screen of tests/screens, its texts and colours filled in."""
    e = Expected()
    for row, column, colour, before, after in screens.pieces(name, values, colours, flags):
        if before is not None:
            e.put(column, row, before, colour)
            column += columns(before)
            e.at(column, row)
        e.put(column, row, after, colour)
    return e


def titled():
    return golden("title")


def _refusal(rejected):
    return ("refused",) if rejected is not None else (), {"key": rejected}


# -- the screens -------------------------------------------------------------

def intro_screen():
    return golden("intro")


def count_screen(rejected=None):
    flags, values = _refusal(rejected)
    return golden("count", values, flags=flags)


def name_screen(player, typed=""):
    return golden("name", {"player": player, "typed": typed}, {"p": PLAYER_COLOURS[player]})


def sound_screen(rejected=None):
    flags, values = _refusal(rejected)
    return golden("sound", values, flags=flags)


def header(e, player, name, score):
    """The header's pieces over the screen e."""
    for row, column, colour, _, text in screens.pieces("header", {"player": player, "name": name, "score": score},
                                                       {"p": PLAYER_COLOURS[player]}):
        if row > 1:
            e.put(column, row, text, colour)
    return e


def board_screen(player, name, score, round_number, boxes, rejected=None):
    """boxes: three (category, points), or None for boxes left blank (for a test
    that checks the other rows only)."""
    flags, values = _refusal(rejected)
    values.update({"player": player, "name": name, "score": score, "round": round_number})
    colours = {"p": PLAYER_COLOURS[player]}
    if boxes is None:
        values.update(("%s%d%s" % (kind, box, line), "") for kind in ("label", "points")
                      for box in (1, 2, 3) for line in ("abc" if kind == "label" else ("",)))
        colours.update({"x": 0, "y": 0, "z": 0})
        boxes = ()
    for box, (category, points) in enumerate(boxes, 1):
        for line, text in zip("abc", LABELS[category]):
            values["label%d%s" % (box, line)] = text
        values["points%d" % box] = points
        colours["xyz"[box - 1]] = POINTS_COLOURS[points]
    return golden("board", values, colours, flags)


def _question_values(player, name, score, points, question):
    line1, line2, choices = question
    values = {"player": player, "name": name, "score": score, "line1": line1, "line2": line2}
    values.update(("choice%d" % i, choice) for i, choice in enumerate(choices, 1))
    return values, {"p": PLAYER_COLOURS[player], "q": POINTS_COLOURS[points]}


def question_screen(player, name, score, points, question, rejected=None):
    """question: (line1, line2, (choice A, choice B, choice C)) as shown."""
    flags, refusal = _refusal(rejected)
    values, colours = _question_values(player, name, score, points, question)
    values.update(refusal)
    return golden("question", values, colours, flags)


def verdict_screen(player, name, score, points, question, given, right, explanations):
    """score: after the answer; explanations: the three rows as shown."""
    values, colours = _question_values(player, name, score, points, question)
    values.update({"given": given, "right": right})
    values.update(("explain%d" % i, line) for i, line in enumerate(explanations, 1))
    return golden("question", values, colours, ("verdict", "right" if given == right else "wrong"))


def verdict_prompt():
    """The prompt row 22 shows once a verdict is ready for its key."""
    return verdict_screen(1, "", 0, 5, ("", "", ("", "", "")), "A", "A", ("", "", "")).row(22).strip()


COUNT_FLAGS = ("two", "three", "four")


def summary_screen(round_number, names, scores):
    values = {"round": round_number}
    for p in sorted(names):
        values.update({"name%d" % p: names[p], "score%d" % p: scores[p]})
    return golden("summary", values, flags=COUNT_FLAGS[:len(names) - 1])


def final_screen(names, scores):
    entries = ranking(names, scores)
    values, colours = {}, {}
    for i, (name, score, player) in enumerate(entries, 1):
        values.update({"name%d" % i: name, "score%d" % i: score, "title%d" % i: screens.title(score)})
        colours["stuv"[i - 1]] = PLAYER_COLOURS[player]
    flags = COUNT_FLAGS[:len(entries) - 1]
    if len(entries) > 1 and entries[0][1] == entries[1][1]:
        flags += ("tie",)
    return golden("final", values, colours, flags)


def again_screen(rejected=None):
    flags, values = _refusal(rejected)
    return golden("again", values, flags=flags)


def same_screen(rejected=None):
    flags, values = _refusal(rejected)
    return golden("same", values, flags=flags)


def closing_notice_differences(screen):
    """The notice has texts of its own choosing on rows 1-5, 8 and 11-14; their
    indents, the postscript, the blank rows and the colour are fixed. The program
    has ended, and the cursor waits on the row below the notice."""
    postscript = golden("notice")
    written = [row for row in range(1, 26) if postscript.row(row)]
    colour = postscript.colours[written[0] - 1][len(postscript.row(written[0])) - 1]
    found = []
    for row in range(1, 26):
        text = screen.row(row) if row <= screen.height else ""
        if row in (1, 2, 3, 4, 5, 8):
            ok = text.startswith("    ") and len(text) > 4 and text[4] != " "
        elif row in (11, 12, 13, 14):
            ok = text.startswith(" " * 15) and len(text) > 15 and text[15] != " "
        elif row in written:
            ok = text == postscript.row(row)
        else:
            ok = text == ""
        if not ok:
            found.append("row %d: %r" % (row, text))
        for column, ch in enumerate(text, 1):
            cell = screen.cell(column, row)
            if ch != " " and (cell.colour() != colour or cell.bg != BLACK_BACKGROUND):
                found.append("row %d column %d: SGR %s on %s" % (row, column, cell.fg, cell.bg))
                break
    if screen.cursor != postscript.cursor:
        found.append("cursor at %s, not below the notice" % (screen.cursor,))
    return found


# -- reading a screen --------------------------------------------------------

def read_boxes(screen):
    """The three (category, points) of a turn screen; KeyError or ValueError if it is not one."""
    boxes = []
    for box in range(3):
        lines = tuple(screen.text(LABEL_COLUMNS[box], 11 + i, 16) for i in range(3))
        points = int(screen.text(POINTS_COLUMNS[box], 16, 2))
        if points not in POINTS_COLOURS:
            raise ValueError(points)
        boxes.append((CATEGORY_OF_LABELS[lines], points))
    return boxes


def read_question(screen):
    if not (screen.text(10, 7, 3) == "Q: " and screen.text(10, 10, 7) == "   A.  "):
        raise ValueError("not a question screen")
    return (screen.text(13, 7, 68).rstrip(), screen.text(13, 8, 68).rstrip(),
            tuple(screen.text(17, 10 + i, 64).rstrip() for i in range(3)))


class AnswerKey:
    """The answer_key helper: which shown choice is right."""

    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.ready = False

    def answer(self, question):
        if not self.ready:
            assert self.process.stdout.readline().strip() == "ready"
            self.ready = True
        line1, line2, choices = question
        self.process.stdin.write("\t".join((line1, line2) + choices) + "\n")
        self.process.stdin.flush()
        reply = self.process.stdout.readline().rstrip("\n")
        if reply.startswith("?"):
            raise AssertionError("the answer key cannot answer %r: %s" % (question, reply))
        letter, _, explanation = reply.partition("\t")
        return letter, explanation

    def close(self):
        self.process.stdin.close()
        self.process.wait()


class Player:
    """Plays the game in a terminal, screen by screen, checking each one whole."""

    def __init__(self, term, key):
        self.term = term
        self.key = key
        self.names = {}
        self.scores = {}
        self.right_answers = 0
        self.wrong_answers = 0
        self.turn_count = 0

    def expect(self, expected, what):
        """Waits until the terminal shows `expected`; fails with what differs."""
        last = []

        def matches(screen):
            last[:] = expected.differences(screen)
            return not last
        try:
            return self.term.wait_for(matches, what)
        except AssertionError as error:
            raise AssertionError("%s\nwhat differs from %s:\n%s" % (error, what, "\n".join(last))) from None

    def expect_built(self, build, what):
        """Waits for a screen whose expected form depends on what it shows:
        build(screen) reads it and returns the Expected (or raises if it cannot)."""
        last = []

        def matches(screen):
            expected = build(screen)
            last[:] = expected.differences(screen)
            return not last
        try:
            return self.term.wait_for(matches, what)
        except AssertionError as error:
            raise AssertionError("%s\nwhat differs from %s:\n%s" % (error, what, "\n".join(last))) from None

    # -- setup --

    def setup(self, names, sound="n"):
        self.expect(intro_screen(), "the intro")
        self.term.type("x")
        self.choose_players(names)
        self.choose_sound(sound)

    def choose_players(self, names):
        """names: each as typed, or (typed, shown) for one the screen cuts."""
        self.expect(count_screen(), "the player count")
        self.term.type(str(len(names)))
        self.names = {}
        for p, name in enumerate(names, 1):
            typed, shown = name if isinstance(name, tuple) else (name, None)
            self.enter_name(p, typed, shown)
        self.scores = {p: 0 for p in self.names}

    def enter_name(self, player, name, shown=None):
        self.expect(name_screen(player), "the name screen of player %d" % player)
        # As bytes: tmux's send-keys -l would drop a combining mark.
        self.term.bytes(name.encode())
        shown = typed_name(name) if shown is None else shown
        self.expect(name_screen(player, shown), "the name %r typed" % shown)
        self.term.keys("Enter")
        self.names[player] = shown

    def choose_sound(self, answer="n"):
        self.expect(sound_screen(), "the sound question")
        self.term.type(answer)

    # -- a game --

    def board(self, player, round_number, rejected=None):
        def build(screen):
            return board_screen(player, self.names[player], self.scores[player], round_number,
                                read_boxes(screen), rejected)
        screen = self.expect_built(build, "the turn screen of player %d in round %d" % (player, round_number))
        return read_boxes(screen)

    def question(self, player, points, rejected=None):
        """points None: read from the colour of the question, for a turn screen
        that keys typed ahead went past."""
        def build(screen):
            shown_points = points if points is not None else POINTS_OF_COLOUR[screen.cell(10, 7).colour()]
            return question_screen(player, self.names[player], self.scores[player], shown_points,
                                   read_question(screen), rejected)
        return read_question(self.expect_built(build, "the question for player %d" % player))

    def verdict(self, player, points, question, given, right, explanation):
        if given == right:
            self.scores[player] += points
            self.right_answers += 1
        else:
            self.wrong_answers += 1

        def build(screen):
            shown = [screen.text(10, 17 + i, 71).rstrip() for i in range(3)]
            return verdict_screen(player, self.names[player], self.scores[player], points, question,
                                  given, right, shown)
        screen = self.expect_built(build, "the verdict on %s for player %d" % (given, player))
        shown = [screen.text(10, 17 + i, 71).rstrip() for i in range(3)]
        if not any(shown):
            raise AssertionError("no explanation shown:\n" + screen.dump())
        if explanation and shown[0] != explanation:
            raise AssertionError("first explanation %r, expected %r" % (shown[0], explanation))
        return screen

    def turn(self, player, round_number, box=None, answer_right=True, lower_case=False, go_on=" ",
             refused_box=None, refused_answer=None):
        """One turn: pick a box (by default the one of the highest value), answer
        right or wrong, read the verdict, go on with the key go_on (a character,
        or a function that sends a key). refused_box, a key the turn screen
        refuses, and refused_answer, (typed, shown) for the question, are typed
        first. Returns the three boxes offered."""
        self.turn_count += 1
        boxes = self.board(player, round_number)
        if refused_box is not None:
            self.term.type(refused_box)
            self.board(player, round_number, rejected=refused_box)
        if box is None:
            box = max(range(1, 4), key=lambda b: boxes[b - 1][1])
        points = boxes[box - 1][1]
        self.term.type(str(box))
        question = self.question(player, points)
        if refused_answer is not None:
            typed, shown = refused_answer
            self.term.type(typed)
            self.question(player, points, rejected=shown)
        right, explanation = self.key.answer(question)
        given = right if answer_right else "ABC"[("ABC".index(right) + 1 + self.turn_count % 2) % 3]
        self.term.type(given.lower() if lower_case else given)
        self.verdict(player, points, question, given, right, explanation)
        if callable(go_on):
            go_on(self.term)
        else:
            self.term.type(go_on)
        return boxes

    def play_game(self, answer_right=lambda round_number, player: True, between_turns=None, turns=None):
        """Ten rounds, the round summaries and the final standings, up to the
        play-again question. Every round offers the same three values to every
        player, reordered per turn. turns: {(round, player): more arguments of
        that turn}."""
        for round_number in range(1, 11):
            values = None
            for player in sorted(self.names):
                if between_turns is not None:
                    between_turns(self, round_number, player)
                boxes = self.turn(player, round_number, answer_right=answer_right(round_number, player),
                                  lower_case=(round_number + player) % 4 == 0,
                                  **(turns or {}).get((round_number, player), {}))
                points = sorted(p for _, p in boxes)
                if values is None:
                    values = points
                elif points != values:
                    raise AssertionError("round %d offers %s, then %s" % (round_number, values, points))
            if len(self.names) > 1 and round_number < 10:
                self.expect(summary_screen(round_number, self.names, self.scores),
                            "the summary of round %d" % round_number)
                self.term.type(" ")
        self.expect(final_screen(self.names, self.scores), "the final standings")
        self.term.type(" ")
        self.expect(again_screen(), "the play-again question")

    def play_again(self, same_players, names=None, sound="n"):
        """From the play-again question into the next game's first turn screen."""
        self.term.type("y")
        self.expect(same_screen(), "the same-players question")
        if same_players:
            self.term.type("Y")
            self.scores = {p: 0 for p in self.names}
        else:
            self.term.type("n")
            self.choose_players(names)
        self.choose_sound(sound)

    def walk(self, visit, names=("Ann", "Bob")):
        """From the start to the same-players question of the second game, with
        visit(screen name) called on each kind of screen once it shows in full,
        before its key is pressed: "intro", "count" (after a refused key), "name"
        (halfway through the first name), "sound", "board", "question", "verdict",
        "summary", "final", "again", "same". When visit returns True the walk ends
        there."""
        self.expect(intro_screen(), "the intro")
        if visit("intro"):
            return
        self.term.type("x")
        self.expect(count_screen(), "the player count")
        self.term.type("7")
        self.expect(count_screen("7"), "the player count refusing 7")
        if visit("count"):
            return
        self.term.type(str(len(names)))
        self.names = {}
        for p, name in enumerate(names, 1):
            self.expect(name_screen(p), "the name screen of player %d" % p)
            half = len(name) // 2
            self.term.type(name[:half])
            self.expect(name_screen(p, name[:half]), "half of name %d" % p)
            if p == 1 and visit("name"):
                return
            self.term.type(name[half:])
            self.expect(name_screen(p, name), "name %d" % p)
            self.term.keys("Enter")
            self.names[p] = name
        self.scores = {p: 0 for p in self.names}
        self.expect(sound_screen(), "the sound question")
        if visit("sound"):
            return
        self.term.type("n")
        boxes = self.board(1, 1)
        if visit("board"):
            return
        self.term.type("1")
        question = self.question(1, boxes[0][1])
        if visit("question"):
            return
        right, explanation = self.key.answer(question)
        self.term.type(right)
        self.verdict(1, boxes[0][1], question, right, right, explanation)
        if visit("verdict"):
            return
        self.term.type(" ")
        for round_number in range(1, 11):
            for p in sorted(self.names):
                if (round_number, p) != (1, 1):
                    self.turn(p, round_number, answer_right=(round_number + p) % 3 == 0)
            if len(self.names) > 1 and round_number < 10:
                self.expect(summary_screen(round_number, self.names, self.scores),
                            "the summary of round %d" % round_number)
                if round_number == 1 and visit("summary"):
                    return
                self.term.type(" ")
        self.expect(final_screen(self.names, self.scores), "the final standings")
        if visit("final"):
            return
        self.term.type(" ")
        self.expect(again_screen(), "the play-again question")
        if visit("again"):
            return
        self.term.type("y")
        self.expect(same_screen(), "the same-players question")
        visit("same")

    def stop(self):
        """Declines another game: the notice stays, the program ends with 0 and
        says nothing on standard error."""
        self.term.type("n")
        status = self.term.exit_status()
        if self.term.stderr():
            raise AssertionError("standard error at the end: %r" % self.term.stderr())
        screen = self.term.wait_for(lambda s: not closing_notice_differences(s), "the closing notice")
        return status, screen


# -- running a test file -----------------------------------------------------

PROGRAM = None
ANSWER_KEY = None


class GameTest(unittest.TestCase):
    """A test with a terminal running the game and a player at it."""
    key = None

    @classmethod
    def setUpClass(cls):
        if GameTest.key is None:
            GameTest.key = AnswerKey(ANSWER_KEY)

    def start(self, width=80, height=25, **options):
        self.term = Terminal(PROGRAM, width, height, **options)
        self.addCleanup(self.term.close)
        self.player = Player(self.term, GameTest.key)
        return self.player

    def program_pid(self):
        return self.term.find_program(os.path.basename(PROGRAM))

    def assertTerminalGivenBack(self):
        self.assertEqual(self.term.stty("after"), self.term.stty("before"),
                         "the terminal's settings after the program differ from before")


def main():
    """python3 test_x.py path/to/triviast path/to/answer_key [unittest options]"""
    global PROGRAM, ANSWER_KEY
    PROGRAM = os.path.abspath(sys.argv[1])
    ANSWER_KEY = os.path.abspath(sys.argv[2])
    try:
        unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
    finally:
        if GameTest.key is not None:
            GameTest.key.close()
