/*
 * Reads the screen files from TRIVIAST_SCREENS_DIR in two layers: screenFileLines() drops blank
 * and # lines but keeps the line numbers of the file, and screenTable() splits what is left into
 * fields. paletteShown() searches such a table. Nothing is cached, so each call opens and reads
 * its file again.
 */
#include "support/screen_tables.h"

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace triviast {

std::vector<TableLine> screenFileLines(std::string_view fileName) {
    const std::string path = std::string(TRIVIAST_SCREENS_DIR) + "/" + std::string(fileName);
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<TableLine> lines;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find_first_not_of(" \t") != std::string::npos && line.front() != '#')
            lines.push_back({number, line});
    return lines;
}

std::vector<std::vector<std::string>> screenTable(std::string_view fileName) {
    std::vector<std::vector<std::string>> rows;
    for (const TableLine& line : screenFileLines(fileName)) {
        std::vector<std::string> fields;
        std::string_view rest = line.text;
        // A bar closes a field even when it is empty: "a||b" gives a, an empty field and b. A line
        // without a bar gives one field.
        for (std::size_t bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
            fields.emplace_back(rest.substr(0, bar));
            rest.remove_prefix(bar + 1);
        }
        fields.emplace_back(rest);
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::string paletteShown(int pcColour) {
    for (const auto& fields : screenTable("palette.txt"))
        if (fields.size() == 3 && std::stoi(fields[0]) == pcColour) return fields[2];
    throw std::runtime_error("palette.txt has no colour " + std::to_string(pcColour));
}

}  // namespace triviast
