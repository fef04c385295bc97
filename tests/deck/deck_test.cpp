#include "deck/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "questions/ticking_clock.h"

namespace triviast {
namespace {

class DeckTest : public ::testing::Test {
protected:
    void SetUp() override {
        random.seed(20240611);
        initDeck(deck, title);
    }
    void markAllBut(std::initializer_list<int> left) {
        for (int n = 1; n <= deck.questionCount; ++n) deck.usedMark[n] = asked;
        for (int n : left) deck.usedMark[n] = unasked;
    }

    TickingClock device;
    RandomNumbers random{device};
    QuestionDeck deck;
    TitleLine title;
    Offer offer;
};

TEST_F(DeckTest, InitGivesEveryNumberACategoryAndClearsEveryMark) {
    EXPECT_EQ(deck.questionCount, 400);
    EXPECT_EQ(deck.turnCounter, 2);
    std::map<CategoryCode, int> numbersOf;
    for (int n = 1; n <= 400; ++n) {
        ASSERT_NE(categoryWithCode(deck.categoryOf[n]), nullptr) << "number " << n;
        ASSERT_EQ(deck.usedMark[n], unasked) << "number " << n;
        ++numbersOf[deck.categoryOf[n]];
    }
    ASSERT_EQ(numbersOf.size(), 8U);
    for (const auto& [code, count] : numbersOf) EXPECT_EQ(count, 50) << code;
    EXPECT_EQ(title.view(), "              MARBLELEAF SOFTWARE`S TRIVIAST");
    EXPECT_EQ(title.view().find_first_not_of(' '), 14U);
}

// What the player reads after answering the first and the last question of every
// block of fifty, built with the code the deck gives it: a block given another's
// code would word its facts wrongly, and its label would not name its questions.
struct EdgeCase {
    QuestionNumber n;
    std::string_view seen;  // a text only that category and state can show
};

const EdgeCase edgeCases[] = {
    {1, "MONTGOMERY IS THE CAPITAL OF ALABAMA."},
    {50, "CHEYENNE IS THE CAPITAL OF WYOMING."},
    {51, " BORDER ALABAMA."},
    {100, " BORDER WYOMING."},
    {101, "THE HEART OF DIXIE IS THE STATE NICKNAME OF ALABAMA."},
    {150, "THE EQUALITY STATE IS THE STATE NICKNAME OF WYOMING."},
    {151, "THE CAMELLIA IS THE STATE FLOWER OF ALABAMA."},
    {200, "THE INDIAN PAINTBRUSH IS THE STATE FLOWER OF WYOMING."},
    {201, "THE YELLOWHAMMER IS THE STATE BIRD OF ALABAMA."},
    {250, "THE MEADOWLARK IS THE STATE BIRD OF WYOMING."},
    {251, "THE SOUTHERN PINE IS THE STATE TREE OF ALABAMA."},
    {300, "THE COTTONWOOD IS THE STATE TREE OF WYOMING."},
    {301, "ALABAMA BECAME A STATE ON DECEMBER 14, 1819."},
    {350, "WYOMING BECAME A STATE ON JULY 10, 1890."},
    {351, ", WITH  51,700 SQUARE MILES."},
    {400, ", WITH  97,800 SQUARE MILES."},
};

TEST_F(DeckTest, EveryBlockEdgeIsAskedInItsOwnCategory) {
    for (const EdgeCase& edge : edgeCases) {
        for (int draw = 0; draw < 20; ++draw) {
            Question q;
            buildQuestion(random, edge.n, deck.categoryOf[edge.n], q);
            const std::string explained = q.explain1.str() + q.explain2.str() + q.explain3.str();
            EXPECT_NE(explained.find(edge.seen), std::string::npos) << edge.n << ": " << explained;
        }
    }
}

TEST_F(DeckTest, MarkAndRecycle) {
    markUsed(deck, 1);
    markUsed(deck, 400);
    EXPECT_EQ(deck.usedMark[1], asked);
    EXPECT_EQ(deck.usedMark[400], asked);
    EXPECT_EQ(deck.usedMark[2], unasked);
    deck.turnCounter = 400;
    const auto categories = deck.categoryOf;
    recycleDeck(deck);
    EXPECT_EQ(deck.turnCounter, 2);
    for (int n = 1; n <= 400; ++n) ASSERT_EQ(deck.usedMark[n], unasked) << n;
    // The categories survive a recycle.
    EXPECT_EQ(deck.categoryOf, categories);
}

// Played as the driver plays it: a full cycle of 397 turns, each picking one box,
// then the refill. Every offer is unasked at the time of its draw.
TEST_F(DeckTest, OffersAreUnaskedNumbersWithinTheDeckThroughAWholeCycle) {
    for (int turn = 1; turn <= 397; ++turn) {
        drawOffer(random, deck, offer);
        for (int box = 1; box <= 3; ++box) {
            const int n = offer.numbers[box];
            ASSERT_GE(n, 1) << "turn " << turn;
            ASSERT_LE(n, 400) << "turn " << turn;
            ASSERT_EQ(deck.usedMark[n], unasked) << "turn " << turn << " offered " << n << " again";
            ASSERT_EQ(offer.codes[box], deck.categoryOf[n]);
        }
        markUsed(deck, offer.numbers[1 + turn % 3]);
    }
    EXPECT_EQ(std::count(deck.usedMark.items.begin(), deck.usedMark.items.begin() + 400, unasked), 3);
}

TEST_F(DeckTest, TheLastThreeUnaskedNumbersAreTheOnlyOnesOffered) {
    markAllBut({7, 222, 399});
    const std::set<int> left{7, 222, 399};
    for (int i = 0; i < 200; ++i) {
        drawOffer(random, deck, offer);
        for (int box = 1; box <= 3; ++box)
            ASSERT_TRUE(left.contains(offer.numbers[box])) << offer.numbers[box];
    }
}

// With every number open, one attempt finds three categories about two times in
// three; six attempts leave a miss about once in six hundred offers.
TEST_F(DeckTest, SixAttemptsFindThreeDifferentCategories) {
    int different = 0;
    constexpr int offers = 5000;
    for (int i = 0; i < offers; ++i) {
        drawOffer(random, deck, offer);
        if (offer.codes[1] != offer.codes[2] && offer.codes[1] != offer.codes[3] &&
            offer.codes[2] != offer.codes[3])
            ++different;
    }
    EXPECT_GT(different, offers * 99 / 100);
}

// Three numbers left in three categories: an attempt succeeds 6 times in 27, so
// exactly six attempts succeed with 1 - (21/27)^6 = 0.779 (five would give 0.716,
// seven 0.828, unlimited 1).
TEST_F(DeckTest, TheSixthAttemptStandsWhenTheOthersFail) {
    markAllBut({1, 51, 101});
    int different = 0;
    constexpr int offers = 10000;
    for (int i = 0; i < offers; ++i) {
        drawOffer(random, deck, offer);
        if (offer.codes[1] != offer.codes[2] && offer.codes[1] != offer.codes[3] &&
            offer.codes[2] != offer.codes[3])
            ++different;
    }
    EXPECT_GT(different, offers * 76 / 100);
    EXPECT_LT(different, offers * 80 / 100);
}

TEST_F(DeckTest, OneCategoryLeftIsOfferedInAllThreeBoxes) {
    markAllBut({301, 302, 350});
    drawOffer(random, deck, offer);
    for (int box = 1; box <= 3; ++box) EXPECT_EQ(offer.codes[box], deck.categoryOf[301]);
}

TEST_F(DeckTest, PointValuesAreTheFiveMultiplesOfFiveEachEquallyLikely) {
    std::map<int, int> seen;
    constexpr int rounds = 5000;
    for (int i = 0; i < rounds; ++i) {
        drawPointValues(random, offer);
        for (int box = 1; box <= 3; ++box) ++seen[offer.points[box]];
    }
    ASSERT_EQ(seen.size(), 5U);
    for (int value : {5, 10, 15, 20, 25}) {
        EXPECT_GT(seen[value], rounds * 3 / 5 * 9 / 10) << value;
        EXPECT_LT(seen[value], rounds * 3 / 5 * 11 / 10) << value;
    }
}

// Boxes are drawn independently, so repeated values come up.
TEST_F(DeckTest, PointValuesOfARoundMayRepeat) {
    bool repeated = false;
    for (int i = 0; i < 100 && !repeated; ++i) {
        drawPointValues(random, offer);
        repeated = offer.points[1] == offer.points[2] || offer.points[2] == offer.points[3] ||
                   offer.points[1] == offer.points[3];
    }
    EXPECT_TRUE(repeated);
}

TEST_F(DeckTest, ShuffleKeepsTheValuesAndReachesEveryOrderAlike) {
    offer.points = {{5, 10, 25}};
    std::map<std::array<std::int16_t, 3>, int> orders;
    constexpr int turns = 6000;
    for (int i = 0; i < turns; ++i) {
        shufflePointValues(random, offer);
        auto sorted = offer.points.items;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::array<std::int16_t, 3>{5, 10, 25}));
        ++orders[offer.points.items];
    }
    ASSERT_EQ(orders.size(), 6U);
    for (const auto& [order, count] : orders) {
        EXPECT_GT(count, turns / 6 * 85 / 100);
        EXPECT_LT(count, turns / 6 * 115 / 100);
    }
}

}  // namespace
}  // namespace triviast
