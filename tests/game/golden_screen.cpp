/*
 * Builds the picture a screen should show from its text description and compares a shown screen
 * with it. readPieces flattens a screen file and its includes into one list in file order; the
 * constructor skips pieces whose flags do not fit, fills in the test's values and writes the rest
 * cell by cell, so a later piece overwrites an earlier one. The functions after expectShows look
 * up colours, titles and box labels in tables, and two of them put these into the values a screen
 * is built with.
 */
#include "golden_screen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/screen_tables.h"

namespace triviast {
namespace {

// A digit's position is its colour number, so 'A' is 10; the string serves to turn a number into
// its digit and a digit into its number.
constexpr std::string_view hexDigits = "0123456789ABCDEF";

// Empty fields are kept: "a,,b" gives three fields and an empty line gives one empty field.
// Callers that allow runs of separators drop the empty ones themselves.
std::vector<std::string> split(std::string_view line, char at) {
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
        const std::size_t to = line.find(at, from);
        fields.emplace_back(line.substr(from, to == std::string_view::npos ? line.size() - from : to - from));
        if (to == std::string_view::npos) return fields;
        from = to + 1;
    }
}

struct PieceLine {
    std::vector<std::string> flags;
    int row;
    int column;
    char colour;
    std::string text;
    std::string where;
};

// Pieces of an included file need the flags in force at the include line as well as their own.
// Each call works on its own copy of the flags, so a section opened inside the included file ends
// with it.
void readPieces(std::string_view name, const std::vector<std::string>& outer,
                std::vector<PieceLine>& pieces) {
    const std::string fileName = std::string(name) + ".screen";
    std::vector<std::string> flags = outer;
    for (const auto& [number, line] : screenFileLines(fileName)) {
        const std::string where = fileName + ":" + std::to_string(number);
        if (line.starts_with("include ")) {
            readPieces(line.substr(8), flags, pieces);
        } else if (line.front() == '[') {
            // A section line replaces the section before it instead of adding to it: after "[a]",
            // the line "[!b]" leaves the outer flags and "!b", and "[]" goes back to the outer
            // flags alone.
            flags = outer;
            for (std::string& flag : split(line.substr(1, line.find(']') - 1), ','))
                if (!flag.empty()) flags.push_back(std::move(flag));
        } else {
            // Just the first bar separates, so the text may hold bars of its own. Blanks in the
            // head may be doubled to line up the numbers, as empty fields are dropped before the
            // count of three is checked.
            const std::size_t bar = line.find('|');
            const std::vector<std::string> head = split(line.substr(0, bar), ' ');
            std::vector<std::string> fields;
            for (const std::string& field : head)
                if (!field.empty()) fields.push_back(field);
            if (bar == std::string::npos || fields.size() != 3 || fields[2].size() != 1)
                throw std::runtime_error(where + ": not ROW COLUMN COLOUR|TEXT");
            std::string text = line.substr(bar + 1);
            // For a text of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so the
            // whole text goes. Trailing blanks in a file therefore never wipe what an earlier
            // piece wrote.
            text.erase(text.find_last_not_of(' ') + 1);
            pieces.push_back({flags, std::stoi(fields[0]), std::stoi(fields[1]), fields[2][0], text, where});
        }
    }
}

// Every flag has to hold, so a piece without flags is always placed. For "!right" with right set,
// set and negated are both true and the piece is left out; with right not set they differ and it
// stays.
bool placedWith(const std::vector<std::string>& wanted, const ScreenValues& values) {
    for (const std::string& flag : wanted) {
        const bool negated = flag.front() == '!';
        const bool set = values.flags.contains(std::string_view(flag).substr(negated ? 1 : 0));
        if (set == negated) return false;
    }
    return true;
}

// The cells UTF-8 text takes on a terminal, by the C library's widths for the
// locale: a wide character in two (the second empty, as the screen's text has
// nothing there), a combining mark on the cell of the character before it.
std::vector<std::string> cellsOf(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length, and the mask below keeps its data bits: 0xC3 is under
        // 0xE0, so two bytes, and 0x7F >> 2 is 0x1F, which leaves 3. With 0xA9 following, 3 << 6 |
        // 0x29 gives 0xE9.
        const std::size_t length = lead < 0x80U ? 1 : lead < 0xE0U ? 2 : lead < 0xF0U ? 3 : 4;
        if (at + length > text.size()) throw std::runtime_error("cut UTF-8 in a screen's text");
        char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3FU);
        const std::string character(text.substr(at, length));
        at += length;
        // wcwidth gives -1 for a character that is not printable in the current locale, which ends
        // in the default case, so a locale that lacks the screens' characters makes this throw.
        switch (::wcwidth(static_cast<wchar_t>(c))) {
            case 0:
                if (out.empty()) throw std::runtime_error("a mark with no character before it: " + character);
                out.back() += character;
                break;
            case 1:
                out.push_back(character);
                break;
            case 2:
                out.push_back(character);
                // Callers move on by the number of cells returned, so without this second cell
                // everything after a wide character would sit one column too far left.
                out.emplace_back();
                break;
            default:
                throw std::runtime_error("a character a terminal cannot show: " + character);
        }
    }
    return out;
}

}  // namespace

