"""What the browser tests share: one headless Chromium per test file, the game's
page opened in a fresh tab for each test, and the player of the terminal tests
(tests/e2e/game.py) playing it through the page.

    python3 test_x.py path/to/site path/to/answer_key [unittest options]
"""

import atexit
import functools
import http.server
import os
import pathlib
import sys
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import browser  # noqa: E402
import game  # noqa: E402

# Given by main() or, when unittest discovers the tests, by the environment.
SITE = os.environ.get("TRIVIAST_SITE")
ANSWER_KEY = os.environ.get("TRIVIAST_ANSWER_KEY")


def site_url():
    """The site opened as a file."""
    return pathlib.Path(SITE, "index.html").as_uri()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


_server = None


def served_url():
    """The site from a static server of our own on the loopback address (a page
    from file:// may not load the audio recorder's worklet)."""
    global _server
    if _server is None:
        _server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                  functools.partial(QuietHandler, directory=SITE))
        threading.Thread(target=_server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d/index.html" % _server.server_address[1]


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

    def new_page(self):
        """A tab of its own, on the page's default view whatever an earlier test chose."""
        self.page = PageTest.chromium.new_page()
        self.addCleanup(self.page.close)
        self.page.call("Page.addScriptToEvaluateOnNewDocument",
                       source="try { localStorage.removeItem('triviast-view'); } catch (error) {}")
        return self.page

    def start(self, url=None):
        self.new_page()
        self.page.open(url or site_url())
        self.player = game.Player(self.page, PageTest.key)
        return self.player

    def assertNoPageErrors(self):
        self.assertEqual(self.page.stderr(), "", "the page's console has errors")


@atexit.register
def _close():
    if PageTest.key is not None:
        PageTest.key.close()
    if PageTest.chromium is not None:
        PageTest.chromium.close()
    if _server is not None:
        _server.shutdown()
        _server.server_close()


def main():
    global SITE, ANSWER_KEY
    SITE = os.path.abspath(sys.argv[1])
    ANSWER_KEY = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
