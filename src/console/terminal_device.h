#pragma once
// The real console: the screen model shown in a Linux terminal, keys read from it
// in raw mode, tones through the Speaker, waits and the time of day from the
// system clocks. What the program's main runs on:
//
//     TerminalDevice terminal = TerminalDevice::open();
//     return runGame(terminal.console());
//
// The terminal is given back as it was (its settings, default colours, cursor
// visible, the prompt below the last row written) on every way out: the normal end,
// Ctrl-C (exit status 130), SIGTERM (143), SIGHUP (129), SIGQUIT (131), the end of
// input (1), and as far as it can be done, a crash (the signal is raised again).
// Ctrl-Z suspends with the terminal given back; after fg the screen is drawn anew.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/device.h"
#include "console/key_decoder.h"
#include "console/screen.h"
#include "console/speaker.h"

namespace triviast {

// The smallest window the game fits in: it draws on rows 1 to 22 and the cursor can
// rest on row 24; the 25th row is shown when the window has it.
inline constexpr int smallestColumns = 80;
inline constexpr int smallestRows = 24;
inline constexpr std::string_view windowTooSmallNotice = "PLEASE ENLARGE THE WINDOW TO 80x24";

// Turns the screen model into the bytes that make a terminal show it, sending only
// the cells that differ from what the terminal shows (its front buffer), and colour
// and cursor sequences only where they change. Pure: appends to a string.
class ScreenPainter {
public:
    // The terminal's contents are unknown (at start, after a resume, a resize or the
    // notice): the next paint blanks the window and draws every cell.
    void invalidate() { valid_ = false; }
    // Appends what shows rows 1..visibleRows of screen, then puts the cursor at the
    // screen's cursor (column 81 shows on column 80).
    void paint(const Screen& screen, int visibleRows, std::string& out);

private:
    void moveTo(int column, int row, std::string& out);
    [[nodiscard]] bool fitsCurrentColours(const Cell& cell) const;
    [[nodiscard]] int gapBytes(int row, int from, int to) const;
    void setColours(const Cell& cell, std::string& out);

    std::array<Cell, screenColumns * screenRows> front_{};
    bool valid_ = false;
    int row_ = 1;     // where the terminal's cursor is
    int column_ = 1;  // 0 when unknown (it rests on column 80 after writing there)
    int text_ = -1;   // the terminal's current colours; -1 for its default
    int background_ = -1;
};

class TerminalDevice final : public ConsoleDevice {
public:
    // The terminal console on standard input and output. When either is not a
    // terminal, or TERM is unset or "dumb", says so in one line on standard error
    // and exits with status 1, leaving the terminal untouched. One at a time.
    static TerminalDevice open();
    ~TerminalDevice() override;

    // The console the game draws on. At the end its last screen stays visible, even
    // what was drawn after the last key read or wait.
    Console& console() { return console_; }
    // Shows the console's last screen and gives the terminal back; the destructor
    // does it too. Afterwards the device does nothing.
    void finish();

    void present(const Screen& screen) override;
    Key nextKey() override;
    void startTone(int frequency) override;
    void stopTone() override;
    // A wait to a deadline on the monotonic clock. Keys typed meanwhile are kept for
    // later reads, and signals are handled as in a key read.
    void sleepMilliseconds(int milliseconds) override;
    std::uint64_t timeOfDayNanoseconds() override;

private:
    TerminalDevice();

    void enterRawMode();
    void giveBackTerminal();
    void paintModel();
    void refresh();
    bool pump(const timespec* deadline);
    void readInput();
    void noteTimePassed(const timespec& from, const timespec& to);
    void handleSignals();
    void suspend();
    void querySize();
    [[nodiscard]] bool largeEnough() const;
    [[nodiscard]] int visibleRows() const;
    bool writeAll(std::string_view bytes);
    [[noreturn]] void leave(int status, std::string_view message = {});

    Console console_{*this};
    Screen model_;  // the screen last presented: what every redraw draws
    bool usedOwnConsole_ = true;
    ScreenPainter painter_;
    KeyDecoder decoder_;
    std::optional<Speaker> speaker_;
    std::string out_;
    std::int64_t waitedNanoseconds_ = 0;  // waited for input, not yet told to the decoder
    int columns_ = screenColumns;
    int rows_ = screenRows;
    bool fullRedraw_ = true;
    bool open_ = false;
    bool inputAlive_ = true;
    int savedStderr_ = -1;
};

}  // namespace triviast
