"""The game's options, asked on pipes with no terminal (nor TERM, nor a controlling
terminal): --help and --version answer on standard output with status 0, anything
else is refused in one line on standard error with status 2. What --help lists
must be what the manual's SYNOPSIS and OPTIONS name, and --version must say the
version of debian/changelog, as the manual's title line does.
    python3 test_options.py GAME SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import unittest

GAME = None
SOURCE = None


def run(*arguments, stdout=subprocess.PIPE):
    environment = {key: value for key, value in os.environ.items() if key != "TERM"}
    return subprocess.run([GAME, *arguments], stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, env=environment, start_new_session=True,
                          timeout=20, encoding="utf-8", errors="replace")


def manual():
    with open(os.path.join(SOURCE, "docs", "triviast.6"), encoding="utf-8") as page:
        return page.read()


def manual_section(name):
    """The roff source of one .SH section of the manual."""
    found = re.search(r"^\.SH %s\n(.*?)(?=^\.SH )" % re.escape(name), manual(), re.M | re.S)
    if not found:
        raise AssertionError("the manual has no %s section" % name)
    return found.group(1)


def options_in_roff(text):
    return sorted(set(name.replace("\\-", "-") for name in re.findall(r"(?:\\-){2}[a-z][a-z-]*", text)))


def changelog_version():
    with open(os.path.join(SOURCE, "debian", "changelog"), encoding="utf-8") as changelog:
        return re.match(r"triviast \(([^)]+)\)", changelog.readline()).group(1)


class Options(unittest.TestCase):
    def help_options(self):
        shown = run("--help").stdout
        return sorted(re.findall(r"^  (--[a-z][a-z-]*) ", shown, re.M))

    def test_help_answers_on_standard_output(self):
        shown = run("--help")
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        lines = shown.stdout.splitlines()
        self.assertTrue(lines[0].startswith("Usage: triviast"), lines[0])
        self.assertEqual(len([line for line in lines if line.startswith("Keys: ")]), 1, shown.stdout)
        title = re.search(r"^\.TH (\S+) (\S+)", manual(), re.M)
        self.assertIn("man %s %s" % (title.group(2), title.group(1).lower()), shown.stdout)
        too_long = [line for line in lines if len(line) > 80]
        self.assertEqual(too_long, [], "lines wider than a terminal of 80 columns")

    def test_help_and_the_manual_name_the_same_options(self):
        listed = self.help_options()
        self.assertIn("--help", listed)
        self.assertIn("--version", listed)
        self.assertEqual(options_in_roff(manual_section("SYNOPSIS")), listed, "the manual's SYNOPSIS")
        # The options' own entries: each .TP heads one.
        entries = re.findall(r"^\.TP\n\.B (.*)$", manual_section("OPTIONS"), re.M)
        self.assertEqual(options_in_roff("\n".join(entries)), listed, "the manual's OPTIONS")

    def test_every_option_listed_is_taken(self):
        listed = self.help_options()
        self.assertTrue(listed, "--help lists no options")
        for option in listed:
            with self.subTest(option=option):
                answered = run(option)
                self.assertNotEqual(answered.returncode, 2, answered.stderr)
                self.assertNotIn("unknown argument", answered.stderr)

    def test_version_is_the_changelogs(self):
        shown = run("--version")
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        version = changelog_version()
        self.assertEqual(shown.stdout.splitlines()[0], "triviast " + version)
        self.assertRegex(manual(), r'^\.TH TRIVIAST 6 \S+ "Triviast %s"' % re.escape(version))

    def test_anything_else_is_refused_in_one_line(self):
        cases = [
            (["--bogus"], "--bogus"),
            (["-h"], "-h"),
            (["help"], "help"),
            (["--help=yes"], "--help=yes"),
            (["--versio"], "--versio"),
            (["-"], "-"),
            ([""], ""),
            (["--help", "--bogus"], "--bogus"),
            (["--bogus", "--version"], "--bogus"),
        ]
        for arguments, named in cases:
            with self.subTest(arguments=arguments):
                refused = run(*arguments)
                self.assertEqual(refused.returncode, 2, refused.stderr)
                self.assertEqual(refused.stdout, "")
                lines = refused.stderr.splitlines()
                self.assertEqual(len(lines), 1, refused.stderr)
                self.assertIn("'%s'" % named, lines[0])
                self.assertIn("--help", lines[0])

    def test_an_answer_that_cannot_be_written_fails(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option), open("/dev/full", "w") as full:
                failed = run(option, stdout=full)
                self.assertEqual(failed.returncode, 1)
                self.assertIn("cannot write", failed.stderr)


if __name__ == "__main__":
    GAME, SOURCE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
