/*
 * Hands out question numbers so that no asked one comes back before a refill, and sets what the
 * three boxes of a turn hold. drawOffer only reads the marks; markUsed comes later with the one
 * number the player chose, so the two passed over can be offered again. Point values are drawn
 * apart from the numbers.
 */
#include "deck/deck.h"

#include <string_view>

namespace triviast {

namespace {

constexpr std::string_view titleText = "              MARBLELEAF SOFTWARE`S TRIVIAST";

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
            // Redraws until it hits an unasked number, so it would never end with every number
            // asked; a due refill must come before the draw.
            int number = random.oneUpTo(deck.questionCount);
            while (deck.usedMark[number] != unasked) number = random.oneUpTo(deck.questionCount);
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
    // The copy keeps the old values readable while the boxes are overwritten: 5, 20, 10 with the
    // order 3, 1, 2 becomes 10, 5, 20.
    const OneBased<std::int16_t, 3> old = offer.points;
    const std::array<int, 3> order = random.orderOfThree();
    for (int box = 1; box <= 3; ++box) offer.points[box] = old[order[static_cast<std::size_t>(box - 1)]];
}

void markUsed(QuestionDeck& deck, QuestionNumber number) {
    deck.usedMark[number] = asked;
}

}  // namespace triviast
