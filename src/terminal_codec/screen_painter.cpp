#include "terminal_codec/screen_painter.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "console/utf8.h"
#include "terminal_codec/escape_codes.h"

namespace triviast {

namespace {

// The background of a cell the terminal erased in its own default colours.
constexpr std::uint8_t defaultBackground = 0xFF;
// Changed cells from which erasing the whole window and drawing afresh is tried
// against sending the differences: a change of screen, not an echo.
constexpr int wholeEraseThreshold = 100;

std::size_t cellIndex(int column, int row) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

bool isBlank(const Cell& cell) {
    return cell.character == U' ' && cell.marks[0] == 0;
}

// Two cells look the same when their characters, marks and backgrounds match; the
// text colour of a blank cannot be seen.
inline bool looksSame(const Cell& a, const Cell& b) {
    static_assert(marksPerCell == 2);
    return a.character == b.character && a.background == b.background && a.marks[0] == b.marks[0] &&
           a.marks[1] == b.marks[1] && (isBlank(a) || a.text == b.text);
}

int widthOf(char32_t c) {
    return c >= 0x20 && c < 0x7F ? 1 : characterWidth(c);
}

}  // namespace

// A copy points at its own state.
ScreenPainter& ScreenPainter::operator=(const ScreenPainter& other) {
    terminal_ = other.terminal_;
    states_ = other.states_;
    state_ = &states_[other.state_ == &other.states_[0] ? 0 : 1];
    target_ = other.target_;
    rows_ = other.rows_;
    valid_ = other.valid_;
    return *this;
}

void ScreenPainter::setTerminal(const Terminal& terminal) {
    if (terminal == terminal_) return;
    terminal_ = terminal;
    valid_ = false;
}

bool ScreenPainter::fillsWindow() const {
    return terminal_.originColumn == 1 && terminal_.originRow == 1 &&
           terminal_.windowColumns == screenColumns && terminal_.windowRows == rows_;
}

bool ScreenPainter::encodable(char32_t c) const {
    if (!terminal_.localeCharacters || c < 0x80) return true;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    return std::wcrtomb(bytes, static_cast<wchar_t>(c), &state) != static_cast<std::size_t>(-1);
}

int ScreenPainter::encodedLength(const Cell& cell) const {
    if (!terminal_.localeCharacters) {
        int length = utf8::encodedLength(cell.character);
        for (char32_t mark : cell.marks) length += mark == 0 ? 0 : utf8::encodedLength(mark);
        return length;
    }
    std::string bytes;
    appendCharacter(cell, bytes);
    return static_cast<int>(bytes.size());
}

void ScreenPainter::appendCharacter(const Cell& cell, std::string& out) const {
    auto append = [&](char32_t c) {
        if (!terminal_.localeCharacters || c < 0x80) {
            appendUtf8(out, c);
            return;
        }
        std::mbstate_t state{};
        char bytes[MB_LEN_MAX];
        const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
        if (length != static_cast<std::size_t>(-1)) out.append(bytes, length);
    };
    append(cell.character);
    for (char32_t mark : cell.marks)
        if (mark != 0) append(mark);
}

// The screen as the terminal can show it: a character it cannot draw in its
// columns, or that the character set lacks, becomes blank cells; a half of a wide
// character without its other half becomes a blank.
void ScreenPainter::normalise(const Screen& screen) {
    for (int row = 1; row <= rows_; ++row) {
        bool headBefore = false;
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            Cell& shown = target_[cellIndex(column, row)];
            if (cell.character >= 0x20 && cell.character < 0x7F && cell.marks[0] == 0 && cell.text < 16 &&
                cell.background < 8) {
                shown = cell;  // printable ASCII, the usual cell, as it is
                headBefore = false;
                continue;
            }
            shown = Cell{U' ', static_cast<std::uint8_t>(cell.text & 15U),
                         static_cast<std::uint8_t>(cell.background & 7U)};
            const bool tailOfHead = cell.character == wideTail && headBefore;
            headBefore = false;
            if (tailOfHead) {
                shown.character = wideTail;
                continue;
            }
            const int width = cell.character == wideTail ? -1 : widthOf(cell.character);
            if (width == 2) {
                if (column == screenColumns || screen.at(column + 1, row).character != wideTail ||
                    !encodable(cell.character))
                    continue;
                headBefore = true;
            } else if (width != 1 || !encodable(cell.character)) {
                continue;
            }
            shown.character = cell.character;
            std::size_t kept = 0;
            for (char32_t mark : cell.marks) {
                if (mark == 0) break;
                if (widthOf(mark) == 0 && encodable(mark)) shown.marks[kept++] = mark;
            }
        }
    }
}

