#include <array>
#include <string_view>

#include "categories/category_table.h"
#include "game/game.h"
#include "game/screen_text.h"

namespace triviast {

namespace {

// The frame of the three boxes, rows 6 to 19: drawn, never said. Each box's words
// go inside it as one item (showBox).
constexpr std::array<std::string_view, 14> boardFrame{{
    "     ********************     ********************     ********************",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     ********************     ********************     ********************",
}};

// Columns in the first box; each box is 25 columns right of the one before.
constexpr int boxStep = 25;
constexpr int boxNameColumn = 11;  // "CATEGORY 1" on row 8
constexpr int labelColumn = 9;     // the category, rows 11 to 13
constexpr int pointsColumn = 15;   // the points on row 16
constexpr int pointsWordColumn = 13;  // "POINTS" on row 17

// One box's words, in the player's colour but for the category and its points,
// which take the colour of the points. A tap on it is its number.
void showBox(Console& console, const GameState& state, int box) {
    const int left = boxStep * (box - 1);
    const CategoryLabel& label = state.boxLabels[box];
    console.beginItem(static_cast<char32_t>(U'0' + box));
    setPlayerColour(console, state.currentPlayer);
    console.moveCursor(left + boxNameColumn, 8);
    console.writeText("CATEGORY ");
    console.writeNumber(static_cast<std::int16_t>(box));
    setPointsColour(console, state.offer.points[box]);
    console.moveCursor(left + labelColumn, 11);
    console.writeText(label.line1.view());
    console.moveCursor(left + labelColumn, 12);
    console.writeText(label.line2.view());
    console.moveCursor(left + labelColumn, 13);
    console.writeText(label.line3.view());
    console.moveCursor(left + pointsColumn, 16);
    console.writeNumber(state.offer.points[box]);
    setPlayerColour(console, state.currentPlayer);
    console.moveCursor(left + pointsWordColumn, 17);
    console.writeText("POINTS");
    console.endItem();
}

}  // namespace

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
    writePlayerHeader(console, state);
    console.moveCursor(56, 4);
    console.writeText("ROUND ");
    console.writeNumber(static_cast<std::int16_t>(state.roundNumber));
    writeLine(console, " OF 10");
    console.moveCursor(1, 6);
    for (std::string_view line : boardFrame) {
        console.writeFrame(line);
        console.endLine();
    }
    for (int box = 1; box <= 3; ++box) showBox(console, state, box);

    setPlayerColour(console, player);
    console.moveCursor(6, 22);
    console.writeText(name.view());
    writeLine(console, ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.");
    console.moveCursor(43 + static_cast<int>(name.length()), 22);
    const int box = static_cast<int>(readChoice(console, boxChoice) - U'0');
    state.chosenQuestion = state.offer.numbers[box];
    state.chosenPoints = state.offer.points[box];
    state.chosenCategory = state.offer.codes[box];
}

}  // namespace triviast
