"""The web version's figures for docs/performance.md:
    /usr/bin/python3 tests/web/measure.py build-web/site
the site's size as it is and gzipped (-9), and the time from a key to the page
redrawn, as the page itself measures it: from its keydown handler to the end of
the drawing that answers the key (the game's code and the DOM update; the
browser's layout and paint come after). Keys typed on the name screen, each one
redrawing a row, and on the count screen, each one redrawing the screen."""

import gzip
import os
import pathlib
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


def main():
    site = pathlib.Path(sys.argv[1])
    raw = sum(f.stat().st_size for f in site.rglob("*") if f.is_file())
    packed = sum(len(gzip.compress(f.read_bytes(), 9)) for f in site.rglob("*") if f.is_file())
    print("site: %d bytes, %d bytes gzipped" % (raw, packed))
    chromium = browser.Browser()
    try:
        page = chromium.new_page()
        page.open((site / "index.html").resolve().as_uri())
        page.type("x")
        page.wait_for(lambda s: "HOW MANY PLAYERS" in s.row(10), "the count screen")
        page.evaluate("triviast.timings.length = 0")
        for _ in range(100):
            page.type("90")  # refused: the screen redrawn with each refusal
        page.type("1")
        page.wait_for(lambda s: "TYPE THE NAME" in s.row(10), "the name screen")
        counts = page.evaluate("triviast.timings.slice()")
        page.evaluate("triviast.timings.length = 0")
        for _ in range(10):
            page.type("abcdefghijklmnopqrst")
            page.keys(*["Backspace"] * 20)
        names = page.evaluate("triviast.timings.slice()")
    finally:
        chromium.close()
    for what, times in (("count screen, a refused key", counts), ("name screen, a typed key", names)):
        times = sorted(times)
        print("key to redraw, %s: median %.3f ms, 95th percentile %.3f ms, over %d keys"
              % (what, statistics.median(times), times[int(len(times) * 0.95)], len(times)))


main()
