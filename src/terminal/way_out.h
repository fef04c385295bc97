#pragma once
// The terminal device's way out: the signal handlers, the exit timer, the crash
// restore, and giving the terminal back, which every way out comes to. What the
// handlers see lives here, in one place; the device keeps no copies. Nothing here
// ends the program but the handlers of signals that must end it (the exit timer's,
// a crash's), and they only once the terminal is given back.

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <string_view>

namespace triviast::way_out {

inline constexpr int terminalIn = STDIN_FILENO;
inline constexpr int terminalOut = STDOUT_FILENO;

// Everything the signal handlers see.
struct SignalShared {
    int pipe[2] = {-1, -1};  // the self-pipe: handlers write signal numbers to [1]
    termios saved{};         // the terminal's settings, to give back
    int savedStderr = -1;    // standard error as it was (the crash message goes there)
    timer_t exitTimer{};
    std::atomic<int> open{0};       // a device is open
    std::atomic<int> raw{0};        // the terminal needs giving back
    std::atomic<int> promptRow{0};  // the last row of the last screen written whole; the prompt goes below it
    std::atomic<int> drawingRow{-1};  // that of the screen being written, -1 when none is
    std::atomic<int> leaving{-1};     // the status of the way out under way, -1 for none
    // The report modes (bit i for escape::reportModes[i]) the terminal said were on
    // when the game took it, and turned on again when it is given back.
    std::atomic<unsigned> modesOn{0};
    std::atomic<int> plain{0};  // plain mode: the terminal is given back its settings alone
};
extern SignalShared shared;

// The exit timer; false, with errno, when it cannot be made.
bool makeExitTimer();
// Starts it: exitLimitMilliseconds from now the terminal is given back and the
// program ends with the status of the way out under way.
void startExitTimer();
// Handlers for the signals that resume, resize, end or crash the program, on a
// stack of their own, and SIGPIPE ignored; the actions they replace are kept.
void installHandlers();
// The exit timer deleted, the actions kept given back, the stack let go.
void removeHandlers();
// Adds to `set` every signal installHandlers handles.
void addHandledSignals(sigset_t& set);

// Gives the terminal back (see way_out.cpp); once only, whoever comes first.
void restoreTerminal(bool dropTypedKeys);
// Writes everything, retrying when interrupted; what cannot be written is dropped.
void writeFully(int fd, std::string_view bytes);

}  // namespace triviast::way_out
