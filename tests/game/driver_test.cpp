#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "golden_screen.h"
#include "scripted_player.h"
#include "tone_check.h"

namespace triviast {
namespace {

std::vector<std::string> repeated(const std::vector<std::string>& part, int times) {
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> turn{"board", "question", "verdict"};
const std::vector<std::string> intro{"intro"};
const std::vector<std::string> same{"same"};
const std::vector<std::string> sameSound{"same", "sound"};

// The screens of one game of n players after its setup, to the play-again question.
std::vector<std::string> gameFlow(int players) {
    std::vector<std::string> flow;
    for (int round = 1; round <= 10; ++round) {
        flow = flow + repeated(turn, players);
        if (players > 1 && round < 10) flow.push_back("summary" + std::to_string(round));
    }
    return flow + std::vector<std::string>{"final", "again"};
}

std::vector<std::string> setupFlow(int players) {
    std::vector<std::string> flow{"count"};
    for (int p = 1; p <= players; ++p) flow.push_back("name" + std::to_string(p));
    flow.push_back("sound");
    return flow;
}

int usedCount(const QuestionDeck& deck) {
    return static_cast<int>(
        std::count(deck.usedMark.items.begin(), deck.usedMark.items.begin() + deck.questionCount, asked));
}

// A game state as the driver leaves it after setup, without the setup screens.
class Driver : public GameScreenTest {
protected:
    void SetUp() override {
        initialiseGameState(console, state);
        initDeck(state.deck, state.titleLine);
    }
    void setPlayers(int count, char sound = 'N') {
        state.playerCount = static_cast<std::int8_t>(count);
        for (int p = 1; p <= count; ++p) state.playerNames[p] = PlayerName(scriptedName(1, p));
        state.soundSetting = sound;
    }
    void play(ScriptedPlayer& player, bool keepScreens = true) {
        w.device.player = &player;
        w.device.keepScreens = keepScreens;
    }
};

// A run started again over the state of an earlier one: the players see none of
// it, from the setup screens to the first turn's header, and the deck counts the
// turns from its start.
TEST_F(Driver, ANewRunShowsNothingOfAnEarlierOne) {
    state.playerCount = 3;
    state.playerNames[1] = PlayerName("Bob");
    state.scores = {{100, 45, 20, 5}};
    state.replayAnswer = 'Y';
    state.deck.turnCounter = 77;
    initialiseGameState(console, state);
    type("x1Al\rn");
    runSetup(console, state);
    state.roundNumber = 1;
    state.currentPlayer = 1;
    drawPointValues(console.random(), state.offer);
    type("1a ");
    playTurn(console, state);

    ASSERT_EQ(keysRead(), 9U);
    expectShows(atKey(1), GoldenScreen("count", {}));
    ScreenValues name;
    name.text = {{"player", "1"}, {"typed", ""}};
    name.colours['p'] = goldenPlayerColour(1);
    expectShows(atKey(2), GoldenScreen("name", name));
    const GoldenScreen header("header", playerValues(1, "Al", 0));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(trimmedRow(atKey(6), row), header.row(row)) << "row " << row;
        EXPECT_EQ(colourRow(atKey(6), row), header.colourRow(row)) << "row " << row;
    }
    EXPECT_EQ(state.deck.turnCounter, 3);
}

TEST_F(Driver, InitialiseReseedsFromTheClock) {
    WatchedConsole fresh;
    GameState other;
    initialiseGameState(fresh.console, other);
    TestDevice sameClock;
    RandomNumbers expected(sameClock);
    expected.reseedFromClock();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fresh.console.randomBelow(1000), expected.randomBelow(1000));
}

TEST_F(Driver, ATurnShowsTheOfferMarksThePickAndAsksItsQuestion) {
    setPlayers(2);
    state.roundNumber = 1;
    state.currentPlayer = 2;
    drawPointValues(console.random(), state.offer);
    const auto roundValues = state.offer.points.items;
    ScriptedPlayer player({{2, false, 'N', Answering::Right}}, &state);
    play(player);  // it picks box 1 and answers right
    playTurn(console, state);

    EXPECT_EQ(state.deck.turnCounter, 3);
    EXPECT_EQ(state.chosenQuestion, state.offer.numbers[1]);
    EXPECT_EQ(state.chosenPoints, state.offer.points[1]);
    EXPECT_EQ(state.chosenCategory, blockCategory(state.chosenQuestion));
    EXPECT_EQ(state.deck.usedMark[state.chosenQuestion], asked);
    EXPECT_EQ(usedCount(state.deck), 1);  // the boxes not picked stay unasked
    for (int box = 1; box <= 3; ++box)
        EXPECT_EQ(state.offer.codes[box], blockCategory(state.offer.numbers[box]));
    auto values = state.offer.points.items;
    auto round = roundValues;
    std::sort(values.begin(), values.end());
    std::sort(round.begin(), round.end());
    EXPECT_EQ(values, round);

    // The board showed the offer's labels and values, the question screen its question.
    ASSERT_EQ(keysRead(), 3U);
    const Screen& board = atKey(0);
    for (int box = 1; box <= 3; ++box) {
        const int column = 9 + 25 * (box - 1);
        EXPECT_EQ(textAt(board, column, 12, 16), state.boxLabels[box].line2.view());
        EXPECT_EQ(std::stoi(textAt(board, column + 6, 16, 2)), state.offer.points[box]);
    }
    const Screen& asking = atKey(1);
    EXPECT_EQ(textAt(asking, 10, 7, 3 + static_cast<int>(state.question.line1.length())),
              "Q: " + state.question.line1.str());
    const Question& q = state.question;
    const std::string right = q.answerLetter == 'A'   ? q.choice1.str()
                              : q.answerLetter == 'B' ? q.choice2.str()
                                                      : q.choice3.str();
    EXPECT_FALSE(right.empty());
    EXPECT_EQ(textAt(asking, 17, 10 + (q.answerLetter - 'A'), static_cast<int>(right.size())), right);
    EXPECT_EQ(state.scores[2], state.chosenPoints);
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
}

TEST_F(Driver, AWrongAnswerScoresNothing) {
    setPlayers(1);
    state.roundNumber = 1;
    state.currentPlayer = 1;
    drawPointValues(console.random(), state.offer);
    ScriptedPlayer player({{1, false, 'N', Answering::Wrong}}, &state);
    play(player);
    for (int i = 0; i < 5; ++i) playTurn(console, state);
    EXPECT_EQ(state.scores[1], 0);
    EXPECT_EQ(usedCount(state.deck), 5);
}

struct RecycleCase {
    std::int16_t counterBefore;
    std::int16_t counterAfter;
    int usedAfter;
};

// The counter is raised first; at 400 the deck is refilled before the draw, so the
// turn's own pick is the only mark left.
TEST_F(Driver, TheTurnThatBringsTheCounterTo400RefillsTheDeck) {
    const RecycleCase cases[] = {{397, 398, 398}, {398, 399, 398}, {399, 2, 1}};
    setPlayers(1);
    state.roundNumber = 1;
    state.currentPlayer = 1;
    for (const RecycleCase& c : cases) {
        // 397 asked, three left of three different categories.
        for (int n = 1; n <= 400; ++n)
            state.deck.usedMark[n] = n == 1 || n == 51 || n == 101 ? unasked : asked;
        state.deck.turnCounter = c.counterBefore;
        drawPointValues(console.random(), state.offer);
        ScriptedPlayer player({{1, false, 'N', Answering::Rotate}}, &state);
        play(player);
        playTurn(console, state);
        EXPECT_EQ(state.deck.turnCounter, c.counterAfter) << c.counterBefore;
        EXPECT_EQ(usedCount(state.deck), c.usedAfter) << c.counterBefore;
        ASSERT_EQ(player.turns.size(), 1U);
        EXPECT_TRUE(player.turns[0].offerUnasked);
    }
}

TEST_F(Driver, PointValuesAreDrawnPerRoundAndReshuffledEveryTurn) {
    setPlayers(4);
    ScriptedPlayer player({{4, false, 'N', Answering::Rotate}}, &state);
    play(player, false);
    playGame(console, state);
    ASSERT_EQ(player.turns.size(), 40U);
    int reordered = 0;
    for (std::size_t t = 0; t < player.turns.size(); ++t) {
        const TurnSeen& seen = player.turns[t];
        EXPECT_EQ(seen.round, static_cast<int>(t / 4 + 1));
        EXPECT_EQ(seen.player, static_cast<int>(t % 4 + 1));
        for (int box = 1; box <= 3; ++box) {
            const int value = seen.offer.points[box];
            EXPECT_TRUE(value % 5 == 0 && value >= 5 && value <= 25) << value;
        }
        auto sorted = seen.offer.points.items;
        std::sort(sorted.begin(), sorted.end());
        if (t % 4 != 0) {
            auto first = player.turns[t - t % 4].offer.points.items;
            std::sort(first.begin(), first.end());
            EXPECT_EQ(sorted, first) << "turn " << t + 1 << ": every player of a round has the same values";
            reordered += seen.offer.points.items != player.turns[t - 1].offer.points.items ? 1 : 0;
        }
    }
    // Of 30 turns after a round's first, a shuffle keeps the order one time in six
    // at most; values that repeat keep it more often.
    EXPECT_GT(reordered, 10);
    std::set<std::array<std::int16_t, 3>> roundValues;
    for (int r = 0; r < 10; ++r) {
        auto sorted = player.turns[static_cast<std::size_t>(r * 4)].offer.points.items;
        std::sort(sorted.begin(), sorted.end());
        roundValues.insert(sorted);
    }
    EXPECT_GT(roundValues.size(), 1U);  // drawn again each round
}

TEST_F(Driver, OnePlayerGameIsTenTurnsWithoutSummaries) {
    setPlayers(1);
    ScriptedPlayer player({{1, false, 'N', Answering::Rotate}}, &state);
    play(player);
    playGame(console, state);
    std::vector<std::string> expected = repeated(turn, 10);
    expected.push_back("final");
    EXPECT_EQ(player.flow, expected);
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
    EXPECT_EQ(state.roundNumber, 10);
}

TEST_F(Driver, SummariesFollowRoundsOneToNineWhenTwoOrMorePlay) {
    for (int players = 2; players <= 4; ++players) {
        setPlayers(players);
        state.scores = {};
        ScriptedPlayer player({{players, false, 'N', Answering::Rotate}}, &state);
        play(player, false);
        playGame(console, state);
        std::vector<std::string> expected = gameFlow(players);
        expected.pop_back();  // the driver asks to play again, not the game
        EXPECT_EQ(player.flow, expected) << players;
        EXPECT_TRUE(player.problems.empty()) << player.problems.front();
    }
}

// Ten games of four players: 397 turns ask 397 different numbers, and the 398th
// turn, player 2's turn in round 10 of game 10, starts from a refilled deck.
TEST_F(Driver, FourPlayerGamesRefillTheDeckInRoundTenOfTheTenthGame) {
    setPlayers(4);
    std::vector<GamePlan> plans(10, GamePlan{4, true, 'N', Answering::Rotate});
    ScriptedPlayer player(plans, &state);
    play(player, false);
    for (int game = 1; game <= 10; ++game) {
        for (int p = 1; p <= 4; ++p) state.scores[p] = 0;
        player.scores = {};
        playGame(console, state);
    }
    ASSERT_EQ(player.turns.size(), 400U);
    for (std::size_t t = 0; t < 397; ++t) {
        const TurnSeen& seen = player.turns[t];
        ASSERT_EQ(seen.turnCounter, static_cast<int>(t) + 3) << "turn " << t + 1;
        ASSERT_EQ(seen.usedCount, static_cast<int>(t))
            << "turn " << t + 1 << ": nothing of the deck resets between games";
        ASSERT_TRUE(seen.offerUnasked) << "turn " << t + 1;
    }
    const TurnSeen& refill = player.turns[397];
    EXPECT_EQ(refill.round, 10);
    EXPECT_EQ(refill.player, 2);
    EXPECT_EQ(refill.turnCounter, 2);
    EXPECT_EQ(refill.usedCount, 0);
    EXPECT_EQ(player.turns[398].turnCounter, 3);
    EXPECT_EQ(player.turns[398].usedCount, 1);
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
}

// Whole runs through the program's entry, from the intro to the closing notice.
class WholeRun : public GameScreenTest {
protected:
    int run(ScriptedPlayer& player) {
        w.device.player = &player;
        w.device.keepScreens = false;
        return runGame(console);
    }
    void expectClosingNotice() {
        const GoldenScreen notice("notice", {});
        for (int row : {17, 18, 19}) {
            EXPECT_EQ(trimmedRow(now(), row), notice.row(row)) << "row " << row;
            EXPECT_EQ(colourRow(now(), row), notice.colourRow(row)) << "row " << row;
        }
    }
};

TEST_F(WholeRun, OnePlayerFromIntroToClosingNotice) {
    ScriptedPlayer player({{1, false, 'N', Answering::Rotate}});
    EXPECT_EQ(run(player), 0);
    EXPECT_EQ(player.flow, intro + setupFlow(1) + gameFlow(1));
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
    expectClosingNotice();
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(now().backgroundColour, black);
}

TEST_F(WholeRun, FourPlayersFromIntroToClosingNotice) {
    ScriptedPlayer player({{4, false, 'N', Answering::Rotate}});
    EXPECT_EQ(run(player), 0);
    EXPECT_EQ(player.flow, intro + setupFlow(4) + gameFlow(4));
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
    ASSERT_EQ(player.finalScores.size(), 1U);
    expectClosingNotice();
}

TEST_F(WholeRun, TenGamesOfFourPlayers) {
    std::vector<GamePlan> plans(10, GamePlan{4, true, 'N', Answering::Rotate});
    ScriptedPlayer player(plans);
    EXPECT_EQ(run(player), 0);
    std::vector<std::string> expected = intro + setupFlow(4) + gameFlow(4);
    for (int game = 2; game <= 10; ++game) expected = expected + sameSound + gameFlow(4);
    EXPECT_EQ(player.flow, expected);
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
    expectClosingNotice();
}

// Same players: no intro and no name screens, the names kept, every score from 0
// (the player checks each turn screen's score against its own reckoning).
TEST_F(WholeRun, SamePlayersKeepTheirNamesAndStartFromNothing) {
    ScriptedPlayer player({{2, false, 'N', Answering::Rotate}, {2, true, 'N', Answering::Rotate}});
    EXPECT_EQ(run(player), 0);
    EXPECT_EQ(player.flow, intro + setupFlow(2) + gameFlow(2) + sameSound + gameFlow(2));
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
    ASSERT_EQ(player.finalScores.size(), 2U);
}

// New players are counted and named at once, the same count included; a game of
// fewer players shows nothing of the dropped ones.
TEST_F(WholeRun, NewPlayersGoThroughCountAndNames) {
    ScriptedPlayer player({{3, false, 'N', Answering::Rotate},
                           {3, false, 'N', Answering::Rotate},
                           {1, false, 'N', Answering::Rotate}});
    EXPECT_EQ(run(player), 0);
    EXPECT_EQ(player.flow, intro + setupFlow(3) + gameFlow(3) + same + setupFlow(3) + gameFlow(3) + same +
                               setupFlow(1) + gameFlow(1));
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
}

// Right answers play the cycle on from wherever it stands; the fanfare plays all
// eight from the first; a game without sound is silent; the sound question before
// each game starts the cycle again from the first jingle.
TEST_F(WholeRun, JinglesFollowTheCycleAcrossTurnsAndGames) {
    ScriptedPlayer player({{1, false, 'Y', Answering::Rotate},
                           {1, true, 'N', Answering::Rotate},
                           {1, true, 'Y', Answering::Rotate}});
    EXPECT_EQ(run(player), 0);
    EXPECT_TRUE(player.problems.empty()) << player.problems.front();
    ASSERT_EQ(player.rightByGame.size(), 3U);
    const auto cycle = [](int count) {
        std::string names;
        for (int i = 0; i < count; ++i) names += "Y2345678"[i % 8];
        return names;
    };
    const std::string fanfare = "Y2345678";
    EXPECT_EQ(namedJingles(heardNotes(tones(), w.device.inner.elapsedMilliseconds())),
              cycle(player.rightByGame[0]) + fanfare + cycle(player.rightByGame[2]) + fanfare);
    EXPECT_GT(player.rightByGame[0] + player.rightByGame[2], 0);
}

}  // namespace
}  // namespace triviast
