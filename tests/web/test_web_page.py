"""The page around the game: the screen scaled to fit windows of every size, each
row as wide as 80 cells of the font whatever letters a name has, and the line on
how to play under the screen."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402

# Each row's drawn width and height, the screen's box and the window's size.
MEASURE = r"""
(function () {
  var screen = document.getElementById("screen"), rows = [];
  for (var i = 0; i < screen.children.length; ++i) {
    var range = document.createRange();
    range.selectNodeContents(screen.children[i]);
    var box = range.getBoundingClientRect();
    rows.push([box.width, screen.children[i].getBoundingClientRect().height]);
  }
  var box = screen.getBoundingClientRect(), help = document.getElementById("help").getBoundingClientRect();
  return { rows: rows, left: box.left, top: box.top, right: box.right, bottom: box.bottom,
           helpTop: help.top, helpBottom: help.bottom, width: innerWidth, height: innerHeight,
           fontSize: parseFloat(getComputedStyle(screen).fontSize) };
})()
"""


class ThePage(page_test.PageTest):
    def test_the_screen_fits_windows_of_every_size_with_every_row_80_cells_wide(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.type("x")
        player.expect(game.count_screen(), "the player count")
        self.page.type("1")
        # Latin, Greek and Cyrillic letters: the font draws each in one cell.
        name = "Zoë Ωμέγα Жук ĳ"
        self.page.type(name)
        player.expect(game.name_screen(1, name), "a name of many scripts typed")
        sizes = []
        for width, height in [(1920, 1080), (1280, 800), (1024, 680), (800, 500), (480, 320)]:
            self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                           deviceScaleFactor=1, mobile=False)
            shown = self.page.evaluate(MEASURE)
            what = "in a window of %dx%d" % (width, height)
            self.assertEqual((shown["width"], shown["height"]), (width, height))
            self.assertGreaterEqual(shown["left"], 0, what)
            self.assertLessEqual(shown["right"], width, what)
            self.assertLessEqual(shown["helpBottom"], height, "the help line " + what)
            self.assertGreaterEqual(shown["helpTop"], shown["bottom"], "the help line under the screen " + what)
            widths = [round(w, 1) for w, _ in shown["rows"]]
            heights = [round(h, 1) for _, h in shown["rows"]]
            # Within a tenth of a cell: a glyph of a fallback font would be off by far more.
            cell = widths[0] / 80
            self.assertLess(max(widths) - min(widths), cell / 10, "rows of other widths %s: %s" % (what, widths))
            self.assertEqual(len(set(heights)), 1, "rows of other heights %s: %s" % (what, heights))
            # The screen takes most of the window's width or height.
            self.assertTrue(shown["right"] - shown["left"] >= 0.8 * width or
                            heights[0] * 25 >= 0.6 * height, "a small screen %s: %s" % (what, shown))
            sizes.append(shown["fontSize"])
        self.assertEqual(sizes, sorted(sizes, reverse=True), "the screen shrinks with the window")
        self.assertNoPageErrors()

    def test_the_line_under_the_screen_says_how_to_play_and_when_sound_starts(self):
        self.start()
        text = self.page.evaluate("document.getElementById('help').textContent")
        self.assertIn("keyboard", text)
        self.assertIn("Sound starts with the first key", text)


if __name__ == "__main__":
    page_test.main()
