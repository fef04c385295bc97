/*
 * Tests the state names and the random picks of states that questions are built from. Names are
 * checked against fixed entries and for order and form. The picks are checked in three ways: rules
 * that must hold on every draw, chi-square tests of their spread, and a replay that pins down the
 * exact sequence of draws and clock seeds. The clock matters because pickTwoOthers reseeds from it
 * on every pass, so the clocks used here differ in how soon they move on.
 */
#include "questions/state_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "questions/question.h"
#include "questions/statistics.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

TEST(StateNames, AreTheFiftyStatesInAlphabeticalOrder) {
    struct Entry {
        StateIndex index;
        std::string_view name;
    };
    const Entry spotChecks[] = {
        {1, "ALABAMA"},        {2, "ALASKA"},         {11, "HAWAII"},         {25, "MISSOURI"},
        {26, "MONTANA"},       {29, "NEW HAMPSHIRE"}, {33, "NORTH CAROLINA"}, {39, "RHODE ISLAND"},
        {48, "WEST VIRGINIA"}, {50, "WYOMING"},
    };
    for (const Entry& entry : spotChecks) EXPECT_EQ(stateName(entry.index), entry.name) << entry.index;
    // Strictly rising names also rule out duplicates, so together with the spot checks a swapped
    // or repeated entry is caught.
    for (StateIndex s = 1; s < stateCount; ++s) EXPECT_LT(stateName(s), stateName(s + 1)) << s;
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const std::string_view name = stateName(s);
        // The longest names, such as NORTH CAROLINA, have 14 characters.
        EXPECT_LE(name.size(), 14U) << name;
        EXPECT_EQ(name.find("  "), std::string_view::npos) << name;
        for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ') << name;
    }
}

TEST(LookUpStateNames, WritesEachNameIntoItsOwnSlot) {
    QuestionFacts facts;
    lookUpStateNames(1, 25, 50, facts.extra1, facts.stateB, facts.factC);
    EXPECT_EQ(facts.extra1.view(), "ALABAMA");
    EXPECT_EQ(facts.stateB.view(), "MISSOURI");
    EXPECT_EQ(facts.factC.view(), "WYOMING");

    // The same index three times must fill all three slots; the look-up does not ask for different
    // states.
    lookUpStateNames(33, 33, 33, facts.stateA, facts.stateB, facts.stateC);
    EXPECT_EQ(facts.stateA.view(), "NORTH CAROLINA");
    EXPECT_EQ(facts.stateB.view(), "NORTH CAROLINA");
    EXPECT_EQ(facts.stateC.view(), "NORTH CAROLINA");
}

class Pickers : public testing::Test {
protected:
    // A fixed seed makes the spread tests below give the same result on every run.
    Pickers() { random.seed(2024); }
    TickingClock device;
    RandomNumbers random{device};
};

TEST_F(Pickers, OneUpToOneIsAlwaysOne) {
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.oneUpTo(1), 1);
}

TEST_F(Pickers, OneUpToIsUniformOverOneToLimit) {
    for (int limit : {2, 3, 9, 50}) {
        // One cell more than the limit lets a value serve as its own index; cell 0 stays empty.
        std::vector<double> counts(static_cast<std::size_t>(limit) + 1);
        // Scaling the draws with the limit keeps 2000 expected in each cell, whether there are 2
        // values or 50.
        const int draws = 2000 * limit;
        for (int i = 0; i < draws; ++i) {
            const int v = random.oneUpTo(limit);
            ASSERT_GE(v, 1);
            ASSERT_LE(v, limit);
            counts[static_cast<std::size_t>(v)] += 1;
        }
        // Cell 0 gets a share of zero and is left out of the sum, so a limit of 9 is tested with 8
        // degrees of freedom.
        const ChiSquare test =
            chiSquare(counts, uniformShares(counts.size(), 1, static_cast<std::size_t>(limit)));
        EXPECT_LT(test.value, chiSquareBound(test.degreesOfFreedom)) << "limit " << limit;
    }
}

TEST_F(Pickers, PickTwoOthersGivesTwoDifferentOtherStates) {
    for (StateIndex a = 1; a <= stateCount; ++a) {
        for (int i = 0; i < 400; ++i) {
            const auto [p, q] = pickTwoOthers(random, a, stateCount);
            ASSERT_GE(p, 1);
            ASSERT_LE(p, stateCount);
            ASSERT_GE(q, 1);
            ASSERT_LE(q, stateCount);
            ASSERT_NE(p, a);
            ASSERT_NE(q, a);
            ASSERT_NE(p, q);
        }
    }
}

