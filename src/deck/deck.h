#pragma once
// The question deck: the category of each of the 400 question numbers, which of
// them have been asked since the last refill, and the three offers of a turn with
// the point values of their boxes. The deck lives for the whole run; nothing here
// is reset when a new game starts.

#include <cstdint>

#include "categories/category_table.h"
#include "console/fixed_text.h"
#include "console/one_based.h"
#include "console/random_numbers.h"
#include "questions/question.h"

namespace triviast {

inline constexpr int deckCapacity = 1100;
inline constexpr char unasked = ' ';
inline constexpr char asked = 'x';
// The counter starts here and goes back here at every refill, so the first refill
// comes on the 398th turn and then every 398 turns.
inline constexpr std::int16_t firstTurnCount = 2;

struct QuestionDeck {
    OneBased<CategoryCode, deckCapacity> categoryOf{};
    OneBased<char, deckCapacity> usedMark{};  // unasked or asked
    std::int16_t questionCount = 0;
    std::int16_t turnCounter = firstTurnCount;
};

// What the three boxes of one turn hold.
struct Offer {
    OneBased<QuestionNumber, 3> numbers{};
    OneBased<CategoryCode, 3> codes{};
    OneBased<std::int16_t, 3> points{};  // 5, 10, 15, 20 or 25
};

using TitleLine = FixedText<80>;

// Once at start: the category of every number, every mark cleared, and the title.
void initDeck(QuestionDeck& deck, TitleLine& titleLine);
// Turn counter back to the start and every mark cleared.
void recycleDeck(QuestionDeck& deck);
// Three unasked numbers for the boxes, of three different categories when six
// attempts find them, with their category codes.
void drawOffer(RandomNumbers& random, const QuestionDeck& deck, Offer& offer);
// Three new point values, once per round.
void drawPointValues(RandomNumbers& random, Offer& offer);
// A new random order of the three point values, every turn.
void shufflePointValues(RandomNumbers& random, Offer& offer);
void markUsed(QuestionDeck& deck, QuestionNumber number);

}  // namespace triviast
