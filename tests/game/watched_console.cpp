/*
 * Records the shown screen before a key read or a wait, unless keepScreens is off, then hands the
 * call to the inner test device. Scripted keys win: the player is asked only once none are left.
 * The screen helpers turn rows, counted from 1, into plain text that a test can compare.
 */
#include "watched_console.h"

#include <string>
#include <string_view>

namespace triviast {

TypedKey WatchedDevice::nextKey() {
    if (keepScreens) {
        atKeys.push_back(inner.shown());
        meaningAtKeys.push_back(inner.told());
    }
    if (inner.keysLeft() == 0 && player != nullptr) return {player->next(inner.shown()), inner.now()};
    return inner.nextKey();
}

void WatchedDevice::waitUntil(Deadline deadline) {
    if (keepScreens) atWaits.push_back(inner.shown());
    inner.waitUntil(deadline);
}

std::string dumpScreen(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= screenRows; ++row) {
        text += trimmedRow(screen, row);
        if (row < screenRows) text += '\n';
    }
    return text;
}

std::string colourRow(const Screen& screen, int row) {
    static constexpr std::string_view hex = "0123456789ABCDEF";
    std::string colours;
    for (int column = 1; column <= screenColumns; ++column) {
        const Cell& cell = screen.at(column, row);
        // The mask keeps the index within the sixteen digits.
        colours += cell.character == U' ' ? ' ' : hex[cell.text & 0x0FU];
    }
    colours.erase(colours.find_last_not_of(' ') + 1);
    return colours;
}

std::string textAt(const Screen& screen, int column, int row, int length) {
    std::string text;
    // Stops at the right edge, so a length running past the last column gives a shorter text.
    for (int c = column; c < column + length && c <= screenColumns; ++c)
        appendUtf8(text, screen.at(c, row).character);
    return text;
}

bool rowContains(const Screen& screen, int row, std::string_view text) {
    return screen.rowText(row).find(text) != std::string::npos;
}

std::string painted(std::string_view text, char colour) {
    // One letter a character of one column: a character's continuation bytes add none.
    std::string colours;
    for (const char c : text) {
        // "Zoë" is four bytes but gives three colour letters.
        if ((static_cast<unsigned char>(c) & 0xC0U) == 0x80U) continue;
        colours += c == ' ' ? ' ' : colour;
    }
    colours.erase(colours.find_last_not_of(' ') + 1);
    return colours;
}

}  // namespace triviast
