// Triviast: the program's entry. The game runs on the real terminal console, its
// tones through the speaker.

#include <clocale>
#include <cstdio>

#include "game/game.h"
#include "sound/speaker.h"
#include "terminal/terminal_device.h"

int main() {
    // Characters in and out, and how many columns each takes, as the locale says.
    std::setlocale(LC_CTYPE, "");
    triviast::Speaker speaker;
    const triviast::OpenedTerminal opened = triviast::TerminalDevice::open();
    if (!opened.device) {
        std::fwrite(opened.failure.data(), 1, opened.failure.size(), stderr);
        return 1;
    }
    opened.device->console().setToneOutput(&speaker);
    const int status = triviast::runGame(opened.device->console());
    opened.device->finish();
    // The game has heard its last note before its last key: nothing is left to
    // play out. (On a signal the program ends in the terminal, and the sound
    // server drops what it still holds.)
    speaker.close();
    return status;
}
