// Triviast in a terminal: the program's entry. It reads its options, builds the
// console over the terminal's device, with the speaker as its tone output, runs the
// game, and ends the program however the game ends: by itself, or by what the
// device met (the terminal gone, a signal), which the device reports.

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

void say(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
}

// What the command line asked for. An option sets one of these; main acts on them.
struct Choices {
    bool help = false;
    bool version = false;
    bool plain = false;
};

struct Option {
    std::string_view name;
    std::string_view text;  // its line in --help, after the name
    bool Choices::*sets;
};

// Every option, in the order --help lists them. The manual's SYNOPSIS and OPTIONS
// name the same ones (tests/programs/test_options.py compares them).
constexpr Option options[] = {
    {"--help", "show this help and exit", &Choices::help},
    {"--version", "show the name and version and exit", &Choices::version},
    {"--plain", "play as plain lines of text, as with TERM=dumb (a screen reader)", &Choices::plain},
};

std::string helpText() {
    std::string text =
        "Usage: triviast [OPTION]\n"
        "A multiple-choice trivia game about the fifty United States for one to four\n"
        "players or teams sharing one keyboard, in a terminal of at least 80x24.\n"
        "\n"
        "Keys: 1-4, A-C, Y/N choose; Enter ends a name; Ctrl-C leaves; Ctrl-Z suspends.\n"
        "\n"
        "Options:\n";
    for (const Option& option : options) {
        text += "  ";
        text += option.name;
        text.append(option.name.size() < 12 ? 12 - option.name.size() : 1, ' ');
        text += option.text;
        text += '\n';
    }
    text += "\nThe manual: man 6 triviast\n";
    return text;
}

// Writes what --help or --version asked for; a write that fails (a full disk, a
// closed pipe) is an error, as in GNU programs.
int answer(const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) != 0 || !written) {
        say("triviast: cannot write to standard output\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Choices choices;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const Option* found = nullptr;
        for (const Option& option : options) {
            if (option.name == argument) {
                found = &option;
            }
        }
        if (found == nullptr) {
            // Named as typed, but for what could act on the terminal (any byte not ASCII text).
            std::string named(argument);
            for (char& c : named)
                if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte > 0x7E) c = '?';
            say("triviast: unknown argument '" + named + "' (triviast --help lists the options)\n");
            return 2;
        }
        choices.*(found->sets) = true;
    }
    if (choices.help) {
        return answer(helpText());
    }
    if (choices.version) {
        return answer("triviast " TRIVIAST_VERSION
                      "\n"
                      "Copyright (c) 2026 The Triviast developers\n"
                      "Free software under the MIT licence: copy, share and change it; no warranty.\n");
    }

    // Characters in and out, and how many columns each takes, as the locale says.
    std::setlocale(LC_CTYPE, "");
    // The sound's troubles go to the file TRIVIAST_LOG names, if any: standard
    // error is the screen.
    triviast::Speaker speaker(triviast::SoundLog::openAppending(std::getenv("TRIVIAST_LOG")));
    const triviast::OpenedTerminal opened = triviast::TerminalDevice::open(choices.plain);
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
