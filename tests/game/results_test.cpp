#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "tone_check.h"

namespace triviast {
namespace {

struct TitleCase {
    int score;
    const char* title;
};

// Both ends of every row of the title table.
// clang-format off
const TitleCase titleBoundaries[] = {
    {0, "A QUESTIONABLE TRIVIAST"}, {20, "A QUESTIONABLE TRIVIAST"},
    {25, "A FAIR TRIVIAST"},         {40, "A FAIR TRIVIAST"},
    {45, "A QUIZZICAL TRIVIAST"},    {50, "A QUIZZICAL TRIVIAST"},
    {55, "A GOOD TRIVIAST"},         {60, "A GOOD TRIVIAST"},
    {65, "A QUALIFIED TRIVIAST"},    {70, "A QUALIFIED TRIVIAST"},
    {75, "A QUICK TRIVIAST"},        {80, "A QUICK TRIVIAST"},
    {85, "A QUALITY TRIVIAST"},      {90, "A QUALITY TRIVIAST"},
    {95, "QUITE A TRIVIAST"},        {100, "QUITE A TRIVIAST"},
    {105, "A MARVELOUS TRIVIAST"},   {110, "A MARVELOUS TRIVIAST"},
    {115, "A WONDERFUL TRIVIAST"},   {120, "A SUPER TRIVIAST"},
    {125, "AN AMAZING TRIVIAST"},    {130, "A TERRIFIC TRIVIAST"},
    {135, "A SPLENDID TRIVIAST"},    {140, "A SUPERB TRIVIAST"},
    {145, "A SUPERB TRIVIAST"},      {150, "A FABULOUS TRIVIAST"},
    {155, "A FABULOUS TRIVIAST"},    {160, "A FANTASTIC TRIVIAST"},
    {165, "A FANTASTIC TRIVIAST"},   {170, "AN EXCEPTIONAL TRIVIAST"},
    {175, "AN EXCEPTIONAL TRIVIAST"}, {180, "A SUPERIOR TRIVIAST"},
    {185, "A SUPERIOR TRIVIAST"},    {190, "A STUPENDOUS TRIVIAST"},
    {195, "A STUPENDOUS TRIVIAST"},  {200, "A SENSATIONAL TRIVIAST"},
    {205, "A SENSATIONAL TRIVIAST"}, {210, "A TREMENDOUS TRIVIAST"},
    {215, "A TREMENDOUS TRIVIAST"},  {220, "AN EXCELLENT TRIVIAST"},
    {225, "AN EXCELLENT TRIVIAST"},  {230, "A PERFECT TRIVIAST"},
    {250, "A PERFECT TRIVIAST"},
};
// clang-format on

TEST(RankTitle, EveryBoundaryFallsInItsOwnRow) {
    for (const TitleCase& c : titleBoundaries) EXPECT_EQ(rankTitle(c.score), c.title) << c.score;
}

TEST(RankTitle, EveryReachableScoreHasATitleAndNoOtherDoes) {
    for (int score = 0; score <= 250; score += 5) EXPECT_FALSE(rankTitle(score).empty()) << score;
    for (int score : {-5, 22, 113, 251, 255}) EXPECT_TRUE(rankTitle(score).empty()) << score;
}

struct SortCase {
    std::vector<std::int16_t> scores;  // players 1.. in entry order
    std::vector<int> order;            // player numbers after the sort
};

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
    for (int p = 1; p <= static_cast<int>(scores.size()); ++p)
        entries[p] = RankingEntry{PlayerName(std::string(1, static_cast<char>('A' + p - 1))),
                                  scores[static_cast<std::size_t>(p - 1)], p};
    sortRanking(entries, static_cast<int>(scores.size()));
    std::vector<int> order;
    for (int p = 1; p <= static_cast<int>(scores.size()); ++p) {
        order.push_back(entries[p].player);
        // Name and score travel with the player.
        EXPECT_EQ(entries[p].name.view(), std::string(1, static_cast<char>('A' + entries[p].player - 1)));
        EXPECT_EQ(entries[p].score, scores[static_cast<std::size_t>(entries[p].player - 1)]);
    }
    EXPECT_EQ(order, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExchangeSort, ::testing::ValuesIn(sortCases));

TEST(ExchangeSortOrder, IsDescendingForEveryFourPlayerScoreSet) {
    for (int code = 0; code < 256; ++code) {
        OneBased<RankingEntry, maxPlayers> entries;
        for (int p = 1; p <= 4; ++p)
            entries[p] =
                RankingEntry{PlayerName(""), static_cast<std::int16_t>(((code >> (2 * (p - 1))) & 3) * 5), p};
        sortRanking(entries, 4);
        for (int p = 1; p < 4; ++p) ASSERT_GE(entries[p].score, entries[p + 1].score) << code;
    }
}

class ResultScreens : public GameScreenTest {
protected:
    void setPlayers(const std::vector<std::int16_t>& scores) {
        static const char* const names[] = {"Ann", "Bob", "Cy", "Di"};
        state.playerCount = static_cast<std::int8_t>(scores.size());
        for (int p = 1; p <= static_cast<int>(scores.size()); ++p) {
            state.playerNames[p] = PlayerName(names[p - 1]);
            state.scores[p] = scores[static_cast<std::size_t>(p - 1)];
        }
    }
};

TEST_F(ResultScreens, RoundSummaryListsPlayersInEntryOrderInTheirColours) {
    setPlayers({10, 45, 0, 250});
    state.roundNumber = 4;
    type("x");
    showRoundSummary(console, state);
    const Screen& shown = atKey(0);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(std::string(titleRow) + R"(





         AT THE END OF ROUND 4:


              Ann HAS 10 POINTS.

              Bob HAS 45 POINTS.

              Cy HAS 0 POINTS.

              Di HAS 250 POINTS.



                          PRESS ANY KEY TO CONTINUE.)"));
    EXPECT_EQ(colourRow(shown, 7), painted(trimmedRow(shown, 7), 'A'));
    EXPECT_EQ(colourRow(shown, 10), painted(trimmedRow(shown, 10), 'F'));
    EXPECT_EQ(colourRow(shown, 12), painted(trimmedRow(shown, 12), 'D'));
    EXPECT_EQ(colourRow(shown, 14), painted(trimmedRow(shown, 14), 'A'));
    EXPECT_EQ(colourRow(shown, 16), painted(trimmedRow(shown, 16), 'E'));
    EXPECT_EQ(colourRow(shown, 20), painted(trimmedRow(shown, 20), 'A'));
    EXPECT_EQ(cursorOf(shown), (Cursor{54, 20}));
}

TEST_F(ResultScreens, RoundSummaryShowsOnlyThePlayersOfThisGame) {
    setPlayers({50, 60, 70, 80});
    state.playerCount = 2;
    state.roundNumber = 9;
    type(" ");
    showRoundSummary(console, state);
    EXPECT_EQ(trimmedRow(now(), 7), "         AT THE END OF ROUND 9:");
    EXPECT_EQ(trimmedRow(now(), 12), "              Bob HAS 60 POINTS.");
    EXPECT_EQ(trimmedRow(now(), 14), "");
    EXPECT_EQ(trimmedRow(now(), 16), "");
}

struct StandingsCase {
    const char* name;
    std::vector<std::int16_t> scores;
    std::vector<std::pair<int, std::string>> rows;  // every row from 2 to 19, by number; others blank
    std::vector<std::pair<int, char>> colours;      // the colour of each written row
};

const StandingsCase standingsCases[] = {
    {"onePlayerZero", {0}, {{7, "Ann, WITH 0 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"}}, {{7, 'F'}}},
    {"onePlayerPerfect", {250}, {{7, "Ann, WITH 250 POINTS YOU ARE A PERFECT TRIVIAST!"}}, {{7, 'F'}}},
    {"twoNoTie",
     {20, 25},
     {{7, "Bob, WITH 25 POINTS YOU ARE A FAIR TRIVIAST!"},
      {11, "Ann, WITH 20 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"}},
     {{7, 'D'}, {11, 'F'}}},
    {"twoTie",
     {115, 115},
     {{7, "                                  IT`S A TIE!"},
      {11, "Ann, WITH 115 POINTS YOU ARE A WONDERFUL TRIVIAST!"},
      {13, "Bob, WITH 115 POINTS YOU ARE A WONDERFUL TRIVIAST!"}},
     {{7, 'F'}, {11, 'F'}, {13, 'D'}}},
    {"threeTieForFirst",
     {30, 30, 10},
     {{7, "                                  IT`S A TIE!"},
      {11, "Bob, WITH 30 POINTS YOU ARE A FAIR TRIVIAST!"},
      {13, "Ann, WITH 30 POINTS YOU ARE A FAIR TRIVIAST!"},
      {15, "Cy, WITH 10 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"}},
     {{7, 'D'}, {11, 'D'}, {13, 'F'}, {15, 'A'}}},
    {"threeTieBelowFirstIsNoTie",
     {30, 10, 10},
     {{7, "Ann, WITH 30 POINTS YOU ARE A FAIR TRIVIAST!"},
      {11, "Bob, WITH 10 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"},
      {13, "Cy, WITH 10 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"}},
     {{7, 'F'}, {11, 'D'}, {13, 'A'}}},
    {"fourNoTie",
     {110, 45, 225, 230},
     {{7, "Di, WITH 230 POINTS YOU ARE A PERFECT TRIVIAST!"},
      {11, "Cy, WITH 225 POINTS YOU ARE AN EXCELLENT TRIVIAST!"},
      {13, "Ann, WITH 110 POINTS YOU ARE A MARVELOUS TRIVIAST!"},
      {15, "Bob, WITH 45 POINTS YOU ARE A QUIZZICAL TRIVIAST!"}},
     {{7, 'E'}, {11, 'A'}, {13, 'F'}, {15, 'D'}}},
    {"fourLevel",
     {40, 40, 40, 40},
     {{7, "                                  IT`S A TIE!"},
      {11, "Ann, WITH 40 POINTS YOU ARE A FAIR TRIVIAST!"},
      {13, "Bob, WITH 40 POINTS YOU ARE A FAIR TRIVIAST!"},
      {15, "Cy, WITH 40 POINTS YOU ARE A FAIR TRIVIAST!"},
      {17, "Di, WITH 40 POINTS YOU ARE A FAIR TRIVIAST!"}},
     {{7, 'F'}, {11, 'F'}, {13, 'D'}, {15, 'A'}, {17, 'E'}}},
    {"fourTieOrderOfTheExchange",
     {10, 10, 0, 0},
     {{7, "                                  IT`S A TIE!"},
      {11, "Bob, WITH 10 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"},
      {13, "Ann, WITH 10 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"},
      {15, "Cy, WITH 0 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"},
      {17, "Di, WITH 0 POINTS YOU ARE A QUESTIONABLE TRIVIAST!"}},
     {{7, 'D'}, {11, 'D'}, {13, 'F'}, {15, 'A'}, {17, 'E'}}},
};

class FinalStandings : public ResultScreens, public ::testing::WithParamInterface<StandingsCase> {};

TEST_P(FinalStandings, RankLinesAndTieNotice) {
    setPlayers(GetParam().scores);
    type(" ");
    showFinalStandings(console, state);
    const Screen& shown = atKey(0);
    std::string expected = std::string(titleRow);
    for (int row = 2; row <= 19; ++row) {
        expected += '\n';
        for (const auto& [at, text] : GetParam().rows)
            if (at == row) expected += text;
    }
    expected += "\n                          PRESS ANY KEY TO CONTINUE.";
    EXPECT_EQ(dumpScreen(shown), expectedScreen(expected));
    for (const auto& [row, colour] : GetParam().colours)
        EXPECT_EQ(colourRow(shown, row), painted(trimmedRow(shown, row), colour)) << "row " << row;
    EXPECT_EQ(colourRow(shown, 20), painted(trimmedRow(shown, 20), 'A'));
    EXPECT_EQ(cursorOf(shown), (Cursor{54, 20}));
    // The ranking is a copy: the players keep their numbers and scores.
    for (int p = 1; p <= state.playerCount; ++p)
        EXPECT_EQ(state.scores[p], GetParam().scores[static_cast<std::size_t>(p - 1)]);
    EXPECT_TRUE(tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, FinalStandings, ::testing::ValuesIn(standingsCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Players left over from a bigger earlier game are neither ranked nor shown, even
// with a higher score or one that would make a tie.
TEST_F(ResultScreens, StandingsIgnorePlayersBeyondTheCount) {
    setPlayers({20, 35, 250, 35});
    state.playerCount = 2;
    type(" ");
    showFinalStandings(console, state);
    EXPECT_EQ(trimmedRow(now(), 7), "Bob, WITH 35 POINTS YOU ARE A FAIR TRIVIAST!");
    EXPECT_EQ(trimmedRow(now(), 11), "Ann, WITH 20 POINTS YOU ARE A QUESTIONABLE TRIVIAST!");
    EXPECT_EQ(trimmedRow(now(), 13), "");
    state.playerCount = 1;
    type(" ");
    showFinalStandings(console, state);
    EXPECT_EQ(trimmedRow(now(), 7), "Ann, WITH 20 POINTS YOU ARE A QUESTIONABLE TRIVIAST!");
    EXPECT_EQ(trimmedRow(now(), 11), "");
}

// The longest line: a 30-character name, three digits and the longest title fill
// the row to column 80 exactly.
TEST_F(ResultScreens, TheLongestStandingLineFillsEightyColumns) {
    setPlayers({170});
    state.playerNames[1] = PlayerName("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    type(" ");
    showFinalStandings(console, state);
    EXPECT_EQ(trimmedRow(now(), 7),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234, WITH 170 POINTS YOU ARE AN EXCEPTIONAL TRIVIAST!");
    EXPECT_EQ(trimmedRow(now(), 7).size(), 80U);
}

TEST_F(ResultScreens, TheFanfarePlaysAllEightFromTheFirstWhateverCameLast) {
    for (char last : {'Y', '5', '8'}) {
        w.device.inner.clearToneLog();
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
    for (const Screen& playing : w.device.atWaits) {
        EXPECT_EQ(trimmedRow(playing, 7), "                                  IT`S A TIE!");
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
    ASSERT_EQ(keysRead(), 1U);
    EXPECT_EQ(trimmedRow(atKey(0), 20), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE.");
}

TEST_F(ResultScreens, NoFanfareWithSoundOff) {
    setPlayers({100});
    state.soundSetting = 'N';
    type(" ");
    showFinalStandings(console, state);
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(state.soundSetting, 'N');
}

}  // namespace
}  // namespace triviast
