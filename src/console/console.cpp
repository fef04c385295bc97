/*
 * Turns text, keys and numbers into cells of the screen model, and keeps the bookkeeping from
 * which the screen's meaning is told. Text is decoded one character at a time and passes through
 * putCell, which places the character, drops it at the right edge or hands a combining mark to
 * addMark. The cursor, the current colours and the pointer to the last written cell are shared
 * state, so each operation that moves the cursor or blanks cells also updates what later writes
 * rely on.
 */
#include "console/console.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace triviast {

// A wide character fills two cells but is one character of text, so its tail cell is skipped;
// marks follow their base character, as UTF-8 expects.
std::string Screen::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= screenColumns; ++column) {
        const Cell& cell = at(column, row);
        if (cell.character == wideTail) continue;
        appendUtf8(text, cell.character);
        for (char32_t mark : cell.marks)
            if (mark != 0) appendUtf8(text, mark);
    }
    return text;
}

namespace {

// Decodes one UTF-8 character from the front of text and removes it. A malformed
// byte comes back as 0 and only that byte is removed.
char32_t takeUtf8(std::string_view& text) {
    const utf8::Decoded decoded = utf8::decodeFront(text);
    text.remove_prefix(decoded.length);
    return decoded.character;
}

}  // namespace

Console::Console(ConsoleDevice& device) : device_(device), random_(device) {}

// The current colours survive a clear and fill the blank cells. writeOf_ holds indices into
// writes_, so the two must be emptied together. writeNumber_ runs on, since it counts over the
// console's life.
void Console::clearScreen() {
    for (auto& cell : screen_.cells) cell = Cell{U' ', screen_.textColour, screen_.backgroundColour};
    screen_.cursorColumn = 1;
    screen_.cursorRow = 1;
    screen_.lastRowWritten = 0;
    lastWritten_ = nullptr;
    changed_ = true;
    writeOf_.fill(0);
    writes_.clear();
    writing_ = false;
    item_ = 0;
    itemChoice_ = 0;
    items_ = 0;
    ++screenNumber_;
    prompt_ = {};
}

void Console::clearToLineEnd() {
    // The cursor may stand on the tail of a wide character, whose head lies left of the cleared
    // range and would otherwise be left as half a character. After a full row the cursor is at 81,
    // and nothing is split or cleared.
    if (screen_.cursorColumn <= screenColumns) splitWide(screen_.cursorColumn);
    for (int column = screen_.cursorColumn; column <= screenColumns; ++column) {
        screen_.at(column, screen_.cursorRow) = Cell{U' ', screen_.textColour, screen_.backgroundColour};
        forgetCell(column, screen_.cursorRow);
    }
    lastWritten_ = nullptr;
    changed_ = true;
}

void Console::moveCursor(int column, int row) {
    screen_.cursorColumn = std::clamp(column, 1, screenColumns);
    screen_.cursorRow = std::clamp(row, 1, screenRows);
    lastWritten_ = nullptr;
    changed_ = true;
    writing_ = false;
}

// A colour out of range is ignored and the old one stays, unlike a cursor position, which is
// clamped. Cells already drawn keep their colours.
void Console::setTextColour(int colour) {
    if (colour >= 0 && colour <= 15) screen_.textColour = static_cast<std::uint8_t>(colour);
}

void Console::setBackgroundColour(int colour) {
    if (colour >= 0 && colour <= 7) screen_.backgroundColour = static_cast<std::uint8_t>(colour);
}

// A two-column character loses both halves when either is written over, as on a
// terminal: the other half becomes a blank.
void Console::splitWide(int column) {
    // With a wide character in columns 9 and 10, a write at 10 blanks 9, and a write at 9 blanks
    // 10. The blanked half keeps its own colours; the cell at `column` itself is left for the
    // caller to overwrite.
    Cell& cell = screen_.at(column, screen_.cursorRow);
    if (cell.character == wideTail && column > 1) {
        Cell& head = screen_.at(column - 1, screen_.cursorRow);
        head = Cell{U' ', head.text, head.background};
        forgetCell(column - 1, screen_.cursorRow);
    } else if (column < screenColumns && screen_.at(column + 1, screen_.cursorRow).character == wideTail) {
        Cell& tail = screen_.at(column + 1, screen_.cursorRow);
        tail = Cell{U' ', tail.text, tail.background};
        forgetCell(column + 1, screen_.cursorRow);
    }
}

