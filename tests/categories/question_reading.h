#pragma once
// Reads a built and shuffled question back against the fact tables: which wording
// it shows, whether the choice under its letter is the right answer, whether the
// explanations speak of the right answer and of the two wrong ones, and which
// states the wrong answers are.

#include <string>
#include <vector>

#include "questions/question.h"
#include "questions/state_names.h"

namespace triviast {

inline constexpr std::string_view blockCodes = "abfdhikj";

inline CategoryCode codeOf(int n) {
    return blockCodes[static_cast<std::size_t>((n - 1) / 50)];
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
