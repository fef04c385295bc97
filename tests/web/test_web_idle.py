"""Idle costs nothing: at a prompt the page runs no script and restyles nothing
beyond the cursor's blink (an opacity the compositor animates), with sound on
and with sound off, and the audio context rests while nothing sounds and never
opens when the players chose no sound. Measured over 10 s with the DevTools
protocol's Performance.getMetrics; the figures are printed for docs/performance.md."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402
import touch  # noqa: E402

SECONDS = 10
# At most two style recalculations a second (a blink's strict need) and a few
# milliseconds of the main thread's time over the whole 10 s.
MAX_RECALCS = 2 * SECONDS
MAX_TASK_SECONDS = 0.05


class Idle(page_test.PageTest):
    def metrics(self):
        return {m["name"]: m["value"] for m in self.page.call("Performance.getMetrics")["metrics"]}

    def idle_figures(self):
        self.page.call("Performance.enable", timeDomain="timeTicks")
        before = self.metrics()
        time.sleep(SECONDS)
        after = self.metrics()
        self.page.call("Performance.disable")
        return (after["TaskDuration"] - before["TaskDuration"], after["RecalcStyleCount"] - before["RecalcStyleCount"],
                after["LayoutCount"] - before["LayoutCount"], after["ScriptDuration"] - before["ScriptDuration"])

    def check_idle(self, what):
        # The cursor blinks all the while, on the compositor.
        blinking = self.page.evaluate(
            "document.getAnimations().filter(function (a) { return a.animationName === 'blink' &&"
            " a.playState === 'running' && a.effect.target.classList.contains('cursor'); }).length")
        self.assertEqual(blinking, 1, "the cursor's blink at " + what)
        task, recalcs, layouts, script = self.idle_figures()
        print("\nidle %d s at %s: task %.1f ms, script %.1f ms, %d style recalculations, %d layouts"
              % (SECONDS, what, task * 1000, script * 1000, recalcs, layouts), file=sys.stderr)
        self.assertLessEqual(recalcs, MAX_RECALCS, "style recalculations at " + what)
        self.assertEqual(layouts, 0, "layouts at " + what)
        self.assertLess(task, MAX_TASK_SECONDS, "the main thread's time at " + what)

    def audio_state(self):
        return self.page.evaluate("window.__heard.context && window.__heard.context.state")

    def test_a_prompt_with_sound_on_costs_nothing_and_the_audio_rests(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="y")
        self.assertIsNone(self.audio_state(), "an audio context before any sound")
        boxes = player.board(1, 1)
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        right, explanation = self.key.answer(question)
        self.page.type(right)
        player.verdict(1, boxes[0][1], question, right, right, explanation)
        self.assertEqual(self.audio_state(), "running", "the audio context just after the jingle")
        time.sleep(1.5)
        self.assertEqual(self.audio_state(), "suspended", "the audio context once the jingle has been heard")
        self.check_idle("the verdict's prompt, sound on")
        # And it sounds again with the next jingle.
        self.page.type(" ")
        boxes = player.board(1, 2)
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        right, explanation = self.key.answer(question)
        mark = len(self.page.heard()[1])
        self.page.type(right)
        player.verdict(1, boxes[0][1], question, right, right, explanation)
        time.sleep(0.3)
        self.assertTrue(any(abs(s) > 1000 for s in self.page.heard()[1][mark:]), "the second jingle is silent")
        self.assertNoPageErrors()

    def test_a_prompt_with_sound_off_costs_nothing_and_no_audio_opens(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"], sound="n")
        player.turn(1, 1)
        boxes = player.board(1, 2)
        self.check_idle("the turn screen, sound off")
        self.assertIsNone(self.audio_state(), "an audio context with no sound chosen")
        player.expect(game.board_screen(1, "Ann", player.scores[1], 2, boxes), "the turn screen after 10 s")
        self.assertNoPageErrors()

    def test_a_prompt_on_a_touch_screen_costs_nothing(self):
        self.page = page_test.PageTest.chromium.new_page()
        self.addCleanup(self.page.close)
        touch.emulate(self.page, *touch.PHONE)
        self.page.open(page_test.served_url())
        player = game.Player(touch.Touch(self.page), page_test.PageTest.key)
        player.setup(["Ann"], sound="y")
        player.board(1, 1)
        self.check_idle("the turn screen on a phone, its keys as buttons")
        self.assertIsNone(self.audio_state(), "an audio context before any sound")
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
