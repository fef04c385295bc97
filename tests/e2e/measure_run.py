"""Plays one scripted four-player game of the built program in a pseudo-terminal
of 80x25 and reports what the run cost: its processor time, its peak memory, the
bytes it sent to the terminal. A command may stand before the program (valgrind,
/usr/bin/time): the figures are then those of that command.

    python3 measure_run.py [command ...] path/to/triviast

The keys are the same as the game benchmark's (bench/game_bench.cpp): every one is
accepted but for one refusal on each screen that can refuse, so the game reads
exactly these whatever questions come, and ends with the closing notice.
"""

import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time


def four_player_game_keys():
    keys = "x9" "4" "Ann\rBob\rCy\rDi\r" "q" "n"
    for round_number in range(1, 11):
        for player in range(1, 5):
            keys += "71xa " if (round_number, player) == (1, 1) else "1a "
        if round_number < 10:
            keys += " "
    return keys + " " "q" "n"


def read_some(master, timeout):
    ready, _, _ = select.select([master], [], [], timeout)
    if not ready:
        raise SystemExit("the program stopped writing for %d s" % timeout)
    try:
        return os.read(master, 65536)
    except OSError:
        return b""  # the terminal's far end closed: the program has ended


def main():
    command = sys.argv[1:]
    if not command:
        raise SystemExit(__doc__)
    start = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm"
        os.execvp(command[0], command)
    shown = b""
    # The keys go once the intro is up: by then the terminal is in raw mode and
    # takes them as they are, all at once.
    while b"Press any key to continue." not in shown:
        chunk = read_some(master, 60)
        if not chunk:
            raise SystemExit("the program ended before its first screen")
        shown += chunk
    first_screen = time.monotonic() - start
    # All but the last key: the game waits on the play-again question, where its
    # memory is read (a peak of the program alone; the fork's copy of this
    # script is gone with the exec).
    keys = four_player_game_keys()
    os.write(master, keys[:-1].encode())
    while b"IS INVALID.  PLEASE TYPE `Y` OR `N` :" not in shown:
        chunk = read_some(master, 60)
        if not chunk:
            raise SystemExit("the program ended before the play-again question")
        shown += chunk
    with open("/proc/%d/status" % pid) as f:
        memory = {line.split(":")[0]: line.split(":")[1].strip() for line in f if line.startswith("Vm")}
    os.write(master, keys[-1:].encode())
    while True:
        chunk = read_some(master, 60)
        if not chunk:
            break
        shown += chunk
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.monotonic() - start
    ended = b"P.S.  Please give copies of this game" in shown
    print("exit status:          %d" % os.waitstatus_to_exitcode(status))
    print("closing notice shown: %s" % ("yes" if ended else "NO"))
    print("first screen after:   %.1f ms" % (first_screen * 1000))
    print("whole run:            %.0f ms" % (elapsed * 1000))
    print("processor time:       %.1f ms user, %.1f ms system" % (usage.ru_utime * 1000, usage.ru_stime * 1000))
    print("peak resident memory: %s (VmHWM), peak virtual %s (VmPeak)" % (memory["VmHWM"], memory["VmPeak"]))
    print("bytes to the terminal: %d" % len(shown))
    return 0 if ended and os.waitstatus_to_exitcode(status) == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
