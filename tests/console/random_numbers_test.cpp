/*
 * Seeds a generator, draws batches of numbers below a bound and checks their range, their spread
 * and how they depend on the seed. The draws helper advances the generator it is given, so a
 * second call continues the sequence unless a reseed comes between. Fixed seeds make the range,
 * spread and same-seed checks repeatable.
 */
#include "console/random_numbers.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_device.h"

namespace triviast {
namespace {

std::vector<int> draws(RandomNumbers& random, int n, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(random.randomBelow(n));
    return values;
}

TEST(RandomNumbers, StaysBelowTheBound) {
    TestDevice device;
    RandomNumbers random(device);
    random.seed(7);
    for (int n : {1, 2, 3, 4, 5, 8, 9, 10, 51, 401}) {
        for (int i = 0; i < 2000; ++i) {
            const int v = random.randomBelow(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
}

// Chi-square against the uniform distribution; the bounds are the 99.9% points.
double chiSquare(const std::vector<int>& values, int n) {
    // Each value must lie in 0 to n - 1, because it indexes counts unchecked. For 30000 values and
    // n = 3, expected is 10000; counts of 10100, 9900 and 10000 give 1 + 1 + 0 = 2.
    std::vector<double> counts(static_cast<std::size_t>(n));
    for (int v : values) counts[static_cast<std::size_t>(v)] += 1;
    const double expected = static_cast<double>(values.size()) / n;
    double sum = 0;
    for (double c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

TEST(RandomNumbers, IsUniform) {
    TestDevice device;
    RandomNumbers random(device);
    random.seed(12345);
    EXPECT_LT(chiSquare(draws(random, 3, 30000), 3), 13.8);     // 2 degrees of freedom
    EXPECT_LT(chiSquare(draws(random, 5, 50000), 5), 18.5);     // 4
    EXPECT_LT(chiSquare(draws(random, 51, 102000), 51), 86.7);  // 50
}

TEST(RandomNumbers, SameSeedSameSequence) {
    TestDevice device;
    RandomNumbers a(device);
    RandomNumbers b(device);
    a.seed(99);
    b.seed(99);
    EXPECT_EQ(draws(a, 401, 100), draws(b, 401, 100));
    // Only b starts over: a goes on with its draws 101 to 200 under seed 99.
    b.seed(100);
    EXPECT_NE(draws(a, 401, 100), draws(b, 401, 100));
}

TEST(RandomNumbers, EveryReseedFromTheClockGivesANewSequence) {
    // The test clock moves on at every read, like a real one read to the nanosecond.
    TestDevice device;
    RandomNumbers random(device);
    random.reseedFromClock();
    const auto first = draws(random, 401, 20);
    random.reseedFromClock();
    EXPECT_NE(first, draws(random, 401, 20));
}

}  // namespace
}  // namespace triviast
