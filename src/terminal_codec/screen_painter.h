#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace triviast {

// Turns the screen model into the bytes that make a terminal show it, sending only
// the cells that differ from what the terminal shows (its front buffer), colour
// sequences only where they change, and the shortest cursor moves and erases.
// Pure: appends to a string.
class ScreenPainter {
public:
    // What the terminal does and where the screen sits in its window. A change
    // makes the next paint draw everything.
    struct Terminal {
        // Erased cells take the background set (terminfo's bce): runs of blanks are
        // erased rather than written.
        bool backColourErase = false;
        // ESC [ n X erases cells in place (terminfo's ech).
        bool eraseCharacters = false;
        // ESC [ n G and ESC [ n d move to a column or a row (hpa, vpa).
        bool columnAndRowAddress = true;
        // Characters go out in the locale's character set (wcrtomb) instead of
        // UTF-8; what it cannot encode is shown as blank cells.
        bool localeCharacters = false;
        int windowColumns = screenColumns;
        int windowRows = screenRows;
        int originColumn = 1;  // the window column and row of the screen's cell 1,1
        int originRow = 1;
        friend bool operator==(const Terminal&, const Terminal&) = default;
    };

    ScreenPainter() = default;
    ScreenPainter(const ScreenPainter& other) { *this = other; }
    ScreenPainter& operator=(const ScreenPainter& other);

    void setTerminal(const Terminal& terminal);
    // The terminal's contents are unknown (at start, after a resume, a resize or the
    // notice): the next paint blanks the window and draws every cell.
    void invalidate() { valid_ = false; }
    // Appends what shows rows 1..visibleRows of screen, then puts the cursor at the
    // screen's cursor (column 81 shows on column 80).
    void paint(const Screen& screen, int visibleRows, std::string& out);

private:
    struct State {
        std::array<Cell, screenColumns * screenRows> front{};  // character 0: not known
        int row = 1;                                           // the terminal's cursor, in window coordinates
        int column = 1;  // 0 when not known (it rests on the last column after writing there)
        int text = -1;   // the terminal's current colours; -1 for its default, -2 not known
        int background = -1;
    };

    void normalise(const Screen& screen);
    void eraseWindow(std::string& out);
    void drawRows(std::string& out, bool onlyChangedRows = false);
    void drawRow(int row, std::string& out);
    void eraseRun(int row, int from, int last, int end, int next, std::string& out);
    void writeCell(int column, int row, std::string& out);
    void moveTo(int column, int row, std::string& out);
    int horizontal(int from, int column, int row, std::string* out);
    [[nodiscard]] int gapBytes(int row, int from, int to, int limit) const;
    [[nodiscard]] bool fitsCurrentColours(const Cell& cell) const;
    void setColours(const Cell& cell, bool textShows, std::string& out);
    void forgetWideAround(int row, int from, int to);
    [[nodiscard]] int encodedLength(const Cell& cell) const;
    void appendCharacter(const Cell& cell, std::string& out) const;
    [[nodiscard]] bool encodable(char32_t c) const;
    [[nodiscard]] int windowColumn(int column) const { return column + terminal_.originColumn - 1; }
    [[nodiscard]] int windowRow(int row) const { return row + terminal_.originRow - 1; }
    [[nodiscard]] bool fillsWindow() const;

    Terminal terminal_;
    std::array<State, 2> states_;
    State* state_ = &states_[0];  // what the terminal shows; the other is for trying a way
    std::array<Cell, screenColumns * screenRows> target_{};  // the screen as it can be shown
    std::array<int, screenRows> changedInRow_{};             // cells of each row that differ from what shows
    int rows_ = screenRows;                                  // rows shown in this paint
    bool valid_ = false;
};

}  // namespace triviast
