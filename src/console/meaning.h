#pragma once
// What a screen says, apart from where its characters stand: its words in reading
// order with the frame left out, what each choice is and which cells show it, and
// what the prompt takes. The console gathers it from the writes that drew the
// screen (the text itself is read back from the cells, so there is one copy of
// every word); a screen reader, a reflowed view, taps on the cells and a
// line-by-line terminal present it.
//
// It is flat, a few arrays of fixed size that an item points into, so that it is
// gathered at each present without allocating and can be handed to another
// language as it is.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace triviast {

// The cells of one write on one row: columns column .. column + columns - 1.
struct CellSpan {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    std::uint8_t columns = 0;
    friend constexpr bool operator==(const CellSpan&, const CellSpan&) = default;
};

// A piece of an item in one colour: the words of one write (blanks at either end
// left out), led by what joins them to the piece before: nothing for the first, a
// blank, or ", ". Its bytes of Meaning::text.
struct MeaningPiece {
    std::uint16_t start = 0;
    std::uint16_t length = 0;
    std::uint8_t colour = 0;
    std::uint8_t background = 0;
};

// One thing the screen says: a write, or the writes the game grouped into one item
// (Console::beginItem). Within an item, a write on the next row goes on after a
// blank and one further down begins a new clause after a comma, so a box reads
// "CATEGORY 1, STATE CAPITALS, 5 POINTS".
struct MeaningItem {
    // Which write it began with, counted over the console's life: a later write
    // (one that wrote over it, too) has a higher number.
    std::uint32_t number = 0;
    char32_t choice = 0;  // the key that chooses it, while the read takes that key; else 0
    std::uint16_t firstPiece = 0;
    std::uint16_t pieceCount = 0;
    std::uint16_t firstCell = 0;  // its cells in Meaning::cells, in reading order
    std::uint16_t cellCount = 0;
    bool fresh = false;  // written since the last key was read
};

// The few keys a choice takes, as they are written on the screen (the first
// maxChoiceKeys of them).
class ChoiceKeys {
public:
    static constexpr std::size_t maxChoiceKeys = 8;
    ChoiceKeys() = default;
    explicit ChoiceKeys(std::u32string_view keys)
        : count_(static_cast<std::uint8_t>(std::min(keys.size(), maxChoiceKeys))) {
        std::copy_n(keys.begin(), count_, keys_.begin());
    }
    [[nodiscard]] std::u32string_view view() const { return {keys_.data(), count_}; }
    [[nodiscard]] bool takes(char32_t key) const { return view().find(key) != std::u32string_view::npos; }
    friend bool operator==(const ChoiceKeys&, const ChoiceKeys&) = default;

private:
    std::array<char32_t, maxChoiceKeys> keys_{};
    std::uint8_t count_ = 0;
};

enum class PromptKind : std::uint8_t {
    none,    // the screen waits for nothing (a jingle, the fanfare, the end)
    anyKey,  // any key goes on
    choice,  // one of `keys`; others are refused
    line,    // an edited line of up to lineColumns columns, Enter ends it
};

struct Meaning {
    // Room for more than any screen of the game says (the closing notice, the
    // longest, is some 1,100 bytes in 4 items); what a screen says past it is left
    // out.
    static constexpr std::size_t maxItems = 256;
    static constexpr std::size_t maxPieces = 512;
    static constexpr std::size_t maxCells = 1024;
    static constexpr std::size_t maxTextBytes = 8192;

    // In reading order: the order the screen was written in, a write that was
    // written over leaving its place to the later one. The prompt is the last item
    // written before the read, so it reads last.
    [[nodiscard]] std::span<const MeaningItem> items() const { return std::span(itemList).first(itemCount); }
    [[nodiscard]] std::span<const MeaningPiece> piecesOf(const MeaningItem& item) const {
        return std::span(pieceList).subspan(item.firstPiece, item.pieceCount);
    }
    [[nodiscard]] std::span<const CellSpan> cellsOf(const MeaningItem& item) const {
        return std::span(cellList).subspan(item.firstCell, item.cellCount);
    }
    [[nodiscard]] std::string_view textOf(const MeaningPiece& piece) const {
        return std::string_view(text.data() + piece.start, piece.length);
    }
    // An item's pieces lie one after another in the text.
    [[nodiscard]] std::string_view textOf(const MeaningItem& item) const {
        const MeaningPiece& first = pieceList[item.firstPiece];
        const MeaningPiece& last = pieceList[item.firstPiece + item.pieceCount - 1U];
        return std::string_view(text.data() + first.start, last.start + last.length - first.start);
    }

    PromptKind prompt = PromptKind::none;
    ChoiceKeys keys;      // for a choice: the keys taken, as written on the screen
    int lineColumns = 0;  // for a line
    // Bumped by each clear of the screen: a presentation can tell a new screen from
    // one the game went on writing on.
    std::uint32_t screenNumber = 0;

    // What the items point into: the first itemCount, pieceCount, cellCount and
    // textBytes hold this screen's.
    std::array<MeaningItem, maxItems> itemList{};
    std::array<MeaningPiece, maxPieces> pieceList{};
    std::array<CellSpan, maxCells> cellList{};
    std::array<char, maxTextBytes> text{};  // UTF-8: each item's words after the one before's
    std::uint16_t itemCount = 0;
    std::uint16_t pieceCount = 0;
    std::uint16_t cellCount = 0;
    std::uint16_t textBytes = 0;
};

}  // namespace triviast
