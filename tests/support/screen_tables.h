#pragma once
// The tables of the tests' screens folder (tests/screens), what a player sees, one
// line each with its fields between '|'.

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

// From palette.txt: the colour a terminal shows for a PC colour ("bright red").
std::string paletteShown(int pcColour);

}  // namespace triviast
