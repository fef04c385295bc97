/*
 * Runs the yes-or-no questions asked between games and the closing notice against scripted keys,
 * then compares the screens a player would have seen. The keys are queued before the function
 * under test is called; atKey(n) gives the screen as it stood when key n, counted from 0, was
 * read, and now() the screen at the end. Other checks look at what the answers did to the shared
 * state: replay answer, player count, names and scores. Expected colours are strings with one hex
 * digit for a cell that shows a character, so A stands for light green and E for yellow.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "game_fixture.h"

namespace triviast {
namespace {

// Three players are in the game, but slot 4 holds a name and a score as well. A reset that ran
// over all four slots instead of stopping at playerCount would turn the 45 into 0 and fail the
// score checks below.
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

// The line end that opens the raw string closes row 1, so the question stands on row 10 and the
// prompt on row 12. The prompt is 27 blanks and 24 characters, ending in column 51; one blank is
// left and the cursor waits in column 53.
const std::string playAgainRows = std::string(titleRow) + R"(








                       DO YOU WISH TO PLAY ANOTHER GAME?

                           PLEASE TYPE `Y` OR `N` :)";

TEST_F(BetweenGames, PlayAgainTakesYOrNInEitherCase) {
    const struct {
        const char* typed;
        char answer;
    } cases[] = {{"y", 'Y'}, {"Y", 'Y'}, {"n", 'N'}, {"N", 'N'}};
    for (const auto& c : cases) {
        // Without this reset the answer of the case before could hide a call that stores nothing:
        // y and Y both expect 'Y'.
        state.replayAnswer = 'x';
        type(c.typed);
        askPlayAgain(console, state);
        EXPECT_EQ(state.replayAnswer, c.answer) << c.typed;
    }
    const Screen& shown = atKey(0);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(playAgainRows));
    EXPECT_EQ(colourRow(shown, 1), titleColours);
    EXPECT_EQ(colourRow(shown, 10), painted(trimmedRow(shown, 10), 'A'));
    EXPECT_EQ(colourRow(shown, 12), painted(trimmedRow(shown, 12), 'A'));
    EXPECT_EQ(cursorOf(shown), (Cursor{53, 12}));
    // Nothing else changes.
    EXPECT_EQ(state.scores[2], 120);
}

TEST_F(BetweenGames, PlayAgainRefusalPutsTheKeyInColumn28AndWaitsAt68) {
    type("q");
    // Enter has no character, so its refusal shows a blank where the Q stood.
    w.device.pushKey(plainKey(KeyKind::Enter));
    type("n");
    askPlayAgain(console, state);
    EXPECT_EQ(state.replayAnswer, 'N');
    ASSERT_EQ(keysRead(), 3U);
    const Screen& refused = atKey(1);
    // Seventeen blanks and the word SELECTION with its blank put the key in column 28. The colon
    // falls in column 66, so waiting in 68 leaves one blank.
    EXPECT_EQ(trimmedRow(refused, 12), "                 SELECTION Q IS INVALID.  PLEASE TYPE `Y` OR `N` :");
    EXPECT_EQ(refused.at(28, 12).character, U'Q');
    EXPECT_EQ(colourRow(refused, 12), painted(trimmedRow(refused, 12), 'A'));
    EXPECT_EQ(cursorOf(refused), (Cursor{68, 12}));
    EXPECT_EQ(trimmedRow(atKey(2), 12), "                 SELECTION   IS INVALID.  PLEASE TYPE `Y` OR `N` :");
    EXPECT_EQ(trimmedRow(atKey(2), 10), "                       DO YOU WISH TO PLAY ANOTHER GAME?");
}

TEST_F(BetweenGames, PlayAgainNamesARefusedLetterUpperCasedWhateverItsScript) {
    w.device.pushKey(characterKey(U'\u00FF'));  // ÿ, whose capital is outside Latin-1
    w.device.pushKey(characterKey(U'\uFF59'));  // a full-width y is not Y
    type("y");
    askPlayAgain(console, state);
    EXPECT_EQ(state.replayAnswer, 'Y');
    ASSERT_EQ(keysRead(), 3U);
    EXPECT_EQ(trimmedRow(atKey(1), 12),
              "                 SELECTION \u0178 IS INVALID.  PLEASE TYPE `Y` OR `N` :");
    EXPECT_EQ(cursorOf(atKey(1)), (Cursor{68, 12}));
    EXPECT_EQ(trimmedRow(atKey(2), 12),
              "                 SELECTION \uFF39 IS INVALID.  PLEASE TYPE `Y` OR `N` :");
    // The full-width capital fills two cells and pushes the rest of the row one column right, so
    // the cursor waits in 69 instead of 68.
    EXPECT_EQ(cursorOf(atKey(2)), (Cursor{69, 12}));
}

TEST_F(BetweenGames, SamePlayersKeepTheirNamesAndStartFromZero) {
    type("y");
    askSamePlayers(console, state);
    ASSERT_EQ(keysRead(), 1U);
    const Screen& shown = atKey(0);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(std::string(titleRow) + R"(








              DO YOU WISH TO HAVE THE SAME PLAYERS IN THIS GAME?

                           PLEASE TYPE `Y` OR `N` :)"));
    EXPECT_EQ(colourRow(shown, 10), painted(trimmedRow(shown, 10), 'A'));
    EXPECT_EQ(cursorOf(shown), (Cursor{53, 12}));
    EXPECT_EQ(state.playerCount, 3);
    EXPECT_EQ(state.playerNames[1].view(), "Ann");
    EXPECT_EQ(state.playerNames[3].view(), "Cy");
    // Slots 1 to 3 go from 85, 120 and 5 to 0; slot 4 lies beyond the count of 3 and keeps its 45.
    EXPECT_EQ(state.scores, (OneBased<std::int16_t, maxPlayers>{{0, 0, 0, 45}}));
}

TEST_F(BetweenGames, SamePlayersRefusalPutsTheKeyInColumn25AndWaitsAt65) {
    type("7Y");
    askSamePlayers(console, state);
    ASSERT_EQ(keysRead(), 2U);
    const Screen& refused = atKey(1);
    // This refusal has a layout of its own: 14 blanks put the key in column 25, and four blanks
    // follow it where the play-again refusal has one.
    EXPECT_EQ(trimmedRow(refused, 12), "              SELECTION 7    IS INVALID.  PLEASE TYPE `Y` OR `N` :");
    EXPECT_EQ(refused.at(25, 12).character, U'7');
    EXPECT_EQ(cursorOf(refused), (Cursor{65, 12}));
    EXPECT_EQ(state.scores[1], 0);
}

// New players go through the count and every name at once, even for the same
// count; players beyond the new count keep their old scores and names.
TEST_F(BetweenGames, NewPlayersAreCountedAndNamedAgain) {
    type("n2Eve\rFay\r");
    askSamePlayers(console, state);
    // One key for the n, one for the count, and four for each name with its Enter. Keys 2 to 5 are
    // therefore Eve and Enter, and atKey(6) is the first screen that asks for player 2.
    ASSERT_EQ(keysRead(), 1U + 1U + 4U + 4U);
    EXPECT_TRUE(rowContains(atKey(1), 10, "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?"));
    EXPECT_TRUE(rowContains(atKey(2), 10, "TYPE THE NAME OF PLAYER 1 AND PRESS ENTER OR RETURN."));
    EXPECT_TRUE(rowContains(atKey(6), 10, "TYPE THE NAME OF PLAYER 2 AND PRESS ENTER OR RETURN."));
    EXPECT_EQ(state.playerCount, 2);
    EXPECT_EQ(state.playerNames[1].view(), "Eve");
    EXPECT_EQ(state.playerNames[2].view(), "Fay");
    EXPECT_EQ(state.playerNames[3].view(), "Cy");
    // The new count of 2 decides which scores are cleared, not the old count of 3, so slot 3 keeps
    // its 5.
    EXPECT_EQ(state.scores, (OneBased<std::int16_t, maxPlayers>{{0, 0, 5, 45}}));
}

TEST_F(BetweenGames, NewPlayersOfTheSameCountAreNamedAgain) {
    type("N3Al\rBo\rCe\r");
    askSamePlayers(console, state);
    EXPECT_EQ(state.playerCount, 3);
    EXPECT_EQ(state.playerNames[3].view(), "Ce");
    EXPECT_EQ(state.scores, (OneBased<std::int16_t, maxPlayers>{{0, 0, 0, 45}}));
    // All eleven keys are used up: the n, the count and three names of two letters with their
    // Enter.
    EXPECT_EQ(keysLeft(), 0U);
}

TEST_F(GameScreenTest, ClosingNoticeIsWrittenInTheColourLastSetAndAwaitsNoKey) {
    console.setTextColour(lightGreen);
    console.moveCursor(30, 12);
    // Marks the old screen, so that the search for LEFT FROM below can tell whether any of it is
    // still there.
    console.writeText("LEFT FROM THE LAST SCREEN");
    showClosingNotice(console);  // no key scripted: a key read would throw
    EXPECT_EQ(keysRead(), 0U);
    const Screen& shown = now();
    EXPECT_EQ(trimmedRow(shown, 17), "    P.S.  Please give copies of this game to your friends and");
    EXPECT_EQ(trimmedRow(shown, 18), "          colleagues.  We really appreciate it!  Thank you very");
    EXPECT_EQ(trimmedRow(shown, 19), "          much for playing.");
    for (int row = 1; row <= 21; ++row) {
        const std::string text = shown.rowText(row);
        const bool blankRow =
            row == 6 || row == 7 || row == 9 || row == 10 || row == 15 || row == 16 || row >= 20;
        if (blankRow) {
            EXPECT_EQ(trimmedRow(shown, row), "") << "row " << row;
        } else if (row != 18 && row != 19) {  // the P.S. goes on under its own indent
            // Positions in the string count from 0, so 15 means text that starts in column 16, and
            // 4 means column 5.
            const std::size_t indent = row >= 11 && row <= 14 ? 15 : 4;
            EXPECT_EQ(text.find_first_not_of(' '), indent) << "row " << row;
        }
        EXPECT_EQ(colourRow(shown, row), painted(trimmedRow(shown, row), 'A')) << "row " << row;
    }
    EXPECT_EQ(dumpScreen(shown).find("TRIVIAST"), std::string::npos);  // no title on this screen
    EXPECT_EQ(dumpScreen(shown).find("LEFT FROM"), std::string::npos);
    EXPECT_EQ(cursorOf(shown), (Cursor{1, 22}));

    // A second showing in yellow tells a notice that keeps the current colour from one that sets
    // light green itself.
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
    // The search does not reach across the end of a row, so this phrase has to stand on one row;
    // rewrapping the notice in the middle of it fails here.
    EXPECT_NE(notice.find("400 questions"), std::string::npos);
    EXPECT_NE(notice.find("free"), std::string::npos);
}

}  // namespace
}  // namespace triviast
