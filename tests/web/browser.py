"""Debian's headless Chromium driven over the DevTools protocol, with the game's
page in it: keys typed as a player types them, the screen read back from the page
as the tests of the terminal read theirs (rows, colours, the cursor), and what
the page sends to its audio destination recorded."""

import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from terminal import BLACK_BACKGROUND, SGR_OF_COLOUR, Cell, Screen, char_width  # noqa: E402

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")
DEADLINE = 20.0
POLL = 0.02

PALETTE = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
           "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"]
COLOUR_OF_RGB = {"rgb(%d, %d, %d)" % (int(h[1:3], 16), int(h[3:5], 16), int(h[5:7], 16)): n
                 for n, h in enumerate(PALETTE)}

# Before the page's own script: every connection to an audio destination is also
# recorded, sample by sample, as the destination hears it.
AUDIO_TAP = r"""
(function () {
  window.__heard = { rate: 0, chunks: [], firstFrame: 0, context: null };
  // The recorder runs on the audio thread, so that a busy page loses no sample of it.
  // Every render quantum that reaches it, in the order the graph renders them.
  var recorder = "registerProcessor('triviast-recorder', class extends AudioWorkletProcessor {" +
    "constructor() { super(); this.block = new Float32Array(4096); this.used = 0; this.first = -1; }" +
    "process(inputs) { var input = inputs[0][0];" +
    "  if (this.first < 0) { this.first = currentFrame; this.port.postMessage({ first: currentFrame }); }" +
    "  for (var i = 0; i < 128; ++i) this.block[this.used++] = input ? input[i] : 0;" +
    "  if (this.used === this.block.length) { this.port.postMessage({ samples: this.block }); this.block = new Float32Array(4096); this.used = 0; }" +
    "  return true; } });";
  var url = URL.createObjectURL(new Blob([recorder], { type: "application/javascript" }));
  var taps = new WeakMap();
  var Context = window.AudioContext;
  window.AudioContext = function (options) {
    var context = new Context(options);
    window.__heard.context = context;
    var tap = { node: null, pending: [] };
    taps.set(context, tap);
    context.audioWorklet.addModule(url).then(function () {
      tap.node = new AudioWorkletNode(context, "triviast-recorder", { numberOfOutputs: 0 });
      tap.node.port.onmessage = function (event) {
        window.__heard.rate = context.sampleRate;
        if (event.data.samples) window.__heard.chunks.push(event.data.samples);
        else window.__heard.firstFrame = event.data.first;
      };
      tap.pending.forEach(function (source) { connect.call(source, tap.node); });
    });
    return context;
  };
  window.AudioContext.prototype = Context.prototype;
  window.webkitAudioContext = undefined;
  var connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target) {
    var result = connect.apply(this, arguments);
    if (target instanceof AudioDestinationNode) {
      var tap = taps.get(target.context);
      if (tap && tap.node) connect.call(this, tap.node);
      else if (tap) tap.pending.push(this);
    }
    return result;
  };
})();
"""

# The screen as the page shows it: each row's text, and for every character the
# computed colours of the innermost element that holds it; the cursor's cells.
READ_SCREEN = r"""
(function () {
  var screen = document.getElementById("screen");
  var rows = [];
  var cursors = [];
  for (var r = 0; r < screen.children.length; ++r) {
    var row = screen.children[r];
    var fg = [], bg = [];
    var column = 0;
    var walk = function (node, element) {
      if (node.nodeType === Node.TEXT_NODE) {
        var style = getComputedStyle(element);
        var count = Array.from(node.data).length;
        if (element.classList.contains("cursor")) cursors.push([column + 1, r + 1]);
        for (var i = 0; i < count; ++i) { fg.push(style.color); bg.push(style.backgroundColor); }
        column += count;
        return;
      }
      for (var i = 0; i < node.childNodes.length; ++i) walk(node.childNodes[i], node);
    };
    walk(row, row);
    rows.push({ text: row.textContent, fg: fg, bg: bg });
  }
  return { rows: rows, cursors: cursors, cursorElements: screen.querySelectorAll(".cursor").length,
           exit: screen.getAttribute("data-exit-status") };
})()
"""


