"""The game in locales whose character set is not UTF-8 (compiled with localedef
into a folder of the test's own, so that nothing of the system changes). Keys
come and characters go in that set: a name typed as Latin-1 bytes is kept whole
and drawn back as the same bytes, one column a letter, and no UTF-8 reaches the
terminal. In the multibyte sets (EUC-JP, EUC-KR, GB18030, Shift_JIS) a
character cut short takes no key after it, and in TCVN a letter that may take a
tone mark is kept. Where a byte of 80..9F is no character (C, ISO-8859-1, EUC-JP
but for its leads 8E and 8F) it is a C1 control: CSI, SS3 and the string
openers start their sequences as their 7-bit forms do, and nothing of them
types."""

import os
import pty
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import game
import terminal


class LocaleGame(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="triviast-locale-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.output = b""

    def build(self, name):
        """Builds the locale named as in "ja_JP.EUC-JP": its source, then its charmap."""
        source, charmap = name.split(".")
        built = subprocess.run(["localedef", "-i", source, "-f", charmap, os.path.join(self.dir, name)],
                               capture_output=True, text=True)
        # localedef warns about the charmap's gaps (status 1) and still writes the locale.
        if not os.path.isfile(os.path.join(self.dir, name, "LC_CTYPE")):
            raise AssertionError("localedef made no locale: " + built.stderr)

    def start(self, locale):
        self.output = b""
        env = dict(os.environ, TERM="xterm-256color", LOCPATH=self.dir, LC_ALL=locale)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(game.PROGRAM, [game.PROGRAM], env)
        self.addCleanup(self.stop)

    def stop(self):
        if self.fd is None:
            return
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)
        self.fd = None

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

    def to_name_prompt(self, locale):
        self.start(locale)
        self.read_until(b"Press any key to continue.")
        os.write(self.fd, b" ")
        self.read_until(b"PLEASE CHOOSE 1, 2, 3, OR 4.")
        os.write(self.fd, b"1")
        self.read_until(b"PRESS ENTER OR RETURN.")

    def test_a_cut_character_takes_no_key_after_it(self):
        # (locale, the writes at the name prompt, the name the turn screen shows)
        cases = [
            ("ja_JP.EUC-JP", [b"AB\xa4\r"], b"AB"),
            ("ja_JP.EUC-JP", [b"AB\xa4", b"\r"], b"AB"),  # the lead byte and Enter apart
            ("ja_JP.EUC-JP", [b"AB\xa4\x1b[D", b"\r"], b"AB"),  # a lead byte, then Left
            ("ja_JP.EUC-JP", [b"A\xa4\xa2\r"], b"A\xa4\xa2"),
            ("ko_KR.EUC-KR", [b"AB\xb0\x1b[D", b"\r"], b"AB"),
            ("ko_KR.EUC-KR", [b"\xb0\xa1\r"], b"\xb0\xa1"),
            ("zh_CN.GB18030", [b"AB\x81\x30CD\r"], b"ABCD"),
            ("ja_JP.SHIFT_JIS", [b"AB\x82Z\r"], b"ABZ"),
            ("vi_VN.TCVN5712-1", [b"A\xb8B\r"], b"A\xb8B"),
            ("vi_VN.TCVN5712-1", [b"A\xb8", b"B", b"\r"], b"A\xb8B"),
        ]
        for locale, writes, name in cases:
            with self.subTest(locale=locale, writes=writes):
                if not os.path.isdir(os.path.join(self.dir, locale)):
                    self.build(locale)
                self.to_name_prompt(locale)
                for data in writes:
                    os.write(self.fd, data)
                    time.sleep(0.02)  # apart, well within the escape timeout
                self.read_until(b"MAKE ANY SOUND?")
                os.write(self.fd, b"n")
                self.read_until(b"CHOOSE CATEGORY 1, 2, OR 3.")
                # The header: the name, then a blank or the move to the score.
                self.assertRegex(self.output, re.escape(b"PLAYER 1 : " + name) + b"[ \x1b]")
                self.assertIn(name + b", PLEASE CHOOSE CATEGORY 1, 2, OR 3.", self.output)
                self.stop()

    def test_eight_bit_controls_type_nothing_in_a_name(self):
        # (locale, the writes at the name prompt, the name the turn screen shows)
        osc = b"\x9d11;rgb:0000/0000/0000\x9c"
        long_osc = b"\x9d52;c;" + b"QUJD1aA" * 600 + b"\x9c"  # 4,200 bytes of payload
        cases = [
            ("C", [b"A\x9b200~B\r"], b"AB"),  # was A200~B
            ("C", [b"A" + osc + b"B\r"], b"AB"),  # was A11;rgb:0000/0000/0000B
            ("C", [b"A\x8fPB\r"], b"AB"),  # F1 in 8 bits; was APB
            ("C", [b"A\x9b<0;12;5M\x9bI\x9b24;80R\x90q\x9c\x85B\r"], b"AB"),
            ("C", [b"A" + long_osc + b"B\r"], b"AB"),
            ("C", [b"A\x9b200~", b"B\x9b201~", b"\r"], b"AB"),  # in writes apart
            ("en_US.ISO-8859-1", [b"A\x9b200~\xe9\x9b201~" + osc + b"\x8fPB\r"], b"A\xe9B"),
            ("ja_JP.EUC-JP", [b"A\x9b200~\xa4\xa2\x9b201~" + osc + b"B\r"], b"A\xa4\xa2B"),
            # EUC-JP's 8E starts a character (half-width katakana), not SS2.
            ("ja_JP.EUC-JP", [b"A\x8e\xb1B\r"], b"A\x8e\xb1B"),
        ]
        for locale, writes, name in cases:
            with self.subTest(locale=locale, writes=writes):
                if "." in locale and not os.path.isdir(os.path.join(self.dir, locale)):
                    self.build(locale)
                self.to_name_prompt(locale)
                for data in writes:
                    os.write(self.fd, data)
                    time.sleep(0.02)  # apart, well within the escape timeout
                self.read_until(b"MAKE ANY SOUND?")
                os.write(self.fd, b"n")
                self.read_until(b"CHOOSE CATEGORY 1, 2, OR 3.")
                self.assertRegex(self.output, re.escape(b"PLAYER 1 : " + name) + b"[ \x1b]")
                self.assertIn(name + b", PLEASE CHOOSE CATEGORY 1, 2, OR 3.", self.output)
                self.stop()

    def test_a_latin1_name_is_kept_and_drawn_in_latin1(self):
        self.build("en_US.ISO-8859-1")
        self.start("en_US.ISO-8859-1")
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
