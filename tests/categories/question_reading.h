#pragma once
// Reads a built and shuffled question back against the fact tables: which wording
// it shows, whether the choice under its letter is the right answer, whether the
// explanations speak of the right answer and of the two wrong ones, and which
// states the wrong answers are.

#include <string>
#include <string_view>
#include <vector>

#include "categories/category_table.h"
#include "questions/question.h"
#include "questions/state_names.h"

namespace triviast {

// The code the game gives number n, from the category table itself: readQuestion
// knows each block's category on its own, so a code that words one block's facts
// in another's wording is caught there.
inline CategoryCode codeOf(int n) {
    return blockCategory(static_cast<QuestionNumber>(n));
}
inline StateIndex stateOf(int n) {
    return (n - 1) % 50 + 1;
}

// 0 when the text is no state's name.
StateIndex indexOfName(std::string_view name);

struct Reading {
    std::string problem;  // empty when everything is right
    // The wording shown: the form digit, but 'E' (names the emblem) or 'S' (names
    // the state) for the four emblem categories.
    char wording = ' ';
    StateIndex answerState = 0;      // the state the right answer names
    std::vector<StateIndex> others;  // the states of the wrong answers, where named
};

Reading readQuestion(const Question& question, QuestionNumber n);

}  // namespace triviast
