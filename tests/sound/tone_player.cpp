// Plays notes through the real Speaker, driven as the terminal console drives it,
// for the sound tests. Arguments, in order:
//   F/MS  start a tone of F Hz, wait MS milliseconds, stop the tone
//   +MS   wait MS milliseconds with the tone off
//   ~MS   sleep MS milliseconds without a wait of the game (as while it reads a key)
//   ^F    start a tone of F Hz and leave it on
//   @     note the time: the steady clock in nanoseconds, one line on descriptor 3
//         (when it is open), for the tests that time the sound from outside
//   !     end at once, as on a signal: closeAtOnce
//   ?PATH sleep until the file PATH exists, without a wait of the game (the tests'
//         cue to go on once they have done something to the sound server)
// Exits 0 once the speaker is gone, 2 on a malformed argument. Prints nothing.

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "sound/speaker.h"

namespace {

using Clock = std::chrono::steady_clock;

bool parseNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// The terminal console's wait: the deadline first, then the sound, then the sleep.
void waitMilliseconds(triviast::Speaker& speaker, int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    speaker.advance(milliseconds);
    std::this_thread::sleep_until(deadline);
}

void noteTime() {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
    const std::string line = std::to_string(now.count()) + "\n";
    [[maybe_unused]] const auto written = ::write(3, line.data(), line.size());
}

}  // namespace

int main(int argc, char** argv) {
    triviast::Speaker speaker;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        int milliseconds = 0;
        int frequency = 0;
        if (argument.starts_with('+') && parseNumber(argument.substr(1), milliseconds)) {
            waitMilliseconds(speaker, milliseconds);
        } else if (argument.starts_with('~') && parseNumber(argument.substr(1), milliseconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        } else if (argument == "@") {
            noteTime();
        } else if (argument.starts_with('?')) {
            const std::string path(argument.substr(1));
            while (::access(path.c_str(), F_OK) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else if (argument == "!") {
            speaker.closeAtOnce();
        } else if (argument.starts_with('^') && parseNumber(argument.substr(1), frequency)) {
            speaker.startTone(frequency);
        } else if (const auto slash = argument.find('/'); slash != std::string_view::npos) {
            if (!parseNumber(argument.substr(0, slash), frequency) ||
                !parseNumber(argument.substr(slash + 1), milliseconds)) {
                return 2;
            }
            speaker.startTone(frequency);
            waitMilliseconds(speaker, milliseconds);
            speaker.stopTone();
        } else {
            return 2;
        }
    }
    return 0;
}
