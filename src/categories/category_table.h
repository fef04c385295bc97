#pragma once
// The one table of the eight categories: each one's code, its block of fifty
// question numbers, its fact step, its wordings and the label of its box on the
// turn screen. The deck, the question builder and the turn screen all read it, so
// adding or changing a category touches its row here and its own file.

#include <array>
#include <string_view>

#include "categories/categories.h"
#include "console/random_numbers.h"
#include "questions/question.h"
#include "questions/state_names.h"

namespace triviast {

inline constexpr int numbersPerCategory = stateCount;  // one question per state
inline constexpr QuestionNumber questionsInPlay = 400;

// The fact step of a category for one state (1..50), and the wordings that turn
// its facts into a question.
using FactStep = QuestionFacts (*)(RandomNumbers& random, StateIndex s);
using WordingStep = void (*)(const QuestionFacts& facts, Question& question);

// The three lines inside a box, each exactly 16 characters.
using BoxLabel = std::array<std::string_view, 3>;

struct Category {
    CategoryCode code;
    QuestionNumber first;  // its numbers are first .. first + 49, for states 1..50
    FactStep facts;
    WordingStep wording;
    BoxLabel label;  // only statehood dates fills line 3
};

// In block order; the codes are not in alphabetical order.
// clang-format off
inline constexpr std::array<Category, 8> categoryTable{{
    {'a',   1, capitalFacts,   composeCapitals,       {"    STATE       ", "   CAPITALS     ", "                "}},
    {'b',  51, borderFacts,    composeBorders,        {"  BORDERING     ", "   STATES       ", "                "}},
    {'f', 101, nicknameFacts,  composeNicknames,      {"    STATE       ", "  NICKNAMES     ", "                "}},
    {'d', 151, flowerFacts,    composeFlowers,        {"    STATE       ", "   FLOWERS      ", "                "}},
    {'h', 201, birdFacts,      composeBirds,          {"    STATE       ", "    BIRDS       ", "                "}},
    {'i', 251, treeFacts,      composeTrees,          {"    STATE       ", "    TREES       ", "                "}},
    {'k', 301, statehoodFacts, composeStatehoodDates, {"    STATE       ", "  INDUCTION     ", "    DATES       "}},
    {'j', 351, sizeFacts,      composeSizes,          {"    STATE       ", "    SIZES       ", "                "}},
}};
// clang-format on
static_assert(categoryTable.size() * numbersPerCategory == questionsInPlay);

// The blocks follow each other from 1 without a gap, the codes differ, and every
// label line is 16 wide.
constexpr bool categoryTableIsSound() {
    QuestionNumber expectedFirst = 1;
    for (std::size_t i = 0; i < categoryTable.size(); ++i) {
        const Category& row = categoryTable[i];
        if (row.first != expectedFirst) return false;
        expectedFirst = static_cast<QuestionNumber>(expectedFirst + numbersPerCategory);
        for (std::size_t j = 0; j < i; ++j)
            if (categoryTable[j].code == row.code) return false;
        for (std::string_view line : row.label)
            if (line.size() != 16) return false;
    }
    return true;
}
static_assert(categoryTableIsSound());

// The row whose block holds n; nullptr outside 1..400.
constexpr const Category* categoryOfNumber(QuestionNumber n) {
    for (const Category& row : categoryTable)
        if (n >= row.first && n < row.first + numbersPerCategory) return &row;
    return nullptr;
}

// The row of a code; nullptr for any other character.
constexpr const Category* categoryWithCode(CategoryCode code) {
    for (const Category& row : categoryTable)
        if (row.code == code) return &row;
    return nullptr;
}

// The category code of a number's block of fifty; ' ' outside 1..400.
constexpr CategoryCode blockCategory(QuestionNumber n) {
    const Category* row = categoryOfNumber(n);
    return row != nullptr ? row->code : ' ';
}

// Fills every field of question but answerLetter for question number n (1..400).
// The facts come from n's block, the wordings from code: a code that does not
// match the block words the facts of one category in another's wording, and any
// other code leaves question as it was.
void buildQuestion(RandomNumbers& random, QuestionNumber n, CategoryCode code, Question& question);
// Writes the eight texts of question in the wording of facts.form for the category.
void composeQuestion(const QuestionFacts& facts, CategoryCode code, Question& question);

}  // namespace triviast
