"""Keys a player should not press, pressed at every prompt and in names: arrows
and function keys, a lone Esc, Alt with a key, control keys, a paste of 200
characters (bracketed or not), UTF-8 narrow, wide and combining, bytes that are
not UTF-8, and what a terminal sends besides keys (replies to queries of any
length, reports of the modes another program left on: focus, mouse, paste
markers, the cursor's position, and 8-bit controls, as bytes and as UTF-8).
Every key is refused or dropped whole, and what the terminal sends of its own is
no key at all: the screen stays exactly as it must be, and the game goes on.
Names keep every printable character up to 30 columns; keys typed while a jingle
plays are dropped."""

import os
import time

import game
import terminal
from game import (again_screen, count_screen, name_screen, same_screen, sound_screen)


class Garbage:
    """One press (or paste) and the keys the game must see in it: a character, or
    None for a key that has none; no keys at all for a report."""

    def __init__(self, name, send, keys, times_out=False, kept=None):
        self.name = name
        self.send = send
        self.keys = keys
        # Only the escape timeout tells it from the start of a longer sequence.
        self.times_out = times_out
        # What a name keeps of it, when that is not the keys' one-cell characters.
        self.kept_text = kept

    def shown(self, upper=False):
        """What a refusal shows after "SELECTION ": the last key's character, a
        wide one whole, a mark on a blank of its own; upper-cased where the
        screen takes letters, as the C library does it (one character for one:
        ß stays ß)."""
        last = self.keys[-1] or " "
        if terminal.char_width(last) == 0:
            return " " + last
        return last.upper() if upper and len(last.upper()) == 1 else last

    def kept(self):
        """What it adds to a name being typed."""
        return self.kept_text if self.kept_text is not None else "".join(k for k in self.keys if k)


def key(name):
    return lambda term: term.keys(name)


def raw(data):
    return lambda term: term.bytes(data)


def typed(text):
    return lambda term: term.type(text)


def pasted_bytes(data):
    """Bytes too many for one tmux command (a long reply), written to the pane at
    once through a tmux buffer, as they are."""
    def send(term):
        path = os.path.join(term.dir, "bytes")
        with open(path, "wb") as f:
            f.write(data)
        term.tmux("load-buffer", "-b", "bytes", path)
        term.tmux("paste-buffer", "-b", "bytes", "-d", "-r", "-t", "game")
    return send


def clipboard_reply(length, ender=b"\x07"):
    """An OSC 52 reply of a clipboard's contents, `length` bytes of base64 whose
    letters past byte 4,096 hold digits, A, B, C, Y and N, the keys the screens take."""
    alphabet = b"QUJDRE1234567890YyNnAaBbCc+/"
    return b"\x1b]52;c;" + bytes(alphabet[i % len(alphabet)] for i in range(length)) + ender


# Characters one screen cell can show, and some that take two (wide, emoji): a
# paste is made of both.
PASTE_ALPHABET = "The quick brown fox jumps over the lazy dog: ZOË, Жук, λ & ß! 5-6-7-8-9-0 中 😀 "


def paste_text(refused_everywhere):
    """200 characters without any key the prompt accepts, ending in a '#'."""
    letters = [c for c in PASTE_ALPHABET if c not in refused_everywhere]
    text = "".join(letters[i % len(letters)] for i in range(199)) + "#"
    assert len(text) == 200
    return text


def paste_keys(text):
    return list(text)


