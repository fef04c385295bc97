#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "categories/category_table.h"
#include "game/screen_text.h"
#include "game_fixture.h"
#include "golden_screen.h"
#include "questions/ticking_clock.h"
#include "sample_question.h"

namespace triviast {
namespace {

class CategoryBoard : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        setSampleBoard(state);
    }
};

ScreenValues boardValues(std::string_view name) {
    ScreenValues values = playerValues(2, name, 35);
    values.text["round"] = "3";
    addBox(values, 1, "capitals", 5);
    addBox(values, 2, "dates", 25);
    addBox(values, 3, "sizes", 10);
    return values;
}

TEST_F(CategoryBoard, ShowsTheHeaderTheBoxesAndThePrompt) {
    type("2");
    showCategoryBoard(console, state);
    ASSERT_EQ(keysRead(), 1U);
    expectShows(atKey(0), GoldenScreen("board", boardValues("Bea")));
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

// The prompt follows the name, and the cursor waits one blank column after it;
// the name's length counts characters, not bytes.
class CategoryBoardNames : public CategoryBoard, public ::testing::WithParamInterface<const char*> {};

TEST_P(CategoryBoardNames, PromptAndCursorFollowTheName) {
    state.playerNames[2] = PlayerName(GetParam());
    type("1");
    showCategoryBoard(console, state);
    expectShows(atKey(0), GoldenScreen("board", boardValues(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Names, CategoryBoardNames,
                         ::testing::Values("", "123456789012345678901234567890", "Zo\u00eb"));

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
    const char* name;  // as box_labels.txt names the category
    QuestionNumber n;
    // Blanks at either end belong to the phrase and keep it from matching inside a longer word.
    // BORDER has none, so longer forms of the word match as well.
    const char* asked;
};

const LabelCase labelCases[] = {
    {"capitals", 12, " IS THE CAPITAL OF "}, {"borders", 60, "BORDER"},
    {"nicknames", 110, " STATE NICKNAME "},  {"flowers", 160, " STATE FLOWER "},
    {"birds", 210, " STATE BIRD "},          {"trees", 260, " STATE TREE "},
    {"dates", 310, " BECAME A STATE ON "},   {"sizes", 360, " SQUARE MILES."},
};

class BoxLabels : public CategoryBoard, public ::testing::WithParamInterface<LabelCase> {};

// Each box shows its category's three lines over the placeholder rows; a blank
// third line wipes the third row of x's. Equal categories are drawn as they come.
TEST_P(BoxLabels, FillAllThreeBoxesOfTheCategory) {
    const LabelCase& label = GetParam();
    const CategoryCode code = state.deck.categoryOf[label.n];
    state.offer.numbers = {{label.n, label.n, label.n}};
    state.offer.codes = {{code, code, code}};
    state.offer.points = {{10, 10, 20}};
    setBoxLabels(state.offer.codes, state.boxLabels);
    type("1");
    showCategoryBoard(console, state);
    ScreenValues values = playerValues(2, "Bea", 35);
    values.text["round"] = "3";
    addBox(values, 1, label.name, 10);
    addBox(values, 2, label.name, 10);
    addBox(values, 3, label.name, 20);
    expectShows(atKey(0), GoldenScreen("board", values));

    // The question behind the box is of the category its label names.
    TickingClock clock;
    RandomNumbers random(clock);
    for (int draw = 0; draw < 20; ++draw) {
        Question q;
        buildQuestion(random, state.chosenQuestion, state.chosenCategory, q);
        const std::string shownTexts = q.line1.str() + q.line2.str() + q.explain1.str() + q.explain2.str();
        EXPECT_NE(shownTexts.find(label.asked), std::string::npos) << shownTexts;
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, BoxLabels, ::testing::ValuesIn(labelCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A code no category has leaves its box's label rows blank.
TEST_F(CategoryBoard, ABoxOfNoCategoryShowsNoLabel) {
    state.offer.codes = {{'a', 'z', 'j'}};
    setBoxLabels(state.offer.codes, state.boxLabels);
    type("1");
    showCategoryBoard(console, state);
    ScreenValues values = boardValues("Bea");
    for (const char* line : {"label2a", "label2b", "label2c"}) values.text[line] = std::string(16, ' ');
    expectShows(atKey(0), GoldenScreen("board", values));
}

// The colours a player sees are the screens' table's; a value outside it leaves
// the colour as it was.
TEST_F(GameScreenTest, ColourRulesSetTheirTableColourAndLeaveAnyOtherValue) {
    for (int value : {-5, 0, 1, 2, 3, 4, 5, 10, 15, 20, 25, 30}) {
        const bool player = value >= 1 && value <= 4;
        const bool points = value >= 5 && value <= 25;
        console.setTextColour(lightBlue);
        setPointsColour(console, value);
        EXPECT_EQ(now().textColour, points ? goldenPointsColour(value) : lightBlue) << value;
        console.setTextColour(lightBlue);
        setPlayerColour(console, value);
        EXPECT_EQ(now().textColour, player ? goldenPlayerColour(value) : lightBlue) << value;
    }
}

}  // namespace
}  // namespace triviast