class PageScreen(Screen):
    """A Screen of the terminal tests, read from the page; `shape` says what is
    wrong with the page's screen itself (row count, row lengths, cursors)."""

    def __init__(self, shown):
        rows = shown["rows"]
        cells = []
        column_of_character = []  # per row, the column where each character stands
        self.shape = []
        if len(rows) != 25:
            self.shape.append("%d rows" % len(rows))
        for number, row in enumerate(rows, 1):
            # A row holds 80 columns: a wide character takes two (its second cell
            # holds ""), a combining mark joins the character before it.
            text = list(row["text"])
            line = []
            column_of_character.append([])
            for i, ch in enumerate(text):
                column_of_character[-1].append(len(line) + 1)
                colour = COLOUR_OF_RGB.get(row["fg"][i]) if i < len(row["fg"]) else None
                back = COLOUR_OF_RGB.get(row["bg"][i]) if i < len(row["bg"]) else None
                columns = char_width(ch)
                if columns == 0 and line:
                    line[-2 if line[-1].char == "" and len(line) > 1 else -1].char += ch
                    continue
                line.append(Cell(ch, SGR_OF_COLOUR.get(colour),
                                 BLACK_BACKGROUND if back == 0 else (None if back is None else 100 + back)))
                if columns == 2:
                    line.append(Cell("", line[-1].fg, line[-1].bg))
            if len(line) != 80:
                self.shape.append("row %d has %d columns" % (number, len(line)))
            cells.append(line)
        # The page counts the cursor's place in characters; a wide one takes two columns.
        self.cursors = []
        for character, row_number in shown["cursors"]:
            places = column_of_character[row_number - 1] if row_number <= len(column_of_character) else []
            self.cursors.append((places[character - 1] if character <= len(places) else character, row_number))
        if shown["cursorElements"] != 1 or len(self.cursors) != 1:
            self.shape.append("%d cursor elements" % shown["cursorElements"])
        cursor = self.cursors[0] if self.cursors else (0, 0)
        self.exit = shown["exit"]
        super().__init__(80, len(rows), cells, cursor, self.exit is not None)


