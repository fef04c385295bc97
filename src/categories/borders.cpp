// Bordering states: which state borders a state, which does not, and for the two
// states without neighbours which statement is true.

#include "categories/categories.h"
#include "questions/wording.h"

namespace triviast {

using namespace states;  // the table below reads as the names of the neighbours

// Each state's neighbours in the stored order. A row speaks only for its own state
// and rows need not agree: IOWA lists KANSAS, but KANSAS does not list IOWA.
// clang-format off
constexpr std::array<BorderRow, stateCount> stateBorders = std::to_array<BorderRow>({
    {4, {florida, georgia, tennessee, mississippi}},                                       // 1 ALABAMA
    {0, {}},                                                                               // 2 ALASKA
    {5, {california, nevada, utah, colorado, newMexico}},                                  // 3 ARIZONA
    {6, {missouri, tennessee, mississippi, louisiana, texas, oklahoma}},                   // 4 ARKANSAS
    {3, {oregon, nevada, arizona}},                                                        // 5 CALIFORNIA
    {7, {wyoming, nebraska, kansas, oklahoma, newMexico, arizona, utah}},                  // 6 COLORADO
    {3, {newYork, massachusetts, rhodeIsland}},                                            // 7 CONNECTICUT
    {3, {maryland, pennsylvania, newJersey}},                                              // 8 DELAWARE
    {2, {alabama, georgia}},                                                               // 9 FLORIDA
    {5, {alabama, tennessee, northCarolina, southCarolina, florida}},                      // 10 GEORGIA
    {0, {}},                                                                               // 11 HAWAII
    {6, {montana, wyoming, utah, nevada, oregon, washington}},                             // 12 IDAHO
    {6, {michigan, indiana, kentucky, missouri, iowa, wisconsin}},                         // 13 ILLINOIS
    {4, {michigan, ohio, kentucky, illinois}},                                             // 14 INDIANA
    {7, {minnesota, wisconsin, illinois, missouri, kansas, nebraska, southDakota}},        // 15 IOWA
    {4, {nebraska, missouri, oklahoma, colorado}},                                         // 16 KANSAS
    {7, {westVirginia, virginia, tennessee, missouri, illinois, indiana, ohio}},           // 17 KENTUCKY
    {3, {texas, arkansas, mississippi}},                                                   // 18 LOUISIANA
    {1, {newHampshire}},                                                                   // 19 MAINE
    {4, {virginia, westVirginia, pennsylvania, delaware}},                                 // 20 MARYLAND
    {5, {rhodeIsland, connecticut, newYork, vermont, newHampshire}},                       // 21 MASSACHUSETTS
    {5, {minnesota, wisconsin, illinois, indiana, ohio}},                                  // 22 MICHIGAN
    {5, {northDakota, southDakota, iowa, wisconsin, michigan}},                            // 23 MINNESOTA
    {4, {louisiana, arkansas, tennessee, alabama}},                                        // 24 MISSISSIPPI
    {8, {iowa, illinois, kentucky, tennessee, arkansas, oklahoma, kansas, nebraska}},      // 25 MISSOURI
    {4, {northDakota, southDakota, wyoming, idaho}},                                       // 26 MONTANA
    {6, {southDakota, iowa, missouri, kansas, colorado, wyoming}},                         // 27 NEBRASKA
    {5, {idaho, utah, arizona, california, oregon}},                                       // 28 NEVADA
    {3, {maine, massachusetts, vermont}},                                                  // 29 NEW HAMPSHIRE
    {3, {newYork, pennsylvania, delaware}},                                                // 30 NEW JERSEY
    {5, {arizona, utah, colorado, oklahoma, texas}},                                       // 31 NEW MEXICO
    {5, {vermont, massachusetts, connecticut, newJersey, pennsylvania}},                   // 32 NEW YORK
    {4, {virginia, tennessee, georgia, southCarolina}},                                    // 33 NORTH CAROLINA
    {3, {minnesota, southDakota, montana}},                                                // 34 NORTH DAKOTA
    {5, {pennsylvania, westVirginia, kentucky, indiana, michigan}},                        // 35 OHIO
    {6, {kansas, missouri, arkansas, texas, newMexico, colorado}},                         // 36 OKLAHOMA
    {4, {washington, idaho, nevada, california}},                                          // 37 OREGON
    {6, {newYork, newJersey, delaware, maryland, westVirginia, ohio}},                     // 38 PENNSYLVANIA
    {2, {connecticut, massachusetts}},                                                     // 39 RHODE ISLAND
    {2, {northCarolina, georgia}},                                                         // 40 SOUTH CAROLINA
    {6, {northDakota, minnesota, iowa, nebraska, wyoming, montana}},                       // 41 SOUTH DAKOTA
    {8, {kentucky, virginia, northCarolina, georgia, alabama, mississippi, arkansas, missouri}},  // 42 TENNESSEE
    {4, {newMexico, oklahoma, arkansas, louisiana}},                                       // 43 TEXAS
    {6, {idaho, wyoming, colorado, newMexico, arizona, nevada}},                           // 44 UTAH
    {3, {newHampshire, massachusetts, newYork}},                                           // 45 VERMONT
    {5, {maryland, northCarolina, tennessee, kentucky, westVirginia}},                     // 46 VIRGINIA
    {2, {idaho, oregon}},                                                                  // 47 WASHINGTON
    {5, {pennsylvania, maryland, virginia, kentucky, ohio}},                               // 48 WEST VIRGINIA
    {4, {michigan, illinois, iowa, minnesota}},                                            // 49 WISCONSIN
    {6, {montana, southDakota, nebraska, colorado, utah, idaho}},                          // 50 WYOMING
});
// clang-format on

namespace {

// Every listed neighbour is another real state, listed once, and the count covers
// exactly the listed entries: two different neighbours make the wrong answers of the
// does-not-border wording, so a repeat would let it offer one state twice.
constexpr bool bordersAreSound() {
    // States are numbered from 1 here, so the loop runs from 1 to stateCount inclusive and rowOf
    // takes that number as it stands.
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const BorderRow& row = rowOf(stateBorders, s);
        // 9 is the capacity of the neighbours array, so a count that passes here can never lead a
        // reader beyond it. The longest rows, MISSOURI and TENNESSEE, use 8.
        if (row.neighbourCount < 0 || row.neighbourCount > 9) return false;
        // All nine slots are visited, not just the counted ones, so that a count set too low is
        // caught as well as one set too high.
        for (int k = 0; k < 9; ++k) {
            const StateIndex t = row.neighbours[static_cast<std::size_t>(k)];
            // Slots past the count must still hold the 0 that the shorter initializer left there.
            // With a count of 2 and three names listed, the third name sits at k = 2, is not 0,
            // and fails the row.
            if (k >= row.neighbourCount) {
                if (t != 0) return false;
                continue;
            }
            // Inside the count a 0 means the count is larger than the list, and t < 1 rejects it.
            // A state listed as its own neighbour would be offered as an answer to a question
            // about itself.
            if (t < 1 || t > stateCount || t == s) return false;
            // Comparing with the earlier slots alone is enough, since each pair is met once, when
            // its later entry is checked.
            for (int m = 0; m < k; ++m)
                if (row.neighbours[static_cast<std::size_t>(m)] == t) return false;
        }
    }
    return true;
}
// Evaluated at compile time, so a table edit that breaks one of these rules stops the build. The
// draws in borderFacts rely on them without checking again at run time.
static_assert(bordersAreSound());

// k counts from 1, to fit the result of oneUpTo, and must lie between 1 and the row's count. A k
// of 0 would wrap to a huge index, and a k past the count but within the array gives 0, which is
// no state.
StateIndex neighbourOf(StateIndex s, int k) {
    return rowOf(stateBorders, s).neighbours[static_cast<std::size_t>(k - 1)];
}

}  // namespace

