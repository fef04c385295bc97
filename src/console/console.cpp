#include "console/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cwchar>
#include <vector>

#include "console/spacing_marks.h"

namespace triviast {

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
    if (c < 0xA0 || c > utf8::largestCodePoint || utf8::isSurrogate(c) || isFormatCharacter(c)) return -1;
    const int width = ::wcwidth(static_cast<wchar_t>(c));
    return width < 0 ? -1 : std::min(width, 2);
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

int Console::writeKey(const Key& key) {
    const int width = key.hasCharacter() ? characterWidth(key.character) : -1;
    if (width > 0) {
        const int column = screen_.cursorColumn;
        putCell(key.character);
        return screen_.cursorColumn > column ? width : 0;
    }
    // A mark alone goes on a blank of its own, as a terminal shows it.
    putCell(U' ');
    if (width == 0) addMark(key.character);
    lastWritten_ = nullptr;
    return 1;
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
    device_.dropKeysTypedDuringSleep();
}

Key Console::readKey() {
    present();
    hearLaidTones();
    return device_.nextKey();
}

namespace {

constexpr unsigned char clearLineByte = 0x15;  // Ctrl-U
constexpr unsigned char eraseWordByte = 0x17;  // Ctrl-W

constexpr bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}
constexpr bool isEmojiModifier(char32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

}  // namespace

std::string Console::readLine(int maxColumns) {
    // Each character kept, with its marks. One the player sees joined to the one
    // before it (the second regional indicator of a flag, a skin tone after its
    // emoji, a vowel sign after its letter) goes with it on Backspace.
    struct Kept {
        std::size_t start;  // byte offset in the line
        int columns;
        int marks;
        char32_t character;
        bool joined;
    };
    std::string line;
    std::vector<Kept> kept;
    int used = 0;
    bool lastKept = false;  // the last key was a character kept: a mark may go on it
    int flagHalves = 0;     // regional indicators in a row at the end of the line
    const auto removeLast = [&] {
        for (bool joined = true; joined && !kept.empty();) {
            const Kept last = kept.back();
            kept.pop_back();
            joined = last.joined;
            line.resize(last.start);
            used -= last.columns;
            screen_.cursorColumn -= last.columns;
            for (int column = screen_.cursorColumn; column < screen_.cursorColumn + last.columns; ++column)
                screen_.at(column, screen_.cursorRow) =
                    Cell{U' ', screen_.textColour, screen_.backgroundColour};
        }
        flagHalves = 0;
        for (auto k = kept.rbegin(); k != kept.rend() && isRegionalIndicator(k->character); ++k) ++flagHalves;
        lastWritten_ = nullptr;
        lastKept = false;
        changed_ = true;
    };
    for (;;) {
        present();
        hearLaidTones();
        const Key key = device_.nextKey();
        if (key.kind == KeyKind::Enter) return line;
        if (key.kind == KeyKind::Backspace) {
            removeLast();
            continue;
        }
        if (key.kind == KeyKind::Control && key.character == clearLineByte) {
            while (!kept.empty()) removeLast();
            continue;
        }
        if (key.kind == KeyKind::Control && key.character == eraseWordByte) {
            // As a shell does: the blanks before the cursor, then the word before them.
            while (!kept.empty() && kept.back().character == U' ') removeLast();
            while (!kept.empty() && kept.back().character != U' ') removeLast();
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
        const bool joined =
            (!kept.empty() && (isEmojiModifier(key.character) || isSpacingMark(key.character))) ||
            (isRegionalIndicator(key.character) && flagHalves % 2 == 1);
        lastKept = false;
        if (used + width > std::max(maxColumns, 0) || screen_.cursorColumn + width - 1 > screenColumns)
            continue;
        const std::size_t start = line.size();
        if (!putCell(key.character)) continue;
        lastKept = true;
        kept.push_back({start, width, 0, key.character, joined});
        flagHalves = isRegionalIndicator(key.character) ? flagHalves + 1 : 0;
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
    // A key counts only for a screen the player has seen: whatever comes during a
    // jingle or the fanfare would answer the screen after it, unseen.
    device_.dropKeysTypedDuringSleep();
}

}  // namespace triviast
