// Triviast in a web browser: the program's entry. The game runs on the page's
// console, its tones through the page's WebAudio.

#include "game/game.h"
#include "web/web_device.h"

int main() {
    triviast::WebDevice page;
    const int status = triviast::runGame(page.console());
    page.finish(status);
    return status;
}
