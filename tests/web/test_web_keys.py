"""Keys count only for what the player has seen: keys typed while a jingle or the
fanfare plays are dropped, by the program (the page hands it every key, with when
it came), so are the browser's own keys (function keys, Ctrl, Alt and Meta
combinations) everywhere, a key held down repeats only on the screen where it
went down, and a paste of any length types what the screen takes and keeps its
final line end."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402
from test_web_bad_input import PASTE  # noqa: E402


# From then on, window.__handed counts the keys the page hands to the program.
COUNT_HANDED = ("window.__handed = 0; (function (nextKey) { triviast.nextKey = function (wakeUp) {"
                " nextKey(function (code) { ++window.__handed; wakeUp(code); }); }; })(triviast.nextKey)")


class KeysSeen(page_test.PageTest):
    def handed(self):
        return self.page.evaluate("window.__handed")

    def wait_for_prompt(self, row, deadline=40):
        """Waits for the prompt that follows a jingle, reading only that row."""
        end = time.monotonic() + deadline
        script = "document.getElementById('screen').children[%d].textContent.trim()" % (row - 1)
        while self.page.evaluate(script) != "PRESS ANY KEY TO CONTINUE.":
            self.assertLess(time.monotonic(), end, "no prompt on row %d" % row)
            time.sleep(0.05)

    def still(self, expected, what):
        """`expected` is on the page now and half a second later: no key went past it."""
        self.player.expect(expected, what)
        time.sleep(0.5)
        self.player.expect(expected, what + ", half a second later")

    def test_keys_typed_during_a_jingle_are_dropped_by_the_program(self):
        player = self.start(page_test.served_url())
        self.page.evaluate(COUNT_HANDED)
        player.setup(["Ann"], sound="y")
        # One key 0.5 s into the jingle would end the verdict before its prompt
        # shows; Space then 2 would also pick box 2 of a turn screen never seen.
        for round_number, typed in [(1, ["x"]), (2, [" ", "2"]), (3, ["Enter", "1"])]:
            boxes = player.board(1, round_number)
            self.page.type("1")
            question = player.question(1, boxes[0][1])
            right, explanation = self.key.answer(question)
            self.page.type(right)
            time.sleep(0.5)
            handed = self.handed()
            self.page.keys(*typed)
            self.wait_for_prompt(22)
            shown = player.verdict(1, boxes[0][1], question, right, right, explanation)
            verdict = game.verdict_screen(1, "Ann", player.scores[1], boxes[0][1], question, right, right,
                                          [shown.text(10, 17 + i, 71).rstrip() for i in range(3)])
            self.still(verdict, "the verdict after %r typed during its jingle" % typed)
            self.assertEqual(self.handed() - handed, len(typed),
                             "keys of %r typed during the jingle that the page handed to the program" % typed)
            self.page.type(" ")
        boxes = player.board(1, 4)
        self.still(game.board_screen(1, "Ann", player.scores[1], 4, boxes),
                   "the turn screen of round 4 waiting for its own key")
        self.assertNoPageErrors()

    def test_a_key_during_the_fanfare_is_dropped_by_the_program(self):
        player = self.start(page_test.served_url())
        self.page.evaluate(COUNT_HANDED)
        player.setup(["Ann"], sound="y")
        for round_number in range(1, 11):
            player.turn(1, round_number, answer_right=False)  # no jingles on the way
        final = game.final_screen(player.names, player.scores)
        player.term.wait_for(lambda s: s.row(7) == final.row(7) and s.row(20) == "",
                             "the final standings, without the prompt, while the fanfare plays")
        # "Play another game?" must not be answered unseen.
        handed = self.handed()
        self.page.type("n")
        time.sleep(5)
        self.page.type("n")
        self.wait_for_prompt(20)
        self.still(final, "the final standings after the fanfare")
        self.assertEqual(self.handed() - handed, 2, "keys typed during the fanfare that the page handed over")
        self.page.type(" ")
        self.still(game.again_screen(), "the play-again question waiting for its own key")
        self.assertNoPageErrors()

    def hold(self, key, repeats):
        """A key held down: pressed, then sent again by the keyboard's repeat."""
        for n in range(repeats + 1):
            self.page.call("Input.dispatchKeyEvent", type="keyDown", key=key, text=key, unmodifiedText=key,
                           autoRepeat=n > 0, windowsVirtualKeyCode=ord(key.upper()))
        self.page.call("Input.dispatchKeyEvent", type="keyUp", key=key, windowsVirtualKeyCode=ord(key.upper()))

    def test_a_held_key_repeats_on_the_screen_where_it_went_down_only(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.type("x")
        player.expect(game.count_screen(), "the player count")
        # 1 held on the player count: one player, and nothing in the name.
        self.hold("1", 19)
        self.still(game.name_screen(1), "the name screen after 1 held on the player count")
        # In a name a held key types, as in any text field.
        self.hold("a", 4)
        self.still(game.name_screen(1, "aaaaa"), "a held down in the name")
        self.page.keys("Enter")
        player.names, player.scores = {1: "aaaaa"}, {1: 0}
        # Enter held past the name: the sound question still waits for its answer.
        self.page.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Enter", code="Enter",
                       windowsVirtualKeyCode=13, autoRepeat=True)
        self.still(game.sound_screen(), "the sound question after Enter repeated")
        self.assertNoPageErrors()

    def test_the_browsers_keys_are_never_a_game_key(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        browsers = [("F11", ()), ("F5", ()), ("F1", ()), ("c", ("Control",)), ("Enter", ("Control",)),
                    ("2", ("Alt",)), ("ArrowLeft", ("Alt",)), ("v", ("Meta",)), ("t", ("Control", "Shift"))]
        for key, modifiers in browsers:
            self.page.key(key, modifiers)
        self.still(game.intro_screen(), "the intro after the browser's keys")
        self.page.type("x")
        player.choose_players(["Ann"])
        player.choose_sound("n")
        boxes = player.board(1, 1)
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        right, explanation = self.key.answer(question)
        self.page.type(right)
        shown = player.verdict(1, boxes[0][1], question, right, right, explanation)
        # At "press any key", going full screen dismisses nothing.
        for key, modifiers in browsers:
            self.page.key(key, modifiers)
        self.still(game.verdict_screen(1, "Ann", player.scores[1], boxes[0][1], question, right, right,
                                       [shown.text(10, 17 + i, 71).rstrip() for i in range(3)]),
                   "the verdict after the browser's keys")
        self.page.type(" ")
        player.board(1, 2)
        self.assertNoPageErrors()

    def test_a_paste_of_any_length_keeps_its_final_line_end(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.type("x")
        player.expect(game.count_screen(), "the player count")
        self.page.type("2")
        # 100,000 characters, the last a line end: the name takes its first 30.
        player.expect(game.name_screen(1), "the first name screen")
        self.page.evaluate(PASTE % ("Ann" + "z" * 99996 + "\n"))
        player.expect(game.name_screen(2), "the second name screen after a paste of 100,000 characters")
        # Without a line end: typed up to what the name takes, and nothing more.
        self.page.evaluate(PASTE % ("B" * 100000))
        player.expect(game.name_screen(2, "B" * 30), "a paste of 100,000 letters")
        self.page.keys("Enter")
        player.names = {1: "Ann" + "z" * 27, 2: "B" * 30}
        player.scores = {1: 0, 2: 0}
        player.expect(game.sound_screen(), "the sound question")
        self.page.type("n")
        player.board(1, 1)
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
