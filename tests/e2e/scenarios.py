"""The whole games that a terminal (test_games.py) and the page
(tests/web/test_web_games.py) both play: one table of scenarios, each a name and
its steps, played by game.Player over whichever of the two it is given.

Each test file makes one test a scenario, test_<its name>, and checks after the
steps what only it can see (the terminal given back, the page's console). Both
play every scenario; what a terminal has and the page has not, a window of
another height, is the scenario's rows, which the page leaves alone."""

import game
import terminal

# Longer than the 30 characters the name screen keeps.
LONG_NAME = "Thirty-five characters of a name!!!"
assert len(LONG_NAME) == 35


class Scenario:
    def __init__(self, name, steps, rows=25):
        """rows: the terminal's window; the page's screen always has 25."""
        self.name = name
        self.steps = steps
        self.rows = rows

    def play(self, player):
        for step in self.steps:
            step(player)


def one_test_each(cls):
    """A class decorator: a test_<name> for each scenario, which plays it with the
    class's play_scenario(scenario)."""
    for scenario in SCENARIOS:
        setattr(cls, "test_" + scenario.name, lambda test, scenario=scenario: test.play_scenario(scenario))
    return cls


# -- the steps ---------------------------------------------------------------

def setup(*names, sound="n"):
    return lambda player: player.setup(list(names), sound)


def intro():
    def step(player):
        player.expect(game.intro_screen(), "the intro")
        player.term.type("x")
    return step


def count(players, refusing):
    """The player count, after a key it refuses."""
    def step(player):
        player.expect(game.count_screen(), "the player count")
        player.term.type(refusing)
        player.expect(game.count_screen(refusing), "the player count refusing %s" % refusing)
        player.term.type(str(players))
        player.names, player.scores = {}, {}
    return step


def name(number, typed):
    def step(player):
        player.enter_name(number, typed)
        player.scores[number] = 0
    return step


def backspace(term):
    """The key as the terminal (tmux) or the page names it."""
    return "BSpace" if isinstance(term, terminal.Terminal) else "Backspace"


def name_taken_back(number, typed, erased, then):
    """A name typed, its last `erased` characters taken back with Backspace, then
    `then` typed."""
    def step(player):
        player.expect(game.name_screen(number), "the name screen of player %d" % number)
        player.term.bytes(typed.encode())
        player.expect(game.name_screen(number, typed), "%r typed" % typed)
        player.term.keys(*[backspace(player.term)] * erased)
        kept = typed[:-erased]
        player.expect(game.name_screen(number, kept), "%d characters taken back" % erased)
        player.term.bytes(then.encode())
        player.expect(game.name_screen(number, kept + then), "%r typed" % (kept + then))
        player.term.keys("Enter")
        player.names[number] = kept + then
        player.scores[number] = 0
    return step


def sound(answer, refusing):
    """The sound question, after a key it refuses: (typed, shown)."""
    def step(player):
        typed, shown = refusing
        player.expect(game.sound_screen(), "the sound question")
        player.term.type(typed)
        player.expect(game.sound_screen(shown), "the sound question refusing %s" % typed)
        player.term.type(answer)
    return step


def a_game(answer_right, turns=None):
    """A game to the play-again question: answer_right(round, player) says how each
    turn answers; turns as game.Player.play_game takes them."""
    return lambda player: player.play_game(answer_right=answer_right, turns=turns)


def replay(same_players, names=None, sound="n"):
    return lambda player: player.play_again(same_players, names, sound)


def answered(right, wrong):
    def step(player):
        if (player.right_answers, player.wrong_answers) != (right, wrong):
            raise AssertionError("%d right and %d wrong answers, expected %d and %d"
                                 % (player.right_answers, player.wrong_answers, right, wrong))
    return step


def scores(expected):
    def step(player):
        if player.scores != expected:
            raise AssertionError("scores %s, expected %s" % (player.scores, expected))
    return step


def stop():
    """No other game: the closing notice, and the program ends with 0."""
    def step(player):
        status, _ = player.stop()
        if status != 0:
            raise AssertionError("exit status %s" % status)
    return step


# -- the scenarios -----------------------------------------------------------

SCENARIOS = (
    Scenario("one_player_game_with_right_and_wrong_answers", (
        setup("Ann"),
        # Right in rounds 1, 2, 4, 5, 7, 8, 10, wrong in 3, 6, 9: the score grows by
        # the box's points on a right answer only, and the title follows the score.
        a_game(lambda round_number, _: round_number % 3 != 0),
        answered(right=7, wrong=3),
        stop(),
    )),
    # The game draws on rows 1 to 22, so a window of 24 rows holds every screen.
    Scenario("four_players", (
        setup("Ann", "bob", "Cy Young", "D"),
        # Each player has a pattern of its own, so the standings are not a tie.
        a_game(lambda round_number, p: round_number % p == 0),
        stop(),
    ), rows=24),
    Scenario("refused_keys_backspace_replay_with_the_same_players_then_new_ones", (
        intro(),
        count(2, refusing="0"),
        # A mistake taken back with Backspace, an accented letter among it.
        name_taken_back(1, "Zoë", erased=2, then="oe"),
        name(2, "Bob"),
        sound("n", refusing=("q", "Q")),
        # The first turn refuses a box and an answer first.
        a_game(lambda round_number, p: (round_number + p) % 2 == 0,
             turns={(1, 1): dict(box=1, refused_box="4", refused_answer=("d", "D"))}),
        # The same players: no name screens, the names kept, every score back to 0.
        replay(same_players=True),
        # Everyone answers wrong: a tie at 0, all lines in entry order after the notice.
        a_game(lambda round_number, p: False),
        scores({1: 0, 2: 0}),
        # New players, as many as before and one more: every name screen is shown;
        # an empty name shows as nothing, a long one keeps its first 30 characters.
        replay(same_players=False, names=("cy", "", (LONG_NAME, LONG_NAME[:30])), sound="N"),
        a_game(lambda round_number, p: round_number % 2 == p % 2),
        stop(),
    )),
)
