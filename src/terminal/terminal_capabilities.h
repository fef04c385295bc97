#pragma once
// What the terminal says of itself in the terminfo database, read through the
// installed terminfo library. Kept apart: <term.h> defines macros by the names of
// capabilities (columns, lines) that must not reach the rest of the code.

namespace triviast {

// Whether the terminal named by TERM erases in the background colour set (terminfo's
// bce). False when TERM is unknown to the database or it says nothing.
bool terminalErasesInBackgroundColour();

}  // namespace triviast
