#pragma once
// The eight categories: for each its fact table, its fact step (which draws the
// wording and the wrong answers for one state into a QuestionFacts) and its
// wordings (which turn the facts into a Question). Which code, numbers and box
// label each has is said once, in category_table.h.

#include <array>
#include <cstdint>
#include <string_view>

#include "console/fixed_text.h"
#include "console/random_numbers.h"
#include "questions/question.h"
#include "questions/state_names.h"

namespace triviast {

// State capitals.
struct CityRow {
    std::string_view capital;
    std::string_view otherCity1;  // empty when the state has none
    std::string_view otherCity2;  // empty when the state has none
};
extern const std::array<CityRow, stateCount> stateCities;
QuestionFacts capitalFacts(RandomNumbers& random, StateIndex s);
void composeCapitals(const QuestionFacts& facts, Question& question);

// Bordering states.
struct BorderRow {
    std::int16_t neighbourCount;
    std::array<StateIndex, 9> neighbours;  // the first neighbourCount are used
};
extern const std::array<BorderRow, stateCount> stateBorders;
// Whether t is a neighbour of s, read from the row of s alone.
bool isNeighbour(StateIndex s, StateIndex t);
QuestionFacts borderFacts(RandomNumbers& random, StateIndex s);
void composeBorders(const QuestionFacts& facts, Question& question);

// The emblem scheme of nicknames, flowers, birds and trees: one text per state.
using EmblemTable = std::array<std::string_view, stateCount>;
// The fact step of all four, for state s of the table.
QuestionFacts buildEmblemFacts(RandomNumbers& random, const EmblemTable& table, StateIndex s);
// What the four emblem wordings differ in.
struct EmblemWording {
    QuestionForm emblemFirstForm;       // the other digit is the state-first wording
    std::string_view emblemFirstLine1;  // after "THE " and the emblem
    std::string_view emblemFirstLine2;
    std::string_view stateFirstLine1;  // before the state's name
    std::string_view choiceArticle;    // before each emblem among the state-first choices
    std::string_view explainAnswer;    // between the answer's emblem and its state
    std::string_view explainOther;     // between another state and its emblem
};
void composeEmblem(const QuestionFacts& facts, const EmblemWording& wording, Question& question);

// Every text fits in 30 characters, and every state has two others whose texts
// differ from its own and from each other, so the redraw of the other states ends.
constexpr bool emblemTableIsSound(const EmblemTable& table) {
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const std::string_view answer = rowOf(table, s);
        if (answer.empty() || answer.size() > 30) return false;
        bool found = false;
        for (StateIndex i = 1; i <= stateCount && !found; ++i) {
            for (StateIndex j = 1; j <= stateCount && !found; ++j) {
                const std::string_view w1 = rowOf(table, i);
                const std::string_view w2 = rowOf(table, j);
                found = i != s && j != s && i != j && w1 != answer && w2 != answer && w1 != w2;
            }
        }
        if (!found) return false;
    }
    return true;
}

// State nicknames.
extern const EmblemTable stateNicknames;
QuestionFacts nicknameFacts(RandomNumbers& random, StateIndex s);
void composeNicknames(const QuestionFacts& facts, Question& question);

// State flowers.
extern const EmblemTable stateFlowers;
QuestionFacts flowerFacts(RandomNumbers& random, StateIndex s);
void composeFlowers(const QuestionFacts& facts, Question& question);

// State birds.
extern const EmblemTable stateBirds;
QuestionFacts birdFacts(RandomNumbers& random, StateIndex s);
void composeBirds(const QuestionFacts& facts, Question& question);

// State trees.
extern const EmblemTable stateTrees;
QuestionFacts treeFacts(RandomNumbers& random, StateIndex s);
void composeTrees(const QuestionFacts& facts, Question& question);

// Statehood dates.
struct EntryDate {
    std::string_view year;   // four digits
    std::string_view month;  // "01".."12"
    std::string_view day;    // "01".."31"
};
extern const std::array<EntryDate, stateCount> statehoodDates;
extern const std::array<std::string_view, 12> monthNames;
// "DECEMBER 14, 1819": the month's name, the day as stored, ", ", the year.
FixedText<30> formatEntryDate(const EntryDate& date);
QuestionFacts statehoodFacts(RandomNumbers& random, StateIndex s);
void composeStatehoodDates(const QuestionFacts& facts, Question& question);

// State sizes.
struct AreaEntry {
    std::string_view sizeKey;   // hundreds of square miles, right-aligned in 4: compares as the areas do
    std::string_view areaText;  // square miles as shown, right-aligned in 7
};
extern const std::array<AreaEntry, stateCount> stateSizes;
QuestionFacts sizeFacts(RandomNumbers& random, StateIndex s);
void composeSizes(const QuestionFacts& facts, Question& question);

}  // namespace triviast
