// Triviast: the program's entry. The game runs on the real terminal console.

#include "console/terminal_device.h"
#include "game/game.h"

int main() {
    triviast::TerminalDevice terminal = triviast::TerminalDevice::open();
    const int status = triviast::runGame(terminal.console());
    terminal.finish();
    return status;
}