TEST_F(Pickers, PickTwoOthersSpreadsBothOverTheOtherStates) {
    // At both ends of the range, where an off-by-one would show.
    for (StateIndex a : {1, 50}) {
        std::vector<double> first(stateCount + 1);
        std::vector<double> second(stateCount + 1);
        // With 49 states left to choose from, 9800 calls make 200 expected for each of them, in
        // the first place and in the second.
        for (int i = 0; i < 49 * 200; ++i) {
            const auto [p, q] = pickTwoOthers(random, a, stateCount);
            first[static_cast<std::size_t>(p)] += 1;
            second[static_cast<std::size_t>(q)] += 1;
        }
        std::vector<double> shares(stateCount + 1, 1.0 / 49);
        // Index 0 and the answer itself get no share. A draw of either would set outsideSupport,
        // and the 49 cells that remain give the 48 degrees of freedom.
        shares[0] = 0;
        shares[static_cast<std::size_t>(a)] = 0;
        for (const auto& counts : {first, second}) {
            const ChiSquare test = chiSquare(counts, shares);
            EXPECT_FALSE(test.outsideSupport);
            EXPECT_EQ(test.degreesOfFreedom, 48);
            EXPECT_LT(test.value, chiSquareBound(48)) << "a " << a;
        }
    }
}

// A clock whose every reading shows `repeats` times before it moves on by 10 ms,
// like a clock coarser than the loop that reads it.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(int repeats) : repeats_(repeats) {}
    std::uint64_t timeOfDayNanoseconds() override {
        // The move comes before the answer, once the current reading has been given out often
        // enough. With 25 repeats, reads 1 to 25 give 5 s and read 26 gives 5.01 s; with 1 repeat,
        // each read after the first is 10 ms later.
        if (shown_ == repeats_) {
            reading_ += 10'000'000;
            shown_ = 0;
        }
        ++shown_;
        ++reads_;
        return reading_;
    }
    [[nodiscard]] int reads() const { return reads_; }
    [[nodiscard]] std::uint64_t reading() const { return reading_; }

private:
    int repeats_;
    int shown_ = 0;
    int reads_ = 0;
    std::uint64_t reading_ = 5'000'000'000;
};

// The key of a state is its index, its position in a list, or a key shared by
// neighbours: whichever side is found, the answer really is first or last of the
// three, and the two sides both come up when both are possible.
TEST_F(Pickers, PickTwoOnOneSideLeavesTheAnswerFirstOrLast) {
    struct Case {
        const char* name;
        int (*keyOf)(StateIndex);
        StateIndex s;
        bool canBeLowest;
        bool canBeHighest;
    };
    const Case cases[] = {
        {"lowest index", [](StateIndex t) { return t; }, 1, true, false},
        {"highest index", [](StateIndex t) { return t; }, stateCount, false, true},
        {"middle index", [](StateIndex t) { return t; }, 25, true, true},
        {"reversed keys", [](StateIndex t) { return -t; }, 1, false, true},
        // States 1..10 share key 0: neither other state may share the answer's key.
        {"shared key", [](StateIndex t) { return t <= 10 ? 0 : t; }, 3, true, false},
    };
    // Each case is drawn many times because one pick shows only one side. The flags are compared
    // for equality at the end, so a side that should be impossible fails the test just as a
    // missing one does.
    for (const Case& c : cases) {
        bool sawLowest = false;
        bool sawHighest = false;
        for (int draw = 0; draw < 200; ++draw) {
            const OneSidedPair pick = pickTwoOnOneSide(random, c.s, c.keyOf);
            const int key = c.keyOf(c.s);
            const int key1 = c.keyOf(pick.others.first);
            const int key2 = c.keyOf(pick.others.second);
            ASSERT_NE(pick.others.first, c.s) << c.name;
            ASSERT_NE(pick.others.second, c.s) << c.name;
            ASSERT_NE(pick.others.first, pick.others.second) << c.name;
            if (pick.answerIsLowest) {
                // Both comparisons are strict: a tie with either other state would leave the
                // question without a single right answer.
                ASSERT_TRUE(key < key1 && key < key2) << c.name;
                sawLowest = true;
            } else {
                ASSERT_TRUE(key > key1 && key > key2) << c.name;
                sawHighest = true;
            }
        }
        EXPECT_EQ(sawLowest, c.canBeLowest) << c.name;
        EXPECT_EQ(sawHighest, c.canBeHighest) << c.name;
    }
}

