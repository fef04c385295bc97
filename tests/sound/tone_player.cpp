// Plays notes through the real Speaker from a real Console, as the game plays
// them, for the sound tests. Arguments, in order:
//   F/MS  start a tone of F Hz, wait MS milliseconds, stop the tone
//   +MS   wait MS milliseconds with the tone off
//   ~MS   a key read that takes MS milliseconds (the laid notes are heard first)
//   ^F    start a tone of F Hz and leave it on
//   @     a key read, then the time noted: the steady clock in nanoseconds, one
//         line on descriptor 3 (when it is open), for the tests that time the
//         sound from outside; what follows is what that key started
//   !     end at once, as on a signal: closeAtOnce
//   ?PATH a key read that waits until the file PATH exists (the tests' cue to go
//         on once they have done something to the sound server)
// At the end a key read, as the game reads one after every jingle, unless the
// last argument is "!". Exits 0 once the speaker is gone, 2 on a malformed
// argument. Prints nothing; the sound's troubles go to the file TRIVIAST_LOG
// names, opened as the game opens it.

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "console/console.h"
#include "console/device.h"
#include "sound/sound_log.h"
#include "sound/speaker.h"

namespace {

using Clock = std::chrono::steady_clock;

// The terminal console's clock without the terminal: its key reads come when
// the arguments say.
class PlayerDevice final : public triviast::ConsoleDevice {
public:
    void present(const triviast::Screen&, const triviast::Meaning&) override {}
    triviast::TypedKey nextKey() override { return {triviast::plainKey(triviast::KeyKind::Enter), now()}; }
    void waitUntil(triviast::Deadline deadline) override { std::this_thread::sleep_until(deadline.at); }
    triviast::Moment now() override { return triviast::MonotonicClock::now(); }
    std::uint64_t timeOfDayNanoseconds() override { return 0; }
};

bool parseNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

void noteTime() {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
    const std::string line = std::to_string(now.count()) + "\n";
    [[maybe_unused]] const auto written = ::write(3, line.data(), line.size());
}

}  // namespace

int main(int argc, char** argv) {
    triviast::Speaker speaker(triviast::SoundLog::openAppending(std::getenv("TRIVIAST_LOG")));
    PlayerDevice device;
    triviast::Console console(device);
    console.setToneOutput(&speaker);
    bool endedAtOnce = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        int milliseconds = 0;
        int frequency = 0;
        endedAtOnce = false;
        if (argument.starts_with('+') && parseNumber(argument.substr(1), milliseconds)) {
            console.waitMilliseconds(milliseconds);
        } else if (argument.starts_with('~') && parseNumber(argument.substr(1), milliseconds)) {
            console.readKey();
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        } else if (argument == "@") {
            console.readKey();
            noteTime();
        } else if (argument.starts_with('?')) {
            console.readKey();
            const std::string path(argument.substr(1));
            while (::access(path.c_str(), F_OK) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else if (argument == "!") {
            speaker.closeAtOnce();
            endedAtOnce = true;
        } else if (argument.starts_with('^') && parseNumber(argument.substr(1), frequency)) {
            console.startTone(frequency);
        } else if (const auto slash = argument.find('/'); slash != std::string_view::npos) {
            if (!parseNumber(argument.substr(0, slash), frequency) ||
                !parseNumber(argument.substr(slash + 1), milliseconds)) {
                return 2;
            }
            console.startTone(frequency);
            console.waitMilliseconds(milliseconds);
            console.stopTone();
        } else {
            return 2;
        }
    }
    if (!endedAtOnce) console.readKey();
    return 0;
}
