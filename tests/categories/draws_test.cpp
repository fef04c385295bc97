// Every question number over many draws, read back against the fact tables: right
// answers, explanations, wordings allowed per state, the named exclusions and the
// honesty of the draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "categories/categories.h"
#include "categories/category_table.h"
#include "categories/question_reading.h"
#include "console/clock.h"
#include "questions/statistics.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

using namespace states;

// The capital wording each state gets when the coin falls on 2, as the table of
// cities implies it: '2' without other cities, '3' with one, '4' with two.
constexpr std::string_view capitalFormOnCoinTwo = "44324433423333344333333343443334334333433344343333";
// The string is indexed with the state number minus one, so it must hold one digit per state; a
// digit lost or added would shift the wordings of the states after it.
static_assert(capitalFormOnCoinTwo.size() == stateCount);

// Gives the wordings readQuestion may report for question n, so both must use the same characters.
// A set of one marks a state with no choice: MAINE has a single neighbour in the table, and 'does
// not border' needs two as wrong answers. The tests below use the size of the set to tell bound
// states from free ones.
std::set<char> allowedWordings(QuestionNumber n) {
    const StateIndex s = stateOf(n);
    switch ((n - 1) / 50) {
        case 0:
            return {'1', capitalFormOnCoinTwo[static_cast<std::size_t>(s - 1)]};
        case 1:
            if (s == alaska || s == hawaii) return {'3'};
            if (s == maine) return {'1'};
            return {'1', '2'};
        case 6:
            // Form '1' asks for the first state and '2' for the last. No state is of an earlier
            // year than these three, so they cannot come last, and ALASKA and HAWAII cannot come
            // first.
            if (s == delaware || s == newJersey || s == pennsylvania) return {'1'};
            if (s == alaska || s == hawaii) return {'2'};
            return {'1', '2'};
        case 7:
            // Here '1' asks for the biggest and '2' for the smallest. Only ALASKA is bigger than
            // TEXAS, so TEXAS cannot get the two bigger states it would need to be the smallest.
            if (s == alaska || s == texas) return {'1'};
            if (s == rhodeIsland || s == delaware) return {'2'};
            return {'1', '2'};
        default:
            return {'E', 'S'};
    }
}

struct NumberRecord {
    std::string problem;
    std::map<char, int> wordings;
    std::array<int, 3> letters{};
};

// Builds and shuffles every question draws times, reading each one back.
std::vector<NumberRecord> sweep(Clock& clock, int draws, std::uint64_t seed) {
    // One generator, seeded once, runs through all the numbers, so what a question draws depends
    // on the questions before it; a change in one category also changes the records of the later
    // ones.
    RandomNumbers random(clock);
    random.seed(seed);
    std::vector<NumberRecord> records(401);
    for (QuestionNumber n = 1; n <= 400; ++n) {
        NumberRecord& record = records[static_cast<std::size_t>(n)];
        for (int draw = 0; draw < draws; ++draw) {
            Question q;
            buildQuestion(random, n, codeOf(n), q);
            shuffleChoices(random, q);
            const Reading reading = readQuestion(q, n);
            if (!reading.problem.empty() && record.problem.empty()) record.problem = reading.problem;
            record.wordings[reading.wording] += 1;
            if (q.answerLetter >= 'A' && q.answerLetter <= 'C')
                record.letters[static_cast<std::size_t>(q.answerLetter - 'A')] += 1;
        }
    }
    return records;
}

std::string problems(const std::vector<NumberRecord>& records) {
    std::ostringstream out;
    for (QuestionNumber n = 1; n <= 400; ++n)
        if (!records[static_cast<std::size_t>(n)].problem.empty())
            out << "question " << n << ": " << records[static_cast<std::size_t>(n)].problem << "\n";
    return out.str();
}

std::set<char> wordingsSeen(const NumberRecord& record) {
    std::set<char> seen;
    for (const auto& [wording, count] : record.wordings) seen.insert(wording);
    return seen;
}

