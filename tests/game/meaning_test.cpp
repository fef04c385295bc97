// What the screens say, as a screen reader, a reflowed view, a tap or a plain
// terminal is told it: the words in reading order, the frame left out, each
// choice with the cells that show it.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/screen_text.h"
#include "game_fixture.h"
#include "sample_question.h"
#include "scripted_player.h"

namespace triviast {
namespace {

// Keeps the items' order, so comparing the result also checks the order in which the choices are
// told. An item whose choice is 0 is only words and is skipped.
std::vector<char32_t> choices(const Meaning& meaning) {
    std::vector<char32_t> keys;
    for (const MeaningItem& item : meaning.items())
        if (item.choice != 0) keys.push_back(item.choice);
    return keys;
}

// Each test queues its keys first, runs one screen, and then looks at the meaning recorded when
// each key was read. Index 0 is therefore the screen before any key took effect, and index 1 is
// the screen after the first one did.
class ScreenSays : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        setSampleBoard(state);
    }
    [[nodiscard]] const Meaning& toldAtKey(std::size_t index) const {
        // at() throws when the screen read fewer keys than the test counts on, so a missing
        // reading fails the test there.
        return w.device.meaningAtKeys.at(index);
    }
};

TEST_F(ScreenSays, TheBoardBoxByBoxEachTheKeyThatChoosesIt) {
    type("2");
    showCategoryBoard(console, state);
    const Meaning& board = toldAtKey(0);
    // A box's label rows and its points are drawn on separate rows but must arrive as one item, so
    // that one choice covers them all.
    EXPECT_EQ(itemTexts(board), (std::vector<std::string>{
                                    "MARBLELEAF SOFTWARE`S TRIVIAST",
                                    "PLAYER 2 : Bea SCORE : 35",
                                    "ROUND 3 OF 10",
                                    "CATEGORY 1, STATE CAPITALS, 5 POINTS",
                                    "CATEGORY 2, STATE INDUCTION DATES, 25 POINTS",
                                    "CATEGORY 3, STATE SIZES, 10 POINTS",
                                    "Bea, PLEASE CHOOSE CATEGORY 1, 2, OR 3.",
                                }));
    EXPECT_EQ(choices(board), (std::vector<char32_t>{U'1', U'2', U'3'}));
    EXPECT_EQ(board.prompt, PromptKind::choice);
    EXPECT_EQ(board.keys.view(), U"123");
    // Each box's cells lie inside its frame: a tap there is that box.
    ASSERT_EQ(board.items().size(), 7U);
    for (int box = 1; box <= 3; ++box) {
        // Title, player and round are items 0 to 2, so box 1 is item 3.
        const MeaningItem& item = board.items()[static_cast<std::size_t>(2 + box)];
        // Frames start 25 columns apart, at 6, 31 and 56. For box 2 the cells must lie in columns
        // 32 to 49, between frame columns 31 and 50, and in rows 7 to 18.
        const int left = 6 + 25 * (box - 1);
        for (const CellSpan& span : board.cellsOf(item)) {
            EXPECT_GT(span.column, left) << board.textOf(item);
            EXPECT_LT(span.column + span.columns - 1, left + 19) << board.textOf(item);
            EXPECT_TRUE(span.row > 6 && span.row < 19) << board.textOf(item);
        }
    }
    // The category in its points' colour, the words about it in the player's.
    const MeaningItem& second = board.items()[4];
    // Both pieces are indexed below, so the test has to stop here if there are fewer than two.
    ASSERT_GE(second.pieceCount, 2U);
    EXPECT_EQ(board.piecesOf(second)[0].colour, lightMagenta);
    EXPECT_EQ(board.piecesOf(second)[1].colour, magenta);
}

// The 9 is refused and the board reads again, so the second reading holds the refusal; the 1 then
// ends the call. The refusal must be fresh while the title, drawn before it, is not, and the three
// choices must still be offered.
TEST_F(ScreenSays, ARefusalWithItsKeyAsOneThingAfterTheBoxes) {
    type("9");
    type("1");
    showCategoryBoard(console, state);
    const Meaning& refused = toldAtKey(1);
    ASSERT_FALSE(refused.items().empty());
    EXPECT_EQ(refused.textOf(refused.items().back()), "SELECTION 9 IS INVALID.  PLEASE ENTER 1, 2, OR 3.");
    EXPECT_TRUE(refused.items().back().fresh);
    EXPECT_FALSE(refused.items().front().fresh);
    EXPECT_EQ(choices(refused), (std::vector<char32_t>{U'1', U'2', U'3'}));
}

