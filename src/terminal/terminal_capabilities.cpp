#include "terminal/terminal_capabilities.h"

#include <term.h>
#include <unistd.h>

namespace triviast {

namespace {

bool hasString(const char* name) {
    const char* value = ::tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

}  // namespace

TerminalCapabilities readTerminalCapabilities() {
    TerminalCapabilities capabilities;
    int error = 0;
    // With an error variable setupterm reports a missing entry there instead of
    // printing; it writes nothing to the terminal.
    if (::setupterm(nullptr, STDOUT_FILENO, &error) != 0) return capabilities;  // 0 is OK
    capabilities.backColourErase = ::tigetflag(const_cast<char*>("bce")) > 0;
    capabilities.eraseCharacters = hasString("ech");
    capabilities.columnAndRowAddress = hasString("hpa") && hasString("vpa");
    ::del_curterm(cur_term);
    cur_term = nullptr;
    return capabilities;
}

}  // namespace triviast
