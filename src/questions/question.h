#pragma once
// The question record, the hand-over from a category's fact step to its wordings,
// and the shuffle of the choices. Which category builds a question is decided in
// categories/category_table.h.

#include <cstdint>

#include "console/fixed_text.h"
#include "console/random_numbers.h"

namespace triviast {

// 1..400. The number fixes the category (blocks of fifty) and the state.
using QuestionNumber = std::int16_t;
// One lower-case letter per category: 'a' 'b' 'f' 'd' 'h' 'i' 'k' 'j' in block order.
using CategoryCode = char;
// The digit '1'..'4' that selects one of a category's wordings.
using QuestionForm = char;

struct Question {
    FixedText<70> line1;
    FixedText<70> line2;
    FixedText<60> choice1;  // the right answer until shuffleChoices
    FixedText<60> choice2;
    FixedText<60> choice3;
    FixedText<70> explain1;
    FixedText<70> explain2;
    FixedText<70> explain3;
    char answerLetter = ' ';  // 'A', 'B' or 'C' once shuffled
};

// In every category stateA..C hold the three states' names and factA..C what is
// asked about each (a capital, an emblem, a date, an area); borders keep their
// choices, all state names, in stateA..C and the state asked about in extra1.
struct QuestionFacts {
    FixedText<30> extra1;
    FixedText<30> extra2;
    FixedText<50> stateA;  // A always belongs to the right answer
    FixedText<50> stateB;
    FixedText<50> stateC;
    FixedText<30> factA;
    FixedText<30> factB;
    FixedText<30> factC;
    QuestionForm form = ' ';
};

// Puts the three choices in a random order and records where the right one went.
void shuffleChoices(RandomNumbers& random, Question& question);

}  // namespace triviast
