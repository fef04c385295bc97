#pragma once
// The files of the tests' screens folder (tests/screens): the pieces of its screens
// and its tables, what a player sees, one line each with its fields between '|'.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace triviast {

// The lines of a file of the screens folder that are neither blank nor comments.
struct TableLine {
    int number;
    std::string text;
};
// Throws std::runtime_error when the file cannot be read.
std::vector<TableLine> screenFileLines(std::string_view fileName);

// The lines of a table, each split at its '|'.
std::vector<std::vector<std::string>> screenTable(std::string_view fileName);

// One piece of a .screen file, ROW COLUMN COLOUR|TEXT, and the [flags] it is
// placed under (its includer's first).
struct ScreenPiece {
    std::vector<std::string> flags;
    int row;
    int column;
    char colour;
    std::string text;   // its trailing blanks cut
    std::string where;  // file:line, for messages
};
// The pieces of NAME.screen in the order they are placed, its includes in them.
// Throws std::runtime_error when a file is missing or a line is not a piece.
std::vector<ScreenPiece> screenPieces(std::string_view name);

// Whether a piece under `wanted` ("flag", "!other") is placed when the test sets `set`.
bool placedWith(const std::vector<std::string>& wanted, const std::set<std::string, std::less<>>& set);

// A piece's text cut at its {key}s, in order: a literal text, or a key without
// its braces ("cursor" among them).
struct TextPart {
    bool isKey;
    std::string text;
};
std::vector<TextPart> textParts(std::string_view text);

// The cells UTF-8 text takes on a terminal, by the C library's widths for the
// locale: a wide character in two (the second empty, as the screen's text has
// nothing there), a combining mark on the cell of the character before it.
// Throws std::runtime_error on cut UTF-8 or a character a terminal cannot show.
std::vector<std::string> terminalCells(std::string_view text);

// From palette.txt: the colour a terminal shows for a PC colour ("bright red").
std::string paletteShown(int pcColour);

}  // namespace triviast
