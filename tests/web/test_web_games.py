"""Whole games played in the browser, every screen checked whole through the page:
characters, colours and the cursor, then the closing notice and the exit mark."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402


class WholeGames(page_test.PageTest):
    def test_one_player_game_with_right_and_wrong_answers(self):
        player = self.start()
        player.setup(["Ann"])
        player.play_game(answer_right=lambda round_number, _: round_number % 3 != 0)
        self.assertEqual((player.right_answers, player.wrong_answers), (7, 3))
        status, _ = player.stop()
        self.assertEqual(status, 0)
        self.assertNoPageErrors()

    def test_four_players(self):
        player = self.start()
        player.setup(["Ann", "bob", "Cy Young", "D"])
        player.play_game(answer_right=lambda round_number, p: round_number % p == 0)
        status, _ = player.stop()
        self.assertEqual(status, 0)
        self.assertNoPageErrors()

    def test_refused_keys_backspace_replay_with_the_same_players_then_new_ones(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.type("x")
        player.expect(game.count_screen(), "the player count")
        self.page.type("0")
        player.expect(game.count_screen("0"), "the player count refusing 0")
        self.page.type("2")
        # A name typed, a mistake taken back with Backspace, an accented letter.
        player.expect(game.name_screen(1), "the first name screen")
        self.page.type("Zoë")
        player.expect(game.name_screen(1, "Zoë"), "Zoë typed")
        self.page.keys("Backspace", "Backspace")
        player.expect(game.name_screen(1, "Z"), "two characters taken back")
        self.page.type("oe")
        self.page.keys("Enter")
        player.names = {1: "Zoe"}
        player.enter_name(2, "Bob")
        player.scores = {1: 0, 2: 0}
        player.expect(game.sound_screen(), "the sound question")
        self.page.type("q")
        player.expect(game.sound_screen("Q"), "the sound question refusing q")
        self.page.type("n")
        player.board(1, 1)
        self.page.type("4")
        player.board(1, 1, rejected="4")
        self.page.type("1")
        player.question(1, None)
        self.page.type("d")
        player.question(1, None, rejected="D")
        # On with the game from this question: answered, then the rest of the rounds.
        shown = self.page.screen()
        question = game.read_question(shown)
        points = game.POINTS_OF_COLOUR[shown.cell(10, 7).colour()]
        right, explanation = self.key.answer(question)
        self.page.type(right)
        player.verdict(1, points, question, right, right, explanation)
        self.page.type(" ")
        player.turn(2, 1, answer_right=False)
        player.expect(game.summary_screen(1, player.names, player.scores), "the summary of round 1")
        self.page.type(" ")
        for round_number in range(2, 11):
            for p in (1, 2):
                player.turn(p, round_number, answer_right=(round_number + p) % 2 == 0)
            if round_number < 10:
                player.expect(game.summary_screen(round_number, player.names, player.scores),
                              "the summary of round %d" % round_number)
                self.page.type(" ")
        player.expect(game.final_screen(player.names, player.scores), "the final standings")
        self.page.type(" ")
        player.expect(game.again_screen(), "the play-again question")
        player.play_again(same_players=True)
        player.play_game(answer_right=lambda round_number, p: False)
        self.assertEqual(player.scores, {1: 0, 2: 0})
        player.play_again(same_players=False, names=["cy", "", "Thirty-five characters of a name!!!"])
        player.play_game(answer_right=lambda round_number, p: round_number % 2 == p % 2)
        status, _ = player.stop()
        self.assertEqual(status, 0)
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()
