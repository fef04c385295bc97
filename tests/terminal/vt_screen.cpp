/*
 * Models a terminal in memory: output bytes go in through feed(), which sorts them into text,
 * control bytes and CSI sequences and applies them to a grid of cells, a cursor and the current
 * colours. Anything the model does not expect is added to problems as text and processing goes on,
 * so a caller has to look at that list as well as at the grid. The parser state, the parameter
 * bytes and a partial UTF-8 character live in members, so output may be cut at any byte between
 * calls. Rows and columns count from 1.
 */
#include "terminal/vt_screen.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "console/key.h"
#include "console/screen.h"

namespace triviast {

namespace {

std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Splits at each ';' and keeps a 0 in place of an empty piece, so later values hold their
// positions: "5;" gives 5 and 0 with wellFormed false. No parameters at all is well formed and
// gives an empty list.
std::vector<int> numbers(std::string_view parameters, bool& wellFormed) {
    std::vector<int> values;
    wellFormed = true;
    if (parameters.empty()) return values;
    std::size_t start = 0;
    for (;;) {
        // Without another ';' find() returns npos, which min() turns into the end of the text;
        // that marks the last piece.
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        int value = 0;
        const std::string_view piece = parameters.substr(start, end - start);
        if (piece.empty()) {
            wellFormed = false;
        } else {
            const auto result = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // from_chars stops at the first character that is no digit, so a '?' inside a piece
            // shows up as an early end.
            if (result.ptr != piece.data() + piece.size()) wellFormed = false;
        }
        values.push_back(value);
        if (end == parameters.size()) return values;
        start = end + 1;
    }
}

}  // namespace

VtScreen::VtScreen(int columnCount, int rowCount)
    : columns(columnCount), rows(rowCount), cells_(static_cast<std::size_t>(columnCount * rowCount)) {}

// Cells lie row after row: with 80 columns, column 3 of row 2 is index 82. The position is not
// checked, so it must be within 1..columns and 1..rows.
const VtCell& VtScreen::at(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

// Resets the cells alone; cursor, colours and counters stay as they are.
void VtScreen::wipe() {
    std::fill(cells_.begin(), cells_.end(), VtCell{});
}

// Keeps the top left part that both sizes share; cells gained are default ones.
void VtScreen::resize(int columnCount, int rowCount) {
    std::vector<VtCell> cells(static_cast<std::size_t>(columnCount * rowCount));
    for (int row = 1; row <= std::min(rows, rowCount); ++row)
        for (int column = 1; column <= std::min(columns, columnCount); ++column)
            cells[static_cast<std::size_t>((row - 1) * columnCount + (column - 1))] = at(column, row);
    // The members change only after the copy, because at() computes its index from the old width.
    cells_ = std::move(cells);
    columns = columnCount;
    rows = rowCount;
    cursorColumn = std::min(cursorColumn, columns);
    cursorRow = std::min(cursorRow, rows);
    pendingWrap_ = false;
}

std::string VtScreen::rowText(int row) const {
    std::string line;
    for (int column = 1; column <= columns; ++column) appendUtf8(line, at(column, row).character);
    // On a blank row find_last_not_of() gives npos, and npos + 1 is 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Looks at each row by itself, so text that runs over a row's end is not found.
bool VtScreen::contains(std::string_view wanted) const {
    for (int row = 1; row <= rows; ++row)
        if (rowText(row).find(wanted) != std::string::npos) return true;
    return false;
}

std::string VtScreen::dump() const {
    std::string lines;
    for (int row = 1; row <= rows; ++row) lines += rowText(row) + "\n";
    return lines;
}

void VtScreen::lineFeed() {
    if (cursorRow < rows) {
        ++cursorRow;
        return;
    }
    ++scrolls;
    // On the last row the cursor stays and the rows move up by one, losing the top one.
    std::move(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), VtCell{U' ', -1, background});
}

void VtScreen::put(char32_t c) {
    if (!isCellCharacter(c))
        problems.push_back("character U+" + std::to_string(static_cast<unsigned>(c)) +
                           " that does not take one cell");
    // Filling the last column leaves the cursor there, and the wrap happens only when another
    // character comes. With 80 columns, 80 characters raise no problem and the 81st does.
    if (pendingWrap_) {
        problems.push_back("text wrapped past the last column");
        pendingWrap_ = false;
        cursorColumn = 1;
        lineFeed();
    }
    cells_[static_cast<std::size_t>((cursorRow - 1) * columns + (cursorColumn - 1))] =
        VtCell{c, text, background};
    if (cursorColumn < columns)
        ++cursorColumn;
    else if (autowrap)
        pendingWrap_ = true;
}

void VtScreen::sequence(std::string_view parameters, char final) {
    const std::string name = "ESC [ " + std::string(parameters) + " " + final;
    // Even a colour change drops a waiting wrap, so the next character overwrites the last column.
    pendingWrap_ = false;
    if (!parameters.empty() && parameters.front() == '?') {
        if ((final == 'h' || final == 'l') && parameters == "?7") {
            autowrap = final == 'h';
        } else if (!(final == 'h' && parameters == "?25")) {
            problems.push_back("unexpected private mode " + name);
        }
        return;
    }
    bool wellFormed = true;
    const std::vector<int> values = numbers(parameters, wellFormed);
    if (!wellFormed) problems.push_back("malformed " + name);
    // The fallback stands in only for a missing parameter; an explicit 0 comes through as 0, hence
    // the clamping below.
    auto value = [&](std::size_t i, int fallback) { return i < values.size() ? values[i] : fallback; };
    switch (final) {
        case 'H':
            // On 24 rows "30;5" lands on row 24, column 5, and is reported too.
            cursorRow = std::clamp(value(0, 1), 1, rows);
            cursorColumn = std::clamp(value(1, 1), 1, columns);
            if (value(0, 1) > rows || value(1, 1) > columns)
                problems.push_back("cursor sent off the window: " + name);
            return;
        case 'C':
            // A count of 0 moves by one, and the move stops at the edge: 5 from column 78 of 80
            // ends at 80.
            cursorColumn = std::min(cursorColumn + std::max(value(0, 1), 1), columns);
            return;
        case 'J': {
            const int mode = value(0, 0);
            // Erased cells take the current background, so a colour set before the erase fills the
            // area.
            auto blank = VtCell{U' ', -1, background};
            if (mode == 2) {
                ++erasedScreens;
                std::fill(cells_.begin(), cells_.end(), blank);
            } else if (mode == 0) {
                std::fill(cells_.begin() + (cursorRow - 1) * columns + (cursorColumn - 1), cells_.end(),
                          blank);
            } else {
                problems.push_back("unexpected " + name);
            }
            return;
        }
        case 'm':
            if (values.empty()) problems.push_back("SGR without parameters");
            // Codes apply from left to right: "0;31;44" resets both colours, then sets text 31 and
            // background 44.
            for (int v : values) {
                if (v == 0)
                    text = background = -1;
                else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97))
                    text = v;
                else if (v >= 40 && v <= 47)
                    background = v;
                else
                    problems.push_back("unexpected SGR " + std::to_string(v));
            }
            return;
        default:
            problems.push_back("unexpected " + name);
    }
}

