#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "support/screen_tables.h"
#include "support/test_device.h"
#include "terminal_codec/screen_painter.h"
#include "terminal_codec/vt_screen.h"

namespace triviast {
namespace {

// A console model, a painter and a terminal that shows what the painter sends.
class PainterTest : public ::testing::Test {
protected:
    std::string paint(int visibleRows = screenRows) {
        std::string out;
        painter.paint(t.console.screen(), visibleRows, out);
        terminal.feed(out);
        return out;
    }

    // The terminal shows the model: every cell's character, the text colour of every
    // non-blank cell, a black background everywhere, the cursor where the model has it.
    // With the screen placed in a larger window: there, and nothing but default blanks
    // around it.
    void expectTerminalShowsModel(int visibleRows = screenRows) {
        const Screen& model = t.console.screen();
        const int left = place.originColumn - 1;
        const int top = place.originRow - 1;
        ASSERT_EQ(terminal.problems, std::vector<std::string>{});
        for (int row = 1; row <= visibleRows; ++row) {
            const std::string text = trimmedRow(model, row);
            ASSERT_EQ(terminal.rowText(row + top),
                      text.empty() ? "" : std::string(static_cast<std::size_t>(left), ' ') + text)
                << "row " << row;
            for (int column = 1; column <= screenColumns; ++column) {
                const Cell& cell = model.at(column, row);
                const VtCell& shown = terminal.at(column + left, row + top);
                ASSERT_EQ(shownColour(shown.background), paletteShown(cell.background))
                    << column << "," << row;
                if (cell.character != U' ' && cell.character != wideTail) {
                    ASSERT_EQ(shownColour(shown.text), paletteShown(cell.text)) << column << "," << row;
                }
            }
        }
        for (int row = 1; row <= terminal.rows; ++row)
            for (int column = 1; column <= terminal.columns; ++column) {
                const bool inside =
                    row > top && row <= top + visibleRows && column > left && column <= left + 80;
                if (!inside) {
                    ASSERT_EQ(terminal.at(column, row).character, U' ') << column << "," << row;
                    ASSERT_EQ(terminal.at(column, row).background, -1) << column << "," << row;
                }
            }
        EXPECT_EQ(terminal.cursorColumn, std::min(model.cursorColumn, screenColumns) + left);
        EXPECT_EQ(terminal.cursorRow, std::min(model.cursorRow, visibleRows) + top);
    }

    // A terminal that erases in the background colour, or not; in a window of its own size.
    void useTerminal(bool backColourErase, int columns = screenColumns, int rows = screenRows) {
        place = ScreenPainter::Terminal{};
        place.backColourErase = backColourErase;
        place.eraseCharacters = backColourErase;
        place.windowColumns = columns;
        place.windowRows = rows;
        place.originColumn = columns > screenColumns ? (columns - screenColumns) / 2 + 1 : 1;
        place.originRow = rows > screenRows ? (rows - screenRows) / 2 + 1 : 1;
        painter.setTerminal(place);
        terminal = VtScreen(columns, rows);
        terminal.backColourErase = backColourErase;
    }

    ScreenPainter::Terminal place;

    void drawRandomly(unsigned seed);

