// Triviast in a web browser: the program's entry. The game runs on the page's
// console, its tones through the page's WebAudio.

#include "game/game.h"
#include "web/web_device.h"

namespace {
// Static, not on the stack: with its screen models and sample buffers the device
// is larger than the 64 KB stack a WebAssembly program gets by default.
triviast::WebDevice page;
}  // namespace

int main() {
    const int status = triviast::runGame(page.console());
    page.finish(status);
    return status;
}
