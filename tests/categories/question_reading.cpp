/*
 * Reads a finished question back into the states and wording it was built from, and records the
 * first thing that does not fit the fact tables. readQuestion splits the choices into right and
 * wrong by the answer letter and passes them to one reader per category. A reader finds the other
 * states by cutting their names out of the explanations or choices, then rebuilds the texts from
 * the tables and compares them character by character. Readers and Check write into the same
 * Reading, so after a first problem the remaining checks still run where they can but no longer
 * change the message.
 */
#include "categories/question_reading.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "categories/categories.h"

namespace triviast {

// Returns 0 for a text that is no state's exact name, which works as "none" because states are
// numbered from 1. before and after return an empty text when their marker is absent, so a
// sentence of the wrong shape also ends up as 0 here. Callers have to test for 0 before they look
// up a name or a table row.
StateIndex indexOfName(std::string_view name) {
    for (StateIndex s = 1; s <= stateCount; ++s)
        if (stateName(s) == name) return s;
    return 0;
}

namespace {

std::string str(std::string_view text) {
    return std::string(text);
}
std::string name(StateIndex s) {
    return str(stateName(s));
}

// Collects the first thing found wrong.
class Check {
public:
    explicit Check(Reading& reading) : reading_(reading) {}
    // Only the first problem is kept, since later ones are often just its consequences. A failed
    // check does not stop the reader, so a reader must return by itself before it uses a state it
    // could not find.
    void expect(bool ok, const std::string& what) {
        if (!ok && reading_.problem.empty()) reading_.problem = what;
    }
    // A template because the fields of a question have different widths. The comparison is exact,
    // so blanks at either end of the wanted text count.
    template <std::size_t W>
    void equal(const FixedText<W>& field, const std::string& want, const char* what) {
        expect(field.view() == want,
               std::string(what) + " is \"" + field.str() + "\", want \"" + want + "\"");
    }

private:
    Reading& reading_;
};

// The text between the start of text plus skip and the first marker after it.
std::string_view before(std::string_view text, std::size_t skip, std::string_view marker) {
    if (text.size() < skip) return {};
    // With the text " UTAH HAS 5", skip 1 and marker " HAS ", the marker is found at 5 and the
    // result is the 4 characters from 1, "UTAH".
    const auto at = text.find(marker, skip);
    if (at == std::string_view::npos) return {};
    return text.substr(skip, at - skip);
}

// The text after the marker up to the last character (a full stop).
std::string_view after(std::string_view text, std::string_view marker) {
    const auto at = text.find(marker);
    if (at == std::string_view::npos || text.empty() || text.back() != '.') return {};
    // With "OHIO AND IOWA." and " AND " the marker is at 4, from is 9 and the length is 14 - 1 - 9
    // = 4, which gives "IOWA".
    const auto from = at + marker.size();
    return text.substr(from, text.size() - 1 - from);
}

struct Choices {
    std::string right;
    std::array<std::string, 2> wrong;
    // Takes the two in either order, because shuffling may put either wrong choice first while the
    // caller names them in the order of the explanations.
    bool wrongAre(const std::string& x, const std::string& y) const {
        return (wrong[0] == x && wrong[1] == y) || (wrong[0] == y && wrong[1] == x);
    }
};

std::string_view capital(StateIndex s) {
    return rowOf(stateCities, s).capital;
}

// Wording '1' shows in the first line. The other three ask the same question, so only the second
// explanation can tell them apart: two more cities of the state for '4', one for '3', none for
// '2'.
void readCapitals(const Question& q, StateIndex s, const Choices& c, Reading& r, Check& check) {
    const CityRow& row = rowOf(stateCities, s);
    r.answerState = s;
    // A wrong capital's explanation names its state: " CITY IS THE CAPITAL OF STATE."
    auto capitalOf = [&](const FixedText<70>& explain, const char* what) {
        // The state is taken from the end of the sentence and the whole sentence is then rebuilt
        // from that state's row, so a capital given to the wrong state fails the comparison below.
        const StateIndex x = indexOfName(after(explain.view(), " IS THE CAPITAL OF "));
        check.expect(x != 0 && x != s, std::string(what) + " names no other state: " + explain.str());
        // There is no row or name for 0, so the sentence is not rebuilt and nothing is added to
        // the other states.
        if (x == 0) return 0;
        check.equal(explain, " " + str(capital(x)) + " IS THE CAPITAL OF " + name(x) + ".", what);
        r.others.push_back(x);
        return x;
    };
    if (q.line1.view().starts_with("WHICH OF THE FOLLOWING STATES HAS ")) {
        r.wording = '1';
        check.equal(q.line1, "WHICH OF THE FOLLOWING STATES HAS " + str(row.capital), "line1");
        check.equal(q.line2, " AS ITS CAPITAL?", "line2");
        check.expect(c.right == name(s) + ".", "right choice " + c.right);
        // The two blanks at the end belong to the text in wordings '1' and '4'; '2' and '3' have
        // none there.
        check.equal(q.explain1, str(row.capital) + " IS THE CAPITAL OF " + name(s) + ".  ", "explain1");
        const StateIndex x = capitalOf(q.explain2, "explain2");
        const StateIndex y = capitalOf(q.explain3, "explain3");
        check.expect(x != y, "the same wrong state twice");
        if (x && y)
            check.expect(c.wrongAre(name(x) + ".", name(y) + "."), "wrong choices against explanations");
        return;
    }
    check.equal(q.line1, "WHAT IS THE STATE CAPITAL OF " + name(s) + "?", "line1");
    check.equal(q.line2, " ", "line2");
    check.expect(c.right == str(row.capital) + ".", "right choice " + c.right);
    // For TEXAS the text is " DALLAS AND HOUSTON ARE", which explain3 completes. No other state is
    // involved, so r.others stays empty.
    if (q.explain2.view().ends_with(" ARE")) {
        r.wording = '4';
        check.equal(q.explain1, str(row.capital) + " IS THE CAPITAL OF " + name(s) + ".  ", "explain1");
        check.equal(q.explain2, " " + str(row.otherCity1) + " AND " + str(row.otherCity2) + " ARE",
                    "explain2");
        check.equal(q.explain3, " ALSO IN " + name(s) + ".", "explain3");
        check.expect(c.wrongAre(str(row.otherCity1) + ".", str(row.otherCity2) + "."), "wrong choices");
    } else if (q.explain2.view().find(" IS ALSO IN ") != std::string_view::npos) {
        // One wrong choice is the state's own second city and the other a foreign capital, so
        // r.others gets a single state here, where '1' and '2' give two.
        r.wording = '3';
        check.equal(q.explain1, str(row.capital) + " IS THE CAPITAL OF " + name(s) + ".", "explain1");
        check.equal(q.explain2, " " + str(row.otherCity1) + " IS ALSO IN " + name(s) + ". ", "explain2");
        const StateIndex x = capitalOf(q.explain3, "explain3");
        if (x) check.expect(c.wrongAre(str(row.otherCity1) + ".", str(capital(x)) + "."), "wrong choices");
    } else {
        r.wording = '2';
        check.equal(q.explain1, str(row.capital) + " IS THE CAPITAL OF " + name(s) + ".", "explain1");
        const StateIndex x = capitalOf(q.explain2, "explain2");
        const StateIndex y = capitalOf(q.explain3, "explain3");
        check.expect(x != y, "the same wrong state twice");
        if (x && y) check.expect(c.wrongAre(str(capital(x)) + ".", str(capital(y)) + "."), "wrong choices");
    }
}

void readBorders(const Question& q, StateIndex s, const Choices& c, Reading& r, Check& check) {
    const std::string x = name(s);
    // Cuts off the full stop before the lookup. The test for an empty choice comes first because
    // size() - 1 would wrap round to a huge number.
    auto choiceState = [](const std::string& choice) {
        return choice.empty() ? 0 : indexOfName(std::string_view(choice).substr(0, choice.size() - 1));
    };
    if (q.line1.view() == "WHICH OF THE FOLLOWING IS TRUE?") {
        r.wording = '3';
        r.answerState = s;
        check.equal(q.line2, " ", "line2");
        check.expect(c.right == "NO STATE BORDERS " + x + ".", "right choice " + c.right);
        // Both wrong choices claim a neighbour for a state that has none, so it is enough that
        // they name two different other states; the neighbour table is not asked.
        for (const std::string& wrong : c.wrong) {
            const StateIndex b = indexOfName(before(wrong, 0, " BORDERS "));
            check.expect(b != 0 && b != s && wrong == name(b) + " BORDERS " + x + ".",
                         "wrong choice " + wrong);
            if (b) r.others.push_back(b);
        }
        check.equal(q.explain1, "THERE IS NO STATE WHICH BORDERS " + x + ".", "explain1");
        check.equal(q.explain2, " ", "explain2");
        check.equal(q.explain3, " ", "explain3");
        check.expect(r.others.size() == 2 && r.others[0] != r.others[1], "two different false statements");
        return;
    }
    // Any other first line is taken for wording '2' and then has to pass the check of that
    // wording's text below, so an unknown question is still reported.
    const bool borders = q.line1.view() == "WHICH OF THE FOLLOWING STATES BORDERS " + x + "?";
    r.wording = borders ? '1' : '2';
    if (borders) {
        check.equal(q.line2, " ", "line2");
    } else {
        check.equal(q.line1, "WHICH OF THE FOLLOWING STATES DOES NOT ", "line1");
        check.equal(q.line2, " BORDER " + x + "?", "line2");
    }
    const StateIndex a = choiceState(c.right);
    r.answerState = a;
    check.expect(a != 0 && a != s, "right choice " + c.right);
    // The asked state goes first, since the table need not say the same from both sides: IOWA
    // lists KANSAS, but KANSAS does not list IOWA.
    check.expect(isNeighbour(s, a) == borders, "right choice " + c.right + " by the table of " + x);
    check.equal(q.explain1, name(a) + (borders ? " BORDERS " : " DOES NOT BORDER ") + x + ".  ", "explain1");
    const std::string_view tail = borders ? " DO NOT " : " BOTH";
    const std::string_view pair = before(q.explain2.view(), 1, tail);
    const StateIndex b = indexOfName(before(pair, 0, " AND "));
    // after expects a full stop at the end and the cut-out pair has none, so one is added. The
    // temporary string lives until the end of the statement, and only a number is kept from it.
    const StateIndex cc = indexOfName(after(std::string(pair) + ".", " AND "));
    check.expect(b != 0 && cc != 0 && b != cc && b != s && cc != s && b != a && cc != a,
                 "explain2 names two other states: " + q.explain2.str());
    if (b == 0 || cc == 0) return;
    check.equal(q.explain2, " " + name(b) + " AND " + name(cc) + str(tail), "explain2");
    check.equal(q.explain3, " BORDER " + x + ".", "explain3");
    // Wrong answers must stand on the other side of the table from the right one; a neighbour
    // among the wrong choices of 'borders' would be a second right answer.
    check.expect(isNeighbour(s, b) != borders && isNeighbour(s, cc) != borders, "wrong answers by the table");
    check.expect(c.wrongAre(name(b) + ".", name(cc) + "."), "wrong choices against explain2");
    r.others = {b, cc};
}

// The texts in which the four emblem categories differ, so that one reader can serve them all. The
// table is held by pointer and the texts as views, so both must outlive this object; the sets
// below use namespace tables and string literals.
struct EmblemWords {
    const EmblemTable* table;
    std::string_view noun;             // after "STATE " in the explanations
    std::string_view emblemFirstTail;  // line1 after the emblem
    std::string_view emblemFirstLine2;
    std::string_view article;  // before the emblems of the state-first choices
};

void readEmblem(const Question& q, StateIndex s, const Choices& c, const EmblemWords& w, Reading& r,
                Check& check) {
    const EmblemTable& table = *w.table;
    const std::string noun(w.noun);
    auto emblem = [&](StateIndex t) { return str(rowOf(table, t)); };
    r.answerState = s;
    check.equal(q.explain1, "THE " + emblem(s) + " IS THE STATE " + noun + " OF " + name(s) + ".",
                "explain1");
    for (const auto* explain : {&q.explain2, &q.explain3}) {
        const StateIndex t = indexOfName(before(explain->view(), 1, "`S STATE "));
        check.expect(t != 0 && t != s, "explanation names no other state: " + explain->str());
        // Leaves before others[0] and others[1] are read below, which need both explanations to
        // have named a state.
        if (t == 0) return;
        check.equal(*explain, " " + name(t) + "`S STATE " + noun + " IS THE " + emblem(t) + ".",
                    "explain2/3");
        r.others.push_back(t);
    }
    const StateIndex b = r.others[0];
    const StateIndex cc = r.others[1];
    check.expect(b != cc, "the same other state twice");
    // Different states are not enough: two with the same emblem text would make two choices alike
    // or give the question a second right answer.
    check.expect(emblem(s) != emblem(b) && emblem(s) != emblem(cc) && emblem(b) != emblem(cc),
                 "two of the emblems are alike: " + emblem(s) + ", " + emblem(b) + ", " + emblem(cc));
    if (q.line1.view().starts_with("WHAT IS THE STATE ")) {
        r.wording = 'S';
        check.equal(q.line1, "WHAT IS THE STATE " + noun + " OF " + name(s) + "?", "line1");
        check.equal(q.line2, "", "line2");
        // The article stands only before the choices and is empty for trees, while the
        // explanations put THE before every emblem.
        const std::string article(w.article);
        check.expect(c.right == article + emblem(s) + ".", "right choice " + c.right);
        check.expect(c.wrongAre(article + emblem(b) + ".", article + emblem(cc) + "."), "wrong choices");
    } else {
        r.wording = 'E';
        check.equal(q.line1, "THE " + emblem(s) + str(w.emblemFirstTail), "line1");
        check.equal(q.line2, str(w.emblemFirstLine2), "line2");
        check.expect(c.right == name(s) + ".", "right choice " + c.right);
        check.expect(c.wrongAre(name(b) + ".", name(cc) + "."), "wrong choices");
    }
}

const EmblemWords nicknameWords{&stateNicknames, "NICKNAME", " IS THE NICKNAME OF", " WHICH STATE?", "THE "};
const EmblemWords flowerWords{&stateFlowers, "FLOWER", " IS THE STATE FLOWER", " OF WHICH OF THESE STATES?",
                              "THE "};
const EmblemWords birdWords{&stateBirds, "BIRD", " IS THE STATE BIRD", " OF WHICH OF THESE STATES?", "THE "};
const EmblemWords treeWords{&stateTrees, "TREE", " IS THE STATE TREE", " OF WHICH OF THESE STATES?", ""};

// Dates and sizes: three states, the answer first or last by a key of the table.
template <typename KeyOf, typename FactOf>
void readRanking(const Question& q, StateIndex s, const Choices& c, Reading& r, Check& check, KeyOf key,
                 FactOf fact, std::string_view otherMarker, std::string_view otherEnd) {
    r.answerState = s;
    check.expect(c.right == name(s) + ".", "right choice " + c.right);
    for (const auto* explain : {&q.explain2, &q.explain3}) {
        const StateIndex t = indexOfName(before(explain->view(), 1, otherMarker));
        check.expect(t != 0 && t != s, "explanation names no other state: " + explain->str());
        if (t == 0) return;
        check.equal(*explain, " " + name(t) + str(otherMarker) + fact(t) + str(otherEnd), "explain2/3");
        r.others.push_back(t);
    }
    const StateIndex b = r.others[0];
    const StateIndex cc = r.others[1];
    check.expect(b != cc, "the same other state twice");
    check.expect(c.wrongAre(name(b) + ".", name(cc) + "."), "wrong choices against explanations");
    // Strict comparison on both sides: an equal key is neither below nor above. With years, ALASKA
    // of 1959 beside TEXAS of 1845 and OHIO of 1803 is above both and gets '2'; TEXAS between the
    // other two would be reported as a problem.
    const bool below = key(s) < key(b) && key(s) < key(cc);
    const bool above = key(s) > key(b) && key(s) > key(cc);
    check.expect(below || above, "the answer does not stand apart from both others");
    r.wording =
        below ? '1' : '2';  // the answer first (smallest key) or last; sizes number them the other way
}

void readDates(const Question& q, StateIndex s, const Choices& c, Reading& r, Check& check) {
    // Only the year ranks the states, not the full date, so two states of one year count as tied
    // even if one came in months earlier.
    auto year = [](StateIndex t) { return rowOf(statehoodDates, t).year; };
    auto date = [](StateIndex t) { return formatEntryDate(rowOf(statehoodDates, t)).str(); };
    // Has to run before line1 is checked, because it sets the wording that decides between FIRST
    // and LAST. If it returns early, the problem is already recorded and the check below cannot
    // replace it.
    readRanking(q, s, c, r, check, year, date, "`S ENTRY DATE WAS ", ".");
    check.equal(q.line1,
                r.wording == '1' ? "WHICH OF THESE STATES WAS THE FIRST TO BE"
                                 : "WHICH OF THESE STATES WAS THE LAST TO BE",
                "line1");
    check.equal(q.line2, " INDUCTED INTO THE UNITED STATES?", "line2");
    check.equal(q.explain1, name(s) + " BECAME A STATE ON " + date(s) + ".", "explain1");
}

void readSizes(const Question& q, StateIndex s, const Choices& c, Reading& r, Check& check) {
    auto key = [](StateIndex t) { return rowOf(stateSizes, t).sizeKey; };
    auto area = [](StateIndex t) { return str(rowOf(stateSizes, t).areaText); };
    readRanking(q, s, c, r, check, key, area, " HAS ", " SQUARE MILES.");
    // readRanking gives '2' to the largest key, but in this category '1' is the biggest. The
    // result is kept in biggest before the wording is overwritten, since the texts below still
    // depend on it.
    const bool biggest = r.wording == '2';
    r.wording = biggest ? '1' : '2';
    check.equal(q.line1, "WHICH OF THE FOLLOWING STATES IS", "line1");
    check.equal(q.line2, biggest ? " THE BIGGEST?" : " THE SMALLEST?", "line2");
    check.equal(q.explain1,
                name(s) + (biggest ? " IS THE LARGEST, WITH " : " IS THE SMALLEST, WITH ") + area(s) +
                    " SQUARE MILES.",
                "explain1");
}

}  // namespace

Reading readQuestion(const Question& q, QuestionNumber n) {
    Reading r;
    Check check(r);
    const std::array<std::string, 3> choices{q.choice1.str(), q.choice2.str(), q.choice3.str()};
    const int letter = q.answerLetter - 'A';
    if (letter < 0 || letter > 2) {
        // Without a valid letter no choice can be called the right one, so none of the readers
        // could work and the reading ends here.
        r.problem = std::string("answer letter '") + q.answerLetter + "'";
        return r;
    }
    check.expect(choices[0] != choices[1] && choices[0] != choices[2] && choices[1] != choices[2],
                 "two choices alike: " + choices[0] + " / " + choices[1] + " / " + choices[2]);
    // The readers cut the last character off a choice or compare it with a text that ends in a
    // full stop.
    for (const std::string& choice : choices)
        check.expect(choice.ends_with("."), "choice without a full stop");
    Choices c;
    c.right = choices[static_cast<std::size_t>(letter)];
    // Counting on from the right choice, modulo 3, gives the other two: for B, letter is 1 and the
    // wrong ones are 2 and 0, that is C and A.
    c.wrong = {choices[static_cast<std::size_t>((letter + 1) % 3)],
               choices[static_cast<std::size_t>((letter + 2) % 3)]};
    const StateIndex s = stateOf(n);
    // Fifty numbers belong to each category. For 213 this is 212 / 50 = 4, the birds, and 351 to
    // 400 fall to the default, the sizes.
    switch ((n - 1) / 50) {
        case 0:
            readCapitals(q, s, c, r, check);
            break;
        case 1:
            readBorders(q, s, c, r, check);
            break;
        case 2:
            readEmblem(q, s, c, nicknameWords, r, check);
            break;
        case 3:
            readEmblem(q, s, c, flowerWords, r, check);
            break;
        case 4:
            readEmblem(q, s, c, birdWords, r, check);
            break;
        case 5:
            readEmblem(q, s, c, treeWords, r, check);
            break;
        case 6:
            readDates(q, s, c, r, check);
            break;
        default:
            readSizes(q, s, c, r, check);
            break;
    }
    return r;
}

}  // namespace triviast
