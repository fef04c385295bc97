"""The expected screens, read from the files of tests/screens (its README says
how they are written): the one copy the unit, end-to-end and browser tests share.
"""

import functools
import os

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screens")
HEX = "0123456789ABCDEF"


def _lines(file_name):
    with open(os.path.join(FOLDER, file_name), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                yield number, line


def _pieces(name):
    """(flags, row, column, colour symbol, text) of a screen, includes resolved."""
    found = []
    flags = ()
    for number, line in _lines(name + ".screen"):
        at = "%s.screen:%d" % (name, number)
        if line.startswith("include "):
            found.extend((flags + f, row, column, colour, text, place)
                         for f, row, column, colour, text, place in _pieces(line.split()[1]))
        elif line.startswith("["):
            flags = tuple(f for f in line.strip()[1:-1].split(",") if f)
        else:
            head, _, text = line.partition("|")
            row, column, colour = head.split()
            found.append((flags, int(row), int(column), colour, text.rstrip(), at))
    return found


_pieces = functools.lru_cache(maxsize=None)(_pieces)


def pieces(name, values=None, colours=None, flags=()):
    """What a screen places: (row, column, PC colour, text before the cursor, text
    after it), the values filled in; the text before is None when the piece has no
    cursor. Raises KeyError when the test leaves out a value or a colour the piece needs."""
    values = dict(values or {})
    colours = dict(colours or {})
    placed = []
    for wanted, row, column, symbol, text, at in _pieces(name):
        if not all((f[1:] not in flags) if f.startswith("!") else (f in flags) for f in wanted):
            continue
        if symbol in HEX:
            colour = HEX.index(symbol)
        elif symbol in colours:
            colour = colours[symbol]
        else:
            raise KeyError("%s: no colour %r given" % (at, symbol))
        before, cursor, after = _fill(text, values, at).partition("\0")
        placed.append((row, column, colour, before if cursor else None, after if cursor else before))
    return placed


def _fill(text, values, at):
    out = ""
    while "{" in text:
        head, _, rest = text.partition("{")
        key, _, text = rest.partition("}")
        if key == "cursor":
            value = "\0"
        elif key in values:
            value = str(values[key])
        else:
            raise KeyError("%s: no value for {%s}" % (at, key))
        out += head + value
    return out + text


def _table(file_name):
    return [line.split("|") for _, line in _lines(file_name)]


def player_colour(player):
    return {int(n): HEX.index(c) for kind, n, c in _table("colours.txt") if kind == "player"}[player]


def points_colours():
    """{points: PC colour}"""
    return {int(n): HEX.index(c) for kind, n, c in _table("colours.txt") if kind == "points"}


def title(score):
    for shown, text in _table("titles.txt"):
        if int(shown) == score:
            return text
    raise AssertionError("no title for a score of %d" % score)


def box_labels():
    """{category name: its box's three rows}"""
    return {fields[0]: tuple(fields[1:4]) for fields in _table("box_labels.txt")}


def palette_colour(shown):
    """The PC colour number a terminal shows as `shown` ("bright red"), from
    palette.txt."""
    for number, _, terminal_shows in _table("palette.txt"):
        if terminal_shows == shown:
            return int(number)
    raise KeyError("palette.txt has no colour shown as %r" % shown)
