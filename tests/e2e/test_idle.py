"""The game's use of the processor while it waits for a key: none at all, on any
screen, after a lone Esc, with the window too small. Not a timing: a game that
polled or spun would gain clock ticks (1/100 s each) over the seconds it waits."""

import time

import game
import terminal
from test_windows import notice_shown


class Idle(game.GameTest):
    def test_no_processor_time_while_waiting_for_a_key(self):
        player = self.start()
        pid = self.program_pid()

        def idle(what):
            before = terminal.cpu_ticks(pid)
            time.sleep(2)
            self.assertEqual(terminal.cpu_ticks(pid) - before, 0, "processor time used on " + what)

        def visit(where):
            if where in ("intro", "name", "board", "verdict", "again"):
                idle("the %s screen" % where)
            if where == "question":
                # A lone Esc: the escape timeout passes, then nothing more runs.
                self.term.keys("Escape")
                player.question(1, None, rejected=" ")
                idle("the question screen after a lone Esc")
            if where == "summary":
                self.term.resize(60, 20)
                self.term.wait_for(notice_shown(60), "the notice")
                idle("the notice of a window too small")
                self.term.resize(80, 25)
                player.expect(game.summary_screen(1, player.names, player.scores), "the summary again")
            return where == "again"
        player.walk(visit)


if __name__ == "__main__":
    game.main()
