// State capitals: which state has a capital, or which city is a state's capital.

#include "categories/categories.h"
#include "questions/wording.h"

namespace triviast {

// Each state's capital and up to two other cities. Five city texts stand in two rows
// (AUGUSTA, SPRINGFIELD, KANSAS CITY, CHARLESTON, MADISON), which is why a wording
// with another state's capital beside this state's own city checks for a repeat.
constexpr std::array<CityRow, stateCount> stateCities = std::to_array<CityRow>({
    {"MONTGOMERY", "MOBILE", "BIRMINGHAM"},          // 1 ALABAMA
    {"JUNEAU", "ANCHORAGE", "FAIRBANKS"},            // 2 ALASKA
    {"PHOENIX", "TUCSON", ""},                       // 3 ARIZONA
    {"LITTLE ROCK", "", ""},                         // 4 ARKANSAS
    {"SACRAMENTO", "LOS ANGELES", "SAN FRANCISCO"},  // 5 CALIFORNIA
    {"DENVER", "BOULDER", "PUEBLO"},                 // 6 COLORADO
    {"HARTFORD", "NEW HAVEN", ""},                   // 7 CONNECTICUT
    {"DOVER", "WILMINGTON", ""},                     // 8 DELAWARE
    {"TALLAHASSEE", "MIAMI", "JACKSONVILLE"},        // 9 FLORIDA
    {"ATLANTA", "", ""},                             // 10 GEORGIA
    {"HONOLULU", "LANAI", ""},                       // 11 HAWAII
    {"BOISE", "AUGUSTA", ""},                        // 12 IDAHO
    {"SPRINGFIELD", "CHICAGO", ""},                  // 13 ILLINOIS
    {"INDIANAPOLIS", "FT. WAYNE", ""},               // 14 INDIANA
    {"DES MOINES", "CEDAR RAPIDS", ""},              // 15 IOWA
    {"TOPEKA", "WICHITA", "KANSAS CITY"},            // 16 KANSAS
    {"FRANKFORT", "LOUISVILLE", "LEXINGTON"},        // 17 KENTUCKY
    {"BATON ROUGE", "NEW ORLEANS", ""},              // 18 LOUISIANA
    {"AUGUSTA", "BANGOR", ""},                       // 19 MAINE
    {"ANNAPOLIS", "BALTIMORE", ""},                  // 20 MARYLAND
    {"BOSTON", "SPRINGFIELD", ""},                   // 21 MASSACHUSETTS
    {"LANSING", "GRAND RAPIDS", ""},                 // 22 MICHIGAN
    {"ST. PAUL", "MINNEAPOLIS", ""},                 // 23 MINNESOTA
    {"JACKSON", "BILOXI", ""},                       // 24 MISSISSIPPI
    {"JEFFERSON CITY", "KANSAS CITY", "ST. LOUIS"},  // 25 MISSOURI
    {"HELENA", "MISSOULA", ""},                      // 26 MONTANA
    {"LINCOLN", "OMAHA", "OSHKOSH"},                 // 27 NEBRASKA
    {"CARSON CITY", "LAS VEGAS", "RENO"},            // 28 NEVADA
    {"CONCORD", "HANOVER", ""},                      // 29 NEW HAMPSHIRE
    {"TRENTON", "JERSEY CITY", ""},                  // 30 NEW JERSEY
    {"SANTE FE", "ALBUQUERQUE", ""},                 // 31 NEW MEXICO
    {"ALBANY", "NEW YORK CITY", "RED HOOK"},         // 32 NEW YORK
    {"RALEIGH", "CHARLOTTE", ""},                    // 33 NORTH CAROLINA
    {"BISMARK", "RAPID CITY", ""},                   // 34 NORTH DAKOTA
    {"COLUMBUS", "TOLEDO", "CLEVELAND"},             // 35 OHIO
    {"OKLAHOMA CITY", "TULSA", ""},                  // 36 OKLAHOMA
    {"SALEM", "PORTLAND", ""},                       // 37 OREGON
    {"HARRISBURG", "PHILADELPHIA", ""},              // 38 PENNSYLVANIA
    {"PROVIDENCE", "NEWPORT", "CRANSTON"},           // 39 RHODE ISLAND
    {"COLUMBIA", "CHARLESTON", ""},                  // 40 SOUTH CAROLINA
    {"PIERRE", "SIOUX FALLS", ""},                   // 41 SOUTH DAKOTA
    {"NASHVILLE", "MEMPHIS", ""},                    // 42 TENNESSEE
    {"AUSTIN", "DALLAS", "HOUSTON"},                 // 43 TEXAS
    {"SALT LAKE CITY", "PROVO", "BOUNTIFUL"},        // 44 UTAH
    {"MONTPELIER", "BRATTLEBORO", ""},               // 45 VERMONT
    {"RICHMOND", "STAUNTON", "NORFOLK"},             // 46 VIRGINIA
    {"OLYMPIA", "SEATTLE", ""},                      // 47 WASHINGTON
    {"CHARLESTON", "MADISON", ""},                   // 48 WEST VIRGINIA
    {"MADISON", "MILWAUKEE", ""},                    // 49 WISCONSIN
    {"CHEYENNE", "CODY", ""},                        // 50 WYOMING
});

namespace {

// The redraw of the capital wordings ends only if no row repeats a city of its own,
// and the state-for-a-capital wording is fair only if the capitals all differ.
constexpr bool citiesAreSound() {
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const CityRow& row = rowOf(stateCities, s);
        if (row.capital.empty() || row.capital.size() > 30 || row.otherCity1.size() > 30 ||
            row.otherCity2.size() > 30)
            return false;
        if (row.otherCity1.empty() && !row.otherCity2.empty()) return false;
        if (row.capital == row.otherCity1 || row.capital == row.otherCity2) return false;
        if (!row.otherCity2.empty() && row.otherCity1 == row.otherCity2) return false;
        for (StateIndex t = s + 1; t <= stateCount; ++t)
            if (rowOf(stateCities, t).capital == row.capital) return false;
    }
    return true;
}
static_assert(citiesAreSound());

}  // namespace

