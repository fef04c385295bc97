#pragma once
// A console device that has nothing but the real time of day, for the draws that
// reseed from the clock: nothing else of it is used.

#include <cstdint>
#include <ctime>

#include "console/device.h"

namespace triviast {

class RealClockDevice final : public ConsoleDevice {
public:
    void present(const Screen&) override {}
    Key nextKey() override { return plainKey(KeyKind::Enter); }
    void startTone(int) override {}
    void stopTone() override {}
    void sleepMilliseconds(int) override {}
    std::uint64_t timeOfDayNanoseconds() override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U +
               static_cast<std::uint64_t>(now.tv_nsec);
    }
};

}  // namespace triviast