bool Console::putCell(char32_t character) {
    const int width = characterWidth(character);
    changed_ = true;
    if (width == 0) return addMark(character);
    lastWritten_ = nullptr;
    const int columns = width == 2 ? 2 : 1;
    // A wide character at column 80 would end at 81, so it is dropped whole; the cursor then
    // stands at 81, and even a narrow character is refused until the cursor is moved back.
    if (screen_.cursorColumn + columns - 1 > screenColumns) {
        screen_.cursorColumn = screenColumns + 1;  // what follows is past the edge too
        return false;
    }
    if (width < 0) character = U' ';
    const int column = screen_.cursorColumn;
    splitWide(column);
    // The second column may hold the head of another wide character, whose tail would be orphaned.
    if (columns == 2) splitWide(column + 1);
    Cell& cell = screen_.at(column, screen_.cursorRow);
    cell = Cell{character, screen_.textColour, screen_.backgroundColour};
    markCell(column, screen_.cursorRow);
    if (columns == 2) {
        screen_.at(column + 1, screen_.cursorRow) = Cell{wideTail, cell.text, cell.background};
        markCell(column + 1, screen_.cursorRow);
    }
    // A blank standing in for an unshowable character is not remembered, so a mark after it is
    // dropped.
    if (width > 0) lastWritten_ = &cell;
    screen_.lastRowWritten = std::max(screen_.lastRowWritten, screen_.cursorRow);
    screen_.cursorColumn += columns;
    return true;
}

// A combining mark goes on the character written just before it; with none to go
// on (the first of a text, after a cursor move, after a dropped character) it is
// dropped.
bool Console::addMark(char32_t mark) {
    if (lastWritten_ == nullptr) return false;
    // Zero means a free slot; once all are taken, further marks are dropped.
    for (char32_t& slot : lastWritten_->marks) {
        if (slot != 0) continue;
        slot = mark;
        return true;
    }
    return false;
}

void Console::writeText(std::string_view text) {
    while (!text.empty()) putCell(takeUtf8(text));
}

void Console::writeChar(char32_t character) {
    putCell(character);
}

int Console::writeKey(const Key& key) {
    const int width = keyColumns(key);
    if (width > 0) {
        const int column = screen_.cursorColumn;
        putCell(key.character);
        return screen_.cursorColumn > column ? width : 0;
    }
    // A mark alone goes on a blank of its own, as a terminal shows it.
    putCell(U' ');
    // The blank just written is the last written cell, so the mark lands on it. Forgetting that
    // cell afterwards keeps a later mark from joining it.
    if (width == 0) addMark(key.character);
    lastWritten_ = nullptr;
    return 1;
}

void Console::writeNumber(std::int16_t number) {
    // The longest value, -32768, takes six characters, so the conversion cannot run out of room.
    std::array<char, 8> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    writeText(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

void Console::endLine() {
    screen_.cursorColumn = 1;
    screen_.cursorRow = std::min(screen_.cursorRow + 1, screenRows);
    lastWritten_ = nullptr;
    changed_ = true;
    writing_ = false;
}

void Console::writeFrame(std::string_view text) {
    writing_ = false;
    framing_ = true;
    writeText(text);
    framing_ = false;
}

void Console::beginItem(char32_t choice) {
    writing_ = false;
    // Counting before assigning makes the first item 1, as 0 means no item. endItem leaves the
    // count alone, so numbers are not reused before the screen is cleared.
    item_ = ++items_;
    itemChoice_ = choice;
}

void Console::endItem() {
    writing_ = false;
    item_ = 0;
    itemChoice_ = 0;
}

}  // namespace triviast