bool isNeighbour(StateIndex s, StateIndex t) {
    const BorderRow& row = rowOf(stateBorders, s);
    // Stopping at the count keeps the unused zero slots out of the comparison. A row without
    // neighbours skips the loop and gives false, and so does t == s, because no row lists its own
    // state; callers that must exclude s test for it separately.
    for (int k = 1; k <= row.neighbourCount; ++k)
        if (neighbourOf(s, k) == t) return true;
    return false;
}

// Picks the wording from the number of neighbours, then three states: a is the right answer and b
// and c are the wrong ones, in every form. Only their names and the form are handed on to
// composeBorders.
QuestionFacts borderFacts(RandomNumbers& random, StateIndex s) {
    const int count = rowOf(stateBorders, s).neighbourCount;
    QuestionFacts facts;
    // This draw is made for every state, even where the next two lines replace its result.
    facts.form = random.oneUpTo(2) == 1 ? '1' : '2';
    // Without neighbours there is nothing to draw from, so forms '1' and '2' are both impossible.
    if (count == 0) facts.form = '3';
    // Form '2' needs two different neighbours. With one, as for MAINE, the redraw of k2 below
    // would never end.
    if (count == 1) facts.form = '1';

    StateIndex a = 0;
    StateIndex b = 0;
    StateIndex c = 0;
    if (facts.form == '1') {
        a = neighbourOf(s, random.oneUpTo(count));
        // One real neighbour is the answer; the loop then looks for two states that do not border
        // s.
        do {
            // Both states are drawn again even if only one is unsuitable. The loop can end because
            // at most 8 states are neighbours, which leaves at least 41 others besides s.
            const auto pair = pickTwoOthers(random, a, stateCount);
            b = pair.first;
            c = pair.second;
        } while (isNeighbour(s, b) || isNeighbour(s, c) || b == s || c == s);
    } else if (facts.form == '2') {
        // Here the neighbours are the wrong answers. Different positions k and k2 give different
        // states because no row repeats one: for FLORIDA, k = 1 gives ALABAMA, so k2 is redrawn
        // until it is 2, GEORGIA.
        const int k = random.oneUpTo(count);
        b = neighbourOf(s, k);
        int k2 = random.oneUpTo(count);
        while (k2 == k) k2 = random.oneUpTo(count);
        c = neighbourOf(s, k2);
        // The answer must lie outside the row of s. It needs no comparison with b and c, which are
        // in that row and so are rejected already.
        do {
            a = random.oneUpTo(stateCount);
        } while (isNeighbour(s, a) || a == s);
    } else {
        // With no neighbours, any two other states make false statements, so no redraw is needed.
        const auto pair = pickTwoOthers(random, s, stateCount);
        b = pair.first;
        c = pair.second;
        a = s;
    }
    // The names are looked up in two calls because four are needed and each call fills three. The
    // second adds the name of s as extra1 and writes the names of b and c again, unchanged.
    lookUpStateNames(a, b, c, facts.stateA, facts.stateB, facts.stateC);
    lookUpStateNames(s, b, c, facts.extra1, facts.stateB, facts.stateC);
    return facts;
}

