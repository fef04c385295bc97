#pragma once
// The console's line editor (Console::readLine): a line typed at the cursor with
// its echo, one function a kind of key. Only the console uses it.

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"

namespace triviast {

class LineEditor {
public:
    LineEditor(Console& console, int maxColumns) : console_(console), maxColumns_(std::max(maxColumns, 0)) {}

    // Takes one key; true once the line is ended (Enter).
    bool take(const Key& key);
    [[nodiscard]] const std::string& line() const { return line_; }

private:
    // Each character kept, with its marks. One the player sees joined to the one
    // before it (the second regional indicator of a flag, a skin tone after its
    // emoji, a vowel sign after its letter) goes with it on Backspace.
    struct Kept {
        std::size_t start;  // byte offset in the line
        int columns;
        int marks;
        char32_t character;
        bool joined;
    };

    void eraseCharacter();  // Backspace
    void eraseLine();       // Ctrl-U
    void eraseWord();       // Ctrl-W
    void addMark(char32_t mark);
    void addCharacter(char32_t character, int width);
    void eraseLastKept();

    Console& console_;
    int maxColumns_;
    std::string line_;
    std::vector<Kept> kept_;
    int used_ = 0;           // columns the line takes
    bool lastKept_ = false;  // the last key was a character kept: a mark may go on it
    int flagHalves_ = 0;     // regional indicators in a row at the end of the line
};

}  // namespace triviast
