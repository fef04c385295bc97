#pragma once
// Every escape sequence the program sends to the terminal. Nothing else in the
// program writes an ESC byte: the terminal console builds its output from these.
//
//   Bytes                 Name            Meaning
//   ESC [ 0 m             resetColours    the terminal's default colours
//   ESC [ Pt ; Pb m       appendColours   text colour Pt (30-37, 90-97), background Pb (40-47);
//                                         either part alone when only it changes
//   ESC [ Pr ; Pc H       appendCursorTo  cursor to row Pr, column Pc (counted from 1);
//                                         ESC [ Pr H for column 1
//   ESC [ H               cursorHome      cursor to row 1, column 1
//   ESC [ Pn C            appendForward   cursor Pn columns to the right (ESC [ C for one)
//   ESC [ Pn D            appendBack      cursor Pn columns to the left (ESC [ D for one)
//   ESC [ Pn B            appendDown      cursor Pn rows down, same column (ESC [ B for one)
//   ESC [ Pn A            appendUp        cursor Pn rows up, same column (ESC [ A for one)
//   ESC [ Pc G            appendColumn    cursor to column Pc of its row (ESC [ G for 1)
//   ESC [ Pr d            appendRow       cursor to row Pr, same column (ESC [ d for 1)
//   ESC [ 2 J             eraseScreen     blank the whole window (*)
//   ESC [ J               eraseBelow      blank from the cursor to the end of the window (*)
//   ESC [ K               eraseLineEnd    blank from the cursor to the end of its row (*)
//   ESC [ Pn X            appendErase     blank Pn cells from the cursor on, which stays (*)
//                                         (ESC [ X for one)
//   ESC [ ? 7 l           autowrapOff     writing in the last column never wraps or scrolls
//   ESC [ ? 7 h           autowrapOn      the terminal's usual wrapping, given back at exit
//   ESC [ ? 25 h          showCursor      cursor visible (it is never hidden; sent at exit anyway)
//   ESC [ ? Pm l          appendModeOff   report mode Pm off (DECRST), each of reportModes at start
//   ESC [ ? Pm h          putModeOn       report mode Pm on (DECSET), at every way out for each the
//                                         terminal said was on
//   ESC [ ? Pm $ p        appendModeQuery asks whether mode Pm is on (DECRQM); the terminal answers
//                                         ESC [ ? Pm ; Ps $ y, Ps 1 on, 2 off, 3 and 4 fixed so,
//                                         0 unknown (terminal_replies.h reads it)
//   ESC [ c               askDevice       asks what the terminal is (DA1); every terminal of the
//                                         VT100's line answers ESC [ ? Pn ; ... c, and after its
//                                         answers to anything asked before, so that this answer
//                                         says no more are coming
//
// The report modes make a terminal send what no key sends: mouse presses and moves (9 X10,
// 1000 presses, 1001 highlight tracking, 1002 drags, 1003 every move), how it writes them
// (1005 UTF-8, 1006 SGR, 1015 urxvt, 1016 SGR in pixels), focus in and out (1004) and the
// marks around a paste (2004). The game uses none of them; another program may have left
// them on.
//
// (*) An erased cell takes the terminal's default background, or the background
// set when the terminal erases in it (back colour erase, terminfo's bce): the
// screen painter erases cells it wants black only on such a terminal.
//
// Besides these only CR (column 1), LF (the next row, same column) and BS (one
// column to the left) move the cursor, and only printable characters are written.

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace triviast::escape {

inline constexpr std::string_view resetColours = "\x1B[0m";
inline constexpr std::string_view cursorHome = "\x1B[H";
inline constexpr std::string_view eraseScreen = "\x1B[2J";
inline constexpr std::string_view eraseBelow = "\x1B[J";
inline constexpr std::string_view autowrapOff = "\x1B[?7l";
inline constexpr std::string_view autowrapOn = "\x1B[?7h";
inline constexpr std::string_view showCursor = "\x1B[?25h";
inline constexpr std::string_view eraseLineEnd = "\x1B[K";
inline constexpr std::string_view askDevice = "\x1B[c";
inline constexpr char carriageReturn = '\r';
inline constexpr char lineFeed = '\n';
inline constexpr char backspace = '\b';

// The pieces of the parameterised sequences.
inline constexpr std::string_view sequenceStart = "\x1B[";
inline constexpr char parameterSeparator = ';';
inline constexpr char cursorToEnd = 'H';
inline constexpr char forwardEnd = 'C';
inline constexpr char backEnd = 'D';
inline constexpr char downEnd = 'B';
inline constexpr char upEnd = 'A';
inline constexpr char columnEnd = 'G';
inline constexpr char rowEnd = 'd';
inline constexpr char eraseEnd = 'X';
inline constexpr char coloursEnd = 'm';
inline constexpr std::string_view privateModeStart = "\x1B[?";
inline constexpr char modeOnEnd = 'h';
inline constexpr char modeOffEnd = 'l';
inline constexpr std::string_view modeQueryEnd = "$p";
inline constexpr std::string_view modeAnswerEnd = "$y";
inline constexpr char deviceAnswerEnd = 'c';

inline constexpr std::array<int, 11> reportModes{9,    1000, 1001, 1002, 1003, 1004,
                                                 1005, 1006, 1015, 1016, 2004};

// The PC colour numbers in the order of ANSI's: the PC counts blue as 1 and red as 4,
// ANSI the other way round. Bright text colours are the SGR 90s.
inline constexpr std::array<std::uint8_t, 16> ansiTextColours{
    30,  // 0 black
    34,  // 1 blue
    32,  // 2 green
    36,  // 3 cyan
    31,  // 4 red
    35,  // 5 magenta
    33,  // 6 brown
    37,  // 7 light grey
    90,  // 8 dark grey
    94,  // 9 light blue
    92,  // 10 light green
    96,  // 11 light cyan
    91,  // 12 light red
    95,  // 13 light magenta
    93,  // 14 yellow
    97,  // 15 white
};
inline constexpr std::array<std::uint8_t, 8> ansiBackgroundColours{40, 44, 42, 46, 41, 45, 43, 47};
static_assert(ansiTextColours.size() == 16 && ansiBackgroundColours.size() == 8);

// The digits of a value (0 and up; below 0 is taken as 0) at `at`, which has room
// for decimalRoom bytes; returns the end. std::to_chars takes no lock and
// allocates nothing, so the emergency restore in a signal handler uses this too.
inline constexpr std::size_t decimalRoom = 10;
inline char* putDecimal(char* at, int value) {
    return std::to_chars(at, at + decimalRoom, value < 0 ? 0 : value).ptr;
}

inline void appendDecimal(std::string& out, int value) {
    char digits[decimalRoom];
    out.append(digits, putDecimal(digits, value));
}

// ESC [ row ; column H at `at`, with room for cursorToRoom bytes; returns the end.
inline constexpr std::size_t cursorToRoom = sequenceStart.size() + 2 * decimalRoom + 2;
inline char* putCursorTo(char* at, int row, int column) {
    for (const char c : sequenceStart) *at++ = c;
    at = putDecimal(at, row);
    *at++ = parameterSeparator;
    at = putDecimal(at, column);
    *at++ = cursorToEnd;
    return at;
}

inline void appendCursorTo(std::string& out, int row, int column) {
    char sequence[cursorToRoom];
    out.append(sequence, putCursorTo(sequence, row, column));
}

// ESC [ Pn final, with Pn left out when it is 1 (every such sequence's default).
inline void appendCounted(std::string& out, int count, char final) {
    out += sequenceStart;
    if (count != 1) appendDecimal(out, count);
    out.push_back(final);
}

inline void appendForward(std::string& out, int columns) {
    appendCounted(out, columns, forwardEnd);
}
inline void appendBack(std::string& out, int columns) {
    appendCounted(out, columns, backEnd);
}
inline void appendDown(std::string& out, int rows) {
    appendCounted(out, rows, downEnd);
}
inline void appendUp(std::string& out, int rows) {
    appendCounted(out, rows, upEnd);
}
inline void appendColumn(std::string& out, int column) {
    appendCounted(out, column, columnEnd);
}
inline void appendRow(std::string& out, int row) {
    appendCounted(out, row, rowEnd);
}
inline void appendErase(std::string& out, int cells) {
    appendCounted(out, cells, eraseEnd);
}

// text 0..15 and background 0..7 as PC colours; -1 leaves that part out.
inline void appendColours(std::string& out, int text, int background) {
    out += sequenceStart;
    if (text >= 0) appendDecimal(out, ansiTextColours[static_cast<std::size_t>(text & 15)]);
    if (text >= 0 && background >= 0) out.push_back(parameterSeparator);
    if (background >= 0) appendDecimal(out, ansiBackgroundColours[static_cast<std::size_t>(background & 7)]);
    out.push_back(coloursEnd);
}

// ESC [ ? mode h at `at`, with room for modeOnRoom bytes; returns the end. (The
// emergency restore writes these too.)
inline constexpr std::size_t modeOnRoom = privateModeStart.size() + decimalRoom + 1;
inline char* putModeOn(char* at, int mode) {
    for (const char c : privateModeStart) *at++ = c;
    at = putDecimal(at, mode);
    *at++ = modeOnEnd;
    return at;
}

inline void appendModeOff(std::string& out, int mode) {
    out += privateModeStart;
    appendDecimal(out, mode);
    out.push_back(modeOffEnd);
}

inline void appendModeQuery(std::string& out, int mode) {
    out += privateModeStart;
    appendDecimal(out, mode);
    out += modeQueryEnd;
}

// Byte counts, for choosing the shortest way to move the cursor.
constexpr int decimalLength(int value) {
    return value >= 100 ? 3 : value >= 10 ? 2 : 1;
}
constexpr int cursorToLength(int row, int column) {
    if (column == 1) return row == 1 ? 3 : 3 + decimalLength(row);
    return 4 + decimalLength(row) + decimalLength(column);
}
// Any of the counted sequences: forward, back, down, up, column, row, erase.
constexpr int countedLength(int count) {
    return 3 + (count == 1 ? 0 : decimalLength(count));
}
constexpr int forwardLength(int columns) {
    return countedLength(columns);
}

}  // namespace triviast::escape