// The sweep of 400 numbers times 250 draws runs once for the suite and the tests only read its
// records. They have to be static for that, since googletest builds a new fixture object for each
// test.
class TestClockSweep : public testing::Test {
protected:
    static constexpr int draws = 250;
    static void SetUpTestSuite() {
        TickingClock device;
        records_ = std::make_unique<std::vector<NumberRecord>>(sweep(device, draws, 1234));
    }
    static void TearDownTestSuite() { records_.reset(); }
    static const NumberRecord& at(QuestionNumber n) { return (*records_)[static_cast<std::size_t>(n)]; }
    static std::unique_ptr<std::vector<NumberRecord>> records_;
};
std::unique_ptr<std::vector<NumberRecord>> TestClockSweep::records_;

TEST_F(TestClockSweep, EveryQuestionIsRightOverManyDraws) {
    EXPECT_EQ(problems(*records_), "");
}

// A wording outside the set fails in every category; an allowed wording that does not appear fails
// only where a coin chooses or the state has just one. With a fair coin, 250 draws miss one side
// with a chance of about 2 to the power -249.
TEST_F(TestClockSweep, EachStateGetsExactlyItsWordings) {
    for (QuestionNumber n = 1; n <= 400; ++n) {
        const std::set<char> allowed = allowedWordings(n);
        const std::set<char> seen = wordingsSeen(at(n));
        const int block = (n - 1) / 50;
        if (block == 6 || block == 7) {
            // The ranking categories take whichever way the draw allows; only the
            // states at the ends are bound to one.
            if (allowed.size() == 1) {
                EXPECT_EQ(seen, allowed) << "question " << n;
            } else {
                EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), seen.begin(), seen.end())) << n;
            }
        } else {
            EXPECT_EQ(seen, allowed) << "question " << n;
        }
    }
}

TEST_F(TestClockSweep, TheAnswerStandsUnderEachLetterAboutAThird) {
    for (int block = 0; block < 8; ++block) {
        std::vector<double> letters(3);
        for (QuestionNumber n = static_cast<QuestionNumber>(block * 50 + 1); n <= block * 50 + 50; ++n)
            for (std::size_t k = 0; k < 3; ++k) letters[k] += at(n).letters[k];
        // Each category pools 50 numbers times 250 draws, which is 12500 letters or about 4167 per
        // letter. Three counts with a fixed sum leave two degrees of freedom, hence the bound for
        // 2.
        const ChiSquare test = chiSquare(letters, std::vector<double>(3, 1.0 / 3));
        EXPECT_LT(test.value, chiSquareBound(2)) << "category " << codeOf(block * 50 + 1);
    }
}

TEST_F(TestClockSweep, BothWordingsOfTheCoinComeAboutEqually) {
    // Capitals: form '1' against the state's other form; borders: '1' against '2'
    // where a state has both; emblems: the emblem named against the state named.
    for (int block : {0, 1, 2, 3, 4, 5}) {
        double one = 0;
        double total = 0;
        for (QuestionNumber n = static_cast<QuestionNumber>(block * 50 + 1); n <= block * 50 + 50; ++n) {
            // A number with one wording has no coin to judge and would pull the count to its side.
            // In the borders ALASKA, HAWAII and MAINE drop out this way and 47 numbers remain.
            if (allowedWordings(n).size() < 2) continue;
            for (const auto& [wording, count] : at(n).wordings) {
                total += count;
                if (wording == '1' || wording == 'E') one += count;
            }
        }
        // The count of a fair coin has a standard deviation of half the square root of total, so
        // the limit is four deviations. For the capitals total is 12500, and one may lie up to
        // about 223 from 6250.
        EXPECT_LT(std::abs(one - total / 2), 2 * std::sqrt(total))
            << "category " << codeOf(block * 50 + 1) << ": " << one << " of " << total;
    }
}

// A redraw loop that did not end would show here as a test that hangs, not as a failed check. With
// only 40 draws per number, the wordings seen need only lie within the allowed set.
TEST(RealClockSweep, EveryQuestionIsRightAndEveryRedrawEnds) {
    SystemClock clock;
    const std::vector<NumberRecord> records = sweep(clock, 40, 99);
    EXPECT_EQ(problems(records), "");
    for (QuestionNumber n = 1; n <= 400; ++n) {
        const std::set<char> allowed = allowedWordings(n);
        const std::set<char> seen = wordingsSeen(records[static_cast<std::size_t>(n)]);
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), seen.begin(), seen.end())) << n;
    }
}

