#pragma once
// The 80x25 text screen as cells. This model is the truth; a terminal only shows it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/key.h"
#include "console/utf8.h"

namespace triviast {

inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;

// The sixteen text colours, numbered as on the PC; backgrounds use 0..7.
enum Colour : std::uint8_t {
    black,
    blue,
    green,
    cyan,
    red,
    magenta,
    brown,
    lightGrey,
    darkGrey,
    lightBlue,
    lightGreen,
    lightCyan,
    lightRed,
    lightMagenta,
    yellow,
    white,
};

// The right half of a character two columns wide: the cell after it holds this.
// Beyond Unicode, so no typed or written character can be it.
inline constexpr char32_t wideTail = 0x110000;

// Combining marks kept on one cell, after its character; further ones are dropped.
inline constexpr std::size_t marksPerCell = 2;

struct Cell {
    // A character one or two columns wide (see characterWidth), or wideTail.
    char32_t character = U' ';
    std::uint8_t text = lightGrey;
    std::uint8_t background = black;
    std::array<char32_t, marksPerCell> marks{};  // combining marks drawn on the character; 0 ends them
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
    std::array<Cell, screenColumns * screenRows> cells{};
    int cursorColumn = 1;  // 1..81; 81 means past the last column, where writing is dropped
    int cursorRow = 1;     // 1..25
    std::uint8_t textColour = lightGrey;
    std::uint8_t backgroundColour = black;
    int lastRowWritten = 0;  // lowest row that text was written on since the last clear; 0 if none

    [[nodiscard]] Cell& at(int column, int row) { return cells[index(column, row)]; }
    [[nodiscard]] const Cell& at(int column, int row) const { return cells[index(column, row)]; }

    // The characters of one row as UTF-8, all 80 columns (a wide character once,
    // its marks after it).
    [[nodiscard]] std::string rowText(int row) const;

private:
    static constexpr std::size_t index(int column, int row) {
        return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
    }
};

}  // namespace triviast
