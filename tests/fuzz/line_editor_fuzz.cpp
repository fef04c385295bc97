// libFuzzer target: the console's line editor and text writer on the test console,
// then the screen painted as the terminal console paints it, and read back by a
// terminal that knows only the console's own sequences. What must hold for every
// input:
//   - no cell of the screen holds anything but a character a cell can show (no
//     ESC, no C0 or C1 control, no DEL), whatever was typed or written;
//   - a line read holds at most the characters asked for, each a cell character,
//     and is exactly what its echo shows, from where it started to the cursor,
//     whatever was erased on the way (Backspace, Ctrl-U, Ctrl-W);
//   - what the painter sends is only the console's own sequences and printable
//     text: the reading terminal finds nothing else, and shows the same cells.

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/screen.h"
#include "support/test_device.h"
#include "terminal_codec/escape_codes.h"
#include "terminal_codec/key_decoder.h"
#include "terminal_codec/screen_painter.h"
#include "terminal_codec/vt_screen.h"

namespace {

using namespace triviast;

void require(bool holds) {
    if (!holds) std::abort();
}

// The columns of UTF-8 text, each character checked as it is read; -1 for broken
// text or a character that cannot be shown.
int cellColumns(std::string_view text) {
    KeyDecoder decoder;
    decoder.feed(text);
    decoder.elapse(escapeTimeoutMilliseconds);
    int count = 0;
    while (decoder.hasKey()) {
        const Key key = decoder.takeKey();
        const int width = key.hasCharacter() ? characterWidth(key.character) : -1;
        if (width < 0) return -1;
        count += width;
    }
    return count;
}

// The text of the cells of a row from one column up to another (not included), as
// Screen::rowText gives a whole row.
std::string cellText(const Screen& screen, int row, int from, int to) {
    std::string text;
    for (int column = from; column < to && column <= screenColumns; ++column) {
        const Cell& cell = screen.at(column, row);
        if (cell.character == wideTail) continue;
        appendUtf8(text, cell.character);
        for (const char32_t mark : cell.marks)
            if (mark != 0) appendUtf8(text, mark);
    }
    return text;
}

}  // namespace

// Widths come from the C library's tables, as in the game: a UTF-8 locale.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int maxCharacters = 1 + data[0] % 40;
    const int column = 1 + data[1] % 82;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);

    TestConsole test;
    Console& console = test.console;
    console.moveCursor(column, 1 + static_cast<int>(size % 25));
    test.type(input);
    test.type("\r");
    while (test.device.keysLeft() > 0) {
        const int row = console.screen().cursorRow;
        const int start = console.screen().cursorColumn;
        const std::string line = console.readLine(maxCharacters);
        const int columns = cellColumns(line);
        require(columns >= 0 && columns <= maxCharacters);
        require(console.screen().cursorColumn == start + columns);
        require(cellText(console.screen(), row, start, start + columns) == line);
        console.moveCursor(column, 1 + static_cast<int>(line.size() % 25));
        console.writeText(line);
    }
    console.moveCursor(1 + static_cast<int>(size % 80), 25);
    console.writeText(input);

    const Screen& screen = console.screen();
    for (const Cell& cell : screen.cells) {
        require(cell.character == wideTail || characterWidth(cell.character) >= 1);
        for (const char32_t mark : cell.marks) require(mark == 0 || characterWidth(mark) == 0);
    }

    ScreenPainter painter;
    std::string out(escape::autowrapOff);
    painter.paint(screen, screenRows, out);
    VtScreen terminal(screenColumns, screenRows);
    terminal.feed(out);
    require(terminal.problems.empty());
    for (int row = 1; row <= screenRows; ++row)
        for (int c = 1; c <= screenColumns; ++c)
            require(terminal.at(c, row).character == screen.at(c, row).character);
    return 0;
}
