"""Whole games played in a terminal as a player meets them, every screen checked
whole: characters, colours and the cursor. The scenarios, in scenarios.py, are
those the page plays too."""

import game
import scenarios


@scenarios.one_test_each
class WholeGames(game.GameTest):
    def play_scenario(self, scenario):
        scenario.play(self.start(height=scenario.rows))
        self.assertTerminalGivenBack()


if __name__ == "__main__":
    game.main()