// Draws one question again and again on the test clock, reading each back.
class Draws {
public:
    explicit Draws(std::uint64_t seed) { random_.seed(seed); }
    Reading next(QuestionNumber n) {
        Question q;
        buildQuestion(random_, n, codeOf(n), q);
        shuffleChoices(random_, q);
        return readQuestion(q, n);
    }

private:
    // Must stay above random_, which is built from it: members are initialised in the order of
    // their declaration.
    TickingClock device_;
    RandomNumbers random_{device_};
};

struct Exclusion {
    const char* what;
    QuestionNumber n;
    char wording;  // the wording the exclusion belongs to, or 0 for all
    std::vector<StateIndex> never;
};

// googletest finds this by argument-dependent lookup and uses it to show the case in its messages;
// without it the parameter would be printed as raw bytes.
void PrintTo(const Exclusion& c, std::ostream* out) {
    *out << c.what;
}

class Exclusions : public testing::TestWithParam<Exclusion> {};

// Comparing whole sets works in both directions: a state let through by mistake stands only in
// offered, and a state refused too eagerly stands only in want. The second is why so many draws
// are made, as each permitted state has to turn up at least once.
TEST_P(Exclusions, NeverOfferTheStatesNamedAndOfferAllOthers) {
    const Exclusion& c = GetParam();
    Draws draws(static_cast<std::uint64_t>(c.n));
    std::set<StateIndex> offered;
    for (int i = 0; i < 8000; ++i) {
        const Reading r = draws.next(c.n);
        ASSERT_EQ(r.problem, "") << c.what;
        // IDAHO's wording '1' may name MAINE, since its choices are states and no other IDAHO city
        // is shown. Counting those draws would spoil the set for wording '3'.
        if (c.wording != 0 && r.wording != c.wording) continue;
        offered.insert(r.others.begin(), r.others.end());
    }
    std::set<StateIndex> want;
    for (StateIndex t = 1; t <= stateCount; ++t)
        if (t != stateOf(c.n) && std::find(c.never.begin(), c.never.end(), t) == c.never.end())
            want.insert(t);
    EXPECT_EQ(offered, want) << c.what;
}

// Each row holds a clash: a city that is another state's capital, an emblem with the same text, an
// equal year or an equal size key. A row covers one asked state, so NEW YORK and NORTH CAROLINA
// need a row each. The date rows name the other states of the same year, because years and not
// days are compared.
const Exclusion exclusions[] = {
    {"IDAHO's AUGUSTA is MAINE's capital", 12, '3', {maine}},
    {"MASSACHUSETTS's SPRINGFIELD is ILLINOIS's capital", 21, '3', {illinois}},
    {"SOUTH CAROLINA's CHARLESTON is WEST VIRGINIA's capital", 40, '3', {westVirginia}},
    {"WEST VIRGINIA's MADISON is WISCONSIN's capital", 48, '3', {wisconsin}},
    {"APPLE BLOSSOM", 154, 0, {michigan}},
    {"MOUNTAIN LAUREL", 188, 0, {connecticut}},
    {"GOLDENROD", 167, 0, {nebraska}},
    {"MAGNOLIA", 174, 0, {louisiana}},
    {"DOGWOOD flower", 196, 0, {northCarolina}},
    {"CARDINAL", 213, 0, {indiana, kentucky, northCarolina, ohio, virginia, westVirginia}},
    {"MOCKINGBIRD", 243, 0, {arkansas, florida, mississippi, tennessee}},
    {"WESTERN MEADOWLARK", 216, 0, {montana, nebraska, northDakota, oregon}},
    {"SUGAR MAPLE", 282, 0, {vermont, westVirginia, wisconsin}},
    {"COTTONWOOD", 300, 0, {kansas, nebraska}},
    {"the states of 1788",
     307,
     0,
     {georgia, maryland, massachusetts, newHampshire, newYork, southCarolina, virginia}},
    {"the states of 1787", 338, 0, {delaware, newJersey}},
    {"the states of 1889, SOUTH DAKOTA of the same day", 334, 0, {montana, southDakota, washington}},
    {"NEW YORK and NORTH CAROLINA share \" 527\"", 382, 0, {northCarolina}},
    {"NORTH CAROLINA and NEW YORK share \" 527\"", 383, 0, {newYork}},
    {"MICHIGAN and OREGON share \" 971\"", 372, 0, {oregon}},
    {"OREGON and MICHIGAN share \" 971\"", 387, 0, {michigan}},
};

