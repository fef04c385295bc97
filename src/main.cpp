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
    const triviast::OpenedTerminal opened = triviast::TerminalDevice::open(&speaker);
    if (!opened.device) {
        std::fwrite(opened.failure.data(), 1, opened.failure.size(), stderr);
        return 1;
    }
    const int status = triviast::runGame(opened.device->console());
    opened.device->finish();
    return status;
}