def garbage(accepted):
    """The bad keys for a prompt that accepts the characters `accepted`."""
    text = paste_text(accepted)
    items = [Garbage(name, key(name), [None]) for name in (
        "Up", "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown", "Insert", "Delete",
        "F1", "F2", "F5", "F10", "F12", "BTab", "C-a", "C-d", "C-s", "C-q", "Tab")]
    items += [
        Garbage("lone Esc", key("Escape"), [None], times_out=True),
        Garbage("Alt-x", key("M-x"), [None]),
        Garbage("Alt-1", key("M-1"), [None]),
        Garbage("Alt-y", key("M-y"), [None]),
        Garbage("Alt-A", key("M-A"), [None]),
        Garbage("Alt-é", raw(b"\x1b\xc3\xa9"), [None]),
        Garbage("Alt-Up", key("M-Up"), [None]),
        Garbage("é", typed("é"), ["é"]),
        Garbage("Ж", typed("Ж"), ["Ж"]),
        Garbage("ß", typed("ß"), ["ß"]),
        Garbage("wide 中", typed("中"), ["中"]),
        Garbage("emoji", typed("😀"), ["😀"]),
        Garbage("full-width a", typed("ａ"), ["ａ"]),
        Garbage("combining acute", raw("\u0301".encode()), ["\u0301"], kept="\u0301"),
        Garbage("no-break space", raw("\u00a0".encode()), ["\u00a0"]),
        Garbage("zero-width space", raw("\u200b".encode()), [None]),
        Garbage("byte FF", raw(b"\xff"), [None]),
        Garbage("stray continuation byte", raw(b"\x80"), [None]),
        Garbage("overlong slash", raw(b"\xc0\xaf"), [None, None]),
        Garbage("surrogate", raw(b"\xed\xa0\x80"), [None, None, None]),
        Garbage("UTF-8 cut short", raw(b"\xe4\xb8"), [None], times_out=True),
        Garbage("UTF-8 cut by a letter", raw(b"\xc3k"), [None, "k"]),
        # 8-bit controls that start a key's sequence: one key without a character.
        Garbage("8-bit CSI arrow", raw(b"\x9bA"), [None]),
        Garbage("UTF-8 encoded CSI arrow", raw(b"\xc2\x9bA"), [None]),
        Garbage("8-bit SS3 F1", raw(b"\x8fP"), [None]),
        # What terminals send besides keys: replies to queries, of any length, and
        # reports of modes an earlier program left on. None is a key.
        Garbage("OSC title reply", raw(b"\x1b]0;title\x07"), []),
        Garbage("OSC 11 colour reply", raw(b"\x1b]11;rgb:0000/0000/0000\x1b\\"), []),
        Garbage("DCS reply", raw(b"\x1bP1$r0m\x1b\\"), []),
        Garbage("DCS b", raw(b"\x1bPb\x1b\\"), []),
        Garbage("APC reply", raw(b"\x1b_Gi=1;OK\x1b\\"), []),
        Garbage("8-bit OSC reply", raw(b"\x9d11;rgb:ffff/ffff/ffff\x9c"), []),
        Garbage("UTF-8 encoded OSC reply", raw(b"\xc2\x9d11;rgb:0/0/0\xc2\x9c"), []),
        Garbage("4,200-byte OSC", pasted_bytes(clipboard_reply(4200, b"\x1b\\")), []),
        Garbage("10 KB OSC 52 clipboard reply", pasted_bytes(clipboard_reply(10 * 1024)), []),
        Garbage("focus in", raw(b"\x1b[I"), []),
        Garbage("focus out", raw(b"\x1b[O"), []),
        Garbage("X10 mouse click", raw(b"\x1b[M !!"), []),
        Garbage("UTF-8 mouse click", raw(b"\x1b[M \xc3\x80\xc2\xa0"), []),
        Garbage("SGR mouse click", raw(b"\x1b[<0;12;5M\x1b[<0;12;5m"), []),
        Garbage("SGR mouse move", raw(b"\x1b[<35;40;12M"), []),
        Garbage("SGR mouse wheel", raw(b"\x1b[<64;40;12M\x1b[<65;40;12M"), []),
        Garbage("urxvt mouse click", raw(b"\x1b[32;40;12M"), []),
        Garbage("bracketed paste markers", raw(b"\x1b[200~\x1b[201~"), []),
        Garbage("cursor position report", raw(b"\x1b[24;80R"), []),
        Garbage("cursor position report in row 1", raw(b"\x1b[1;5R"), []),
        Garbage("device attributes", raw(b"\x1b[?62;22c\x1b[>41;380;0c"), []),
        Garbage("status report", raw(b"\x1b[0n"), []),
        Garbage("mode report", raw(b"\x1b[?2004;1$y"), []),
        Garbage("window report", raw(b"\x1b[8;25;80t"), []),
        Garbage("8-bit reports", raw(b"\x9b<0;1;1M\x9bI\x9b24;80R\x9b200~"), []),
        Garbage("paste of 200 characters", lambda term: term.paste(text), paste_keys(text)),
        Garbage("bracketed paste of 200 characters",
                raw(b"\x1b[200~" + text.encode() + b"\x1b[201~"), paste_keys(text)),
    ]
    for item in items:
        assert not any(k in accepted for k in item.keys if k), item.name
    return items