bool ScreenPainter::fitsCurrentColours(const Cell& cell) const {
    const int background = cell.background == defaultBackground ? -1 : cell.background;
    return background == state_->background && (isBlank(cell) || cell.text == state_->text);
}

void ScreenPainter::setColours(const Cell& cell, bool textShows, std::string& out) {
    const bool text = textShows && cell.text != state_->text;
    const bool background = cell.background != state_->background;
    if (!text && !background) return;
    escape::appendColours(out, text ? cell.text : -1, background ? cell.background : -1);
    if (text) state_->text = cell.text;
    if (background) state_->background = cell.background;
}

// Bytes to rewrite columns from..to-1 of a row as the terminal shows them, or -1
// when that would take a colour change, cut a wide character, or cost more than
// limit.
int ScreenPainter::gapBytes(int row, int from, int to, int limit) const {
    // Every cell takes a byte at least: a gap longer than the limit is never cheaper.
    if (from < 1 || to > screenColumns + 1 || to - from > limit) return -1;
    if (state_->front[cellIndex(from, row)].character == wideTail) return -1;
    int bytes = 0;
    for (int column = from; column < to;) {
        const Cell& cell = state_->front[cellIndex(column, row)];
        if (cell.character == 0 || !fitsCurrentColours(cell)) return -1;
        const bool wide =
            column < screenColumns && state_->front[cellIndex(column + 1, row)].character == wideTail;
        if (wide && column + 1 >= to) return -1;
        bytes += cell.character < 0x80 && cell.marks[0] == 0 ? 1 : encodedLength(cell);
        if (bytes > limit) return -1;
        column += wide ? 2 : 1;
    }
    return bytes;
}

// The cheapest way along the cursor's row from window column `from` (0: not known)
// to the screen's `column`: a column address, forward or back, CR and what follows,
// or rewriting the cells in between (searched only while it could be cheaper).
// Its cost; with out, it is appended too.
int ScreenPainter::horizontal(int from, int column, int row, std::string* out) {
    const int target = windowColumn(column);
    if (from == target) return 0;
    enum class Way : std::uint8_t {
        Column,
        Forward,
        Rewrite,
        Back,
        Backspaces,
        Return,
        ReturnForward,
        ReturnRewrite
    };
    Way way = Way::Column;
    // Without a column address the other ways are all there is; a cursor address
    // (moveTo) is always cheaper than this.
    int best = terminal_.columnAndRowAddress ? escape::countedLength(target) : 1000;
    auto consider = [&](Way candidate, int cost) {
        if (cost >= 0 && cost < best) way = candidate, best = cost;
    };
    if (from != 0 && from < target) {
        consider(Way::Forward, escape::forwardLength(target - from));
        consider(Way::Rewrite, gapBytes(row, from - terminal_.originColumn + 1, column, best - 1));
    }
    if (from > target) {
        consider(Way::Backspaces, from - target);
        consider(Way::Back, escape::countedLength(from - target));
    }
    if (target == 1) consider(Way::Return, 1);
    if (target > 1 && best > 2) {
        consider(Way::ReturnForward, 1 + escape::forwardLength(target - 1));
        if (terminal_.originColumn == 1) {
            const int gap = gapBytes(row, 1, column, best - 2);
            if (gap >= 0) consider(Way::ReturnRewrite, 1 + gap);
        }
    }
    if (out == nullptr) return best;
    auto rewrite = [&](int start) {
        for (int c = start; c < column;) {
            appendCharacter(state_->front[cellIndex(c, row)], *out);
            c += c < screenColumns && state_->front[cellIndex(c + 1, row)].character == wideTail ? 2 : 1;
        }
    };
    switch (way) {
        case Way::Column:
            escape::appendColumn(*out, target);
            break;
        case Way::Forward:
            escape::appendForward(*out, target - from);
            break;
        case Way::Rewrite:
            rewrite(from - terminal_.originColumn + 1);
            break;
        case Way::Backspaces:
            out->append(static_cast<std::size_t>(from - target), escape::backspace);
            break;
        case Way::Back:
            escape::appendBack(*out, from - target);
            break;
        case Way::Return:
            *out += escape::carriageReturn;
            break;
        case Way::ReturnForward:
            *out += escape::carriageReturn;
            escape::appendForward(*out, target - 1);
            break;
        case Way::ReturnRewrite:
            *out += escape::carriageReturn;
            rewrite(1);
            break;
    }
    state_->column = target;
    return best;
}

