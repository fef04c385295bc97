#pragma once
// The one thing the random numbers need from outside: the time of day. Every
// console device is a clock; SystemClock is the time of day alone, for the tools
// and tests that build questions with no console at all.

#include <cstdint>
#include <ctime>

namespace triviast {

// The time of day from the system, in nanoseconds: the one place it is read
// (for the random numbers' seed and the sound log's dates).
inline std::uint64_t systemTimeOfDayNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U + static_cast<std::uint64_t>(now.tv_nsec);
}

class Clock {
public:
    // The time of day in nanoseconds, for seeding the random numbers.
    virtual std::uint64_t timeOfDayNanoseconds() = 0;

protected:
    Clock() = default;
    Clock(const Clock&) = default;
    Clock& operator=(const Clock&) = default;
    ~Clock() = default;
};

class SystemClock final : public Clock {
public:
    std::uint64_t timeOfDayNanoseconds() override { return systemTimeOfDayNanoseconds(); }
};

}  // namespace triviast
