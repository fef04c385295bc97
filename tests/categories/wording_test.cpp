// Worked wording cases: every form of every category, from hand-filled facts, with
// every blank at both ends of every text. Each case is a real draw of its question,
// so a search over clock settings also finds a build that gives the same texts.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "categories/category_table.h"
#include "categories/question_reading.h"
#include "questions/question.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

// Fills the slots by hand, without any draw. Slot A goes with the right answer, B and C with the
// wrong ones. Apart from the form, all parameters have the same type, so two swapped arguments
// still compile and only show up as wrong texts. The facts default to empty for the border cases,
// which need state names alone; those cases put the state being asked about in extra1.
QuestionFacts facts(QuestionForm form, std::string_view extra1, std::string_view stateA,
                    std::string_view stateB, std::string_view stateC, std::string_view factA = "",
                    std::string_view factB = "", std::string_view factC = "") {
    QuestionFacts f;
    f.extra1 = extra1;
    f.stateA = stateA;
    f.stateB = stateB;
    f.stateC = stateC;
    f.factA = factA;
    f.factB = factB;
    f.factC = factC;
    f.form = form;
    return f;
}

// One case serves both tests below: the first composes from the facts, the second ignores them and
// needs only the number and the texts. The number also picks the category through codeOf, so it
// must lie in the block of the category the case is about.
struct Worked {
    // Only a label for failure messages; no check reads it, so it has to be kept in step with the
    // case by hand.
    const char* what;
    QuestionNumber n;
    QuestionFacts facts;
    // line1, line2, choice1, choice2, choice3, explain1, explain2, explain3
    std::array<std::string_view, 8> texts;
};

// The order here must match the order of Worked::texts, because the arrays are compared index by
// index. Each text is copied into a string of its own, so the result does not depend on the
// question living on.
std::array<std::string, 8> textsOf(const Question& q) {
    return {q.line1.str(),   q.line2.str(),    q.choice1.str(),  q.choice2.str(),
            q.choice3.str(), q.explain1.str(), q.explain2.str(), q.explain3.str()};
}

// Turns the expected views into strings, since arrays of different element types cannot be
// compared with ==. A text left out of a case becomes an empty string and so demands an empty
// line, which is not the same as the single blank that some wordings put in line2.
std::array<std::string, 8> wanted(const Worked& c) {
    std::array<std::string, 8> texts;
    for (std::size_t k = 0; k < 8; ++k) texts[k] = std::string(c.texts[k]);
    return texts;
}

