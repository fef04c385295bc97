"""The site served over http: installable (a web app manifest with a name, icons
for every launcher's shape, a theme colour and a start URL), after one visit
playing with the server gone (its service worker keeps the site), and a new
version seen on the next visit even from a plain static server that lets the
browser keep an old file. Opened as a file, index.html alone is the whole game."""

import functools
import json
import http.server
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402

KEPT = ("navigator.serviceWorker.ready.then(function () { return caches.open('triviast-site'); })"
        ".then(function (cache) { return cache.match('index.html'); })"
        ".then(function (found) { return !!found && !!navigator.serviceWorker.controller; })")


class Installed(page_test.PageTest):
    def serve(self, folder=None):
        """A plain static server (Python's): Last-Modified from each file's time, no Cache-Control."""
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(
            page_test.QuietHandler, directory=folder or page_test.SITE))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server

    def plays(self, what):
        self.player.expect(game.intro_screen(), "the intro " + what)
        self.page.type("x")
        self.player.expect(game.count_screen(), "the player count " + what)

    def test_served_it_installs_and_plays_with_the_server_gone_after_one_visit(self):
        server = self.serve()
        try:
            self.start("http://127.0.0.1:%d/index.html" % server.server_address[1])
            manifest = self.page.call("Page.getAppManifest")
            self.assertEqual(manifest.get("errors"), [], "the manifest's errors")
            self.assertTrue(manifest["url"].endswith("/manifest.webmanifest"))
            data = json.loads(manifest["data"])
            self.assertEqual(data["name"], "Triviast")
            self.assertEqual(data["start_url"], "./index.html")
            self.assertLessEqual({"192x192", "512x512"}, {i["sizes"] for i in data["icons"]})
            # A launcher that crops icons to its own shape has icons made for it.
            for purpose in ("any", "maskable"):
                self.assertLessEqual({"192x192", "512x512"}, {i["sizes"] for i in data["icons"]
                                                              if purpose in i.get("purpose", "any").split()})
            self.assertRegex(data.get("theme_color", ""), "^#[0-9A-Fa-f]{6}$")
            for icon in data["icons"]:
                self.assertTrue(pathlib.Path(page_test.SITE, icon["src"]).is_file(), icon["src"])
            end = time.monotonic() + 20
            while not self.page.evaluate(KEPT):
                self.assertLess(time.monotonic(), end, "the service worker never kept the page")
                time.sleep(0.1)
            self.plays("served")
            self.assertNoPageErrors()
        finally:
            server.shutdown()
            server.server_close()
        # The network gone: the page comes from what the worker kept.
        self.page.call("Page.reload", ignoreCache=False)
        end = time.monotonic() + 20
        while not self.page.evaluate("document.readyState === 'complete' && !!document.querySelector('#screen .cursor')"):
            self.assertLess(time.monotonic(), end, "the page did not come back with the server gone")
            time.sleep(0.05)
        self.plays("with the server gone")
        self.assertGreater(self.page.evaluate("performance.getEntriesByType('navigation')[0].workerStart"), 0,
                           "the page did not come through the service worker")

    def test_a_new_version_from_a_plain_static_server_shows_on_the_next_visit(self):
        folder = tempfile.mkdtemp(prefix="triviast-old-site-")
        self.addCleanup(shutil.rmtree, folder, True)
        for file in pathlib.Path(page_test.SITE).iterdir():
            shutil.copy(file, folder)
        # Last modified a month ago: a browser takes such a file as fresh for days.
        month_ago = time.time() - 30 * 86400
        for file in pathlib.Path(folder).iterdir():
            os.utime(file, (month_ago, month_ago))
        server = self.serve(folder)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        self.start(url)
        end = time.monotonic() + 20
        while not self.page.evaluate(KEPT):
            self.assertLess(time.monotonic(), end, "the service worker never kept the page")
            time.sleep(0.1)
        self.assertEqual(self.page.evaluate("document.title"), "Triviast")
        # A new version, as a deploy leaves it: the same names, new contents.
        index = pathlib.Path(folder, "index.html")
        index.write_bytes(index.read_bytes().replace(b"<title>Triviast</title>", b"<title>Triviast, new</title>", 1))
        self.page.open(url)
        self.assertEqual(self.page.evaluate("document.title"), "Triviast, new",
                         "the next visit after a new version shows the old one")
        self.plays("in its new version")
        self.assertGreater(self.page.evaluate("performance.getEntriesByType('navigation')[0].workerStart"), 0,
                           "the page did not come through the service worker")
        self.assertNoPageErrors()

    def test_opened_as_a_file_index_html_alone_plays(self):
        alone = tempfile.mkdtemp(prefix="triviast-alone-")
        self.addCleanup(shutil.rmtree, alone, True)
        shutil.copy(pathlib.Path(page_test.SITE, "index.html"), alone)
        self.start(pathlib.Path(alone, "index.html").as_uri())
        self.plays("from a folder holding index.html alone")
        self.assertIsNone(self.page.evaluate("document.querySelector('link[rel=manifest]') && 'manifest'"))
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
