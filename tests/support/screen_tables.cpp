/*
 * Turns the text files under TRIVIAST_SCREENS_DIR into screen pieces, table rows and colour names.
 * The readers of pieces and of tables both go through screenFileLines, so one rule decides which
 * lines count; nothing is kept between calls, and asking again reads the file again. placedWith,
 * textParts and terminalCells open no file but work on a piece's flags and text. terminalCells
 * needs the character locale set beforehand, since it asks wcwidth.
 */
#include "support/screen_tables.h"

#include <cstddef>
#include <cwchar>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace triviast {

namespace {

// Empty fields are kept, so n separators give n + 1 fields: "a,,b" gives "a", "" and "b".
// readPieces drops the empty ones itself.
std::vector<std::string> split(std::string_view line, char at) {
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
        const std::size_t to = line.find(at, from);
        fields.emplace_back(line.substr(from, to == std::string_view::npos ? line.size() - from : to - from));
        if (to == std::string_view::npos) return fields;
        from = to + 1;
    }
}

void readPieces(std::string_view name, const std::vector<std::string>& outer,
                std::vector<ScreenPiece>& pieces) {
    const std::string fileName = std::string(name) + ".screen";
    std::vector<std::string> flags = outer;
    for (const auto& [number, line] : screenFileLines(fileName)) {
        const std::string where = fileName + ":" + std::to_string(number);
        if (line.starts_with("include ")) {
            // The flags in force at this line become the included file's outer flags, which its
            // own sections add to but cannot remove.
            readPieces(line.substr(8), flags, pieces);
        } else if (line.front() == '[') {
            // A section replaces the one before it instead of nesting in it: under an outer flag
            // x, [a] and then [!b] leaves x and !b. An empty [] goes back to the outer flags
            // alone.
            flags = outer;
            for (std::string& flag : split(line.substr(1, line.find(']') - 1), ','))
                if (!flag.empty()) flags.push_back(std::move(flag));
        } else {
            const std::size_t bar = line.find('|');
            const std::vector<std::string> head = split(line.substr(0, bar), ' ');
            std::vector<std::string> fields;
            for (const std::string& field : head)
                if (!field.empty()) fields.push_back(field);
            if (bar == std::string::npos || fields.size() != 3 || fields[2].size() != 1)
                throw std::runtime_error(where + ": not ROW COLUMN COLOUR|TEXT");
            std::string text = line.substr(bar + 1);
            // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole text is erased.
            text.erase(text.find_last_not_of(' ') + 1);
            pieces.push_back({flags, std::stoi(fields[0]), std::stoi(fields[1]), fields[2][0], text, where});
        }
    }
}

}  // namespace

std::vector<TableLine> screenFileLines(std::string_view fileName) {
    const std::string path = std::string(TRIVIAST_SCREENS_DIR) + "/" + std::string(fileName);
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<TableLine> lines;
    std::string line;
    // Skipped lines are counted too, so that messages give the line's place in the file. A kept
    // line has at least one character, which readPieces relies on when it calls front().
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find_first_not_of(" \t") != std::string::npos && line.front() != '#')
            lines.push_back({number, line});
    return lines;
}

std::vector<ScreenPiece> screenPieces(std::string_view name) {
    std::vector<ScreenPiece> pieces;
    readPieces(name, {}, pieces);
    return pieces;
}

bool placedWith(const std::vector<std::string>& wanted, const std::set<std::string, std::less<>>& set) {
    for (const std::string& flag : wanted) {
        const bool negated = flag.front() == '!';
        // The two are equal in just the failing cases: a plain flag that is not set, or a negated
        // one that is. An empty list is placed under any set.
        if (set.contains(std::string_view(flag).substr(negated ? 1 : 0)) == negated) return false;
    }
    return true;
}

std::vector<TextPart> textParts(std::string_view text) {
    std::vector<TextPart> parts;
    while (!text.empty()) {
        const std::size_t open = text.find('{');
        // With no { left, open is npos and substr takes the whole rest. "Hi {name}!" gives the
        // literal "Hi ", the key name and the literal "!"; a key at the front adds no empty
        // literal.
        if (open != 0) parts.push_back({false, std::string(text.substr(0, open))});
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos)
            throw std::runtime_error("a { without its }: " + std::string(text));
        parts.push_back({true, std::string(text.substr(open + 1, close - open - 1))});
        text.remove_prefix(close + 1);
    }
    return parts;
}

std::vector<std::string> terminalCells(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80U ? 1 : lead < 0xE0U ? 2 : lead < 0xF0U ? 3 : 4;
        if (at + length > text.size()) throw std::runtime_error("cut UTF-8 in a screen's text");
        // The mask keeps the lead byte's payload bits. For C3 A9 it is 0x7F >> 2 = 0x1F, which
        // leaves 3, and the loop then makes 3 << 6 | 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3FU);
        const std::string character(text.substr(at, length));
        at += length;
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
                // The empty cell keeps an index in the result equal to the column offset for
                // whatever follows a wide character.
                out.emplace_back();
                break;
            default:
                throw std::runtime_error("a character a terminal cannot show: " + character);
        }
    }
    return out;
}

std::vector<std::vector<std::string>> screenTable(std::string_view fileName) {
    std::vector<std::vector<std::string>> rows;
    for (const TableLine& line : screenFileLines(fileName)) {
        std::vector<std::string> fields;
        std::string_view rest = line.text;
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
    // Rows without exactly three fields are passed over, and the first matching row wins.
    for (const auto& fields : screenTable("palette.txt"))
        if (fields.size() == 3 && std::stoi(fields[0]) == pcColour) return fields[2];
    throw std::runtime_error("palette.txt has no colour " + std::to_string(pcColour));
}

}  // namespace triviast
