/*
 * Tests the board on which the current player picks one of three boxes: how it is drawn, what a
 * pick stores and how a wrong key is refused. The fixture fills the state with two players, an
 * offer of three questions and the box labels; a test changes what it needs, queues its keys, runs
 * showCategoryBoard and inspects the screen kept for a given key read. Labels are kept in the
 * state apart from the codes, so setBoxLabels has to run again after the codes change. One test
 * follows the pick on to the questions built from it, and the last checks the colour rules for
 * points and players by themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "categories/category_table.h"
#include "game/screen_text.h"
#include "game_fixture.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

class CategoryBoard : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        state.playerCount = 2;
        state.playerNames[1] = PlayerName("Ann");
        state.playerNames[2] = PlayerName("Bea");
        state.scores[2] = 35;
        state.roundNumber = 3;
        // Player 2's colour is light magenta, so frames, header and prompt appear as D in the
        // colour rows.
        state.currentPlayer = 2;
        state.offer.numbers = {{12, 305, 377}};
        state.offer.codes = {{'a', 'k', 'j'}};
        // Three different values give each box a colour of its own: 5 is light grey (7), 25 is
        // magenta (5) and 10 is green (2).
        state.offer.points = {{5, 25, 10}};
        // Has to come after the codes are set, as it makes the label texts from them.
        setBoxLabels(state.offer.codes, state.boxLabels);
    }
};

TEST_F(CategoryBoard, ShowsTheHeaderTheBoxesAndThePrompt) {
    type("2");
    showCategoryBoard(console, state);
    ASSERT_EQ(keysRead(), 1U);
    const Screen& shown = atKey(0);
    // The header takes rows 3 and 4, the boxes rows 6 to 19 and the prompt row 22. Each box is 20
    // columns wide and the boxes start in columns 6, 31 and 56; the checks by column in the later
    // tests rest on these numbers.
    const std::string expected = std::string(titleRow) + "\n\n" +
                                 placed({{6, "PLAYER 2 : Bea"}, {56, "SCORE : 35"}}) + "\n" +
                                 placed({{56, "ROUND 3 OF 10"}}) + "\n" + R"(
     ********************     ********************     ********************
     *                  *     *                  *     *                  *
     *    CATEGORY 1    *     *    CATEGORY 2    *     *    CATEGORY 3    *
     *                  *     *                  *     *                  *
     *                  *     *                  *     *                  *
     *      STATE       *     *      STATE       *     *      STATE       *
     *     CAPITALS     *     *    INDUCTION     *     *      SIZES       *
     *                  *     *      DATES       *     *                  *
     *                  *     *                  *     *                  *
     *                  *     *                  *     *                  *
     *        5         *     *        25        *     *        10        *
     *      POINTS      *     *      POINTS      *     *      POINTS      *
     *                  *     *                  *     *                  *
     ********************     ********************     ********************


     Bea, PLEASE CHOOSE CATEGORY 1, 2, OR 3.)";
    EXPECT_EQ(dumpScreen(shown), expectedScreen(expected));

    // Frames and header in the player's colour, labels and values in their points' colour.
    EXPECT_EQ(colourRow(shown, 1), titleColours);
    // Each pair is a start column and the text to put there. A blank in the shown row stays a
    // blank in the colour row, so PLAYER 2 : Bea becomes DDDDDD D D DDD.
    EXPECT_EQ(colourRow(shown, 3), placed({{6, "DDDDDD D D DDD"}, {56, "DDDDD D DD"}}));
    EXPECT_EQ(colourRow(shown, 4), placed({{56, "DDDDD D DD DD"}}));
    EXPECT_EQ(colourRow(shown, 6), painted(trimmedRow(shown, 6), 'D'));
    EXPECT_EQ(colourRow(shown, 8), painted(trimmedRow(shown, 8), 'D'));
    EXPECT_EQ(
        colourRow(shown, 11),
        placed({{6, "D      77777       D"}, {31, "D      55555       D"}, {56, "D      22222       D"}}));
    EXPECT_EQ(
        colourRow(shown, 12),
        placed({{6, "D     77777777     D"}, {31, "D    555555555     D"}, {56, "D      22222       D"}}));
    // Only the second box has a third label line, DATES, so between the borders of the other two
    // there is no colour digit at all.
    EXPECT_EQ(
        colourRow(shown, 13),
        placed({{6, "D                  D"}, {31, "D      55555       D"}, {56, "D                  D"}}));
    EXPECT_EQ(
        colourRow(shown, 16),
        placed({{6, "D        7         D"}, {31, "D        55        D"}, {56, "D        22        D"}}));
    // The word POINTS is in the player's colour, although the number on the row above it is in the
    // colour of its value.
    EXPECT_EQ(colourRow(shown, 17), painted(trimmedRow(shown, 17), 'D'));
    EXPECT_EQ(colourRow(shown, 19), painted(trimmedRow(shown, 19), 'D'));
    EXPECT_EQ(colourRow(shown, 22), painted(trimmedRow(shown, 22), 'D'));
    // Five blanks, three letters of the name and the 36 characters after it end in column 44; one
    // blank is left and the cursor waits in 46.
    EXPECT_EQ(cursorOf(shown), (Cursor{46, 22}));
}

struct PickCase {
    const char* key;
    QuestionNumber number;
    std::int16_t points;
    CategoryCode code;
};

TEST_F(CategoryBoard, ThePickedBoxGivesItsNumberPointsAndCategory) {
    const PickCase picks[] = {{"1", 12, 5, 'a'}, {"2", 305, 25, 'k'}, {"3", 377, 10, 'j'}};
    // The board is shown three times from one offer. Key 2, for example, must take the second
    // entry of all three lists: number 305, 25 points and code k.
    for (const PickCase& pick : picks) {
        type(pick.key);
        showCategoryBoard(console, state);
        EXPECT_EQ(state.chosenQuestion, pick.number) << pick.key;
        EXPECT_EQ(state.chosenPoints, pick.points) << pick.key;
        EXPECT_EQ(state.chosenCategory, pick.code) << pick.key;
    }
    // The board changes nothing but the pick.
    EXPECT_EQ(state.scores[2], 35);
    EXPECT_EQ(state.offer.numbers, (OneBased<QuestionNumber, 3>{{12, 305, 377}}));
}

struct BoardRefusal {
    const char* name;
    Key key;
    // What the refusal shows for the key: the character as typed, so a stays a where the yes-or-no
    // questions would name it A, and a blank for a key without a character.
    const char* shownKey;
};

const BoardRefusal boardRefusals[] = {
    {"four", characterKey(U'4'), "4"},
    {"zero", characterKey(U'0'), "0"},
    {"letter", characterKey(U'a'), "a"},
    {"space", characterKey(U' '), " "},
    {"enter", plainKey(KeyKind::Enter), " "},
    {"escape", plainKey(KeyKind::Escape), " "},
    {"functionKey", plainKey(KeyKind::Special), " "},
};

// Adds a parameter to the board's fixture, so the SetUp above still runs before each case.
class CategoryBoardRefusal : public CategoryBoard, public ::testing::WithParamInterface<BoardRefusal> {};

// A 30-character name makes the prompt longer than the refusal, so a row not
// cleared first would show the prompt's tail.
TEST_P(CategoryBoardRefusal, ReplacesThePromptAndWaitsAt56) {
    state.currentPlayer = 1;
    // With these 30 characters the prompt reaches column 71, while the refusal ends in column 54:
    // seventeen cells of the prompt would be left over.
    state.playerNames[1] = PlayerName("Bartholomew Fitzgerald-Smythes");
    w.device.pushKey(GetParam().key);
    type("3");
    showCategoryBoard(console, state);
    ASSERT_EQ(keysRead(), 2U);
    const Screen& shown = atKey(1);
    EXPECT_EQ(trimmedRow(shown, 22), std::string("     SELECTION ") + GetParam().shownKey +
                                         " IS INVALID.  PLEASE ENTER 1, 2, OR 3.");
    // Player 1 is the current player here, so the row is white, F, and not the D of player 2.
    EXPECT_EQ(colourRow(shown, 22), painted(trimmedRow(shown, 22), 'F'));
    EXPECT_EQ(cursorOf(shown), (Cursor{56, 22}));
    EXPECT_EQ(state.chosenQuestion, 377);
}

// The case's name becomes part of the test's name. GoogleTest takes only ASCII letters, digits and
// underscores there, and the names must differ from each other.
INSTANTIATE_TEST_SUITE_P(Keys, CategoryBoardRefusal, ::testing::ValuesIn(boardRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CategoryBoard, AWideKeyIsNamedWholeAndTheRefusalAndCursorMoveWithIt) {
    w.device.pushKey(characterKey(U'\u4E2D'));
    type("1");
    showCategoryBoard(console, state);
    ASSERT_EQ(keysRead(), 2U);
    const Screen& shown = atKey(1);
    EXPECT_EQ(trimmedRow(shown, 22), "     SELECTION \u4E2D IS INVALID.  PLEASE ENTER 1, 2, OR 3.");
    // The key stands in column 16 and its second cell in 17. That extra cell moves the cursor from
    // 56 to 57.
    EXPECT_EQ(shown.at(17, 22).character, wideTail);
    EXPECT_EQ(cursorOf(shown), (Cursor{57, 22}));
}

TEST_F(CategoryBoard, EachFurtherRefusalRewritesRow22WithThatKey) {
    // The third key is a blank, so atKey(2) shows the refusal of the x and atKey(3) that of the
    // blank, before the 1 ends the loop.
    type("7x 1");
    showCategoryBoard(console, state);
    ASSERT_EQ(keysRead(), 4U);
    EXPECT_EQ(trimmedRow(atKey(2), 22), "     SELECTION x IS INVALID.  PLEASE ENTER 1, 2, OR 3.");
    EXPECT_EQ(trimmedRow(atKey(3), 22), "     SELECTION   IS INVALID.  PLEASE ENTER 1, 2, OR 3.");
    EXPECT_EQ(cursorOf(atKey(3)), (Cursor{56, 22}));
    EXPECT_EQ(state.chosenQuestion, 12);
}

struct NameLengthCase {
    const char* name;
    const char* row22;
    // Always 43 plus the length of the name: 30 characters give 73, and the three of Zoë give 46
    // although they take four bytes in UTF-8.
    int cursorColumn;
};

// The prompt follows the name; the cursor waits one blank column after it. The
// name's length counts characters, not bytes.
const NameLengthCase nameLengths[] = {
    {"", "     , PLEASE CHOOSE CATEGORY 1, 2, OR 3.", 43},
    {"123456789012345678901234567890",
     "     123456789012345678901234567890, PLEASE CHOOSE CATEGORY 1, 2, OR 3.", 73},
    {"Zo\u00eb", "     Zo\u00eb, PLEASE CHOOSE CATEGORY 1, 2, OR 3.", 46},
};

class CategoryBoardNames : public CategoryBoard, public ::testing::WithParamInterface<NameLengthCase> {};

TEST_P(CategoryBoardNames, PromptAndCursorFollowTheName) {
    state.playerNames[2] = PlayerName(GetParam().name);
    type("1");
    showCategoryBoard(console, state);
    const Screen& shown = atKey(0);
    EXPECT_EQ(trimmedRow(shown, 22), GetParam().row22);
    EXPECT_EQ(cursorOf(shown), (Cursor{GetParam().cursorColumn, 22}));
    EXPECT_EQ(textAt(shown, 6, 3, 11), "PLAYER 2 : ");
    // Columns 17 to 55 lie between the header's label and SCORE in column 56, 39 cells in all. The
    // padding uses PlayerName's length, which counts characters: Zoë needs 36 blanks, where its
    // size in bytes would give 35.
    EXPECT_EQ(textAt(shown, 17, 3, 39),
              std::string(GetParam().name) + std::string(39 - PlayerName(GetParam().name).length(), ' '));
}

// No naming function here: one name is empty and another has a letter outside ASCII, which
// GoogleTest does not accept in a test's name. The cases are numbered instead.
INSTANTIATE_TEST_SUITE_P(Names, CategoryBoardNames, ::testing::ValuesIn(nameLengths));

TEST_F(CategoryBoard, AThirtyCharacterNamePromptEndsAtColumn71) {
    state.playerNames[2] = PlayerName("123456789012345678901234567890");
    type("1");
    showCategoryBoard(console, state);
    // size() counts bytes, which equals columns only because the whole row is ASCII: 5 blanks, 30
    // for the name and 36 after it.
    EXPECT_EQ(trimmedRow(atKey(0), 22).size(), 71U);
    EXPECT_EQ(atKey(0).at(71, 22).character, U'.');
}

// What a player sees in the boxes when a number of each block is offered, and a
// text every question of that number shows once answered: the label names the
// questions the box leads to. The numbers go through the deck's own codes.
struct LabelCase {
    const char* name;
    QuestionNumber n;
    const char* line1;  // the box's rows 11 to 13 between its borders
    const char* line2;
    const char* line3;
    // Blanks at either end belong to the phrase and keep it from matching inside a longer word.
    // BORDER has none, so longer forms of the word match as well.
    const char* asked;
};

// clang-format off
const LabelCase labelCases[] = {
    {"capitals",   12, "      STATE       ", "     CAPITALS     ", "                  ", " IS THE CAPITAL OF "},
    {"borders",    60, "    BORDERING     ", "     STATES       ", "                  ", "BORDER"},
    {"nicknames", 110, "      STATE       ", "    NICKNAMES     ", "                  ", " STATE NICKNAME "},
    {"flowers",   160, "      STATE       ", "     FLOWERS      ", "                  ", " STATE FLOWER "},
    {"birds",     210, "      STATE       ", "      BIRDS       ", "                  ", " STATE BIRD "},
    {"trees",     260, "      STATE       ", "      TREES       ", "                  ", " STATE TREE "},
    {"dates",     310, "      STATE       ", "    INDUCTION     ", "      DATES       ", " BECAME A STATE ON "},
    {"sizes",     360, "      STATE       ", "      SIZES       ", "                  ", " SQUARE MILES."},
};
// clang-format on

class BoxLabels : public CategoryBoard, public ::testing::WithParamInterface<LabelCase> {};

// Each box shows its category's three lines over the placeholder rows; a blank
// third line wipes the third row of x's. Equal categories are drawn as they come.
TEST_P(BoxLabels, FillAllThreeBoxesOfTheCategory) {
    const LabelCase& label = GetParam();
    // The code is looked up rather than written in the table, so the test fails if the deck and
    // the labels disagree about a number.
    const CategoryCode code = state.deck.categoryOf[label.n];
    state.offer.numbers = {{label.n, label.n, label.n}};
    state.offer.codes = {{code, code, code}};
    state.offer.points = {{10, 10, 20}};
    // SetUp made labels for a, k and j; without this call the boxes would still show those.
    setBoxLabels(state.offer.codes, state.boxLabels);
    type("1");
    showCategoryBoard(console, state);
    const Screen& shown = atKey(0);
    for (int border : {6, 31, 56}) {
        EXPECT_EQ(textAt(shown, border, 11, 20), std::string("*") + label.line1 + "*") << border;
        EXPECT_EQ(textAt(shown, border, 12, 20), std::string("*") + label.line2 + "*") << border;
        EXPECT_EQ(textAt(shown, border, 13, 20), std::string("*") + label.line3 + "*") << border;
    }
    // Equal values, equal colours.
    EXPECT_EQ(colourRow(shown, 12).substr(5, 45).find_first_not_of("D2 "), std::string::npos);
    // The first digit of a two-digit value stands nine columns right of its box's left border: 15,
    // 40 and 65.
    EXPECT_EQ(shown.at(15, 16).text, green);
    EXPECT_EQ(shown.at(40, 16).text, green);
    EXPECT_EQ(shown.at(65, 16).text, red);

    // The question behind the box is of the category its label names.
    TickingClock clock;
    RandomNumbers random(clock);
    // buildQuestion works from random numbers, so a single question could match by luck. A new
    // Question for each draw keeps the text of an earlier one from satisfying the search.
    for (int draw = 0; draw < 20; ++draw) {
        Question q;
        buildQuestion(random, state.chosenQuestion, state.chosenCategory, q);
        // The explanation lines are searched too, since the phrase counts wherever it is shown, in
        // the question or after the answer.
        const std::string shownTexts = q.line1.str() + q.line2.str() + q.explain1.str() + q.explain2.str();
        EXPECT_NE(shownTexts.find(label.asked), std::string::npos) << shownTexts;
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, BoxLabels, ::testing::ValuesIn(labelCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A code no category has leaves its box's label rows blank.
TEST_F(CategoryBoard, ABoxOfNoCategoryShowsNoLabel) {
    // SetUp has already given box 2 the label for k. An unknown code therefore has to blank the
    // old lines, not just be passed over, while box 1 keeps its own label.
    state.offer.codes = {{'a', 'z', 'j'}};
    setBoxLabels(state.offer.codes, state.boxLabels);
    type("1");
    showCategoryBoard(console, state);
    for (int row : {11, 12, 13}) EXPECT_EQ(textAt(atKey(0), 31, row, 20), "*                  *") << row;
    EXPECT_EQ(textAt(atKey(0), 6, 12, 20), "*     CAPITALS     *");
}

struct ColourRuleCase {
    // Goes to both rules, once as points and once as a player's number: 5 is light grey as points
    // and changes nothing as a player, and 2 does the reverse with light magenta.
    int value;
    int pointsColour;  // -1: left as it was
    int playerColour;
};

const ColourRuleCase colourRules[] = {
    {0, -1, -1},     {1, -1, white},     {2, -1, lightMagenta}, {3, -1, lightGreen},
    {4, -1, yellow}, {5, lightGrey, -1}, {10, green, -1},       {15, cyan, -1},
    {20, red, -1},   {25, magenta, -1},  {30, -1, -1},          {-5, -1, -1},
};

TEST_F(GameScreenTest, ColourRulesSetTheirTableColourAndLeaveAnyOtherValue) {
    for (const ColourRuleCase& rule : colourRules) {
        // Light blue is in neither column of the table, so finding it after the call means that
        // nothing was set. It is set again before the player's rule, or the colour from the
        // points' rule would carry over.
        console.setTextColour(lightBlue);
        setPointsColour(console, rule.value);
        EXPECT_EQ(now().textColour, rule.pointsColour < 0 ? lightBlue : rule.pointsColour) << rule.value;
        console.setTextColour(lightBlue);
        setPlayerColour(console, rule.value);
        EXPECT_EQ(now().textColour, rule.playerColour < 0 ? lightBlue : rule.playerColour) << rule.value;
    }
}

}  // namespace
}  // namespace triviast
