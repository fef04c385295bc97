"""Whole games played in a terminal as a player meets them, every screen checked
whole: characters, colours and the cursor."""

import game


class WholeGames(game.GameTest):
    def test_one_player_game_with_right_and_wrong_answers(self):
        player = self.start()
        player.setup(["Ann"])
        # Right in rounds 1, 2, 4, 5, 7, 8, 10, wrong in 3, 6, 9: the score grows by
        # the box's points on a right answer only, and the title follows the score.
        player.play_game(answer_right=lambda round_number, _: round_number % 3 != 0)
        self.assertEqual((player.right_answers, player.wrong_answers), (7, 3))
        status, _ = player.stop()
        self.assertEqual(status, 0)
        self.assertTerminalGivenBack()

    def test_four_players_in_a_window_of_24_rows(self):
        # The game draws on rows 1 to 22, so 24 rows hold every screen.
        player = self.start(height=24)
        player.setup(["Ann", "bob", "Cy Young", "D"])
        # Each player has a pattern of its own, so the standings are not a tie.
        player.play_game(answer_right=lambda round_number, p: round_number % p == 0)
        status, _ = player.stop()
        self.assertEqual(status, 0)
        self.assertTerminalGivenBack()

    def test_replay_with_the_same_players_then_new_ones(self):
        player = self.start()
        player.setup(["Ann", "Bob"])
        player.play_game(answer_right=lambda round_number, p: (round_number + p) % 2 == 0)
        # The same players: no name screens, the names kept, every score back to 0.
        player.play_again(same_players=True)
        # Everyone answers wrong: a tie at 0, all lines in entry order after the notice.
        player.play_game(answer_right=lambda round_number, p: False)
        self.assertEqual(player.scores, {1: 0, 2: 0})
        # New players, as many as before and one more: every name screen is shown;
        # an empty name shows as nothing, a long one keeps its first 30 characters.
        long_name = "Thirty-five characters of a name!!!"
        self.assertEqual(len(long_name), 35)
        player.expect(game.again_screen(), "the play-again question")
        player.term.type("y")
        player.expect(game.same_screen(), "the same-players question")
        player.term.type("N")
        player.expect(game.count_screen(), "the player count")
        player.term.type("3")
        player.enter_name(1, "cy")
        player.enter_name(2, "")
        player.enter_name(3, long_name, shown=long_name[:30])
        player.scores = {1: 0, 2: 0, 3: 0}
        player.choose_sound("N")
        player.play_game(answer_right=lambda round_number, p: round_number % 2 == p % 2)
        status, _ = player.stop()
        self.assertEqual(status, 0)
        self.assertTerminalGivenBack()


if __name__ == "__main__":
    game.main()
