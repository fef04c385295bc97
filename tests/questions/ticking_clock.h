#pragma once
// A clock for the tests that build questions with no console: it starts at one
// second and every read moves it on by a microsecond, as the test console's clock
// does, so that a loop that reseeds from the clock and retries gets a new seed.

#include <cstdint>

#include "console/clock.h"

namespace triviast {

class TickingClock final : public Clock {
public:
    TickingClock() = default;
    // Starting at another reading, as the test console's clock after a wait.
    explicit TickingClock(std::uint64_t reading) : reading_(reading) {}
    std::uint64_t timeOfDayNanoseconds() override { return reading_ += 1'000; }

private:
    std::uint64_t reading_ = 1'000'000'000;
};

}  // namespace triviast
