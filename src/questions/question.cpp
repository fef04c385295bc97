/*
 * Shuffles a question's three choices and tracks the right answer, which comes in as choice1.
 */
#include "questions/question.h"

#include <array>

namespace triviast {

void shuffleChoices(RandomNumbers& random, Question& question) {
    const std::array<FixedText<60>, 3> old{question.choice1, question.choice2, question.choice3};
    const auto [a, b, c] = random.orderOfThree();
    question.choice1 = old[static_cast<std::size_t>(a - 1)];
    question.choice2 = old[static_cast<std::size_t>(b - 1)];
    question.choice3 = old[static_cast<std::size_t>(c - 1)];
    // Order 2, 3, 1 puts the old choice1 last, so the letter is C.
    question.answerLetter = a == 1 ? 'A' : b == 1 ? 'B' : 'C';
}

}  // namespace triviast
