#pragma once
// A terminal that understands exactly what the terminal console may send (the
// sequences of terminal_codec/escape_codes.h, CR, LF, BS and printable UTF-8, wide
// characters taking two cells and combining marks going on the cell before) and
// keeps the cells it shows with their colours as SGR numbers. Anything else it is sent, a
// wrap, and a scroll while the game draws, is written down as a problem, so that a
// test sees both the screen and every byte that should not have been there.
// It keeps the report modes it is told (escape::reportModes), and answers the
// questions of whether one is on and what it is, as xterm does, unless told not to.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace triviast {

struct VtCell {
    char32_t character = U' ';  // wideTail for the right half of a wide character
    std::u32string marks;
    int text = -1;        // SGR number (30-37, 90-97) or -1 for the terminal's default
    int background = -1;  // SGR number (40-47) or -1
};

// The colour a terminal shows for an SGR text (30-37, the bright 90-97) or
// background (40-47) number, as ECMA-48 names them: "red", "bright red"; empty for
// the default (-1) or any other.
std::string shownColour(int sgr);

class VtScreen {
public:
    VtScreen(int columns, int rows);

    void feed(std::string_view bytes);
    // Blanks the cells in default colours, as if something else had drawn over them.
    void wipe();
    void resize(int columns, int rows);

    [[nodiscard]] const VtCell& at(int column, int row) const;
    [[nodiscard]] std::string rowText(int row) const;  // trailing blanks cut
    [[nodiscard]] bool contains(std::string_view text) const;
    [[nodiscard]] std::string dump() const;

    int columns;
    int rows;
    int cursorColumn = 1;
    int cursorRow = 1;
    int text = -1;
    int background = -1;
    bool autowrap = true;
    // Erased cells take the background set (bce), or else the default.
    bool backColourErase = false;
    int erasedScreens = 0;  // ESC [ 2 J seen
    int scrolls = 0;        // line feeds on the last row
    std::vector<std::string> problems;
    std::set<int> modesOn;  // report modes on
    bool answersModes = true;   // ESC [ ? Pm $ p
    bool answersDevice = true;  // ESC [ c
    std::string answers;        // to send back, for whoever feeds it to take

private:
    void put(char32_t c);
    void putMark(char32_t mark);
    void blankAt(int column, int row);
    void eraseCells(int from, int to);  // columns of the cursor's row
    VtCell& cell(int column, int row);
    void sequence(std::string_view parameters, char final);
    void lineFeed();

    std::vector<VtCell> cells_;
    bool pendingWrap_ = false;
    int lastPutColumn_ = 0;  // where the last character went, for a mark after it; 0 after anything else
    // Parser state between feeds.
    enum class State { Ground, Escape, Csi } state_ = State::Ground;
    std::string parameters_;
    std::string utf8_;
};

}  // namespace triviast
