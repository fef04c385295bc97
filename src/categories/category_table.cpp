/*
 * Builds a question in two separate table lookups: the number finds the row that draws the facts,
 * the code finds the row that words them.
 */
#include "categories/category_table.h"

namespace triviast {

void buildQuestion(RandomNumbers& random, QuestionNumber n, CategoryCode code, Question& question) {
    const Category* block = categoryOfNumber(n);
    // Number 237 lies in the block starting at 201, so its state is 237 - 201 + 1 = 37; outside
    // every block nothing is drawn.
    const QuestionFacts facts = block != nullptr
                                    ? block->facts(random, static_cast<StateIndex>(n - block->first + 1))
                                    : QuestionFacts{};
    composeQuestion(facts, code, question);
}

void composeQuestion(const QuestionFacts& facts, CategoryCode code, Question& question) {
    if (const Category* row = categoryWithCode(code)) row->wording(facts, question);
}

}  // namespace triviast
