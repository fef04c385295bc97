"""The game in a locale whose character set is not UTF-8: Latin-1 (en_US.ISO-8859-1,
compiled with localedef into a folder of the test's own, so that nothing of the
system changes). Keys come and characters go in that set: a name typed as Latin-1
bytes is kept whole and drawn back as the same bytes, one column a letter, and no
UTF-8 reaches the terminal."""

import os
import pty
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import game
import terminal


class Latin1(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="triviast-locale-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        built = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                                os.path.join(self.dir, "en_US.ISO-8859-1")],
                               capture_output=True, text=True)
        # localedef warns about the charmap's gaps (status 1) and still writes the locale.
        if not os.path.isfile(os.path.join(self.dir, "en_US.ISO-8859-1", "LC_CTYPE")):
            raise AssertionError("localedef made no locale: " + built.stderr)
        self.output = b""

    def start(self):
        env = dict(os.environ, TERM="xterm-256color", LOCPATH=self.dir, LC_ALL="en_US.ISO-8859-1")
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(game.PROGRAM, [game.PROGRAM], env)
        self.addCleanup(self.stop)

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)

    def read_until(self, wanted):
        deadline = time.time() + terminal.DEADLINE
        while wanted not in self.output:
            if time.time() > deadline:
                raise AssertionError("waited for %r; the game wrote %r" % (wanted, self.output[-400:]))
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    self.output += os.read(self.fd, 65536)
                except OSError:
                    break

    def test_a_latin1_name_is_kept_and_drawn_in_latin1(self):
        self.start()
        self.read_until(b"Press any key to continue.")
        os.write(self.fd, b" ")
        self.read_until(b"PLEASE CHOOSE 1, 2, 3, OR 4.")
        os.write(self.fd, b"1")
        self.read_until(b"PRESS ENTER OR RETURN.")
        os.write(self.fd, b"Jos\xe9 M\xfcller")
        self.read_until(b"Jos\xe9 M\xfcller")
        os.write(self.fd, b"\r")
        self.read_until(b"MAKE ANY SOUND?")
        os.write(self.fd, b"n")
        # The turn screen: the name in its header and in the prompt, where the text
        # after it starts one column a letter later.
        self.read_until(b"PLAYER 1 : Jos\xe9 M\xfcller")
        self.read_until(b"Jos\xe9 M\xfcller, PLEASE CHOOSE CATEGORY 1, 2, OR 3.")
        self.assertNotIn(b"\xc3", self.output, "UTF-8 was written in a Latin-1 locale")


if __name__ == "__main__":
    if shutil.which("localedef") is None:
        raise SystemExit("localedef is needed: the locales package (scripts/test installs it)")
    game.main()
