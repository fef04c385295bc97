#pragma once
// The one random number generator of the run (xoshiro256**), seeded from the clock
// of a console device or, in tests, from a fixed seed.

#include <array>
#include <cstdint>

namespace triviast {

class ConsoleDevice;

class RandomNumbers {
public:
    explicit RandomNumbers(ConsoleDevice& clock);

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

    ConsoleDevice& clock_;
    std::array<std::uint64_t, 4> state_{};
};

}  // namespace triviast
