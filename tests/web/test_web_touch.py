"""Touch play on phones, a landscape phone and a tablet. Where 80 columns would
be too small to read (a portrait phone), the screen's words large, each choice a
button, nothing to scroll sideways, and a switch to the 80x25 screen and back
that is remembered; wider windows keep the 80x25 screen. The buttons under the
screen are the keys the screen takes, at least 44x44 CSS px, one group on one
row. A tap is a pointer's own (a finger resting elsewhere takes nothing away);
a tap on a box or an answer is its key, at "press any key" a tap on the screen
goes on, and the typing field (the device's keyboard) has the focus on a name
only. Whole games by touch alone, on the things themselves in the large view;
and bad input by touch: storms of taps, multi-touch, taps during a jingle,
rotation during a jingle, a composition cancelled halfway, zoom during a name."""

import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402
import touch  # noqa: E402

FOCUSED = "document.activeElement.id"


class Touch(page_test.PageTest):
    def start_on(self, device, url=None, on_items=False):
        self.new_page()
        touch.emulate(self.page, *device)
        self.page.open(url or page_test.site_url())
        self.fingers = touch.Touch(self.page, on_items)
        self.player = game.Player(self.fingers, page_test.PageTest.key)
        return self.player

    def assertLaidOutForTouch(self, what, keys=None, large=None):
        layout = self.fingers.layout()
        width, height = layout["width"], layout["height"]
        if large is not None:
            self.assertEqual(layout["large"], large, "the large view %s" % what)
        self.assertTrue(layout["keypadShown"], "no buttons " + what)
        if keys is not None:
            self.assertEqual([b["label"] for b in layout["buttons"]], list(keys), "the buttons " + what)
        inside = lambda box: box[0] >= 0 and box[1] >= 0 and box[2] <= width + 0.01 and box[3] <= height + 0.01
        # The keys a screen takes are one group: never split across rows.
        self.assertEqual(len({b["box"][1] for b in layout["buttons"]}), 1, "buttons on two rows %s: %s"
                         % (what, touch.describe(layout)))
        for button in layout["buttons"]:
            left, top, right, bottom = button["box"]
            self.assertGreaterEqual(right - left, 44, "button %s %s: %s" % (button["label"], what, touch.describe(layout)))
            self.assertGreaterEqual(bottom - top, 44, "button %s %s" % (button["label"], what))
            self.assertTrue(inside(button["box"]), "button %s outside the window %s: %s"
                            % (button["label"], what, touch.describe(layout)))
        self.assertLessEqual(layout["pageScrollWidth"], width, "the page scrolls sideways " + what)
        if layout["large"]:
            self.assertLessEqual(layout["viewScrollWidth"], layout["viewWidth"], "the view scrolls sideways " + what)
            self.assertTrue(layout["texts"] or layout["choices"], "an empty view " + what)
            for shown in layout["texts"] + layout["choices"]:
                self.assertGreaterEqual(shown["fontSize"], 16, "%r %s" % (shown.get("text", shown.get("label")), what))
            for choice in layout["choices"]:
                self.assertGreaterEqual(choice["box"][3] - choice["box"][1], 48, "choice %r %s" % (choice["label"], what))
                self.assertLessEqual(choice["box"][2], width + 0.01, "choice %r %s" % (choice["label"], what))
        else:
            for button in layout["buttons"]:
                self.assertGreaterEqual(button["box"][1], layout["screen"][3] - 0.5,
                                        "button %s over the screen %s" % (button["label"], what))
            for number, box in enumerate(layout["rows"], 1):
                self.assertTrue(inside(box), "row %d outside the window %s: %s" % (number, what, box))
        return layout

    def test_whole_games_by_touch_large_on_phones_and_on_the_screen_elsewhere(self):
        for name, device, large in [("phone", touch.PHONE, True), ("small phone", touch.SMALL_PHONE, True),
                                    ("landscape phone", touch.LANDSCAPE, False), ("tablet", touch.TABLET, False)]:
            with self.subTest(device=name):
                # In the large view, every choice is tapped on the view's own button.
                player = self.start_on(device, on_items=large)
                player.expect(game.intro_screen(), "the intro on the " + name)
                self.assertLaidOutForTouch("at the intro on the " + name, ["Continue"], large)
                self.fingers.type("x")
                player.expect(game.count_screen(), "the count on the " + name)
                self.assertLaidOutForTouch("at the player count on the " + name, "1234", large)
                self.assertNotEqual(self.page.evaluate(FOCUSED), "typing", "the keyboard up off a name")
                player.choose_players(["Ann", "日本"])
                player.choose_sound("n")
                self.assertLaidOutForTouch("at the turn screen on the " + name, "123", large)
                player.play_game(answer_right=lambda round_number, p: (round_number + p) % 2 == 0)
                status, _ = player.stop()
                self.assertEqual(status, 0)
                self.assertLaidOutForTouch("at the closing notice on the " + name, ["Play again"], large)
                # A tap on the screen starts the game again.
                self.fingers.tap_screen()
                player.expect(game.intro_screen(), "the intro again on the " + name)
                self.assertNoPageErrors()

    def test_a_tap_on_a_box_or_an_answer_is_its_key_and_a_tap_on_the_screen_goes_on(self):
        player = self.start_on(touch.TABLET)
        player.setup(["Ann"])
        boxes = player.board(1, 1)
        meaning = self.page.evaluate("Array.from(document.querySelectorAll('#view button')).map(function (b) {"
                                     " return b.textContent; })")
        self.assertEqual([text.split(",")[0] for text in meaning], ["CATEGORY 1", "CATEGORY 2", "CATEGORY 3"])
        layout = self.fingers.layout()
        left, top = layout["rows"][0][0], layout["rows"][0][1]
        cell_width = (layout["rows"][0][2] - left) / 80
        cell_height = layout["rows"][0][3] - top

        def tap_cell(column, row, resting=None):
            self.fingers.tap(left + (column - 0.5) * cell_width, top + (row - 0.5) * cell_height, resting)

        # A blank of the frame is nothing; the category's words in box 2 are box 2,
        # with a thumb resting on the glass beside the screen all along.
        tap_cell(30, 9)
        time.sleep(0.3)
        player.expect(game.board_screen(1, "Ann", 0, 1, boxes), "the turn screen after a tap on the frame")
        tap_cell(36, 12, resting=(2, layout["height"] - 2))
        question = player.question(1, boxes[1][1])
        right, explanation = self.key.answer(question)
        tap_cell(20, 10 + "ABC".index(right))  # on the answer's words
        shown = player.verdict(1, boxes[1][1], question, right, right, explanation)
        # Press any key: a tap anywhere on the screen, here on a blank corner.
        tap_cell(80, 25)
        player.board(1, 2)
        self.assertNoPageErrors()

    def test_a_finger_resting_on_the_glass_takes_nothing_from_a_tap_on_a_key(self):
        player = self.start_on(touch.PHONE)
        player.expect(game.intro_screen(), "the intro")
        self.fingers.type("x")
        player.expect(game.count_screen(), "the player count")
        layout = self.fingers.layout()
        # One finger rests at the foot of the window while another taps 2.
        self.fingers.button("2", resting=(layout["width"] / 2, layout["height"] - 4))
        player.expect(game.name_screen(1), "the name screen after a tap beside a resting finger")
        self.assertNoPageErrors()

    def test_the_switch_to_the_80x25_screen_and_back_is_remembered(self):
        player = self.start_on(touch.PHONE)
        player.expect(game.intro_screen(), "the intro")
        self.assertLaidOutForTouch("at first", large=True)
        # The 80x25 screen stays in the page, and its text is the screen's.
        self.assertEqual((self.page.screen().height, self.page.screen().shape), (25, []))
        self.fingers.tap(*touch.middle(self.page.evaluate(
            "(function (b) { return [b.left, b.top, b.right, b.bottom]; })"
            "(document.getElementById('switch').getBoundingClientRect())")))
        self.assertLaidOutForTouch("after the switch", large=False)
        # Another visit keeps the choice; switched back, the large view again.
        again = page_test.PageTest.chromium.new_page()
        self.addCleanup(again.close)
        touch.emulate(again, *touch.PHONE)
        again.open(page_test.site_url())
        large = "document.getElementById('view').clientWidth > 1"
        self.assertFalse(again.evaluate(large), "the choice forgotten")
        again.evaluate("document.getElementById('switch').click()")
        self.assertTrue(again.evaluate(large), "the switch back")
        self.assertNoPageErrors()

    def test_each_tap_is_one_key_and_an_input_method_keeps_only_its_commit(self):
        player = self.start_on(touch.PHONE)
        player.expect(game.intro_screen(), "the intro")
        self.fingers.type("x1")
        player.expect(game.name_screen(1), "the name screen")
        self.assertEqual(self.page.evaluate(FOCUSED), "typing", "the keyboard up for a name")
        self.fingers.keyboard("AAA")
        self.fingers.keys("Backspace")
        player.expect(game.name_screen(1, "AA"), "three letters and one tap of Backspace")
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
        self.page.key("Enter")
        player.names = {1: "AA日本ko"}
        player.scores = {1: 0}
        player.expect(game.sound_screen(), "the sound question")
        self.assertNotEqual(self.page.evaluate(FOCUSED), "typing",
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

    def test_on_a_desktop_an_input_method_types_a_name_with_no_click_and_shows_what_it_composes(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.type("x")
        player.expect(game.count_screen(), "the player count")
        self.assertNotEqual(self.page.evaluate(FOCUSED), "typing")
        self.page.type("1")
        player.expect(game.name_screen(1), "the name screen")
        self.assertEqual(self.page.evaluate(FOCUSED), "typing", "the typing field without a click")
        for end in range(1, 4):
            self.page.call("Input.imeSetComposition", text="にほん"[:end], selectionStart=end, selectionEnd=end)
        # What is composed shows on the name's row, underlined, and is not yet the name.
        shown = self.page.evaluate(
            "(function (e) { var b = e.getBoundingClientRect(), c = document.querySelector('#screen .cursor')"
            ".getBoundingClientRect(); return [e.textContent, getComputedStyle(e).textDecorationLine,"
            " Math.abs(b.top - c.top) < 2 && Math.abs(b.left - c.left) < 2 && b.width > 0,"
            " document.getElementById('view').textContent]; })(document.getElementById('composing'))")
        self.assertEqual(shown[:3], ["にほん", "underline", True], "the composition on the name's row")
        self.assertIn("にほん", shown[3], "the composition in the view")
        player.expect(game.name_screen(1), "the name screen while composing")
        self.page.call("Input.insertText", text="日本")
        player.expect(game.name_screen(1, "日本"), "a name committed by an input method")
        self.assertEqual(self.page.evaluate("document.getElementById('composing').textContent"), "")
        # Keys typed with the field focused still count once each.
        self.page.type("ab")
        self.page.key("Backspace")
        player.expect(game.name_screen(1, "日本a"), "keys typed after the composition")
        self.assertNoPageErrors()

    def test_storms_of_taps_multi_touch_and_rotation_never_break_the_game(self):
        for device in (touch.PHONE, touch.TABLET):
            player = self.start_on(device, page_test.served_url())
            player.expect(game.intro_screen(), "the intro")
            rng = random.Random(20)
            layout = self.fingers.layout()
            # Hundreds of taps anywhere in the window, buttons, switch and screen
            # alike, with multi-touch and turns of the phone among them.
            for n in range(300):
                if n % 25 == 0:
                    points = [{"x": rng.uniform(0, layout["width"]), "y": rng.uniform(0, layout["height"]), "id": i}
                              for i in range(3)]
                    self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=points)
                    self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
                elif n % 40 == 1:
                    touch.emulate(self.page, *(touch.LANDSCAPE if n % 80 == 1 else device))
                else:
                    self.fingers.tap(rng.uniform(0, layout["width"]), rng.uniform(0, layout["height"]))
            touch.emulate(self.page, *device)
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
        self.fingers.keys("A", "B")
        self.fingers.tap_screen()
        touch.emulate(self.page, *touch.LANDSCAPE)
        self.fingers.keys("C")
        touch.emulate(self.page, *touch.PHONE)
        shown = player.verdict(1, boxes[0][1], question, right, right, explanation)
        time.sleep(0.5)
        player.expect(game.verdict_screen(1, "Ann", player.scores[1], boxes[0][1], question, right, right,
                                          [shown.text(10, 17 + i, 71).rstrip() for i in range(3)]),
                      "the verdict still waiting after taps during its jingle")
        self.assertLaidOutForTouch("after turning during a jingle", ["Continue"])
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
            self.assertLaidOutForTouch("at %d %% zoom" % (zoom * 100), ["Backspace", "Enter"])
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
