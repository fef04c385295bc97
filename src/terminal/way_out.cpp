#include "terminal/way_out.h"

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "terminal_codec/escape_codes.h"
#include "terminal/terminal_device.h"

namespace triviast::way_out {

SignalShared shared;

namespace {

// Signals that resume the game or resize its window. Their handler only writes the
// signal's number to the self-pipe; the key read and the waits poll the pipe and
// act. SIGTSTP has no handler: it is kept blocked, and a signalfd tells the loop
// that one waits (see TerminalDevice::suspend).
constexpr std::array<int, 2> wakeSignals{SIGCONT, SIGWINCH};
// Signals whose default would end the program, besides the crashes and the
// real-time signals (SIGRTMIN to SIGRTMAX, numbers known only at run time). Their
// handler writes to the self-pipe too, and starts the exit timer: the key read
// leaves at once, and if the program is held elsewhere, the timer ends it.
constexpr std::array<int, 14> endingSignals{SIGHUP, SIGINT,  SIGQUIT,   SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                                            SIGIO,  SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT};
// Signals of a crash: the handler gives the terminal back with system calls only,
// then raises the signal again with its default action.
constexpr std::array<int, 7> fatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// The exit timer's signal, told from a SIGALRM sent by anyone else by its value.
constexpr int exitTimerSignal = SIGALRM;
constexpr int exitTimerMark = 0x7E1E;
// How long giving the terminal back may wait for room in its output, twice at
// most (before and while it writes), after the exit timer's limit: every way out
// is over within 200 ms.
constexpr int restoreWriteMilliseconds = 20;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers use atomics");

std::vector<int> handledEndingSignals() {
    std::vector<int> all(endingSignals.begin(), endingSignals.end());
    for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) all.push_back(n);
    return all;
}
// The actions the program had, given back at the end, by signal number.
std::array<struct sigaction, 65> previousActions{};
alignas(16) std::array<char, 64 * 1024> alternateStack{};  // for a crash from a stack overflow

void writeBytes(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void appendPiece(char* buffer, std::size_t& length, std::string_view piece) {
    std::memcpy(buffer + length, piece.data(), piece.size());
    length += piece.size();
}

// Writes what the terminal takes within the time given, never blocking: the
// descriptor is non-blocking for the while (the shell shares it, so its flags are
// put back). What finds no room in time is dropped. (A signal handler calls it:
// clock_gettime is async-signal-safe, the C++ clocks are not said to be.)
void writeWithin(int fd, const char* bytes, std::size_t size, int milliseconds) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return;
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) break;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long left =
            milliseconds - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000);
        if (left <= 0) break;
        pollfd out{fd, POLLOUT, 0};
        if (::poll(&out, 1, static_cast<int>(left)) == 0) break;
    }
    ::fcntl(fd, F_SETFL, flags);
}

void writeSignalByte(int signalNumber) {
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(shared.pipe[1], &byte, 1);
}

void onWakeSignal(int signalNumber) {
    const int savedErrno = errno;
    writeSignalByte(signalNumber);
    errno = savedErrno;
}

void onEndingSignal(int signalNumber, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (signalNumber == exitTimerSignal && info != nullptr && info->si_code == SI_TIMER &&
        info->si_value.sival_int == exitTimerMark) {
        // The way out under way did not end in time: it ends here.
        const int status = shared.leaving.load();
        restoreTerminal(status != 0);
        ::_exit(status < 0 ? 1 : status);
    }
    int none = -1;
    if (shared.leaving.compare_exchange_strong(none, 128 + signalNumber)) startExitTimer();
    writeSignalByte(signalNumber);
    errno = savedErrno;
}

void onFatalSignal(int signalNumber) {
    restoreTerminal(true);
    constexpr std::string_view message = "triviast: crashed; the terminal is given back\n";
    if (shared.savedStderr >= 0) writeBytes(shared.savedStderr, message.data(), message.size());
    // The handler was reset to the default on entry (SA_RESETHAND).
    ::raise(signalNumber);
}

void installHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signalNumber, &action, nullptr);
}

void setAction(int signalNumber, void (*handler)(int)) {
    installHandler(signalNumber, handler, 0);
}

}  // namespace