TEST_F(ScreenSays, TheQuestionAndItsAnswersThenTheVerdictBeforeTheScoreItChanges) {
    setSampleQuestion(state);
    // The lower-case b answers B, and the space then meets the any-key prompt, which gives the two
    // readings used below.
    type("b ");
    askQuestion(console, state);
    const Meaning& asked = toldAtKey(0);
    EXPECT_EQ(itemTexts(asked), (std::vector<std::string>{
                                    "MARBLELEAF SOFTWARE`S TRIVIAST",
                                    "PLAYER 3 : Cy SCORE : 40",
                                    "Q: WHICH CITY IS THE CAPITAL OF OHIO?",
                                    "A.  CLEVELAND",
                                    "B.  COLUMBUS",
                                    "C.  CINCINNATI",
                                    "PLEASE SELECT ANSWER A, B, OR C.",
                                }));
    EXPECT_EQ(choices(asked), (std::vector<char32_t>{U'A', U'B', U'C'}));
    EXPECT_EQ(asked.keys.view(), U"ABC");

    const Meaning& answered = toldAtKey(1);
    std::vector<std::string> fresh;
    // Filtering on fresh drops the title, the question and the answers, which were told already.
    // The score line comes back because it changed from 40 to 60, and it must follow the verdict
    // although it stands in the header.
    for (const MeaningItem& item : answered.items())
        if (item.fresh) fresh.emplace_back(answered.textOf(item));
    EXPECT_EQ(fresh, (std::vector<std::string>{
                         "YES, ANSWER B IS CORRECT.",
                         "COLUMBUS IS THE CAPITAL OF OHIO.",
                         "CLEVELAND IS A CITY IN OHIO.",
                         "CINCINNATI IS A CITY IN OHIO.",
                         "PLAYER 3 : Cy SCORE : 60",
                         "PRESS ANY KEY TO CONTINUE.",
                     }));
    EXPECT_EQ(answered.prompt, PromptKind::anyKey);
    // The verdict is added to the question's screen, so the number that tells screens apart must
    // not change.
    EXPECT_EQ(answered.screenNumber, asked.screenNumber);
}

TEST_F(ScreenSays, TheNameScreenTakesALine) {
    type("Zed\r");
    askPlayerName(console, state, 1);
    // This reading is taken before the Z arrives, which is why nothing follows the arrow.
    const Meaning& asked = toldAtKey(0);
    EXPECT_EQ(itemTexts(asked),
              (std::vector<std::string>{"MARBLELEAF SOFTWARE`S TRIVIAST",
                                        "TYPE THE NAME OF PLAYER 1 AND PRESS ENTER OR RETURN.", "-->"}));
    EXPECT_EQ(asked.prompt, PromptKind::line);
    EXPECT_EQ(asked.lineColumns, nameWidth);
}

// Over whole games: every word a screen shows is in exactly one item and only the
// frame is left out; a choice is one of the keys its prompt takes.
TEST_F(GameScreenTest, EveryWordShownIsSaidOnceAndOnlyTheFrameIsLeftOut) {
    // Two games with different player counts, the second with new players, take the run through
    // setup, turns, summaries and standings more than once.
    ScriptedPlayer player({{3, false, 'N', Answering::Rotate}, {2, false, 'N', Answering::Right}});
    w.device.player = &player;
    runGame(console);
    ASSERT_TRUE(player.problems.empty()) << player.problems.front();
    // Screens and meanings are paired by index below, so the lists must be equally long.
    ASSERT_EQ(w.device.atKeys.size(), w.device.meaningAtKeys.size());
    std::vector<std::pair<Screen, Meaning>> shown;
    for (std::size_t i = 0; i < w.device.atKeys.size(); ++i)
        shown.emplace_back(w.device.atKeys[i], w.device.meaningAtKeys[i]);
    // The closing notice comes after the last read: the entry asks for it.
    shown.emplace_back(console.screen(), console.meaning());
    // Fifty turns with three key reads each already give 150 readings, so a run that stopped early
    // would fall short here.
    ASSERT_GT(shown.size(), 100U);

    for (const auto& [screen, meaning] : shown) {
        // One entry per screen cell, row after row: 0 means no item has claimed it, otherwise it
        // holds the item's index plus 1. Row 2, column 1 is at index screenColumns.
        std::array<int, screenColumns * screenRows> owner{};
        for (std::size_t i = 0; i < meaning.items().size(); ++i) {
            const MeaningItem& item = meaning.items()[i];
            EXPECT_FALSE(meaning.textOf(item).empty());
            if (item.choice != 0) {
                // A choice its prompt would refuse would offer the player a key that does nothing
                // useful.
                EXPECT_TRUE(meaning.keys.takes(item.choice)) << meaning.textOf(item);
            }
            for (const CellSpan& span : meaning.cellsOf(item))
                for (int column = span.column; column < span.column + span.columns; ++column) {
                    int& cell =
                        owner.at(static_cast<std::size_t>((span.row - 1) * screenColumns + column - 1));
                    // The check comes before the store, since storing first would hide an earlier
                    // claim on the cell.
                    EXPECT_EQ(cell, 0) << "row " << span.row << " column " << column << " said twice";
                    cell = static_cast<int>(i) + 1;
                }
        }
        for (int row = 1; row <= screenRows; ++row)
            for (int column = 1; column <= screenColumns; ++column) {
                const char32_t character = screen.at(column, row).character;
                // Unclaimed blanks are fine, and so is a star inside an item's words; what fails
                // is any other character that no item tells.
                if (owner.at(static_cast<std::size_t>((row - 1) * screenColumns + column - 1)) == 0 &&
                    character != U' ') {
                    EXPECT_EQ(character, U'*') << "unsaid at row " << row << " column " << column << ":\n"
                                               << dumpScreen(screen);
                }
            }
    }
}

TEST_F(GameScreenTest, TheClosingNoticeIsSaidByParagraph) {
    showClosingNotice(console);
    const std::vector<std::string> said = itemTexts(console.meaning());
    // The count is asserted first because items 1 and 3 are indexed next.
    ASSERT_EQ(said.size(), 4U);
    EXPECT_EQ(said[1], "This game is free: there is nothing to pay and nothing to order.");
    // The 38 characters end in a space, so the paragraph must run on past "game" within the same
    // item.
    EXPECT_EQ(said[3].substr(0, 38), "P.S.  Please give copies of this game ");
    // The notice waits for no key, so it must not announce a prompt.
    EXPECT_EQ(console.meaning().prompt, PromptKind::none);
}

}  // namespace
}  // namespace triviast
