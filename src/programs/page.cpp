// Triviast in a web browser: the program's entry. It builds the console over the
// page's device, which is its tone output too, and runs the game; the page stays
// open after the end, so a key there starts the game again from its opening.

#include "console/console.h"
#include "game/game.h"
#include "web/web_device.h"

namespace {
// Static, not on the stack: with its screen models and sample buffers the device,
// and the console with its screen, are larger than the 64 KB stack a WebAssembly
// program gets by default.
triviast::WebDevice page;
triviast::Console console(page);
}  // namespace

int main() {
    console.setToneOutput(&page);
    for (;;) {
        const int status = triviast::runGame(console);
        page.finish(console.screen(), console.meaning(), status);
        page.awaitNextGame();
    }
}
