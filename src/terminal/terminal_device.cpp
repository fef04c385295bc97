#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "terminal/escape_codes.h"
#include "terminal/terminal_capabilities.h"

namespace triviast {

namespace {

constexpr int terminalIn = STDIN_FILENO;
constexpr int terminalOut = STDOUT_FILENO;

// Signals that resume the game or resize its window. Their handler only writes the
// signal's number to the self-pipe; the key read and the waits poll the pipe and
// act. SIGTSTP has no handler: it is kept blocked, and a signalfd tells the loop
// that one waits (see suspend()).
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
// How long giving the terminal back may wait for room in its output.
constexpr int restoreWriteMilliseconds = 50;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers use atomics");

// Everything the signal handlers see, in one place; the device keeps no copies.
struct SignalShared {
    int pipe[2] = {-1, -1};  // the self-pipe: handlers write signal numbers to [1]
    termios saved{};         // the terminal's settings, to give back
    int savedStderr = -1;    // standard error as it was (the crash message goes there)
    timer_t exitTimer{};
    std::atomic<int> open{0};       // a device is open
    std::atomic<int> raw{0};        // the terminal needs giving back
    std::atomic<int> promptRow{0};  // the last row written; the prompt goes below it
    std::atomic<int> leaving{-1};   // the status of the way out under way, -1 for none
};
SignalShared shared;

std::vector<int> handledEndingSignals() {
    std::vector<int> all(endingSignals.begin(), endingSignals.end());
    for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) all.push_back(n);
    return all;
}
// The actions the program had, given back at the end, by signal number.
std::array<struct sigaction, 65> previousActions{};
alignas(16) std::array<char, 64 * 1024> alternateStack{};  // for a crash from a stack overflow

constexpr std::string_view notATerminalMessage =
    "triviast: the game needs an interactive terminal (standard input and output a terminal, TERM set)\n";

void writeFully(int fd, const char* bytes, std::size_t size) {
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

// Gives the terminal back: the settings it had, then default colours, wrapping,
// cursor visible and below the last row written. Every way out comes here, the
// signal handlers too, so it uses only system calls, and it cannot hang: the
// settings come first, and a terminal that takes no output within a moment has
// what waits for it dropped. Once only, whoever comes first.
void restoreTerminal(bool dropTypedKeys) {
    if (shared.raw.exchange(0) == 0) return;
    while (::tcsetattr(terminalIn, TCSANOW, &shared.saved) != 0 && errno == EINTR) {
    }
    if (dropTypedKeys) ::tcflush(terminalIn, TCIFLUSH);
    char buffer[64];
    std::size_t length = 0;
    appendPiece(buffer, length, escape::resetColours);
    appendPiece(buffer, length, escape::autowrapOn);
    appendPiece(buffer, length, escape::showCursor);
    const int row = shared.promptRow;
    length = static_cast<std::size_t>(escape::putCursorTo(buffer + length, row > 0 ? row : 1, 1) - buffer);
    if (row > 0) appendPiece(buffer, length, "\r\n");
    appendPiece(buffer, length, escape::eraseBelow);
    pollfd out{terminalOut, POLLOUT, 0};
    if (::poll(&out, 1, restoreWriteMilliseconds) <= 0) ::tcflush(terminalOut, TCOFLUSH);
    writeFully(terminalOut, buffer, length);
}

void startExitTimer() {
    itimerspec when{};
    when.it_value.tv_nsec = static_cast<long>(exitLimitMilliseconds) * 1'000'000;
    ::timer_settime(shared.exitTimer, 0, &when, nullptr);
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
    if (shared.savedStderr >= 0) writeFully(shared.savedStderr, message.data(), message.size());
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

// Says what could not be made, with the system's reason, and ends; nothing of the
// terminal has been touched yet.
[[noreturn]] void cannotStart(std::string_view what, int error) {
    std::string message = "triviast: cannot ";
    message += what;
    message += ": ";
    message += std::strerror(error);
    message += "\n";
    writeFully(STDERR_FILENO, message.data(), message.size());
    std::exit(1);
}

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    return set;
}

// A descriptor of our own above the standard three, close-on-exec; the original
// is closed. A failure (-1) passes through with its errno.
int aboveStandard(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

std::int64_t nanosecondsBetween(const timespec& from, const timespec& to) {
    return (static_cast<std::int64_t>(to.tv_sec) - from.tv_sec) * 1'000'000'000 + (to.tv_nsec - from.tv_nsec);
}

timespec monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec addNanoseconds(timespec time, std::int64_t nanoseconds) {
    const std::int64_t total = time.tv_nsec + nanoseconds;
    time.tv_sec += static_cast<time_t>(total / 1'000'000'000);
    time.tv_nsec = static_cast<long>(total % 1'000'000'000);
    return time;
}

}  // namespace

TerminalDevice TerminalDevice::open() {
    const char* term = std::getenv("TERM");
    const bool usable = ::isatty(terminalIn) == 1 && ::isatty(terminalOut) == 1 && term != nullptr &&
                        *term != '\0' && std::strcmp(term, "dumb") != 0 && shared.open == 0 &&
                        ::tcgetattr(terminalIn, &shared.saved) == 0;
    if (!usable) {
        writeFully(STDERR_FILENO, notATerminalMessage.data(), notATerminalMessage.size());
        std::exit(1);
    }
    return TerminalDevice();
}

TerminalDevice::TerminalDevice() {
    // A closed standard error is given /dev/null, so that nothing opened later
    // (here or in a library) lands on descriptor 2 and is taken for it.
    if (::fcntl(STDERR_FILENO, F_GETFD) < 0) {
        const int nowhere = ::open("/dev/null", O_RDWR);
        if (nowhere >= 0 && nowhere != STDERR_FILENO) {
            ::dup2(nowhere, STDERR_FILENO);
            ::close(nowhere);
        }
    }
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) cannotStart("make the signal pipe", errno);
    shared.pipe[0] = aboveStandard(ends[0]);
    shared.pipe[1] = aboveStandard(ends[1]);
    if (shared.pipe[0] < 0 || shared.pipe[1] < 0) cannotStart("make the signal pipe", errno);
    // Messages of libraries (ALSA's among them) must not land on the screen: standard
    // error goes to /dev/null while the game runs.
    shared.savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (shared.savedStderr < 0) cannotStart("keep standard error", errno);
    const int nowhere = aboveStandard(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (nowhere < 0) cannotStart("open /dev/null", errno);
    sigevent timerEvent{};
    timerEvent.sigev_notify = SIGEV_SIGNAL;
    timerEvent.sigev_signo = exitTimerSignal;
    timerEvent.sigev_value.sival_int = exitTimerMark;
    if (::timer_create(CLOCK_MONOTONIC, &timerEvent, &shared.exitTimer) != 0)
        cannotStart("make the exit timer", errno);
    sigset_t stopOnly = stopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &stopOnly, &maskBefore_);
    stopSignals_ = aboveStandard(::signalfd(-1, &stopOnly, SFD_NONBLOCK | SFD_CLOEXEC));
    if (stopSignals_ < 0) {
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);
        cannotStart("watch for the stop signal", error);
    }
    shared.leaving = -1;
    shared.open = 1;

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

    // Keys come and characters go in the locale's character set (the program's entry
    // set it from the environment); UTF-8 is decoded and encoded here, others by the
    // C library.
    const bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    decoder_.setCharacterSet(utf8 ? CharacterSet::Utf8 : CharacterSet::Locale);
    localeCharacters_ = !utf8;
    capabilities_ = readTerminalCapabilities();

    querySize();
    enterRawMode();

    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

TerminalDevice::~TerminalDevice() {
    finish();
}

void TerminalDevice::enterRawMode() {
    termios raw = shared.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ still reach the game as signals.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    int result = 0;
    while ((result = ::tcsetattr(terminalIn, TCSANOW, &raw)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        std::string message = "triviast: cannot put the terminal in raw mode: ";
        message += std::strerror(errno);
        message += "\n";
        leave(1, message);
    }
    shared.raw = 1;
    writeAll(escape::autowrapOff);
    fullRedraw_ = true;
}

void TerminalDevice::finish() {
    const int status = wayOut(0);
    if (status > 0) std::exit(status);  // a signal came during the normal end
}

// Every way out: the last screen, the terminal given back, the
// program's signal actions and descriptors as they were. Returns the status the
// program leaves with: the one given, or that of a signal that came first. The
// exit timer runs meanwhile, so that nothing here can hold the program.
int TerminalDevice::wayOut(int status) {
    if (shared.open == 0) return status;
    int before = -1;
    if (shared.leaving.compare_exchange_strong(before, status))
        startExitTimer();
    else
        status = before;
    shared.open = 0;  // from here on a failing write ends nothing
    model_ = console_.screen();
    if (shared.raw != 0 && largeEnough()) paintModel();
    restoreTerminal(status != 0);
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
    ::close(shared.pipe[0]);
    ::close(shared.pipe[1]);
    shared.pipe[0] = shared.pipe[1] = -1;
    ::close(stopSignals_);
    stopSignals_ = -1;
    ::pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);  // a stop waiting now takes effect
    if (shared.savedStderr >= 0) {
        ::dup2(shared.savedStderr, STDERR_FILENO);
        ::close(shared.savedStderr);
        shared.savedStderr = -1;
    }
    shared.leaving = -1;
    return status;
}

void TerminalDevice::leave(int status, std::string_view message) {
    status = wayOut(status);
    writeFully(STDERR_FILENO, message.data(), message.size());
    std::exit(status);
}

bool TerminalDevice::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(terminalOut, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd out{terminalOut, POLLOUT, 0};
            ::poll(&out, 1, -1);
            continue;
        }
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void TerminalDevice::querySize() {
    winsize size{};
    if (::ioctl(terminalOut, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns_ = size.ws_col;
        rows_ = size.ws_row;
    } else {
        // A terminal that does not tell its size is taken to be the game's.
        columns_ = screenColumns;
        rows_ = screenRows;
    }
}

bool TerminalDevice::largeEnough() const {
    return columns_ >= smallestColumns && rows_ >= smallestRows;
}

int TerminalDevice::visibleRows() const {
    return std::min(rows_, screenRows);
}

// The screen sits in the middle of a larger window; in one of 80 columns and 24 or
// 25 rows it fills it from the top left.
ScreenPainter::Terminal TerminalDevice::placement() const {
    ScreenPainter::Terminal terminal;
    terminal.backColourErase = capabilities_.backColourErase;
    terminal.eraseCharacters = capabilities_.eraseCharacters;
    terminal.columnAndRowAddress = capabilities_.columnAndRowAddress;
    terminal.localeCharacters = localeCharacters_;
    terminal.windowColumns = columns_;
    terminal.windowRows = rows_;
    terminal.originColumn = columns_ > screenColumns ? (columns_ - screenColumns) / 2 + 1 : 1;
    terminal.originRow = rows_ > screenRows ? (rows_ - screenRows) / 2 + 1 : 1;
    return terminal;
}

void TerminalDevice::paintModel() {
    const ScreenPainter::Terminal terminal = placement();
    painter_.setTerminal(terminal);
    if (fullRedraw_) painter_.invalidate();
    fullRedraw_ = false;
    out_.clear();
    painter_.paint(model_, visibleRows(), out_);
    const int lastRow = std::min(model_.lastRowWritten, visibleRows());
    shared.promptRow = lastRow > 0 ? lastRow + terminal.originRow - 1 : 0;
    if (!writeAll(out_) && shared.open != 0) leave(1, "triviast: cannot write to the terminal\n");
}

void TerminalDevice::refresh() {
    for (;;) {
        if (largeEnough()) {
            paintModel();
            return;
        }
        // Too small: a notice, and the game waits until a resize, or another signal,
        // says to look again. Keys typed meanwhile were typed at no screen of the
        // game: they are dropped, those typed before it are kept.
        keepTypedKeys();
        out_.clear();
        out_ += escape::resetColours;
        out_ += escape::cursorHome;
        out_ += escape::eraseScreen;
        out_ += windowTooSmallNotice.substr(0, static_cast<std::size_t>(std::max(columns_ - 1, 0)));
        shared.promptRow = 1;
        if (!writeAll(out_)) leave(1, "triviast: cannot write to the terminal\n");
        painter_.invalidate();
        std::array<pollfd, 3> watched{
            {{shared.pipe[0], POLLIN, 0}, {stopSignals_, POLLIN, 0}, {terminalIn, POLLIN, 0}}};
        while (::poll(watched.data(), watched.size(), -1) < 0 && errno == EINTR) {
        }
        if ((watched[2].revents & POLLIN) != 0) {
            readInput();
        } else if ((watched[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            leave(1, "triviast: the terminal has gone (end of input)\n");
        }
        if (watched[0].revents != 0 || watched[1].revents != 0) handleSignals();
        readPendingInput();
        decoder_.dropKeys();
    }
}

// Whatever the terminal has sent so far, read without waiting.
void TerminalDevice::readPendingInput() {
    for (;;) {
        pollfd in{terminalIn, POLLIN, 0};
        if (::poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) return;
        readInput();
    }
}

// Keys typed up to now, at a screen the player could see, are kept for later reads
// apart from the decoder, whose keys the next wait or notice drops.
void TerminalDevice::keepTypedKeys() {
    readPendingInput();
    while (decoder_.hasKey()) typed_.push_back(decoder_.takeKey());
}

void TerminalDevice::present(const Screen& screen) {
    if (shared.open == 0) return;
    model_ = screen;
    refresh();
}

Key TerminalDevice::nextKey() {
    for (;;) {
        if (!typed_.empty()) {
            const Key key = typed_.front();
            typed_.pop_front();
            return key;
        }
        if (decoder_.hasKey()) return decoder_.takeKey();
        if (shared.open == 0) return plainKey(KeyKind::Invalid);
        pump(nullptr);
    }
}

void TerminalDevice::sleepMilliseconds(int milliseconds) {
    if (shared.open == 0) return;
    milliseconds = std::max(milliseconds, 0);
    const timespec deadline = addNanoseconds(monotonicNow(), std::int64_t{milliseconds} * 1'000'000);
    // Keys typed during a wait (a jingle, the fanfare) would act on a screen the
    // player has not seen yet: only those typed before it are kept.
    keepTypedKeys();
    while (pump(&deadline)) {
        decoder_.dropKeys();
    }
    readPendingInput();
    decoder_.dropKeys();
}

std::uint64_t TerminalDevice::timeOfDayNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U + static_cast<std::uint64_t>(now.tv_nsec);
}

// Only time spent waiting for input counts towards the escape timeout: bytes that
// were already waiting when the program came to read them arrived together.
void TerminalDevice::noteTimePassed(const timespec& from, const timespec& to) {
    waitedNanoseconds_ += std::max<std::int64_t>(nanosecondsBetween(from, to), 0);
    if (waitedNanoseconds_ < 1'000'000) return;
    const std::int64_t milliseconds =
        std::min<std::int64_t>(waitedNanoseconds_ / 1'000'000, escapeTimeoutMilliseconds);
    decoder_.elapse(static_cast<int>(milliseconds));
    waitedNanoseconds_ = milliseconds == escapeTimeoutMilliseconds ? 0 : waitedNanoseconds_ % 1'000'000;
}

// Waits for a key byte, a signal, the escape timeout or the deadline, and deals
// with what came. False once the deadline has passed.
bool TerminalDevice::pump(const timespec* deadline) {
    const timespec now = monotonicNow();
    std::int64_t timeout = -1;
    if (deadline != nullptr) {
        timeout = nanosecondsBetween(now, *deadline);
        if (timeout <= 0) return false;
    }
    const int untilEscape = decoder_.millisecondsUntilTimeout();
    if (untilEscape >= 0) {
        const std::int64_t escapeTimeout =
            std::max<std::int64_t>(std::int64_t{untilEscape} * 1'000'000 - waitedNanoseconds_, 0);
        timeout = timeout < 0 ? escapeTimeout : std::min(timeout, escapeTimeout);
    }
    std::array<pollfd, 3> watched{
        {{terminalIn, POLLIN, 0}, {shared.pipe[0], POLLIN, 0}, {stopSignals_, POLLIN, 0}}};
    const timespec wait = addNanoseconds(timespec{}, std::max<std::int64_t>(timeout, 0));
    const int ready = ::ppoll(watched.data(), watched.size(), timeout < 0 ? nullptr : &wait, nullptr);
    noteTimePassed(now, monotonicNow());
    if (ready < 0) {
        if (errno == EINTR) return true;
        leave(1, "triviast: cannot read the terminal\n");
    }
    if (watched[1].revents != 0 || watched[2].revents != 0) {
        handleSignals();
        if (fullRedraw_) refresh();
    }
    if ((watched[0].revents & POLLIN) != 0) {
        readInput();
    } else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        leave(1, "triviast: the terminal has gone (end of input)\n");
    }
    return true;
}

void TerminalDevice::readInput() {
    std::array<char, 256> bytes{};
    const ssize_t count = ::read(terminalIn, bytes.data(), bytes.size());
    if (count > 0) {
        waitedNanoseconds_ = 0;
        decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    leave(1, "triviast: the terminal has gone (end of input)\n");
}

void TerminalDevice::handleSignals() {
    int ending = 0;
    bool stop = false;
    bool resume = false;
    bool resize = false;
    auto drain = [&] {
        std::array<unsigned char, 64> bytes{};
        ssize_t count = 0;
        while ((count = ::read(shared.pipe[0], bytes.data(), bytes.size())) > 0) {
            for (ssize_t i = 0; i < count; ++i) {
                const int signalNumber = bytes[static_cast<std::size_t>(i)];
                if (signalNumber == SIGCONT)
                    resume = true;
                else if (signalNumber == SIGWINCH)
                    resize = true;
                else if (ending == 0)
                    ending = signalNumber;
            }
        }
    };
    drain();
    if (ending != 0) leave(128 + ending);
    pollfd waiting{stopSignals_, POLLIN, 0};
    stop = ::poll(&waiting, 1, 0) == 1;
    if (stop) {
        suspend();
        drain();  // the SIGCONT that woke us, and whatever came while stopped
        if (ending != 0) leave(128 + ending);
        resume = true;
    }
    if (resume) enterRawMode();
    if (resume || resize) {
        querySize();
        fullRedraw_ = true;
    }
}

// Stops the program as SIGTSTP's default does, with the terminal given back. The
// SIGTSTP waits, blocked, until the terminal is given back; then it is let through
// with its default action. A SIGCONT that comes meanwhile makes the kernel drop
// the waiting stop, so a stop and a continue in quick succession leave the game
// running, whichever comes to the program first.
void TerminalDevice::suspend() {
    restoreTerminal(true);
    const sigset_t stopOnly = stopSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &stopOnly, nullptr);  // stopped here until fg, if it still stands
    ::pthread_sigmask(SIG_BLOCK, &stopOnly, nullptr);
}

}  // namespace triviast
