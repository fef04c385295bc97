"""The game in a real xterm on a virtual X display (Xvfb), light-themed (black on
white), keys typed through the X server (xdotool). Screenshots of the window (xwd)
are read cell by cell and compared with the screens as they must look: in every
cell of the game's 80x25 a black background, each character drawn in its colour
and each blank cell empty; around the game, in a larger window, only the
terminal's white. xterm erases in the background colour (terminfo's bce), so this
is where the painter's erasing is seen as a player sees it."""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

import game
import terminal

# xterm's default colours for the SGR numbers the game sends.
XTERM_RGB = {30: (0, 0, 0), 31: (205, 0, 0), 32: (0, 205, 0), 33: (205, 205, 0), 34: (0, 0, 238),
             35: (205, 0, 205), 36: (0, 205, 205), 37: (229, 229, 229), 90: (127, 127, 127),
             91: (255, 0, 0), 92: (0, 255, 0), 93: (255, 255, 0), 94: (92, 92, 255), 95: (255, 0, 255),
             96: (0, 255, 255), 97: (255, 255, 255)}
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


def read_xwd(data):
    """An xwd dump of a 24-bit TrueColor screen: width, height and a function giving
    the (r, g, b) of a pixel."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolours = header[11], header[12], header[19]
    byte_order = header[7]
    if bits_per_pixel != 32:
        raise AssertionError("expected a 32-bit xwd dump, got %d bits a pixel" % bits_per_pixel)
    pixels = data[header_size + 12 * ncolours:]
    masks = header[14:17]  # red, green, blue

    def shift_of(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift_of(m) for m in masks]
    order = "<" if byte_order == 0 else ">"

    def pixel(x, y):
        value = struct.unpack_from(order + "I", pixels, y * bytes_per_line + 4 * x)[0]
        return tuple((value & m) >> s for m, s in zip(masks, shifts))
    return width, height, pixel


class Display:
    """A private X server and one xterm on it running a program."""

    def __init__(self, program, columns, rows):
        self.dir = tempfile.mkdtemp(prefix="triviast-xterm-")
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise AssertionError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), LC_ALL="C.UTF-8")
        self.env.pop("TERM", None)
        self.xterm = subprocess.Popen(
            ["xterm", "-fn", "6x13", "-b", "0", "-bg", "white", "-fg", "black", "+sb",
             "-geometry", "%dx%d+0+0" % (columns, rows), "-xrm", "XTerm*termName: xterm",
             "-e", program], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = None
        deadline = time.time() + terminal.DEADLINE
        while self.window is None and time.time() < deadline:
            found = self.run("xdotool", "search", "--sync", "--onlyvisible", "--class", "xterm", check=False)
            if found.strip():
                self.window = found.split()[0]
            else:
                time.sleep(0.1)
        if self.window is None:
            raise AssertionError("no xterm window")
        self.run("xdotool", "windowfocus", "--sync", self.window)

    def run(self, *command, check=True):
        return subprocess.run(command, env=self.env, check=check, capture_output=True, text=True).stdout

    def type(self, text):
        self.run("xdotool", "type", "--delay", "50", text)

    def key(self, name):
        self.run("xdotool", "key", name)

    def resize(self, columns, rows):
        self.run("xdotool", "windowsize", "--sync", self.window, str(columns * 6), str(rows * 13))

    def shot(self):
        data = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env, check=True,
                              capture_output=True).stdout
        return read_xwd(data)

    def close(self):
        for process in (self.xterm, self.server):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def differences(shot, expected, rows_checked, left=0, top=0):
    """What the screenshot shows unlike `expected` (a game.Expected) on the given
    screen rows, the game's 80x25 at (left, top) cells into the window: one line
    each, empty when it is right. Cells of 6x13 pixels."""
    width, height, pixel = shot
    columns, rows = width // 6, height // 13
    border = (width - 6 * columns) // 2  # the window's own border, a pixel round the cells
    cursor = (expected.cursor[0] + left, expected.cursor[1] + top)
    found = []
    for r in range(1, rows + 1):
        for c in range(1, columns + 1):
            if (c, r) == cursor:
                continue  # xterm draws its cursor as a block over the cell
            inside = top < r <= top + 25 and left < c <= left + 80
            block = [pixel(border + (c - 1) * 6 + x, border + (r - 1) * 13 + y) for y in range(13) for x in range(6)]
            char = expected.chars[r - top - 1][c - left - 1] if inside else " "
            if (r - top) in rows_checked and not char.isascii() or char == "":
                continue  # a glyph from another font may fill the cells: only its place is known
            background = max(set(block), key=block.count)
            want = BLACK if inside else WHITE
            if background != want:
                found.append("cell %d,%d: background %s, expected %s" % (c, r, background, want))
                continue
            if not inside or (r - top) not in rows_checked:
                continue
            colour = expected.colours[r - top - 1][c - left - 1]
            ink = set(block) - {background}
            if char == " ":
                if ink:
                    found.append("cell %d,%d: expected blank, drawn in %s" % (c, r, sorted(ink)))
            else:
                rgb = XTERM_RGB[terminal.SGR_OF_COLOUR[colour]]
                if ink != {rgb}:
                    found.append("cell %d,%d %r: expected drawn in %s, drawn in %s" % (c, r, char, rgb, sorted(ink)))
        if len(found) > 10:
            break
    return found[:10]


class InXterm(unittest.TestCase):
    def start(self, columns, rows):
        self.display = Display(game.PROGRAM, columns, rows)
        self.addCleanup(self.display.close)

    def expect(self, expected, what, rows_checked=range(1, 26), left=0, top=0):
        deadline = time.time() + terminal.DEADLINE
        while True:
            found = differences(self.display.shot(), expected, rows_checked, left, top)
            if not found:
                return
            if time.time() > deadline:
                raise AssertionError("waited for %s; the screenshot differs:\n%s" % (what, "\n".join(found)))
            time.sleep(0.2)

    def test_screens_and_names_in_an_xterm_of_the_game_s_size_and_larger(self):
        self.start(80, 25)
        self.expect(game.intro_screen(), "the intro")
        self.display.type(" ")
        self.expect(game.count_screen(), "the player count")
        self.display.type("3")
        names = ["Zoë Çelik", "日本 Жук", "A€😀"]
        for player, name in enumerate(names, 1):
            self.expect(game.name_screen(player), "the name screen of player %d" % player)
            # One character at a time, each seen before the next: xdotool types what no
            # key of its keyboard has by changing the keyboard's map for it.
            for length in range(1, len(name) + 1):
                self.display.type(name[length - 1])
                self.expect(game.name_screen(player, name[:length]), "name %d typed to %r" % (player, name[:length]))
            self.display.key("Return")
        self.expect(game.sound_screen(), "the sound question")
        self.display.type("n")
        # The board: its title, header and prompt known, every cell black.
        board = game.board_screen(1, names[0], 0, 1, None)
        self.expect(board, "the board of player 1", rows_checked=(1, 2, 3, 22))
        # Larger: in the middle, white around it; back to 80x25: as it was.
        self.display.resize(100, 31)
        self.expect(board, "the board in the middle of 100x31", rows_checked=(1, 2, 3, 22), left=10, top=3)
        self.display.resize(80, 25)
        self.expect(board, "the board at 80x25 again", rows_checked=(1, 2, 3, 22))
        self.display.type("1")
        question = game.question_screen(1, names[0], 0, 5, ("", "", ("", "", "")))
        self.expect(question, "the question screen", rows_checked=(1, 2, 3, 4, 5, 6))

    def test_report_modes_left_on_are_off_while_it_plays_and_on_again_after(self):
        # Mouse reports (presses, SGR form) and focus left on by another program:
        # a click is no key of the game's; afterwards xterm says they are on again.
        folder = tempfile.mkdtemp(prefix="triviast-modes-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "modes.py"), "w") as f:
            f.write(MODES_ASKED)
        script = os.path.join(folder, "run")
        with open(script, "w") as f:
            # (The trap keeps the script through the game's Ctrl-C.)
            f.write("#!/bin/sh\ntrap : INT\nprintf '\\033[?1000h\\033[?1006h\\033[?1004h'\n%s\n"
                    "echo \"EXIT:$?\" > %s/exit\npython3 %s/modes.py > %s/modes\nexec sleep 60\n"
                    % (game.PROGRAM, folder, folder, folder))
        os.chmod(script, 0o700)
        self.display = Display(script, 80, 25)
        self.addCleanup(self.display.close)
        self.expect(game.intro_screen(), "the intro")
        self.display.run("xdotool", "mousemove", "--window", self.display.window, "240", "160", "click", "1")
        time.sleep(0.5)
        self.assertEqual(differences(self.display.shot(), game.intro_screen(), range(1, 26)), [],
                         "a click went past the intro")
        self.display.type(" ")
        self.expect(game.count_screen(), "the player count")
        self.display.key("ctrl+c")
        path = os.path.join(folder, "modes")
        self.assertTrue(terminal.wait_until(lambda: terminal._complete(path), terminal.DEADLINE),
                        "no answer from xterm")
        with open(os.path.join(folder, "exit")) as f:
            self.assertEqual(f.read().strip(), "EXIT:130")
        with open(path) as f:
            answers = f.read().split()
        self.assertEqual(answers[:4], ["?1000;1$y", "?1006;1$y", "?1004;1$y", "?2004;2$y"])


# Asks the terminal (on standard input) whether mouse presses, their SGR form,
# focus and the paste marks are on, and writes its answers one a line.
MODES_ASKED = """import os, select, termios, tty
settings = termios.tcgetattr(0)
tty.setraw(0)
os.write(0, b"\\033[?1000$p\\033[?1006$p\\033[?1004$p\\033[?2004$p\\033[c")
answer = b""
while not answer.endswith(b"c") and select.select([0], [], [], 5)[0]:
    answer += os.read(0, 200)
termios.tcsetattr(0, termios.TCSANOW, settings)
print("\\n".join(a.decode() for a in answer.split(b"\\033[") if a))
"""


if __name__ == "__main__":
    for needed in ("xterm", "Xvfb", "xwd", "xdotool"):
        if shutil.which(needed) is None:
            raise SystemExit("%s is needed: scripts/test installs it" % needed)
    game.main()
