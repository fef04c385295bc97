#pragma once
// The real console's device: the screen model shown in a Linux terminal, keys read
// from it in raw mode, waits and the time of day from the system clocks. The
// program's entry builds the console over it (the tones go beside it, to the
// console):
//
//     OpenedTerminal opened = TerminalDevice::open();
//     if (!opened.device) { say opened.failure on standard error; return 1; }
//     Console console(*opened.device);
//     console.setToneOutput(&speaker);
//     int status = runGame(console);
//     int signalled = opened.device->finish(console.screen());
//
// An end met from outside (the terminal gone, a signal that ends the program)
// gives the terminal back and is thrown as a DeviceEnded for the entry to end the
// program with.
//
// The terminal is given back as it was (its settings, default colours, cursor
// visible, the prompt below the last row written) on every way out: the normal end,
// the end of input (1), every signal whose default would end the program (128 plus
// its number: Ctrl-C 130, SIGTERM 143, SIGHUP 129, SIGQUIT 131, SIGUSR1, SIGALRM,
// SIGXCPU, the real-time signals...), and as far as it can be done, a crash (the
// signal is raised again, from the handler). After a signal, keys typed and not yet read are
// dropped, so that the shell does not get them. SIGPIPE is ignored: a sound device
// that dies is a silent device, not the end of the game.
//
// Every way out, the normal end too, is over within exitLimitMilliseconds of
// its start; past that the terminal is given back from a timer and the program
// ends there, with the status it was leaving with. Nor does one wait on the
// terminal: when its output is stopped (Ctrl-S, Scroll Lock) what waits for it
// is dropped and its output started again, the prompt then below the screen it
// shows. (way_out.h holds the handlers, the exit timer and the giving back.)
//
// Ctrl-Z suspends with the terminal given back; after fg the screen is drawn anew.
// A SIGCONT that comes hard on the heels of the SIGTSTP, before the stop took
// effect, cancels it: the game never stays stopped with nobody to wake it. (For
// that SIGTSTP is blocked while the device is open; threads made meanwhile, and
// programs they start, inherit the block.) The signals it handles are unblocked
// while it is open, whatever mask the program was started with (a blocked mask
// outlives exec), and the mask is given back at the end.
//
// Its terminal must be its controlling terminal: one that is not (setsid) sends
// it no signal for Ctrl-C or a resize, and is refused as when it is not a terminal.
//
// The terminal is taken only in the foreground: a game started in the background
// (`triviast &`) stops its process group, as a read from there would, until the
// shell brings it to the foreground, and so does one continued there (bg). Only
// then are the settings to give back read, at the start and again after every
// suspend, since another program may have changed them meanwhile.
//
// Raw mode keeps the signal keys whatever the settings found (stty raw, -isig):
// Ctrl-C, Ctrl-\ and Ctrl-Z are the game's.
//
// The report modes another program may have left on (mouse, focus, the paste
// marks) are off while the game has the terminal, and those the terminal says
// were on (escape_codes.h) are on again whenever it is given back; a terminal
// that does not say (tmux, GNU screen) has them left off.
//
// Standard error may be closed at the start; the descriptors the device opens never
// take 0, 1 or 2.
//
// In a window larger than 80x25 the screen is drawn in its middle.

#include <array>
#include <csignal>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/device.h"
#include "console/moment.h"
#include "console/screen.h"
#include "terminal_codec/key_decoder.h"
#include "terminal_codec/screen_painter.h"
#include "terminal_codec/terminal_replies.h"
#include "terminal/terminal_capabilities.h"

namespace triviast {

// The smallest window the game fits in: it draws on rows 1 to 22 and the cursor can
// rest on row 24; the 25th row is shown when the window has it.
inline constexpr int smallestColumns = 80;
inline constexpr int smallestRows = 24;
inline constexpr std::string_view windowTooSmallNotice = "PLEASE ENLARGE THE WINDOW TO 80x24";
// The longest any way out takes, from the signal (or the normal end's start) to the
// program's end.
inline constexpr int exitLimitMilliseconds = 150;

struct OpenedTerminal;

class TerminalDevice final : public ConsoleDevice {
public:
    // The terminal console on standard input and output. When either is not a
    // terminal, or TERM is unset or "dumb", or the terminal is not the program's
    // controlling terminal, gives no device but the one line that says so (naming
    // dumb when that is the reason), the terminal untouched; the program's entry
    // says it on standard error and ends with status 1. One at a time. Started in
    // the background, it returns once the game is in the foreground (or says it
    // cannot be brought there). So too when something it needs cannot be made (the
    // signal pipe, the exit timer, the terminal's raw mode): the line says what.
    static OpenedTerminal open();
    ~TerminalDevice() override;
    // The console points at the device: it stays where it was made.
    TerminalDevice(TerminalDevice&&) = delete;
    TerminalDevice& operator=(TerminalDevice&&) = delete;

    // Shows the game's last screen, even what was drawn after the last key read or
    // wait, and gives the terminal back; afterwards the device does nothing.
    // Returns the status of a signal that came meanwhile, else 0. The destructor
    // gives the terminal back too, with the screen last presented.
    int finish(const Screen& last);

    void present(const Screen& screen, const Meaning& meaning) override;
    // A key is stamped with the last moment the terminal was seen to have nothing
    // to read before it: the earliest it can have been typed. Keys typed while the
    // window is too small, at no screen of the game, are never handed over.
    TypedKey nextKey() override;
    // Signals are handled as in a key read.
    void waitUntil(Deadline deadline) override;
    Moment now() override { return MonotonicClock::now(); }
    std::uint64_t timeOfDayNanoseconds() override;

private:
    TerminalDevice();
    std::string start();

    bool enterRawMode(bool askModes);
    void retakeTerminal();
    void takeBytes(std::string_view bytes);
    void giveUpReplies();
    void awaitReplies();
    int wayOut(int status);
    [[nodiscard]] ScreenPainter::Terminal placement() const;
    void paintModel();
    void writeScreen(int promptRow);
    int appendNotice();
    void readPendingInput();
    void takeDecodedKeys(Moment typedAt);
    void refresh();
    bool pump(const Deadline* deadline);
    bool readInput();
    void noteTimePassed(Moment from, Moment to);
    void handleSignals();
    void suspend();
    void querySize();
    [[nodiscard]] bool largeEnough() const;
    [[nodiscard]] int visibleRows() const;
    bool writeAll(std::string_view bytes);
    [[noreturn]] void leave(int status, std::string_view message = {});

    Screen model_;  // the screen last presented: what every redraw draws
    ScreenPainter painter_;
    KeyDecoder decoder_;
    std::deque<TypedKey> typed_;  // decoded, not yet handed over
    Moment seenEmpty_{};          // when the terminal last had nothing to read
    Moment lastRead_{};           // the stamp of the bytes read last
    std::string out_;
    std::int64_t waitedNanoseconds_ = 0;  // waited for input, not yet told to the decoder
    int columns_ = screenColumns;
    int rows_ = screenRows;
    bool fullRedraw_ = true;
    int stopSignals_ = -1;   // a signalfd, readable while a SIGTSTP waits
    sigset_t maskBefore_{};  // the signal mask before SIGTSTP was blocked
    TerminalCapabilities capabilities_;
    bool localeCharacters_ = false;
    TerminalReplies replies_;    // the terminal's answers, picked out of the keys
    Moment repliesDeadline_{};  // when they are no longer waited for
};

// What opening the terminal gives: the device, or none and why, in one line.
struct OpenedTerminal {
    std::unique_ptr<TerminalDevice> device;
    std::string failure;
};

}  // namespace triviast