INSTANTIATE_TEST_SUITE_P(Categories, Exclusions, testing::ValuesIn(exclusions));

// A wording that the draw allows only with one set of other states.
struct RareWording {
    const char* what;
    QuestionNumber n;
    char wording;
    std::set<StateIndex> onlyWith;
};

void PrintTo(const RareWording& c, std::ostream* out) {
    *out << c.what;
}

class RareWordings : public testing::TestWithParam<RareWording> {};

TEST_P(RareWordings, ComeOnlyWithTheirOtherStates) {
    const RareWording& c = GetParam();
    Draws draws(static_cast<std::uint64_t>(c.n) * 7);
    int seen = 0;
    // If ordered pairs are equally likely, CONNECTICUT accepts 2 pairs of smaller states and 47
    // times 46 = 2162 of bigger ones. Its rare wording then comes about once in 1082 draws, some
    // 28 times in 30000.
    for (int i = 0; i < 30000; ++i) {
        const Reading r = draws.next(c.n);
        ASSERT_EQ(r.problem, "") << c.what;
        if (r.wording != c.wording) continue;
        ++seen;
        for (StateIndex t : r.others) ASSERT_TRUE(c.onlyWith.contains(t)) << c.what << ": " << stateName(t);
    }
    // The loop would also pass without a single match, so this count proves that the wording can
    // come at all.
    EXPECT_GT(seen, 0) << c.what << " never came";
}

const RareWording rareWordings[] = {
    {"ARIZONA first only before ALASKA and HAWAII", 303, '1', {alaska, hawaii}},
    {"NEW MEXICO first only before ALASKA and HAWAII", 331, '1', {alaska, hawaii}},
    {"a state of 1788 last only after two of 1787", 332, '2', {delaware, newJersey, pennsylvania}},
    {"CALIFORNIA smallest only beside ALASKA and TEXAS", 355, '2', {alaska, texas}},
    {"CONNECTICUT biggest only beside RHODE ISLAND and DELAWARE", 357, '1', {rhodeIsland, delaware}},
};

INSTANTIATE_TEST_SUITE_P(Categories, RareWordings, testing::ValuesIn(rareWordings));

// The neighbour lookup goes by the row of the asked state, so KANSAS can be the right answer to
// 'borders' for IOWA while IOWA is a right answer to 'does not border' for KANSAS. A lookup with
// the two states swapped would turn these results round.
TEST(Borders, TheTableSpeaksForItsOwnStateOnly) {
    Draws draws(65);
    std::map<char, std::set<StateIndex>> iowaAnswers;
    std::map<char, std::set<StateIndex>> kansasAnswers;
    std::map<char, std::set<StateIndex>> alabamaStates;
    for (int i = 0; i < 3000; ++i) {
        const Reading iowa = draws.next(65);
        const Reading kansas = draws.next(66);
        const Reading alabama = draws.next(51);
        ASSERT_EQ(iowa.problem + kansas.problem + alabama.problem, "");
        iowaAnswers[iowa.wording].insert(iowa.answerState);
        kansasAnswers[kansas.wording].insert(kansas.answerState);
        alabamaStates[alabama.wording].insert(alabama.answerState);
        // Right and wrong answers are both collected: ALASKA is no neighbour of ALABAMA, so under
        // '1' it can come only as a wrong answer, and HAWAII under '2' only as the right one.
        alabamaStates[alabama.wording].insert(alabama.others.begin(), alabama.others.end());
    }
    // IOWA lists KANSAS, KANSAS does not list IOWA.
    EXPECT_TRUE(iowaAnswers['1'].contains(kansas));
    EXPECT_FALSE(iowaAnswers['2'].contains(kansas));
    EXPECT_TRUE(kansasAnswers['2'].contains(iowa));
    EXPECT_FALSE(kansasAnswers['1'].contains(iowa));
    // The states without neighbours still serve as answers for others.
    EXPECT_TRUE(alabamaStates['1'].contains(alaska));
    EXPECT_TRUE(alabamaStates['2'].contains(hawaii));
}

