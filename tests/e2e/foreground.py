"""Runs a program as a job-control shell runs a job: in a process group of its own
that holds the terminal's foreground, so that Ctrl-Z stops it (a group whose
parent is outside its session, such as one led by the window's own shell, is
orphaned, and the system ignores Ctrl-Z there). Unlike a shell it repairs
nothing: it never touches the terminal's settings, and it waits through a stop
without taking the terminal back; a test sends SIGCONT to the group for fg.

    python3 foreground.py program [arguments]

Exits with the program's status, or 128 plus the signal that ended it.
"""

import os
import signal
import sys


def give_foreground(tty, group):
    if tty is None:
        return
    # A background group that sets the foreground is sent SIGTTOU unless it ignores it.
    previous = signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    try:
        os.tcsetpgrp(tty, group)
    except OSError:
        pass
    signal.signal(signal.SIGTTOU, previous)


def main():
    try:
        tty = os.open("/dev/tty", os.O_RDWR | os.O_NOCTTY)
    except OSError:
        tty = None  # no controlling terminal: nothing to hand over
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        give_foreground(tty, os.getpgrp())
        if tty is not None:
            os.close(tty)
        # A shell starts a job with every signal at its default; Python ignores
        # some of these itself, and an ignored signal would stay so in the program.
        for number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGTTIN, signal.SIGTTOU, signal.SIGINT):
            signal.signal(number, signal.SIG_DFL)
        os.execvp(sys.argv[1], sys.argv[1:])
    try:
        os.setpgid(child, child)  # whichever of the two runs first
    except OSError:
        pass
    _, status = os.waitpid(child, 0)
    give_foreground(tty, os.getpgrp())
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


if __name__ == "__main__":
    sys.exit(main())
