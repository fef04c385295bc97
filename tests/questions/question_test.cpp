/*
 * Checks that shuffling a question's choices keeps the answer letter on the right choice, is even
 * over all orders, and leaves the other texts alone. The generator has a fixed seed, so the counts
 * behind the chi-square tests are the same on every run.
 */
#include "questions/question.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "questions/marked_question.h"
#include "questions/statistics.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

class Shuffle : public testing::Test {
protected:
    Shuffle() { random.seed(31); }
    TickingClock device;
    RandomNumbers random{device};
};

TEST_F(Shuffle, TheLetterFollowsTheRightAnswer) {
    std::map<std::string, int> orders;
    std::vector<double> letters(3);
    constexpr int shuffles = 60000;
    for (int i = 0; i < shuffles; ++i) {
        Question q;
        q.choice1 = "RIGHT.";
        q.choice2 = "WRONG ONE.";
        q.choice3 = "WRONG TWO.";
        shuffleChoices(random, q);
        const std::array<std::string, 3> now{q.choice1.str(), q.choice2.str(), q.choice3.str()};
        ASSERT_TRUE(q.answerLetter == 'A' || q.answerLetter == 'B' || q.answerLetter == 'C');
        const auto letter = static_cast<std::size_t>(q.answerLetter - 'A');
        ASSERT_EQ(now[letter], "RIGHT.");
        // Sorting a copy shows that the three texts are still all there, with none lost or
        // doubled, whatever their order.
        auto sorted = now;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::array<std::string, 3>{"RIGHT.", "WRONG ONE.", "WRONG TWO."}));
        letters[letter] += 1;
        orders[now[0] + now[1] + now[2]] += 1;
    }
    // An order never drawn would have no entry in the map, and the counts would no longer line up
    // with the six shares below.
    ASSERT_EQ(orders.size(), 6U);
    std::vector<double> orderCounts;
    for (const auto& [order, count] : orders) orderCounts.push_back(count);
    // Each of the 6 orders is expected 10000 times in 60000 shuffles, with 5 degrees of freedom;
    // each letter 20000 times, with 2.
    const ChiSquare byOrder = chiSquare(orderCounts, std::vector<double>(6, 1.0 / 6));
    EXPECT_LT(byOrder.value, chiSquareBound(5));
    const ChiSquare byLetter = chiSquare(letters, std::vector<double>(3, 1.0 / 3));
    EXPECT_LT(byLetter.value, chiSquareBound(2));
}

TEST_F(Shuffle, MovesOnlyTheChoices) {
    Question q = markedQuestion();
    shuffleChoices(random, q);
    EXPECT_EQ(q.line1.view(), "L1");
    EXPECT_EQ(q.line2.view(), "L2");
    EXPECT_EQ(q.explain1.view(), "E1");
    EXPECT_EQ(q.explain2.view(), "E2");
    EXPECT_EQ(q.explain3.view(), "E3");
}

}  // namespace
}  // namespace triviast
