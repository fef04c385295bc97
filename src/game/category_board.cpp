/*
 * Draws the turn screen and turns the player's key into the chosen question, points and category.
 * setBoxLabels must run first, after the offer is drawn, because the board shows the labels it
 * finds in the state and does not check them against the codes. The board itself is painted in
 * layers: the frame, then labels and points over its x's, then the prompt. The choice is left in
 * the state for the rest of the turn.
 */
#include <array>
#include <string_view>

#include "categories/category_table.h"
#include "game/game.h"
#include "game/screen_text.h"

namespace triviast {

namespace {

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

// The boxes stand 25 columns apart. The first has its borders in columns 6 and 25, so a
// 16-character label laid at column 9 ends at 24, just inside the right border.
constexpr std::array<int, 3> labelColumns{9, 34, 59};
constexpr std::array<int, 3> pointsColumns{15, 40, 65};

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

    // The loop leaves the colour of the third box's points behind, so the player's own colour is
    // set again for the prompt.
    setPlayerColour(console, player);
    console.moveCursor(6, 22);
    console.writeText(name.view());
    writeLine(console, ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.");
    // The prompt after the name is 36 characters long. With a name of length 10 it fills columns
    // 16 to 51, and the cursor waits at 53, one blank after it.
    console.moveCursor(43 + static_cast<int>(name.length()), 22);
    // The key '2' gives box 2. The result indexes the offer with no further check, so boxChoice
    // may admit only the digits 1 to 3.
    const int box = static_cast<int>(readChoice(console, boxChoice) - U'0');
    state.chosenQuestion = state.offer.numbers[box];
    state.chosenPoints = state.offer.points[box];
    state.chosenCategory = state.offer.codes[box];
}

}  // namespace triviast