// clang-format off
const Worked worked[] = {
    {"capitals '1': the state of a capital", 1,
     facts('1', "", "ALABAMA", "VIRGINIA", "MICHIGAN", "MONTGOMERY", "RICHMOND", "LANSING"),
     {"WHICH OF THE FOLLOWING STATES HAS MONTGOMERY", " AS ITS CAPITAL?", "ALABAMA.", "VIRGINIA.", "MICHIGAN.",
      "MONTGOMERY IS THE CAPITAL OF ALABAMA.  ", " RICHMOND IS THE CAPITAL OF VIRGINIA.",
      " LANSING IS THE CAPITAL OF MICHIGAN."}},
    {"capitals '2': other states' capitals", 4,
     facts('2', "", "ARKANSAS", "GEORGIA", "TEXAS", "LITTLE ROCK", "ATLANTA", "AUSTIN"),
     {"WHAT IS THE STATE CAPITAL OF ARKANSAS?", " ", "LITTLE ROCK.", "ATLANTA.", "AUSTIN.",
      "LITTLE ROCK IS THE CAPITAL OF ARKANSAS.", " ATLANTA IS THE CAPITAL OF GEORGIA.",
      " AUSTIN IS THE CAPITAL OF TEXAS."}},
    {"capitals '3': one other city and another state's capital", 12,
     facts('3', "", "IDAHO", "WYOMING", "WYOMING", "BOISE", "AUGUSTA", "CHEYENNE"),
     {"WHAT IS THE STATE CAPITAL OF IDAHO?", " ", "BOISE.", "AUGUSTA.", "CHEYENNE.", "BOISE IS THE CAPITAL OF IDAHO.",
      " AUGUSTA IS ALSO IN IDAHO. ", " CHEYENNE IS THE CAPITAL OF WYOMING."}},
    {"capitals '4': TEXAS and its two other cities", 43,
     facts('4', "", "TEXAS", "TEXAS", "TEXAS", "AUSTIN", "DALLAS", "HOUSTON"),
     {"WHAT IS THE STATE CAPITAL OF TEXAS?", " ", "AUSTIN.", "DALLAS.", "HOUSTON.",
      "AUSTIN IS THE CAPITAL OF TEXAS.  ", " DALLAS AND HOUSTON ARE", " ALSO IN TEXAS."}},
    {"borders '1': IOWA lists KANSAS", 65, facts('1', "IOWA", "KANSAS", "ALASKA", "TEXAS"),
     {"WHICH OF THE FOLLOWING STATES BORDERS IOWA?", " ", "KANSAS.", "ALASKA.", "TEXAS.", "KANSAS BORDERS IOWA.  ",
      " ALASKA AND TEXAS DO NOT ", " BORDER IOWA."}},
    {"borders '2': KANSAS does not list IOWA", 66, facts('2', "KANSAS", "IOWA", "NEBRASKA", "COLORADO"),
     {"WHICH OF THE FOLLOWING STATES DOES NOT ", " BORDER KANSAS?", "IOWA.", "NEBRASKA.", "COLORADO.",
      "IOWA DOES NOT BORDER KANSAS.  ", " NEBRASKA AND COLORADO BOTH", " BORDER KANSAS."}},
    {"borders '3': no neighbours", 61, facts('3', "HAWAII", "HAWAII", "OHIO", "UTAH"),
     {"WHICH OF THE FOLLOWING IS TRUE?", " ", "NO STATE BORDERS HAWAII.", "OHIO BORDERS HAWAII.",
      "UTAH BORDERS HAWAII.", "THERE IS NO STATE WHICH BORDERS HAWAII.", " ", " "}},
    {"nicknames '1': the two EMPIRE STATEs, the category's longest line", 110,
     facts('1', "", "GEORGIA", "NEW YORK", "TEXAS", "EMPIRE STATE OF THE SOUTH", "EMPIRE STATE", "LONE STAR STATE"),
     {"THE EMPIRE STATE OF THE SOUTH IS THE NICKNAME OF", " WHICH STATE?", "GEORGIA.", "NEW YORK.", "TEXAS.",
      "THE EMPIRE STATE OF THE SOUTH IS THE STATE NICKNAME OF GEORGIA.",
      " NEW YORK`S STATE NICKNAME IS THE EMPIRE STATE.", " TEXAS`S STATE NICKNAME IS THE LONE STAR STATE."}},
    {"nicknames '2': the state named", 101,
     facts('2', "", "ALABAMA", "ALASKA", "WYOMING", "HEART OF DIXIE", "LAST FRONTIER", "EQUALITY STATE"),
     {"WHAT IS THE STATE NICKNAME OF ALABAMA?", "", "THE HEART OF DIXIE.", "THE LAST FRONTIER.",
      "THE EQUALITY STATE.", "THE HEART OF DIXIE IS THE STATE NICKNAME OF ALABAMA.",
      " ALASKA`S STATE NICKNAME IS THE LAST FRONTIER.", " WYOMING`S STATE NICKNAME IS THE EQUALITY STATE."}},
    {"flowers '1': the category's longest line", 173,
     facts('1', "", "MINNESOTA", "NEW YORK", "NORTH DAKOTA", "PINK AND WHITE LADY`S-SLIPPER", "ROSE",
           "WILD PRAIRIE ROSE"),
     {"THE PINK AND WHITE LADY`S-SLIPPER IS THE STATE FLOWER", " OF WHICH OF THESE STATES?", "MINNESOTA.",
      "NEW YORK.", "NORTH DAKOTA.", "THE PINK AND WHITE LADY`S-SLIPPER IS THE STATE FLOWER OF MINNESOTA.",
      " NEW YORK`S STATE FLOWER IS THE ROSE.", " NORTH DAKOTA`S STATE FLOWER IS THE WILD PRAIRIE ROSE."}},
    {"flowers '2': roses that only look alike", 154,
     facts('2', "", "ARKANSAS", "NEW YORK", "IOWA", "APPLE BLOSSOM", "ROSE", "WILD ROSE"),
     {"WHAT IS THE STATE FLOWER OF ARKANSAS?", "", "THE APPLE BLOSSOM.", "THE ROSE.", "THE WILD ROSE.",
      "THE APPLE BLOSSOM IS THE STATE FLOWER OF ARKANSAS.", " NEW YORK`S STATE FLOWER IS THE ROSE.",
      " IOWA`S STATE FLOWER IS THE WILD ROSE."}},
    {"birds '1' names the state: the category's longest line", 205,
     facts('1', "", "CALIFORNIA", "WYOMING", "KANSAS", "CALIFORNIA VALLEY QUAIL", "MEADOWLARK",
           "WESTERN MEADOWLARK"),
     {"WHAT IS THE STATE BIRD OF CALIFORNIA?", "", "THE CALIFORNIA VALLEY QUAIL.", "THE MEADOWLARK.",
      "THE WESTERN MEADOWLARK.", "THE CALIFORNIA VALLEY QUAIL IS THE STATE BIRD OF CALIFORNIA.",
      " WYOMING`S STATE BIRD IS THE MEADOWLARK.", " KANSAS`S STATE BIRD IS THE WESTERN MEADOWLARK."}},
    {"birds '2' names the bird", 213,
     facts('2', "", "ILLINOIS", "CONNECTICUT", "MICHIGAN", "CARDINAL", "AMERICAN ROBIN", "ROBIN"),
     {"THE CARDINAL IS THE STATE BIRD", " OF WHICH OF THESE STATES?", "ILLINOIS.", "CONNECTICUT.", "MICHIGAN.",
      "THE CARDINAL IS THE STATE BIRD OF ILLINOIS.", " CONNECTICUT`S STATE BIRD IS THE AMERICAN ROBIN.",
      " MICHIGAN`S STATE BIRD IS THE ROBIN."}},
    {"trees '1': the tree named", 282,
     facts('1', "", "NEW YORK", "MAINE", "IOWA", "SUGAR MAPLE", "EASTERN WHITE PINE", "OAK"),
     {"THE SUGAR MAPLE IS THE STATE TREE", " OF WHICH OF THESE STATES?", "NEW YORK.", "MAINE.", "IOWA.",
      "THE SUGAR MAPLE IS THE STATE TREE OF NEW YORK.", " MAINE`S STATE TREE IS THE EASTERN WHITE PINE.",
      " IOWA`S STATE TREE IS THE OAK."}},
    {"trees '2': bare trees as choices, the category's longest line", 255,
     facts('2', "", "CALIFORNIA", "NEVADA", "NEW MEXICO", "CALIFORNIA REDWOOD", "SINGLE-LEAF PINON", "PINON"),
     {"WHAT IS THE STATE TREE OF CALIFORNIA?", "", "CALIFORNIA REDWOOD.", "SINGLE-LEAF PINON.", "PINON.",
      "THE CALIFORNIA REDWOOD IS THE STATE TREE OF CALIFORNIA.", " NEVADA`S STATE TREE IS THE SINGLE-LEAF PINON.",
      " NEW MEXICO`S STATE TREE IS THE PINON."}},
    {"dates '1': the category's longest lines", 333,
     facts('1', "", "NORTH CAROLINA", "COLORADO", "LOUISIANA", "NOVEMBER 21, 1789", "AUGUST 01, 1876",
           "APRIL 03, 1812"),
     {"WHICH OF THESE STATES WAS THE FIRST TO BE", " INDUCTED INTO THE UNITED STATES?", "NORTH CAROLINA.",
      "COLORADO.", "LOUISIANA.", "NORTH CAROLINA BECAME A STATE ON NOVEMBER 21, 1789.",
      " COLORADO`S ENTRY DATE WAS AUGUST 01, 1876.", " LOUISIANA`S ENTRY DATE WAS APRIL 03, 1812."}},
    {"dates '2': question 302 with DELAWARE and GEORGIA", 302,
     facts('2', "", "ALASKA", "DELAWARE", "GEORGIA", "JANUARY 03, 1959", "DECEMBER 07, 1787", "JANUARY 02, 1788"),
     {"WHICH OF THESE STATES WAS THE LAST TO BE", " INDUCTED INTO THE UNITED STATES?", "ALASKA.", "DELAWARE.",
      "GEORGIA.", "ALASKA BECAME A STATE ON JANUARY 03, 1959.", " DELAWARE`S ENTRY DATE WAS DECEMBER 07, 1787.",
      " GEORGIA`S ENTRY DATE WAS JANUARY 02, 1788."}},
    {"sizes '1': question 351 with DELAWARE and HAWAII", 351,
     facts('1', "", "ALABAMA", "DELAWARE", "HAWAII", " 51,700", "  2,000", "  6,500"),
     {"WHICH OF THE FOLLOWING STATES IS", " THE BIGGEST?", "ALABAMA.", "DELAWARE.", "HAWAII.",
      "ALABAMA IS THE LARGEST, WITH  51,700 SQUARE MILES.", " DELAWARE HAS   2,000 SQUARE MILES.",
      " HAWAII HAS   6,500 SQUARE MILES."}},
    {"sizes '1': CONNECTICUT biggest only beside the two smallest", 357,
     facts('1', "", "CONNECTICUT", "RHODE ISLAND", "DELAWARE", "  5,000", "  1,200", "  2,000"),
     {"WHICH OF THE FOLLOWING STATES IS", " THE BIGGEST?", "CONNECTICUT.", "RHODE ISLAND.", "DELAWARE.",
      "CONNECTICUT IS THE LARGEST, WITH   5,000 SQUARE MILES.", " RHODE ISLAND HAS   1,200 SQUARE MILES.",
      " DELAWARE HAS   2,000 SQUARE MILES."}},
    {"sizes '2': the category's longest line", 383,
     facts('2', "", "NORTH CAROLINA", "TEXAS", "ALASKA", " 52,700", "266,800", "591,000"),
     {"WHICH OF THE FOLLOWING STATES IS", " THE SMALLEST?", "NORTH CAROLINA.", "TEXAS.", "ALASKA.",
      "NORTH CAROLINA IS THE SMALLEST, WITH  52,700 SQUARE MILES.", " TEXAS HAS 266,800 SQUARE MILES.",
      " ALASKA HAS 591,000 SQUARE MILES."}},
};
// clang-format on

