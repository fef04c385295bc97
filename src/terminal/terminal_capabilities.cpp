#include "terminal/terminal_capabilities.h"

#include <term.h>
#include <unistd.h>

namespace triviast {

bool terminalErasesInBackgroundColour() {
    int error = 0;
    // With an error variable setupterm reports a missing entry there instead of
    // printing; it writes nothing to the terminal.
    if (::setupterm(nullptr, STDOUT_FILENO, &error) != 0) return false;  // 0 is OK
    const bool erases = ::tigetflag(const_cast<char*>("bce")) > 0;
    ::del_curterm(cur_term);
    cur_term = nullptr;
    return erases;
}

}  // namespace triviast