TEST(Borders, MaineIsAlwaysAskedForNewHampshire) {
    Draws draws(19);
    for (int i = 0; i < 2000; ++i) {
        const Reading r = draws.next(69);
        ASSERT_EQ(r.problem, "");
        ASSERT_EQ(r.wording, '1');
        ASSERT_EQ(r.answerState, newHampshire);
    }
}

// The share of each state among the wrong answers, if the pickers' pairs are uniform
// and refused pairs are drawn again: count the accepted ordered pairs.
std::vector<double> wrongAnswerShares(QuestionNumber n, char wording) {
    const StateIndex s = stateOf(n);
    const int block = (n - 1) / 50;
    // Tells whether a question about s may be built with the ordered pair i, j. It states the
    // rules for drawing a second time, so a change to those rules has to be made here too, or the
    // expected shares no longer fit the draws.
    auto accepted = [&](StateIndex i, StateIndex j) {
        switch (block) {
            case 0:
                // Only i is tested, as this wording shows only the first state's capital. For
                // IDAHO, whose other city is AUGUSTA, i may not be MAINE.
                return wording != '3' || rowOf(stateCities, i).capital != rowOf(stateCities, s).otherCity1;
            case 2:
            case 3:
            case 4:
            case 5: {
                const EmblemTable& table = block == 2   ? stateNicknames
                                           : block == 3 ? stateFlowers
                                           : block == 4 ? stateBirds
                                                        : stateTrees;
                return rowOf(table, s) != rowOf(table, i) && rowOf(table, s) != rowOf(table, j) &&
                       rowOf(table, i) != rowOf(table, j);
            }
            case 6: {
                auto year = [](StateIndex t) { return rowOf(statehoodDates, t).year; };
                return (year(s) < year(i) && year(s) < year(j)) || (year(s) > year(i) && year(s) > year(j));
            }
            case 7: {
                auto key = [](StateIndex t) { return rowOf(stateSizes, t).sizeKey; };
                return (key(s) < key(i) && key(s) < key(j)) || (key(s) > key(i) && key(s) > key(j));
            }
            // Reached for the borders, where every pair will do only if the asked state has no
            // neighbours, as with HAWAII. A state with neighbours needs other shares, as in the
            // TENNESSEE test.
            default:
                return true;
        }
    };
    // IDAHO-like capitals questions use only the first state of the pair.
    const bool firstOnly = block == 0 && wording == '3';
    std::vector<double> shares(stateCount + 1);
    double total = 0;
    // An accepted pair fills two places among the wrong answers, so total counts places, not
    // pairs. HAWAII has 49 times 48 = 2352 pairs and 4704 places; each state fills 96 of them, a
    // share of 1/49. With firstOnly, IDAHO has 48 first states with 48 partners each, and each
    // share is 48/2304 = 1/48.
    for (StateIndex i = 1; i <= stateCount; ++i) {
        for (StateIndex j = 1; j <= stateCount; ++j) {
            if (i == j || i == s || j == s || !accepted(i, j)) continue;
            shares[static_cast<std::size_t>(i)] += 1;
            total += 1;
            if (!firstOnly) {
                shares[static_cast<std::size_t>(j)] += 1;
                total += 1;
            }
        }
    }
    // From here the shares sum to 1, while slot 0, the asked state and the refused states stay at
    // 0.
    for (double& share : shares) share /= total;
    return shares;
}

struct Spread {
    const char* what;
    QuestionNumber n;
    char wording;  // only draws of this wording count, or 0 for all
};

void PrintTo(const Spread& c, std::ostream* out) {
    *out << c.what;
}

class WrongAnswers : public testing::TestWithParam<Spread> {};

