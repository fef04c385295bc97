#pragma once
// What the terminal says of itself in the terminfo database, read through the
// installed terminfo library. Kept apart: <term.h> defines macros by the names of
// capabilities (columns, lines) that must not reach the rest of the code.

namespace triviast {

struct TerminalCapabilities {
    bool backColourErase = false;      // bce: erased cells take the background set
    bool eraseCharacters = false;      // ech: ESC [ n X
    bool columnAndRowAddress = false;  // hpa and vpa: ESC [ n G and ESC [ n d
};

// The capabilities of the terminal named by TERM; none when the database does not
// know it.
TerminalCapabilities readTerminalCapabilities();

}  // namespace triviast