    TestConsole t;
    ScreenPainter painter;
    VtScreen terminal{screenColumns, screenRows};
};

TEST_F(PainterTest, FirstPaintBlanksTheWindowAndDrawsEveryCellOnBlack) {
    t.console.setBackgroundColour(black);
    t.console.clearScreen();
    t.console.setTextColour(lightRed);
    t.console.moveCursor(15, 1);
    t.console.writeText("MARBLELEAF");
    const std::string out = paint();
    EXPECT_EQ(out.substr(0, 16), "\x1B[0m\x1B[H\x1B[2J\x1B[40m");
    EXPECT_EQ(terminal.erasedScreens, 1);
    expectTerminalShowsModel();
}

TEST_F(PainterTest, ColoursGoOutAsTheirAnsiNumbers) {
    paint();
    for (int colour = 0; colour < 16; ++colour) {
        t.console.moveCursor(colour + 1, 10);
        t.console.setTextColour(colour);
        t.console.writeChar(U'X');
        std::string out = paint();
        // One cell, right after the previous one: only the colour and the letter,
        // shown in the colour a player expects.
        const std::string move = colour == 0 ? "\x1B[9B" : "";
        EXPECT_TRUE(out.starts_with(move + "\x1B[") && out.ends_with("mX") &&
                    out.find_first_not_of("0123456789", move.size() + 2) == out.size() - 2)
            << "colour " << colour << ": " << out;
        EXPECT_EQ(shownColour(terminal.at(colour + 1, 10).text), paletteShown(colour)) << "colour " << colour;
    }
    expectTerminalShowsModel();
}

TEST_F(PainterTest, RedAndLightRedAreSgr31And91) {
    paint();
    t.console.moveCursor(10, 5);
    t.console.setTextColour(red);
    t.console.writeText("R");
    t.console.setTextColour(lightRed);
    t.console.writeText("L");
    EXPECT_EQ(paint(), "\x1B[5;10H\x1B[31mR\x1B[91mL");
}

TEST_F(PainterTest, NothingIsSentWhenNothingChanged) {
    t.console.writeText("SAME");
    paint();
    EXPECT_EQ(paint(), "");
    // Blanks look the same in any text colour: clearing again in another colour sends nothing.
    t.console.clearScreen();
    paint();
    t.console.setTextColour(yellow);
    t.console.clearScreen();
    EXPECT_EQ(paint(), "");
}

TEST_F(PainterTest, OnlyTheCellsThatChangedAreSent) {
    t.console.setTextColour(lightGreen);
    t.console.moveCursor(1, 12);
    t.console.writeText("SELECTION X IS INVALID.");
    paint();
    t.console.moveCursor(11, 12);
    t.console.writeText("Y");
    t.console.moveCursor(30, 12);
    // A column address is shorter here than a cursor address.
    EXPECT_EQ(paint(), "\x1B[11GY\x1B[30G");
    // A short hop over unchanged cells of the same colour rewrites them instead.
    t.console.moveCursor(11, 12);
    t.console.writeText("Z");
    t.console.moveCursor(13, 12);
    t.console.writeText("J");
    t.console.moveCursor(30, 12);
    EXPECT_EQ(paint(), "\x1B[11GZ J\x1B[30G");
    expectTerminalShowsModel();
}

TEST_F(PainterTest, InvalidatingDrawsEverythingAgain) {
    t.console.writeText("HELLO");
    paint();
    terminal.wipe();
    painter.invalidate();
    const std::string out = paint();
    EXPECT_EQ(terminal.erasedScreens, 2);
    EXPECT_GE(out.size(), static_cast<std::size_t>(screenColumns * screenRows));
    expectTerminalShowsModel();
}

TEST_F(PainterTest, ATwentyFourRowWindowNeverGetsRowTwentyFive) {
    VtScreen small(screenColumns, 24);
    t.console.moveCursor(1, 25);
    t.console.writeText("BOTTOM");
    t.console.moveCursor(3, 25);
    std::string out;
    painter.paint(t.console.screen(), 24, out);
    small.feed(out);
    EXPECT_EQ(small.problems, std::vector<std::string>{});
    EXPECT_EQ(small.cursorRow, 24);
    EXPECT_EQ(small.scrolls, 0);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(small.rowText(row), "") << row;
}

TEST_F(PainterTest, NoControlByteReachesTheTerminalEvenFromABrokenModel) {
    // The model is public; a cell holding a control character still goes out as a blank.
    paint();
    Screen broken = t.console.screen();
    broken.at(5, 5).character = U'\x1B';
    broken.at(6, 5).character = U'\x07';
    broken.at(7, 5).character = U'\x9B';
    std::string out;
    painter.paint(broken, screenRows, out);
    terminal.feed(out);
    EXPECT_EQ(terminal.problems, std::vector<std::string>{});
    EXPECT_EQ(terminal.rowText(5), "");
}

TEST_F(PainterTest, RunsOfBlanksAreErasedOnlyWhereTheTerminalErasesInTheBackgroundColour) {
    for (const bool backColourErase : {true, false}) {
        SCOPED_TRACE(backColourErase ? "back colour erase" : "blanks written");
        useTerminal(backColourErase);
        t.console.clearScreen();
        t.console.setTextColour(yellow);
        for (int row = 3; row <= 20; ++row) {
            t.console.moveCursor(1, row);
            t.console.writeText(std::string(80, '*'));
        }
        paint();
        expectTerminalShowsModel();
        // Rows wiped to their end, and a run in the middle of a row.
        t.console.clearScreen();
        for (int row = 3; row <= 20; ++row) {
            t.console.moveCursor(1, row);
            t.console.writeText(row == 10 ? std::string(5, '*') + std::string(30, ' ') + "*" : "*");
        }
        const std::string out = paint();
        expectTerminalShowsModel();
        const bool erased = out.find("\x1B[K") != std::string::npos || out.find("X") != std::string::npos ||
                            out.find("\x1B[2J") != std::string::npos;
        EXPECT_EQ(erased, backColourErase) << out;
        if (backColourErase) {
            EXPECT_LT(out.size(), 250U);
        }
        // The first paint of a terminal that erases in colour blanks it black in one go.
        painter.invalidate();
        terminal.wipe();
        const std::string again = paint();
        expectTerminalShowsModel();
        if (backColourErase) {
            EXPECT_EQ(again.substr(0, 16), "\x1B[0m\x1B[H\x1B[40m\x1B[2J");
        }
    }
}

TEST_F(PainterTest, InALargerWindowTheScreenIsDrawnInItsMiddleAndNothingOutside) {
    for (const bool backColourErase : {true, false}) {
        SCOPED_TRACE(backColourErase ? "back colour erase" : "blanks written");
        useTerminal(backColourErase, 120, 40);
        t.console.clearScreen();
        t.console.setTextColour(lightRed);
        t.console.writeText("TITLE");
        t.console.moveCursor(70, 25);
        t.console.writeText("0123456789");
        t.console.moveCursor(3, 12);
        paint();
        expectTerminalShowsModel();
        // Wiping a row to its end must not reach past column 80 of the screen.
        t.console.clearScreen();
        t.console.moveCursor(2, 3);
        paint();
        expectTerminalShowsModel();
    }
}

TEST_F(PainterTest, WideCharactersAndCombiningMarksAreDrawnInTheirCells) {
    useTerminal(true);
    t.console.moveCursor(5, 4);
    t.console.writeText(
        "A\xE6\x97\xA5\xE6\x9C\xAC"
        "B e\xCC\x81\xCC\x88 \xF0\x9F\x98\x80!");
    paint();
    expectTerminalShowsModel();
    EXPECT_EQ(terminal.rowText(4),
              "    A\xE6\x97\xA5\xE6\x9C\xAC"
              "B e\xCC\x81\xCC\x88 \xF0\x9F\x98\x80!");
    // Narrow over the right half of a wide one, wide over narrow ones, a mark taken away.
    t.console.moveCursor(7, 4);
    t.console.writeText("x");
    t.console.moveCursor(10, 4);
    t.console.writeText("\xE4\xB8\xAD");
    t.console.moveCursor(12, 4);
    t.console.writeText("e");
    paint();
    expectTerminalShowsModel();
    EXPECT_EQ(trimmedRow(t.console.screen(), 4),
              "    A x\xE6\x9C\xAC\xE4\xB8\xAD"
              "e \xF0\x9F\x98\x80!");
    // A wide character cannot stand in column 80: it is dropped.
    t.console.moveCursor(80, 6);
    t.console.writeText("\xE4\xB8\xAD");
    paint();
    expectTerminalShowsModel();
    EXPECT_EQ(terminal.rowText(6), "");
}

// Random drawing, painted after every few operations: the terminal always shows
// exactly the model, however the differences fall, on either kind of terminal and
// in a window larger than the screen.
TEST_F(PainterTest, RandomDrawingIsAlwaysShownExactly) {
    for (const int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        if (variant == 1) useTerminal(true);
        if (variant == 2) useTerminal(true, 101, 29);
        drawRandomly(static_cast<unsigned>(424242 + variant));
    }
}

void PainterTest::drawRandomly(unsigned seed) {
    std::mt19937 random(seed);
    const std::string pieces[] = {"A",
                                  "SCORE : 25",
                                  "     *   ",
                                  "\xC3\xA9t\xC3\xA9",
                                  "ROUND 10 OF 10",
                                  " ",
                                  "**********",
                                  "\xE6\x97\xA5\xE6\x9C\xAC",
                                  "e\xCC\x81",
                                  "\xF0\x9F\x98\x80x",
                                  "                    "};
    for (int step = 0; step < 400; ++step) {
        const int operations = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < operations; ++i) {
            switch (random() % 10) {
                case 0:
                    t.console.clearScreen();
                    break;
                case 1:
                    t.console.clearToLineEnd();
                    break;
                case 2:
                    t.console.endLine();
                    break;
                default:
                    t.console.setTextColour(static_cast<int>(random() % 16));
                    t.console.moveCursor(1 + static_cast<int>(random() % 80),
                                         1 + static_cast<int>(random() % 25));
                    t.console.writeText(pieces[random() % std::size(pieces)]);
            }
        }
        paint();
        ASSERT_NO_FATAL_FAILURE(expectTerminalShowsModel()) << "step " << step;
    }
}

// In a Latin-1 locale (compiled here into a folder of the test's own) characters go
// out as that set's bytes, and what it lacks shows as blank cells of the same width.
TEST(PainterInALocale, WritesTheLocalesCharacterSetAndBlanksWhatItLacks) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("triviast-latin1-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -i en_US -f ISO-8859-1 '" + (folder / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());  // it warns of the charmap's gaps
    ::setenv("LOCPATH", folder.c_str(), 1);
    const bool latin1 = std::setlocale(LC_CTYPE, "en_US.ISO-8859-1") != nullptr;
    TestConsole t;
    // Written while the locale is UTF-8's: the model holds any character.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    t.console.writeText("Jos\xC3\xA9 \xE6\x97\xA5|e\xCC\x81|\xE2\x82\xAC|");
    if (latin1) std::setlocale(LC_CTYPE, "en_US.ISO-8859-1");
    ScreenPainter painter;
    ScreenPainter::Terminal terminal;
    terminal.localeCharacters = true;
    painter.setTerminal(terminal);
    std::string out;
    painter.paint(t.console.screen(), screenRows, out);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(latin1) << "localedef made no Latin-1 locale (the locales package has its sources)";
    // é is the one byte E9; the wide character is two blanks, the mark and the euro
    // sign (not in Latin-1) are not written; no UTF-8 goes out.
    EXPECT_NE(out.find("Jos\xE9   |e|"), std::string::npos) << out;
    EXPECT_NE(out.find("| |"), std::string::npos) << out;
    EXPECT_EQ(out.find('\xC3'), std::string::npos) << out;
    EXPECT_EQ(out.find('\xE2'), std::string::npos) << out;
}

}  // namespace
}  // namespace triviast
