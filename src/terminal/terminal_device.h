#pragma once
// The real console: the screen model shown in a Linux terminal, keys read from it
// in raw mode, tones through the ToneOutput it is given, waits and the time of day from the
// system clocks. What the program's main runs on:
//
//     Speaker speaker;
//     TerminalDevice terminal = TerminalDevice::open(&speaker);
//     return runGame(terminal.console());
//
// The terminal is given back as it was (its settings, default colours, cursor
// visible, the prompt below the last row written) on every way out: the normal end,
// Ctrl-C (exit status 130), SIGTERM (143), SIGHUP (129), SIGQUIT (131), the end of
// input (1), and as far as it can be done, a crash (the signal is raised again).
// Ctrl-Z suspends with the terminal given back; after fg the screen is drawn anew.
// In a window larger than 80x25 the screen is drawn in its middle.

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/device.h"
#include "console/screen.h"
#include "console/tone_output.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_capabilities.h"

namespace triviast {

// The smallest window the game fits in: it draws on rows 1 to 22 and the cursor can
// rest on row 24; the 25th row is shown when the window has it.
inline constexpr int smallestColumns = 80;
inline constexpr int smallestRows = 24;
inline constexpr std::string_view windowTooSmallNotice = "PLEASE ENLARGE THE WINDOW TO 80x24";

class TerminalDevice final : public ConsoleDevice {
public:
    // The terminal console on standard input and output. When either is not a
    // terminal, or TERM is unset or "dumb", says so in one line on standard error
    // and exits with status 1, leaving the terminal untouched. One at a time.
    static TerminalDevice open(ToneOutput* tones = nullptr);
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
    // A wait to a deadline on the monotonic clock. Keys typed before it are kept for
    // later reads, keys typed meanwhile are dropped (the screen that will ask for
    // them is not showing yet), and signals are handled as in a key read.
    void sleepMilliseconds(int milliseconds) override;
    std::uint64_t timeOfDayNanoseconds() override;

private:
    explicit TerminalDevice(ToneOutput* tones);

    void enterRawMode();
    void giveBackTerminal();
    [[nodiscard]] ScreenPainter::Terminal placement() const;
    void paintModel();
    void readPendingInput();
    void keepTypedKeys();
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
    std::deque<Key> typed_;        // keys typed before a wait or a notice, read before the decoder's
    ToneOutput* tones_ = nullptr;  // none: silent
    std::string out_;
    std::int64_t waitedNanoseconds_ = 0;  // waited for input, not yet told to the decoder
    int columns_ = screenColumns;
    int rows_ = screenRows;
    bool fullRedraw_ = true;
    TerminalCapabilities capabilities_;
    bool localeCharacters_ = false;
    bool open_ = false;
    bool inputAlive_ = true;
    int savedStderr_ = -1;
};

}  // namespace triviast
