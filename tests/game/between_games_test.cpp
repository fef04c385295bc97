#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "game_fixture.h"
#include "golden_screen.h"

namespace triviast {
namespace {

class BetweenGames : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        state.playerCount = 3;
        state.playerNames[1] = PlayerName("Ann");
        state.playerNames[2] = PlayerName("Bob");
        state.playerNames[3] = PlayerName("Cy");
        state.playerNames[4] = PlayerName("Old Di");
        state.scores = {{85, 120, 5, 45}};
    }
};

TEST_F(BetweenGames, PlayAgainTakesYOrNInEitherCase) {
    const struct {
        const char* typed;
        char answer;
    } cases[] = {{"y", 'Y'}, {"Y", 'Y'}, {"n", 'N'}, {"N", 'N'}};
    for (const auto& c : cases) {
        state.replayAnswer = 'x';
        type(c.typed);
        askPlayAgain(console, state);
        EXPECT_EQ(state.replayAnswer, c.answer) << c.typed;
    }
    expectShows(atKey(0), GoldenScreen("again", {}));
    // Nothing else changes.
    EXPECT_EQ(state.scores[2], 120);
}

TEST_F(BetweenGames, SamePlayersKeepTheirNamesAndStartFromZero) {
    type("y");
    askSamePlayers(console, state);
    ASSERT_EQ(keysRead(), 1U);
    expectShows(atKey(0), GoldenScreen("same", {}));
    EXPECT_EQ(state.playerCount, 3);
    EXPECT_EQ(state.playerNames[1].view(), "Ann");
    EXPECT_EQ(state.playerNames[3].view(), "Cy");
    EXPECT_EQ(state.scores, (OneBased<std::int16_t, maxPlayers>{{0, 0, 0, 45}}));
}

// New players go through the count and every name at once, even for the same
// count; players beyond the new count keep their old scores and names.
TEST_F(BetweenGames, NewPlayersAreCountedAndNamedAgain) {
    type("n2Eve\rFay\r");
    askSamePlayers(console, state);
    ASSERT_EQ(keysRead(), 1U + 1U + 4U + 4U);
    expectShows(atKey(1), GoldenScreen("count", {}));
    for (const auto& [key, player] : {std::pair{2U, 1}, std::pair{6U, 2}}) {
        ScreenValues values;
        values.text = {{"player", std::to_string(player)}, {"typed", ""}};
        values.colours['p'] = goldenPlayerColour(player);
        expectShows(atKey(key), GoldenScreen("name", values));
    }
    EXPECT_EQ(state.playerCount, 2);
    EXPECT_EQ(state.playerNames[1].view(), "Eve");
    EXPECT_EQ(state.playerNames[2].view(), "Fay");
    EXPECT_EQ(state.playerNames[3].view(), "Cy");
    EXPECT_EQ(state.scores, (OneBased<std::int16_t, maxPlayers>{{0, 0, 5, 45}}));
}

TEST_F(BetweenGames, NewPlayersOfTheSameCountAreNamedAgain) {
    type("N3Al\rBo\rCe\r");
    askSamePlayers(console, state);
    EXPECT_EQ(state.playerCount, 3);
    EXPECT_EQ(state.playerNames[3].view(), "Ce");
    EXPECT_EQ(state.scores, (OneBased<std::int16_t, maxPlayers>{{0, 0, 0, 45}}));
    EXPECT_EQ(keysLeft(), 0U);
}

TEST_F(GameScreenTest, ClosingNoticeIsWrittenInTheColourLastSetAndAwaitsNoKey) {
    console.setTextColour(lightGreen);
    console.moveCursor(30, 12);
    console.writeText("LEFT FROM THE LAST SCREEN");
    showClosingNotice(console);  // no key scripted: a key read would throw
    EXPECT_EQ(keysRead(), 0U);
    const Screen& shown = now();
    const GoldenScreen notice("notice", {});
    for (int row : {17, 18, 19}) EXPECT_EQ(trimmedRow(shown, row), notice.row(row)) << "row " << row;
    for (int row = 1; row <= 21; ++row) {
        const std::string text = shown.rowText(row);
        const bool blankRow =
            row == 6 || row == 7 || row == 9 || row == 10 || row == 15 || row == 16 || row >= 20;
        if (blankRow) {
            EXPECT_EQ(trimmedRow(shown, row), "") << "row " << row;
        } else if (row != 18 && row != 19) {  // the P.S. goes on under its own indent
            const std::size_t indent = row >= 11 && row <= 14 ? 15 : 4;
            EXPECT_EQ(text.find_first_not_of(' '), indent) << "row " << row;
        }
        EXPECT_EQ(colourRow(shown, row), painted(trimmedRow(shown, row), 'A')) << "row " << row;
    }
    EXPECT_EQ(dumpScreen(shown).find("TRIVIAST"), std::string::npos);  // no title on this screen
    EXPECT_EQ(dumpScreen(shown).find("LEFT FROM"), std::string::npos);
    EXPECT_EQ(cursorOf(shown), notice.cursor());

    console.setTextColour(yellow);
    showClosingNotice(console);
    EXPECT_EQ(colourRow(now(), 17), painted(trimmedRow(now(), 17), 'E'));
}

// The notice offers nothing to buy and no address to act on.
TEST_F(GameScreenTest, ClosingNoticeAsksForNoMoneyAndGivesNoAddress) {
    showClosingNotice(console);
    const std::string notice = dumpScreen(now());
    for (const char* forbidden : {"$", "@", "http", "www", ".com", "P.O.", "Box ", "check", "cheque"})
        EXPECT_EQ(notice.find(forbidden), std::string::npos) << forbidden;
    EXPECT_NE(notice.find("400 questions"), std::string::npos);
    EXPECT_NE(notice.find("free"), std::string::npos);
}

}  // namespace
}  // namespace triviast
