#pragma once
// The one seam between the console and what is behind it: the real terminal
// (TerminalDevice), the page (WebDevice) or the scripted test console (TestDevice).
// A device reports what happened and when, on the one clock (console/moment.h);
// the rules (which keys count, how long to wait) are the console's. The tones go
// their own way, through a ToneOutput (console/tone_output.h).

#include <cstdint>
#include <string>

#include "console/clock.h"
#include "console/key.h"
#include "console/meaning.h"
#include "console/moment.h"
#include "console/screen.h"

namespace triviast {

class ConsoleDevice : public Clock {
public:
    ConsoleDevice() = default;
    ConsoleDevice(const ConsoleDevice&) = delete;
    ConsoleDevice& operator=(const ConsoleDevice&) = delete;

    // Make the screen model visible, and what it means (console/meaning.h) known to
    // what presents that. Called before every key read and every wait.
    virtual void present(const Screen& screen, const Meaning& meaning) = 0;
    // The next key typed, in the order typed, with when it was typed; blocks
    // until there is one. Keys typed during a wait come here too.
    virtual TypedKey nextKey() = 0;
    // Returns once the deadline has passed on now()'s clock.
    virtual void waitUntil(Deadline deadline) = 0;
    // The moment it is, on the monotonic clock.
    virtual Moment now() = 0;
    // And, as a Clock, timeOfDayNanoseconds for seeding the random numbers.

protected:
    virtual ~ConsoleDevice() = default;
};

// Thrown by a device that met the end of the program from outside (the terminal
// gone, a signal to end): it has given back what it held, and the program's entry
// ends the program with `status`, saying `message` (if any) on standard error.
struct DeviceEnded {
    int status;
    std::string message;
};

}  // namespace triviast
