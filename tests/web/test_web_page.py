"""The page around the game: the screen scaled to fit windows of every size, each
row as wide as 80 cells of the font whatever letters a name has, the line on
how to play under the screen; where 80 columns would be smaller than 12 CSS px
(a narrow window, or a large zoom), the screen's words large instead, with
nothing to scroll sideways."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402

# Each row's drawn width and height, the screen's box and the window's size.
MEASURE = r"""
(function () {
  var screen = document.getElementById("screen"), rows = [], boxes = [];
  for (var i = 0; i < screen.children.length; ++i) {
    var range = document.createRange();
    range.selectNodeContents(screen.children[i]);
    var box = range.getBoundingClientRect();
    rows.push([box.width, screen.children[i].getBoundingClientRect().height]);
    boxes.push([box.left, box.top, box.right, box.bottom]);
  }
  var box = screen.getBoundingClientRect(), help = document.getElementById("help").getBoundingClientRect();
  var view = document.getElementById("view");
  return { large: view.clientWidth > 1, pageScrollWidth: document.documentElement.scrollWidth,
           viewScrollWidth: view.scrollWidth, viewWidth: view.clientWidth,
           viewFontSizes: Array.from(view.querySelectorAll("p, button")).map(function (e) {
             return parseFloat(getComputedStyle(e).fontSize); }),
           rows: rows, boxes: boxes, left: box.left, top: box.top, right: box.right, bottom: box.bottom,
           helpTop: help.top, helpBottom: help.bottom, width: innerWidth, height: innerHeight,
           fontSize: parseFloat(getComputedStyle(screen).fontSize) };
})()
"""


# Below this window width (CSS px) 80 columns would be smaller than 12 px.
NARROW = 594


class ThePage(page_test.PageTest):
    def assertLarge(self, shown, what):
        """The screen's words large, and nothing to scroll sideways."""
        self.assertTrue(shown["large"], "the large view " + what)
        self.assertLessEqual(shown["pageScrollWidth"], shown["width"], "the page scrolls sideways " + what)
        self.assertLessEqual(shown["viewScrollWidth"], shown["viewWidth"], "the view scrolls sideways " + what)
        self.assertTrue(shown["viewFontSizes"], "no words " + what)
        self.assertGreaterEqual(min(shown["viewFontSizes"]), 16, "small words " + what)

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
            if width < NARROW:
                self.assertLarge(shown, what)
                continue
            self.assertFalse(shown["large"], "the large view " + what)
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

    def test_every_row_stays_inside_the_window_at_every_zoom_and_in_small_windows(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.type("x")
        self.page.type("1")
        self.page.type("Zoë")
        player.expect(game.name_screen(1, "Zoë"), "a name typed")
        # Browser zoom z: the window's device pixels stay, its CSS pixels are 1/z.
        for width, height in [(1280, 720), (1920, 1080), (800, 600), (390, 844), (480, 320), (320, 240)]:
            device_sizes = []
            for zoom in [0.5, 1, 2, 3]:
                self.page.call("Emulation.setDeviceMetricsOverride", width=round(width / zoom),
                               height=round(height / zoom), deviceScaleFactor=zoom, mobile=False)
                shown = self.page.evaluate(MEASURE)
                what = "a window of %dx%d at %d %% zoom" % (width, height, zoom * 100)
                if shown["width"] < NARROW:
                    self.assertLarge(shown, what)
                    continue
                for number, box in enumerate(shown["boxes"], 1):
                    left, top, right, bottom = box
                    self.assertTrue(left >= 0 and top >= 0 and right <= shown["width"] and
                                    bottom <= shown["height"],
                                    "row %d at %s outside the window %dx%d: %s"
                                    % (number, what, shown["width"], shown["height"], box))
                self.assertLessEqual(shown["helpBottom"], shown["height"], "the help line in " + what)
                self.assertGreaterEqual(shown["helpTop"], shown["bottom"] - 0.5, "the help line under the screen in " + what)
                # As large as the window allows: the whole width or the whole height but the help line.
                self.assertTrue(shown["right"] - shown["left"] >= 0.9 * shown["width"] or
                                shown["bottom"] - shown["top"] >= 0.8 * shown["height"], "a small screen in " + what)
                device_sizes.append(round(shown["fontSize"] * zoom, 1))
            self.assertEqual(device_sizes, sorted(device_sizes),
                             "zooming in shrinks the game in a %dx%d window: %s" % (width, height, device_sizes))
        self.assertNoPageErrors()

    def test_the_line_under_the_screen_says_how_to_play_and_when_sound_starts(self):
        self.start()
        text = self.page.evaluate("document.getElementById('help').textContent")
        self.assertIn("keyboard", text)
        self.assertIn("Sound starts with the first key", text)


if __name__ == "__main__":
    page_test.main()