// The right answer goes into choice1 in each form. The explanation is one text running over three
// lines, so the leading and trailing spaces belong to the wording.
void composeBorders(const QuestionFacts& f, Question& q) {
    const auto& x = f.extra1;
    switch (f.form) {
        case '1':
            setText(q.line1, "WHICH OF THE FOLLOWING STATES BORDERS ", x, "?");
            setText(q.line2, " ");
            setText(q.choice1, f.stateA, ".");
            setText(q.choice2, f.stateB, ".");
            setText(q.choice3, f.stateC, ".");
            setText(q.explain1, f.stateA, " BORDERS ", x, ".  ");
            setText(q.explain2, " ", f.stateB, " AND ", f.stateC, " DO NOT ");
            setText(q.explain3, " BORDER ", x, ".");
            break;
        case '2':
            setText(q.line1, "WHICH OF THE FOLLOWING STATES DOES NOT ");
            setText(q.line2, " BORDER ", x, "?");
            setText(q.choice1, f.stateA, ".");
            setText(q.choice2, f.stateB, ".");
            setText(q.choice3, f.stateC, ".");
            setText(q.explain1, f.stateA, " DOES NOT BORDER ", x, ".  ");
            setText(q.explain2, " ", f.stateB, " AND ", f.stateC, " BOTH");
            setText(q.explain3, " BORDER ", x, ".");
            break;
        // stateA is not used here, since the true statement names no other state; x already holds
        // the state asked about.
        case '3':
            setText(q.line1, "WHICH OF THE FOLLOWING IS TRUE?");
            setText(q.line2, " ");
            setText(q.choice1, "NO STATE BORDERS ", x, ".");
            setText(q.choice2, f.stateB, " BORDERS ", x, ".");
            setText(q.choice3, f.stateC, " BORDERS ", x, ".");
            setText(q.explain1, "THERE IS NO STATE WHICH BORDERS ", x, ".");
            setText(q.explain2, " ");
            setText(q.explain3, " ");
            break;
        // An unknown form leaves the question as it was passed in.
        default:
            break;
    }
}

}  // namespace triviast
