// Triviast: the program's entry. The game runs on the real terminal console, its
// tones through the speaker.

#include <clocale>

#include "game/game.h"
#include "sound/speaker.h"
#include "terminal/terminal_device.h"

int main() {
    // Characters in and out, and how many columns each takes, as the locale says.
    std::setlocale(LC_CTYPE, "");
    triviast::Speaker speaker;
    triviast::TerminalDevice terminal = triviast::TerminalDevice::open(&speaker);
    const int status = triviast::runGame(terminal.console());
    terminal.finish();
    return status;
}