void ScreenPainter::moveTo(int column, int row, std::string& out) {
    const int targetRow = windowRow(row);
    const int targetColumn = windowColumn(column);
    if (state_->row == targetRow && state_->column == targetColumn) return;

    // A cursor address, or a move to the row (none, line feeds, down, up, a row
    // address) that keeps the column, then one along the row.
    const int address = escape::cursorToLength(targetRow, targetColumn);
    int vertical = 0;
    enum class Vertical : std::uint8_t { Stay, LineFeeds, Down, Up, Row } kind = Vertical::Stay;
    if (state_->row != targetRow) {
        vertical = terminal_.columnAndRowAddress ? escape::countedLength(targetRow) : 1000;
        kind = Vertical::Row;
        const int rows = targetRow - state_->row;
        if (rows > 0 && rows < vertical) vertical = rows, kind = Vertical::LineFeeds;
        if (rows > 0 && escape::countedLength(rows) < vertical)
            vertical = escape::countedLength(rows), kind = Vertical::Down;
        if (rows < 0 && escape::countedLength(-rows) < vertical)
            vertical = escape::countedLength(-rows), kind = Vertical::Up;
    }
    if (vertical >= address || vertical + horizontal(state_->column, column, row, nullptr) >= address) {
        escape::appendCursorTo(out, targetRow, targetColumn);
        state_->row = targetRow;
        state_->column = targetColumn;
        return;
    }
    switch (kind) {
        case Vertical::Stay:
            break;
        case Vertical::LineFeeds:
            out.append(static_cast<std::size_t>(targetRow - state_->row), escape::lineFeed);
            break;
        case Vertical::Down:
            escape::appendDown(out, targetRow - state_->row);
            break;
        case Vertical::Up:
            escape::appendUp(out, state_->row - targetRow);
            break;
        case Vertical::Row:
            escape::appendRow(out, targetRow);
            break;
    }
    state_->row = targetRow;
    horizontal(state_->column, column, row, &out);
}

// Writing over one half of a wide character the terminal shows wipes the other.
void ScreenPainter::forgetWideAround(int row, int from, int to) {
    if (from > 1 && state_->front[cellIndex(from, row)].character == wideTail)
        state_->front[cellIndex(from - 1, row)].character = 0;
    if (to < screenColumns && state_->front[cellIndex(to + 1, row)].character == wideTail)
        state_->front[cellIndex(to + 1, row)].character = 0;
}

void ScreenPainter::writeCell(int column, int row, std::string& out) {
    const Cell& want = target_[cellIndex(column, row)];
    const int columns =
        column < screenColumns && target_[cellIndex(column + 1, row)].character == wideTail ? 2 : 1;
    moveTo(column, row, out);
    setColours(want, !isBlank(want), out);
    appendCharacter(want, out);
    forgetWideAround(row, column, column + columns - 1);
    for (int c = column; c < column + columns; ++c)
        state_->front[cellIndex(c, row)] = target_[cellIndex(c, row)];
    const int last = windowColumn(column + columns - 1);
    state_->column = last < terminal_.windowColumns ? last + 1 : 0;
}

// Columns from..end of the row are to be blanks of one background, of which
// from..last differ from what shows; `next` is the next column to draw on the row
// (0 for none). Erased in place, erased to the end of the row, or written as blanks,
// whichever is cheapest with the move to `next`.
void ScreenPainter::eraseRun(int row, int from, int last, int end, int next, std::string& out) {
    const int count = last - from + 1;
    moveTo(from, row, out);
    const Cell& blank = target_[cellIndex(from, row)];
    enum class Way : std::uint8_t { Blanks, Erase, EraseLine } way = Way::Blanks;
    int best = count + (next == 0 ? 0 : horizontal(windowColumn(last + 1), next, row, nullptr));
    if (next == 0 && end == screenColumns && windowColumn(screenColumns) == terminal_.windowColumns &&
        static_cast<int>(escape::eraseLineEnd.size()) < best)
        way = Way::EraseLine, best = static_cast<int>(escape::eraseLineEnd.size());
    const int afterErase =
        next == 0
            ? 0
            : std::min(escape::forwardLength(next - from),
                       terminal_.columnAndRowAddress ? escape::countedLength(windowColumn(next)) : 1000);
    if (terminal_.eraseCharacters && escape::countedLength(count) + afterErase < best) way = Way::Erase;
    setColours(blank, false, out);
    const int to = way == Way::EraseLine ? screenColumns : last;
    forgetWideAround(row, from, to);
    switch (way) {
        case Way::Blanks:
            for (int c = from; c <= last; ++c) out += ' ';
            state_->column = windowColumn(last) < terminal_.windowColumns ? windowColumn(last) + 1 : 0;
            break;
        case Way::Erase:
            escape::appendErase(out, count);
            break;
        case Way::EraseLine:
            out += escape::eraseLineEnd;
            break;
    }
    for (int c = from; c <= to; ++c) state_->front[cellIndex(c, row)] = target_[cellIndex(c, row)];
}

