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

import terminal
from terminal import BLACK_BACKGROUND, Terminal

TITLE = " " * 14 + "MARBLELEAF SOFTWARE`S TRIVIAST"

LIGHT_GREY, GREEN, CYAN, RED, MAGENTA = 7, 2, 3, 4, 5
LIGHT_GREEN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = 10, 12, 13, 14, 15
PLAYER_COLOURS = {1: WHITE, 2: LIGHT_MAGENTA, 3: LIGHT_GREEN, 4: YELLOW}
POINTS_COLOURS = {5: LIGHT_GREY, 10: GREEN, 15: CYAN, 20: RED, 25: MAGENTA}
POINTS_OF_COLOUR = {colour: points for points, colour in POINTS_COLOURS.items()}

# The three lines inside a box, by category code.
LABELS = {
    "a": ("    STATE       ", "   CAPITALS     ", " " * 16),
    "b": ("  BORDERING     ", "   STATES       ", " " * 16),
    "d": ("    STATE       ", "   FLOWERS      ", " " * 16),
    "f": ("    STATE       ", "  NICKNAMES     ", " " * 16),
    "h": ("    STATE       ", "    BIRDS       ", " " * 16),
    "i": ("    STATE       ", "    TREES       ", " " * 16),
    "j": ("    STATE       ", "    SIZES       ", " " * 16),
    "k": ("    STATE       ", "  INDUCTION     ", "    DATES       "),
}
CODE_OF_LABELS = {lines: code for code, lines in LABELS.items()}
LABEL_COLUMNS = (9, 34, 59)
POINTS_COLUMNS = (15, 40, 65)

# Final titles: (lowest score, highest score, title).
TITLES = [
    (0, 20, "A QUESTIONABLE TRIVIAST"), (25, 40, "A FAIR TRIVIAST"),
    (45, 50, "A QUIZZICAL TRIVIAST"), (55, 60, "A GOOD TRIVIAST"),
    (65, 70, "A QUALIFIED TRIVIAST"), (75, 80, "A QUICK TRIVIAST"),
    (85, 90, "A QUALITY TRIVIAST"), (95, 100, "QUITE A TRIVIAST"),
    (105, 110, "A MARVELOUS TRIVIAST"), (115, 115, "A WONDERFUL TRIVIAST"),
    (120, 120, "A SUPER TRIVIAST"), (125, 125, "AN AMAZING TRIVIAST"),
    (130, 130, "A TERRIFIC TRIVIAST"), (135, 135, "A SPLENDID TRIVIAST"),
    (140, 145, "A SUPERB TRIVIAST"), (150, 155, "A FABULOUS TRIVIAST"),
    (160, 165, "A FANTASTIC TRIVIAST"), (170, 175, "AN EXCEPTIONAL TRIVIAST"),
    (180, 185, "A SUPERIOR TRIVIAST"), (190, 195, "A STUPENDOUS TRIVIAST"),
    (200, 205, "A SENSATIONAL TRIVIAST"), (210, 215, "A TREMENDOUS TRIVIAST"),
    (220, 225, "AN EXCELLENT TRIVIAST"), (230, 250, "A PERFECT TRIVIAST"),
]

INTRO_LINES = [
    "           Fasten your seat belts, it`s time for Marbleleaf Software`s",
    "           Triviast.  This multiple choice game",
    "           400 questions in 8 categories, including State Capitals,",
    "           State Nicknames, State Sizes, and Bordering States.",
]
POSTSCRIPT = [
    "    P.S.  Please give copies of this game to your friends and",
    "          colleagues.  We really appreciate it!  Thank you very",
    "          much for playing.",
]


def title_of(score):
    for low, high, title in TITLES:
        if low <= score <= high:
            return title
    raise AssertionError("no title for a score of %d" % score)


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


def titled():
    return Expected().put(1, 1, TITLE, LIGHT_RED)


# -- the screens -------------------------------------------------------------

def intro_screen():
    e = titled()
    for i, line in enumerate(INTRO_LINES):
        e.put(1, 10 + i, line, LIGHT_GREEN)
    return e.put(27, 20, "Press any key to continue.", LIGHT_GREEN).at(54, 20)


def shift(rejected):
    """How far a refused key moves what follows it on its row: a wide key one column."""
    return max(columns(rejected), 1) - 1


def count_screen(rejected=None):
    e = titled().put(18, 10, "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?", LIGHT_GREEN)
    if rejected is None:
        return e.put(25, 12, "PLEASE CHOOSE 1, 2, 3, OR 4.", LIGHT_GREEN).at(54, 12)
    e.put(29, 12, "SELECTION " + rejected, LIGHT_GREEN).put(41 + shift(rejected), 12, "IS INVALID.", LIGHT_GREEN)
    return e.put(25, 14, "PLEASE CHOOSE 1, 2, 3, OR 4.", LIGHT_GREEN).at(54, 14)


def name_screen(player, typed=""):
    colour = PLAYER_COLOURS[player]
    e = titled().put(14, 10, "TYPE THE NAME OF PLAYER %d AND PRESS ENTER OR RETURN." % player, colour)
    return e.put(14, 12, "-->", colour).put(18, 12, typed, colour).at(18 + columns(typed), 12)


