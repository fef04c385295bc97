/*
 * Turns four words of shared state into uniform small integers. The range methods all draw through
 * randomBelow and next, so a seed fixes the whole sequence and one extra draw shifts every later
 * result. Construction seeds with 0, which repeats until a reseed.
 */
#include "console/random_numbers.h"

#include <cassert>
#include <limits>

namespace triviast {

namespace {

// k must be 1..63: a shift by 64 is undefined.
std::uint64_t rotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// splitmix64 spreads one seed over the four words of state, never all zero.
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

RandomNumbers::RandomNumbers(Clock& clock) : clock_(clock) {
    seed(0);
}

void RandomNumbers::seed(std::uint64_t value) {
    for (auto& word : state_) word = splitMix(value);
}

void RandomNumbers::reseedFromClock() {
    seed(clock_.timeOfDayNanoseconds());
}

std::uint64_t RandomNumbers::next() {
    const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    // Taken before state_[1] changes below; the order of these steps defines the sequence.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
}

int RandomNumbers::randomBelow(int n) {
    assert(n >= 1);
    const auto bound = static_cast<std::uint64_t>(n);
    // Reject the top sliver that would make the low values more likely.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return static_cast<int>(x % bound);
}

// n must be at least 1: with 0 every draw is 0 and the loop never ends.
int RandomNumbers::oneUpTo(int n) {
    int value = randomBelow(n + 1);
    while (value == 0) value = randomBelow(n + 1);
    return value;
}

std::array<int, 3> RandomNumbers::orderOfThree() {
    const int a = oneUpTo(3);
    int b = oneUpTo(3);
    while (b == a) b = oneUpTo(3);
    // The three sum to 6: 3 and 1 leave 2.
    return {a, b, 6 - a - b};
}

}  // namespace triviast
