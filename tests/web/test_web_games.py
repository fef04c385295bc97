"""Whole games played in the browser, every screen checked whole through the page:
characters, colours and the cursor, then the closing notice and the exit mark,
and after it a key that starts the game again from its opening screen.
The scenarios, in tests/e2e/scenarios.py, are those the terminal plays too; the
page's screen has 25 rows whatever window a scenario gives a terminal."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402
import scenarios  # noqa: E402


@scenarios.one_test_each
class WholeGames(page_test.PageTest):
    def play_scenario(self, scenario):
        player = self.start()
        scenario.play(player)
        help_line = "document.getElementById('help').textContent"
        self.assertIn("play again", self.page.evaluate(help_line))
        # The notice stays until a key; a key repeated from the last answer is none.
        self.page.key("n", repeat=True)
        time.sleep(0.3)
        self.assertFalse(game.closing_notice_differences(self.page.screen()), "the notice gone for a repeat")
        self.page.type("n")
        player.expect(game.intro_screen(), "the opening screen again after the end")
        self.assertIsNone(self.page.screen().exit)
        self.assertNotIn("play again", self.page.evaluate(help_line))
        self.page.type("x")
        player.expect(game.count_screen(), "the player count of the next game")
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
