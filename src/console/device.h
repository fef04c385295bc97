#pragma once
// The one seam between the console and what is behind it: the real terminal
// (TerminalDevice), the page (WebDevice) or the scripted test console (TestDevice).
// The tones go their own way, through a ToneOutput (console/tone_output.h).

#include <cstdint>

#include "console/clock.h"
#include "console/key.h"
#include "console/screen.h"

namespace triviast {

class ConsoleDevice : public Clock {
public:
    ConsoleDevice() = default;
    ConsoleDevice(const ConsoleDevice&) = delete;
    ConsoleDevice& operator=(const ConsoleDevice&) = delete;

    // Make the screen model visible. Called before every key read and every wait.
    virtual void present(const Screen& screen) = 0;
    // Block until one key is pressed and return it decoded.
    virtual Key nextKey() = 0;
    virtual void sleepMilliseconds(int milliseconds) = 0;
    // Forget the keys typed during the last sleep: they were typed at a screen the
    // player had not seen yet. Keys typed before the sleep began are kept.
    virtual void dropKeysTypedDuringSleep() = 0;
    // And, as a Clock, timeOfDayNanoseconds for seeding the random numbers.

protected:
    virtual ~ConsoleDevice() = default;
};

}  // namespace triviast
