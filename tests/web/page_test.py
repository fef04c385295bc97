"""What the browser tests share: one headless Chromium per test file, the game's
page opened in a fresh tab for each test, and the player of the terminal tests
(tests/e2e/game.py) playing it through the page.

    python3 test_x.py path/to/site path/to/answer_key [unittest options]
"""

import os
import pathlib
import sys
import unittest

import browser
import game

SITE = None
ANSWER_KEY = None


def site_url():
    return pathlib.Path(SITE, "index.html").as_uri()


class PageTest(unittest.TestCase):
    """A test with the game's page in a tab of its own."""
    chromium = None
    key = None

    @classmethod
    def setUpClass(cls):
        if PageTest.key is None:
            PageTest.key = game.AnswerKey(ANSWER_KEY)
        if PageTest.chromium is None:
            PageTest.chromium = browser.Browser()

    def start(self, url=None):
        self.page = PageTest.chromium.new_page()
        self.addCleanup(self.page.close)
        self.page.open(url or site_url())
        self.player = game.Player(self.page, PageTest.key)
        return self.player

    def assertNoPageErrors(self):
        self.assertEqual(self.page.stderr(), "", "the page's console has errors")


def main():
    global SITE, ANSWER_KEY
    SITE = os.path.abspath(sys.argv[1])
    ANSWER_KEY = os.path.abspath(sys.argv[2])
    try:
        unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
    finally:
        if PageTest.key is not None:
            PageTest.key.close()
        if PageTest.chromium is not None:
            PageTest.chromium.close()
