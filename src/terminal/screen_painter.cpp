#include "terminal/screen_painter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "console/key.h"
#include "terminal/escape_codes.h"

namespace triviast {

namespace {

// Two cells look the same when their characters and backgrounds match; the text
// colour of a blank cannot be seen.
bool looksSame(const Cell& a, const Cell& b) {
    return a.character == b.character && a.background == b.background &&
           (a.character == U' ' || a.text == b.text);
}

char32_t shownCharacter(const Cell& cell) {
    return isCellCharacter(cell.character) ? cell.character : U' ';
}

int utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::size_t cellIndex(int column, int row) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

}  // namespace

bool ScreenPainter::fitsCurrentColours(const Cell& cell) const {
    return cell.background == background_ && (shownCharacter(cell) == U' ' || cell.text == text_);
}

// Bytes to rewrite columns from..to-1 of a row as the terminal shows them, or -1
// when one of them would need a colour change.
int ScreenPainter::gapBytes(int row, int from, int to) const {
    int bytes = 0;
    for (int column = from; column < to; ++column) {
        const Cell& cell = front_[cellIndex(column, row)];
        if (cell.character == 0 || !fitsCurrentColours(cell)) return -1;
        bytes += utf8Length(shownCharacter(cell));
    }
    return bytes;
}

void ScreenPainter::moveTo(int column, int row, std::string& out) {
    if (row_ == row && column_ == column) return;

    // Ways to get there: a cursor address, or a start on this row (where the cursor
    // is, or column 1 by CR, or column 1 of the next row by CR LF) followed by
    // rewriting the cells in between or a cursor-forward.
    enum class Start : std::uint8_t { Address, Here, Return, NewLine };
    Start best = Start::Address;
    int bestCost = escape::cursorToLength(row, column);
    bool bestRewrites = false;
    auto consider = [&](Start start, int prefix, int from) {
        if (from > column) return;
        int cost = prefix;
        bool rewrites = false;
        if (from < column) {
            const int gap = gapBytes(row, from, column);
            const int forward = escape::forwardLength(column - from);
            rewrites = gap >= 0 && gap <= forward;
            cost += rewrites ? gap : forward;
        }
        if (cost < bestCost) best = start, bestCost = cost, bestRewrites = rewrites;
    };
    if (row_ == row && column_ != 0) consider(Start::Here, 0, column_);
    if (row_ == row) consider(Start::Return, 1, 1);
    if (row_ != 0 && row == row_ + 1) consider(Start::NewLine, 2, 1);

    int from = 1;
    switch (best) {
        case Start::Address:
            escape::appendCursorTo(out, row, column);
            from = column;
            break;
        case Start::Here:
            from = column_;
            break;
        case Start::Return:
            out += '\r';
            break;
        case Start::NewLine:
            out += "\r\n";
            break;
    }
    if (from < column) {
        if (bestRewrites) {
            for (int c = from; c < column; ++c) appendUtf8(out, shownCharacter(front_[cellIndex(c, row)]));
        } else {
            escape::appendForward(out, column - from);
        }
    }
    row_ = row;
    column_ = column;
}

void ScreenPainter::setColours(const Cell& cell, std::string& out) {
    const bool text = shownCharacter(cell) != U' ' && cell.text != text_;
    const bool background = cell.background != background_;
    if (!text && !background) return;
    escape::appendColours(out, text ? cell.text : -1, background ? cell.background : -1);
    if (text) text_ = cell.text;
    if (background) background_ = cell.background;
}

void ScreenPainter::paint(const Screen& screen, int visibleRows, std::string& out) {
    visibleRows = std::clamp(visibleRows, 1, screenRows);
    if (!valid_) {
        out += escape::resetColours;
        out += escape::cursorHome;
        out += escape::eraseScreen;
        front_.fill(Cell{0, 0, 0});  // looks like no cell: every one is drawn
        row_ = 1;
        column_ = 1;
        text_ = -1;
        background_ = -1;
        valid_ = true;
    }
    for (int row = 1; row <= visibleRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            Cell& shown = front_[cellIndex(column, row)];
            if (looksSame(shown, cell)) continue;
            moveTo(column, row, out);
            setColours(cell, out);
            appendUtf8(out, shownCharacter(cell));
            shown = cell;
            // With autowrap off the cursor stays on column 80 after writing there.
            column_ = column < screenColumns ? column + 1 : 0;
        }
    }
    moveTo(std::clamp(screen.cursorColumn, 1, screenColumns), std::clamp(screen.cursorRow, 1, visibleRows),
           out);
}

}  // namespace triviast
