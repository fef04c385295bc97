#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace triviast {

// Turns the screen model into the bytes that make a terminal show it, sending only
// the cells that differ from what the terminal shows (its front buffer), and colour
// and cursor sequences only where they change. Pure: appends to a string.
class ScreenPainter {
public:
    // The terminal's contents are unknown (at start, after a resume, a resize or the
    // notice): the next paint blanks the window and draws every cell.
    void invalidate() { valid_ = false; }
    // Appends what shows rows 1..visibleRows of screen, then puts the cursor at the
    // screen's cursor (column 81 shows on column 80).
    void paint(const Screen& screen, int visibleRows, std::string& out);

private:
    void moveTo(int column, int row, std::string& out);
    [[nodiscard]] bool fitsCurrentColours(const Cell& cell) const;
    [[nodiscard]] int gapBytes(int row, int from, int to) const;
    void setColours(const Cell& cell, std::string& out);

    std::array<Cell, screenColumns * screenRows> front_{};
    bool valid_ = false;
    int row_ = 1;     // where the terminal's cursor is
    int column_ = 1;  // 0 when unknown (it rests on column 80 after writing there)
    int text_ = -1;   // the terminal's current colours; -1 for its default
    int background_ = -1;
};

}  // namespace triviast