void PrintTo(const Worked& c, std::ostream* out) {
    *out << c.what;
}

// Needs no state of its own: each test makes its question afresh, so no text can carry over from
// one case to the next.
class WorkedWordings : public testing::TestWithParam<Worked> {};

// Tests the wording step alone, with no random numbers involved. When this passes and the draw
// test fails for the same case, the sentences are right and the facts are what the game does not
// come up with.
TEST_P(WorkedWordings, ComposeExactlyTheseTexts) {
    const Worked& c = GetParam();
    Question q;
    // The form digit has no meaning without the category code. Under form '1', question 205 asks
    // for the bird of a named state, while question 282 names the tree and asks for its state.
    composeQuestion(c.facts, codeOf(c.n), q);
    EXPECT_EQ(textsOf(q), wanted(c)) << c.what;
}

// Guards against hand-filled facts that the game could not produce. A border case with a wrong
// neighbour, for example, would still compose into neat sentences and pass the test above, but no
// draw would match it.
TEST_P(WorkedWordings, AreDrawnForTheirQuestion) {
    // Step the clock and the seed until a build of the question shows the case's
    // texts: the fact step fills the slots the wording reads, as the case has them.
    const Worked& c = GetParam();
    // Made once before the loop, which may run two million times.
    const auto want = wanted(c);
    // The limit only bounds the search. A case that can be drawn stops at its first match, while
    // one that cannot costs all 2,000,000 builds before it fails, so a slow test here usually
    // points to a mistaken case.
    for (int setting = 0; setting < 2'000'000; ++setting) {
        // Clock start and seed both follow from setting: setting 3 starts the clock at
        // 1,003,000,000 and seeds with 3. The cast has to come before the multiplication, because
        // in a 32-bit int the product would overflow from setting 2148 on.
        TickingClock clock(1'000'000'000 + static_cast<std::uint64_t>(setting) * 1'000'000);
        // The generator is built on the clock, so the clock is declared first and is destroyed
        // last. Both are new on every pass, which keeps a setting's result independent of the
        // settings tried before it.
        RandomNumbers random(clock);
        random.seed(static_cast<std::uint64_t>(setting));
        Question q;
        // Takes the question number instead of facts, so the states, the facts and the form all
        // have to come out of the draw.
        buildQuestion(random, c.n, codeOf(c.n), q);
        // All eight texts must match in their places. A draw of question 302 with GEORGIA ahead of
        // DELAWARE has the same states but does not count, and the search goes on. Returning here
        // is the pass; no expectation is needed.
        if (textsOf(q) == want) return;
    }
    // Reached only when no setting matched, so it needs no condition.
    ADD_FAILURE() << c.what << ": no draw of question " << c.n << " builds these texts";
}

// Runs both tests for each entry of worked, 20 cases and so 40 tests. No name generator is given,
// so the tests are numbered by position from 0, and a case inserted in the middle renumbers those
// after it. PrintTo supplies the readable label.
INSTANTIATE_TEST_SUITE_P(EveryForm, WorkedWordings, testing::ValuesIn(worked));

}  // namespace
}  // namespace triviast
