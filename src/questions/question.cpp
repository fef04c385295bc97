#include "questions/question.h"

#include <array>

namespace triviast {

namespace {

// 1, 2 or 3, each equally likely.
int drawPosition(RandomNumbers& random) {
    int v = random.randomBelow(4);
    while (v == 0) v = random.randomBelow(4);
    return v;
}

}  // namespace

void shuffleChoices(RandomNumbers& random, Question& question) {
    const std::array<FixedText<60>, 3> old{question.choice1, question.choice2, question.choice3};
    const int a = drawPosition(random);
    int b = drawPosition(random);
    while (b == a) b = drawPosition(random);
    const int c = 6 - a - b;
    question.choice1 = old[static_cast<std::size_t>(a - 1)];
    question.choice2 = old[static_cast<std::size_t>(b - 1)];
    question.choice3 = old[static_cast<std::size_t>(c - 1)];
    question.answerLetter = a == 1 ? 'A' : b == 1 ? 'B' : 'C';
}

}  // namespace triviast