QuestionFacts capitalFacts(RandomNumbers& random, StateIndex s) {
    const CityRow& row = rowOf(stateCities, s);
    QuestionFacts facts;
    facts.form = random.oneUpTo(2) == 1 ? '1' : '2';
    if (facts.form == '1') {
        const auto [x, y] = pickTwoOthers(random, s, stateCount);
        facts.factA = row.capital;
        facts.factB = rowOf(stateCities, x).capital;
        facts.factC = rowOf(stateCities, y).capital;
        lookUpStateNames(s, x, y, facts.stateA, facts.stateB, facts.stateC);
        return facts;
    }
    // Only the draw repeats; a state always takes the same branch.
    do {
        if (!row.otherCity2.empty()) {
            facts.form = '4';
            facts.factA = row.capital;
            facts.factB = row.otherCity1;
            facts.factC = row.otherCity2;
            lookUpStateNames(s, s, s, facts.stateA, facts.stateB, facts.stateC);
        } else if (!row.otherCity1.empty()) {
            const StateIndex x = pickTwoOthers(random, s, stateCount).first;
            facts.form = '3';
            facts.factA = row.capital;
            facts.factB = row.otherCity1;
            facts.factC = rowOf(stateCities, x).capital;
            lookUpStateNames(s, x, x, facts.stateA, facts.stateB, facts.stateC);
        } else {
            const auto [x, y] = pickTwoOthers(random, s, stateCount);
            facts.factA = row.capital;
            facts.factB = rowOf(stateCities, x).capital;
            facts.factC = rowOf(stateCities, y).capital;
            lookUpStateNames(s, x, y, facts.stateA, facts.stateB, facts.stateC);
        }
    } while (facts.factA == facts.factB || facts.factA == facts.factC || facts.factB == facts.factC);
    return facts;
}

void composeCapitals(const QuestionFacts& f, Question& q) {
    if (f.form == '1') {
        setText(q.line1, "WHICH OF THE FOLLOWING STATES HAS ", f.factA);
        setText(q.line2, " AS ITS CAPITAL?");
        setText(q.choice1, f.stateA, ".");
        setText(q.choice2, f.stateB, ".");
        setText(q.choice3, f.stateC, ".");
        setText(q.explain1, f.factA, " IS THE CAPITAL OF ", f.stateA, ".  ");
        setText(q.explain2, " ", f.factB, " IS THE CAPITAL OF ", f.stateB, ".");
        setText(q.explain3, " ", f.factC, " IS THE CAPITAL OF ", f.stateC, ".");
        return;
    }
    if (f.form != '2' && f.form != '3' && f.form != '4') return;
    setText(q.line1, "WHAT IS THE STATE CAPITAL OF ", f.stateA, "?");
    setText(q.line2, " ");
    setText(q.choice1, f.factA, ".");
    setText(q.choice2, f.factB, ".");
    setText(q.choice3, f.factC, ".");
    if (f.form == '2') {
        setText(q.explain1, f.factA, " IS THE CAPITAL OF ", f.stateA, ".");
        setText(q.explain2, " ", f.factB, " IS THE CAPITAL OF ", f.stateB, ".");
        setText(q.explain3, " ", f.factC, " IS THE CAPITAL OF ", f.stateC, ".");
    } else if (f.form == '3') {
        setText(q.explain1, f.factA, " IS THE CAPITAL OF ", f.stateA, ".");
        setText(q.explain2, " ", f.factB, " IS ALSO IN ", f.stateA, ". ");
        setText(q.explain3, " ", f.factC, " IS THE CAPITAL OF ", f.stateB, ".");
    } else {
        setText(q.explain1, f.factA, " IS THE CAPITAL OF ", f.stateA, ".  ");
        setText(q.explain2, " ", f.factB, " AND ", f.factC, " ARE");
        setText(q.explain3, " ALSO IN ", f.stateA, ".");
    }
}

}  // namespace triviast
