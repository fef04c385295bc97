#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_device.h"

namespace triviast {
namespace {

std::vector<CellSpan> cellsOf(const Meaning& meaning, std::size_t item) {
    if (item >= meaning.items().size()) return {};
    const auto cells = meaning.cellsOf(meaning.items()[item]);
    return {cells.begin(), cells.end()};
}

class ScreenMeaning : public ::testing::Test {
protected:
    void write(int column, int row, std::string_view text) {
        console.moveCursor(column, row);
        console.writeText(text);
    }
    // What the device is told when the console reads a key.
    const Meaning& toldAtKey() {
        t.type(" ");
        console.readKey();
        return t.device.told();
    }

    TestConsole t;
    Console& console = t.console;
};

TEST_F(ScreenMeaning, SaysTheWritesInTheOrderWrittenAndLeavesTheFrameOut) {
    console.clearScreen();
    write(1, 5, "LOWER ROW, WRITTEN FIRST");
    console.moveCursor(1, 1);
    console.writeFrame("*******");
    write(2, 2, "  UPPER  ");
    console.moveCursor(1, 3);
    console.writeFrame("*     *");
    EXPECT_EQ(itemTexts(console.meaning()), (std::vector<std::string>{"LOWER ROW, WRITTEN FIRST", "UPPER"}));
    EXPECT_EQ(cellsOf(console.meaning(), 1), (std::vector<CellSpan>{{2, 2, 9}}));
}

TEST_F(ScreenMeaning, AWriteGoesOnUntilTheCursorMoves) {
    console.clearScreen();
    console.moveCursor(3, 4);
    console.writeText("ROUND ");
    console.writeNumber(7);
    console.writeChar(U'!');
    console.endLine();
    console.writeText("NEXT LINE");
    EXPECT_EQ(itemTexts(console.meaning()), (std::vector<std::string>{"ROUND 7!", "NEXT LINE"}));
}

// Within an item: the next row goes on after a blank, a row further down after a
// comma; each piece keeps its own colour.
TEST_F(ScreenMeaning, AnItemJoinsItsWritesByHowFarApartTheyStand) {
    console.clearScreen();
    console.beginItem(U'2');
    console.setTextColour(white);
    write(11, 8, "CATEGORY 2");
    console.setTextColour(cyan);
    write(9, 11, "STATE           ");
    write(9, 12, "CAPITALS        ");
    write(9, 13, "                ");
    write(15, 16, "15");
    console.setTextColour(white);
    write(13, 17, "POINTS");
    write(30, 17, "(MORE)");
    console.endItem();
    write(1, 22, "AFTER");

    const Meaning& meaning = console.meaning();
    ASSERT_EQ(meaning.items().size(), 2U);
    const MeaningItem& box = meaning.items()[0];
    EXPECT_EQ(meaning.textOf(box), "CATEGORY 2, STATE CAPITALS, 15 POINTS (MORE)");
    std::vector<std::string> pieces;
    std::vector<int> colours;
    for (const MeaningPiece& piece : meaning.piecesOf(box)) {
        pieces.emplace_back(meaning.textOf(piece));
        colours.push_back(piece.colour);
    }
    EXPECT_EQ(pieces,
              (std::vector<std::string>{"CATEGORY 2", ", STATE", " CAPITALS", ", 15", " POINTS", " (MORE)"}));
    EXPECT_EQ(colours, (std::vector<int>{white, cyan, cyan, cyan, white, white}));
    EXPECT_EQ(cellsOf(meaning, 0),
              (std::vector<CellSpan>{
                  {8, 11, 10}, {11, 9, 16}, {12, 9, 16}, {16, 15, 2}, {17, 13, 6}, {17, 30, 6}}));
}

// An answer shown is a choice while the read takes its key: at "press any key"
// after the verdict, or during a jingle, it is only words.
TEST_F(ScreenMeaning, AChoiceIsToldWhileTheReadTakesItsKey) {
    console.clearScreen();
    for (const char32_t letter : {U'A', U'B', U'C'}) {
        console.beginItem(letter);
        write(10, 10 + static_cast<int>(letter - U'A'), "ANSWER");
    }
    console.endItem();
    std::vector<char32_t> told;
    const auto choicesTold = [&] {
        told.clear();
        for (const MeaningItem& item : t.device.told().items()) told.push_back(item.choice);
        return told;
    };
    t.type("bb");
    console.readKey(U"AB");
    EXPECT_EQ(choicesTold(), (std::vector<char32_t>{U'A', U'B', 0}));
    console.readKey();
    EXPECT_EQ(choicesTold(), (std::vector<char32_t>{0, 0, 0}));
}

// A word written over or cleared is gone from the meaning as from the screen; a
// write over another takes the place of the later one in the reading order.
TEST_F(ScreenMeaning, WritingOverOrClearingTakesWordsOut) {
    console.clearScreen();
    write(1, 3, "SCORE : 5");
    write(1, 10, "YES, ANSWER B IS CORRECT.");
    write(1, 12, "PRESS ANY KEY, OR NOT");
    write(1, 3, "SCORE : 25");  // all of the old one written over
    write(14, 12, "        ");  // the end of one
    console.moveCursor(4, 10);
    console.clearToLineEnd();
    EXPECT_EQ(itemTexts(console.meaning()), (std::vector<std::string>{"YES", "PRESS ANY KEY", "SCORE : 25"}));

    console.clearScreen();
    EXPECT_TRUE(console.meaning().items().empty());
}

TEST_F(ScreenMeaning, KeepsWideCharactersAndMarksWholeAndLetsASplitOneGo) {
    console.clearScreen();
    write(1, 1, "\xE5\xA4\xA7\xE9\x98\xAA e\xCC\x81t\xC3\xA9");  // 大阪 étè as cells
    write(1, 2, "\xE5\xA4\xA7\xE5\xA4\xA7");
    write(2, 2, "X");  // over the right half of the first: both halves go
    EXPECT_EQ(itemTexts(console.meaning()),
              (std::vector<std::string>{"\xE5\xA4\xA7\xE9\x98\xAA e\xCC\x81t\xC3\xA9", "\xE5\xA4\xA7", "X"}));
}

struct PromptCase {
    const char* name;
    void (*read)(Console&);
    PromptKind prompt;
    std::u32string keys;
    int lineColumns;
    std::vector<std::string> said;  // at the last present
};

class PromptTold : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptTold, TheDeviceIsToldWhatTheReadTakes) {
    TestConsole t;
    t.console.clearScreen();
    t.console.writeText("PICK");
    t.type("Y\r");
    GetParam().read(t.console);
    EXPECT_EQ(t.device.told().prompt, GetParam().prompt);
    EXPECT_EQ(t.device.told().keys.view(), GetParam().keys);
    EXPECT_EQ(t.device.told().lineColumns, GetParam().lineColumns);
    EXPECT_EQ(itemTexts(t.device.told()), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, PromptTold,
    ::testing::Values(
        PromptCase{"AnyKey", [](Console& c) { c.readKey(); }, PromptKind::anyKey, U"", 0, {"PICK"}},
        PromptCase{"Choice", [](Console& c) { c.readKey(U"YN"); }, PromptKind::choice, U"YN", 0, {"PICK"}},
        // The line's echo is a write of its own, even where the prompt left the cursor.
        PromptCase{"Line", [](Console& c) { c.readLine(12); }, PromptKind::line, U"", 12, {"PICK", "Y"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A jingle plays on a screen that waits for nothing; the read after it tells the
// prompt though nothing was drawn in between.
TEST_F(ScreenMeaning, APromptIsToldAfterAWaitWithNothingRedrawn) {
    console.clearScreen();
    console.writeText("YES");
    console.startTone(784);
    console.waitMilliseconds(250);
    console.stopTone();
    EXPECT_EQ(t.device.told().prompt, PromptKind::none);
    const int presents = t.device.presentCount();
    t.type("x");
    console.readKey(U"ABC");
    EXPECT_EQ(t.device.presentCount(), presents + 1);
    EXPECT_EQ(t.device.told().prompt, PromptKind::choice);
    EXPECT_EQ(itemTexts(t.device.told()), std::vector<std::string>{"YES"});
}

TEST_F(ScreenMeaning, TellsWhatIsNewSinceTheLastKeyAndANewScreenByItsNumber) {
    console.clearScreen();
    write(1, 1, "QUESTION");
    write(1, 3, "SCORE : 0");
    const Meaning asked = toldAtKey();
    ASSERT_EQ(asked.items().size(), 2U);
    EXPECT_TRUE(asked.items()[0].fresh && asked.items()[1].fresh);

    write(1, 5, "VERDICT");
    write(1, 3, "SCORE : 5");
    const Meaning answered = toldAtKey();
    EXPECT_EQ(answered.screenNumber, asked.screenNumber);
    ASSERT_EQ(itemTexts(answered), (std::vector<std::string>{"QUESTION", "VERDICT", "SCORE : 5"}));
    EXPECT_FALSE(answered.items()[0].fresh);
    EXPECT_TRUE(answered.items()[1].fresh && answered.items()[2].fresh);
    EXPECT_EQ(answered.items()[0].number, asked.items()[0].number);
    EXPECT_GT(answered.items()[2].number, answered.items()[1].number);

    console.clearScreen();
    write(1, 1, "NEXT");
    EXPECT_GT(toldAtKey().screenNumber, asked.screenNumber);
}

// A player refusing keys for a long time writes far more than a screen holds;
// the meaning still says what the screen shows, with its place kept.
TEST_F(ScreenMeaning, StaysRightThroughManyWritesOnOneScreen) {
    console.clearScreen();
    write(1, 1, "HOW MANY PLAYERS?");
    for (int i = 0; i < 20000; ++i) {
        console.moveCursor(1, 12);
        console.clearToLineEnd();
        console.beginItem();
        write(1, 12, "SELECTION ");
        console.writeNumber(static_cast<std::int16_t>(i % 10));
        write(14, 12, "IS INVALID.");
        console.endItem();
        write(1, 14, "PLEASE CHOOSE.");
    }
    EXPECT_EQ(itemTexts(console.meaning()),
              (std::vector<std::string>{"HOW MANY PLAYERS?", "SELECTION 9 IS INVALID.", "PLEASE CHOOSE."}));
    EXPECT_EQ(cellsOf(console.meaning(), 1), (std::vector<CellSpan>{{12, 1, 11}, {12, 14, 11}}));
}

TEST_F(ScreenMeaning, EchoedNameIsOneWriteAndBackspaceTakesItsWordsOut) {
    console.clearScreen();
    write(14, 12, "-->");
    console.moveCursor(18, 12);
    t.type("Annx\x7f\r");
    EXPECT_EQ(console.readLine(15), "Ann");
    EXPECT_EQ(itemTexts(console.meaning()), (std::vector<std::string>{"-->", "Ann"}));
}

// Holding a key down: its repeats count on the screen where it went down (a name
// fills with it) and never on the screens after it.
TEST(HeldKeys, RepeatOnlyOnTheScreenWhereTheKeyWentDown) {
    TestConsole t;
    Console& console = t.console;
    console.clearScreen();
    t.device.pushKey(characterKey(U'1'));
    t.device.pushRepeat(characterKey(U'1'));
    t.device.pushRepeat(characterKey(U'1'));
    t.device.pushKey(characterKey(U'a'));
    t.device.pushRepeat(characterKey(U'a'));
    t.device.pushKey(plainKey(KeyKind::Enter));
    EXPECT_EQ(console.readKey(U"1234").character, U'1');
    console.clearScreen();  // the name screen: the 1's repeats are not for it
    EXPECT_EQ(console.readLine(15), "aa");
    EXPECT_EQ(t.device.keysLeft(), 0U);
}

TEST(HeldKeys, ARepeatOfAKeyPressedDuringAWaitIsDroppedToo) {
    TestConsole t;
    Console& console = t.console;
    console.clearScreen();
    t.device.typeDuringNextWait("y");
    console.waitMilliseconds(100);
    t.device.pushRepeat(characterKey(U'y'));
    t.device.pushKey(characterKey(U'n'));
    EXPECT_EQ(console.readKey().character, U'n');
}

}  // namespace
}  // namespace triviast
