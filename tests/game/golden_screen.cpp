/*
 * Builds the expected picture of a screen from its pieces and a test's values, then compares it
 * with what the console shows. The constructor fills two blank grids, cell texts and colour
 * digits, and the row and dump readers turn them into trimmed strings. Colours, titles and box
 * labels come from tables, through which playerValues and addBox prepare values before a screen is
 * built. A missing value, colour or box label throws, but a score without a title gives an empty
 * string.
 */
#include "golden_screen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_tables.h"

namespace triviast {
namespace {

// A digit's position is its colour number, so the string serves both ways: index 13 gives 'D', and
// finding 'D' gives 13. Only capitals count, which leaves lower-case letters free to name colours
// the test supplies.
constexpr std::string_view hexDigits = "0123456789ABCDEF";

}  // namespace

GoldenScreen::GoldenScreen(std::string_view name, const ScreenValues& values) {
    for (auto& row : cells_) row.fill(" ");
    for (auto& row : colours_) row.fill(' ');
    for (const ScreenPiece& piece : screenPieces(name)) {
        if (!placedWith(piece.flags, values.flags)) continue;
        char colour = piece.colour;
        if (hexDigits.find(colour) == std::string_view::npos) {
            const auto given = values.colours.find(colour);
            if (given == values.colours.end())
                throw std::runtime_error(piece.where + ": no colour given for " + std::string(1, colour));
            // The mask keeps the index within the sixteen digits: 18 would become '2'.
            colour = hexDigits[static_cast<std::size_t>(given->second & 0x0F)];
        }
        int column = piece.column;
        for (const TextPart& part : textParts(piece.text)) {
            if (!part.isKey) {
                place(piece.row, column, colour, part.text);
                column += static_cast<int>(terminalCells(part.text).size());
            } else if (part.text == "cursor") {
                // The cursor key takes no cells; it marks where the text before it ended. A later
                // one replaces an earlier one.
                cursor_ = {column, piece.row};
            } else {
                const auto given = values.text.find(part.text);
                if (given == values.text.end())
                    throw std::runtime_error(piece.where + ": no value given for {" + part.text + "}");
                place(piece.row, column, colour, given->second);
                // Advancing by the value's own cells, not its bytes, makes whatever follows a name
                // move with the name's length.
                column += static_cast<int>(terminalCells(given->second).size());
            }
        }
    }
}

void GoldenScreen::place(int row, int column, char colour, std::string_view text) {
    for (const std::string& cell : terminalCells(text)) {
        // Cells outside the columns are dropped while the column still counts on, so long text is
        // clipped and never wraps.
        if (column >= 1 && column <= screenColumns) {
            const auto r = static_cast<std::size_t>(row - 1);
            const auto c = static_cast<std::size_t>(column - 1);
            cells_.at(r)[c] = cell;
            // A blank has no colour, a mark on it neither.
            colours_.at(r)[c] = cell.starts_with(' ') ? ' ' : colour;
        }
        ++column;
    }
}

std::string GoldenScreen::row(int row) const {
    std::string text;
    for (const std::string& cell : cells_.at(static_cast<std::size_t>(row - 1))) text += cell;
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string GoldenScreen::dump() const {
    std::string text;
    for (int r = 1; r <= screenRows; ++r) {
        text += row(r);
        if (r < screenRows) text += '\n';
    }
    return text;
}

std::string GoldenScreen::colourRow(int row) const {
    const auto& colours = colours_.at(static_cast<std::size_t>(row - 1));
    std::string text(colours.begin(), colours.end());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void expectShows(const Screen& shown, const GoldenScreen& expected) {
    // The text is compared whole, so a failure prints both screens; colours go row by row to name
    // the row that differs.
    EXPECT_EQ(dumpScreen(shown), expected.dump());
    for (int row = 1; row <= screenRows; ++row)
        EXPECT_EQ(triviast::colourRow(shown, row), expected.colourRow(row)) << "colours of row " << row;
    EXPECT_EQ(cursorOf(shown), expected.cursor());
}

std::vector<std::vector<std::string>> goldenTable(std::string_view fileName) {
    return screenTable(fileName);
}

namespace {
int tableColour(std::string_view kind, int value) {
    for (const auto& fields : goldenTable("colours.txt"))
        if (fields.size() == 3 && fields[0] == kind && std::stoi(fields[1]) == value)
            return static_cast<int>(hexDigits.find(fields[2].at(0)));
    throw std::runtime_error("colours.txt has no " + std::string(kind) + " " + std::to_string(value));
}
}  // namespace

int goldenPlayerColour(int player) {
    return tableColour("player", player);
}
int goldenPointsColour(int points) {
    return tableColour("points", points);
}

std::string goldenTitle(int score) {
    for (const auto& fields : goldenTable("titles.txt"))
        if (fields.size() == 2 && std::stoi(fields[0]) == score) return fields[1];
    return "";
}

ScreenValues playerValues(int player, std::string_view name, int score) {
    ScreenValues values;
    values.text = {
        {"player", std::to_string(player)}, {"name", std::string(name)}, {"score", std::to_string(score)}};
    values.colours['p'] = goldenPlayerColour(player);
    return values;
}

// Box 2 at 25 points fills label2a to label2c and points2, and gives colour letter 'y' the colour
// of 25 points. The first row of the category wins.
void addBox(ScreenValues& values, int box, std::string_view category, int points) {
    const std::string number = std::to_string(box);
    for (const auto& fields : goldenTable("box_labels.txt")) {
        if (fields.size() < 4 || fields[0] != category) continue;
        values.text["label" + number + "a"] = fields[1];
        values.text["label" + number + "b"] = fields[2];
        values.text["label" + number + "c"] = fields[3];
        values.text["points" + number] = std::to_string(points);
        values.colours["xyz"[box - 1]] = goldenPointsColour(points);
        return;
    }
    throw std::runtime_error("box_labels.txt has no " + std::string(category));
}

}  // namespace triviast