TEST(PickTwoOthers, DrawsTheSecondIndexFromAFreshClockSeedOnEveryPass) {
    // Replays the draws with a second generator: p from the running sequence, then a
    // reseed from the clock, then q, pass after pass; and the draws after the call
    // go on from the last clock seed.
    int passesSeen = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        // The remainder plus one runs through 1 to 50, so the 300 seeds take each state six times;
        // seed 50 gives state 1.
        const StateIndex a = static_cast<StateIndex>(seed % stateCount) + 1;
        SteppedClock clock(1);
        RandomNumbers random(clock);
        random.seed(seed);
        const StatePair got = pickTwoOthers(random, a, stateCount);

        // The replay is seeded by hand from the readings worked out below, so its own clock plays
        // no part in the comparison.
        TickingClock unused;
        RandomNumbers replay(unused);
        replay.seed(seed);
        // The same start as SteppedClock, whose first read returns it unchanged. The step of 10 ms
        // after each pass mirrors that clock with one repeat.
        std::uint64_t reading = 5'000'000'000;
        int passes = 0;
        StatePair want{};
        for (;;) {
            ++passes;
            // A bound of 51 lets 0 come up along with the 50 states. Zero is then refused like a
            // clash, which costs a whole pass, and the replay has to count it the same way.
            const int p = replay.randomBelow(51);
            replay.seed(reading);
            reading += 10'000'000;
            const int q = replay.randomBelow(51);
            if (p != a && q != a && p != q && p != 0 && q != 0) {
                want = {p, q};
                break;
            }
        }
        ASSERT_EQ(got.first, want.first) << "seed " << seed;
        ASSERT_EQ(got.second, want.second) << "seed " << seed;
        ASSERT_EQ(clock.reads(), passes) << "one clock reading per pass, seed " << seed;
        // Equal results alone could hide an extra draw or reseed at the end of the call. Five more
        // equal draws show that both generators stand at the same point.
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(random.randomBelow(401), replay.randomBelow(401)) << "seed " << seed;
        passesSeen = std::max(passesSeen, passes);
    }
    // Guards the test itself: if every seed succeeded at once, the order of draws and reseeds over
    // repeated passes would go untested.
    EXPECT_GE(passesSeen, 3) << "the seeds should include calls that take several passes";
}

TEST(PickTwoOthers, ARejectedPairComesBackUntilTheClockMovesOn) {
    // Take a so that the first draw after seeding from the first reading is a itself:
    // every pass while the clock shows that reading draws q = a and is refused.
    constexpr int repeats = 25;
    SteppedClock probe(repeats);
    TickingClock unused;
    RandomNumbers firstAfterSeed(unused);
    // The probe's first read gives the reading that the clock under test will also show first, so
    // this generator foretells the draw that follows the reseed.
    firstAfterSeed.seed(probe.timeOfDayNanoseconds());
    const StateIndex a = firstAfterSeed.randomBelow(51);
    // Zero is not a state, so it cannot stand for the answer in this test.
    ASSERT_NE(a, 0) << "pick another starting reading for this test";

    // A new clock, because the probe has already used up one showing of the first reading.
    SteppedClock clock(repeats);
    RandomNumbers random(clock);
    random.seed(77);
    const auto [p, q] = pickTwoOthers(random, a, stateCount);
    // The first 25 reads all seed the same sequence and so draw a again. The earliest pass that
    // can succeed makes read 26, at 5.01 s, which is why both the count and the reading must have
    // moved on.
    EXPECT_GT(clock.reads(), repeats);
    EXPECT_GT(clock.reading(), 5'000'000'000U);
    EXPECT_NE(p, a);
    EXPECT_NE(q, a);
    EXPECT_NE(p, q);
}

TEST(PickTwoOthers, EndsForEveryStateWithTheRealClock) {
    SystemClock clock;
    RandomNumbers random(clock);
    // Here the seed is the actual time, so the draws differ from run to run. The checks are
    // therefore only rules that hold for any draw, over 200 calls for each state, and a retry loop
    // that never ended would show as a hang.
    random.reseedFromClock();
    for (StateIndex a = 1; a <= stateCount; ++a) {
        for (int i = 0; i < 200; ++i) {
            const auto [p, q] = pickTwoOthers(random, a, stateCount);
            ASSERT_TRUE(p >= 1 && p <= stateCount && q >= 1 && q <= stateCount);
            ASSERT_TRUE(p != a && q != a && p != q);
        }
    }
}

}  // namespace
}  // namespace triviast