// Gives the terminal back: the settings it had, then default colours, wrapping,
// cursor visible and below the last row written, and the report modes that were
// on. Every way out comes here, the signal handlers too, so it uses only system calls, and it cannot hang: the
// settings come first, and when the terminal takes no output within a moment (its
// output stopped by Ctrl-S or Scroll Lock, a link that went quiet) what waits for
// it is dropped and its output started again, so that the shell gets a terminal
// it can see; what still finds no room is dropped. Once only, whoever comes first.
void restoreTerminal(bool dropTypedKeys) {
    if (shared.raw.exchange(0) == 0) return;
    while (::tcsetattr(terminalIn, TCSANOW, &shared.saved) != 0 && errno == EINTR) {
    }
    if (dropTypedKeys) ::tcflush(terminalIn, TCIFLUSH);
    if (shared.plain != 0) {
        // Lines move no cursor and set no colour: nothing to write back, but an
        // output held up is dropped and started again as below.
        pollfd held{terminalOut, POLLOUT, 0};
        if (::poll(&held, 1, restoreWriteMilliseconds) <= 0) {
            ::tcflush(terminalOut, TCOFLUSH);
            ::tcflow(terminalOut, TCOON);
        }
        return;
    }
    char buffer[64 + escape::reportModes.size() * escape::modeOnRoom];
    std::size_t length = 0;
    appendPiece(buffer, length, escape::resetColours);
    appendPiece(buffer, length, escape::autowrapOn);
    appendPiece(buffer, length, escape::showCursor);
    const unsigned modesOn = shared.modesOn;
    for (std::size_t i = 0; i < escape::reportModes.size(); ++i)
        if ((modesOn & (1U << i)) != 0)
            length = static_cast<std::size_t>(escape::putModeOn(buffer + length, escape::reportModes[i]) -
                                              buffer);
    int row = shared.promptRow;
    pollfd out{terminalOut, POLLOUT, 0};
    if (::poll(&out, 1, restoreWriteMilliseconds) <= 0) {
        // The screen being written is dropped with the rest: the one before it shows.
        ::tcflush(terminalOut, TCOFLUSH);
        ::tcflow(terminalOut, TCOON);
    } else {
        // Part of it may be on the terminal, part lost: the prompt goes below both.
        row = std::max(row, shared.drawingRow.load());
    }
    length = static_cast<std::size_t>(escape::putCursorTo(buffer + length, row > 0 ? row : 1, 1) - buffer);
    if (row > 0) appendPiece(buffer, length, "\r\n");
    appendPiece(buffer, length, escape::eraseBelow);
    writeWithin(terminalOut, buffer, length, restoreWriteMilliseconds);
}

void startExitTimer() {
    itimerspec when{};
    when.it_value.tv_nsec = static_cast<long>(exitLimitMilliseconds) * 1'000'000;
    ::timer_settime(shared.exitTimer, 0, &when, nullptr);
}

void writeFully(int fd, std::string_view bytes) {
    writeBytes(fd, bytes.data(), bytes.size());
}

bool makeExitTimer() {
    sigevent timerEvent{};
    timerEvent.sigev_notify = SIGEV_SIGNAL;
    timerEvent.sigev_signo = exitTimerSignal;
    timerEvent.sigev_value.sival_int = exitTimerMark;
    return ::timer_create(CLOCK_MONOTONIC, &timerEvent, &shared.exitTimer) == 0;
}

void installHandlers() {
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);
    auto keepPrevious = [](int signalNumber) {
        if (signalNumber < static_cast<int>(previousActions.size()))
            ::sigaction(signalNumber, nullptr, &previousActions[static_cast<std::size_t>(signalNumber)]);
    };
    for (const int n : wakeSignals) {
        keepPrevious(n);
        installHandler(n, onWakeSignal, SA_RESTART);
    }
    for (const int n : handledEndingSignals()) {
        keepPrevious(n);
        struct sigaction action {};
        action.sa_sigaction = onEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        ::sigaction(n, &action, nullptr);
    }
    for (const int n : fatalSignals) {
        keepPrevious(n);
        installHandler(n, onFatalSignal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    }
    keepPrevious(SIGPIPE);
    setAction(SIGPIPE, SIG_IGN);
}

void addHandledSignals(sigset_t& set) {
    for (const int n : wakeSignals) sigaddset(&set, n);
    for (const int n : handledEndingSignals()) sigaddset(&set, n);
    for (const int n : fatalSignals) sigaddset(&set, n);
}

void removeHandlers() {
    ::timer_delete(shared.exitTimer);
    auto givePrevious = [](int n) {
        if (n < static_cast<int>(previousActions.size()))
            ::sigaction(n, &previousActions[static_cast<std::size_t>(n)], nullptr);
    };
    for (const int n : wakeSignals) givePrevious(n);
    for (const int n : handledEndingSignals()) givePrevious(n);
    for (const int n : fatalSignals) givePrevious(n);
    givePrevious(SIGPIPE);
    stack_t stack{};
    stack.ss_flags = SS_DISABLE;
    ::sigaltstack(&stack, nullptr);
}

}  // namespace triviast::way_out
