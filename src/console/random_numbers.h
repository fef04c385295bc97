#pragma once
// The one random number generator of the run (xoshiro256**), seeded from a clock
// (the console device's, in the game) or, in tests, from a fixed seed.

#include <array>
#include <cstdint>

#include "console/clock.h"

namespace triviast {

class RandomNumbers {
public:
    explicit RandomNumbers(Clock& clock);

    // A uniform integer in 0..n-1, without modulo bias. n must be at least 1.
    int randomBelow(int n);
    // A uniform integer in 1..n, as randomBelow(n + 1) drawn again while it is 0.
    int oneUpTo(int n);
    // 1, 2 and 3 in a random order: the first two drawn by oneUpTo(3), the second
    // again while it equals the first, the third what is left.
    std::array<int, 3> orderOfThree();
    // Seed from the time of day, read to the nanosecond.
    void reseedFromClock();
    void seed(std::uint64_t value);

private:
    std::uint64_t next();

    Clock& clock_;
    std::array<std::uint64_t, 4> state_{};
};

}  // namespace triviast