TEST_P(WrongAnswers, SpreadOverTheStatesThatMayBeDrawn) {
    const Spread& c = GetParam();
    Draws draws(static_cast<std::uint64_t>(c.n) + 1000);
    std::vector<double> seen(stateCount + 1);
    for (int i = 0; i < 12000; ++i) {
        const Reading r = draws.next(c.n);
        ASSERT_EQ(r.problem, "") << c.what;
        if (c.wording != 0 && r.wording != c.wording) continue;
        for (StateIndex t : r.others) seen[static_cast<std::size_t>(t)] += 1;
    }
    const ChiSquare test = chiSquare(seen, wrongAnswerShares(c.n, c.wording));
    EXPECT_FALSE(test.outsideSupport) << c.what;
    EXPECT_GT(test.degreesOfFreedom, 0) << c.what;
    EXPECT_LT(test.value, chiSquareBound(test.degreesOfFreedom))
        << c.what << ", " << test.degreesOfFreedom << " df";
}

const Spread spreads[] = {
    {"capitals, the state of a capital", 1, '1'},
    {"capitals, ARKANSAS's other capitals", 4, '2'},
    {"capitals, IDAHO's other state", 12, '3'},
    {"borders, the states that do not border HAWAII", 61, '3'},
    {"nicknames", 110, 0},
    {"flowers, APPLE BLOSSOM", 154, 0},
    {"birds, CARDINAL", 213, 0},
    {"birds, MEADOWLARK", 250, 0},
    {"trees, SUGAR MAPLE", 282, 0},
    {"dates, ALABAMA", 301, 0},
    {"dates, CONNECTICUT of 1788", 307, 0},
    {"sizes, ALABAMA", 351, 0},
    {"sizes, NEW YORK", 382, 0},
};

INSTANTIATE_TEST_SUITE_P(Categories, WrongAnswers, testing::ValuesIn(spreads));

TEST(Borders, AnswersAndWrongAnswersSpreadOverNeighboursAndOthers) {
    // TENNESSEE has eight neighbours and 41 other states.
    const StateIndex s = tennessee;
    // In 'borders' the right answer is a neighbour and the wrong ones are not; 'does not border'
    // turns this round, so two share tables serve four counts. The 8 and 41 are tied to
    // TENNESSEE's row and must change with it.
    std::vector<double> neighbourShares(stateCount + 1);
    std::vector<double> otherShares(stateCount + 1);
    for (StateIndex t = 1; t <= stateCount; ++t) {
        if (isNeighbour(s, t))
            neighbourShares[static_cast<std::size_t>(t)] = 1.0 / 8;
        else if (t != s)
            otherShares[static_cast<std::size_t>(t)] = 1.0 / 41;
    }
    std::map<char, std::vector<double>> answers{{'1', std::vector<double>(stateCount + 1)},
                                                {'2', std::vector<double>(stateCount + 1)}};
    std::map<char, std::vector<double>> wrong = answers;
    Draws draws(42);
    // About 8000 draws fall to each wording. That makes about 1000 right answers per neighbour,
    // but only about 195 per state in the group of 41, the thinnest of the four counts.
    for (int i = 0; i < 16000; ++i) {
        const Reading r = draws.next(92);
        ASSERT_EQ(r.problem, "");
        answers[r.wording][static_cast<std::size_t>(r.answerState)] += 1;
        for (StateIndex t : r.others) wrong[r.wording][static_cast<std::size_t>(t)] += 1;
    }
    const struct {
        const char* what;
        const std::vector<double>& seen;
        const std::vector<double>& shares;
    } checks[] = {
        {"answers of 'borders'", answers['1'], neighbourShares},
        {"wrong answers of 'borders'", wrong['1'], otherShares},
        {"answers of 'does not border'", answers['2'], otherShares},
        {"wrong answers of 'does not border'", wrong['2'], neighbourShares},
    };
    for (const auto& check : checks) {
        const ChiSquare test = chiSquare(check.seen, check.shares);
        EXPECT_FALSE(test.outsideSupport) << check.what;
        EXPECT_LT(test.value, chiSquareBound(test.degreesOfFreedom)) << check.what;
    }
}

}  // namespace
}  // namespace triviast