class Browser:
    """One headless Chromium of our own, with a profile of its own."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="triviast-web-")
        flags = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--remote-debugging-port=0",
                 "--user-data-dir=" + os.path.join(self.dir, "profile"), "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.log = open(os.path.join(self.dir, "chromium.log"), "w")
        self.process = subprocess.Popen([CHROMIUM] + flags, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        port_file = os.path.join(self.dir, "profile", "DevToolsActivePort")
        end = time.monotonic() + 30
        while not (os.path.exists(port_file) and pathlib.Path(port_file).read_text().count("\n") >= 1):
            if self.process.poll() is not None or time.monotonic() > end:
                raise RuntimeError("chromium did not start: see " + self.log.name)
            time.sleep(0.05)
        self.port = int(pathlib.Path(port_file).read_text().split("\n")[0])

    def targets(self):
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port) as reply:
            return [t for t in json.load(reply) if t["type"] == "page"]

    def new_page(self):
        with urllib.request.urlopen(urllib.request.Request(
                "http://127.0.0.1:%d/json/new?about:blank" % self.port, method="PUT")) as reply:
            return Page(json.load(reply))

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class Page:
    """One tab over its DevTools socket. The Terminal of the terminal tests, for
    game.Player: type, keys, wait_for, exit_status, stderr."""

    def __init__(self, target):
        self.target = target
        self.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        self.next_id = 0
        self.errors = []  # exceptions and console errors of the page
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Log.enable")

    def _event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.exceptionThrown":
            self.errors.append(json.dumps(params["exceptionDetails"])[:2000])
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            self.errors.append(" ".join(str(a.get("value", a.get("description"))) for a in params["args"]))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(params["entry"]["text"])

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression[:80], result["exceptionDetails"]))
        return result["result"].get("value")

    def open(self, url):
        # The recorder's worklet cannot load in a page from file://: sound is
        # recorded in served pages only.
        if not url.startswith("file:"):
            self.call("Page.addScriptToEvaluateOnNewDocument", source=AUDIO_TAP)
        self.call("Page.navigate", url=url)
        end = time.monotonic() + DEADLINE
        while self.evaluate("document.readyState") != "complete" or not self.evaluate(
                "!!document.querySelector('#screen .cursor')"):
            if time.monotonic() > end:
                raise AssertionError("the page did not start: %s" % self.errors)
            time.sleep(POLL)

    def close(self):
        self.socket.close()

    # -- keys --

    NAMED = {"Enter": 13, "Backspace": 8, "Tab": 9, "Escape": 27, "ArrowUp": 38, "ArrowDown": 40,
             "ArrowLeft": 37, "ArrowRight": 39, "Home": 36, "End": 35, "PageUp": 33, "PageDown": 34,
             "Insert": 45, "Delete": 46, "F1": 112, "F2": 113, "F5": 116, "F11": 122, "F12": 123, "Shift": 16,
             "Control": 17, "Alt": 18, "Meta": 91, "CapsLock": 20, "Dead": 0, "Process": 229}
    MODIFIERS = {"Alt": 1, "Control": 2, "Meta": 4, "Shift": 8}

    def key(self, key, modifiers=(), repeat=False, text=None):
        """One key pressed and released, by its KeyboardEvent.key."""
        bits = sum(self.MODIFIERS[m] for m in modifiers)
        down = {"type": "keyDown", "key": key, "modifiers": bits, "autoRepeat": repeat}
        if key in self.NAMED:
            down.update(type="rawKeyDown", windowsVirtualKeyCode=self.NAMED[key], code=key)
        else:
            typed = key if text is None else text
            if typed and not bits & 6:
                down.update(text=typed, unmodifiedText=typed)
            if len(key) == 1 and key.isalnum() and key.isascii():
                down.update(windowsVirtualKeyCode=ord(key.upper()),
                            code=("Key" + key.upper()) if key.isalpha() else "Digit" + key)
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, modifiers=bits,
                  **({"windowsVirtualKeyCode": self.NAMED[key], "code": key} if key in self.NAMED else {}))

    def type(self, text):
        for ch in text:
            self.key(ch)

    def bytes(self, data):
        """UTF-8 bytes as the terminal player types them: here, their characters."""
        self.type(data.decode())

    def keys(self, *names):
        for name in names:
            self.key(name)

    # -- the screen --

    def screen(self):
        return PageScreen(self.evaluate(READ_SCREEN))

    def wait_for(self, predicate, what, deadline=DEADLINE):
        end = time.monotonic() + deadline
        last = None
        while True:
            shown = self.screen()
            if shown.shape:
                raise AssertionError("the page's screen is malformed: %s\n%s" % (shown.shape, shown.dump()))
            try:
                ok = predicate(shown)
            except (IndexError, ValueError, KeyError):
                ok = False
            if ok:
                return shown
            last = shown
            if time.monotonic() > end:
                raise AssertionError("waited %.0f s for %s; the page:\n%s" % (deadline, what, last.dump()))
            time.sleep(POLL)

    def exit_status(self, deadline=DEADLINE):
        shown = self.wait_for(lambda s: s.exit is not None, "the end of the game", deadline)
        return int(shown.exit)

    def stderr(self):
        """The page's exceptions and console errors so far, one a line."""
        self.evaluate("0")  # collects the events that came meanwhile
        return "\n".join(self.errors)

    # -- sound --

    def heard(self):
        """What reached the audio destination so far: (sample rate, samples as
        signed 16-bit values), up to the last whole block of the recorder. The
        first sample is the audio clock's frame heard_from()."""
        value = self.evaluate(r"""
(function () {
  var h = window.__heard, total = 0;
  for (var i = 0; i < h.chunks.length; ++i) total += h.chunks[i].length;
  var out = new Int16Array(total), at = 0;
  for (var i = 0; i < h.chunks.length; ++i) {
    var c = h.chunks[i];
    for (var j = 0; j < c.length; ++j) out[at++] = Math.max(-32768, Math.min(32767, Math.round(c[j] * 32768)));
  }
  var bytes = new Uint8Array(out.buffer), text = "";
  for (var k = 0; k < bytes.length; k += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
  return { rate: h.rate, data: btoa(text) };
})()""")
        raw = base64.b64decode(value["data"])
        samples = [int.from_bytes(raw[i:i + 2], "little", signed=True) for i in range(0, len(raw), 2)]
        return value["rate"], samples

    def heard_from(self):
        """The audio clock's frame of the first sample recorded."""
        return self.evaluate("window.__heard.firstFrame")

    def note_audio_time_of_text(self, row, text):
        """From now on, the audio clock's time (s) when row `row` first reads
        `text` (trailing blanks aside) is kept; audio_time_of_text() reads it."""
        self.evaluate(r"""
(function (row, text) {
  window.__textAt = null;
  var screen = document.getElementById("screen");
  var observer = new MutationObserver(function () {
    if (window.__textAt === null && screen.children[row - 1].textContent.trim() === text) {
      window.__textAt = window.__heard.context.currentTime;
      observer.disconnect();
    }
  });
  observer.observe(screen, { childList: true, subtree: true, characterData: true });
})(%d, %s)""" % (row, json.dumps(text)))

    def audio_time_of_text(self):
        return self.evaluate("window.__textAt")
