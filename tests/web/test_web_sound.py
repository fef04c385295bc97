"""The jingles as they reach the page's audio destination, note by note: pitch,
length and the silence between, in a tab that stays in front, in one whose main
thread stalls, and in one hidden while a jingle plays (its timers slowed)."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import notes  # noqa: E402
import page_test  # noqa: E402


def jingle_gaps(names):
    """The silence after each note of jingles played in a row: 1 ms, or the
    jingle's final gap after its last note (not checked after the very last)."""
    gaps = []
    for n, name in enumerate(names):
        count = len(notes.JINGLES[name])
        gaps += [1] * (count - 1) + [notes.FINAL_GAP[name] if n + 1 < len(names) else None]
    return gaps


class Jingles(page_test.PageTest):
    def heard_since(self, mark):
        """The notes heard from sample `mark` on."""
        rate, samples = self.page.heard()
        return notes.heard_notes(rate, samples[mark:])

    def samples_heard(self):
        return len(self.page.heard()[1])

    def answer(self, right, round_number=1):
        """One turn of player 1; returns the seconds from the answer to the prompt
        that follows the verdict."""
        player = self.player
        boxes = player.board(1, round_number)
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        letter, explanation = self.key.answer(question)
        given = letter if right else "ABC"[("ABC".index(letter) + 1) % 3]
        answered = time.monotonic()
        self.page.type(given)
        self.wait_for_prompt(22)
        player.verdict(1, boxes[0][1], question, given, letter, explanation)
        return time.monotonic() - answered

    def wait_for_prompt(self, row, deadline=40):
        """Waits for the prompt that follows a jingle, reading only that row now
        and then, so as to load the machine's audio thread as little as we can."""
        end = time.monotonic() + deadline
        script = "document.getElementById('screen').children[%d].textContent.trim()" % (row - 1)
        while self.page.evaluate(script) != game.verdict_prompt():
            self.assertLess(time.monotonic(), end, "no prompt on row %d" % row)
            time.sleep(0.1)

    def assertJingles(self, heard, names):
        expected = [note for name in names for note in notes.JINGLES[name]]
        found = notes.differences(heard, expected, jingle_gaps(names))
        self.assertEqual(found, [], "jingles %s as heard" % "".join(names))

    def test_right_answers_play_the_jingles_in_turn_and_a_wrong_one_plays_nothing(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="y")
        mark = self.samples_heard()
        self.page.note_audio_time_of_text(22, game.verdict_prompt())
        held = self.answer(right=True)
        # The prompt waits for the jingle, about two seconds.
        self.assertGreater(held, 1.7)
        time.sleep(0.3)
        self.assertJingles(self.heard_since(mark), ["Y"])
        # It shows once the last note has been heard, and not much later.
        rate, samples = self.page.heard()
        last_sound = max(i for i, s in enumerate(samples) if abs(s) > 0)
        heard_end = (self.page.heard_from() + last_sound) / rate
        shown_at = self.page.audio_time_of_text()
        self.assertIsNotNone(shown_at)
        # (The page reads the audio clock as it advances, one render quantum of 128
        # frames at a time: within one quantum is at the end.)
        self.assertGreaterEqual(shown_at, heard_end - 128 / rate, "the prompt came before the jingle's end")
        self.assertLess(shown_at, heard_end + 0.1, "the prompt came long after the jingle's end")
        self.page.type(" ")
        mark = self.samples_heard()
        self.answer(right=False, round_number=2)
        self.page.type(" ")
        player.board(1, 3)
        time.sleep(0.3)
        self.assertEqual(self.heard_since(mark), [], "a wrong answer plays nothing")
        self.answer(right=True, round_number=3)
        time.sleep(0.3)
        self.assertJingles(self.heard_since(mark), ["2"])
        self.assertNoPageErrors()

    def test_no_sound_chosen_plays_nothing(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="n")
        mark = self.samples_heard()
        self.answer(right=True)
        time.sleep(0.5)
        self.assertEqual(self.heard_since(mark), [])

    def test_the_final_standings_play_all_eight_jingles_in_a_row(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="y")
        for round_number in range(1, 11):
            player.turn(1, round_number, answer_right=False)
        mark = self.samples_heard()
        started = time.monotonic()
        self.wait_for_prompt(20)
        self.assertGreater(time.monotonic() - started, 14)
        time.sleep(0.3)
        self.assertJingles(self.heard_since(mark), list("Y2345678"))
        player.expect(game.final_screen(player.names, player.scores), "the final standings")
        self.page.type(" ")
        player.expect(game.again_screen(), "the play-again question")
        status, _ = player.stop()
        self.assertEqual(status, 0)
        self.assertNoPageErrors()

    def test_a_stalled_page_neither_stretches_nor_cuts_a_note(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="y")
        boxes = player.board(1, 1)
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        letter, _ = self.key.answer(question)
        mark = self.samples_heard()
        self.page.type(letter)
        # The page's main thread busy for 100 ms, three times in the jingle: its
        # timers fire that much late.
        for _ in range(3):
            time.sleep(0.4)
            self.page.evaluate("(function () { var end = performance.now() + 100; while (performance.now() < end); })()")
        self.wait_for_prompt(22)
        time.sleep(0.3)
        self.assertJingles(self.heard_since(mark), ["Y"])
        self.assertNoPageErrors()

    def test_a_tab_hidden_in_a_jingle_plays_it_whole(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="y")
        boxes = player.board(1, 1)
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        letter, explanation = self.key.answer(question)
        mark = self.samples_heard()
        self.page.type(letter)
        time.sleep(0.3)
        # Another tab in front: this one is hidden, and its timers fire once a second.
        other = self.chromium.new_page()
        self.addCleanup(other.close)
        self.assertEqual(self.page.evaluate("document.visibilityState"), "hidden")
        time.sleep(3)
        self.page.call("Target.activateTarget", targetId=self.page.target["id"])
        self.wait_for_prompt(22)
        self.assertJingles(self.heard_since(mark), ["Y"])
        # And the game goes on from there.
        player.verdict(1, boxes[0][1], question, letter, letter, explanation)
        self.page.type(" ")
        player.board(1, 2)
        self.assertNoPageErrors()

    def test_sound_stopped_in_a_jingle_holds_nothing_and_comes_back_with_the_next_key(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="y")
        boxes = player.board(1, 1)
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        letter, explanation = self.key.answer(question)
        self.page.type(letter)
        time.sleep(0.5)
        # The browser stops the page's audio (as it may when a device goes away).
        self.page.evaluate("window.__heard.context.suspend()")
        self.wait_for_prompt(22, deadline=5)
        player.verdict(1, boxes[0][1], question, letter, letter, explanation)
        self.page.type(" ")
        time.sleep(0.3)
        mark = self.samples_heard()
        self.answer(right=True, round_number=2)
        time.sleep(0.3)
        self.assertJingles(self.heard_since(mark), ["2"])
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
