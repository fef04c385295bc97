#include <array>
#include <string_view>

#include "categories/category_table.h"
#include "game/game.h"
#include "game/screen_text.h"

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

// The frame of the three boxes, rows 6 to 19; the x's are covered by the labels
// and the point values.
constexpr std::array<std::string_view, 14> boardFrame{{
    "     ********************     ********************     ********************",
    "     *                  *     *                  *     *                  *",
    "     *    CATEGORY 1    *     *    CATEGORY 2    *     *    CATEGORY 3    *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *",
    "     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *",
    "     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *        x         *     *        x         *     *        x         *",
    "     *      POINTS      *     *      POINTS      *     *      POINTS      *",
    "     *                  *     *                  *     *                  *",
    "     ********************     ********************     ********************",
}};

constexpr std::array<int, 3> labelColumns{9, 34, 59};
constexpr std::array<int, 3> pointsColumns{15, 40, 65};

}  // namespace

void setPointsColour(Console& console, int points) {
    setColourFrom(console, pointsColours, points);
}

void setPlayerColour(Console& console, int player) {
    setColourFrom(console, playerColours, player);
}

void setBoxLabels(const OneBased<CategoryCode, 3>& codes, OneBased<CategoryLabel, 3>& boxLabels) {
    for (int box = 1; box <= 3; ++box) {
        // The deck offers only the eight codes; anything else would show an empty box.
        boxLabels[box] = CategoryLabel{"                ", "                ", "                "};
        if (const Category* row = categoryWithCode(codes[box]))
            boxLabels[box] = CategoryLabel{row->label[0], row->label[1], row->label[2]};
    }
}

void showCategoryBoard(Console& console, GameState& state) {
    const int player = state.currentPlayer;
    const PlayerName& name = state.playerNames[player];
    startScreen(console, state);
    console.moveCursor(6, 3);
    setPlayerColour(console, player);
    console.writeText("PLAYER ");
    console.writeNumber(static_cast<std::int16_t>(player));
    console.writeText(" : ");
    writeLine(console, name.view());
    console.moveCursor(56, 3);
    console.writeText("SCORE : ");
    console.writeNumber(state.scores[player]);
    console.endLine();
    console.moveCursor(56, 4);
    console.writeText("ROUND ");
    console.writeNumber(static_cast<std::int16_t>(state.roundNumber));
    writeLine(console, " OF 10");
    console.moveCursor(1, 6);
    for (std::string_view line : boardFrame) writeLine(console, line);

    for (int box = 1; box <= 3; ++box) {
        const auto index = static_cast<std::size_t>(box - 1);
        const CategoryLabel& label = state.boxLabels[box];
        setPointsColour(console, state.offer.points[box]);
        console.moveCursor(labelColumns[index], 11);
        console.writeText(label.line1.view());
        console.moveCursor(labelColumns[index], 12);
        console.writeText(label.line2.view());
        console.moveCursor(labelColumns[index], 13);
        console.writeText(label.line3.view());
        console.moveCursor(pointsColumns[index], 16);
        console.writeNumber(state.offer.points[box]);
    }

    setPlayerColour(console, player);
    console.moveCursor(6, 22);
    console.writeText(name.view());
    writeLine(console, ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.");
    console.moveCursor(43 + static_cast<int>(name.length()), 22);
    Key key = console.readKey();
    while (!isOneOf(key, U"123")) {
        // The rejection takes the prompt's place; the prompt is not written again.
        console.moveCursor(1, 22);
        console.clearToLineEnd();
        console.moveCursor(6, 22);
        console.writeText("SELECTION ");
        console.writeKey(key);
        console.endLine();
        writeLineAt(console, 17, 22, " IS INVALID.  PLEASE ENTER 1, 2, OR 3.");
        console.moveCursor(56, 22);
        key = console.readKey();
    }
    const int box = static_cast<int>(key.character - U'0');
    state.chosenQuestion = state.offer.numbers[box];
    state.chosenPoints = state.offer.points[box];
    state.chosenCategory = state.offer.codes[box];
}

}  // namespace triviast
