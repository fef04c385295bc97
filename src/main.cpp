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
    triviast::TerminalDevice terminal = triviast::TerminalDevice::open();
    terminal.console().setToneOutput(&speaker);
    const int status = triviast::runGame(terminal.console());
    terminal.finish();
    // The game has heard its last note before its last key: nothing is left to
    // play out. (On a signal the program ends in the terminal, and the sound
    // server drops what it still holds.)
    speaker.close();
    return status;
}
