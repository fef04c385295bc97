"""Whole games played in the browser, every screen checked whole through the page:
characters, colours and the cursor, then the closing notice and the exit mark.
The scenarios, in tests/e2e/scenarios.py, are those the terminal plays too; the
page's screen has 25 rows whatever window a scenario gives a terminal."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import page_test  # noqa: E402
import scenarios  # noqa: E402


@scenarios.one_test_each
class WholeGames(page_test.PageTest):
    def play_scenario(self, scenario):
        scenario.play(self.start())
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