class BadInput(game.GameTest):
    def refuses_all(self, accepted, expect_refusal, markers, upper=False):
        """Sends every bad key in turn; after each the screen shows its refusal,
        and after a report still the refusal before it: it was no key. A refused
        marker key between two shows that the bad one was taken whole."""
        pid = self.program_pid()
        self.player.term.type(markers[0])
        shown = markers[0].upper() if upper else markers[0]
        expect_refusal(shown, "marker")
        for i, item in enumerate(garbage(accepted)):
            if item.keys:
                item.send(self.player.term)
                expect_refusal(item.shown(upper), item.name)
            else:
                self.send_settled(item, pid, always=True)
                expect_refusal(shown, "no key from " + item.name)
            marker = markers[(i + 1) % 2]
            self.player.term.type(marker)
            shown = marker.upper() if upper else marker
            expect_refusal(shown, "the marker after " + item.name)

    def send_settled(self, item, pid, always=False):
        """Sends a bad key; one that only the escape timeout ends, or a report
        when `always`, is waited out (the program has read it and sleeps with no
        timeout, and what it drew has had time to show), so that the next key
        cannot join it, and the screen shows what came of it."""
        before = terminal.bytes_read(pid)
        item.send(self.player.term)
        if (item.times_out or always) and not terminal.wait_until(
                lambda: terminal.bytes_read(pid) > before and terminal.waits_without_timeout(pid),
                terminal.DEADLINE):
            raise AssertionError("the program never settled after " + item.name)
        if always:
            time.sleep(0.1)

    def test_every_single_key_prompt_refuses_bad_keys(self):
        player = self.start()
        p = player
        p.expect(game.intro_screen(), "the intro")
        # An arrow is one key: it ends the intro and nothing of it reaches the next screen.
        p.term.keys("Up")
        p.expect(count_screen(), "the player count")
        self.refuses_all("1234", lambda shown, what: p.expect(count_screen(shown), "count refusing " + what),
                         "89")
        p.term.type("2")
        p.enter_name(1, "Ann")
        p.enter_name(2, "Bob")
        p.scores = {1: 0, 2: 0}
        p.expect(sound_screen(), "the sound question")
        self.refuses_all("yYnN", lambda shown, what: p.expect(sound_screen(shown), "sound refusing " + what),
                         "qw", upper=True)
        p.term.type("n")

        boxes = p.board(1, 1)
        self.refuses_all("123", lambda shown, what: p.board(1, 1, rejected=shown), "89")
        p.term.type("1")
        points = boxes[0][1]
        question = p.question(1, points)
        self.refuses_all("aAbBcC", lambda shown, what: p.question(1, points, rejected=shown), "xz", upper=True)
        right, explanation = p.key.answer(question)
        p.term.type(right)
        p.verdict(1, points, question, right, right, explanation)
        # Any key goes on, a function key or a lone Esc as much as a letter, each as one key.
        p.term.keys("F5")
        p.turn(2, 1, go_on=key("M-x"))
        p.expect(game.summary_screen(1, p.names, p.scores), "the summary of round 1")
        p.term.keys("Escape")
        for round_number in range(2, 11):
            for who in (1, 2):
                p.turn(who, round_number, answer_right=who == 1)
            if round_number < 10:
                p.expect(game.summary_screen(round_number, p.names, p.scores),
                         "the summary of round %d" % round_number)
                p.term.keys("PageDown")
        p.expect(game.final_screen(p.names, p.scores), "the final standings")
        p.term.type("é")
        p.expect(again_screen(), "the play-again question")
        self.refuses_all("yYnN", lambda shown, what: p.expect(again_screen(shown), "again refusing " + what),
                         "qw", upper=True)
        p.term.type("y")
        p.expect(same_screen(), "the same-players question")
        self.refuses_all("yYnN", lambda shown, what: p.expect(same_screen(shown), "same refusing " + what),
                         "qw", upper=True)
        p.term.type("y")
        p.scores = {1: 0, 2: 0}
        p.choose_sound("N")
        p.board(1, 1)

    def test_reports_are_no_keys_where_any_key_counts(self):
        """The opening screen and the facts after a verdict go on at any key: no
        reply or report takes them past, nor picks a box or answers."""
        p = self.start()
        pid = self.program_pid()
        reports = [item for item in garbage("") if not item.keys]

        def send_all(check):
            for item in reports:
                self.send_settled(item, pid, always=True)
                check(item.name)

        p.expect(game.intro_screen(), "the intro")
        send_all(lambda what: p.expect(game.intro_screen(), "the intro after " + what))
        p.term.type(" ")
        p.expect(count_screen(), "the player count")
        p.term.type("1")
        p.enter_name(1, "Ann")
        p.scores = {1: 0}
        p.choose_sound("n")
        boxes = p.board(1, 1)
        send_all(lambda what: p.board(1, 1))
        p.term.type("1")
        question = p.question(1, boxes[0][1])
        send_all(lambda what: p.question(1, boxes[0][1]))
        right, explanation = p.key.answer(question)
        p.term.type(right)
        verdict = p.verdict(1, boxes[0][1], question, right, right, explanation)

        def still_the_verdict(what):
            shown = p.term.screen()
            if shown != verdict:
                raise AssertionError("the verdict went on after %s:\n%s" % (what, shown.dump()))
        send_all(still_the_verdict)
        p.term.type(" ")
        p.board(1, 2)

    def test_names_keep_every_printable_character(self):
        p = self.start()
        pid = self.program_pid()
        p.expect(game.intro_screen(), "the intro")
        p.term.type(" ")
        p.expect(count_screen(), "the player count")
        p.term.type("4")

        # Player 1: letters typed one by one, a bad key before each; every printable
        # character is kept (a combining mark on the letter before it), nothing else,
        # up to 30 columns.
        p.expect(name_screen(1), "the first name screen")
        letters = "Zoë Çelik-Жук de la Fontaine!"
        items = [item for item in garbage("") if "paste" not in item.name]
        typed_so_far = ""
        for i, item in enumerate(items):
            self.send_settled(item, pid)
            letter = letters[i % len(letters)]
            p.term.type(letter)
            typed_so_far += item.kept() + letter
            name = game.typed_name(typed_so_far)
            p.expect(name_screen(1, name), "name 1 after %s and %r" % (item.name, letter))
        p.expect(name_screen(1, name), "name 1 typed")
        # A full name takes no more; Backspace makes room again.
        p.term.type("XY")
        name = game.typed_name(name + "XY")
        p.expect(name_screen(1, name), "name 1 full")
        p.term.keys("BSpace")
        p.term.type("!")
        name = game.typed_name(name[:-1] + "!")
        p.expect(name_screen(1, name), "name 1 with its last character replaced")
        p.term.keys("Enter")
        p.names[1] = name

        # Player 2: a paste of 200 characters keeps the first 30 the screen can show.
        text = paste_text("")
        p.expect(name_screen(2), "the second name screen")
        p.term.paste(text)
        name2 = game.typed_name(text)
        p.expect(name_screen(2, name2), "name 2 pasted")
        p.term.keys("Enter")
        p.names[2] = name2

        # Player 3: the same paste bracketed; the markers are dropped whole.
        p.expect(name_screen(3), "the third name screen")
        p.term.bytes(b"\x1b[200~" + text.encode() + b"\x1b[201~")
        p.expect(name_screen(3, name2), "name 3 pasted between markers")
        p.term.keys("Enter")
        p.names[3] = name2

        # Player 4: nothing but keys without a character: an empty name.
        p.expect(name_screen(4), "the fourth name screen")
        for item in items:
            if not item.kept():
                self.send_settled(item, pid)
        p.term.type("Ж")
        p.expect(name_screen(4, "Ж"), "name 4 after the keys without a character")
        # Backspace takes the whole character, both of its bytes.
        p.term.keys("BSpace")
        p.expect(name_screen(4, ""), "name 4 empty again")
        p.term.keys("Enter")
        p.names[4] = ""

        p.scores = {1: 0, 2: 0, 3: 0, 4: 0}
        p.choose_sound("n")
        # The names show as typed on the turn screens and in the summary.
        for who in range(1, 5):
            p.turn(who, 1, answer_right=who % 2 == 1)
        p.expect(game.summary_screen(1, p.names, p.scores), "the summary of round 1")

    def test_keys_typed_ahead_are_kept(self):
        p = self.start()
        # A key for the intro and one for the player count, at once.
        p.term.type("x2")
        p.expect(name_screen(1), "the first name screen")
        # One paste holds both names and the sound answer: each lands on its screen.
        p.term.paste("Alice\nBob\nn")
        p.names = {1: "Alice", 2: "Bob"}
        p.scores = {1: 0, 2: 0}
        boxes = p.board(1, 1)
        # The pick and a wrong letter, then a key for the verdict, all typed at once.
        p.term.type("3")
        question = p.question(1, boxes[2][1])
        right, _ = p.key.answer(question)
        wrong = "A" if right != "A" else "B"
        p.term.type(wrong + " 2")
        p.question(2, None)

    def test_keys_typed_during_a_jingle_are_dropped(self):
        p = self.start()
        p.setup(["Ann"], sound="y")
        boxes = p.board(1, 1)
        p.term.type("1")
        question = p.question(1, boxes[0][1])
        right, explanation = p.key.answer(question)
        p.term.type(right)
        # The verdict stands while the jingle plays; the prompt comes once it is over.
        verdict = game.verdict_screen(1, "Ann", p.scores[1] + boxes[0][1], boxes[0][1], question, right, right,
                                      [explanation, "", ""])
        p.term.wait_for(lambda s: s.row(15) == verdict.row(15) and
                        s.row(17).strip() == explanation and s.row(22) == "",
                        "the verdict, without the prompt, while the jingle plays")
        # Keys for the verdict and the next board, typed before either could be seen:
        # dropped, so the verdict waits for a key with its prompt showing.
        p.term.type("x1")
        p.verdict(1, boxes[0][1], question, right, right, explanation)
        time.sleep(0.5)
        p.expect(game.verdict_screen(1, "Ann", p.scores[1], boxes[0][1], question, right, right,
                                     [p.term.screen().text(10, 17 + i, 71).rstrip() for i in range(3)]),
                 "the verdict still waiting for its key")
        # A key typed at the verdict now counts, and the board waits for its own.
        p.term.type(" ")
        p.board(1, 2)
        time.sleep(0.3)
        p.board(1, 2)

    def test_keys_typed_during_the_fanfare_are_dropped(self):
        p = self.start()
        pid = self.program_pid()
        p.setup(["Ann"], sound="y")
        for round_number in range(1, 11):
            p.turn(1, round_number, answer_right=False)  # no jingles on the way
        final = game.final_screen(p.names, p.scores)
        # The standings stand while the fanfare plays; the prompt comes once it is over.
        p.term.wait_for(lambda s: s.row(7) == final.row(7) and s.row(20) == "",
                        "the final standings, without the prompt, while the fanfare plays")
        # Typed while the fanfare plays: "play another game?" must not be answered unseen.
        p.term.type("nn")
        p.term.wait_for(lambda s: not final.differences(s), "the final standings after the fanfare",
                        deadline=40)
        if not terminal.wait_until(lambda: terminal.waits_without_timeout(pid), terminal.DEADLINE):
            raise AssertionError("the game never waited for a key after the fanfare")
        p.expect(final, "the final standings, waiting for a key after the fanfare")
        p.term.type(" ")
        p.expect(again_screen(), "the play-again question")
        time.sleep(0.3)
        p.expect(again_screen(), "the play-again question, waiting for its own key")

    def test_wide_and_combining_names_at_the_limit(self):
        p = self.start()
        p.expect(game.intro_screen(), "the intro")
        p.term.type(" ")
        p.expect(count_screen(), "the player count")
        p.term.type("4")
        # A wide character that would pass column 30 is refused; a narrow one still fits.
        p.expect(name_screen(1), "the first name screen")
        p.term.type("A" + "日" * 15)
        p.expect(name_screen(1, "A" + "日" * 14), "29 columns: the last wide character refused")
        p.term.type("b")
        p.expect(name_screen(1, "A" + "日" * 14 + "b"), "30 columns with a narrow letter")
        p.term.type("é😀")
        p.expect(name_screen(1, "A" + "日" * 14 + "b"), "a full name takes nothing more")
        p.term.keys("Enter")
        # Thirty letters each with a combining mark: 30 columns; a mark alone at the
        # start, and one after a refused letter, are not stored.
        p.expect(name_screen(2), "the second name screen")
        p.term.bytes("́".encode())
        p.term.type("é" * 30 + "ẍ")
        p.expect(name_screen(2, "é" * 30), "30 letters with their marks")
        # Backspace removes a letter with its mark, and a wide character whole.
        p.term.keys("BSpace")
        p.term.type("中")
        p.expect(name_screen(2, "é" * 29), "no room for a wide character in one column")
        p.term.keys("BSpace")
        p.term.type("中")
        p.expect(name_screen(2, "é" * 28 + "中"), "a wide character in the two columns freed")
        p.term.keys("BSpace")
        p.expect(name_screen(2, "é" * 28), "Backspace over the wide character")
        p.term.type("Zoë")
        name2 = game.typed_name("é" * 28 + "Zoë")
        p.expect(name_screen(2, name2), "name 2 typed")
        p.term.keys("Enter")
        p.expect(name_screen(3), "the third name screen")
        p.term.type("A日本B€😀C")
        p.expect(name_screen(3, "A日本B€😀C"), "name 3: CJK, the euro sign and an emoji")
        p.term.keys("Enter")
        p.expect(name_screen(4), "the fourth name screen")
        p.term.type("山田太郎")
        p.expect(name_screen(4, "山田太郎"), "name 4 in CJK only")
        p.term.keys("Enter")
        p.names = {1: "A" + "日" * 14 + "b", 2: name2, 3: "A日本B€😀C", 4: "山田太郎"}
        p.scores = {1: 0, 2: 0, 3: 0, 4: 0}
        p.choose_sound("n")
        # Drawn in their columns on the turn, question and verdict screens and the summary.
        for who in range(1, 5):
            p.turn(who, 1, answer_right=who % 2 == 1)
        p.expect(game.summary_screen(1, p.names, p.scores), "the summary of round 1")


if __name__ == "__main__":
    game.main()
