/*
 * Plays a byte stream onto a grid of cells as a terminal would, and notes what it did not expect
 * in problems instead of stopping. Bytes enter through feed(), which gathers the parameters of an
 * escape sequence for sequence() and the bytes of a UTF-8 character for put(); both are kept
 * between calls, so a stream may be cut anywhere. Those two work on the same cursor, colours and
 * cells_, a row-by-row array reached through at() and cell() with columns and rows counted from 1.
 * Replies to questions gather in answers until the caller takes them.
 */
#include "terminal_codec/vt_screen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>

#include "console/key.h"
#include "console/screen.h"
#include "terminal_codec/escape_codes.h"

namespace triviast {

namespace {

std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Splits at semicolons: "1;31" gives 1 and 31, and an empty string gives no values yet is well
// formed. An empty piece is malformed but still adds a 0, so "1;;2" gives 1, 0, 2 and later values
// keep their places.
std::vector<int> numbers(std::string_view parameters, bool& wellFormed) {
    std::vector<int> values;
    wellFormed = true;
    if (parameters.empty()) return values;
    std::size_t start = 0;
    for (;;) {
        // With no further semicolon find() returns npos, which min() turns into the end of the
        // string.
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        int value = 0;
        const std::string_view piece = parameters.substr(start, end - start);
        if (piece.empty()) {
            wellFormed = false;
        } else {
            const auto result = std::from_chars(piece.data(), piece.data() + piece.size(), value);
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

std::string shownColour(int sgr) {
    // The three ranges share this order, so the distance from a range's start is the index: 33, 43
    // and 93 all give 3, yellow.
    static constexpr std::array<std::string_view, 8> ecmaColours = {"black", "red",     "green", "yellow",
                                                                    "blue",  "magenta", "cyan",  "white"};
    const auto name = [](int index) { return std::string(ecmaColours.at(static_cast<std::size_t>(index))); };
    if (sgr >= 30 && sgr <= 37) return name(sgr - 30);
    if (sgr >= 40 && sgr <= 47) return name(sgr - 40);
    if (sgr >= 90 && sgr <= 97) return "bright " + name(sgr - 90);
    return "";
}

// Both numbers must lie on the screen. With 80 columns, column 3 of row 2 is cell 1 * 80 + 2 = 82.
const VtCell& VtScreen::at(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

VtCell& VtScreen::cell(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

// As xterm does: writing over either half of a wide character leaves a blank in
// the other.
void VtScreen::blankAt(int column, int row) {
    // Looks at what the cell holds now, so it must run before the cell is overwritten. A tail here
    // has its left half one column back; a tail in the next column means this cell is the left
    // half.
    VtCell& target = cell(column, row);
    if (target.character == wideTail && column > 1)
        cell(column - 1, row) = VtCell{U' ', {}, target.text, target.background};
    if (column < columns && cell(column + 1, row).character == wideTail)
        cell(column + 1, row) = VtCell{U' ', {}, target.text, target.background};
}

// Both ends are included. Only a wide character lying across an end can lose one half, so the ends
// alone need blankAt(); the loop overwrites everything between.
void VtScreen::eraseCells(int from, int to) {
    blankAt(from, cursorRow);
    blankAt(to, cursorRow);
    for (int column = from; column <= to; ++column)
        cell(column, cursorRow) = VtCell{U' ', {}, -1, backColourErase ? background : -1};
}

// The cursor, the current colours and the modes stay as they are.
void VtScreen::wipe() {
    std::fill(cells_.begin(), cells_.end(), VtCell{});
}

void VtScreen::resize(int columnCount, int rowCount) {
    std::vector<VtCell> cells(static_cast<std::size_t>(columnCount * rowCount));
    // Copies the top left part that fits both sizes. This has to come before columns changes,
    // because at() finds the old cells by the old width.
    for (int row = 1; row <= std::min(rows, rowCount); ++row)
        for (int column = 1; column <= std::min(columns, columnCount); ++column)
            cells[static_cast<std::size_t>((row - 1) * columnCount + (column - 1))] = at(column, row);
    cells_ = std::move(cells);
    columns = columnCount;
    rows = rowCount;
    cursorColumn = std::min(cursorColumn, columns);
    cursorRow = std::min(cursorRow, rows);
    pendingWrap_ = false;
}

std::string VtScreen::rowText(int row) const {
    std::string line;
    for (int column = 1; column <= columns; ++column) {
        if (at(column, row).character == wideTail) continue;
        appendUtf8(line, at(column, row).character);
        for (char32_t mark : at(column, row).marks) appendUtf8(line, mark);
    }
    // On a blank row find_last_not_of() returns npos, and adding 1 wraps it to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Looks at one row at a time, so text running over from one row to the next is not found.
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

// The column stays. On the last row the cursor stays too and the cells move up one row instead,
// losing the top row and leaving a fresh one at the bottom.
void VtScreen::lineFeed() {
    if (cursorRow < rows) {
        ++cursorRow;
        return;
    }
    ++scrolls;
    std::move(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), VtCell{U' ', {}, -1, backColourErase ? background : -1});
}

void VtScreen::putMark(char32_t mark) {
    // The cursor cannot tell where the last character went: it moves two columns after a wide one
    // and stays put at the last column.
    const int column = lastPutColumn_;
    if (column < 1) {
        problems.push_back("combining mark with no character before it");
        return;
    }
    cell(column, cursorRow).marks.push_back(mark);
}

// The width decides the path: 0 is a mark for the cell before, 2 takes two cells, and a negative
// one is noted as a problem but still put in one cell.
void VtScreen::put(char32_t c) {
    const int width = characterWidth(c);
    if (width == 0) {
        putMark(c);
        return;
    }
    if (width < 0)
        problems.push_back("character U+" + std::to_string(static_cast<unsigned>(c)) +
                           " that cannot be shown in cells");
    // The wrap is owed, not done, when the last column fills. On an 80-column row the 80th
    // character is no problem; the 81st does the wrap and is noted.
    if (pendingWrap_) {
        problems.push_back("text wrapped past the last column");
        pendingWrap_ = false;
        cursorColumn = 1;
        lineFeed();
    }
    const int cellsTaken = width == 2 ? 2 : 1;
    // With 80 columns a wide character at column 80 would need 80 + 2 - 1 = 81, so it is not
    // drawn.
    if (cursorColumn + cellsTaken - 1 > columns) {
        problems.push_back("wide character cut by the last column");
        return;
    }
    // Clears the other halves of wide characters about to be overwritten. A wide character going
    // to columns 6 and 7 may cut one at 5 and 6 and another at 7 and 8.
    blankAt(cursorColumn, cursorRow);
    if (cellsTaken == 2) blankAt(cursorColumn + 1, cursorRow);
    cell(cursorColumn, cursorRow) = VtCell{c, {}, text, background};
    lastPutColumn_ = cursorColumn;
    if (cellsTaken == 2) cell(cursorColumn + 1, cursorRow) = VtCell{wideTail, {}, text, background};
    if (cursorColumn + cellsTaken <= columns)
        cursorColumn += cellsTaken;
    else if (autowrap)
        pendingWrap_ = true;
    else
        cursorColumn = columns;
}

void VtScreen::sequence(std::string_view parameters, char final) {
    const std::string name = "ESC [ " + std::string(parameters) + " " + final;
    // Any sequence, even a colour change, drops the owed wrap, so the next character goes into the
    // last column again.
    pendingWrap_ = false;
    if (!parameters.empty() && parameters.front() == '?') {
        const bool asked = parameters.ends_with('$') && final == 'p';
        // Strips the question mark, and for a question the dollar sign too: "?2004$" is 6 long, so
        // 4 characters from the second on give "2004".
        std::string_view number = parameters.substr(1, parameters.size() - (asked ? 2 : 1));
        int mode = -1;
        // from_chars() stops at the first character that is no digit, so "25;1" would leave 25 in
        // mode; anything not read to its end becomes -1 and matches no mode.
        if (std::from_chars(number.data(), number.data() + number.size(), mode).ptr != number.data() + number.size())
            mode = -1;
        const bool reportMode =
            std::find(escape::reportModes.begin(), escape::reportModes.end(), mode) != escape::reportModes.end();
        if ((final == 'h' || final == 'l') && mode == 7) {
            autowrap = final == 'h';
        } else if ((final == 'h' || final == 'l') && reportMode) {
            if (final == 'h')
                modesOn.insert(mode);
            else
                modesOn.erase(mode);
        } else if (asked && mode >= 0) {
            // The state is 1 for on, 2 for off and 0 for a mode not kept here. With autowrap on,
            // asking about mode 7 gives 7;1.
            const int state = mode == 7 ? (autowrap ? 1 : 2) : reportMode ? (modesOn.contains(mode) ? 1 : 2) : 0;
            if (answersModes) answers += "\x1B[?" + std::to_string(mode) + ";" + std::to_string(state) + "$y";
        } else if (!(final == 'h' && mode == 25)) {
            problems.push_back("unexpected private mode " + name);
        }
        return;
    }
    if (final == 'c' && parameters.empty()) {
        if (answersDevice) answers += "\x1B[?1;2c";  // a VT100 with advanced video, as tmux says
        return;
    }
    bool wellFormed = true;
    const std::vector<int> values = numbers(parameters, wellFormed);
    if (!wellFormed) problems.push_back("malformed " + name);
    // The fallback stands in only for a parameter left out. A 0 that was sent comes through as 0,
    // which is why the cursor moves raise it to 1.
    auto value = [&](std::size_t i, int fallback) { return i < values.size() ? values[i] : fallback; };
    switch (final) {
        // The row comes first, then the column. With 25 rows, row 30 puts the cursor on row 25 and
        // is noted, whereas the relative moves below stop at the edge without a note.
        case 'H':
            cursorRow = std::clamp(value(0, 1), 1, rows);
            cursorColumn = std::clamp(value(1, 1), 1, columns);
            if (value(0, 1) > rows || value(1, 1) > columns)
                problems.push_back("cursor sent off the window: " + name);
            return;
        case 'C':
            cursorColumn = std::min(cursorColumn + std::max(value(0, 1), 1), columns);
            return;
        case 'D':
            cursorColumn = std::max(cursorColumn - std::max(value(0, 1), 1), 1);
            return;
        case 'B':
            cursorRow = std::min(cursorRow + std::max(value(0, 1), 1), rows);
            return;
        case 'A':
            cursorRow = std::max(cursorRow - std::max(value(0, 1), 1), 1);
            return;
        case 'G':
            cursorColumn = std::clamp(value(0, 1), 1, columns);
            if (value(0, 1) > columns) problems.push_back("cursor sent off the window: " + name);
            return;
        case 'd':
            cursorRow = std::clamp(value(0, 1), 1, rows);
            if (value(0, 1) > rows) problems.push_back("cursor sent off the window: " + name);
            return;
        case 'K':
            if (value(0, 0) != 0) problems.push_back("unexpected " + name);
            eraseCells(cursorColumn, columns);
            return;
        case 'X':
            // The count includes the cursor's own cell: 5 from column 10 erases columns 10 to 14.
            eraseCells(cursorColumn, std::min(cursorColumn + std::max(value(0, 1), 1) - 1, columns));
            return;
        case 'J': {
            const int mode = value(0, 0);
            auto blank = VtCell{U' ', {}, -1, backColourErase ? background : -1};
            if (mode == 2) {
                ++erasedScreens;
                std::fill(cells_.begin(), cells_.end(), blank);
            } else if (mode == 0) {
                // The erased part starts at the cursor's cell and may begin on the right half of a
                // wide character, whose left half lies outside the fill and must be blanked here.
                blankAt(cursorColumn, cursorRow);
                std::fill(cells_.begin() + (cursorRow - 1) * columns + (cursorColumn - 1), cells_.end(),
                          blank);
            } else {
                problems.push_back("unexpected " + name);
            }
            return;
        }
        case 'm':
            if (values.empty()) problems.push_back("SGR without parameters");
            // Applied from left to right, so a 0 undoes only what came before it: "0;91;44" ends
            // as bright red on blue.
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
        // After a sequence or a control a mark has no character to go on.
        if (byte < 0x20 || state_ != State::Ground) lastPutColumn_ = 0;
        switch (state_) {
            case State::Escape:
                if (byte == '[') {
                    state_ = State::Csi;
                    parameters_.clear();
                } else {
                    // The byte after ESC is used up here and is not shown as text.
                    problems.push_back("ESC followed by " + hexByte(byte));
                    state_ = State::Ground;
                }
                continue;
            case State::Csi:
                if ((byte >= '0' && byte <= '9') || byte == ';' || byte == '?' || byte == '$') {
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
        // A byte that does not continue the character drops what was gathered, and is then handled
        // below as itself.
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
            pendingWrap_ = false;
            lineFeed();
        } else if (byte == '\b') {
            pendingWrap_ = false;
            cursorColumn = std::max(cursorColumn - 1, 1);
        } else if (byte < 0x20 || byte == 0x7F) {
            problems.push_back("control byte " + hexByte(byte));
        } else if (byte < 0x80) {
            put(byte);
        } else {
            utf8_ += c;
            const auto lead = static_cast<unsigned char>(utf8_.front());
            // The first byte tells the length: 0xE6 means 3. Below 0xC2 it is a continuation byte
            // with nothing before it, or a lead that could only begin an overlong form.
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
            if (length == 0) {
                problems.push_back("byte " + hexByte(lead) + " that is not UTF-8");
                utf8_.clear();
            } else if (utf8_.size() == length) {
                // Keeps the lead's payload bits, then adds six from each following byte: E6 97 A5
                // gives 0x6, then 0x197, then 0x65E5.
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
