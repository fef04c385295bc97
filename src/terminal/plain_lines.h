#pragma once
// The game as plain lines, the terminal device's plain mode (TERM=dumb, or asked
// for): what of each screen's meaning is printed, and the keys a typed line gives.
// Kept apart from the terminal's descriptors so that both halves can be driven
// alone; the device reads and writes for it.
//
// Printing: a new screen (a new screenNumber) prints every item, one line each,
// after a blank line when a screen came before; the same screen prints only the
// items written since (a refusal, a verdict, the score it changes). What is printed
// is text only: no byte below 0x20, no DEL, no C1 control, whatever a cell holds.
//
// Typing: the terminal's line discipline edits the line; a line whose prompt is a
// line gives every character of it and then Enter, any other the line's first
// character alone (Enter for an empty line). Lines are kept with when they came,
// a bounded number of a bounded length.

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/meaning.h"
#include "console/moment.h"

namespace triviast {

class PlainLines {
public:
    // Bytes beyond this many in one line are dropped (a name takes at most 30
    // columns, at most 4 bytes a character and its marks); lines beyond this many
    // waiting, as when a terminal's buffer is full, are lost.
    static constexpr std::size_t maxLineBytes = 1024;
    static constexpr std::size_t maxLinesKept = 256;

    // localeCharacters: the locale's character set is not UTF-8, and the C library
    // converts in and out.
    explicit PlainLines(bool localeCharacters = false) : localeCharacters_(localeCharacters) {}

    // Appends to `out` the lines this present adds.
    void print(const Meaning& meaning, std::string& out);
    // Takes what this present adds as printed, printing nothing: the echo of the
    // player's own line, which the terminal has shown.
    void skip(const Meaning& meaning);
    // Appends the last screen's every item again (after a suspend).
    void reprint(std::string& out) const;

    // Bytes read from the terminal, which came at `at`.
    void take(std::string_view bytes, Moment at);
    [[nodiscard]] bool hasLine() const { return !lines_.empty(); }
    // The keys of the oldest whole line, as `prompt` takes them, stamped with when
    // it came; the line is let go.
    void takeLine(PromptKind prompt, std::deque<TypedKey>& keys);

private:
    struct Line {
        std::string bytes;
        Moment at;
    };

    void keep(const Meaning& meaning);
    void appendItem(const Meaning& meaning, const MeaningItem& item, std::string& out) const;
    Key takeKey(std::string_view& bytes, std::mbstate_t& state) const;

    bool localeCharacters_;
    Meaning last_;                   // the screen last printed or skipped
    bool printedAny_ = false;        // a screen came before (a blank line goes between)
    std::uint32_t printedUpTo_ = 0;  // the highest item number printed on this screen
    bool separatorDue_ = false;      // a new screen, after lines printed: a blank line first
    std::string partial_;            // a line still being typed, its first maxLineBytes
    std::deque<Line> lines_;
};

}  // namespace triviast
