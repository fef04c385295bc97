// The answer key of the end-to-end tests: told a question as the screen shows it,
// it says under which letter the right answer stands, so that a test can answer
// right or wrong on purpose. It knows nothing the screen does not show: at start it
// builds every question number many times with the game's own builder and notes,
// for each question text and right answer, which wrong answers came with it. Most
// question texts name their state, and then only one shown choice is a right
// answer of that text at all. Where more than one is (which of these states entered
// the Union first?), the right one is the one beside which the other two shown
// choices have come as wrong answers.
//
// It also tells the first explanation line, which names the right answer alone and
// so is the same in every build of that question and answer.
//
// Protocol, one line each way, fields split by tabs, texts as shown on screen:
//   in:  line1 <TAB> line2 <TAB> choice A <TAB> choice B <TAB> choice C
//   out: A, B or C <TAB> the first explanation line (empty when the builds did not
//        agree on one); or "? " and why when the shown question is not one it knows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "categories/category_table.h"
#include "deck/deck.h"
#include "questions/question.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

// What the screen can show of a text: the question lines start at column 13 and
// stop at column 80; trailing blanks are invisible.
std::string asShown(std::string_view text, std::size_t columns) {
    std::string shown(text.substr(0, std::min(text.size(), columns)));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}
constexpr std::size_t lineColumns = 68;
constexpr std::size_t choiceColumns = 60;
constexpr std::size_t explanationColumns = 71;

std::string questionKey(std::string_view line1, std::string_view line2) {
    return asShown(line1, lineColumns) + '\n' + asShown(line2, lineColumns);
}

// What was seen beside one right answer of one question text.
struct RightAnswer {
    std::set<std::string> wrongAnswers;
    std::set<std::string> firstExplanations;
};
// For each question text, its right answers.
using AnswerKey = std::map<std::string, std::map<std::string, RightAnswer>>;

// Enough builds that every wording of every number comes up, and that every wrong
// answer a category can pair with a right one is seen (a dates question drawn 2000
// times sees each of up to 49 other states about 80 times).
constexpr int buildsPerNumber = 2000;

AnswerKey buildAnswerKey() {
    TickingClock clock;
    RandomNumbers random(clock);
    AnswerKey key;
    Question question;
    for (QuestionNumber n = 1; n <= questionsInPlay; ++n) {
        random.seed(static_cast<std::uint64_t>(n));
        for (int build = 0; build < buildsPerNumber; ++build) {
            buildQuestion(random, n, blockCategory(n), question);
            RightAnswer& seen = key[questionKey(question.line1.view(), question.line2.view())]
                                   [asShown(question.choice1.view(), choiceColumns)];
            seen.wrongAnswers.insert(asShown(question.choice2.view(), choiceColumns));
            seen.wrongAnswers.insert(asShown(question.choice3.view(), choiceColumns));
            seen.firstExplanations.insert(asShown(question.explain1.view(), explanationColumns));
        }
    }
    return key;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string answer(const AnswerKey& key, const std::vector<std::string>& fields) {
    if (fields.size() != 5) return "? expected five fields";
    const auto question = key.find(questionKey(fields[0], fields[1]));
    if (question == key.end()) return "? no question has this text";
    std::string best;
    const RightAnswer* bestSeen = nullptr;
    int bestWitnesses = -1;
    bool tied = false;
    for (int choice = 0; choice < 3; ++choice) {
        const std::string shown = asShown(fields[2 + static_cast<std::size_t>(choice)], choiceColumns);
        const auto right = question->second.find(shown);
        if (right == question->second.end()) continue;
        int witnesses = 0;
        for (int other = 0; other < 3; ++other) {
            if (other == choice) continue;
            const std::string otherShown =
                asShown(fields[2 + static_cast<std::size_t>(other)], choiceColumns);
            witnesses += right->second.wrongAnswers.count(otherShown) > 0 ? 1 : 0;
        }
        if (witnesses > bestWitnesses) {
            best = std::string(1, static_cast<char>('A' + choice));
            bestSeen = &right->second;
            bestWitnesses = witnesses;
            tied = false;
        } else if (witnesses == bestWitnesses) {
            tied = true;
        }
    }
    if (best.empty()) return "? none of the choices is a right answer of this question";
    if (tied) return "? cannot tell which choice is right";
    const auto& explanations = bestSeen->firstExplanations;
    return best + '\t' + (explanations.size() == 1 ? *explanations.begin() : std::string());
}

}  // namespace
}  // namespace triviast

int main() {
    const triviast::AnswerKey key = triviast::buildAnswerKey();
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << triviast::answer(key, triviast::splitTabs(line)) << std::endl;
    return 0;
}
