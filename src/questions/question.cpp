#include "questions/question.h"

#include <array>

#include "categories/categories.h"

namespace triviast {

namespace {

// The fact step goes by the number's block of fifty, not by the code it came with.
QuestionFacts makeFacts(RandomNumbers& random, QuestionNumber n) {
    if (n < 1 || n > 400) return {};
    switch ((n - 1) / 50) {
        case 0:
            return capitalFacts(random, n);
        case 1:
            return borderFacts(random, n);
        case 2:
            return nicknameFacts(random, n);
        case 3:
            return flowerFacts(random, n);
        case 4:
            return birdFacts(random, n);
        case 5:
            return treeFacts(random, n);
        case 6:
            return statehoodFacts(random, n);
        default:
            return sizeFacts(random, n);
    }
}

// 1, 2 or 3, each equally likely.
int drawPosition(RandomNumbers& random) {
    int v = random.randomBelow(4);
    while (v == 0) v = random.randomBelow(4);
    return v;
}

}  // namespace

void buildQuestion(RandomNumbers& random, QuestionNumber n, CategoryCode code, Question& question) {
    composeQuestion(makeFacts(random, n), code, question);
}

void composeQuestion(QuestionFacts facts, CategoryCode code, Question& question) {
    switch (code) {
        case 'a':
            composeCapitals(facts, question);
            break;
        case 'b':
            composeBorders(facts, question);
            break;
        case 'f':
            composeNicknames(facts, question);
            break;
        case 'd':
            composeFlowers(facts, question);
            break;
        case 'h':
            composeBirds(facts, question);
            break;
        case 'i':
            composeTrees(facts, question);
            break;
        case 'k':
            composeStatehoodDates(facts, question);
            break;
        case 'j':
            composeSizes(facts, question);
            break;
        default:
            break;
    }
}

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
