#include "console/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cwchar>
#include <vector>

namespace triviast {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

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

// The format characters (Unicode's Cf), which the C library counts as zero columns
// like a combining mark, but which draw nothing: a name must not hold them.
struct Range {
    char32_t first;
    char32_t last;
};
constexpr std::array<Range, 21> formatCharacters{{
    {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
    {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
}};

bool isFormatCharacter(char32_t c) {
    for (const Range& range : formatCharacters)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

}  // namespace

int characterWidth(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return 1;
    if (c < 0xA0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || isFormatCharacter(c)) return -1;
    const int width = ::wcwidth(static_cast<wchar_t>(c));
    return width < 0 ? -1 : std::min(width, 2);
}

namespace {

// Decodes one UTF-8 character from the front of text and removes it. A malformed
// byte comes back as 0 and only that byte is removed.
char32_t takeUtf8(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07U;
    } else {
        text.remove_prefix(1);
        return 0;
    }
    if (text.size() <= static_cast<std::size_t>(extra)) {
        text.remove_prefix(1);
        return 0;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((byte & 0xC0U) != 0x80U) {
            text.remove_prefix(1);
            return 0;
        }
        c = (c << 6) | (byte & 0x3FU);
    }
    static constexpr std::array<char32_t, 4> smallest{0, 0x80, 0x800, 0x10000};
    if (c < smallest[static_cast<std::size_t>(extra)] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        text.remove_prefix(1);
        return 0;
    }
    text.remove_prefix(static_cast<std::size_t>(extra) + 1);
    return c;
}

}  // namespace

Console::Console(ConsoleDevice& device) : device_(device), random_(device) {}

void Console::clearScreen() {
    for (auto& cell : screen_.cells) cell = Cell{U' ', screen_.textColour, screen_.backgroundColour};
    screen_.cursorColumn = 1;
    screen_.cursorRow = 1;
    screen_.lastRowWritten = 0;
    lastWritten_ = nullptr;
    changed_ = true;
}

void Console::clearToLineEnd() {
    if (screen_.cursorColumn <= screenColumns) splitWide(screen_.cursorColumn);
    for (int column = screen_.cursorColumn; column <= screenColumns; ++column)
        screen_.at(column, screen_.cursorRow) = Cell{U' ', screen_.textColour, screen_.backgroundColour};
    lastWritten_ = nullptr;
    changed_ = true;
}

void Console::moveCursor(int column, int row) {
    screen_.cursorColumn = std::clamp(column, 1, screenColumns);
    screen_.cursorRow = std::clamp(row, 1, screenRows);
    lastWritten_ = nullptr;
    changed_ = true;
}

void Console::setTextColour(int colour) {
    if (colour >= 0 && colour <= 15) screen_.textColour = static_cast<std::uint8_t>(colour);
}

void Console::setBackgroundColour(int colour) {
    if (colour >= 0 && colour <= 7) screen_.backgroundColour = static_cast<std::uint8_t>(colour);
}

// A two-column character loses both halves when either is written over, as on a
// terminal: the other half becomes a blank.
void Console::splitWide(int column) {
    Cell& cell = screen_.at(column, screen_.cursorRow);
    if (cell.character == wideTail && column > 1) {
        Cell& head = screen_.at(column - 1, screen_.cursorRow);
        head = Cell{U' ', head.text, head.background};
    } else if (column < screenColumns && screen_.at(column + 1, screen_.cursorRow).character == wideTail) {
        Cell& tail = screen_.at(column + 1, screen_.cursorRow);
        tail = Cell{U' ', tail.text, tail.background};
    }
}

bool Console::putCell(char32_t character) {
    const int width = characterWidth(character);
    changed_ = true;
    if (width == 0) return addMark(character);
    lastWritten_ = nullptr;
    const int columns = width == 2 ? 2 : 1;
    if (screen_.cursorColumn + columns - 1 > screenColumns) {
        screen_.cursorColumn = screenColumns + 1;  // what follows is past the edge too
        return false;
    }
    if (width < 0) character = U' ';
    const int column = screen_.cursorColumn;
    splitWide(column);
    if (columns == 2) splitWide(column + 1);
    Cell& cell = screen_.at(column, screen_.cursorRow);
    cell = Cell{character, screen_.textColour, screen_.backgroundColour};
    if (columns == 2) screen_.at(column + 1, screen_.cursorRow) = Cell{wideTail, cell.text, cell.background};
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

void Console::writeKey(const Key& key) {
    // One cell whatever was pressed, so that the text after it stays in its columns.
    putCell(key.hasCharacter() && characterWidth(key.character) == 1 ? key.character : U' ');
}

void Console::writeNumber(std::int16_t number) {
    std::array<char, 8> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    writeText(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

void Console::endLine() {
    screen_.cursorColumn = 1;
    screen_.cursorRow = std::min(screen_.cursorRow + 1, screenRows);
    lastWritten_ = nullptr;
    changed_ = true;
}

void Console::present() {
    // Nothing drawn since the last present: the device already shows this screen.
    if (!changed_) return;
    changed_ = false;
    hearLaidTones();  // what is drawn after notes shows once they have sounded
    device_.present(screen_);
}

void Console::hearLaidTones() {
    if (!laying_) return;
    laying_ = false;
    device_.sleepMilliseconds(tones_->millisecondsUntilHeard());
}

Key Console::readKey() {
    present();
    hearLaidTones();
    return device_.nextKey();
}

std::string Console::readLine(int maxColumns) {
    struct Kept {
        std::size_t start;  // byte offset in the line
        int columns;
        int marks;
    };
    std::string line;
    std::vector<Kept> kept;  // each character kept, with its marks, for Backspace
    int used = 0;
    bool lastKept = false;  // the last key was a character kept: a mark may go on it
    for (;;) {
        present();
        hearLaidTones();
        const Key key = device_.nextKey();
        if (key.kind == KeyKind::Enter) return line;
        if (key.kind == KeyKind::Backspace) {
            if (kept.empty()) continue;
            const Kept last = kept.back();
            kept.pop_back();
            line.resize(last.start);
            used -= last.columns;
            screen_.cursorColumn -= last.columns;
            for (int column = screen_.cursorColumn; column < screen_.cursorColumn + last.columns; ++column)
                screen_.at(column, screen_.cursorRow) =
                    Cell{U' ', screen_.textColour, screen_.backgroundColour};
            lastWritten_ = nullptr;
            lastKept = false;
            changed_ = true;
            continue;
        }
        if (!key.hasCharacter()) {
            lastKept = false;
            continue;
        }
        // Only what is echoed is kept, so the line on screen is always the line returned.
        const int width = characterWidth(key.character);
        if (width < 0) {
            lastKept = false;
            continue;
        }
        if (width == 0) {
            if (!lastKept || kept.back().marks == static_cast<int>(marksPerCell)) continue;
            lastWritten_ = &screen_.at(screen_.cursorColumn - kept.back().columns, screen_.cursorRow);
            if (!addMark(key.character)) continue;
            changed_ = true;
            ++kept.back().marks;
            appendUtf8(line, key.character);
            continue;
        }
        lastKept = false;
        if (used + width > std::max(maxColumns, 0) || screen_.cursorColumn + width - 1 > screenColumns)
            continue;
        const std::size_t start = line.size();
        if (!putCell(key.character)) continue;
        lastKept = true;
        kept.push_back({start, width, 0});
        used += width;
        appendUtf8(line, key.character);
    }
}

void Console::startTone(int frequency) {
    tone_ = std::max(frequency, 0);
}
void Console::stopTone() {
    tone_ = 0;
}

void Console::waitMilliseconds(int milliseconds) {
    present();
    milliseconds = std::max(milliseconds, 0);
    if (tones_ != nullptr && (tone_ > 0 || laying_)) {
        // The rests of a run are laid too: the gaps are the sound's, not the game's.
        tones_->play(tone_, milliseconds);
        laying_ = true;
        device_.sleepMilliseconds(std::max(tones_->millisecondsUntilHeard() - tonesAheadMilliseconds, 0));
    } else {
        device_.sleepMilliseconds(milliseconds);
    }
}

}  // namespace triviast
