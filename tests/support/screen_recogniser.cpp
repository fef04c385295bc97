#include "support/screen_recogniser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/utf8.h"
#include "support/screen_tables.h"

namespace triviast {
namespace {

// Each name, the file that draws it and the flags that tell it from the other
// screens of that file.
struct Kind {
    ScreenName name;
    std::string_view text;
    std::string_view file;
    std::string_view condition;  // as a piece's flags: "verdict", "!verdict"
    bool whole;                  // the file places every text of the screen
};
// The notice's file leaves out the rows whose texts the notice chooses (its
// comment says so): only the cells it places count there.
constexpr std::array<Kind, 12> kinds{{
    {ScreenName::Intro, "intro", "intro", "", true},
    {ScreenName::Count, "count", "count", "", true},
    {ScreenName::Name, "name", "name", "", true},
    {ScreenName::Sound, "sound", "sound", "", true},
    {ScreenName::Board, "board", "board", "", true},
    {ScreenName::Question, "question", "question", "!verdict", true},
    {ScreenName::Verdict, "verdict", "question", "verdict", true},
    {ScreenName::Summary, "summary", "summary", "", true},
    {ScreenName::Final, "final", "final", "", true},
    {ScreenName::Again, "again", "again", "", true},
    {ScreenName::Same, "same", "same", "", true},
    {ScreenName::Notice, "notice", "notice", "", false},
}};

// What a cell shows, as the screen keeps it: its character (the right half of a
// wide one for the cell after it) and the marks on it.
struct ShownCell {
    char32_t character = U' ';
    std::array<char32_t, marksPerCell> marks{};
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
    friend bool operator<(const ShownCell& a, const ShownCell& b) {
        return std::tie(a.character, a.marks) < std::tie(b.character, b.marks);
    }
    [[nodiscard]] bool on(const Cell& cell) const {
        if (cell.character != character) return false;
        for (std::size_t i = 0; i < marksPerCell; ++i)
            if (cell.marks[i] != marks[i]) return false;
        return true;
    }
};

ShownCell shownCell(std::string_view text) {
    ShownCell cell{wideTail, {}};
    for (std::size_t at = 0, marks = 0; at < text.size();) {
        const utf8::Decoded decoded = utf8::decodeFront(text.substr(at));
        if (!decoded.valid) throw std::runtime_error("broken UTF-8 in a screen's text");
        if (at == 0)
            cell.character = decoded.character;
        else if (marks < marksPerCell)
            cell.marks[marks++] = decoded.character;
        at += decoded.length;
    }
    return cell;
}

std::vector<ShownCell> shownCells(std::string_view text) {
    std::vector<ShownCell> cells;
    for (const std::string& cell : terminalCells(text)) cells.push_back(shownCell(cell));
    return cells;
}

constexpr std::size_t cellIndex(int column, int row) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

struct Part {
    enum { Text, Value, Cursor } is;
    std::string key;               // a value's
    std::vector<ShownCell> cells;  // a text's
};

// A piece with a value in it, read on the shown screen.
struct ReadPiece {
    int row;
    int column;
    std::vector<Part> parts;
    int runsTo;  // the column where the next piece placed on its row after it starts, or past the row
    std::array<std::optional<ShownCell>, screenColumns> before;  // its row as earlier pieces' texts leave it
};

constexpr std::size_t cellCount = static_cast<std::size_t>(screenColumns) * screenRows;

// A set of the screen's cells, one bit each.
struct Cells {
    std::array<std::uint64_t, (cellCount + 63) / 64> words{};
    void set(std::size_t cell) { words[cell / 64] |= std::uint64_t{1} << (cell % 64); }
    [[nodiscard]] bool within(const Cells& other) const {
        for (std::size_t w = 0; w < words.size(); ++w)
            if ((words[w] & ~other.words[w]) != 0) return false;
        return true;
    }
};

struct Variant {
    ScreenName name;
    std::string_view file;
    std::set<std::string, std::less<>> flags;
    std::vector<std::size_t> placed;  // the file's pieces it places
    // The cells it fixes: those with a character, the rarest first, and the blank ones.
    std::vector<std::pair<std::size_t, ShownCell>> fixed;
    Cells blanks;
    std::vector<ReadPiece> read;
};

std::vector<Part> partsOf(const ScreenPiece& piece) {
    std::vector<Part> parts;
    for (const TextPart& part : textParts(piece.text)) {
        if (!part.isKey)
            parts.push_back({Part::Text, "", shownCells(part.text)});
        else if (part.text == "cursor")
            parts.push_back({Part::Cursor, "", {}});
        else if (!parts.empty() && parts.back().is == Part::Value)
            throw std::logic_error(piece.where + ": no text between {" + parts.back().key + "} and {" +
                                   part.text + "} to tell where one ends");
        else
            parts.push_back({Part::Value, part.text, {}});
    }
    return parts;
}

Variant buildVariant(const Kind& kind, const std::vector<ScreenPiece>& pieces,
                     std::set<std::string, std::less<>> flags, std::vector<std::size_t> placed) {
    Variant variant{kind.name, kind.file, std::move(flags), std::move(placed), {}, {}, {}};
    const std::optional<ShownCell> background =
        kind.whole ? std::optional<ShownCell>(ShownCell{}) : std::nullopt;
    // fixed: what every screen of the variant shows, whatever its values; texts:
    // what the pieces' texts wrote, a value's cells left as they were.
    std::vector<std::optional<ShownCell>> fixed(cellCount, background);
    std::vector<std::optional<ShownCell>> texts = fixed;
    for (std::size_t n = 0; n < variant.placed.size(); ++n) {
        const ScreenPiece& piece = pieces[variant.placed[n]];
        ReadPiece read{piece.row, piece.column, partsOf(piece), screenColumns + 1, {}};
        for (int column = 1; column <= screenColumns; ++column)
            read.before[static_cast<std::size_t>(column - 1)] = texts[cellIndex(column, piece.row)];
        bool located = true;
        int column = piece.column;
        for (const Part& part : read.parts) {
            if (part.is == Part::Value && located) {
                // As wide as its value: the rest of the row is the values' to write.
                for (int c = column; c <= screenColumns; ++c) fixed[cellIndex(c, piece.row)].reset();
                located = false;
            }
            if (part.is != Part::Text || !located) continue;
            for (const ShownCell& cell : part.cells) {
                if (column >= 1 && column <= screenColumns)
                    fixed[cellIndex(column, piece.row)] = texts[cellIndex(column, piece.row)] = cell;
                ++column;
            }
        }
        if (located) continue;
        for (std::size_t later = n + 1; later < variant.placed.size(); ++later) {
            const ScreenPiece& next = pieces[variant.placed[later]];
            if (next.row == piece.row && next.column > piece.column)
                read.runsTo = std::min(read.runsTo, next.column);
        }
        variant.read.push_back(std::move(read));
    }
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        if (fixed[i] == ShownCell{})
            variant.blanks.set(i);
        else if (fixed[i])
            variant.fixed.emplace_back(i, *fixed[i]);
    }
    return variant;
}

// Every screen each kind's file can draw: one for each set of its flags that the
// kind's condition allows, fewest flags first; sets that place the same pieces once.
std::vector<Variant> buildVariants() {
    std::vector<Variant> variants;
    for (const Kind& kind : kinds) {
        const std::vector<ScreenPiece> pieces = screenPieces(kind.file);
        std::vector<std::string> named;
        for (const ScreenPiece& piece : pieces)
            for (const std::string& flag : piece.flags) {
                const std::string bare = flag.substr(flag.front() == '!' ? 1 : 0);
                if (std::find(named.begin(), named.end(), bare) == named.end()) named.push_back(bare);
            }
        std::vector<std::string> condition;
        if (!kind.condition.empty()) condition.emplace_back(kind.condition);
        std::vector<unsigned> sets(1U << named.size());
        for (unsigned set = 0; set < sets.size(); ++set) sets[set] = set;
        std::stable_sort(sets.begin(), sets.end(),
                         [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
        std::set<std::vector<std::size_t>> seen;
        for (const unsigned set : sets) {
            std::set<std::string, std::less<>> flags;
            for (std::size_t f = 0; f < named.size(); ++f)
                if ((set >> f & 1U) != 0) flags.insert(named[f]);
            if (!placedWith(condition, flags)) continue;
            std::vector<std::size_t> placed;
            for (std::size_t i = 0; i < pieces.size(); ++i)
                if (placedWith(pieces[i].flags, flags)) placed.push_back(i);
            if (seen.insert(placed).second)
                variants.push_back(buildVariant(kind, pieces, std::move(flags), std::move(placed)));
        }
    }
    // The cells fewest variants fix the same way come first, those of the same file
    // before the others, so that a screen of another kind, or of the same file with
    // other flags, fails at its first cells.
    std::map<std::pair<std::size_t, ShownCell>, int> fixedBy;
    std::map<std::pair<std::string_view, std::pair<std::size_t, ShownCell>>, int> fixedInFileBy;
    for (const Variant& variant : variants)
        for (const auto& cell : variant.fixed) {
            ++fixedBy[cell];
            ++fixedInFileBy[{variant.file, cell}];
        }
    for (Variant& variant : variants) {
        const auto rarity = [&](const auto& cell) {
            return std::pair(fixedInFileBy[{variant.file, cell}], fixedBy[cell]);
        };
        std::stable_sort(variant.fixed.begin(), variant.fixed.end(),
                         [&](const auto& a, const auto& b) { return rarity(a) < rarity(b); });
    }
    return variants;
}

const std::vector<Variant>& variants() {
    static const std::vector<Variant> all = buildVariants();
    return all;
}

bool showsAt(const Screen& screen, int column, int row, const std::vector<ShownCell>& cells) {
    if (column < 1 || column + static_cast<int>(cells.size()) - 1 > screenColumns) return false;
    for (const ShownCell& cell : cells)
        if (!cell.on(screen.at(column++, row))) return false;
    return true;
}

std::string textOf(const Screen& screen, int row, int from, int to) {
    std::string text;
    text.reserve(static_cast<std::size_t>(std::max(to - from, 0)));
    for (int column = from; column < to; ++column) {
        const Cell& cell = screen.at(column, row);
        if (cell.character == wideTail) continue;
        if (cell.character < 0x80)
            text += static_cast<char>(cell.character);
        else
            appendUtf8(text, cell.character);
        for (const char32_t mark : cell.marks)
            if (mark != 0) appendUtf8(text, mark);
    }
    return text;
}

// Whether a cell shows what the pieces before this one left there: anything where
// that is not known, when `known` is false.
bool asBefore(const ReadPiece& piece, const Screen& screen, int column, bool known) {
    const std::optional<ShownCell>& before = piece.before[static_cast<std::size_t>(column - 1)];
    return before ? before->on(screen.at(column, piece.row)) : !known;
}

// The values of a piece; false when its texts are not where its values leave them.
bool readPiece(const ReadPiece& piece, const Screen& screen,
               std::map<std::string, std::string, std::less<>>& values) {
    int column = piece.column;
    const Part* open = nullptr;  // a value whose end is not found yet
    int from = 0;                // where it starts
    bool afterValue = false;     // the texts before the first value are among the fixed cells
    for (const Part& part : piece.parts) {
        if (part.is == Part::Value) {
            open = &part;
            from = column;
            afterValue = true;
        }
        if (part.is != Part::Text) continue;
        if (open != nullptr) {
            int at = from;
            while (at <= screenColumns && !showsAt(screen, at, piece.row, part.cells)) ++at;
            if (at > screenColumns) return false;
            values[open->key] = textOf(screen, piece.row, from, at);
            column = at;
            open = nullptr;
        } else if (afterValue && !showsAt(screen, column, piece.row, part.cells)) {
            return false;
        }
        column += static_cast<int>(part.cells.size());
    }
    const int to = std::min(piece.runsTo, screenColumns + 1);
    if (open == nullptr) {
        for (int c = std::max(column, 1); c < to; ++c)
            if (!asBefore(piece, screen, c, false)) return false;
        return true;
    }
    int end = to;
    while (end > from && asBefore(piece, screen, end - 1, true)) --end;
    while (end > from && screen.at(end - 1, piece.row).character == U' ' &&
           screen.at(end - 1, piece.row).marks[0] == 0)
        --end;
    values[open->key] = textOf(screen, piece.row, from, end);
    return true;
}

bool matches(const Variant& variant, const Screen& screen, const Cells& blanks, ShownScreen& shown) {
    for (const auto& [index, cell] : variant.fixed)
        if (!cell.on(screen.cells[index])) return false;
    if (!variant.blanks.within(blanks)) return false;
    shown.values.clear();
    for (const ReadPiece& piece : variant.read)
        if (!readPiece(piece, screen, shown.values)) return false;
    shown.name = variant.name;
    shown.flags = variant.flags;
    return true;
}

}  // namespace

std::string_view screenNameText(ScreenName name) {
    for (const Kind& kind : kinds)
        if (kind.name == name) return kind.text;
    return "unknown";
}

const std::string& ShownScreen::value(std::string_view key) const {
    const auto found = values.find(key);
    if (found == values.end())
        throw std::logic_error("the " + std::string(screenNameText(name)) + " screen shows no {" +
                               std::string(key) + "}");
    return found->second;
}

ShownScreen readScreen(const Screen& screen) {
    // Each word gathered in a register and without a branch: blank and written
    // cells alternate all over a screen, and a branch on each would be
    // mispredicted as often as not.
    Cells blanks;
    for (std::size_t word = 0; word < blanks.words.size(); ++word) {
        std::uint64_t bits = 0;
        const std::size_t first = word * 64;
        for (std::size_t bit = 0; bit < 64 && first + bit < cellCount; ++bit) {
            const Cell& cell = screen.cells[first + bit];
            const bool blank = (cell.character == U' ') & (cell.marks[0] == 0);
            bits |= std::uint64_t{blank} << bit;
        }
        blanks.words[word] = bits;
    }
    ShownScreen found;
    ShownScreen candidate;
    for (const Variant& variant : variants()) {
        if (!matches(variant, screen, blanks, candidate)) continue;
        if (found.name == ScreenName::Unknown)
            found = std::move(candidate);
        else if (candidate.name != found.name)
            throw std::logic_error("the screens' files cannot tell the " +
                                   std::string(screenNameText(found.name)) + " screen from the " +
                                   std::string(screenNameText(candidate.name)));
    }
    return found;
}

}  // namespace triviast
