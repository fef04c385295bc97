#include "console/console.h"

#include <algorithm>
#include <array>
#include <charconv>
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
    for (int column = 1; column <= screenColumns; ++column) appendUtf8(text, at(column, row).character);
    return text;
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
}

void Console::clearToLineEnd() {
    for (int column = screen_.cursorColumn; column <= screenColumns; ++column)
        screen_.at(column, screen_.cursorRow) = Cell{U' ', screen_.textColour, screen_.backgroundColour};
}

void Console::moveCursor(int column, int row) {
    screen_.cursorColumn = std::clamp(column, 1, screenColumns);
    screen_.cursorRow = std::clamp(row, 1, screenRows);
}

void Console::setTextColour(int colour) {
    if (colour >= 0 && colour <= 15) screen_.textColour = static_cast<std::uint8_t>(colour);
}

void Console::setBackgroundColour(int colour) {
    if (colour >= 0 && colour <= 7) screen_.backgroundColour = static_cast<std::uint8_t>(colour);
}

void Console::putCell(char32_t character) {
    if (screen_.cursorColumn > screenColumns) return;
    if (!isCellCharacter(character)) character = U' ';
    screen_.at(screen_.cursorColumn, screen_.cursorRow) =
        Cell{character, screen_.textColour, screen_.backgroundColour};
    screen_.lastRowWritten = std::max(screen_.lastRowWritten, screen_.cursorRow);
    ++screen_.cursorColumn;
}

void Console::writeText(std::string_view text) {
    while (!text.empty()) putCell(takeUtf8(text));
}

void Console::writeChar(char32_t character) {
    putCell(character);
}

void Console::writeKey(const Key& key) {
    putCell(key.hasCharacter() ? key.character : U' ');
}

void Console::writeNumber(std::int16_t number) {
    std::array<char, 8> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    writeText(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

void Console::endLine() {
    screen_.cursorColumn = 1;
    screen_.cursorRow = std::min(screen_.cursorRow + 1, screenRows);
}

void Console::present() {
    device_.present(screen_);
}

Key Console::readKey() {
    present();
    return device_.nextKey();
}

std::string Console::readLine(int maxCharacters) {
    std::string line;
    std::vector<std::size_t> starts;  // byte offset of each kept character, for Backspace
    for (;;) {
        present();
        const Key key = device_.nextKey();
        if (key.kind == KeyKind::Enter) return line;
        if (key.kind == KeyKind::Backspace) {
            if (starts.empty()) continue;
            line.resize(starts.back());
            starts.pop_back();
            --screen_.cursorColumn;
            screen_.at(screen_.cursorColumn, screen_.cursorRow) =
                Cell{U' ', screen_.textColour, screen_.backgroundColour};
            continue;
        }
        // Only what is echoed is kept, so the line on screen is always the line returned.
        const bool full = starts.size() >= static_cast<std::size_t>(std::max(maxCharacters, 0)) ||
                          screen_.cursorColumn > screenColumns;
        if (!key.hasCharacter() || !isCellCharacter(key.character) || full) continue;
        starts.push_back(line.size());
        appendUtf8(line, key.character);
        putCell(key.character);
    }
}

void Console::startTone(int frequency) {
    device_.startTone(frequency);
}
void Console::stopTone() {
    device_.stopTone();
}

void Console::waitMilliseconds(int milliseconds) {
    present();
    device_.sleepMilliseconds(milliseconds);
}

}  // namespace triviast