void VtScreen::feed(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (state_) {
            case State::Escape:
                if (byte == '[') {
                    state_ = State::Csi;
                    parameters_.clear();
                } else {
                    problems.push_back("ESC followed by " + hexByte(byte));
                    state_ = State::Ground;
                }
                continue;
            case State::Csi:
                if ((byte >= '0' && byte <= '9') || byte == ';' || byte == '?') {
                    parameters_ += c;
                } else if (byte >= 0x40 && byte <= 0x7E) {
                    sequence(parameters_, c);
                    state_ = State::Ground;
                } else {
                    problems.push_back("byte " + hexByte(byte) + " inside a sequence");
                    state_ = State::Ground;
                }
                continue;
            case State::Ground:
                break;
        }
        // The byte that interrupts a character is still handled below: E2 82 41 reports a problem
        // and then prints A.
        if (!utf8_.empty() && (byte & 0xC0U) != 0x80U) {
            problems.push_back("UTF-8 character cut short");
            utf8_.clear();
        }
        if (byte == 0x1B) {
            state_ = State::Escape;
        } else if (byte == '\r') {
            cursorColumn = 1;
            pendingWrap_ = false;
        } else if (byte == '\n') {
            // A line feed keeps the column, and clearing the wrap makes a newline after a full row
            // move down one row, not two.
            pendingWrap_ = false;
            lineFeed();
        } else if (byte < 0x20 || byte == 0x7F) {
            problems.push_back("control byte " + hexByte(byte));
        } else if (byte < 0x80) {
            put(byte);
        } else {
            utf8_ += c;
            const auto lead = static_cast<unsigned char>(utf8_.front());
            // C0 and C1 could only start overlong forms, and 80 to BF cannot lead, so they get
            // length 0.
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
            if (length == 0) {
                problems.push_back("byte " + hexByte(lead) + " that is not UTF-8");
                utf8_.clear();
            } else if (utf8_.size() == length) {
                // The lead's mask keeps its payload bits and each further byte adds six: C3 A9
                // gives 3, then 3 * 64 + 41 = 233, U+00E9.
                char32_t value = lead & (length == 2 ? 0x1FU : length == 3 ? 0x0FU : 0x07U);
                for (std::size_t i = 1; i < length; ++i)
                    value = (value << 6) | (static_cast<unsigned char>(utf8_[i]) & 0x3FU);
                utf8_.clear();
                put(value);
            }
        }
    }
}

}  // namespace triviast
