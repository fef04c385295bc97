"""The game played by touch, for game.Player: each key tapped where the screen
shows it (a touch's start and end, Input.dispatchTouchEvent, on a page with
touch emulation: the page takes its pointer events): on the buttons of the keys
the screen takes, or, with on_items, on the things themselves (a box, an answer,
a choice of the view); "press any key" by a tap on the screen; names typed with
the device's keyboard (Input.insertText) or through an input method
(Input.imeSetComposition, then the commit)."""

import json

PHONE = (390, 844, 3)
SMALL_PHONE = (360, 640, 2)
LANDSCAPE = (844, 390, 3)
TABLET = (820, 1180, 2)

# Every button's label, key code and box, the view's and the screen's boxes, the
# window's size, and which view shows.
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
  var buttons = function (selector) {
    return Array.from(document.querySelectorAll(selector)).map(function (b) {
      return { label: b.textContent, code: Number(b.getAttribute("data-code")), box: box(b),
               fontSize: parseFloat(getComputedStyle(b).fontSize) }; });
  };
  var view = document.getElementById("view");
  return { buttons: buttons("#keys button"), choices: buttons("#view button"),
           texts: Array.from(view.querySelectorAll("p")).map(function (p) {
             return { text: p.textContent, box: box(p), fontSize: parseFloat(getComputedStyle(p).fontSize) }; }),
           view: box(view), viewScrollWidth: view.scrollWidth, viewWidth: view.clientWidth,
           pageScrollWidth: document.documentElement.scrollWidth,
           screen: box(screen), rows: rows, width: innerWidth, height: innerHeight,
           large: view.clientWidth > 1,
           keypadShown: getComputedStyle(document.getElementById("keys")).display !== "none" };
})()
"""


def emulate(page, width, height, scale, touch=True):
    page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
              mobile=touch)
    page.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)


def middle(box):
    left, top, right, bottom = box
    return (left + right) / 2, (top + bottom) / 2


class Touch:
    """The Terminal of the terminal tests, played with fingers."""

    def __init__(self, page, on_items=False):
        self.page = page
        self.errors = page.errors
        self.on_items = on_items

    def layout(self):
        return self.page.evaluate(LAYOUT)

    def tap(self, x, y, resting=None):
        """One finger's tap; `resting`: another finger on the glass at (x, y) all along."""
        rest = [{"x": resting[0], "y": resting[1], "id": 1}] if resting else []
        if rest:
            self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=rest)
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=rest + [{"x": x, "y": y, "id": 2}])
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=rest)
        if rest:
            self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def button(self, label, resting=None):
        layout = self.layout()
        for button in layout["buttons"]:
            if button["label"] == label:
                self.tap(*middle(button["box"]), resting=resting)
                return
        raise AssertionError("no button %r: %s" % (label, describe(layout)))

    def choice(self, key):
        """The view's button of the choice `key`."""
        layout = self.layout()
        for button in layout["choices"]:
            if button["code"] == ord(key):
                self.tap(*middle(button["box"]))
                return
        raise AssertionError("no choice %r in the view: %s" % (key, describe(layout)))

    def tap_screen(self):
        """A tap on what shows the screen: the 80x25 screen, or the view's first words."""
        layout = self.layout()
        if layout["large"]:
            self.tap(*middle(layout["texts"][0]["box"] if layout["texts"] else layout["view"]))
        else:
            self.tap(*middle(layout["screen"]))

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
            label = ch.upper()
            layout = self.layout()
            if ch in " x":
                self.tap_screen()
            elif self.on_items and any(c["code"] == ord(label) for c in layout["choices"]):
                self.choice(label)
            elif any(b["label"] == label for b in layout["buttons"]):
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
