#pragma once
// The same screens drawn by ncurses, for comparison: a program of the kind people
// write with it, which draws each screen into its window and refreshes once, on
// xterm-256color, every cell in a colour pair on black. Measurement only: the game
// never uses it.

#include <cstddef>
#include <cstdio>

#include "console/screen.h"

struct screen;

namespace triviast {

class NcursesPainter {
public:
    NcursesPainter();
    ~NcursesPainter();
    NcursesPainter(const NcursesPainter&) = delete;
    NcursesPainter& operator=(const NcursesPainter&) = delete;

    // Draws the screen and refreshes: the bytes ncurses wrote for it.
    std::size_t paint(const Screen& screen);

private:
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    struct screen* session_ = nullptr;
    long written_ = 0;
};

}  // namespace triviast
