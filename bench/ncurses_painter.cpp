#include "ncurses_painter.h"

#include <curses.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace triviast {

namespace {

// The PC colours as curses numbers: its order is ANSI's, bright ones 8 up.
constexpr std::array<short, 16> cursesColour{
    COLOR_BLACK,   COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,     COLOR_RED,       COLOR_MAGENTA,
    COLOR_YELLOW,  COLOR_WHITE,       COLOR_BLACK + 8,  COLOR_BLUE + 8, COLOR_GREEN + 8, COLOR_CYAN + 8,
    COLOR_RED + 8, COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8};

// What ncurses has written to the file, whichever way it wrote it.
long fileSize(std::FILE* file) {
    std::fflush(file);
    struct stat status {};
    ::fstat(::fileno(file), &status);
    return static_cast<long>(status.st_size);
}

}  // namespace

NcursesPainter::NcursesPainter() {
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    session_ = newterm("xterm-256color", out_, in_);
    set_term(session_);
    start_color();
    for (int colour = 0; colour < 16; ++colour)
        init_pair(static_cast<short>(colour + 1), cursesColour[static_cast<std::size_t>(colour)],
                  COLOR_BLACK);
    bkgdset(COLOR_PAIR(8));  // light grey on black, the screen's blank
    erase();
    refresh();  // what starting costs is not counted: the window is blank and black now
    written_ = fileSize(out_);
}

NcursesPainter::~NcursesPainter() {
    set_term(session_);
    endwin();
    delscreen(session_);
    std::fclose(out_);
    std::fclose(in_);
}

std::size_t NcursesPainter::paint(const Screen& model) {
    set_term(session_);
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = model.at(column, row);
            if (cell.character == wideTail) continue;
            std::array<wchar_t, marksPerCell + 2> text{};
            std::size_t length = 0;
            text[length++] = static_cast<wchar_t>(cell.character);
            for (char32_t mark : cell.marks)
                if (mark != 0) text[length++] = static_cast<wchar_t>(mark);
            cchar_t character{};
            setcchar(&character, text.data(), A_NORMAL, static_cast<short>(cell.text + 1), nullptr);
            mvadd_wch(row - 1, column - 1, &character);
        }
    }
    move(std::min(model.cursorRow, screenRows) - 1, std::min(model.cursorColumn, screenColumns) - 1);
    refresh();
    const long now = fileSize(out_);
    const auto bytes = static_cast<std::size_t>(now - written_);
    written_ = now;
    return bytes;
}

}  // namespace triviast
