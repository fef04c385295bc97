#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/test_device.h"
#include "terminal/terminal_device.h"
#include "terminal/vt_screen.h"

namespace triviast {
namespace {

// PC colour number to the SGR number a terminal must receive, written out here
// rather than taken from the console's own table.
constexpr int expectedSgr[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
constexpr int expectedBackgroundSgr[8] = {40, 44, 42, 46, 41, 45, 43, 47};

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
    void expectTerminalShowsModel(int visibleRows = screenRows) {
        const Screen& model = t.console.screen();
        ASSERT_EQ(terminal.problems, std::vector<std::string>{});
        for (int row = 1; row <= visibleRows; ++row) {
            ASSERT_EQ(terminal.rowText(row), trimmedRow(model, row)) << "row " << row;
            for (int column = 1; column <= screenColumns; ++column) {
                const Cell& cell = model.at(column, row);
                const VtCell& shown = terminal.at(column, row);
                ASSERT_EQ(shown.background, expectedBackgroundSgr[cell.background]) << column << "," << row;
                if (cell.character != U' ') {
                    ASSERT_EQ(shown.text, expectedSgr[cell.text]) << column << "," << row;
                }
            }
        }
        EXPECT_EQ(terminal.cursorColumn, std::min(model.cursorColumn, screenColumns));
        EXPECT_EQ(terminal.cursorRow, std::min(model.cursorRow, visibleRows));
    }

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
        // One cell, right after the previous one: only the colour and the letter.
        const std::string expected = (colour == 0 ? "\x1B[9B" : "") + std::string("\x1B[") +
                                     std::to_string(expectedSgr[colour]) + "mX";
        EXPECT_EQ(out, expected) << "colour " << colour;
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

// Random drawing, painted after every few operations: the terminal always shows
// exactly the model, however the differences fall.
TEST_F(PainterTest, RandomDrawingIsAlwaysShownExactly) {
    std::mt19937 random(424242);
    const std::string pieces[] = {"A", "SCORE : 25", "     *   ", "\xC3\xA9t\xC3\xA9", "ROUND 10 OF 10",
                                  " ", "**********"};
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

}  // namespace
}  // namespace triviast
