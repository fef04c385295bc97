#include "deck/deck.h"

#include <string_view>

namespace triviast {

namespace {

constexpr std::string_view titleText = "              MARBLELEAF SOFTWARE`S TRIVIAST";

// 1..n, as randomBelow(n + 1) drawn again while it is 0.
int drawOneUpTo(RandomNumbers& random, int n) {
    int value = 0;
    while (value == 0) value = random.randomBelow(n + 1);
    return value;
}

}  // namespace

void initDeck(QuestionDeck& deck, TitleLine& titleLine) {
    for (int n = 1; n <= questionsInPlay; ++n)
        deck.categoryOf[n] = blockCategory(static_cast<QuestionNumber>(n));
    deck.questionCount = questionsInPlay;
    for (int n = 1; n <= deck.questionCount; ++n) deck.usedMark[n] = unasked;
    titleLine = titleText;
}

void recycleDeck(QuestionDeck& deck) {
    deck.turnCounter = firstTurnCount;
    for (int n = 1; n <= deck.questionCount; ++n) deck.usedMark[n] = unasked;
}

void drawOffer(RandomNumbers& random, const QuestionDeck& deck, Offer& offer) {
    // Each box is drawn on its own, so one attempt may draw a number twice. After
    // six attempts without three categories the last one stands: the deck may hold
    // fewer than three categories still unasked.
    constexpr int attempts = 6;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        for (int box = 1; box <= 3; ++box) {
            int number = drawOneUpTo(random, deck.questionCount);
            while (deck.usedMark[number] != unasked) number = drawOneUpTo(random, deck.questionCount);
            offer.numbers[box] = static_cast<QuestionNumber>(number);
        }
        const CategoryCode first = deck.categoryOf[offer.numbers[1]];
        const CategoryCode second = deck.categoryOf[offer.numbers[2]];
        const CategoryCode third = deck.categoryOf[offer.numbers[3]];
        if (first != second && first != third && second != third) break;
    }
    for (int box = 1; box <= 3; ++box) offer.codes[box] = deck.categoryOf[offer.numbers[box]];
}

void drawPointValues(RandomNumbers& random, Offer& offer) {
    for (int box = 1; box <= 3; ++box)
        offer.points[box] = static_cast<std::int16_t>((random.randomBelow(5) + 1) * 5);
}

void shufflePointValues(RandomNumbers& random, Offer& offer) {
    const OneBased<std::int16_t, 3> old = offer.points;
    const int a = drawOneUpTo(random, 3);
    int b = drawOneUpTo(random, 3);
    while (b == a) b = drawOneUpTo(random, 3);
    const int c = 6 - a - b;
    offer.points[1] = old[a];
    offer.points[2] = old[b];
    offer.points[3] = old[c];
}

void markUsed(QuestionDeck& deck, QuestionNumber number) {
    deck.usedMark[number] = asked;
}

}  // namespace triviast
