/*
 * Draws the pieces the screens share and turns key presses into one accepted choice. The colour
 * setters look a number up in constant tables, and the player header sets its colour that way
 * before writing. readChoice loops, redrawing the refusal for each wrong key, until its layout
 * accepts one.
 */
#include "game/screen_text.h"

#include <algorithm>
#include <array>

namespace triviast {

namespace {

struct ColourRow {
    int key;
    Colour colour;
};

constexpr std::array<ColourRow, 5> pointsColours{{
    {5, lightGrey},
    {10, green},
    {15, cyan},
    {20, red},
    {25, magenta},
}};

constexpr std::array<ColourRow, maxPlayers> playerColours{{
    {1, white},
    {2, lightMagenta},
    {3, lightGreen},
    {4, yellow},
}};

template <std::size_t N>
void setColourFrom(Console& console, const std::array<ColourRow, N>& table, int key) {
    for (const ColourRow& row : table)
        if (row.key == key) console.setTextColour(row.colour);
}

Key readKeyFor(Console& console, const ChoiceLayout& layout) {
    // Folded before readChoice tests it, because the layouts that ask for folding list capitals
    // only: y becomes Y and passes.
    const Key key = console.readKey(layout.accepted);
    return layout.upperCase ? upperCaseKey(key) : key;
}

}  // namespace

void setPointsColour(Console& console, int points) {
    setColourFrom(console, pointsColours, points);
}

void setPlayerColour(Console& console, int player) {
    setColourFrom(console, playerColours, player);
}

void writePlayerHeader(Console& console, const GameState& state) {
    // Players count from 1, and that number indexes playerNames and scores directly, with nothing
    // subtracted.
    const int player = state.currentPlayer;
    setPlayerColour(console, player);
    console.beginItem();
    console.moveCursor(6, 3);
    console.writeText("PLAYER ");
    console.writeNumber(static_cast<std::int16_t>(player));
    console.writeText(" : ");
    writeLine(console, state.playerNames[player].view());
    console.moveCursor(56, 3);
    console.writeText("SCORE : ");
    console.writeNumber(state.scores[player]);
    console.endLine();
    console.endItem();
}

char32_t readChoice(Console& console, const ChoiceLayout& layout) {
    Key key = readKeyFor(console, layout);
    while (!isOneOf(key, layout.accepted)) {
        console.moveCursor(layout.clearFrom, layout.row);
        console.clearToLineEnd();
        console.beginItem();  // the key and its refusal say one thing
        console.moveCursor(layout.selectionColumn, layout.row);
        console.writeText(layout.selection);
        // The columns the key took beyond its first, never below 0. With answerChoice a key two
        // columns wide gives 2 - 1 = 1, so the refusal starts at column 23 instead of 22.
        const int shift = std::max(console.writeKey(key), 1) - 1;
        console.endLine();
        writeLineAt(console, layout.refusalColumn + shift, layout.row, layout.refusal);
        console.endItem();
        if (!layout.again.empty()) writeLineAt(console, layout.againColumn, layout.againRow, layout.again);
        // Only a key read on the refusal's own row is pushed along: playerCountChoice reads on row
        // 14, so its column stays 54.
        console.moveCursor(layout.keyColumn + (layout.keyRow == layout.row ? shift : 0), layout.keyRow);
        key = readKeyFor(console, layout);
    }
    return key.character;
}

}  // namespace triviast
