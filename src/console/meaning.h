#pragma once
// What a screen says, apart from where its characters stand: its words in reading
// order with the frame left out, what each choice is and which cells show it, and
// what the prompt takes. The console gathers it from the writes that drew the
// screen (the text itself is read back from the cells, so there is one copy of
// every word); a screen reader, a reflowed view, taps on the cells and a
// line-by-line terminal present it.

#include <cstdint>
#include <string>
#include <vector>

namespace triviast {

// The cells of one write on one row: columns column .. column + columns - 1.
struct CellSpan {
    int row = 0;
    int column = 0;
    int columns = 0;
    friend constexpr bool operator==(const CellSpan&, const CellSpan&) = default;
};

// One thing the screen says: a write, or the writes the game grouped into one item
// (Console::beginItem). Within an item, writes on the next row go on with a blank
// and writes further down begin a new clause after a comma, so a box reads
// "CATEGORY 1, STATE CAPITALS, 5 POINTS".
// A piece of an item in one colour: the text of one write (blanks at either end
// left out), led by what joins it to the piece before: nothing for the first, a
// blank, or ", ".
struct MeaningPiece {
    std::string text;  // UTF-8
    std::uint8_t colour = 0;
    std::uint8_t background = 0;
    friend bool operator==(const MeaningPiece&, const MeaningPiece&) = default;
};

struct MeaningItem {
    std::string text;                  // its pieces joined, UTF-8
    std::vector<MeaningPiece> pieces;  // the same text with its colours, joins included
    char32_t choice = 0;               // the key that chooses it; 0: it is no choice
    std::vector<CellSpan> cells;       // where it shows, in reading order
    // Which write it began with, counted over the console's life: a later write
    // (one that wrote over it, too) has a higher number.
    std::uint32_t number = 0;
    bool fresh = false;  // written since the last key was read
    friend bool operator==(const MeaningItem&, const MeaningItem&) = default;
};

enum class PromptKind : std::uint8_t {
    none,     // the screen waits for nothing (a jingle, the fanfare, the end)
    anyKey,   // any key goes on
    choice,   // one of `keys`; others are refused
    line,     // an edited line of up to lineColumns columns, Enter ends it
};

struct Meaning {
    // In reading order: the order the screen was written in, a write that was
    // written over leaving its place to the later one. The prompt is the last item
    // written before the read, so it reads last.
    std::vector<MeaningItem> items;
    PromptKind prompt = PromptKind::none;
    std::u32string keys;  // for a choice: the keys taken, as written on the screen
    int lineColumns = 0;  // for a line
    // Bumped by each clear of the screen: a presentation can tell a new screen from
    // one the game went on writing on.
    std::uint32_t screenNumber = 0;
};

}  // namespace triviast
