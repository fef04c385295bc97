#pragma once
// Small writing steps every screen of the game shares.

#include <string_view>

#include "console/console.h"
#include "game/game_state.h"

namespace triviast {

inline void writeLine(Console& console, std::string_view text) {
    console.writeText(text);
    console.endLine();
}

inline void writeLineAt(Console& console, int column, int row, std::string_view text) {
    console.moveCursor(column, row);
    writeLine(console, text);
}

// Clear, then the title in light red on row 1.
inline void startScreen(Console& console, const GameState& state) {
    console.clearScreen();
    console.setTextColour(lightRed);
    console.moveCursor(1, 1);
    writeLine(console, state.titleLine.view());
}

// The key with its letter upper-cased, for the screens that take letters.
inline Key upperCaseKey(Key key) {
    if (key.hasCharacter()) key.character = upperCase(key.character);
    return key;
}

// Only a key with a character counts, and only one of the characters listed.
inline bool isOneOf(const Key& key, std::u32string_view accepted) {
    return key.hasCharacter() && accepted.find(key.character) != std::u32string_view::npos;
}

}  // namespace triviast
