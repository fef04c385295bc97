"""Touch play on a phone and a tablet: the game's keys as buttons of at least
44x44 CSS px inside the window, the 80x25 screen scaled to the width of a
portrait phone with the buttons below it, a whole game for two by touch alone
with the names typed with the device's keyboard and an input method; a desktop
without a touch screen sees no buttons, and a click on its screen lets an input
method type a name. And bad input by touch: storms of random
taps, multi-touch, taps during a jingle, rotation during a jingle, a composition
cancelled halfway, zoom during a name."""

import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402
import touch  # noqa: E402


class Touch(page_test.PageTest):
    def start_on(self, device, url=None):
        self.page = page_test.PageTest.chromium.new_page()
        self.addCleanup(self.page.close)
        touch.emulate(self.page, *device)
        self.page.open(url or page_test.site_url())
        self.fingers = touch.Touch(self.page)
        self.player = game.Player(self.fingers, page_test.PageTest.key)
        return self.player

    def assertLaidOutForTouch(self, what):
        layout = self.fingers.layout()
        width, height = layout["width"], layout["height"]
        self.assertTrue(layout["keypadShown"], "no buttons " + what)
        self.assertEqual(sorted(b["label"] for b in layout["buttons"]), sorted(touch.BUTTONS))
        inside = lambda box: box[0] >= 0 and box[1] >= 0 and box[2] <= width + 0.01 and box[3] <= height + 0.01
        for button in layout["buttons"]:
            left, top, right, bottom = button["box"]
            self.assertGreaterEqual(right - left, 44, "button %s %s: %s" % (button["label"], what, touch.describe(layout)))
            self.assertGreaterEqual(bottom - top, 44, "button %s %s" % (button["label"], what))
            self.assertTrue(inside(button["box"]), "button %s outside the window %s: %s"
                            % (button["label"], what, touch.describe(layout)))
            self.assertGreaterEqual(top, layout["screen"][3] - 0.5, "button %s over the screen %s" % (button["label"], what))
        for number, box in enumerate(layout["rows"], 1):
            self.assertTrue(inside(box), "row %d outside the window %s: %s" % (number, what, box))
        return layout

    def test_a_whole_game_for_two_by_touch_on_a_phone_and_a_tablet(self):
        for name, device in [("phone", touch.PHONE), ("tablet", touch.TABLET)]:
            with self.subTest(device=name):
                player = self.start_on(device)
                player.expect(game.intro_screen(), "the intro on the " + name)
                layout = self.assertLaidOutForTouch("on the " + name)
                if name == "phone":
                    # Portrait: the screen takes the window's width, the buttons below.
                    self.assertGreaterEqual(layout["screen"][2] - layout["screen"][0], 0.9 * layout["width"])
                player.setup(["Ann", "日本"])
                player.play_game(answer_right=lambda round_number, p: (round_number + p) % 2 == 0)
                status, _ = player.stop()
                self.assertEqual(status, 0)
                self.assertLaidOutForTouch("at the closing notice on the " + name)
                self.assertNoPageErrors()

    def test_each_tap_is_one_key_and_an_input_method_keeps_only_its_commit(self):
        player = self.start_on(touch.PHONE)
        player.expect(game.intro_screen(), "the intro")
        self.fingers.type("x1")
        player.expect(game.name_screen(1), "the name screen")
        self.fingers.type("AAA")
        self.fingers.keys("Backspace")
        player.expect(game.name_screen(1, "AA"), "three taps of A and one of Backspace")
        # A composition, then its commit: the commit only.
        self.fingers.compose("にほん", "日本")
        player.expect(game.name_screen(1, "AA日本"), "a composition committed")
        # A composition cancelled halfway adds nothing.
        self.fingers.tap_screen()
        self.page.call("Input.imeSetComposition", text="かん", selectionStart=2, selectionEnd=2)
        self.page.call("Input.imeSetComposition", text="", selectionStart=0, selectionEnd=0)
        time.sleep(0.3)
        player.expect(game.name_screen(1, "AA日本"), "a composition cancelled")
        # The device's keyboard types letters, and its Enter ends the name.
        self.fingers.keyboard("ko")
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "typing", "the keyboard up for a name")
        self.page.key("Enter")
        player.names = {1: "AA日本ko"}
        player.scores = {1: 0}
        player.expect(game.sound_screen(), "the sound question")
        self.assertNotEqual(self.page.evaluate("document.activeElement.id"), "typing",
                            "the device's keyboard still up once the name has ended")
        self.fingers.type("n")
        player.board(1, 1)
        self.assertNoPageErrors()

    def test_a_desktop_without_a_touch_screen_sees_no_buttons(self):
        self.start()
        layout = touch.Touch(self.page).layout()
        self.assertFalse(layout["keypadShown"], "buttons on a desktop")
        self.assertIn("keyboard", self.page.evaluate("document.getElementById('help').textContent"))
        self.assertFalse(self.page.evaluate("document.body.classList.contains('touch')"))

    def test_on_a_desktop_a_click_on_the_screen_lets_an_input_method_type_a_name(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.type("x1")
        player.expect(game.name_screen(1), "the name screen")
        left, top, right, bottom = touch.Touch(self.page).layout()["screen"]
        for kind in ("mousePressed", "mouseReleased"):
            self.page.call("Input.dispatchMouseEvent", type=kind, x=(left + right) / 2, y=(top + bottom) / 2,
                           button="left", clickCount=1)
        for end in range(1, 4):
            self.page.call("Input.imeSetComposition", text="にほん"[:end], selectionStart=end, selectionEnd=end)
        self.page.call("Input.insertText", text="日本")
        player.expect(game.name_screen(1, "日本"), "a name committed by an input method")
        # Keys typed with the field focused still count once each.
        self.page.type("ab")
        self.page.key("Backspace")
        player.expect(game.name_screen(1, "日本a"), "keys typed after the composition")
        self.assertNoPageErrors()

    def test_storms_of_taps_multi_touch_and_rotation_never_break_the_game(self):
        player = self.start_on(touch.PHONE, page_test.served_url())
        player.expect(game.intro_screen(), "the intro")
        rng = random.Random(20)
        layout = self.fingers.layout()
        # Hundreds of taps anywhere in the window, buttons and screen alike, with
        # multi-touch among them.
        for n in range(300):
            if n % 25 == 0:
                points = [{"x": rng.uniform(0, layout["width"]), "y": rng.uniform(0, layout["height"]), "id": i}
                          for i in range(3)]
                self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=points)
                self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            else:
                self.fingers.tap(rng.uniform(0, layout["width"]), rng.uniform(0, layout["height"]))
        time.sleep(0.5)
        shown = self.page.wait_for(lambda s: True, "a screen after the storm")
        self.assertEqual(shown.exit, None, "the game ended in a storm of taps")
        self.assertNoPageErrors()
        # A fresh game: taps and rotation during a jingle are dropped, and the
        # verdict waits for a tap of its own.
        player = self.start_on(touch.PHONE, page_test.served_url())
        player.setup(["Ann"], sound="y")
        boxes = player.board(1, 1)
        self.fingers.type("1")
        question = player.question(1, boxes[0][1])
        right, explanation = self.key.answer(question)
        self.fingers.type(right)
        time.sleep(0.3)
        self.fingers.keys("Enter", "1")
        touch.emulate(self.page, 844, 390, 3)  # turned to landscape
        self.fingers.keys("2")
        touch.emulate(self.page, *touch.PHONE)
        shown = player.verdict(1, boxes[0][1], question, right, right, explanation)
        time.sleep(0.5)
        player.expect(game.verdict_screen(1, "Ann", player.scores[1], boxes[0][1], question, right, right,
                                          [shown.text(10, 17 + i, 71).rstrip() for i in range(3)]),
                      "the verdict still waiting after taps during its jingle")
        self.assertLaidOutForTouch("after turning during a jingle")
        self.fingers.type(" ")
        player.board(1, 2)
        self.assertNoPageErrors()

    def test_zoom_during_a_name_keeps_every_letter_once(self):
        player = self.start_on(touch.TABLET)
        player.expect(game.intro_screen(), "the intro")
        self.fingers.type("x1")
        player.expect(game.name_screen(1), "the name screen")
        typed = ""
        for zoom, letters in [(1, "Ma"), (2, "ri"), (3, "ko"), (0.5, "!")]:
            touch.emulate(self.page, round(820 / zoom), round(1180 / zoom), 2 * zoom)
            self.fingers.keyboard(letters)
            typed += letters
            player.expect(game.name_screen(1, typed), "the name at %d %% zoom" % (zoom * 100))
            self.assertLaidOutForTouch("at %d %% zoom" % (zoom * 100))
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
