// A small program on the terminal console, for the tests that drive it through a
// pseudo-terminal. It draws a screen through the Console and echoes every key:
//   row 1  "TERMINAL DEMO" in light red
//   row 6  "KEY n KIND" for the last key read (n counts from 1)
//   row 7  "SELECTION " and the key as the game would show it, then "|"
//   rows 12..22  one letter per key read (see kindLetters)
// Commands in the default mode: q ends, l reads a line of at most 10 characters at
// row 9 and shows it on row 10 as "LINE [text]", w waits 300 ms and W 10 s (row 11
// says how long it took), c writes one letter in each of the 16 colours on row 13,
// s writes a text with an escape sequence in it on row 14, e writes to standard
// error (and at the end, once the terminal is given back, again), t sounds a tone,
// j sounds one through a 2 s wait, as long as a jingle, k has it write its blocked
// signals at the end, once the terminal is given back ("SIGBLK" and the hex mask
// of /proc/self/status).
// "terminal_demo echo N" only echoes, and ends after N keys. A first argument
// --plain opens the terminal in plain mode, as the game's does.

#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "sound/speaker.h"
#include "terminal/terminal_device.h"

namespace {

using triviast::Console;
using triviast::Key;
using triviast::KeyKind;

// One letter per kind of key, in KeyKind's order.
constexpr std::string_view kindLetters = "cEBTXKSUI";
constexpr std::string_view kindNames[] = {"CHARACTER", "ENTER",   "BACKSPACE",   "TAB",    "ESCAPE",
                                          "CONTROL",   "SPECIAL", "UNPRINTABLE", "INVALID"};

void showKey(Console& console, const Key& key, int count) {
    console.setTextColour(triviast::lightGreen);
    console.moveCursor(1, 6);
    console.clearToLineEnd();
    console.writeText("KEY ");
    console.writeNumber(static_cast<std::int16_t>(count));
    console.writeText(" ");
    console.writeText(kindNames[static_cast<int>(key.kind)]);
    console.moveCursor(1, 7);
    console.clearToLineEnd();
    console.writeText("SELECTION ");
    console.writeKey(key);
    console.writeText("|");
    const int slot = (count - 1) % (11 * triviast::screenColumns);
    console.moveCursor(slot % triviast::screenColumns + 1, 12 + slot / triviast::screenColumns);
    console.setTextColour(triviast::white);
    console.writeChar(static_cast<char32_t>(kindLetters[static_cast<int>(key.kind)]));
}

void waitAndTell(Console& console, int milliseconds) {
    const auto start = std::chrono::steady_clock::now();
    console.waitMilliseconds(milliseconds);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    console.moveCursor(1, 11);
    console.clearToLineEnd();
    console.writeText("WAITED ");
    console.writeNumber(static_cast<std::int16_t>(std::min<long long>(took, 32767)));
    console.writeText(" MS");
}

}  // namespace

namespace {

bool wroteToStandardError = false;
bool tellBlockedSignals = false;

void writeBlockedSignals() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (!std::string_view(line).starts_with("SigBlk:")) continue;
        const char* mask = line + 7;
        while (*mask == '\t' || *mask == ' ') ++mask;
        std::fprintf(stderr, "SIGBLK %s", mask);
    }
    std::fclose(status);
}

int play(Console& console, triviast::TerminalDevice& terminal, int argc, char** argv) {
    const bool echoOnly = argc >= 3 && std::string_view(argv[1]) == "echo";
    const int keysToEcho = echoOnly ? std::atoi(argv[2]) : 0;

    console.setBackgroundColour(triviast::black);
    console.clearScreen();
    console.setTextColour(triviast::lightRed);
    console.writeText("TERMINAL DEMO");
    console.setTextColour(triviast::lightGreen);
    console.moveCursor(1, 3);
    console.writeText(echoOnly ? "ECHOING KEYS" : "Q QUITS  L LINE  W WAIT  C COLOURS");

    for (int count = 1;; ++count) {
        console.setTextColour(triviast::lightGreen);
        console.moveCursor(1, 5);
        console.writeText("KEY? ");
        const Key key = console.readKey();
        showKey(console, key, count);
        if (echoOnly) {
            if (count >= keysToEcho) break;
            continue;
        }
        if (key == triviast::characterKey(U'q')) break;
        if (key == triviast::characterKey(U'l')) {
            console.moveCursor(1, 9);
            console.clearToLineEnd();
            console.writeText("NAME? ");
            const std::string line = console.readLine(10);
            console.moveCursor(1, 10);
            console.clearToLineEnd();
            console.writeText("LINE [");
            console.writeText(line);
            console.writeText("]");
        } else if (key == triviast::characterKey(U'w')) {
            waitAndTell(console, 300);
        } else if (key == triviast::characterKey(U'W')) {
            waitAndTell(console, 10000);
        } else if (key == triviast::characterKey(U'c')) {
            console.moveCursor(1, 13);
            for (int colour = 0; colour < 16; ++colour) {
                console.setTextColour(colour);
                console.writeChar(static_cast<char32_t>(U'A' + colour));
            }
        } else if (key == triviast::characterKey(U's')) {
            console.moveCursor(1, 14);
            console.writeText("X\x1B[2J\x07Y");
        } else if (key == triviast::characterKey(U'e')) {
            std::fputs("STDERR NOISE\n", stderr);
            std::fflush(stderr);
            wroteToStandardError = true;
        } else if (key == triviast::characterKey(U'k')) {
            tellBlockedSignals = true;
        } else if (key == triviast::characterKey(U't')) {
            console.startTone(880);
            console.waitMilliseconds(30);
            console.stopTone();
        } else if (key == triviast::characterKey(U'j')) {
            console.startTone(660);
            waitAndTell(console, 2000);
            console.stopTone();
        }
    }
    // The last screen is left as it is, with a closing line written after the last read.
    console.moveCursor(1, 23);
    console.setTextColour(triviast::yellow);
    console.writeText("GOODBYE");
    return terminal.finish(console.screen(), console.meaning());
}

// As the game's entry: an end the terminal met ends the demo, the sound dropped.
int run(int argc, char** argv) {
    triviast::Speaker speaker;
    const bool plain = argc >= 2 && std::string_view(argv[1]) == "--plain";
    if (plain) {
        --argc;
        ++argv;
    }
    const triviast::OpenedTerminal opened = triviast::TerminalDevice::open(plain);
    if (!opened.device) {
        std::fputs(opened.failure.c_str(), stderr);
        return 1;
    }
    // On the heap, as in the game's entry: a small stack limit leaves no room for it.
    const auto model = std::make_unique<Console>(*opened.device);
    Console& console = *model;
    console.setToneOutput(&speaker);
    try {
        const int status = play(console, *opened.device, argc, argv);
        speaker.close();
        return status;
    } catch (const triviast::DeviceEnded& end) {
        speaker.closeAtOnce();
        std::fwrite(end.message.data(), 1, end.message.size(), stderr);
        return end.status;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    const int status = run(argc, argv);
    // The terminal is given back by now, and standard error with it.
    if (wroteToStandardError) std::fputs("STDERR BACK\n", stderr);
    if (tellBlockedSignals) writeBlockedSignals();
    return status;
}
