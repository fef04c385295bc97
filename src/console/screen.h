#pragma once
// The 80x25 text screen as cells. This model is the truth; a terminal only shows it.

#include <array>
#include <cstdint>
#include <string>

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

struct Cell {
    char32_t character = U' ';  // always a cell character (see isCellCharacter)
    std::uint8_t text = lightGrey;
    std::uint8_t background = black;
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

    // The characters of one row as UTF-8, all 80 columns.
    [[nodiscard]] std::string rowText(int row) const;

private:
    static constexpr std::size_t index(int column, int row) {
        return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
    }
};

void appendUtf8(std::string& out, char32_t c);

}  // namespace triviast
