#pragma once
// The program's one time. A Moment is a point on the monotonic clock, which
// every device reads the same way: CLOCK_MONOTONIC in the terminal and the
// speaker, performance.now() in the page (which is what Emscripten's steady
// clock reads too); the test device keeps a virtual one. A Deadline is a moment
// waited for. Wall-clock time appears only as the time of day that seeds the
// random numbers and dates the sound log's lines (console/clock.h).

#include <chrono>

namespace triviast {

using MonotonicClock = std::chrono::steady_clock;
using Moment = MonotonicClock::time_point;
using Duration = MonotonicClock::duration;

// Whole milliseconds in a duration, rounded up; 0 for none or less.
constexpr int millisecondsIn(Duration duration) {
    if (duration <= Duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(duration).count());
}

struct Deadline {
    Moment at;

    static constexpr Deadline never() { return {Moment::max()}; }
    static constexpr Deadline after(Moment from, Duration wait) { return {from + wait}; }

    [[nodiscard]] constexpr bool isNever() const { return at == Moment::max(); }
    [[nodiscard]] constexpr bool passedAt(Moment now) const { return now >= at; }
    // What is left of the wait at `now`; zero once it has passed.
    [[nodiscard]] constexpr Duration leftAt(Moment now) const {
        return at > now ? at - now : Duration::zero();
    }
};

}  // namespace triviast