void ScreenPainter::drawRow(int row, std::string& out) {
    auto differs = [&](int column) {
        return !looksSame(state_->front[cellIndex(column, row)], target_[cellIndex(column, row)]);
    };
    auto isHead = [&](int column) {
        return column < screenColumns && target_[cellIndex(column + 1, row)].character == wideTail;
    };
    // A wide character is drawn whole when either half differs.
    auto needs = [&](int column) { return differs(column) || (isHead(column) && differs(column + 1)); };
    int column = 1;
    while (column <= screenColumns) {
        const Cell& want = target_[cellIndex(column, row)];
        if (want.character == wideTail) {
            // Its head looked right, so the terminal lost only this half: draw it whole.
            if (differs(column)) {
                writeCell(column - 1, row, out);
                ++column;
            } else {
                ++column;
            }
            continue;
        }
        if (!needs(column)) {
            ++column;
            continue;
        }
        if (isBlank(want) && terminal_.backColourErase) {
            int end = column;
            while (end < screenColumns && looksSame(target_[cellIndex(end + 1, row)], want) &&
                   isBlank(target_[cellIndex(end + 1, row)]))
                ++end;
            int last = column;
            for (int c = column; c <= end; ++c)
                if (differs(c)) last = c;
            int next = 0;
            for (int c = end + 1; c <= screenColumns && next == 0; ++c)
                if (target_[cellIndex(c, row)].character != wideTail && needs(c)) next = c;
            eraseRun(row, column, last, end, next, out);
            column = next == 0 ? screenColumns + 1 : next;
            continue;
        }
        writeCell(column, row, out);
        column += isHead(column) ? 2 : 1;
    }
}

void ScreenPainter::drawRows(std::string& out, bool onlyChangedRows) {
    for (int row = 1; row <= rows_; ++row)
        if (!onlyChangedRows || changedInRow_[static_cast<std::size_t>(row - 1)] > 0) drawRow(row, out);
}

void ScreenPainter::eraseWindow(std::string& out) {
    const bool inColour = terminal_.backColourErase && fillsWindow();
    const std::uint8_t background = inColour ? target_[0].background : defaultBackground;
    out += escape::resetColours;
    out += escape::cursorHome;
    if (inColour) escape::appendColours(out, -1, background);
    out += escape::eraseScreen;
    state_->front.fill(Cell{U' ', 0, background});
    state_->row = 1;
    state_->column = 1;
    state_->text = -1;
    state_->background = inColour ? background : -1;
}

void ScreenPainter::paint(const Screen& screen, int visibleRows, std::string& out) {
    rows_ = std::clamp(visibleRows, 1, screenRows);
    normalise(screen);
    if (!valid_) {
        eraseWindow(out);
        valid_ = true;
        drawRows(out);
    } else {
        int changed = 0;
        for (int row = 1; row <= rows_; ++row) {
            int inRow = 0;
            const std::size_t start = cellIndex(1, row);
            for (std::size_t i = start; i < start + screenColumns; ++i)
                if (!looksSame(state_->front[i], target_[i])) ++inRow;
            changedInRow_[static_cast<std::size_t>(row - 1)] = inRow;
            changed += inRow;
        }
        if (changed >= wholeEraseThreshold && terminal_.backColourErase && fillsWindow()) {
            // A new screen: erasing the window in the background and drawing its text
            // may cost less than its differences. Both are drawn, each on a state of
            // its own, and the cheaper is kept.
            State& current = *state_;
            State& other = states_[state_ == &states_[0] ? 1 : 0];
            const Cell& first = target_[0];
            other.row = current.row;
            other.column = current.column;
            other.text = current.text;
            other.background = current.background;
            std::string differences;
            drawRows(differences, true);
            state_ = &other;
            std::string afresh;
            setColours(first, false, afresh);
            afresh += escape::eraseScreen;
            other.front.fill(Cell{U' ', 0, first.background});
            drawRows(afresh);
            if (differences.size() <= afresh.size()) {
                state_ = &current;
                out += differences;
            } else {
                out += afresh;
            }
        } else if (changed > 0) {
            drawRows(out, true);
        }
    }
    moveTo(std::clamp(screen.cursorColumn, 1, screenColumns), std::clamp(screen.cursorRow, 1, rows_), out);
}

}  // namespace triviast
