"""The game played by touch, for game.Player: the game's keys tapped on their
buttons (a touch's start and end, Input.dispatchTouchEvent, on a page with
touch emulation: the browser makes the click of the tap from them), names
typed with the device's keyboard (a tap on the screen, then Input.insertText)
or through an input method (Input.imeSetComposition, then the commit)."""

import itertools
import json

BUTTONS = ["1", "2", "3", "4", "A", "B", "C", "Y", "N", "Backspace", "Enter"]

PHONE = (390, 844, 3)
TABLET = (820, 1180, 2)

# Every button's label and box, the screen's box and the window's size.
LAYOUT = r"""
(function () {
  var box = function (e) { var b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
  var rows = [], screen = document.getElementById("screen");
  for (var i = 0; i < screen.children.length; ++i) {
    var range = document.createRange();
    range.selectNodeContents(screen.children[i]);
    var b = range.getBoundingClientRect();
    rows.push([b.left, b.top, b.right, b.bottom]);
  }
  return { buttons: Array.from(document.querySelectorAll("#keys button")).map(function (b) {
             return { label: b.textContent, box: box(b) }; }),
           screen: box(screen), rows: rows, width: innerWidth, height: innerHeight,
           keypadShown: getComputedStyle(document.getElementById("keys")).display !== "none" };
})()
"""


def emulate(page, width, height, scale, touch=True):
    page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
              mobile=touch)
    page.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)


class Touch:
    """The Terminal of the terminal tests, played with fingers."""

    def __init__(self, page):
        self.page = page
        self.errors = page.errors
        # "Press any key" is answered by each button in turn.
        self.any_key = itertools.cycle(BUTTONS)

    def layout(self):
        return self.page.evaluate(LAYOUT)

    def tap(self, x, y):
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def button(self, label):
        for button in self.layout()["buttons"]:
            if button["label"] == label:
                left, top, right, bottom = button["box"]
                self.tap((left + right) / 2, (top + bottom) / 2)
                return
        raise AssertionError("no button %r" % label)

    def tap_screen(self):
        left, top, right, bottom = self.layout()["screen"]
        self.tap((left + right) / 2, (top + bottom) / 2)

    def compose(self, reading, text):
        """An input method composing `reading`, then committing `text`."""
        self.tap_screen()
        for end in range(1, len(reading) + 1):
            self.page.call("Input.imeSetComposition", text=reading[:end], selectionStart=end, selectionEnd=end)
        self.page.call("Input.insertText", text=text)

    def keyboard(self, text):
        """The device's keyboard: letters beyond ASCII through an input method."""
        if text.isascii():
            self.tap_screen()
            self.page.call("Input.insertText", text=text)
        else:
            self.compose("にほん" if text == "日本" else text, text)

    # -- game.Player's terminal --

    def type(self, text):
        """Keys as game.Player types them: " " and "x" are for "press any key"."""
        for ch in text:
            label = next(self.any_key) if ch in " x" else ch.upper()
            if label in BUTTONS:
                self.button(label)
            else:
                self.keyboard(ch)

    def keys(self, *names):
        for name in names:
            self.button(name)

    def bytes(self, data):
        self.keyboard(data.decode())

    def screen(self):
        return self.page.screen()

    def wait_for(self, predicate, what, deadline=None):
        return self.page.wait_for(predicate, what, *([] if deadline is None else [deadline]))

    def exit_status(self, deadline=None):
        return self.page.exit_status(*([] if deadline is None else [deadline]))

    def stderr(self):
        return self.page.stderr()


def describe(layout):
    return json.dumps(layout)[:2000]
