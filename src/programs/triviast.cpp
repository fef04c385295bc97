// Triviast in a terminal: the program's entry. It builds the console over the
// terminal's device, with the speaker as its tone output, runs the game, and ends
// the program however the game ends: by itself, or by what the device met (the
// terminal gone, a signal), which the device reports.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "game/game.h"
#include "sound/sound_log.h"
#include "sound/speaker.h"
#include "terminal/terminal_device.h"

namespace {

// The one option, and what it does in a line (for the options' help).
constexpr std::string_view plainOption = "--plain";
constexpr std::string_view plainOptionDescription =
    "play as plain lines of text, for a screen reader or a braille display";

void say(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    bool plain = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == plainOption) {
            plain = true;
            continue;
        }
        // Named as typed, but for what could act on the terminal (any byte not ASCII text).
        std::string named(argv[i]);
        for (char& c : named)
            if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte > 0x7E) c = '?';
        say("triviast: unknown argument: ");
        say(named);
        say(" (the one option is --plain: ");
        say(plainOptionDescription);
        say(")\n");
        return 2;
    }
    // Characters in and out, and how many columns each takes, as the locale says.
    std::setlocale(LC_CTYPE, "");
    // The sound's troubles go to the file TRIVIAST_LOG names, if any: standard
    // error is the screen.
    triviast::Speaker speaker(triviast::SoundLog::openAppending(std::getenv("TRIVIAST_LOG")));
    const triviast::OpenedTerminal opened = triviast::TerminalDevice::open(plain);
    if (!opened.device) {
        say(opened.failure);
        return 1;
    }
    triviast::TerminalDevice& terminal = *opened.device;
    // On the heap: its screen model is some 32 KB, half of what a small stack limit
    // (ulimit -s 64) leaves the whole program.
    const auto model = std::make_unique<triviast::Console>(terminal);
    triviast::Console& console = *model;
    console.setToneOutput(&speaker);
    try {
        const int status = triviast::runGame(console);
        // A signal's status, if one came meanwhile.
        const int ended = terminal.finish(console.screen(), console.meaning());
        // The game has heard its last note before its last key: nothing is left to
        // play out.
        speaker.close();
        return ended != 0 ? ended : status;
    } catch (const triviast::DeviceEnded& end) {
        // The terminal is given back; what the sound server still holds is dropped.
        speaker.closeAtOnce();
        say(end.message);
        return end.status;
    }
}
