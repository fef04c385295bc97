#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "golden_screen.h"
#include "tone_check.h"

namespace triviast {
namespace {

TEST(RankTitle, EveryReachableScoreHasATitleAndNoOtherDoes) {
    // Scores run in steps of five from 0 to 250. A negative score, one between the steps such as
    // 22, or one above 250 gets an empty title.
    for (int score = 0; score <= 250; score += 5) EXPECT_FALSE(rankTitle(score).empty()) << score;
    for (int score : {-5, 22, 113, 251, 255}) EXPECT_TRUE(rankTitle(score).empty()) << score;
}

struct SortCase {
    std::vector<std::int16_t> scores;  // players 1.. in entry order
    std::vector<int> order;            // player numbers after the sort
};

// Equal scores need not keep entry order, and the exact result is fixed here: 10, 10, 0, 0 puts
// player 2 before player 1, while 115, 115 leaves them as entered. A stable sort would fail
// several of these rows.
const SortCase sortCases[] = {
    {{10, 10, 0, 0}, {2, 1, 3, 4}},
    {{5, 5, 10}, {3, 2, 1}},
    {{20, 10, 20, 10}, {1, 3, 2, 4}},
    {{30, 30, 10}, {2, 1, 3}},
    {{30, 10, 10}, {1, 2, 3}},
    {{15, 15, 15, 15}, {1, 2, 3, 4}},
    {{0, 250}, {2, 1}},
    {{115, 115}, {1, 2}},
    {{0, 5, 10, 15}, {4, 3, 2, 1}},
};

class ExchangeSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(ExchangeSort, LeavesTheGamesOrder) {
    OneBased<RankingEntry, maxPlayers> entries;
    const auto& scores = GetParam().scores;
    // Player 1 is named A, player 2 B and so on, so an entry whose name was left behind by a swap
    // is noticed.
    for (int p = 1; p <= static_cast<int>(scores.size()); ++p)
        entries[p] = RankingEntry{PlayerName(std::string(1, static_cast<char>('A' + p - 1))),
                                  scores[static_cast<std::size_t>(p - 1)], p};
    sortRanking(entries, static_cast<int>(scores.size()));
    std::vector<int> order;
    for (int p = 1; p <= static_cast<int>(scores.size()); ++p) {
        order.push_back(entries[p].player);
        // Name and score travel with the player.
        EXPECT_EQ(entries[p].name.view(), std::string(1, static_cast<char>('A' + entries[p].player - 1)));
        // The player number looks up the score as entered: for 5, 5, 10 the first entry is player
        // 3, whose score must be 10.
        EXPECT_EQ(entries[p].score, scores[static_cast<std::size_t>(entries[p].player - 1)]);
    }
    EXPECT_EQ(order, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExchangeSort, ::testing::ValuesIn(sortCases));

TEST(ExchangeSortOrder, IsDescendingForEveryFourPlayerScoreSet) {
    // Two bits of the code per player give a score of 0, 5, 10 or 15, so 256 codes cover all the
    // sets. Code 27 gives players 1 to 4 the scores 15, 10, 5 and 0.
    for (int code = 0; code < 256; ++code) {
        OneBased<RankingEntry, maxPlayers> entries;
        for (int p = 1; p <= 4; ++p)
            entries[p] =
                RankingEntry{PlayerName(""), static_cast<std::int16_t>(((code >> (2 * (p - 1))) & 3) * 5), p};
        sortRanking(entries, 4);
        // Level neighbours pass; the order among them is left to the examples above.
        for (int p = 1; p < 4; ++p) ASSERT_GE(entries[p].score, entries[p + 1].score) << code;
    }
}

const char* const playerNamesInUse[] = {"Ann", "Bob", "Cy", "Di"};
constexpr const char* countFlags[] = {"two", "three", "four"};

class ResultScreens : public GameScreenTest {
protected:
    // Takes up to four scores, the first for player 1; a fifth would read past the names. Only
    // these players are written, and a test can lower playerCount afterwards to leave some beyond
    // the count.
    void setPlayers(const std::vector<std::int16_t>& scores) {
        state.playerCount = static_cast<std::int8_t>(scores.size());
        for (int p = 1; p <= static_cast<int>(scores.size()); ++p) {
            state.playerNames[p] = PlayerName(playerNamesInUse[p - 1]);
            state.scores[p] = scores[static_cast<std::size_t>(p - 1)];
        }
    }
};

TEST_F(ResultScreens, RoundSummaryListsPlayersInEntryOrderInTheirColours) {
    setPlayers({10, 45, 0, 250});
    state.roundNumber = 4;
    type("x");
    showRoundSummary(console, state);
    ScreenValues values;
    values.text = {{"round", "4"},  {"name1", "Ann"}, {"score1", "10"}, {"name2", "Bob"}, {"score2", "45"},
                   {"name3", "Cy"}, {"score3", "0"},  {"name4", "Di"},  {"score4", "250"}};
    values.flags = {"two", "three", "four"};
    expectShows(atKey(0), GoldenScreen("summary", values));
}

TEST_F(ResultScreens, RoundSummaryShowsOnlyThePlayersOfThisGame) {
    setPlayers({50, 60, 70, 80});
    // Players 3 and 4 keep their names and scores in the state, so the summary must go by the
    // count alone.
    state.playerCount = 2;
    state.roundNumber = 9;
    type(" ");
    showRoundSummary(console, state);
    ScreenValues values;
    values.text = {{"round", "9"}, {"name1", "Ann"}, {"score1", "50"}, {"name2", "Bob"}, {"score2", "60"}};
    values.flags = {"two"};
    expectShows(atKey(0), GoldenScreen("summary", values));
}

// The standings of the players ranked in `order`, as the screen shows them.
ScreenValues standingsValues(const GameState& state, const std::vector<int>& order, bool tie) {
    ScreenValues values;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int player = order[i];
        const std::string entry = std::to_string(i + 1);
        values.text["name" + entry] = std::string(state.playerNames[player].view());
        values.text["score" + entry] = std::to_string(state.scores[player]);
        values.text["title" + entry] = goldenTitle(state.scores[player]);
        // Texts are numbered by rank, but the colour follows the player: with order 2, 1 the first
        // line, s, takes player 2's colour.
        values.colours["stuv"[i]] = goldenPlayerColour(player);
        // The flags add up: three entries set both two and three, a single entry sets none.
        if (i > 0) values.flags.insert(countFlags[i - 1]);
    }
    if (tie) values.flags.insert("tie");
    return values;
}

struct StandingsCase {
    const char* name;
    std::vector<std::int16_t> scores;
    std::vector<int> order;  // the players as ranked
    bool tie;
};

// Only a tie for first place counts: 30, 30, 10 gets the notice, 30, 10, 10 does not.
const StandingsCase standingsCases[] = {
    {"onePlayerZero", {0}, {1}, false},
    {"onePlayerPerfect", {250}, {1}, false},
    {"twoNoTie", {20, 25}, {2, 1}, false},
    {"twoTie", {115, 115}, {1, 2}, true},
    {"threeTieForFirst", {30, 30, 10}, {2, 1, 3}, true},
    {"threeTieBelowFirstIsNoTie", {30, 10, 10}, {1, 2, 3}, false},
    {"fourNoTie", {110, 45, 225, 230}, {4, 3, 1, 2}, false},
    {"fourLevel", {40, 40, 40, 40}, {1, 2, 3, 4}, true},
    {"fourTieOrderOfTheExchange", {10, 10, 0, 0}, {2, 1, 3, 4}, true},
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class FinalStandings : public ResultScreens, public ::testing::WithParamInterface<StandingsCase> {};

TEST_P(FinalStandings, RankLinesAndTieNotice) {
    setPlayers(GetParam().scores);
    type(" ");
    showFinalStandings(console, state);
    expectShows(atKey(0), GoldenScreen("final", standingsValues(state, GetParam().order, GetParam().tie)));
    // The ranking is a copy: the players keep their numbers and scores.
    for (int p = 1; p <= state.playerCount; ++p)
        EXPECT_EQ(state.scores[p], GetParam().scores[static_cast<std::size_t>(p - 1)]);
    EXPECT_TRUE(tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, FinalStandings, ::testing::ValuesIn(standingsCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Every score a game can end with gets the title a player expects.
TEST_F(ResultScreens, EveryReachableScoreShowsItsTitle) {
    const auto titles = goldenTable("titles.txt");
    // A shortened table would otherwise let the loop pass with scores untried.
    ASSERT_EQ(titles.size(), 51U);
    for (const auto& fields : titles) {
        const auto score = static_cast<std::int16_t>(std::stoi(fields.at(0)));
        setPlayers({score});
        type(" ");
        showFinalStandings(console, state);
        SCOPED_TRACE(score);
        // The screen is shown anew in each pass, so the latest one is compared; atKey(0) would
        // stay at the first score.
        expectShows(now(), GoldenScreen("final", standingsValues(state, {1}, false)));
    }
}

// Players left over from a bigger earlier game are neither ranked nor shown, even
// with a higher score or one that would make a tie.
TEST_F(ResultScreens, StandingsIgnorePlayersBeyondTheCount) {
    setPlayers({20, 35, 250, 35});
    state.playerCount = 2;
    type(" ");
    showFinalStandings(console, state);
    // If everyone were ranked, player 3 would lead with 250 and player 4 would draw level with
    // player 2 at 35.
    expectShows(atKey(0), GoldenScreen("final", standingsValues(state, {2, 1}, false)));
    state.playerCount = 1;
    type(" ");
    showFinalStandings(console, state);
    // Key reads are numbered on across both calls, so the second showing is number 1.
    expectShows(atKey(1), GoldenScreen("final", standingsValues(state, {1}, false)));
}

// The longest line: a 30-character name, three digits and the longest title fill
// the row to column 80 exactly.
TEST_F(ResultScreens, TheLongestStandingLineFillsEightyColumns) {
    setPlayers({170});
    state.playerNames[1] = PlayerName("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    type(" ");
    showFinalStandings(console, state);
    expectShows(atKey(0), GoldenScreen("final", standingsValues(state, {1}, false)));
    // The name takes 30 columns, the score 3 and the fixed words with their punctuation 24, which
    // leaves 23 for the title.
    EXPECT_EQ(trimmedRow(now(), 7).size(), 80U);
}

TEST_F(ResultScreens, TheFanfarePlaysAllEightFromTheFirstWhateverCameLast) {
    for (char last : {'Y', '5', '8'}) {
        w.device.inner.clearToneLog();
        // The device's clock runs on from pass to pass, so times are taken relative to this start;
        // otherwise the later passes could not match the same expected run.
        const std::uint64_t start = w.device.inner.elapsedMilliseconds();
        setPlayers({30, 30});
        state.soundSetting = last;
        type(" ");
        showFinalStandings(console, state);
        EXPECT_EQ(state.soundSetting, 'Y');
        std::vector<ToneEvent> log = tones();
        for (ToneEvent& event : log) event.atMilliseconds -= start;
        EXPECT_EQ(heardNotes(log, w.device.inner.elapsedMilliseconds() - start), jingleRun('Y', 8)) << last;
    }
    // The standings are on screen while it plays, the prompt only after.
    ASSERT_FALSE(w.device.atWaits.empty());
    const GoldenScreen standings("final", standingsValues(state, {1, 2}, true));
    for (const Screen& playing : w.device.atWaits) {
        EXPECT_EQ(trimmedRow(playing, 7), standings.row(7));
        EXPECT_EQ(trimmedRow(playing, 20), "");
    }
}

TEST_F(ResultScreens, KeysTypedDuringTheFanfareAreDropped) {
    setPlayers({30, 20});
    state.soundSetting = 'Y';
    type(" ");
    w.device.typeDuringNextWait("x\r");
    showFinalStandings(console, state);
    EXPECT_EQ(keysLeft(), 0U) << "the standings' prompt was answered by a key typed during the fanfare";
    // The device hands over all three keys; the console drops the two typed during the fanfare.
    ASSERT_EQ(keysRead(), 3U);
    EXPECT_EQ(trimmedRow(atKey(2), 20), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE.");
}

TEST_F(ResultScreens, NoFanfareWithSoundOff) {
    setPlayers({100});
    state.soundSetting = 'N';
    type(" ");
    showFinalStandings(console, state);
    EXPECT_TRUE(tones().empty());
    // N must survive the screen, whereas a digit left in the setting ends as Y.
    EXPECT_EQ(state.soundSetting, 'N');
}

}  // namespace
}  // namespace triviast
