/*
 * Checks the way from a question number to its category and on to the finished texts. Numbers at
 * the block edges go through buildQuestion and must show a text of the right category and state,
 * while numbers, codes and forms that have no match must leave a marked question as it was. The
 * last test calls composeQuestion directly with overlong facts and checks where each field is cut.
 * Most comparisons go through allTexts, which joins a question's text fields into one string.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "categories/category_table.h"
#include "categories/question_reading.h"
#include "questions/marked_question.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

// Each field is followed by a bar, so a searched text can pin a field's edges: "| BORDER
// ALABAMA.|" matches only where a field ends just before it and another ends with it. The answer
// letter is not included.
std::string allTexts(const Question& q) {
    std::string text;
    for (const auto* field : {&q.line1, &q.line2, &q.explain1, &q.explain2, &q.explain3})
        text += field->str() + "|";
    for (const auto* field : {&q.choice1, &q.choice2, &q.choice3}) text += field->str() + "|";
    return text;
}

// The first and last number of every block go to their own category and state.
TEST(BuildQuestion, EveryBlockEdgeReachesItsCategoryAndState) {
    struct Edge {
        QuestionNumber n;
        std::string_view seen;  // a text only that category and state can show
    };
    // Eight blocks of 50 numbers, each with its first and last: 1 and 50, 51 and 100, up to 351
    // and 400. In the last block the area stands for the state, whose name is not in the searched
    // text.
    const Edge edges[] = {
        {1, "MONTGOMERY IS THE CAPITAL OF ALABAMA."},
        {50, "CHEYENNE IS THE CAPITAL OF WYOMING."},
        {51, "| BORDER ALABAMA.|"},
        {100, "| BORDER WYOMING.|"},
        {101, "THE HEART OF DIXIE IS THE STATE NICKNAME OF ALABAMA.|"},
        {150, "THE EQUALITY STATE IS THE STATE NICKNAME OF WYOMING.|"},
        {151, "THE CAMELLIA IS THE STATE FLOWER OF ALABAMA.|"},
        {200, "THE INDIAN PAINTBRUSH IS THE STATE FLOWER OF WYOMING.|"},
        {201, "THE YELLOWHAMMER IS THE STATE BIRD OF ALABAMA.|"},
        {250, "THE MEADOWLARK IS THE STATE BIRD OF WYOMING.|"},
        {251, "THE SOUTHERN PINE IS THE STATE TREE OF ALABAMA.|"},
        {300, "THE COTTONWOOD IS THE STATE TREE OF WYOMING.|"},
        {301, "ALABAMA BECAME A STATE ON DECEMBER 14, 1819.|"},
        {350, "WYOMING BECAME A STATE ON JULY 10, 1890.|"},
        {351, ", WITH  51,700 SQUARE MILES.|"},
        {400, ", WITH  97,800 SQUARE MILES.|"},
    };
    TickingClock device;
    RandomNumbers random(device);
    random.seed(5);
    for (const Edge& edge : edges) {
        // buildQuestion draws from the generator, so one number can give different questions; the
        // text must be there in all twenty. The fixed seed repeats the same draws on every run.
        for (int draw = 0; draw < 20; ++draw) {
            // Made anew for each draw, so that a text left by an earlier one cannot satisfy the
            // search.
            Question q = markedQuestion();
            buildQuestion(random, edge.n, codeOf(edge.n), q);
            EXPECT_NE(allTexts(q).find(edge.seen), std::string::npos) << edge.n << ": " << allTexts(q);
            EXPECT_EQ(q.answerLetter, ' ') << "buildQuestion leaves the letter to shuffleChoices";
        }
    }
}

TEST(BlockCategory, ANumberOutsideTheDeckHasNoCategory) {
    // 0 and 401 lie directly outside the deck's 1 to 400.
    for (QuestionNumber n : {0, -1, 401, 1100}) {
        EXPECT_EQ(blockCategory(n), ' ') << n;
        EXPECT_EQ(categoryOfNumber(n), nullptr) << n;
    }
    // The blank is what blockCategory gives for a number outside the deck, so looking that code up
    // must also end in nullptr.
    EXPECT_EQ(categoryWithCode(' '), nullptr);
    EXPECT_EQ(categoryWithCode('c'), nullptr);
}

TEST(BuildQuestion, ANumberOutsideTheDeckWritesNothing) {
    TickingClock device;
    RandomNumbers random(device);
    for (QuestionNumber n : {0, -1, 401}) {
        Question q = markedQuestion();
        buildQuestion(random, n, 'a', q);
        EXPECT_EQ(allTexts(q), allTexts(markedQuestion())) << n;
    }
}

TEST(ComposeQuestion, AFormTheCategoryDoesNotHaveWritesNothing) {
    struct Unhandled {
        CategoryCode code;
        QuestionForm form;
    };
    // The pair with 'c' covers an unknown code as well as a form: categoryWithCode gives nullptr
    // for it.
    const Unhandled cases[] = {{'a', '5'}, {'a', ' '}, {'b', '4'}, {'f', '3'}, {'d', '3'}, {'h', '3'},
                               {'i', '3'}, {'k', '3'}, {'j', '3'}, {'j', '0'}, {'z', '1'}, {'c', '1'}};
    for (const Unhandled& c : cases) {
        QuestionFacts facts;
        // The states and facts are all filled in, so that a form composed by mistake would have
        // texts to show.
        facts.extra1 = "OHIO";
        facts.stateA = "OHIO";
        facts.stateB = "UTAH";
        facts.stateC = "IOWA";
        facts.factA = "COLUMBUS";
        facts.factB = "SALT LAKE CITY";
        facts.factC = "DES MOINES";
        facts.form = c.form;
        Question q = markedQuestion();
        composeQuestion(facts, c.code, q);
        EXPECT_EQ(allTexts(q), allTexts(markedQuestion())) << c.code << " form " << c.form;
    }
}

TEST(ComposeQuestion, ALongTextIsCutToItsFieldNotCarriedIntoTheNext) {
    QuestionFacts facts;
    // The view is of a temporary string gone at the end of the statement, so the test relies on
    // the field keeping its own copy.
    facts.extra1 = std::string_view(std::string(30, 'X'));
    facts.stateA = std::string_view(std::string(50, 'A'));
    facts.stateB = std::string_view(std::string(50, 'B'));
    facts.stateC = std::string_view(std::string(50, 'C'));
    facts.form = '3';
    Question q;
    composeQuestion(facts, 'b', q);
    // stateB + " BORDERS " + extra1 + "." is 90 characters; the choice keeps 60.
    EXPECT_EQ(q.choice2.view(), std::string(50, 'B') + " BORDERS X");
    EXPECT_EQ(q.choice2.length(), 60U);
    EXPECT_EQ(q.choice3.view(), std::string(50, 'C') + " BORDERS X");
    // 32 + 30 + 1 = 63 characters, within this field's 70, so the name that was cut in the choices
    // stands whole here.
    EXPECT_EQ(q.explain1.view(), "THERE IS NO STATE WHICH BORDERS " + std::string(30, 'X') + ".");
    EXPECT_EQ(q.explain2.view(), " ");

    // The same q is used again, so the texts checked below must replace those of form '3'.
    facts.form = '2';
    facts.factA = std::string_view(std::string(30, 'F'));
    composeQuestion(facts, 'j', q);
    // stateA + " IS THE SMALLEST, WITH " reaches 73 before the area.
    EXPECT_EQ(q.explain1.view(), std::string(50, 'A') + " IS THE SMALLEST, WI");
    EXPECT_EQ(q.explain1.length(), 70U);
    // 1 + 50 + 19 characters fill the field without a cut. Only factA was given an area, so here
    // two spaces meet where one would stand.
    EXPECT_EQ(q.explain2.view(), " " + std::string(50, 'B') + " HAS  SQUARE MILES.");  // exactly 70
    EXPECT_EQ(q.choice1.view(), std::string(50, 'A') + ".");
}

}  // namespace
}  // namespace triviast