def sound_screen(rejected=None):
    e = titled().put(20, 10, "DO YOU WANT THE GAME TO MAKE ANY SOUND?", LIGHT_GREEN)
    if rejected is None:
        return e.put(21, 12, "PLEASE PRESS Y FOR YES OR N FOR NO.", LIGHT_GREEN).at(57, 12)
    e.put(29, 12, "SELECTION " + rejected, LIGHT_GREEN).put(41 + shift(rejected), 12, "IS INVALID.", LIGHT_GREEN)
    return e.put(29, 14, "PLEASE PRESS Y OR N.", LIGHT_GREEN).at(50, 14)


def header(e, player, name, score):
    colour = PLAYER_COLOURS[player]
    e.put(6, 3, "PLAYER %d : %s" % (player, name), colour)
    return e.put(56, 3, "SCORE : %d" % score, colour)


def board_screen(player, name, score, round_number, boxes, rejected=None):
    """boxes: three (category code, points)."""
    colour = PLAYER_COLOURS[player]
    e = header(titled(), player, name, score).put(56, 4, "ROUND %d OF 10" % round_number, colour)
    stars = "*" * 20
    empty = "*" + " " * 18 + "*"
    inner = {6: stars, 7: empty, 9: empty, 10: empty, 14: empty, 15: empty, 18: empty, 19: stars,
             11: "*  " + "x" * 14 + "  *", 12: "*  " + "x" * 14 + "  *", 13: "*  " + "x" * 14 + "  *",
             16: "*        x         *", 17: "*      POINTS      *"}
    for box in range(3):
        left = 6 + 25 * box
        for row, text in inner.items():
            e.put(left, row, text, colour)
        e.put(left, 8, "*    CATEGORY %d    *" % (box + 1), colour)
    for box, (code, points) in enumerate(boxes):
        for i, line in enumerate(LABELS[code]):
            e.put(LABEL_COLUMNS[box], 11 + i, line, POINTS_COLOURS[points])
        e.put(POINTS_COLUMNS[box], 16, str(points), POINTS_COLOURS[points])
    if rejected is None:
        return e.put(6, 22, name + ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.", colour).at(43 + columns(name), 22)
    e.put(6, 22, "SELECTION " + rejected, colour)
    e.put(17 + shift(rejected), 22, " IS INVALID.  PLEASE ENTER 1, 2, OR 3.", colour)
    return e.at(56 + shift(rejected), 22)


def question_screen(player, name, score, points, question, rejected=None):
    """question: (line1, line2, (choice A, choice B, choice C)) as shown."""
    colour = POINTS_COLOURS[points]
    line1, line2, choices = question
    e = header(titled(), player, name, score)
    e.put(10, 7, "Q: " + line1, colour).put(10, 8, "   " + line2, colour)
    for i, choice in enumerate(choices):
        e.put(10, 10 + i, "   %s.  %s" % ("ABC"[i], choice), colour)
    if rejected is None:
        return e.put(10, 22, "PLEASE SELECT ANSWER A, B, OR C.", colour).at(43, 22)
    e.put(10, 22, "SELECTION " + rejected, colour)
    e.put(22 + shift(rejected), 22, "IS INVALID.  PLEASE CHOOSE A, B, OR C.", colour)
    return e.at(61 + shift(rejected), 22)


def verdict_screen(player, name, score, points, question, given, right, explanations):
    """score: after the answer; explanations: the three rows as shown."""
    e = question_screen(player, name, score, points, question).clear_from(10, 22)
    if given == right:
        colour = POINTS_COLOURS[points]
        e.put(10, 15, "YES, ANSWER %s IS CORRECT." % given, colour)
    else:
        colour = LIGHT_GREY
        e.put(10, 15, "NO, %s IS INCORRECT.  %s IS CORRECT." % (given, right), colour)
    for i, line in enumerate(explanations):
        e.put(10, 17 + i, line, colour)
    return e.put(26, 22, "PRESS ANY KEY TO CONTINUE.", PLAYER_COLOURS[player]).at(53, 22)


def summary_screen(round_number, names, scores):
    e = titled().put(10, 7, "AT THE END OF ROUND %d:" % round_number, LIGHT_GREEN)
    for p in sorted(names):
        e.put(15, 8 + 2 * p, "%s HAS %d POINTS." % (names[p], scores[p]), PLAYER_COLOURS[p])
    return e.put(27, 20, "PRESS ANY KEY TO CONTINUE.", LIGHT_GREEN).at(54, 20)


def standing_line(entry):
    name, score, _ = entry
    return "%s, WITH %d POINTS YOU ARE %s!" % (name, score, title_of(score))


def final_screen(names, scores):
    e = titled()
    entries = ranking(names, scores)
    first_colour = PLAYER_COLOURS[entries[0][2]]
    if len(entries) == 1:
        e.put(1, 7, standing_line(entries[0]), first_colour)
    elif entries[0][1] != entries[1][1]:
        e.put(1, 7, standing_line(entries[0]), first_colour)
        for i, entry in enumerate(entries[1:]):
            e.put(1, 11 + 2 * i, standing_line(entry), PLAYER_COLOURS[entry[2]])
    else:
        e.put(35, 7, "IT`S A TIE!", first_colour)
        for i, entry in enumerate(entries):
            e.put(1, 11 + 2 * i, standing_line(entry), PLAYER_COLOURS[entry[2]])
    return e.put(27, 20, "PRESS ANY KEY TO CONTINUE.", LIGHT_GREEN).at(54, 20)


def again_screen(rejected=None):
    e = titled().put(24, 10, "DO YOU WISH TO PLAY ANOTHER GAME?", LIGHT_GREEN)
    if rejected is None:
        return e.put(28, 12, "PLEASE TYPE `Y` OR `N` :", LIGHT_GREEN).at(53, 12)
    e.put(15, 12, "   SELECTION " + rejected, LIGHT_GREEN)
    e.put(30 + shift(rejected), 12, "IS INVALID.  PLEASE TYPE `Y` OR `N` :", LIGHT_GREEN)
    return e.at(68 + shift(rejected), 12)


def same_screen(rejected=None):
    e = titled().put(15, 10, "DO YOU WISH TO HAVE THE SAME PLAYERS IN THIS GAME?", LIGHT_GREEN)
    if rejected is None:
        return e.put(28, 12, "PLEASE TYPE `Y` OR `N` :", LIGHT_GREEN).at(53, 12)
    e.put(15, 12, "SELECTION " + rejected, LIGHT_GREEN)
    e.put(30 + shift(rejected), 12, "IS INVALID.  PLEASE TYPE `Y` OR `N` :", LIGHT_GREEN)
    return e.at(65 + shift(rejected), 12)


def closing_notice_differences(screen):
    """The notice has texts of its own choosing on rows 1-5, 8 and 11-14; their
    indents, the postscript, the blank rows and the colour are fixed. The program
    has ended, and the cursor waits on the row below the notice."""
    found = []
    for row in range(1, 26):
        text = screen.row(row) if row <= screen.height else ""
        if row in (1, 2, 3, 4, 5, 8):
            ok = text.startswith("    ") and len(text) > 4 and text[4] != " "
        elif row in (11, 12, 13, 14):
            ok = text.startswith(" " * 15) and len(text) > 15 and text[15] != " "
        elif row in (17, 18, 19):
            ok = text == POSTSCRIPT[row - 17]
        else:
            ok = text == ""
        if not ok:
            found.append("row %d: %r" % (row, text))
        for column, ch in enumerate(text, 1):
            cell = screen.cell(column, row)
            if ch != " " and (cell.colour() != LIGHT_GREEN or cell.bg != BLACK_BACKGROUND):
                found.append("row %d column %d: SGR %s on %s" % (row, column, cell.fg, cell.bg))
                break
    if screen.cursor != (1, 22):
        found.append("cursor at %s, not below the notice" % (screen.cursor,))
    return found


# -- reading a screen --------------------------------------------------------

def read_boxes(screen):
    """The three (code, points) of a turn screen; KeyError or ValueError if it is not one."""
    boxes = []
    for box in range(3):
        lines = tuple(screen.text(LABEL_COLUMNS[box], 11 + i, 16) for i in range(3))
        points = int(screen.text(POINTS_COLUMNS[box], 16, 2))
        if points not in POINTS_COLOURS:
            raise ValueError(points)
        boxes.append((CODE_OF_LABELS[lines], points))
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
        self.expect(count_screen(), "the player count")
        self.term.type(str(len(names)))
        self.names = {}
        for p, name in enumerate(names, 1):
            self.enter_name(p, name)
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

    def turn(self, player, round_number, box=None, answer_right=True, lower_case=False, go_on=" "):
        """One turn: pick a box (by default the one of the highest value), answer
        right or wrong, read the verdict, go on with the key go_on (a character,
        or a function that sends a key). Returns the three boxes offered."""
        self.turn_count += 1
        boxes = self.board(player, round_number)
        if box is None:
            box = max(range(1, 4), key=lambda b: boxes[b - 1][1])
        points = boxes[box - 1][1]
        self.term.type(str(box))
        question = self.question(player, points)
        right, explanation = self.key.answer(question)
        given = right if answer_right else "ABC"[("ABC".index(right) + 1 + self.turn_count % 2) % 3]
        self.term.type(given.lower() if lower_case else given)
        self.verdict(player, points, question, given, right, explanation)
        if callable(go_on):
            go_on(self.term)
        else:
            self.term.type(go_on)
        return boxes

    def play_game(self, answer_right=lambda round_number, player: True, between_turns=None):
        """Ten rounds, the round summaries and the final standings, up to the
        play-again question. Every round offers the same three values to every
        player, reordered per turn."""
        for round_number in range(1, 11):
            values = None
            for player in sorted(self.names):
                if between_turns is not None:
                    between_turns(self, round_number, player)
                boxes = self.turn(player, round_number, answer_right=answer_right(round_number, player),
                                  lower_case=(round_number + player) % 4 == 0)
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