GoldenScreen::GoldenScreen(std::string_view name, const ScreenValues& values) {
    // Cells start as a blank, not as an empty string: an empty cell means the second half of a
    // wide character and would pull the rest of the row to the left when the cells are joined.
    for (auto& row : cells_) row.fill(" ");
    for (auto& row : colours_) row.fill(' ');
    std::vector<PieceLine> pieces;
    readPieces(name, {}, pieces);
    for (const PieceLine& piece : pieces) {
        if (!placedWith(piece.flags, values)) continue;
        char colour = piece.colour;
        // A hex digit is a fixed colour; any other character is a key into the test's colours, of
        // whose value the low four bits count.
        if (hexDigits.find(colour) == std::string_view::npos) {
            const auto given = values.colours.find(colour);
            if (given == values.colours.end())
                throw std::runtime_error(piece.where + ": no colour given for " + std::string(1, colour));
            colour = hexDigits[static_cast<std::size_t>(given->second & 0x0F)];
        }
        int column = piece.column;
        std::string_view text = piece.text;
        // Each pass places the text before the next '{' and then the value of the key in the
        // braces. With "Q: {line}" at column 10 the literal takes three cells, so the value starts
        // at column 13, and text after it moves with the value's width.
        while (!text.empty()) {
            const std::size_t open = text.find('{');
            const std::string_view literal = text.substr(0, open);
            place(piece.row, column, colour, literal);
            column += static_cast<int>(cellsOf(literal).size());
            if (open == std::string_view::npos) break;
            const std::size_t close = text.find('}', open);
            const std::string_view key = text.substr(open + 1, close - open - 1);
            if (key == "cursor") {
                // Marks the cursor's place and takes up no cell. When several are placed the last
                // one counts; with none the cursor stays at column 1 of row 1.
                cursor_ = {column, piece.row};
            } else {
                const auto given = values.text.find(key);
                if (given == values.text.end())
                    throw std::runtime_error(piece.where + ": no value given for {" + std::string(key) + "}");
                place(piece.row, column, colour, given->second);
                column += static_cast<int>(cellsOf(given->second).size());
            }
            text.remove_prefix(close + 1);
        }
    }
}

// Text beyond the left or right edge is cut off silently, yet still counted: "AB" at column 0
// shows B in column 1. A row off the screen is an error instead, as at() throws, row 0 included
// because the index wraps round.
void GoldenScreen::place(int row, int column, char colour, std::string_view text) {
    for (const std::string& cell : cellsOf(text)) {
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

// A wide character appears once, since its second cell adds nothing. A blank row comes out empty,
// by the same npos + 1 as in readPieces.
std::string GoldenScreen::row(int row) const {
    std::string text;
    for (const std::string& cell : cells_.at(static_cast<std::size_t>(row - 1))) text += cell;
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

// One character per column, however many bytes the text there takes. The empty second cell of a
// wide character does not start with a blank, so it carries the colour too.
std::string GoldenScreen::colourRow(int row) const {
    const auto& colours = colours_.at(static_cast<std::size_t>(row - 1));
    std::string text(colours.begin(), colours.end());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Colours are compared row by row so that a failure names its row.
void expectShows(const Screen& shown, const GoldenScreen& expected) {
    EXPECT_EQ(dumpScreen(shown), expected.dump());
    for (int row = 1; row <= screenRows; ++row)
        EXPECT_EQ(triviast::colourRow(shown, row), expected.colourRow(row)) << "colours of row " << row;
    EXPECT_EQ(cursorOf(shown), expected.cursor());
}

std::vector<std::vector<std::string>> goldenTable(std::string_view fileName) {
    return screenTable(fileName);
}

namespace {
// The first line that fits wins. A value the table lacks throws, so a gap in the table cannot pass
// for a colour.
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

// The score has to match a line exactly. Unlike a missing colour, a missing score is no error, as
// a score may have no title.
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

// The box number is part of each key, so calls for boxes 1, 2 and 3 can fill the same values: box
// 2 sets label2a to label2c, points2 and the colour letter 'y'. A number outside 1 to 3 would
// index past the letters.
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
